#pragma once

#include "engine/PresetRecords.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Shared checks for the preset store's tests. */
namespace presettest
{
inline juce::var parseJson (const juce::String& text)
{
    juce::var value;
    const auto result = juce::JSON::parse (text, value);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage() << " in " << text;
    return value;
}

inline void expectSameCurve (const MacroCurve& a, const MacroCurve& b, const char* slot)
{
    SCOPED_TRACE (slot);
    EXPECT_EQ (a.min, b.min);
    EXPECT_EQ (a.max, b.max);
    EXPECT_EQ (a.shape, b.shape);
    EXPECT_EQ (a.onset, b.onset);
    EXPECT_EQ (a.end, b.end);
    EXPECT_EQ (a.curve, b.curve);
}

/** Float-for-float equality of two sounds. */
inline void expectSameSound (const PresetSound& a, const PresetSound& b)
{
    EXPECT_EQ (a.hpSlope, b.hpSlope);
    EXPECT_EQ (a.delayDivision, b.delayDivision);
    EXPECT_EQ (a.pingPong, b.pingPong);
    EXPECT_EQ (a.reverbDamping, b.reverbDamping);

    for (size_t slot = 0; slot < numMacroSlots; ++slot)
        expectSameCurve (a.macros[slot], b.macros[slot], macroSlotIds[slot]);
}

/** A fresh folder under the system's temporary folder, deleted with everything in it at the end.
    Tests running in parallel processes never share one. */
struct TempFolder
{
    TempFolder() : folder (quorvel::test::createUniqueTemporaryFolder ("quorvel-presets-test")) {}

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace presettest
