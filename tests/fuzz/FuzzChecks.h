#pragma once

#include "engine/PresetRecords.h"
#include "presets/FactoryPresets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz
{
/** Stops the run with a message: libFuzzer records the input as a crash. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void expect (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

inline bool within (float value, float low, float high)
{
    return std::isfinite (value) && value >= low && value <= high;
}

/** What every reader promises of a sound it returns: finite values inside the reader's limits. */
inline void checkSound (const PresetSound& sound)
{
    for (const auto& curve : sound.macros)
    {
        expect (std::isfinite (curve.min), "macro min is finite");
        expect (std::isfinite (curve.max), "macro max is finite");
        expect (within (curve.onset, 0.0f, 1.0f), "macro onset within 0..1");
        expect (within (curve.end, 0.0f, 1.0f), "macro end within 0..1");
        expect (std::isfinite (curve.curve) && curve.curve >= 0.0f, "macro curvature finite and not negative");

        const auto shape = static_cast<int> (curve.shape);
        expect (shape >= 0 && shape <= 3, "macro shape is a known shape");

        for (float x : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            expect (std::isfinite (curve.evaluate (x)), "macro evaluates to a finite value");
    }

    const auto division = static_cast<int> (sound.delayDivision);
    expect (division >= 0 && division <= 6, "delay division is a known division");
    expect (within (sound.pingPong, 0.0f, 1.0f), "pingPong within 0..1");
    expect (within (sound.reverbDamping, 0.0f, 1.0f), "reverbDamping within 0..1");
}

inline void checkAmounts (const EffectAmounts& amounts)
{
    for (float amount : amounts.values)
        expect (within (amount, 0.0f, 1.5f), "amount within 0..1.5");
}

/** A preset's name is Unicode text: no surrogate code points and nothing beyond U+10FFFF. */
inline void checkName (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        expect (c >= 0 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff), "name is valid Unicode");
    }
}

inline void checkGenre (const juce::String& genre)
{
    expect (getGenreNames().contains (genre, true), "genre is one of the seven");
}
} // namespace quorvel::fuzz
