/*
 * Tests the preset JSON reader, writer and word converters. presetFromVar turns a parsed var into
 * a Preset; anything that is not an object gives "Untitled", "Classic" and makeDefaultSound. Each
 * field is read, converted and limited on its own, and a missing or unusable value takes a
 * default. presetToVar writes every key in a fixed order, maps out-of-range enums to canonical
 * words, and round-trips through text back to an identical sound.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetJson.h"
#include "presets/tests/PresetTestHelpers.h"

#include <functional>

using presettest::expectSameCurve;
using presettest::expectSameSound;
using presettest::parseJson;

namespace
{
// The text goes through presettest::parseJson, which fails the test if JUCE cannot parse it, so
// every case here must be valid JSON.
Preset read (const juce::String& json) { return presetFromVar (parseJson (json)); }

const MacroCurve& curveOf (const Preset& p, MacroSlot slot) { return p.sound[slot]; }
} // namespace

TEST (PresetJsonReader, EmptyObjectAndNonObjectsGiveTheBuiltInPreset)
{
    const auto builtIn = makeDefaultSound();

    for (auto* json : { "{}", "[]", "[1, 2]" })
    {
        SCOPED_TRACE (json);
        const auto preset = read (json);
        EXPECT_EQ (preset.name, "Untitled");
        EXPECT_EQ (preset.genre, "Classic");
        expectSameSound (preset.sound, builtIn);
    }

    // These values never come from text at all: void, a number and a string give the same defaults
    // as a non-object.
    for (const auto& value : { juce::var(), juce::var (3), juce::var ("text") })
    {
        const auto preset = presetFromVar (value);
        EXPECT_EQ (preset.name, "Untitled");
        expectSameSound (preset.sound, builtIn);
    }
}

TEST (PresetJsonReader, NameAndGenre)
{
    struct Case { const char* json; const char* name; const char* genre; };
    // A genre is kept as written when the reader recognises it, whatever its case: "techno" and
    // "FUTURE BASS" are both kept. There is no trimming, so " Techno" falls back to "Classic", as
    // does the unrecognised "Ambient". A null name reads as empty, a number reads as its text, and
    // a repeated key keeps its last value.
    const Case cases[] {
        { R"({"name": "Rise", "genre": "techno"})",        "Rise", "techno" },
        { R"({"genre": "Ambient"})",                       "Untitled", "Classic" },
        { R"({"genre": " Techno"})",                       "Untitled", "Classic" },
        { R"({"genre": "drum & bass"})",                   "Untitled", "drum & bass" },
        { R"({"genre": "FUTURE BASS"})",                   "Untitled", "FUTURE BASS" },
        { R"({"name": null})",                             "", "Classic" },
        { R"({"name": 12})",                               "12", "Classic" },
        { R"({"name": "First", "name": "Second"})",        "Second", "Classic" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto preset = read (c.json);
        EXPECT_EQ (preset.name, c.name);
        EXPECT_EQ (preset.genre, c.genre);
    }
}

TEST (PresetJsonReader, ScalarFieldsAreConvertedAndLimited)
{
    struct Case { const char* json; std::function<void (const PresetSound&)> check; };
    // The cases show hpSlope is true from 24 upwards: 23.9 is false, the text "24" is read as a
    // number, and 1e999 counts as true. Delay divisions are trimmed and matched without regard to
    // case, and an unknown word gives DottedEighth. pingPong and reverbDamping are clamped to
    // 0..1; null reads as 0, while a NaN falls back to the defaults 0.3 and 0.4.
    const Case cases[] {
        { R"({"hpSlope": 24})",   [] (auto& s) { EXPECT_TRUE (s.hpSlope); } },
        { R"({"hpSlope": 48})",   [] (auto& s) { EXPECT_TRUE (s.hpSlope); } },
        { R"({"hpSlope": 12})",   [] (auto& s) { EXPECT_FALSE (s.hpSlope); } },
        { R"({"hpSlope": 23})",   [] (auto& s) { EXPECT_FALSE (s.hpSlope); } },
        { R"({"hpSlope": 23.9})", [] (auto& s) { EXPECT_FALSE (s.hpSlope); } },
        { R"({"hpSlope": "24"})", [] (auto& s) { EXPECT_TRUE (s.hpSlope); } },
        { R"({"hpSlope": 1e300})", [] (auto& s) { EXPECT_TRUE (s.hpSlope); } },
        { R"({"hpSlope": -1e300})", [] (auto& s) { EXPECT_FALSE (s.hpSlope); } },
        { R"({"hpSlope": 1e999})", [] (auto& s) { EXPECT_TRUE (s.hpSlope); } },
        { R"({"delayDivision": " 1/8t "})", [] (auto& s) { EXPECT_EQ (s.delayDivision, DelayDivision::EighthTriplet); } },
        { R"({"delayDivision": "1/2"})",    [] (auto& s) { EXPECT_EQ (s.delayDivision, DelayDivision::Half); } },
        { R"({"delayDivision": "1/32"})",   [] (auto& s) { EXPECT_EQ (s.delayDivision, DelayDivision::DottedEighth); } },
        { R"({"delayDivision": ""})",       [] (auto& s) { EXPECT_EQ (s.delayDivision, DelayDivision::DottedEighth); } },
        { R"({"delayDivision": "1 / 8"})",  [] (auto& s) { EXPECT_EQ (s.delayDivision, DelayDivision::DottedEighth); } },
        { R"({"pingPong": -0.5, "reverbDamping": 2})", [] (auto& s) { EXPECT_EQ (s.pingPong, 0.0f); EXPECT_EQ (s.reverbDamping, 1.0f); } },
        { R"({"pingPong": "0.75"})",        [] (auto& s) { EXPECT_EQ (s.pingPong, 0.75f); EXPECT_EQ (s.reverbDamping, 0.4f); } },
        { R"({"pingPong": null})",          [] (auto& s) { EXPECT_EQ (s.pingPong, 0.0f); } },
        // Too large for a float: an infinity once narrowed, limited like any other number.
        { R"({"pingPong": 1e39, "reverbDamping": 1e39})",   [] (auto& s) { EXPECT_EQ (s.pingPong, 1.0f); EXPECT_EQ (s.reverbDamping, 1.0f); } },
        { R"({"pingPong": -1e39, "reverbDamping": -1e39})", [] (auto& s) { EXPECT_EQ (s.pingPong, 0.0f); EXPECT_EQ (s.reverbDamping, 0.0f); } },
        { R"({"pingPong": -1e999, "reverbDamping": "inf"})", [] (auto& s) { EXPECT_EQ (s.pingPong, 0.0f); EXPECT_EQ (s.reverbDamping, 1.0f); } },
        // A NaN (only a text can give one) passes no limit: it counts as missing.
        { R"({"pingPong": "nan", "reverbDamping": "nan"})", [] (auto& s) { EXPECT_EQ (s.pingPong, 0.3f); EXPECT_EQ (s.reverbDamping, 0.4f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        c.check (read (c.json).sound);
    }
}

TEST (PresetJsonReader, MacroObjectsTakeDefaultsKeyByKey)
{
    const auto builtIn = makeDefaultSound();
    // The per-key defaults used inside a macro object. They differ from the built-in delayMix
    // curve, which is kept only when the entry is not an object or array.
    const MacroCurve emptyDelayMix { 0.0f, 0.35f, MacroShape::Linear, 0.0f, 1.0f, 0.0f };

    struct Case { const char* json; MacroCurve expected; };
    // When end is not above onset, it is repaired to min (onset + 0.01, 1). Onset 0.8 with end 0.5
    // gives 0.81, and onset 1 gives end 1. Onset "inf" clamps to 1, and end -1e999 clamps to 0,
    // then is repaired to 1. A negative curve clamps to 0. Shapes are trimmed and matched without
    // regard to case: "S-Curve" and "EXP" are accepted, while "sine" and the number 2 give Linear.
    const Case cases[] {
        { R"({"macros": {"delayMix": {}}})",      emptyDelayMix },
        { R"({"macros": {"delayMix": []}})",      emptyDelayMix },
        { R"({"macros": {"delayMix": 5}})",       builtIn[MacroSlot::delayMix] },
        { R"({"macros": {"delayMix": "x"}})",     builtIn[MacroSlot::delayMix] },
        { R"({"macros": {"delayMix": null}})",    builtIn[MacroSlot::delayMix] },
        { R"({"macros": {}})",                    builtIn[MacroSlot::delayMix] },
        { R"({"macros": [1]})",                   builtIn[MacroSlot::delayMix] },
        { R"({"macros": {"delayMix": {"onset": 0.8, "end": 0.5}}})", { 0.0f, 0.35f, MacroShape::Linear, 0.8f, 0.81f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": 1}}})",               { 0.0f, 0.35f, MacroShape::Linear, 1.0f, 1.0f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": -1, "end": 2, "curve": -3}}})", emptyDelayMix },
        { R"({"macros": {"delayMix": {"min": null, "max": 1e6, "shape": "S-Curve", "curve": 2.5}}})",
          { 0.0f, 1.0e6f, MacroShape::SCurve, 0.0f, 1.0f, 2.5f } },
        { R"({"macros": {"delayMix": {"min": -4, "shape": "EXP"}}})",    { -4.0f, 0.35f, MacroShape::Exponential, 0.0f, 1.0f, 0.0f } },
        { R"({"macros": {"delayMix": {"shape": "sine"}}})",              emptyDelayMix },
        { R"({"macros": {"delayMix": {"shape": 2}}})",                   emptyDelayMix },
        { R"({"macros": {"delayMix": {"shape": " Logarithmic "}}})",     { 0.0f, 0.35f, MacroShape::Logarithmic, 0.0f, 1.0f, 0.0f } },
        // Onset and end are limited, infinities included, and repaired after the limit.
        { R"({"macros": {"delayMix": {"onset": 1e39}}})",                { 0.0f, 0.35f, MacroShape::Linear, 1.0f, 1.0f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": 0.5, "end": 1e39}}})",    { 0.0f, 0.35f, MacroShape::Linear, 0.5f, 1.0f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": -1e39, "end": -1e39}}})", { 0.0f, 0.35f, MacroShape::Linear, 0.0f, 0.01f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": "inf", "end": -1e999}}})", { 0.0f, 0.35f, MacroShape::Linear, 1.0f, 1.0f, 0.0f } },
        { R"({"macros": {"delayMix": {"onset": "nan", "end": "nan"}}})", emptyDelayMix },
        // Min, max and curve have no upper limit: a NaN or an infinity takes the key's default.
        { R"({"macros": {"delayMix": {"min": "nan", "max": 1e39, "curve": 1e39}}})",    emptyDelayMix },
        { R"({"macros": {"delayMix": {"min": -1e39, "max": "-inf", "curve": "nan"}}})", emptyDelayMix },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto preset = read (c.json);
        // The curve is compared field by field, with the slot name added to the trace.
        expectSameCurve (curveOf (preset, MacroSlot::delayMix), c.expected, "delayMix");
        // The other slots keep their built-in curves.
        expectSameCurve (curveOf (preset, MacroSlot::reverbMix), builtIn[MacroSlot::reverbMix], "reverbMix");
    }
}

TEST (PresetJsonWords, ConvertBothWays)
{
    // The array order follows the enum values: index i is the word written for value i.
    const char* divisions[] { "1/16", "1/8T", "1/8", "1/8D", "1/4", "1/4D", "1/2" };
    const char* shapes[] { "linear", "exp", "scurve", "log" };

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (delayDivisionToString (i), divisions[i]);
        // Reading is checked in lower case and shapes in upper case, so the match ignores case.
        EXPECT_EQ (delayDivisionFromString (juce::String (divisions[i]).toLowerCase()), i);
    }

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (macroShapeToString (i), shapes[i]);
        EXPECT_EQ (macroShapeFromString (juce::String (shapes[i]).toUpperCase()), i);
    }

    // Any value outside 0..6 is written as the default division.
    for (int outside : { -1, 7, 9 })
        EXPECT_EQ (delayDivisionToString (outside), "1/8D");

    for (int outside : { -1, 4, 7 })
        EXPECT_EQ (macroShapeToString (outside), "linear");

    // The reader accepts more spellings than the writer produces.
    EXPECT_EQ (macroShapeFromString ("s"), static_cast<int> (MacroShape::SCurve));
    EXPECT_EQ (macroShapeFromString ("exponential"), static_cast<int> (MacroShape::Exponential));
}

TEST (PresetJsonWriter, WritesEveryKeyAndOutOfRangeValuesAsCanonicalWords)
{
    auto sound = makeDefaultSound();
    sound.hpSlope = false;
    // The value 9 is outside the enum on purpose, as is shape 7 below; both must come out as the
    // canonical default words.
    sound.delayDivision = static_cast<DelayDivision> (9);
    sound[MacroSlot::pitchSemis].shape = static_cast<MacroShape> (7);

    const auto object = presetToVar ("Name", "House", sound);
    // A false hpSlope is written as the integer 12, not as a boolean or a double.
    EXPECT_EQ (static_cast<int> (object["hpSlope"]), 12);
    EXPECT_TRUE (object["hpSlope"].isInt());
    EXPECT_EQ (object["delayDivision"].toString(), "1/8D");
    EXPECT_EQ (object["macros"]["pitchSemis"]["shape"].toString(), "linear");

    auto* top = object.getDynamicObject();
    ASSERT_NE (top, nullptr);
    // The properties keep insertion order, so the writer must add the keys in exactly this
    // sequence.
    const char* keys[] { "name", "genre", "hpSlope", "delayDivision", "pingPong", "reverbDamping", "macros" };
    ASSERT_EQ (top->getProperties().size(), 7);

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (top->getProperties().getName (i).toString(), keys[i]);

    auto* macros = object["macros"].getDynamicObject();
    ASSERT_NE (macros, nullptr);
    ASSERT_EQ (macros->getProperties().size(), (int) numMacroSlots);

    for (int i = 0; i < (int) numMacroSlots; ++i)
    {
        EXPECT_EQ (macros->getProperties().getName (i).toString(), macroSlotIds[(size_t) i]);
        // Each macro object has six keys, one for each MacroCurve field.
        EXPECT_EQ (macros->getProperties().getValueAt (i).getDynamicObject()->getProperties().size(), 6);
    }
}

TEST (PresetJsonWriter, RoundTripGivesTheSameRecordThroughText)
{
    // A sound with awkward floats in every field, all within what the reader keeps unchanged.
    juce::Random random (1234);
    PresetSound sound;
    sound.hpSlope = false;
    sound.delayDivision = DelayDivision::EighthTriplet;
    sound.pingPong = 0.123456789f;
    sound.reverbDamping = 1.0f / 3.0f;

    for (size_t slot = 0; slot < numMacroSlots; ++slot)
    {
        // Onset lies in 0..0.5 and end lies 0.1 to 0.5 above it, so end stays at most 1 and above
        // onset + 0.01, and no repair applies. Min lies in -1000..1000, max below 1e7 and curve in
        // 0..5, all inside the reader's limits.
        const auto onset = random.nextFloat() * 0.5f;
        sound.macros[slot] = { random.nextFloat() * 2000.0f - 1000.0f, random.nextFloat() * 1.0e7f,
                               static_cast<MacroShape> (slot % 4), onset, onset + 0.1f + random.nextFloat() * 0.4f,
                               random.nextFloat() * 5.0f };
    }

    for (auto* genre : { "Techno", "drum & bass" })
    {
        SCOPED_TRACE (genre);
        // The text is written over several lines with up to 15 decimal places, enough for each
        // float to read back to the same value. The quotes in the name check string escaping.
        const auto text = juce::JSON::toString (presetToVar ("My \"Rise\"", genre, sound), false, 15);
        const auto back = read (text);
        EXPECT_EQ (back.name, "My \"Rise\"");
        EXPECT_EQ (back.genre, genre);
        // Float-for-float equality after a pass through text.
        expectSameSound (back.sound, sound);
    }
}
