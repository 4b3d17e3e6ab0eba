/*
 * Checks the bar-synced auto ramp against the host playhead. computeAutoRamp turns a play state
 * and a PPQ position into a value from 0 to 1, and keeps its progress in an AutoRampState that
 * every call reads and updates. computeRampSplit says how many samples of a block come before the
 * ramp's end bar line. The table cases feed one state through a series of steps, so the order of
 * the steps matters. The split tests first drive the state with computeAutoRamp, because the split
 * depends on where the ramp started and whether it is still running.
 */
#include "processor/AutoRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// One call into computeAutoRamp: the transport flag and position passed in, and the value expected
// back to within 1e-6.
struct Step
{
    bool playing;
    double ppq;
    float expected;
};

// A named run of steps that share one AutoRampState, so each expected value depends on the steps
// before it.
struct SequenceCase
{
    const char* name;
    AutoRampConfig config;
    std::vector<Step> steps;
};

// The expected values treat a ramp as bars × beatsPerBar quarter notes long. For example, 8 × 4 =
// 32, so PPQ 16 from a start at 0 gives 16 / 32 = 0.5.
AutoRampConfig config (int bars, double beatsPerBar, int lateSurge)
{
    AutoRampConfig c;
    c.bars = bars;
    c.beatsPerBar = beatsPerBar;
    c.lateSurge = lateSurge;
    return c;
}

TEST (AutoRamp, FollowsThePlayheadThroughWholeSequences)
{
    const std::vector<SequenceCase> cases {
        { "linear from 0, 8 bars of 4/4, then jumps back", config (8, 4.0, 0),
          { { true, 0.0, 0.0f }, { true, 16.0, 0.5f }, { true, 24.0, 0.75f },
            { true, 32.0, 0.0f },       // the end bar line finishes the ramp
            { true, 40.0, 0.0f },       // and it stays finished while playing on
            { true, 10.0, 0.0f },       // 10 is not before the start bar: still finished
            { true, -1.0, 3.0f / 32.0f }, // a pre-roll restarts at the bar line at -4
            { true, 0.0, 4.0f / 32.0f } } },
        { "late surge squares the progress", config (8, 4.0, 1),
          { { true, 0.0, 0.0f }, { true, 8.0, 0.0625f }, { true, 16.0, 0.25f }, { true, 32.0, 0.0f } } },
        { "starting mid-bar counts from the bar line before", config (8, 4.0, 0),
          { { true, 5.5, 1.5f / 32.0f }, { true, 20.0, 0.5f } } },
        { "6/8 makes bars of three quarter notes", config (8, 3.0, 0),
          { { true, 0.0, 0.0f }, { true, 12.0, 0.5f }, { true, 23.9, 23.9f / 24.0f }, { true, 24.0, 0.0f } } },
        { "stopping clears, playing again starts a new ramp at the current bar", config (4, 4.0, 0),
          { { true, 0.0, 0.0f }, { true, 8.0, 0.5f }, { false, 9.0, 0.0f },
            { true, 50.0, 2.0f / 16.0f }, { true, 64.0, 0.0f }, { false, 64.0, 0.0f }, { true, 64.0, 0.0f } } },
        { "a position a hair before a bar line belongs to it", config (4, 4.0, 0),
          { { true, 3.9999999999, 0.0f }, { true, 4.0, 0.0f }, { true, 12.0, 0.5f } } },
        { "a time signature without beats falls back to 4", config (4, 0.0, 0),
          { { true, 0.0, 0.0f }, { true, 8.0, 0.5f } } },
        { "32 bars", config (32, 4.0, 0),
          { { true, 0.0, 0.0f }, { true, 64.0, 0.5f }, { true, 127.0, 127.0f / 128.0f }, { true, 128.0, 0.0f } } },
    };

    // A fresh state for each case keeps the runs independent of each other.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AutoRampState state;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            SCOPED_TRACE ("step " + std::to_string (i) + " at ppq " + std::to_string (step.ppq));
            const float value = computeAutoRamp (state, step.playing, step.ppq, c.config);
            EXPECT_NEAR (value, step.expected, 1e-6f);
            // The returned value must also be what the state keeps, and started must follow the
            // playing flag on every step, including after the ramp has finished.
            EXPECT_EQ (state.value, value);
            EXPECT_EQ (state.started, step.playing);
        }
    }
}

TEST (AutoRamp, StoppingClearsTheStateButKeepsTheStartBar)
{
    AutoRampState state;
    const auto c = config (8, 4.0, 0);
    // PPQ 5 lies inside the bar that starts at 4, so the ramp is anchored at that bar line.
    computeAutoRamp (state, true, 5.0, c);
    EXPECT_EQ (state.startPpq, 4.0);

    // The ramp ends at 4 + 32 = 36, so 40 is past its end.
    computeAutoRamp (state, true, 40.0, c);
    EXPECT_TRUE (state.finished);

    // Stopping returns 0 and clears both flags, yet startPpq stays at 4.
    EXPECT_EQ (computeAutoRamp (state, false, 40.0, c), 0.0f);
    EXPECT_FALSE (state.started);
    EXPECT_FALSE (state.finished);
    EXPECT_EQ (state.startPpq, 4.0);
}

//==============================================================================
struct SplitCase
{
    const char* name;
    double startPpq;  // where playback started (the ramp's first block)
    double ppq;       // the block's start
    double bpm;
    int numSamples;
    int expectedSplit;
};

TEST (AutoRampSplit, EndsTheRampAtTheBarLineInsideTheBlock)
{
    // At 48 kHz and 120 BPM a quarter note is 24000 samples, so 1/64 of a beat before PPQ 32 is
    // 375 samples, which is the first case's split.
    constexpr double rate = 48000.0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    // 8 bars of 4/4 end at PPQ 32; at 120 BPM and 48 kHz one beat is 24000 samples. The positions
    // are exact binary fractions so that the expected sample counts are exact.
    const std::vector<SplitCase> cases {
        { "375 samples before the end", 0.0, 32.0 - 1.0 / 64.0, 120.0, 512, 375 },
        { "a fraction of a sample rounds up", 0.0, 32.0 - 1.0 / 64.0 - 1.0 / 1024.0, 120.0, 512, 399 },
        { "the end inside the first sample", 0.0, 32.0 - 1.0 / 32768.0, 120.0, 512, 1 },
        { "the end exactly at the next block", 0.0, 32.0 - 1.0 / 32.0, 120.0, 750, 750 },
        { "the end further away", 0.0, 0.0, 120.0, 4096, 4096 },
        { "a one-sample block never splits", 0.0, 32.0 - 1.0 / 32768.0, 120.0, 1, 1 },
        { "a tempo that is not a number", 0.0, 32.0 - 1.0 / 64.0, nan, 512, 512 },
        { "an infinite tempo", 0.0, 32.0 - 1.0 / 64.0, inf, 512, 512 },
        { "a tempo of 0", 0.0, 32.0 - 1.0 / 64.0, 0.0, 512, 512 },
        { "at 60 BPM the same bar line is twice as far", 0.0, 32.0 - 1.0 / 64.0, 60.0, 1024, 750 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AutoRampState state;
        const auto rampConfig = config (8, 4.0, 0);
        // The first call starts the ramp at startPpq and the second moves it to the block's start,
        // so the split is measured from the running ramp's position.
        computeAutoRamp (state, true, c.startPpq, rampConfig);
        computeAutoRamp (state, true, c.ppq, rampConfig);
        // A block that does not reach the end bar line, or a tempo that is not finite and
        // positive, returns the whole block length.
        EXPECT_EQ (computeRampSplit (state, true, c.ppq, rampConfig, c.bpm, rate, c.numSamples), c.expectedSplit);
    }
}

TEST (AutoRampSplit, OnlyARunningRampSplits)
{
    const auto rampConfig = config (8, 4.0, 0);
    const double nearEnd = 31.99;

    // A state never passed to computeAutoRamp has not started, so 31.99, near the end, still
    // yields the full 512.
    AutoRampState notStarted;
    EXPECT_EQ (computeRampSplit (notStarted, true, nearEnd, rampConfig, 120.0, 48000.0, 512), 512);

    AutoRampState running;
    computeAutoRamp (running, true, 0.0, rampConfig);
    // A ramp that is running but is called with playing false does not split.
    EXPECT_EQ (computeRampSplit (running, false, nearEnd, rampConfig, 120.0, 48000.0, 512), 512);

    AutoRampState finished;
    computeAutoRamp (finished, true, 0.0, rampConfig);
    // 33 is past the end bar line at 32, which finishes the ramp before the split is asked for.
    computeAutoRamp (finished, true, 33.0, rampConfig);
    ASSERT_TRUE (finished.finished);
    EXPECT_EQ (computeRampSplit (finished, true, nearEnd, rampConfig, 120.0, 48000.0, 512), 512);
}
} // namespace
