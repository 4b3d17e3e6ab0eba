/*
 * Tests the factory preset set loaded from the embedded JSON document, together with the
 * preset-list parser and the lookup helpers. The first tests compare the loaded presets, and the
 * raw document parsed a second time through presettest::parseJson, against a table of expected
 * names, genres, switches and listed macro slots, and against per-slot value ranges. Later tests
 * check that presets sound different, that genre and name lookups follow their case rules, and
 * that parsePresetList reports the right error and falls back to one built-in preset.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetJson.h"
#include "presets/tests/PresetTestHelpers.h"

#include <QuorvelPresetData.h>

#include <map>
#include <set>

using presettest::expectSameSound;

namespace
{
// The stated size bounds the read, so the data need not end in a zero byte.
juce::String embeddedText()
{
    return juce::String::fromUTF8 (QuorvelPresetData::presets_json, QuorvelPresetData::presets_jsonSize);
}

// Loaded once, on first use, and shared by every test; C++ initialises a function-local static
// exactly once, even across threads.
const std::vector<Preset>& factory()
{
    static const auto presets = loadFactoryPresets();
    return presets;
}

// The ten slots that every Classic row lists, in the document's slot order.
const char* const firstTen = "hpCutoff hpResonance lowShelfGain highShelfGain delayMix delayFeedback "
                             "reverbMix reverbSize stereoWidth outputGain";

// One expected preset; the rows follow the document's order.
struct Row
{
    const char* name;
    const char* genre;
    // The document's number, 24 or 12, not the bool the reader makes of it.
    int hpSlope;
    // The word as stored, checked against both the document and delayDivisionToString.
    const char* division;
    // Doubles, compared after narrowing to float with the preset's own float values.
    double pingPong, reverbDamping;
    // Member names of the preset's macros object, separated by spaces, in the order they appear.
    const char* slots;
};

// Eight Classic rows, then three for each other genre in getGenreNames order; the index arithmetic
// in GenreNamesAndLookups relies on this layout.
const Row table[] {
    { "Classic Lift",       "Classic", 24, "1/8D", 0.3, 0.4, firstTen },
    { "Washed Out",         "Classic", 12, "1/4D", 0.2, 0.25, firstTen },
    { "Delay Tunnel",       "Classic", 24, "1/4D", 0.65, 0.5, firstTen },
    { "Bright Riser",       "Classic", 24, "1/8D", 0.35, 0.1, firstTen },
    { "Dark Pressure",      "Classic", 12, "1/4D", 0.2, 0.85, firstTen },
    { "Wide Open",          "Classic", 24, "1/8D", 0.8, 0.35, firstTen },
    { "Snare Roll Helper",  "Classic", 24, "1/16", 0.4, 0.3, firstTen },
    { "Subtle Tension",     "Classic", 12, "1/8D", 0.25, 0.5, firstTen },
    { "Piano House Lift",   "House", 12, "1/8D", 0.35, 0.35, "hpCutoff delayMix reverbMix noiseLevel stutterDepth stutterRate driveAmount" },
    { "Filter Disco Rise",  "House", 24, "1/4", 0.3, 0.4, "hpCutoff hpResonance delayMix reverbMix noiseLevel driveAmount" },
    { "Deep Sunset Swell",  "House", 12, "1/4D", 0.25, 0.6, "hpCutoff highShelfGain delayMix reverbMix reverbSize noiseLevel" },
    { "Warehouse Siren",    "Techno", 24, "1/8", 0.3, 0.5, "hpCutoff hpResonance delayMix reverbMix reverbSize noiseLevel driveAmount pitchSemis" },
    { "Peak Time Pressure", "Techno", 24, "1/8D", 0.2, 0.6, "hpCutoff delayMix reverbMix noiseLevel stutterDepth stutterRate driveAmount" },
    { "Acid Tension",       "Techno", 12, "1/8D", 0.5, 0.45, "hpCutoff hpResonance delayMix delayFeedback noiseLevel driveAmount" },
    { "Euphoric Climb",     "Trance", 24, "1/8D", 0.4, 0.2, "hpCutoff delayMix reverbMix reverbSize stereoWidth noiseLevel pitchSemis" },
    { "Supersaw Ascension", "Trance", 24, "1/4D", 0.35, 0.3, "hpCutoff reverbMix noiseLevel pitchSemis" },
    { "Uplifter 138",       "Trance", 12, "1/4D", 0.5, 0.25, "hpCutoff delayMix reverbMix noiseLevel stutterDepth stutterRate" },
    { "Pre-Drop Chaos",     "Dubstep", 24, "1/8", 0.4, 0.5, "hpCutoff noiseLevel stutterDepth stutterRate driveAmount pitchSemis" },
    { "Wobble Wind-Up",     "Dubstep", 24, "1/8D", 0.3, 0.55, "hpCutoff reverbMix stutterDepth stutterRate driveAmount" },
    { "Riddim Ramp",        "Dubstep", 12, "1/4D", 0.2, 0.7, "hpCutoff reverbMix noiseLevel stutterDepth stutterRate driveAmount" },
    { "Liquid Rise",        "Drum & Bass", 24, "1/8D", 0.45, 0.2, "hpCutoff delayMix reverbMix stereoWidth noiseLevel" },
    { "Neuro Charge",       "Drum & Bass", 24, "1/16", 0.3, 0.5, "hpCutoff hpResonance delayMix noiseLevel stutterDepth stutterRate driveAmount" },
    { "Jungle Roll",        "Drum & Bass", 24, "1/16", 0.4, 0.35, "hpCutoff delayMix delayFeedback reverbMix reverbSize noiseLevel stutterDepth stutterRate" },
    { "Kawaii Lift",        "Future Bass", 24, "1/8D", 0.5, 0.25, "hpCutoff highShelfGain reverbMix stereoWidth noiseLevel pitchSemis" },
    { "Chord Swell",        "Future Bass", 12, "1/4D", 0.45, 0.3, "hpCutoff delayMix reverbMix stutterDepth stutterRate pitchSemis" },
    { "Sparkle Build",      "Future Bass", 24, "1/8D", 0.8, 0.15, "hpCutoff highShelfGain delayMix reverbMix stereoWidth noiseLevel pitchSemis" },
};

/** The range that the document keeps each slot's values in; an empty onset or curve list means
    the key is never given. */
struct SlotRange
{
    // Inclusive bounds for the slot's min value and for its max value.
    float minLow, minHigh, maxLow, maxHigh;
    // The only shape words allowed for this slot.
    std::set<juce::String> shapes;
    // Inclusive bounds for a given onset. Both at 0 means no onset key may appear, since a given
    // onset must also be above 0.
    float onsetLow, onsetHigh;
    // The exact curve values allowed, compared with float equality.
    std::set<float> curves;
};

// Example: lowShelfGain may only fall, its max lying between -14 and -5 while its min stays 0.
const std::map<juce::String, SlotRange> ranges {
    { "hpCutoff",      { 20, 20, 350, 2000, { "exp" }, 0, 0, {} } },
    { "hpResonance",   { 0.7f, 0.7f, 1, 3, { "linear", "exp" }, 0, 0, { 2.0f } } },
    { "lowShelfGain",  { 0, 0, -14, -5, { "log", "linear" }, 0, 0, {} } },
    { "highShelfGain", { 0, 0, -6, 8, { "linear", "exp", "scurve" }, 0.2f, 0.2f, { 2.0f } } },
    { "delayMix",      { 0, 0, 0.12f, 0.6f, { "linear", "scurve" }, 0.05f, 0.4f, {} } },
    { "delayFeedback", { 0.1f, 0.2f, 0.3f, 0.72f, { "linear", "log" }, 0.3f, 0.3f, { 2.0f } } },
    { "reverbMix",     { 0, 0, 0.2f, 0.8f, { "linear", "scurve", "exp" }, 0.05f, 0.5f, { 2.5f } } },
    { "reverbSize",    { 0.5f, 0.8f, 0.75f, 0.98f, { "linear", "scurve" }, 0, 0, {} } },
    { "stereoWidth",   { 1, 1, 1.2f, 2, { "linear", "scurve", "exp" }, 0, 0, { 1.5f } } },
    { "outputGain",    { 0, 0, 1, 2.5f, { "linear" }, 0, 0, {} } },
    { "noiseLevel",    { 0, 0, 0.1f, 0.35f, { "exp", "linear" }, 0.1f, 0.5f, { 2.0f, 2.5f } } },
    { "stutterDepth",  { 0, 0, 0.5f, 1, { "linear" }, 0.2f, 0.8f, {} } },
    { "stutterRate",   { 0, 2, 2, 3, { "linear" }, 0.2f, 0.8f, {} } },
    { "driveAmount",   { 0, 0, 0.2f, 0.8f, { "linear", "scurve" }, 0.2f, 0.2f, {} } },
    { "pitchSemis",    { 0, 0, 2, 12, { "exp", "scurve" }, 0.4f, 0.8f, { 2.0f, 2.5f } } },
};

// Member names in the order the macros object holds them; empty when the preset has no macros
// object.
juce::StringArray listedSlots (const juce::var& presetObject)
{
    juce::StringArray ids;

    if (auto* macros = presetObject["macros"].getDynamicObject())
        for (const auto& member : macros->getProperties())
            ids.add (member.name.toString());

    return ids;
}
} // namespace

TEST (FactoryPresets, EmbeddedDocumentGivesTheTwentySixPresetsInOrder)
{
    const auto& presets = factory();
    // An ASSERT, so the loop below cannot index past either list.
    ASSERT_EQ (presets.size(), std::size (table));

    const auto document = presettest::parseJson (embeddedText());
    EXPECT_EQ (static_cast<int> (document["version"]), 1);
    EXPECT_TRUE (document["notes"].toString().startsWith ("Presets without a genre are Classic."));
    ASSERT_EQ (document["presets"].size(), (int) std::size (table));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& row = table[i];
        const auto& preset = presets[i];
        const auto object = document["presets"][(int) i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (preset.name, row.name);
        EXPECT_EQ (preset.genre, row.genre);
        // The document leaves out genre for Classic presets and readGenre supplies Classic, so
        // preset.genre still matches the row.
        EXPECT_EQ (object.hasProperty ("genre"), juce::String (row.genre) != "Classic");
        EXPECT_EQ (preset.sound.hpSlope, row.hpSlope == 24);
        EXPECT_EQ (static_cast<int> (object["hpSlope"]), row.hpSlope);
        EXPECT_EQ (object["delayDivision"].toString(), row.division);
        EXPECT_EQ (delayDivisionToString (static_cast<int> (preset.sound.delayDivision)), row.division);
        // Exact equality is required, so the document's digits must narrow to the same float as
        // the table's.
        EXPECT_EQ (preset.sound.pingPong, (float) row.pingPong);
        EXPECT_EQ (preset.sound.reverbDamping, (float) row.reverbDamping);

        // The listed macros, in slot order, are exactly the table's.
        EXPECT_EQ (listedSlots (object).joinIntoString (" "), row.slots);
    }
}

TEST (FactoryPresets, MacroValuesStayInsideTheDocumentsRanges)
{
    const auto document = presettest::parseJson (embeddedText());
    // The built-in sound, for the slots a preset does not list.
    const auto builtIn = makeDefaultSound();
    std::map<juce::String, int> counts;

    for (int i = 0; i < document["presets"].size(); ++i)
    {
        const auto object = document["presets"][i];
        const auto preset = factory()[(size_t) i];
        SCOPED_TRACE (preset.name);
        const auto listed = listedSlots (object);

        for (size_t slot = 0; slot < numMacroSlots; ++slot)
        {
            const juce::String id (macroSlotIds[slot]);
            const auto& curve = preset.sound.macros[slot];
            SCOPED_TRACE (id);

            // An unlisted slot must keep the built-in curve exactly.
            if (! listed.contains (id))
            {
                presettest::expectSameCurve (curve, builtIn.macros[slot], macroSlotIds[slot]);
                continue;
            }

            // Counts, per slot, the presets that list it; the totals are checked after the loop.
            ++counts[id];
            const auto& range = ranges.at (id);
            const auto macro = object["macros"][juce::Identifier (id)];

            // Every listed slot gives min, max and shape; onset, curve and end are optional.
            EXPECT_TRUE (macro.hasProperty ("min") && macro.hasProperty ("max") && macro.hasProperty ("shape"));
            EXPECT_GE (curve.min, range.minLow);
            EXPECT_LE (curve.min, range.minHigh);
            EXPECT_GE (curve.max, range.maxLow);
            EXPECT_LE (curve.max, range.maxHigh);
            EXPECT_EQ (range.shapes.count (macro["shape"].toString()), 1u) << macro["shape"].toString();

            if (macro.hasProperty ("onset"))
            {
                // A written onset is never 0, so an onset of 0 is always expressed by leaving the
                // key out.
                EXPECT_GT (curve.onset, 0.0f);
                EXPECT_GE (curve.onset, range.onsetLow);
                EXPECT_LE (curve.onset, range.onsetHigh);
            }

            // Example: noiseLevel accepts only a curve of 2.0 or 2.5.
            if (macro.hasProperty ("curve"))
                EXPECT_EQ (range.curves.count (curve.curve), 1u) << curve.curve;

            // Only "Snare Roll Helper" ends early.
            EXPECT_EQ (macro.hasProperty ("end"), preset.name == "Snare Roll Helper"
                                                      && (id == "hpCutoff" || id == "hpResonance"));
        }

        // The two stutter slots must start together whenever either one is listed.
        if (listed.contains ("stutterDepth") || listed.contains ("stutterRate"))
            EXPECT_EQ (preset.sound[MacroSlot::stutterDepth].onset, preset.sound[MacroSlot::stutterRate].onset);
    }

    // hpCutoff is listed by all 26 presets, while lowShelfGain and outputGain appear only in the
    // eight Classic rows through firstTen. Example: hpResonance counts 8 Classic rows plus Filter
    // Disco Rise, Warehouse Siren, Acid Tension and Neuro Charge, giving 12.
    const std::map<juce::String, int> expectedCounts {
        { "hpCutoff", 26 }, { "hpResonance", 12 }, { "lowShelfGain", 8 }, { "highShelfGain", 11 },
        { "delayMix", 21 }, { "delayFeedback", 10 }, { "reverbMix", 23 }, { "reverbSize", 12 },
        { "stereoWidth", 12 }, { "outputGain", 8 }, { "noiseLevel", 16 }, { "stutterDepth", 9 },
        { "stutterRate", 9 }, { "driveAmount", 9 }, { "pitchSemis", 7 },
    };
    EXPECT_EQ (counts, expectedCounts);
}

TEST (FactoryPresets, WrittenOutPresetsMatchTheirCurves)
{
    const auto& presets = factory();
    // The first preset, Classic Lift, must equal the built-in sound itself.
    expectSameSound (presets[0].sound, makeDefaultSound());

    using S = MacroShape;
    struct Case { int index; MacroSlot slot; MacroCurve expected; };
    // Index 6 is Snare Roll Helper, whose cut-off and resonance stop at 0.9; index 8 is Piano
    // House Lift, whose two stutter slots both start at 0.6. Its pitchSemis case expects a
    // value-initialised MacroCurve, because that preset does not list the slot.
    const Case cases[] {
        { 6, MacroSlot::hpCutoff,      { 20.0f, 1500.0f, S::Exponential, 0.0f, 0.9f, 0.0f } },
        { 6, MacroSlot::hpResonance,   { 0.7f, 1.8f, S::Linear, 0.0f, 0.9f, 0.0f } },
        { 6, MacroSlot::highShelfGain, { 0.0f, 6.0f, S::Linear, 0.2f, 1.0f, 0.0f } },
        { 6, MacroSlot::delayMix,      { 0.0f, 0.3f, S::SCurve, 0.3f, 1.0f, 0.0f } },
        { 6, MacroSlot::delayFeedback, { 0.1f, 0.45f, S::Linear, 0.3f, 1.0f, 0.0f } },
        { 6, MacroSlot::reverbMix,     { 0.0f, 0.35f, S::Linear, 0.5f, 1.0f, 0.0f } },
        { 6, MacroSlot::reverbSize,    { 0.5f, 0.8f, S::Linear, 0.0f, 1.0f, 0.0f } },
        { 6, MacroSlot::stereoWidth,   { 1.0f, 1.4f, S::Linear, 0.0f, 1.0f, 0.0f } },
        { 8, MacroSlot::hpCutoff,      { 20.0f, 900.0f, S::Exponential, 0.0f, 1.0f, 0.0f } },
        { 8, MacroSlot::delayMix,      { 0.0f, 0.25f, S::Linear, 0.1f, 1.0f, 0.0f } },
        { 8, MacroSlot::reverbMix,     { 0.0f, 0.35f, S::Linear, 0.15f, 1.0f, 0.0f } },
        { 8, MacroSlot::noiseLevel,    { 0.0f, 0.18f, S::Exponential, 0.3f, 1.0f, 2.0f } },
        { 8, MacroSlot::stutterDepth,  { 0.0f, 0.6f, S::Linear, 0.6f, 1.0f, 0.0f } },
        { 8, MacroSlot::stutterRate,   { 1.0f, 3.0f, S::Linear, 0.6f, 1.0f, 0.0f } },
        { 8, MacroSlot::driveAmount,   { 0.0f, 0.2f, S::Linear, 0.0f, 1.0f, 0.0f } },
        { 8, MacroSlot::pitchSemis,    {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (presets[(size_t) c.index].name);
        // slotIndex turns the enum into its position in macroSlotIds, for the failure message.
        presettest::expectSameCurve (presets[(size_t) c.index].sound[c.slot], c.expected,
                                     macroSlotIds[slotIndex (c.slot)]);
    }
}

TEST (FactoryPresets, NeighboursSoundDifferent)
{
    // Every preset differs from every other in at least its cut-off sweep or one effect's curve
    // at some intensity: no two presets render alike.
    const auto& presets = factory();

    // Covers all 325 pairs of the 26 presets.
    for (size_t a = 0; a < presets.size(); ++a)
    {
        for (size_t b = a + 1; b < presets.size(); ++b)
        {
            bool differs = false;

            // x takes nine values, from 0 to 1 in steps of 0.125, which a float holds exactly, so
            // 1.0 itself is reached; the loops stop at the first gap above 1e-3.
            for (size_t slot = 0; slot < numMacroSlots && ! differs; ++slot)
                for (float x = 0.0f; x <= 1.0f && ! differs; x += 0.125f)
                    differs = std::abs (presets[a].sound.macros[slot].evaluate (x)
                                        - presets[b].sound.macros[slot].evaluate (x)) > 1.0e-3f;

            EXPECT_TRUE (differs) << presets[a].name << " and " << presets[b].name;
        }
    }

    // Within a genre the cut-off tops differ, so the filter sweeps apart.
    for (const auto& genre : getGenreNames())
    {
        std::set<float> tops;
        const auto indices = presetsOfGenre (presets, genre);

        for (auto i : indices)
            tops.insert (presets[(size_t) i].sound[MacroSlot::hpCutoff].max);

        // A repeated top value shrinks the set below the genre's preset count.
        EXPECT_EQ ((int) tops.size(), indices.size()) << genre;
    }
}

TEST (FactoryPresets, GenreNamesAndLookups)
{
    const auto& genres = getGenreNames();
    // The same address on each call: getGenreNames returns one shared list.
    EXPECT_EQ (&genres, &getGenreNames());
    EXPECT_EQ (genres.joinIntoString ("|"), "Classic|House|Techno|Trance|Dubstep|Drum & Bass|Future Bass");

    const auto& presets = factory();
    EXPECT_EQ (presetsOfGenre (presets, "Techno"), juce::Array<int> ({ 11, 12, 13 }));
    // Genre lookup ignores letter case but not surrounding spaces, as the " Techno" case below
    // shows.
    EXPECT_EQ (presetsOfGenre (presets, "techno"), juce::Array<int> ({ 11, 12, 13 }));
    EXPECT_EQ (presetsOfGenre (presets, "Classic"), juce::Array<int> ({ 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (presetsOfGenre (presets, "drum & bass"), juce::Array<int> ({ 20, 21, 22 }));
    EXPECT_TRUE (presetsOfGenre (presets, "Ambient").isEmpty());
    EXPECT_TRUE (presetsOfGenre (presets, " Techno").isEmpty());

    // Each genre after Classic owns three presets that start after the eight Classic ones.
    // Example: g = 6, Future Bass, starts at 8 + 3 * 5 = 23.
    for (int g = 1; g < genres.size(); ++g)
        EXPECT_EQ (presetsOfGenre (presets, genres[g]).getFirst(), 8 + 3 * (g - 1)) << genres[g];

    EXPECT_EQ (indexOfPreset (presets, "Classic Lift"), 0);
    EXPECT_EQ (indexOfPreset (presets, "classic lift"), 0);
    EXPECT_EQ (indexOfPreset (presets, "Sparkle Build"), 25);
    EXPECT_EQ (indexOfPreset (presets, "Nothing Like It"), -1);
    EXPECT_EQ (indexOfPreset (presets, " Classic Lift"), -1);

    // A copy with a second "Washed Out" at index 26: the lookup returns the first match, 1, while
    // getPresetNames keeps both names.
    auto twice = presets;
    twice.push_back ({ "Washed Out", "House", makeDefaultSound() });
    EXPECT_EQ (indexOfPreset (twice, "WASHED OUT"), 1);

    const auto names = getPresetNames (twice);
    ASSERT_EQ (names.size(), 27);
    EXPECT_EQ (names[0], "Classic Lift");
    EXPECT_EQ (names[1], "Washed Out");
    EXPECT_EQ (names[26], "Washed Out");
    EXPECT_TRUE (getPresetNames ({}).isEmpty());
}

TEST (PresetList, FailuresGiveTheirMessagesAndAnEmptyList)
{
    struct Case { const char* text; const char* error; };
    // An empty text, a top-level array, a misspelt key ("Presets") or a value that is not an array
    // all give the missing-array message. An array with no object or array element gives "no
    // presets found".
    const Case cases[] {
        { "",                                   "missing 'presets' array" },
        { "[{\"name\": \"A\"}]",                "missing 'presets' array" },
        { "{\"presets\": {\"name\": \"A\"}}",   "missing 'presets' array" },
        { "{\"presets\": 3}",                   "missing 'presets' array" },
        { "{\"Presets\": []}",                  "missing 'presets' array" },
        { "{\"presets\": []}",                  "no presets found" },
        { "{\"presets\": [1, \"x\", null, true]}", "no presets found" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The list starts non-empty, so the test shows that a failure clears it.
        std::vector<Preset> presets { { "Left over", "House", {} } };
        juce::String error;
        EXPECT_FALSE (parsePresetList (c.text, presets, error));
        EXPECT_EQ (error, c.error);
        EXPECT_TRUE (presets.empty());

        // Every failure here falls back to exactly one preset, Classic Lift, with the factory
        // sound.
        const auto fallback = presetListOrBuiltIn (c.text);
        ASSERT_EQ (fallback.size(), 1u);
        EXPECT_EQ (fallback[0].name, "Classic Lift");
        EXPECT_EQ (fallback[0].genre, "Classic");
        expectSameSound (fallback[0].sound, factory()[0].sound);
    }

    // Text that is not JSON fails with the reader's own description.
    for (auto* text : { "{\"presets\": [", "not json", "{\"presets\": [{}] x}" })
    {
        SCOPED_TRACE (text);
        std::vector<Preset> presets;
        juce::String error;
        EXPECT_FALSE (parsePresetList (text, presets, error));
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_NE (error, "missing 'presets' array");
        EXPECT_EQ (presetListOrBuiltIn (text).size(), 1u);
    }
}

TEST (PresetList, ObjectsAndArraysBecomePresetsOtherElementsAreSkipped)
{
    for (auto* text : { "{\"presets\": [{}, 5]}", "{\"presets\": [[], \"x\"]}" })
    {
        SCOPED_TRACE (text);
        std::vector<Preset> presets;
        // A success must leave error as it was.
        juce::String error ("untouched");
        ASSERT_TRUE (parsePresetList (text, presets, error));
        EXPECT_EQ (error, "untouched");
        ASSERT_EQ (presets.size(), 1u);
        EXPECT_EQ (presets[0].name, "Untitled");
        EXPECT_EQ (presets[0].genre, "Classic");
        expectSameSound (presets[0].sound, makeDefaultSound());
    }

    std::vector<Preset> presets;
    juce::String error;
    // null is skipped, and the remaining objects keep their order and their own genre.
    ASSERT_TRUE (parsePresetList (R"({"presets": [{"name": "B", "genre": "Trance"}, null, {"name": "A"}]})", presets, error));
    EXPECT_EQ (getPresetNames (presets).joinIntoString (","), "B,A");
    EXPECT_EQ (presets[0].genre, "Trance");
}
