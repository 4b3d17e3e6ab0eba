#include "processor/tests/ProcessorTestSupport.h"
#include "presets/FactoryPresets.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/FakePlayHead.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace quorvel::test;

namespace
{
constexpr double rate = testRate;
constexpr int blockSize = testBlockSize;

class AudioCallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayHead (&playHead);
    }

    void TearDown() override
    {
        processor.setPlayHead (nullptr);
    }

    void playFrom (double ppq, double bpm = 120.0)
    {
        playHead.playing = true;
        playHead.bpm = bpm;
        playHead.ppq = ppq;
        playHead.timeSignature = juce::AudioPlayHead::TimeSignature { 4, 4 };
    }

    /** Runs one block of the sine and moves the play head on by it. */
    double runBlock (SineRun& run)
    {
        const auto gain = run.runBlock();
        playHead.advance (blockSize, rate);
        return gain;
    }

    HalvexAudioProcessor processor;
    FakePlayHead playHead;
};

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channelA, int channelB)
{
    float difference = 0.0f;

    for (int i = 0; i < a.getNumSamples(); ++i)
        difference = juce::jmax (difference, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));

    return difference;
}

//==============================================================================
TEST_F (AudioCallback, AutoRampRisesWithThePlayheadAndEndsAtTheBarLine)
{
    setParameter (processor, "autoRamp", 1.0f);
    setParameter (processor, "intensity", 0.9f);   // ignored while the ramp drives
    playFrom (0.0);
    prepare (processor, rate, blockSize);
    SineRun run (processor, rate, blockSize);

    // 8 bars at 120 BPM: 16 s, 1500 blocks of 512 samples at 48 kHz.
    for (int block = 0; block < 1499; ++block)
    {
        const double ppq = *playHead.ppq;
        runBlock (run);
        ASSERT_NEAR (processor.liveIntensity.load(), ppq / 32.0, 1e-6) << "block " << block;
        ASSERT_TRUE (processor.autoRampDriving.load());
    }

    // The block that reaches PPQ 32 (give or take the play head's rounding) ends the ramp; from
    // then on the ramp gives 0 and the engine glides back to the untouched input.
    runBlock (run);
    double gainDb = 0.0;

    for (int block = 0; block < 20; ++block)
    {
        gainDb = runBlock (run);
        EXPECT_EQ (processor.liveIntensity.load(), 0.0f);
    }

    EXPECT_NEAR (gainDb, 0.0, 1e-4);
}

TEST_F (AudioCallback, AutoRampStaysAtZeroWhileTheHostIsStopped)
{
    struct Case { const char* name; bool hasPosition; bool playing; bool withSecondsOnly; };
    const std::vector<Case> cases {
        { "stopped host", true, false, false },
        // The standalone app's player: time in seconds and samples, no tempo, no playing flag.
        { "standalone player", true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HalvexAudioProcessor p;
        FakePlayHead head;
        head.hasPosition = c.hasPosition;
        head.playing = c.playing;

        if (c.withSecondsOnly)
        {
            head.seconds = 3.0;
            head.samples = (juce::int64) (3.0 * rate);
        }
        else
        {
            head.bpm = 120.0;
            head.ppq = 0.0;
        }

        p.setPlayHead (&head);
        setParameter (p, "autoRamp", 1.0f);
        setParameter (p, "intensity", 1.0f);
        prepare (p, rate, blockSize);
        SineRun run (p, rate, blockSize);

        for (int block = 0; block < 50; ++block)
        {
            EXPECT_NEAR (run.runBlock(), 0.0, 1e-6);  // the engine stays bypassed
            head.advance (blockSize, rate);
            EXPECT_EQ (p.liveIntensity.load(), 0.0f);
            EXPECT_FALSE (p.autoRampDriving.load());
        }

        p.setPlayHead (nullptr);
    }
}

TEST (AudioCallbackTempo, BlocksWithoutAHostTempoOrPositionKeepTheEnginesOwn)
{
    auto preset = makeUserPreset ("Tempo", 0.0f);
    preset.sound = makeTempoSensitiveSound();

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    // What the host reports in the middle blocks of a run, and in the same blocks of the reference
    // run, which carries 140 BPM there. Both runs play at 140 BPM before and after.
    struct Block { bool playHead; bool hasPosition; bool playing; std::optional<double> bpm; bool hasPpq; std::optional<double> seconds; };
    struct Case { const char* name; Block gap; Block reference; };
    const Case cases[] {
        { "a playing position without a tempo",
          { true, true, true, {}, true, {} },        { true, true, true, 140.0, true, {} } },
        { "a stopped position without a tempo",
          { true, true, false, {}, true, {} },       { true, true, false, 140.0, true, {} } },
        // What JUCE's VST3 wrapper reports for a process call without a process context.
        { "a stopped position with only a NaN time in seconds",
          { true, true, false, {}, false, nan },     { true, true, false, 140.0, false, nan } },
        { "no position",
          { true, false, false, {}, false, {} },     { true, true, false, 140.0, true, {} } },
        { "no play head",
          { false, false, false, {}, false, {} },    { true, true, false, 140.0, true, {} } },
        // A playing position whose PPQ is not finite: the engine counts its own position on, as
        // it does while the host is stopped.
        { "a playing position with a NaN PPQ",
          { true, true, true, 140.0, false, nan },   { true, true, false, 140.0, true, {} } },
        { "a playing position with an infinite PPQ",
          { true, true, true, 140.0, false, inf },   { true, true, false, 140.0, true, {} } },
        // Tempi the engine cannot use leave it as it is.
        { "a tempo of 0",
          { true, true, true, 0.0, true, {} },       { true, true, true, 140.0, true, {} } },
        { "a NaN tempo",
          { true, true, true, nan, true, {} },       { true, true, true, 140.0, true, {} } },
    };

    const Block at140 { true, true, true, 140.0, true, {} };
    constexpr int blocks = 48, gapStart = 16, gapEnd = 32;

    const auto render = [&] (const Block& gap)
    {
        HalvexAudioProcessor processor;
        FakePlayHead head;
        processor.loadUserPreset (preset);
        setParameter (processor, "intensity", 1.0f);
        prepare (processor, rate, blockSize);
        SineRun run (processor, rate, blockSize);
        std::vector<float> output;

        for (int i = 0; i < blocks; ++i)
        {
            const auto& block = i >= gapStart && i < gapEnd ? gap : at140;
            const double ppq = 0.3 + i * blockSize / rate * 140.0 / 60.0;
            head.hasPosition = block.hasPosition;
            head.playing = block.playing;
            head.bpm = block.bpm;
            head.ppq = block.hasPpq ? std::optional<double> (ppq) : std::nullopt;
            head.seconds = block.hasPpq ? std::optional<double> (ppq * 60.0 / 140.0) : block.seconds;
            head.samples = (juce::int64) i * blockSize;
            processor.setPlayHead (block.playHead ? &head : nullptr);

            run.runBlock();

            for (int c = 0; c < 2; ++c)
                output.insert (output.end(), run.lastBlock().getReadPointer (c),
                               run.lastBlock().getReadPointer (c) + blockSize);
        }

        processor.setPlayHead (nullptr);
        return output;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto actual = render (c.gap);
        const auto expected = render (c.reference);
        ASSERT_EQ (actual.size(), expected.size());
        const auto i = (size_t) (std::mismatch (actual.begin(), actual.end(), expected.begin()).first - actual.begin());
        EXPECT_EQ (i, actual.size()) << "first difference in block " << i / (2 * blockSize) << ", channel "
                                     << i / blockSize % 2 << ", sample " << i % blockSize;
    }
}

TEST_F (AudioCallback, WithoutAutoRampTheIntensityParameterDrives)
{
    processor.setPlayHead (nullptr);
    setParameter (processor, "intensity", 0.7f);
    prepare (processor, rate, blockSize);
    SineRun run (processor, rate, blockSize);
    run.runBlocks (2);

    EXPECT_FLOAT_EQ (processor.liveIntensity.load(), 0.7f);
    EXPECT_FALSE (processor.autoRampDriving.load());
}

TEST_F (AudioCallback, MonoInputIsCopiedToBothOutputs)
{
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::stereo() } }));
    prepare (processor, rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize), input (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, 0.3f * std::sin (0.05f * (float) i));
        buffer.setSample (1, i, 0.9f);  // whatever the host left in the unused channel
    }

    input.makeCopyOf (buffer);
    processor.processBlock (buffer, midi);

    // At intensity 0 the engine gives back what it is given: the mono input on both sides.
    EXPECT_EQ (maxDifference (buffer, input, 0, 0), 0.0f);
    EXPECT_EQ (maxDifference (buffer, input, 1, 0), 0.0f);
}

TEST_F (AudioCallback, PeaksAreHeldUntilTakenPerChannel)
{
    prepare (processor, rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto runLevels = [&] (float left, float right)
    {
        buffer.clear();
        buffer.setSample (0, 10, left);
        buffer.setSample (1, 20, -right);
        processor.processBlock (buffer, midi);
    };

    runLevels (0.5f, 0.25f);
    runLevels (0.125f, 0.75f);

    struct Case { int channel; float expected; };
    const std::vector<Case> cases { { 5, 0.75f }, { 1, 0.0f }, { -1, 0.5f }, { 0, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        EXPECT_FLOAT_EQ (processor.getAndResetPeak (c.channel), c.expected);
    }
}

//==============================================================================
TEST_F (AudioCallback, OnlyTheNewestQueuedSoundPlays)
{
    auto run = startSounding (processor, 4);

    processor.pushPresetMacros (makeGainSound (-11.0f));
    processor.pushPresetMacros (makeGainSound (-9.0f));
    processor.pushPresetMacros (makeGainSound (-6.0f));
    processor.pushPresetMacros (makeGainSound (-3.0f));  // the queue holds three: dropped

    EXPECT_NEAR (run.runBlocks (20), -6.0, 0.3);
}

TEST_F (AudioCallback, AFactoryChangeAndAUserSoundInOneBlockEndWithTheUserSound)
{
    auto run = startSounding (processor, 4);

    processor.setPresetParameter (5);
    processor.pushPresetMacros (makeGainSound (-9.0f));

    EXPECT_NEAR (run.runBlocks (20), -9.0, 0.3);
    EXPECT_NEAR (run.runBlocks (20), -9.0, 0.3);
}

TEST_F (AudioCallback, AUserPresetLoadedRightAfterASelectionKeepsPlaying)
{
    // The selection leaves the dirty flag set; were it kept past the block that loads the
    // factory preset, the next block would reload the factory sound over the user preset.
    auto run = startSounding (processor, 4);

    processor.selectPreset (3);
    processor.loadUserPreset (makeUserPreset ("Mine", -6.0f));

    EXPECT_NEAR (run.runBlocks (20), -6.0, 0.3);
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.getCurrentPresetName(), "Mine");
    EXPECT_EQ (processor.getCurrentPresetIndex(), 3);
}

TEST (AudioCallbackHandOver, TheLaterOfAUserAndAFactoryChoiceWinsWhenNoBlockRanBetween)
{
    // Hosts that suspend processing, or restore a session and then set a program before audio
    // starts, make several choices between two blocks: the block after them must play the last.
    using Action = std::function<void (HalvexAudioProcessor&)>;
    const auto waiting = makeUserPreset ("Waiting", -12.0f);

    const auto stateOf = [] (const Action& setUp)
    {
        HalvexAudioProcessor source;
        setParameter (source, "intensity", 1.0f);
        setUp (source);
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    };

    const auto withUser = stateOf ([&] (auto& p) { p.selectPreset (2); p.loadUserPreset (waiting); });
    const auto withoutUser = stateOf ([] (auto& p) { p.selectPreset (7); });

    const Action restoreWithUser = [&] (auto& p) { p.setStateInformation (withUser.getData(), (int) withUser.getSize()); };
    const Action restoreWithoutUser = [&] (auto& p) { p.setStateInformation (withoutUser.getData(), (int) withoutUser.getSize()); };
    const Action fullIntensity = [] (auto& p) { setParameter (p, "intensity", 1.0f); };
    const Action loadWaiting = [&] (auto& p) { p.loadUserPreset (waiting); };
    const auto program = [] (int index) { return Action ([index] (auto& p) { p.setCurrentProgram (index); }); };
    const auto select = [] (int index) { return Action ([index] (auto& p) { p.selectPreset (index); }); };

    // Prepared first, then every action with no block between, then two seconds of a sine.
    const auto render = [] (const std::vector<Action>& actions)
    {
        HalvexAudioProcessor processor;
        prepare (processor, testRate, testBlockSize);

        for (const auto& action : actions)
            action (processor);

        juce::AudioBuffer<float> buffer (2, (int) testRate * 2);
        fillSine (buffer, 440.0, testRate, 0.3f);
        juce::MidiBuffer midi;
        forEachBlock (buffer, testBlockSize, [&] (auto& block) { processor.processBlock (block, midi); });
        return std::make_pair (buffer, processor.isUserPresetActive());
    };

    struct Case
    {
        const char* what;
        std::vector<Action> actions;
        std::vector<Action> alone;   // the choice that must win, made on its own
        bool userPresetWins;
    };

    const std::vector<Case> cases {
        { "a state with a user preset, then one without", { restoreWithUser, restoreWithoutUser }, { restoreWithoutUser }, false },
        { "the same, then a host program change", { restoreWithUser, restoreWithoutUser, program (11) }, { restoreWithoutUser, program (11) }, false },
        { "a state with a user preset, then a host program change", { restoreWithUser, program (7) }, { fullIntensity, program (7) }, false },
        { "a user preset loaded, then a factory preset selected", { fullIntensity, loadWaiting, select (7) }, { fullIntensity, select (7) }, false },
        { "a state without a user preset, then one with", { restoreWithoutUser, restoreWithUser }, { restoreWithUser }, true },
        { "a factory preset selected, then a user preset loaded", { fullIntensity, select (7), loadWaiting }, { fullIntensity, loadWaiting }, true },
    };

    const auto userAlone = render ({ fullIntensity, loadWaiting }).first;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto [actual, userActive] = render (c.actions);
        const auto expected = render (c.alone).first;
        EXPECT_EQ (userActive, c.userPresetWins);
        EXPECT_EQ (firstDifference (actual, expected, testBlockSize), "");

        // The user sound is far from every factory one: the comparison above tells them apart.
        EXPECT_EQ (maxDifference (actual, userAlone, 0, 0) < 1.0e-3f, c.userPresetWins);
    }
}

/** Bursts of choices with no block between them, as hosts make when they restore a project or
    stop calling process while a producer browses. The first three user sounds fill the queue;
    the last choice is always "Last", a user preset of its own genre whose sound is 3 dB down. */
class AudioCallbackBurst : public ::testing::Test
{
protected:
    using Action = std::function<void (HalvexAudioProcessor&)>;

    static Action load (const UserPreset& preset) { return [preset] (auto& p) { p.loadUserPreset (preset); }; }
    static Action select (int index) { return [index] (auto& p) { p.selectPreset (index); }; }
    static Action program (int index) { return [index] (auto& p) { p.setCurrentProgram (index); }; }
    static Action save (const char* name) { return [name] (auto& p) { ASSERT_NE (p.saveUserPreset (name), juce::File()); }; }
    static Action automate (int index) { return [index] (auto& p) { setParameter (p, "preset", (float) index); }; }
    static Action prepareAgain() { return [] (auto& p) { prepare (p, testRate, testBlockSize); }; }

    static Action restore (const juce::MemoryBlock& state)
    {
        return [state] (auto& p) { p.setStateInformation (state.getData(), (int) state.getSize()); };
    }

    /** A project's state at full intensity: on factory preset 7, with the user preset on top. */
    static juce::MemoryBlock stateOf (const UserPreset* user)
    {
        HalvexAudioProcessor source;
        setParameter (source, "intensity", 1.0f);
        source.selectPreset (7);

        if (user != nullptr)
            source.loadUserPreset (*user);

        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    static UserPreset makeLast()
    {
        auto preset = makeUserPreset ("Last", -3.0f);
        preset.genre = "Dubstep";
        return preset;
    }

    /** Sounding at full intensity on a neutral user preset, then the choices. */
    static void startAndChoose (HalvexAudioProcessor& processor, SineRun& run, const std::vector<Action>& choices)
    {
        processor.loadUserPreset (makeUserPreset ("Neutral", 0.0f));
        setParameter (processor, "intensity", 1.0f);
        prepare (processor, testRate, testBlockSize);
        run.runBlocks (4);

        for (const auto& choose : choices)
            choose (processor);
    }

    const UserPreset first = makeUserPreset ("First", -11.0f);
    const UserPreset second = makeUserPreset ("Second", -9.0f);
    const UserPreset third = makeUserPreset ("Third", -6.0f);
    const UserPreset fourth = makeUserPreset ("Fourth", -1.0f);
    const UserPreset last = makeLast();
};

TEST_F (AudioCallbackBurst, TheLastUserChoiceStaysChosenWhenItsSoundFindsTheQueueFull)
{
    struct Case { const char* what; std::vector<Action> choices; };
    const std::vector<Case> cases {
        { "three loads, a selection, a load", { load (first), load (second), load (third), select (7), load (last) } },
        { "three loads, a host program change, a load", { load (first), load (second), load (third), program (7), load (last) } },
        { "three user states, a factory state, a user state",
          { restore (stateOf (&first)), restore (stateOf (&second)), restore (stateOf (&third)), restore (stateOf (nullptr)),
            restore (stateOf (&last)) } },
        { "four loads", { load (first), load (second), load (third), load (last) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HalvexAudioProcessor processor;
        SineRun run (processor, testRate, testBlockSize);
        startAndChoose (processor, run, c.choices);
        run.runBlock();

        EXPECT_TRUE (processor.isUserPresetActive());
        EXPECT_EQ (processor.getCurrentPresetName(), "Last");
        EXPECT_EQ (processor.getCurrentPresetGenre(), "Dubstep");
        EXPECT_EQ (savedUserPresetName (processor), "Last");

        // The next audio set-up plays its sound.
        prepare (processor, testRate, testBlockSize);
        EXPECT_NEAR (run.runBlocks (20), -3.0, 0.3);
    }
}

TEST_F (AudioCallbackBurst, ADroppedSoundFollowsOnceBlocksRunWithTheMessageLoop)
{
    // No new audio set-up: hosts resume processing without one.
    struct Case { const char* what; std::vector<Action> choices; };
    const std::vector<Case> cases {
        { "four loads", { load (first), load (second), load (third), load (last) } },
        { "five loads", { load (first), load (second), load (third), load (fourth), load (last) } },
        { "three loads, a selection, a load", { load (first), load (second), load (third), select (7), load (last) } },
        { "three user states, a factory state, a user state",
          { restore (stateOf (&first)), restore (stateOf (&second)), restore (stateOf (&third)), restore (stateOf (nullptr)),
            restore (stateOf (&last)) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HalvexAudioProcessor processor;
        SineRun run (processor, testRate, testBlockSize);
        startAndChoose (processor, run, c.choices);

        // The message loop turns between blocks, as in a host whose message thread runs.
        const auto blockThenMessages = [&run]
        {
            const auto gainDb = run.runBlock();
            pumpMessages (2);
            return gainDb;
        };

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        while (std::abs (blockThenMessages() + 3.0) > 0.3 && juce::Time::getMillisecondCounter() < deadline) {}

        double gainDb = 0.0;

        for (int i = 0; i < 20; ++i)
            gainDb = blockThenMessages();

        EXPECT_NEAR (gainDb, -3.0, 0.3);
        EXPECT_TRUE (processor.isUserPresetActive());
        EXPECT_EQ (processor.getCurrentPresetName(), "Last");
        EXPECT_EQ (savedUserPresetName (processor), "Last");
    }
}

TEST_F (AudioCallbackBurst, AFactoryChoiceAfterTheDroppedSoundStillWins)
{
    // "Fourth" finds the queue full; then a factory choice. Turning the message loop between
    // blocks must change nothing: the run sounds as the same run without it, bit for bit.
    const auto hostAutomatesThePreset = [] (auto& p) { setParameter (p, "preset", 7.0f); };

    struct Case { const char* what; std::vector<Action> choices; bool blockBeforeLastChoice; };
    const std::vector<Case> cases {
        { "a selection", { select (7) }, false },
        { "a host program change", { program (7) }, false },
        { "a state without a user preset", { restore (stateOf (nullptr)) }, false },
        // The block notes "Fourth" as the active preset; the host's automation then replaces it
        // before the message loop has run.
        { "a block, then host automation of the preset", { hostAutomatesThePreset }, true },
    };

    const auto render = [&] (const Case& c, bool turnMessageLoop)
    {
        HalvexAudioProcessor processor;
        SineRun run (processor, testRate, testBlockSize);
        startAndChoose (processor, run, { load (first), load (second), load (third), load (fourth) });

        if (c.blockBeforeLastChoice)
            run.runBlock();

        for (const auto& choose : c.choices)
            choose (processor);

        juce::AudioBuffer<float> output (2, 100 * testBlockSize);

        for (int block = 0; block < 100; ++block)
        {
            run.runBlock();

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, block * testBlockSize, run.lastBlock(), channel, 0, testBlockSize);

            if (turnMessageLoop)
                pumpMessages (2);
        }

        EXPECT_FALSE (processor.isUserPresetActive());
        EXPECT_EQ (processor.getCurrentPresetName(), processor.factoryPresets[7].name);
        EXPECT_EQ (savedUserPresetName (processor), "");
        return output;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (firstDifference (render (c, true), render (c, false), testBlockSize), "");
    }
}

TEST_F (AudioCallbackBurst, ASaveRightAfterAFactoryChoiceStaysTheActivePreset)
{
    // The save queues no sound: the factory sound that the next block loads is the saved one, so
    // the saved preset must stay active through that block. A factory choice after the save
    // still wins. Either way the sound is that of the same choices without the save.
    struct Case
    {
        const char* what;
        std::vector<Action> beforeABlock;
        std::vector<Action> choices;   // with no block between them
        size_t saveAt;                 // where save ("X") goes among the choices
        bool saveWins;
    };

    const std::vector<Case> cases {
        { "a selection, a save", {}, { select (7) }, 1, true },
        { "a host program change, a save", {}, { program (7) }, 1, true },
        { "a state without a user preset, a save", {}, { restore (stateOf (nullptr)) }, 1, true },
        { "four loads, a selection, a save", {}, { load (first), load (second), load (third), load (fourth), select (7) }, 5, true },
        { "four loads, a new audio set-up, a selection, a save",
          {}, { load (first), load (second), load (third), load (fourth), prepareAgain(), select (7) }, 6, true },
        { "a save, a selection", {}, { select (7) }, 0, false },
        { "on a factory preset, host automation of the preset, a save", { select (3) }, { automate (7) }, 1, true },
        { "on a factory preset, a save, host automation of the preset", { select (3) }, { automate (7) }, 0, false },
    };

    struct Seen
    {
        juce::String name, genre, savedUserPreset;
        bool userPresetActive = false;
        int preset = -1;
    };

    struct Outcome
    {
        juce::AudioBuffer<float> output;
        Seen afterOneBlock, afterMoreBlocks;
    };

    const auto look = [] (HalvexAudioProcessor& processor)
    {
        return Seen { processor.getCurrentPresetName(), processor.getCurrentPresetGenre(), savedUserPresetName (processor),
                      processor.isUserPresetActive(), processor.getCurrentPresetIndex() };
    };

    // One block right after the choices, then thirty more with the message loop turning between.
    const auto render = [&] (const Case& c, bool withSave)
    {
        HalvexAudioProcessor processor;
        SineRun run (processor, testRate, testBlockSize);
        startAndChoose (processor, run, c.beforeABlock);
        run.runBlock();

        auto choices = c.choices;

        if (withSave)
            choices.insert (choices.begin() + (std::ptrdiff_t) c.saveAt, save ("X"));

        for (const auto& choose : choices)
            choose (processor);

        constexpr int blocks = 31;
        Outcome outcome { juce::AudioBuffer<float> (2, blocks * testBlockSize), {}, {} };

        for (int block = 0; block < blocks; ++block)
        {
            run.runBlock();

            for (int channel = 0; channel < 2; ++channel)
                outcome.output.copyFrom (channel, block * testBlockSize, run.lastBlock(), channel, 0, testBlockSize);

            if (block == 0)
                outcome.afterOneBlock = look (processor);

            pumpMessages (2);
        }

        outcome.afterMoreBlocks = look (processor);
        return outcome;
    };

    const auto factory7 = loadFactoryPresets()[7];

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto withoutSave = render (c, false);
        ASSERT_FALSE (withoutSave.afterMoreBlocks.userPresetActive);
        ASSERT_EQ (withoutSave.afterMoreBlocks.preset, 7);

        const auto actual = render (c, true);

        for (const auto* seen : { &actual.afterOneBlock, &actual.afterMoreBlocks })
        {
            SCOPED_TRACE (seen == &actual.afterOneBlock ? "after one block" : "after more blocks");
            EXPECT_EQ (seen->name, c.saveWins ? juce::String ("X") : factory7.name);
            EXPECT_EQ (seen->genre, factory7.genre);
            EXPECT_EQ (seen->userPresetActive, c.saveWins);
            EXPECT_EQ (seen->savedUserPreset, c.saveWins ? juce::String ("X") : juce::String());
            EXPECT_EQ (seen->preset, 7);
        }

        EXPECT_EQ (firstDifference (actual.output, withoutSave.output, testBlockSize), "");
    }
}

TEST_F (AudioCallback, PrepareToPlayDropsQueuedSoundsForTheActivePreset)
{
    setParameter (processor, "intensity", 1.0f);
    prepare (processor, rate, blockSize);
    processor.loadUserPreset (makeUserPreset ("Active", -12.0f));
    processor.pushPresetMacros (makeGainSound (-3.0f));

    prepare (processor, rate, blockSize);
    SineRun run (processor, rate, blockSize);
    EXPECT_NEAR (run.runBlocks (20), -12.0, 0.3);
}

TEST_F (AudioCallback, ProcessBlockAllocatesNothingAtAnyBlockSize)
{
    setParameter (processor, "autoRamp", 1.0f);
    setParameter (processor, "rampBars", 0.0f);
    playFrom (0.0);
    prepare (processor, rate, 4096);

    juce::MidiBuffer midi;
    int presetIndex = 0;

    for (const int size : { 0, 1, 2, 31, 32, 33, 100, 511, 512, 513, 1024, 4096 })
    {
        SCOPED_TRACE (size);
        juce::AudioBuffer<float> buffer (2, size);

        for (int pass = 0; pass < 40; ++pass)
        {
            for (int i = 0; i < size; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.2f * std::sin (0.01f * (float) (pass * size + i)));

            // Hand-overs and a ramp that ends inside blocks, all inside the guarded calls.
            if (pass % 10 == 0)
                processor.setPresetParameter (++presetIndex % 20);
            if (pass % 10 == 5)
                processor.pushPresetMacros (makeGainSound (-6.0f));

            EXPECT_EQ (countAllocations ([&] { processor.processBlock (buffer, midi); }), 0u);
            playHead.advance (size, rate);
        }
    }
}
} // namespace
