#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace quorvel::test
{
/** The text of these characters, given by their code points. */
inline juce::String textOf (std::initializer_list<juce::juce_wchar> chars)
{
    juce::String text;

    for (auto c : chars)
        text += juce::String::charToString (c);

    return text;
}

/** Preset names holding characters beyond U+FFFF, which JSON text escapes as surrogate pairs
    ("\ud83d\ude80"): an emoji, a CJK Extension B character, and both mixed with accented and
    CJK letters of the first plane and a musical symbol. */
inline juce::StringArray namesBeyondTheFirstPlane()
{
    return { "Rocket " + textOf ({ 0x1f680 }),
             textOf ({ 0x20000 }) + " Rise",
             textOf ({ 0xc9, 'l', 0xe9, 'v', 0x1f680, ' ', 0x4e2d, 0x6587, ' ', 0x1d11e, ' ', 0x2000b, '!' }) };
}
} // namespace quorvel::test
