/*
 * Tests saving and restoring processor state through getStateInformation and setStateInformation.
 * Helper functions turn a block into XML with JUCE's binary XML helpers and wrap edited XML back
 * into a block. This lets each test plant a chosen name, index, user-preset document or parameter
 * value and check what a fresh processor restores. The cases cover factory presets found by name,
 * user presets carried in the userPreset attribute, byte-identical re-saves, and malformed input,
 * which must either restore as a state or leave the processor unchanged. expectParametersInRange
 * is the shared check that no restore leaves a value that is not finite or lies outside its range.
 */
#include "processor/tests/ProcessorTestSupport.h"
#include "tests/support/NamesBeyondTheFirstPlane.h"
#include "tests/support/StateBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quorvel::test;

namespace
{
// The current state, fetched the way a host would fetch it.
juce::MemoryBlock saveState (HalvexAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (HalvexAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The XML inside a state block, or null when JUCE's binary XML format cannot read the block.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Wraps XML in JUCE's binary header so the processor reads it like a state saved by a host.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** 348 bytes that kept JUCE's own XML reader busy forever: a processing instruction followed by
    text inside an element. */
juce::MemoryBlock juceReaderHangsOnThis()
{
    juce::MemoryBlock block;
    block.loadFromHexString (
        "564332218b0200003c3f786d6c5f6420656e636f64696e673d225554462d38223f3e203c48616c766578537461746520"
        "7072657365744e616d653d22537562746c652054656e73696f6e223e3c5041526d656c222061792e766165744e613c3f"
        "652222312e30222f3e3c504152414d2069643d22616d745f6571222076616c75653d22312e30225554462d38223f3e20"
        "704375727665222076616c75653d22302e5554462d38223f3e203c48616c7665785374617465207072657365744e616d"
        "653d22537562746c652054656e73696f6e223e3c5041526d656c222061792e766165744e613c3f652222312e30222f3e"
        "3c504152414d2069643d22616d745f6571222076616c75653d22312e30225554462d38223f3e20704375727665222076"
        "616c75653d22302e30222f3e3c6d745f6e6f697365222076616c75653d22312e30222f3e3c504152614d20693c2f4810"
        "616c76657853746174653e00");
    return block;
}

// Returns the child whose id attribute matches, or null; callers dereference the result directly,
// so they must pass ids that the saved state holds.
juce::XmlElement* paramElement (juce::XmlElement& root, const juce::String& id)
{
    return root.getChildByAttribute ("id", id);
}

/** Every parameter holds a finite value inside its range. */
void expectParametersInRange (HalvexAudioProcessor& processor)
{
    // Relies on every parameter being a RangedAudioParameter, which supplies both its id and its
    // range.
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Both the raw value, checked against the range, and the normalised value are checked,
        // because either could carry a NaN.
        const float raw = parameterValue (processor, ranged->getParameterID());
        const auto& range = ranged->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (raw) && raw >= range.start && raw <= range.end)
            << ranged->getParameterID() << " holds " << raw;
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << ranged->getParameterID();
    }
}

//==============================================================================
TEST (State, AFactoryPresetRoundTripsByName)
{
    HalvexAudioProcessor saved;
    saved.selectPreset (5);
    // The intensity of 0.25 must come back exactly after the restore.
    setParameter (saved, "intensity", 0.25f);

    const auto block = saveState (saved);
    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("HalvexState"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), saved.factoryPresets[5].name);
    // No userPreset attribute is written while a factory preset is active.
    EXPECT_FALSE (xml->hasAttribute ("userPreset"));
    // The saved tree is expected to hold exactly 16 child elements.
    EXPECT_EQ (xml->getNumChildElements(), 16);

    HalvexAudioProcessor restored;
    // The restoring instance starts with a user preset, so the test sees the restore drop it.
    restored.loadUserPreset (makeUserPreset ("Mine", -6.0f));
    restoreState (restored, block);
    EXPECT_EQ (restored.getCurrentPresetIndex(), 5);
    EXPECT_FALSE (restored.isUserPresetActive());
    EXPECT_FLOAT_EQ (parameterValue (restored, "intensity"), 0.25f);

    // Saving the restored instance again gives the same bytes.
    EXPECT_EQ (saveState (restored), block);
}

TEST (State, AStoredNameWinsOverTheStoredIndex)
{
    HalvexAudioProcessor source;
    const auto presetNames = [&] (int i) { return source.factoryPresets[(size_t) i].name; };

    // storedIndex is written into the preset element; gestures is the number of preset gestures
    // the restore should announce.
    struct Case { const char* name; juce::String presetName; int storedIndex; int expected; int gestures; };
    // A name that matches a factory preset in any letter case wins over the index and costs one
    // gesture. An unknown or empty name falls back to the index. When name and index already
    // agree, no gesture is announced.
    const std::vector<Case> cases {
        { "name of preset 7", presetNames (7), 2, 7, 1 },
        { "upper case", presetNames (7).toUpperCase(), 2, 7, 1 },
        { "lower case", presetNames (7).toLowerCase(), 2, 7, 1 },
        { "unknown name", "No Such Preset", 4, 4, 0 },
        { "empty name", "", 4, 4, 0 },
        { "name and index agree", presetNames (3), 3, 3, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = xmlOf (saveState (source));
        // Only the name and the index are edited in the source's own state, so everything else
        // remains a valid save.
        xml->setAttribute ("presetName", c.presetName);
        paramElement (*xml, "preset")->setAttribute ("value", c.storedIndex);

        HalvexAudioProcessor restored;
        // The counter is attached before the restore, so it counts only the gestures made by
        // setStateInformation.
        GestureCounter gestures (restored);
        restoreState (restored, blockOf (*xml));
        EXPECT_EQ (restored.getCurrentPresetIndex(), c.expected);
        EXPECT_EQ (gestures.of ("preset"), c.gestures);
    }
}

TEST (State, AnActiveUserPresetComesBackWithTheStoredAmounts)
{
    HalvexAudioProcessor saved;
    saved.selectPreset (6);
    // Loading after selecting 6 keeps 6 as the factory index, which the state stores as presetName
    // next to the user preset.
    saved.loadUserPreset (makeUserPreset ("Night Rise", -12.0f, 0.5f));
    // amt_delay changes after the load, so the restore must use the stored amounts rather than the
    // preset's 0.5, which amt_filter keeps.
    setParameter (saved, "amt_delay", 1.2f);

    const auto block = saveState (saved);
    const auto xml = xmlOf (block);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), saved.factoryPresets[6].name);
    // The user preset is stored as a document in the userPreset attribute, and that document
    // contains its name.
    EXPECT_TRUE (xml->getStringAttribute ("userPreset").contains ("Night Rise"));

    HalvexAudioProcessor restored;
    restoreState (restored, block);
    EXPECT_TRUE (restored.isUserPresetActive());
    EXPECT_EQ (restored.getCurrentPresetName(), "Night Rise");
    EXPECT_EQ (restored.getCurrentPresetGenre(), "Techno");
    EXPECT_EQ (restored.getCurrentPresetIndex(), 6);
    EXPECT_FLOAT_EQ (parameterValue (restored, "amt_delay"), 1.2f);
    EXPECT_FLOAT_EQ (parameterValue (restored, "amt_filter"), 0.5f);
    EXPECT_EQ (saveState (restored), block);

    // The engine plays the user preset's sound after the next audio set-up.
    setParameter (restored, "intensity", 1.0f);
    // The user preset's sound plays only after prepare; its -12 dB gain then shows in the sine's
    // level after 10 blocks.
    prepare (restored, testRate, testBlockSize);
    SineRun run (restored, testRate, testBlockSize);
    EXPECT_NEAR (run.runBlocks (10), -12.0, 0.3);
}

TEST (State, AUserPresetNamedBeyondTheFirstPlaneComesBackWhole)
{
    // Each name must come back unchanged, and the restored instance must re-save to the same
    // bytes.
    for (const auto& name : quorvel::test::namesBeyondTheFirstPlane())
    {
        SCOPED_TRACE (name.toStdString());
        HalvexAudioProcessor saved;
        saved.loadUserPreset (makeUserPreset (name, -6.0f));
        const auto block = saveState (saved);

        HalvexAudioProcessor restored;
        restoreState (restored, block);
        EXPECT_EQ (restored.getCurrentPresetName(), name);
        EXPECT_EQ (saveState (restored), block);
    }
}

TEST (State, AUserPresetThatDoesNotParseFallsBackToTheFactorySound)
{
    HalvexAudioProcessor saved;
    saved.selectPreset (1);
    saved.loadUserPreset (makeUserPreset ("Broken", -12.0f));
    setParameter (saved, "intensity", 0.6f);

    auto xml = xmlOf (saveState (saved));
    // Puts text that does not parse in place of the user-preset document.
    xml->setAttribute ("userPreset", "{ this is not JSON");

    HalvexAudioProcessor restored;
    // The restoring instance is first made to play at -12 dB, so a return to the factory sound
    // shows up as a rise in level.
    auto run = startSounding (restored, 10);
    restored.loadUserPreset (makeUserPreset ("Before", -12.0f));
    EXPECT_NEAR (run.runBlocks (10), -12.0, 0.3);

    // The restore drops the broken user preset but keeps index 1 and intensity 0.6 from the state.
    restoreState (restored, blockOf (*xml));
    EXPECT_FALSE (restored.isUserPresetActive());
    EXPECT_EQ (restored.getCurrentPresetIndex(), 1);
    EXPECT_FLOAT_EQ (parameterValue (restored, "intensity"), 0.6f);

    // The dirty flag reloads the factory sound although the index did not change.
    setParameter (restored, "intensity", 1.0f);
    // A level above -6 dB after 20 blocks shows that the -12 dB sound is gone.
    EXPECT_GT (run.runBlocks (20), -6.0);
}

TEST (State, AUserPresetNumberTooLargeForAFloatPlaysAsTheTopOfItsRange)
{
    // A loud ping-pong delay: what comes in on the left bounces over to the right.
    auto preset = makeUserPreset ("Wide Echo", 0.0f);
    // A strong echo makes the ping-pong setting, which carries the left input over to the right,
    // clearly change the right channel.
    preset.sound[MacroSlot::delayMix] = constantMacro (0.8f);
    preset.sound[MacroSlot::delayFeedback] = constantMacro (0.5f);
    preset.sound.pingPong = 1.0f;

    HalvexAudioProcessor saved;
    saved.loadUserPreset (preset);
    const auto stored = xmlOf (saveState (saved));
    const auto document = stored->getStringAttribute ("userPreset");
    auto huge = *stored;
    // 1e39 lies beyond the float range; the assertion after this makes sure the pattern was found,
    // so the test cannot pass on an unchanged document.
    huge.setAttribute ("userPreset", document.replace ("\"pingPong\": 1.0,", "\"pingPong\": 1e39,"));
    ASSERT_NE (huge.getStringAttribute ("userPreset"), document);

    // Renders 24000 samples (0.5 s at 48 kHz) of a 440 Hz sine on the left with silence on the
    // right, so any signal on the right comes from the delay.
    const auto render = [] (const juce::XmlElement& state)
    {
        HalvexAudioProcessor processor;
        restoreState (processor, blockOf (state));
        setParameter (processor, "intensity", 1.0f);
        prepare (processor, testRate, testBlockSize);

        juce::AudioBuffer<float> buffer (2, 24000);
        fillSine (buffer, 440.0, testRate, 0.3f);
        buffer.clear (1, 0, buffer.getNumSamples());
        juce::MidiBuffer midi;
        forEachBlock (buffer, testBlockSize, [&] (auto& block) { processor.processBlock (block, midi); });
        return buffer;
    };

    // The huge value must render sample for sample the same as the stored 1.0.
    const auto expected = render (*stored);
    const auto actual = render (huge);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
}

//==============================================================================
TEST (State, MalformedBlocksNeverLeaveAnythingBroken)
{
    HalvexAudioProcessor source;
    source.selectPreset (3);
    setParameter (source, "intensity", 0.8f);
    const auto good = saveState (source);

    // Copies the good block and edits its raw bytes, so the header and length fields can be broken
    // directly.
    const auto withBytes = [&] (std::function<void (juce::MemoryBlock&)> change)
    {
        auto block = good;
        change (block);
        return block;
    };

    // Edits the good state as XML and wraps it again, which gives a well-formed block with bad
    // contents.
    const auto withXml = [&] (std::function<void (juce::XmlElement&)> change)
    {
        auto xml = xmlOf (good);
        change (*xml);
        return blockOf (*xml);
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool restores;        // the block counts as a state; else nothing changes
        int expectedPreset;   // after restoring
    };

    // Rejected: blocks that are too short, a bad magic or length field, cut-off or non-XML text,
    // invalid UTF-8, XML that breaks off or that JUCE's reader never finishes, and another root
    // tag. Accepted: a length past the block's end, a root tag differing only in case, and bad
    // parameter values, which are limited instead of failing the restore.
    const std::vector<Case> cases {
        { "empty", {}, false, 0 },
        { "8 bytes", withBytes ([] (auto& b) { b.setSize (8); }), false, 0 },
        { "4 bytes", withBytes ([] (auto& b) { b.setSize (4); }), false, 0 },
        { "wrong magic", withBytes ([] (auto& b) { static_cast<char*> (b.getData())[0] ^= 0x55; }), false, 0 },
        { "length 0", withBytes ([] (auto& b) { b.copyFrom ("\0\0\0\0", 4, 4); }), false, 0 },
        { "negative length", withBytes ([] (auto& b) { b.copyFrom ("\xff\xff\xff\xff", 4, 4); }), false, 0 },
        { "text cut in the middle", withBytes ([] (auto& b) { b.setSize (b.getSize() / 2); }), false, 0 },
        { "not XML", stateBlockAround ("{ \"HalvexState\": 1 }"), false, 0 },
        { "XML that breaks off", stateBlockAround ("<HalvexState presetName=\"x\"><PARAM id="), false, 0 },
        { "text that is not UTF-8", stateBlockAround ("<HalvexState presetName=\"x\"/>\xff\xff"), false, 0 },
        { "a broken sequence inside a name", stateBlockAround ("<HalvexState presetName=\"\xe2\x28\"/>"), false, 0 },
        { "a state that JUCE's XML reader never finishes", juceReaderHangsOnThis(), false, 0 },
        { "a processing instruction, then text", stateBlockAround ("<HalvexState presetName=\"Acid Tension\"><?x?>b</HalvexState>"), false, 0 },
        { "a character reference cut off at the end", stateBlockAround ("<HalvexState presetName=\"&#x"), false, 0 },
        { "another root tag", withXml ([] (auto& x) { x.setTagName ("OtherState"); }), false, 0 },
        { "length beyond the block", withBytes ([] (auto& b) { b.copyFrom ("\x00\x00\x10\x00", 4, 4); }), true, 3 },
        { "root tag in lower case", withXml ([] (auto& x) { x.setTagName ("halvexstate"); }), true, 3 },
        { "NaN intensity", withXml ([] (auto& x) { paramElement (x, "intensity")->setAttribute ("value", "nan"); }), true, 3 },
        { "infinite amount", withXml ([] (auto& x) { paramElement (x, "amt_eq")->setAttribute ("value", "-inf"); }), true, 3 },
        { "NaN preset index, no name", withXml ([] (auto& x) { x.removeAttribute ("presetName"); paramElement (x, "preset")->setAttribute ("value", "nan"); }), true, 0 },
        { "preset index far out of range, no name", withXml ([] (auto& x) { x.removeAttribute ("presetName"); paramElement (x, "preset")->setAttribute ("value", 1.0e9); }), true, -1 },
        { "amount beyond its range", withXml ([] (auto& x) { paramElement (x, "amt_pitch")->setAttribute ("value", 7.5); }), true, 3 },
        { "value that is not a number", withXml ([] (auto& x) { paramElement (x, "rampBars")->setAttribute ("value", "many"); }), true, 3 },
        { "no parameters at all", withXml ([] (auto& x) { x.deleteAllChildElements(); }), true, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HalvexAudioProcessor restored;
        // Each processor starts with a user preset, amounts of 0.7 and intensity 0.3, so a
        // rejected block can be shown to have changed none of them.
        restored.loadUserPreset (makeUserPreset ("Kept", -6.0f, 0.7f));
        setParameter (restored, "intensity", 0.3f);

        restoreState (restored, c.block);
        // Checked for every case, whether the block was accepted or not.
        expectParametersInRange (restored);

        if (c.restores)
        {
            // -1 stands for the last factory preset: an index of 1e9 with no name is expected to
            // land there, while a NaN index gives 0.
            const int expected = c.expectedPreset < 0 ? (int) restored.factoryPresets.size() - 1 : c.expectedPreset;
            EXPECT_EQ (restored.getCurrentPresetIndex(), expected);
            EXPECT_FALSE (restored.isUserPresetActive());
        }
        else
        {
            EXPECT_EQ (restored.getCurrentPresetIndex(), 0);
            EXPECT_TRUE (restored.isUserPresetActive());
            EXPECT_FLOAT_EQ (parameterValue (restored, "intensity"), 0.3f);
            EXPECT_FLOAT_EQ (parameterValue (restored, "amt_filter"), 0.7f);
        }
    }
}

TEST (State, StoredValuesAreLimitedToTheirRangeAndANaNTakesTheDefault)
{
    HalvexAudioProcessor source;
    setParameter (source, "intensity", 0.9f);
    // Non-default source values mean that every case depends only on the one value it replaces.
    setParameter (source, "amt_noise", 0.2f);

    struct Case { const char* id; const char* stored; float expected; };
    // Infinite and too-large values go to the ends of the range, and a NaN of either sign takes
    // the default. The expected values imply that intensity spans 0 to 1 with a default of 0, and
    // amt_noise spans 0 to 1.5 with a default of 1.
    const std::vector<Case> cases {
        { "intensity", "inf", 1.0f },
        { "intensity", "-inf", 0.0f },
        { "intensity", "1e39", 1.0f },
        { "intensity", "-1e39", 0.0f },
        { "intensity", "nan", 0.0f },
        { "amt_noise", "inf", 1.5f },
        { "amt_noise", "-inf", 0.0f },
        { "amt_noise", "1e39", 1.5f },
        { "amt_noise", "nan", 1.0f },
        { "amt_noise", "-nan", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " stored as '" + c.stored + "'");
        auto xml = xmlOf (saveState (source));
        paramElement (*xml, c.id)->setAttribute ("value", c.stored);

        HalvexAudioProcessor restored;
        // Starting the restoring instance at 0.5, which differs from every expected value, means a
        // value that merely stayed put fails the check.
        setParameter (restored, c.id, 0.5f);
        restoreState (restored, blockOf (*xml));
        EXPECT_FLOAT_EQ (parameterValue (restored, c.id), c.expected);
        expectParametersInRange (restored);
    }
}
} // namespace
