/*
 * Tests how the processor moves between factory presets and user presets: selecting by index,
 * loading and saving user presets, and the host's program calls. Each test gets a fresh processor
 * from the fixture and drives it through the public preset calls. It then checks the reported
 * index, name, genre and active flag, and the change gestures that a GestureCounter listener sees.
 * The tests that listen to audio run a 1 kHz sine through processBlock. Because makeUserPreset's
 * sounds only scale the level, the output level in dB tells which sound is playing.
 */
#include "processor/tests/ProcessorTestSupport.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvel::test;

namespace
{
class Presets : public ::testing::Test
{
protected:
    // Runs after each test, so presets saved by one test never show up in the folder seen by
    // another.
    void TearDown() override
    {
        // Also removes the file that blocks the folder in the failed-save test.
        processor.userPresetFolder.getParentDirectory().deleteRecursively();
    }

    // Index of the last factory preset, used by the clamping cases; with the 26 presets expected
    // further down it is 25.
    int lastIndex() const { return (int) processor.factoryPresets.size() - 1; }

    HalvexAudioProcessor processor;
};

TEST_F (Presets, SelectionLimitsTheIndexAndDropsTheUserPreset)
{
    struct Case { int requested; int expected; };
    // In-range indices stay as they are, a negative index goes to 0 and a too-large index goes to
    // the last preset.
    const std::vector<Case> cases { { 3, 3 }, { -5, 0 }, { 999, lastIndex() }, { 0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        // A user preset is loaded fresh on each pass, so every case checks that selecting a
        // factory preset drops it.
        processor.loadUserPreset (makeUserPreset ("Mine", -6.0f));
        ASSERT_TRUE (processor.isUserPresetActive());

        // The counter is created after the load, so it sees only selectPreset: exactly one gesture
        // on the preset parameter and none on any other.
        GestureCounter gestures (processor);
        processor.selectPreset (c.requested);

        const auto& expected = processor.factoryPresets[(size_t) c.expected];
        EXPECT_EQ (processor.getCurrentPresetIndex(), c.expected);
        // The host's program number must agree with the preset index.
        EXPECT_EQ (processor.getCurrentProgram(), c.expected);
        EXPECT_FALSE (processor.isUserPresetActive());
        EXPECT_EQ (processor.getCurrentPresetName(), expected.name);
        EXPECT_EQ (processor.getCurrentPresetGenre(), expected.genre);
        EXPECT_EQ (gestures.of ("preset"), 1);
        EXPECT_EQ (gestures.total(), 1);
    }
}

TEST_F (Presets, ReselectingTheCurrentPresetBringsBackTheFactorySound)
{
    setParameter (processor, "intensity", 1.0f);
    prepare (processor, testRate, testBlockSize);
    SineRun run (processor, testRate, testBlockSize);
    // The level after 40 blocks (20480 samples, about 0.43 s at 48 kHz) is the reference for the
    // factory sound.
    const double factoryGain = run.runBlocks (40);

    // The user preset's output gain is -12 dB, so its level must fall more than 4 dB below the
    // factory reference.
    processor.loadUserPreset (makeUserPreset ("Quiet", -12.0f));
    const double quietGain = run.runBlocks (40);
    ASSERT_LT (quietGain, factoryGain - 4.0);

    // The reverb's level depends on its history, so the factory sound is recognised by being
    // far louder than the quiet one, not by an exact level.
    processor.selectPreset (processor.getCurrentPresetIndex());
    // Selecting the index that is already current still replaces the user preset with the factory
    // sound.
    EXPECT_GT (run.runBlocks (40), quietGain + 8.0);
    EXPECT_FALSE (processor.isUserPresetActive());
}

TEST_F (Presets, LoadingAUserPresetSetsEachAmountInAGestureOfItsOwn)
{
    auto preset = makeUserPreset ("Mine", -6.0f);
    // The inputs fall below, inside and above the range; the expected values show 0.333 read back
    // as 0.33, 2.0 limited to 1.5 and -1.0 limited to 0.0.
    preset.amounts.values = { 0.0f, 0.333f, 1.5f, 2.0f, -1.0f, 0.5f, 0.75f, 1.25f, 1.0f };
    const std::vector<float> expected { 0.0f, 0.33f, 1.5f, 1.5f, 0.0f, 0.5f, 0.75f, 1.25f, 1.0f };

    GestureCounter gestures (processor);
    processor.loadUserPreset (preset);

    // Nine gestures, one per amount, and none on the preset parameter: loading a user preset
    // leaves the factory index at 0, as checked below.
    EXPECT_EQ (gestures.total(), 9);
    EXPECT_EQ (gestures.of ("preset"), 0);

    for (int i = 0; i < 9; ++i)
    {
        // Each amount's parameter id is "amt_" followed by that slot's effect id.
        const auto id = "amt_" + juce::String (HalvexAudioProcessor::getEffectId (i));
        SCOPED_TRACE (id);
        EXPECT_EQ (gestures.of (id), 1);
        EXPECT_NEAR (parameterValue (processor, id), expected[(size_t) i], 1e-6f);
    }

    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.getCurrentPresetName(), "Mine");
    EXPECT_EQ (processor.getCurrentPresetGenre(), "Techno");
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
}

TEST_F (Presets, FourLoadsBeforeABlockPlayTheThirdAndKeepTheFourthActive)
{
    auto run = startSounding (processor, 4);

    // All four loads happen before any block runs. The audio is expected to settle at -6 dB, the
    // third preset's gain, while the reported name is the fourth's. So until the next prepare,
    // what plays and what is reported active can differ.
    processor.loadUserPreset (makeUserPreset ("First", -11.0f));
    processor.loadUserPreset (makeUserPreset ("Second", -9.0f));
    processor.loadUserPreset (makeUserPreset ("Third", -6.0f));
    processor.loadUserPreset (makeUserPreset ("Fourth", -3.0f));

    EXPECT_NEAR (run.runBlocks (20), -6.0, 0.3);
    EXPECT_EQ (processor.getCurrentPresetName(), "Fourth");

    // The next audio set-up plays the active preset, which brings both sides together again.
    prepare (processor, testRate, testBlockSize);
    // After prepare, the fourth preset's -3 dB gain is what plays.
    EXPECT_NEAR (run.runBlocks (20), -3.0, 0.3);
}

//==============================================================================
TEST_F (Presets, SavingTrimsTheNameAndMakesThePresetActive)
{
    struct Case { const char* typed; const char* stored; };
    // Spaces around the name are trimmed, and a name that is empty after trimming is stored as
    // "Untitled".
    const std::vector<Case> cases { { "  My Rise  ", "My Rise" }, { "   ", "Untitled" }, { "", "Untitled" }, { "Drop", "Drop" } };

    // The reverb amount is set once; each pass below reselects preset 4 to drop the last save's
    // user preset, and still expects the saved reverb amount to be 0.4.
    processor.selectPreset (4);
    setParameter (processor, "amt_reverb", 0.4f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("'") + c.typed + "'");
        processor.selectPreset (4);

        const auto file = processor.saveUserPreset (c.typed);
        ASSERT_TRUE (file.existsAsFile());
        // Saved files land inside the processor's userPresetFolder.
        EXPECT_TRUE (file.isAChildOf (processor.userPresetFolder));

        UserPreset saved;
        ASSERT_TRUE (readUserPresetFile (file, saved));
        EXPECT_EQ (saved.name, c.stored);
        // With no user preset active, the saved genre comes from the selected factory preset, and
        // saving leaves the index at 4.
        EXPECT_EQ (saved.genre, processor.factoryPresets[4].genre);
        EXPECT_NEAR (saved.amounts[EffectId::Reverb], 0.4f, 1e-6f);

        EXPECT_TRUE (processor.isUserPresetActive());
        EXPECT_EQ (processor.getCurrentPresetName(), c.stored);
        EXPECT_EQ (processor.getCurrentPresetIndex(), 4);
    }
}

TEST_F (Presets, SavingWhileAUserPresetIsActiveKeepsItsSoundAndGenreWithTodaysAmounts)
{
    auto preset = makeUserPreset ("Base", -9.0f);
    // A genre different from makeUserPreset's "Techno" shows that the copy takes its genre from
    // the active user preset.
    preset.genre = "Dubstep";
    processor.loadUserPreset (preset);
    setParameter (processor, "amt_width", 1.5f);

    const auto file = processor.saveUserPreset ("Copy");
    UserPreset saved;
    ASSERT_TRUE (readUserPresetFile (file, saved));
    EXPECT_EQ (saved.genre, "Dubstep");
    // The sound (-9 dB output gain) comes from the active user preset; width takes the value set
    // after loading, while filter keeps the preset's amount of 1.0.
    EXPECT_NEAR (saved.sound[MacroSlot::outputGain].max, -9.0f, 1e-6f);
    EXPECT_NEAR (saved.amounts[EffectId::Width], 1.5f, 1e-6f);
    EXPECT_NEAR (saved.amounts[EffectId::Filter], 1.0f, 1e-6f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Copy");
}

TEST_F (Presets, AFailedSaveChangesNothing)
{
    // A file where the folder's parent should be: the folder cannot be created.
    const auto blocker = processor.userPresetFolder.getParentDirectory();
    blocker.deleteRecursively();
    // The grandparent must exist so the blocking file can be written in the folder parent's place.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    processor.selectPreset (2);
    // A failed save returns a default juce::File and leaves the factory selection and its name as
    // they were.
    EXPECT_EQ (processor.saveUserPreset ("Nowhere"), juce::File());
    EXPECT_FALSE (processor.isUserPresetActive());
    EXPECT_EQ (processor.getCurrentPresetName(), processor.factoryPresets[2].name);

    processor.loadUserPreset (makeUserPreset ("Loaded", -3.0f));
    // With a user preset active, a failed save keeps that preset's name too.
    EXPECT_EQ (processor.saveUserPreset ("Nowhere"), juce::File());
    EXPECT_EQ (processor.getCurrentPresetName(), "Loaded");
}

//==============================================================================
TEST_F (Presets, HostProgramsAreTheFactoryPresets)
{
    const int count = (int) processor.factoryPresets.size();
    EXPECT_EQ (count, 26);   // the embedded factory document
    EXPECT_EQ (processor.getNumPrograms(), count);

    struct Case { int index; int expected; };
    // Indices below 0 go to the first preset and indices at or past the count go to the last, for
    // both names and selection.
    const std::vector<Case> cases { { -1, 0 }, { 0, 0 }, { 7, 7 }, { count - 1, count - 1 }, { count, count - 1 }, { 10000, count - 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (processor.getProgramName (c.index), processor.factoryPresets[(size_t) c.expected].name);

        // A user preset is loaded before each call to show that setCurrentProgram drops it, as
        // selectPreset does.
        processor.loadUserPreset (makeUserPreset ("Mine", -6.0f));
        processor.setCurrentProgram (c.index);
        EXPECT_EQ (processor.getCurrentProgram(), c.expected);
        EXPECT_FALSE (processor.isUserPresetActive());
    }

    // Renaming is ignored, so the program keeps its factory name.
    processor.changeProgramName (3, "Renamed");
    EXPECT_EQ (processor.getProgramName (3), processor.factoryPresets[3].name);
}
} // namespace
