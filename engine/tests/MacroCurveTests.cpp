/*
 * Tests MacroCurve::evaluate(), which maps a macro position x onto a value between the curve's two
 * end values, and the preset records built on it. Cases cover each shape at key positions, the
 * holding of end values outside onset..end, the expCurve helper, and inputs at float extremes,
 * infinity or NaN. Curve fields are given in the order start value, end value, shape, onset, end,
 * curvature, as the hold test shows.
 */
#include "engine/MacroCurve.h"
#include "engine/PresetRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();

// One evaluate() check; a tolerance of 0 demands an exact result.
struct EvaluateCase
{
    const char* what;
    MacroCurve curve;
    float x;
    float expected;
    float tolerance;
};

TEST (MacroCurve, EvaluatesEachShapeAtItsKeyPositions)
{
    // The built-in sound; the cases read three of its slots.
    const auto defaults = makeDefaultSound();

    // Worked values: 1200 / 20 = 60, so the geometric midpoint is 20 * sqrt(60). An s-curve at
    // 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. An exponential with curvature 2 from 1 to 4
    // at 0.5 gives 1 + 3 * (2 - 1) / (4 - 1) = 2. Unknown and negative shapes scale linearly, 10 *
    // 0.3 = 3. With end equal to onset the step spans 0.0001, so 0.50005 sits halfway at 3.5. With
    // end below onset the value jumps to the end value just above onset.
    const EvaluateCase cases[] = {
        { "geometric cut-off sweep midway", defaults[MacroSlot::hpCutoff], 0.5f, 20.0f * std::sqrt (60.0f), 0.01f },
        { "geometric sweep start", defaults[MacroSlot::hpCutoff], 0.0f, 20.0f, 0.0f },
        { "geometric sweep end", defaults[MacroSlot::hpCutoff], 1.0f, 1200.0f, 0.0f },
        { "log shelf cut midway, k = 4", defaults[MacroSlot::lowShelfGain], 0.5f, -9.6f, 1.0e-4f },
        { "delay send at its onset", defaults[MacroSlot::delayMix], 0.1f, 0.0f, 0.0f },
        { "delay send halfway past its onset", defaults[MacroSlot::delayMix], 0.55f, 0.175f, 1.0e-6f },
        { "s-curve at a quarter", { 0.0f, 1.0f, MacroShape::SCurve, 0.0f, 1.0f, 0.0f }, 0.25f, 0.15625f, 1.0e-7f },
        { "s-curve midway", { 0.0f, 1.0f, MacroShape::SCurve, 0.0f, 1.0f, 0.0f }, 0.5f, 0.5f, 1.0e-7f },
        { "exp from 0 falls back to k = 4", { 0.0f, 1.0f, MacroShape::Exponential, 0.0f, 1.0f, 0.0f }, 0.5f, 0.2f, 1.0e-6f },
        { "exp with explicit curvature is not geometric", { 1.0f, 4.0f, MacroShape::Exponential, 0.0f, 1.0f, 2.0f }, 0.5f, 1.0f + 3.0f / 3.0f, 1.0e-6f },
        { "linear falling curve", { 0.0f, -12.0f, MacroShape::Linear, 0.0f, 1.0f, 0.0f }, 0.25f, -3.0f, 1.0e-6f },
        { "unknown shape acts as linear", { 0.0f, 10.0f, static_cast<MacroShape> (7), 0.0f, 1.0f, 3.0f }, 0.3f, 3.0f, 1.0e-6f },
        { "negative shape acts as linear", { 0.0f, 10.0f, static_cast<MacroShape> (-1), 0.0f, 1.0f, 3.0f }, 0.7f, 7.0f, 1.0e-5f },
        { "end equal to onset jumps within 0.0001", { 2.0f, 5.0f, MacroShape::Linear, 0.5f, 0.5f, 0.0f }, 0.50005f, 3.5f, 0.05f },
        { "end equal to onset: past the jump", { 2.0f, 5.0f, MacroShape::Linear, 0.5f, 0.5f, 0.0f }, 0.5002f, 5.0f, 0.0f },
        { "end below onset: at the onset", { 2.0f, 5.0f, MacroShape::Linear, 0.6f, 0.2f, 0.0f }, 0.6f, 2.0f, 0.0f },
        { "end below onset: just above", { 2.0f, 5.0f, MacroShape::Linear, 0.6f, 0.2f, 0.0f }, 0.61f, 5.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (c.curve.evaluate (c.x), c.expected, c.tolerance);
    }
}

TEST (MacroCurve, HoldsExactEndValuesOutsideOnsetAndEndForEveryShape)
{
    // Casts 0..4 to MacroShape, so the loop covers five shape values.
    for (int shape = 0; shape <= 4; ++shape)
    {
        for (float curvature : { 0.0f, 2.5f })
        {
            const MacroCurve c (3.25f, -7.5f, static_cast<MacroShape> (shape), 0.2f, 0.8f, curvature);
            SCOPED_TRACE (testing::Message() << "shape " << shape << ", curvature " << curvature);

            // At or before onset 0.2, the start value must come back bit for bit.
            for (float x : { -1.0f, 0.0f, 0.1f, 0.2f })
                EXPECT_EQ (c.evaluate (x), 3.25f) << "x = " << x;

            // At or past end 0.8, the end value must come back exactly, including for x outside
            // 0..1.
            for (float x : { 0.8f, 0.9f, 1.0f, 2.0f })
                EXPECT_EQ (c.evaluate (x), -7.5f) << "x = " << x;
        }
    }
}

TEST (MacroCurve, ExpCurveMatchesItsDefinitionForOrdinaryCurvatures)
{
    // expCurve(x, k) is (2^(k x) - 1) / (2^k - 1): at 0.5, k = 4 gives 3 / 15 = 0.2 and k = 2
    // gives 1 / 3.
    EXPECT_FLOAT_EQ (expCurve (0.5f, 4.0f), 0.2f);
    EXPECT_FLOAT_EQ (expCurve (0.5f, 2.0f), 1.0f / 3.0f);

    for (float k : { 0.5f, 1.0f, 4.0f, 16.0f, 64.0f })
    {
        // The end points must hold for every curvature in the list.
        EXPECT_EQ (expCurve (0.0f, k), 0.0f) << k;
        EXPECT_FLOAT_EQ (expCurve (1.0f, k), 1.0f) << k;
    }
}

TEST (MacroCurve, StaysFiniteForExtremeButFiniteFields)
{
    const float huge = std::numeric_limits<float>::max();

    const MacroCurve curves[] = {
        { 0.0f, 1.0f, MacroShape::Exponential, 0.0f, 1.0f, 1.0e-9f },   // 2^k - 1 rounds to 0
        { 0.0f, 1.0f, MacroShape::Logarithmic, 0.0f, 1.0f, 1.0e-9f },
        { 0.0f, 1.0f, MacroShape::Exponential, 0.0f, 1.0f, 200.0f },    // 2^k overflows
        { 0.0f, 1.0f, MacroShape::Logarithmic, 0.0f, 1.0f, huge },
        { -huge, huge, MacroShape::Linear, 0.0f, 1.0f, 0.0f },          // max - min overflows
        { 1.0e-38f, huge, MacroShape::Exponential, 0.0f, 1.0f, 0.0f },  // max / min overflows
        { 0.0f, 1.0f, MacroShape::Linear, -huge, huge, 0.0f },
    };

    // Overflowing intermediate values must not leak out as infinity or NaN at any of these
    // positions.
    for (const auto& c : curves)
        for (float x : { 0.0f, 0.001f, 0.25f, 0.5f, 0.999f, 1.0f })
            EXPECT_TRUE (std::isfinite (c.evaluate (x))) << "x = " << x << ", curve " << c.curve << ", min " << c.min;

    // A vanishing curvature is the straight line it tends to.
    EXPECT_NEAR (curves[0].evaluate (0.3f), 0.3f, 1.0e-6f);
    EXPECT_NEAR (curves[1].evaluate (0.3f), 0.3f, 1.0e-6f);
}

TEST (MacroCurve, NeverReturnsNaNForInfiniteEndsOrANaNIntensity)
{
    const MacroCurve rising (0.0f, inf, MacroShape::Linear, 0.0f, 1.0f, 0.0f);
    const MacroCurve both (-inf, inf, MacroShape::SCurve, 0.0f, 1.0f, 0.0f);
    const MacroCurve geometric (inf, 100.0f, MacroShape::Exponential, 0.0f, 1.0f, 0.0f);

    for (const auto* c : { &rising, &both, &geometric })
        for (float x : { 0.0f, 0.5f, 1.0f })
            EXPECT_FALSE (std::isnan (c->evaluate (x))) << "x = " << x;

    const auto cutoff = makeDefaultSound()[MacroSlot::hpCutoff];
    // A NaN position yields the curve's start value, 20 Hz.
    EXPECT_EQ (cutoff.evaluate (std::numeric_limits<float>::quiet_NaN()), 20.0f);
}

TEST (PresetRecords, DefaultSoundIsSilentAndTheBuiltInSoundIsNot)
{
    const PresetSound silent;

    // A default PresetSound evaluates to 0 everywhere in every slot.
    for (const auto& curve : silent.macros)
        for (float x : { 0.0f, 0.3f, 1.0f })
            EXPECT_EQ (curve.evaluate (x), 0.0f);

    EXPECT_TRUE (silent.hpSlope);
    EXPECT_EQ (silent.delayDivision, DelayDivision::DottedEighth);
    EXPECT_FLOAT_EQ (silent.pingPong, 0.3f);
    EXPECT_FLOAT_EQ (silent.reverbDamping, 0.4f);

    const auto sound = makeDefaultSound();
    EXPECT_EQ (sound[MacroSlot::reverbSize].evaluate (0.0f), 0.6f);
    EXPECT_EQ (sound[MacroSlot::stereoWidth].evaluate (1.0f), 1.6f);

    // These slots end at 0 in the built-in sound; the trace names each slot by its id.
    for (auto off : { MacroSlot::noiseLevel, MacroSlot::stutterDepth, MacroSlot::stutterRate,
                      MacroSlot::driveAmount, MacroSlot::pitchSemis })
        EXPECT_EQ (sound[off].evaluate (1.0f), 0.0f) << macroSlotIds[slotIndex (off)];
}

TEST (PresetRecords, PresetsMoveTheirTextAndUserPresetsCopyEveryField)
{
    Preset source { "Classic Lift", "Classic", makeDefaultSound() };
    // Move construction must empty the source's text fields.
    Preset moved (std::move (source));

    EXPECT_TRUE (source.name.isEmpty()); // NOLINT: the moved-from state is part of the contract
    EXPECT_TRUE (source.genre.isEmpty());
    EXPECT_EQ (moved.name, "Classic Lift");
    EXPECT_EQ (moved.sound[MacroSlot::hpCutoff].max, 1200.0f);

    const UserPreset blank;
    EXPECT_TRUE (blank.name.isEmpty());
    EXPECT_EQ (blank.genre, "Classic");
    // A blank user preset starts every amount at 1.
    for (float amount : blank.amounts.values)
        EXPECT_EQ (amount, 1.0f);

    UserPreset user;
    user.name = "Mine";
    user.genre = "Techno";
    user.sound = makeDefaultSound();
    user.sound.pingPong = 0.8f;
    user.amounts[EffectId::Pitch] = 1.5f;

    // The copy must carry every field, including edited sound fields and amounts.
    const UserPreset copy = user;
    EXPECT_EQ (copy.name, "Mine");
    EXPECT_EQ (copy.genre, "Techno");
    EXPECT_EQ (copy.sound.pingPong, 0.8f);
    EXPECT_EQ (copy.sound[MacroSlot::lowShelfGain].min, user.sound[MacroSlot::lowShelfGain].min);
    EXPECT_EQ (copy.amounts[EffectId::Pitch], 1.5f);
}
} // namespace
