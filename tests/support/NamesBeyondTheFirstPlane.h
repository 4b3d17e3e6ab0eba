#pragma once

#include <juce_core/juce_core.h>

namespace quorvel::test
{
/** Preset names holding characters beyond U+FFFF, which JSON text escapes as surrogate pairs
    ("\ud83d\ude80"): an emoji, a CJK Extension B character, and both mixed with accented and
    CJK letters of the first plane and a musical symbol. */
inline juce::StringArray namesBeyondTheFirstPlane()
{
    const auto text = [] (std::initializer_list<juce::juce_wchar> chars)
    {
        juce::String result;

        for (auto c : chars)
            result += juce::String::charToString (c);

        return result;
    };

    return { "Rocket " + text ({ 0x1f680 }),
             text ({ 0x20000 }) + " Rise",
             text ({ 0xc9, 'l', 0xe9, 'v', 0x1f680, ' ', 0x4e2d, 0x6587, ' ', 0x1d11e, ' ', 0x2000b, '!' }) };
}
} // namespace quorvel::test
