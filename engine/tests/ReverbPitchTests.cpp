/*
 * Tests ReverbStage and PitchShifter by running buffers through them and comparing the output with
 * expected values or a reference. ReverbStage is driven chunk by chunk with per-sample wet and dry
 * gain arrays. One test rebuilds its path by hand (delay, then 400 Hz high-pass, then
 * juce::Reverb) and demands identical samples. PitchShifter is driven one sample at a time with a
 * semitone amount; its tests cover window size, the pitch of a shifted sine, the dry share near 0
 * semitones, reset and mono use. A last test counts allocations during processing after prepare.
 */
#include "engine/PitchShifter.h"
#include "engine/ReverbStage.h"
#include "engine/tests/SignalMeasure.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace signal_measure;

namespace
{
    constexpr int chunk = ReverbStage::maxChunk;

    /** Runs whole buffers through a stage in engine-sized chunks with constant gains. */
    void runStage (ReverbStage& stage, float* left, float* right, int numSamples, float wetGain, float dryGain)
    {
        // Each chunk reuses the same constant gain arrays; the last chunk may be shorter.
        const std::vector<float> wet (chunk, wetGain), dry (chunk, dryGain);

        for (int offset = 0; offset < numSamples; offset += chunk)
        {
            const auto n = std::min (chunk, numSamples - offset);
            // A null right pointer is passed through as is, for the mono path.
            stage.process (left + offset, right != nullptr ? right + offset : nullptr, n, wet.data(), dry.data());
        }
    }
}

TEST (ReverbStage, AnImpulseReachesTheReverbAfterExactlyThePreDelayHighPassed)
{
    struct Case { double rate; int preDelay; bool stereo; };

    // Both pre-delays are 20 ms: 0.02 * 44100 = 882 and 0.02 * 48000 = 960.
    const Case cases[] = {
        { 44100.0, 882, false },
        { 44100.0, 882, true },
        { 48000.0, 960, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rate << (c.stereo ? " stereo" : " mono"));
        const int length = 8192;

        ReverbStage stage;
        stage.prepare (c.rate, 2);
        ASSERT_EQ (stage.preDelaySamples, c.preDelay);

        std::vector<float> left (length, 0.0f), right (length, 0.0f);
        left[0] = 1.0f;
        right[0] = -0.5f;
        // Wet gain 1 and dry 0, so the buffers end up holding the reverb return only.
        runStage (stage, left.data(), c.stereo ? right.data() : nullptr, length, 1.0f, 0.0f);

        // The same reverb fed directly with the impulse, delayed and high-passed.
        juce::Reverb reference;
        reference.setSampleRate (c.rate);
        juce::Reverb::Parameters p;
        // These must match the stage's own settings for the samples to agree exactly.
        p.roomSize = 0.6f;
        p.damping = 0.4f;
        p.wetLevel = 0.5f;
        p.dryLevel = 0.0f;
        reference.setParameters (p);

        SvfCoefficients hp;
        hp.setup (400.0f, 0.70710677f, c.rate);
        SvfState hpLeft, hpRight;
        std::vector<float> refLeft (length, 0.0f), refRight (length, 0.0f);

        for (int n = 0; n < length; ++n)
        {
            // The impulse enters at the pre-delay sample and is high-passed before the reverb sees
            // it, the same order as in the stage.
            refLeft[(size_t) n] = hpLeft.tick (n == c.preDelay ? 1.0f : 0.0f, hp).high;
            refRight[(size_t) n] = hpRight.tick (n == c.preDelay ? -0.5f : 0.0f, hp).high;
        }

        if (c.stereo)
            reference.processStereo (refLeft.data(), refRight.data(), length);
        else
            reference.processMono (refLeft.data(), length);

        float peak = 0.0f;

        for (int n = 0; n < length; ++n)
        {
            // Exact equality, so the stage must do the same float operations in the same order.
            ASSERT_EQ (left[(size_t) n], refLeft[(size_t) n]) << "left sample " << n;
            peak = std::max (peak, std::abs (left[(size_t) n]));

            if (c.stereo)
            {
                ASSERT_EQ (right[(size_t) n], refRight[(size_t) n]) << "right sample " << n;
                peak = std::max (peak, std::abs (right[(size_t) n]));
            }
        }

        EXPECT_GT (peak, 0.0f);
        // The stage's peak must equal the largest absolute output sample.
        EXPECT_EQ (stage.peak, peak);
    }
}

TEST (ReverbStage, WithoutARightChannelOnlyTheLeftIsProcessed)
{
    struct Case { const char* name; int preparedChannels; bool passRight; };

    // Mono can come from a null right pointer or from preparing one channel; both must leave right
    // untouched.
    const Case cases[] = {
        { "null right pointer",   2, false },
        { "prepared for mono",    1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReverbStage stage;
        stage.prepare (44100.0, c.preparedChannels);

        const auto input = noise (4096, 7u);
        auto left = input, right = input;
        runStage (stage, left.data(), c.passRight ? right.data() : nullptr, 4096, 1.0f, 0.5f);

        EXPECT_EQ (right, input);
        // Dry gain 0.5 alone would give exactly half the input, so a difference shows the reverb
        // return.
        EXPECT_NE (left[4000], 0.5f * input[4000]);   // the reverb's return is there
    }
}

TEST (ReverbStage, ZeroSendLeavesTheScaledDryAndEmptyChunksChangeNothing)
{
    ReverbStage stage;
    stage.prepare (44100.0, 2);

    const auto input = noise (2048, 3u);
    auto left = input, right = input;
    // With the send closed, the output is exactly 0.7 times the input and nothing reaches the
    // peak.
    runStage (stage, left.data(), right.data(), 2048, 0.0f, 0.7f);

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (left[n], 0.7f * input[n]);
        ASSERT_EQ (right[n], 0.7f * input[n]);
    }

    EXPECT_EQ (stage.peak, 0.0f);

    const float gains[1] = { 1.0f };
    float l = 0.25f, r = -0.25f;
    const auto writePos = stage.writePos;
    // A zero-length chunk must change neither the samples nor the write position.
    stage.process (&l, &r, 0, gains, gains);
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, -0.25f);
    EXPECT_EQ (stage.writePos, writePos);
}

TEST (ReverbStage, ATailStillRingsAfterTheSendCloses)
{
    ReverbStage stage;
    stage.prepare (44100.0, 2);

    std::vector<float> left (4096, 0.0f), right (4096, 0.0f);
    left[0] = right[0] = 1.0f;
    runStage (stage, left.data(), right.data(), chunk, 1.0f, 1.0f);
    // After one chunk with the send open, the rest runs with wet 0, so any output at sample 4000
    // is the tail.
    runStage (stage, left.data() + chunk, right.data() + chunk, 4096 - chunk, 0.0f, 1.0f);

    EXPECT_GT (stage.peak, 0.0f);
    EXPECT_GT (std::abs (left[4000]), 0.0f);

    // After reset(), silence with the send open must produce no return, so the tail is gone.
    stage.reset();
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    runStage (stage, left.data(), right.data(), 4096, 1.0f, 1.0f);
    EXPECT_EQ (stage.peak, 0.0f);
}

TEST (ReverbStage, ParametersAreLimitedAndTheReverbGivesWetOnly)
{
    struct Case { float size, damping, expectedSize, expectedDamping; };
    // Size and damping are clamped to 0..1; the other reverb parameters stay fixed.
    const Case cases[] = { { 1.3f, -0.2f, 1.0f, 0.0f }, { 0.3f, 0.8f, 0.3f, 0.8f }, { -1.0f, 2.0f, 0.0f, 1.0f } };

    ReverbStage stage;
    stage.prepare (44100.0, 2);

    for (const auto& c : cases)
    {
        stage.setParameters (c.size, c.damping);
        const auto& p = stage.reverb.getParameters();
        EXPECT_EQ (p.roomSize, c.expectedSize);
        EXPECT_EQ (p.damping, c.expectedDamping);
        EXPECT_EQ (p.wetLevel, 0.5f);
        EXPECT_EQ (p.dryLevel, 0.0f);
        EXPECT_EQ (p.width, 1.0f);
        EXPECT_EQ (p.freezeMode, 0.0f);
    }
}

TEST (PitchShifter, WindowAndBuffersFollowTheSampleRate)
{
    struct Case { double rate; float window; size_t length; };
    // Windows are 40 ms (0.04 * 44100 = 1764), with 64 as the least at 1 kHz. In these cases each
    // buffer is the smallest power of two above its window.
    const Case cases[] = { { 44100.0, 1764.0f, 2048 }, { 48000.0, 1920.0f, 2048 }, { 96000.0, 3840.0f, 4096 }, { 1000.0, 64.0f, 128 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PitchShifter shifter;
        shifter.prepare (c.rate, 2);
        EXPECT_FLOAT_EQ (shifter.windowSamples, c.window);
        EXPECT_EQ (shifter.buffer[0].size(), c.length);
        EXPECT_EQ (shifter.buffer[1].size(), c.length);
    }
}

TEST (PitchShifter, MovesASineByTheRatioOfTheSemitones)
{
    // 450 Hz fills the 40 ms window with whole cycles, so the splices between
    // the taps land in phase and the output sits exactly at ratio * 450 Hz.
    // (Other inputs come out on the grid input + n * 25 Hz nearest to it.)
    const float semitones[] = { 12.0f, -12.0f, 7.0f, -5.0f, 0.0f };

    const double rate = 44100.0;

    for (const auto st : semitones)
    {
        SCOPED_TRACE (st);
        // The ratio is 2^(st / 12): +12 gives 900 Hz and -12 gives 225 Hz.
        const auto expectedHz = 450.0 * std::pow (2.0, st / 12.0);
        PitchShifter shifter;
        shifter.prepare (rate, 2);

        // One second plus 8820 samples; the first 8820 (0.2 s) are skipped when measuring.
        auto left = sine (450.0, rate, 44100 + 8820, 0.5f);
        auto right = left;

        for (size_t n = 0; n < left.size(); ++n)
            shifter.process (left[n], right[n], st);

        EXPECT_NEAR (dominantFrequency (left, rate, 8820, left.size(), 100.0, 1500.0, 5.0), expectedHz, 0.6);
        // The shifted tone must keep the 0.5 amplitude.
        EXPECT_NEAR (toneAmplitude (left, expectedHz, rate, 8820, left.size()), 0.5, 0.01);
        // Identical inputs on both channels must give identical outputs.
        EXPECT_EQ (left, right);
    }
}

TEST (PitchShifter, BlendsInWithTheDistanceFromZeroSemitones)
{
    // An impulse into an empty history: every tap still reads silence, so the
    // output at the impulse is the dry share, 1 - wet.
    struct Case { float semitones; float dryShare; };

    // The values fit a smoothstep wet share of |semitones| / 0.5: at 0.1, x = 0.2 gives wet 3 *
    // 0.04 - 2 * 0.008 = 0.104, so dry 0.896.
    const Case cases[] = {
        {  0.0f,  1.0f },
        {  0.1f,  0.896f },
        {  0.25f, 0.5f },
        { -0.25f, 0.5f },
        {  0.5f,  0.0f },
        {  7.0f,  0.0f },
        { -12.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.semitones);
        PitchShifter shifter;
        shifter.prepare (44100.0, 2);
        float left = 1.0f, right = -1.0f;
        shifter.process (left, right, c.semitones);
        EXPECT_NEAR (left, c.dryShare, 1.0e-6f);
        EXPECT_NEAR (right, -c.dryShare, 1.0e-6f);
    }
}

TEST (PitchShifter, ZeroSemitonesPassesTheInputBitExactlyAndHoldsThePhase)
{
    PitchShifter shifter;
    shifter.prepare (44100.0, 2);

    auto left = noise (5000, 11u), right = noise (5000, 12u);

    // A first run at 5 semitones gives the shifter history and a phase before the switch to 0.
    for (size_t n = 0; n < 1000; ++n)
        shifter.process (left[n], right[n], 5.0f);

    const auto phase = shifter.phase;
    const auto inputLeft = left, inputRight = right;

    for (size_t n = 1000; n < left.size(); ++n)
        shifter.process (left[n], right[n], 0.0f);

    EXPECT_TRUE (std::equal (left.begin() + 1000, left.end(), inputLeft.begin() + 1000));
    EXPECT_TRUE (std::equal (right.begin() + 1000, right.end(), inputRight.begin() + 1000));
    // At 0 semitones the phase must not advance.
    EXPECT_EQ (shifter.phase, phase);
}

TEST (PitchShifter, OneChannelLeavesTheRightSampleAlone)
{
    PitchShifter shifter;
    shifter.prepare (44100.0, 1);
    auto left = sine (440.0, 44100.0, 4000);
    float right = 0.3f;

    for (auto& l : left)
    {
        shifter.process (l, right, 12.0f);
        // Prepared for one channel, the shifter never writes the right sample.
        ASSERT_EQ (right, 0.3f);
    }

    EXPECT_NE (left[3000], sine (440.0, 44100.0, 4000)[3000]);
}

TEST (PitchShifter, ResetClearsTheHistory)
{
    PitchShifter shifter;
    shifter.prepare (44100.0, 2);
    auto loud = noise (3000, 5u);

    for (auto& v : loud)
    {
        float r = v;
        shifter.process (v, r, 12.0f);
    }

    shifter.reset();
    // reset() must zero the phase as well as clear the history.
    EXPECT_EQ (shifter.phase, 0.0f);

    for (int n = 0; n < 3000; ++n)
    {
        float l = 0.0f, r = 0.0f;
        // Silence in after reset must give exact silence out at any shift.
        shifter.process (l, r, -7.0f);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}

TEST (ReverbPitchAllocations, ProcessingAllocatesNothingAfterPrepare)
{
    ReverbStage stage;
    stage.prepare (48000.0, 2);
    PitchShifter shifter;
    shifter.prepare (48000.0, 2);

    auto left = noise (4096, 31u), right = noise (4096, 32u);
    const std::vector<float> wet (chunk, 0.4f), dry (chunk, 0.88f);

    // setParameters(), process() and reset() all run inside the counted region.
    const auto reverbAllocations = quorvel::test::countAllocations ([&]
    {
        for (int offset = 0; offset < 4096; offset += chunk)
        {
            stage.setParameters (0.9f, 0.3f);
            stage.process (left.data() + offset, right.data() + offset, chunk, wet.data(), dry.data());
        }

        stage.reset();
    });

    const auto pitchAllocations = quorvel::test::countAllocations ([&]
    {
        for (size_t n = 0; n < left.size(); ++n)
            shifter.process (left[n], right[n], 5.0f);

        shifter.reset();
    });

    // Both counts must be exactly zero once prepare() has run.
    EXPECT_EQ (reverbAllocations, 0u);
    EXPECT_EQ (pitchAllocations, 0u);
}
