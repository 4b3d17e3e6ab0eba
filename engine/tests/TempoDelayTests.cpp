/*
 * Tests for a tempo-synced stereo delay. Each fixture test prepares a TempoDelay at 44.1 kHz with
 * a quarter note at 120 BPM, feeds whole buffers through process one sample pair at a time, and
 * checks the output with the peak, first-non-zero and tone-amplitude helpers. Two free tests check
 * delayTimeInSamples and the line sizing in prepare directly. Several tests also read the delay's
 * members (line, peak, currentDelay, nextDelay, crossfading) and call readTap. Tests that loop
 * over cases call prepare again at the start of each case.
 */
#include "engine/TempoDelay.h"
#include "engine/tests/SignalMeasure.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Sample rate of every fixture test; at 120 BPM a beat lasts 0.5 s, so the quarter below is
    // 0.5 × 44100 = 22050 samples.
    constexpr double fs = 44100.0;

    // A quarter note at 120 BPM.
    constexpr int quarter = 22050;

    // Arguments passed to process on every sample of a run; the defaults give a fully wet mix, no
    // feedback or ping-pong, and the dry signal at unity.
    struct Settings
    {
        float mix = 1.0f, feedback = 0.0f, pingPong = 0.0f, dryGain = 1.0f;
    };

    struct Stereo
    {
        std::vector<float> left, right;
    };

    /** A prepared delay at a quarter note, and a way to run buffers through it. */
    class TempoDelayTest : public ::testing::Test
    {
    protected:
        // Every test starts from a stereo delay; tests with several cases call prepare themselves
        // between cases.
        void SetUp() override { prepare (2); }

        void prepare (int channels)
        {
            delay.prepare (fs, channels);
            // The crossfade test expects this first hand-over to take effect at once: currentDelay
            // is 22050 and no crossfade is running.
            delay.handOverDelayTime (DelayDivision::Quarter, 120.0);
        }

        // Takes the buffers by value and processes them in place, so callers keep their inputs;
        // right must be at least as long as left, because the loop is bounded by left's length.
        Stereo run (std::vector<float> left, std::vector<float> right, Settings s = {})
        {
            for (size_t n = 0; n < left.size(); ++n)
                delay.process (left[n], right[n], s.mix, s.feedback, s.pingPong, s.dryGain);

            return { std::move (left), std::move (right) };
        }

        // A buffer of zeros with a single 1 at index at, which must be below length.
        static std::vector<float> impulseAt (size_t length, size_t at = 0)
        {
            std::vector<float> v (length, 0.0f);
            v[at] = 1.0f;
            return v;
        }

        // Largest absolute sample in [from, to), with to clipped to the vector's size; 0 when the
        // range is empty.
        static float peakIn (const std::vector<float>& v, size_t from, size_t to)
        {
            float p = 0.0f;

            for (size_t n = from; n < std::min (to, v.size()); ++n)
                p = std::max (p, std::abs (v[n]));

            return p;
        }

        // Exact comparison with zero is what lets the tests pin an echo's arrival to a single
        // sample.
        static size_t firstNonZero (const std::vector<float>& v, size_t from = 0)
        {
            for (size_t n = from; n < v.size(); ++n)
                if (v[n] != 0.0f)
                    return n;

            return v.size();
        }

        TempoDelay delay;
    };
}

TEST (DelayTimeInSamples, CoversEveryDivisionTheTempoLimitsAndUnknownDivisions)
{
    struct Case { int division; double bpm, expected; };

    // Divisions are fractions of the 22050-sample quarter: 1/8T is a third of it (7350) and 1/8D
    // is 1.5 × 11025 = 16537.5. Tempi outside 30..300 BPM give the nearer limit's value, and
    // division numbers outside 0..6 give the dotted-eighth value.
    const Case cases[] = {
        { 0, 120.0,  5512.5 },    // 1/16
        { 1, 120.0,  7350.0 },    // 1/8T
        { 2, 120.0, 11025.0 },    // 1/8
        { 3, 120.0, 16537.5 },    // 1/8D
        { 4, 120.0, 22050.0 },    // 1/4
        { 5, 120.0, 33075.0 },    // 1/4D
        { 6, 120.0, 44100.0 },    // 1/2
        { 4,  20.0, 88200.0 },    // counts as 30 BPM
        { 4,  30.0, 88200.0 },
        { 4, 400.0,  8820.0 },    // counts as 300 BPM
        { 4, 300.0,  8820.0 },
        { 7, 120.0, 16537.5 },    // unknown divisions count as 1/8D
        { -1, 120.0, 16537.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "division " << c.division << " at " << c.bpm << " BPM");
        // The cast lets out-of-range integers reach delayTimeInSamples as divisions.
        EXPECT_NEAR (delayTimeInSamples (static_cast<DelayDivision> (c.division), c.bpm, fs), c.expected, 1.0e-6);
    }

    // At 48 kHz an eighth at 120 BPM is 0.25 s × 48000 = 12000 samples, so the rate argument is
    // actually used.
    EXPECT_NEAR (delayTimeInSamples (DelayDivision::Eighth, 120.0, 48000.0), 12000.0, 1.0e-9);
}

TEST (TempoDelayPrepare, SizesTheLinesForFourSecondsInPowersOfTwo)
{
    struct Case { double rate; int requestedChannels; size_t length; int channels; };

    // Four seconds is 176400 samples at 44.1 kHz and 192000 at 48 kHz, both rounded up to 2^18 =
    // 262144; 384000 at 96 kHz rounds up to 2^19. Both lines are sized even for one channel, and
    // the channel count is clamped to 1..2.
    const Case cases[] = {
        { 44100.0, 2, 262144, 2 },
        { 48000.0, 1, 262144, 1 },
        { 96000.0, 5, 524288, 2 },
        { 44100.0, 0, 262144, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        TempoDelay d;
        d.prepare (c.rate, c.requestedChannels);
        EXPECT_EQ (d.line[0].size(), c.length);
        EXPECT_EQ (d.line[1].size(), c.length);
        EXPECT_EQ (d.numChannels, c.channels);

        // The longest delay (a half note at 30 BPM, four seconds) still fits.
        d.handOverDelayTime (DelayDivision::Half, 30.0);
        // A half note at 30 BPM is 2 beats × 2 s = 4 s, e.g. 176400 samples at 44.1 kHz, taken as
        // the current delay without being cut short.
        EXPECT_FLOAT_EQ (d.currentDelay, static_cast<float> (4.0 * c.rate));
    }
}

TEST_F (TempoDelayTest, AnImpulseComesBackOnceAfterTheDelayFiltered)
{
    const auto out = run (impulseAt (3 * quarter), std::vector<float> (3 * quarter, 0.0f));

    EXPECT_EQ (out.left[0], 1.0f);                      // dry, at dryGain 1
    // Nothing at all appears between the dry impulse and the echo, so the tap is expected to read
    // exactly one quarter back and no earlier.
    EXPECT_EQ (firstNonZero (out.left, 1), size_t (quarter));
    EXPECT_EQ (peakIn (out.right, 0, out.right.size()), 0.0f);
    EXPECT_GT (out.left[quarter], 0.0f);
    // The dry impulse at index 0 is left out, so peak is expected to follow the delayed output
    // only.
    EXPECT_EQ (delay.peak, peakIn (out.left, 1, out.left.size()));
}

TEST_F (TempoDelayTest, RepeatsLoseTheirLowsAndHighs)
{
    struct Case { double freq, minDb, maxDb; };

    // Through the wet path alone, 1 and 3 kHz pass within half a dB, while 50 Hz and 16 kHz are
    // cut by at least 25 and 10 dB.
    const Case cases[] = {
        {  1000.0,  -0.5,   0.0 },
        {  3000.0,  -0.5,   0.0 },
        {    50.0, -60.0, -25.0 },
        { 16000.0, -40.0, -10.0 },
    };

    Settings wetOnly;
    wetOnly.dryGain = 0.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.freq);
        prepare (2);
        const auto in = signal_measure::sine (c.freq, fs, 4 * quarter);
        const auto out = run (in, in, wetOnly);
        // The window starts a quarter after the echo begins, so it holds settled wet signal, and
        // it lasts one second, a whole number of periods for each frequency, so toneAmplitude is
        // exact.
        const auto db = signal_measure::toDb (signal_measure::toneAmplitude (out.left, c.freq, fs, 2 * quarter, 4 * quarter));
        EXPECT_GT (db, c.minDb);
        EXPECT_LT (db, c.maxDb);
    }
}

TEST_F (TempoDelayTest, FeedbackDecidesWhetherRepeatsFollowTheFirst)
{
    struct Case { float feedback; bool secondRepeat; };
    const Case cases[] = { { 0.0f, false }, { 0.5f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        prepare (2);
        Settings s;
        s.feedback = c.feedback;
        const auto out = run (impulseAt (4 * quarter), std::vector<float> (4 * quarter, 0.0f), s);

        const auto first = peakIn (out.left, quarter, 2 * quarter);
        const auto second = peakIn (out.left, 2 * quarter, 3 * quarter);
        EXPECT_GT (first, 0.2f);

        if (c.secondRepeat)
        {
            // With feedback, nothing appears in the 10 samples before twice the delay, and the
            // second repeat starts exactly there.
            EXPECT_EQ (firstNonZero (out.left, 2 * quarter - 10), size_t (2 * quarter));
            // The bound is 0.5 × 0.5 × 0.5 × first = 0.125 × first at feedback 0.5, so the second
            // repeat may be four times weaker than feedback × first.
            EXPECT_GT (second, 0.5f * c.feedback * first * 0.5f);
        }
        else
        {
            // With no feedback, nothing follows the first repeat through the end of the buffer.
            EXPECT_EQ (second, 0.0f);
            EXPECT_EQ (peakIn (out.left, 3 * quarter, 4 * quarter), 0.0f);
        }
    }
}

TEST_F (TempoDelayTest, PingPongSendsTheRightChannelAcrossFirst)
{
    // Which side each of the first two repeats of a right-only impulse lands on.
    struct Case { float pingPong; bool firstOnLeft, secondOnLeft; };
    const Case cases[] = { { 0.0f, false, false }, { 1.0f, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pingPong);
        prepare (2);
        Settings s;
        s.feedback = 0.5f;
        s.pingPong = c.pingPong;
        // The buffers end 100 samples before a third repeat at 3 × quarter, so only the first two
        // repeats are seen.
        const auto out = run (std::vector<float> (3 * quarter - 100, 0.0f), impulseAt (3 * quarter - 100), s);

        const auto& firstSide = c.firstOnLeft ? out.left : out.right;
        const auto& firstOther = c.firstOnLeft ? out.right : out.left;
        const auto& secondSide = c.secondOnLeft ? out.left : out.right;
        const auto& secondOther = c.secondOnLeft ? out.right : out.left;

        EXPECT_EQ (firstNonZero (firstSide, 1), size_t (quarter));
        EXPECT_EQ (peakIn (firstOther, 1, 2 * quarter), 0.0f);
        EXPECT_GT (peakIn (secondSide, 2 * quarter, 3 * quarter), 0.0f);
        EXPECT_EQ (peakIn (secondOther, 2 * quarter, 3 * quarter), 0.0f);
    }

    // At pingPong 1 the mono sum of the send enters the left line only, so an
    // impulse on either side comes back on the left at half the level it has
    // at pingPong 0.
    prepare (2);
    // Reference level: the first repeat of a left impulse at pingPong 0, which lands at sample
    // quarter; the buffers are quarter + 1 long so that they include it.
    const auto direct = run (impulseAt (quarter + 1), std::vector<float> (quarter + 1, 0.0f));

    for (const bool fromLeft : { true, false })
    {
        SCOPED_TRACE (fromLeft ? "left input" : "right input");
        prepare (2);
        Settings crossing;
        crossing.pingPong = 1.0f;
        const auto impulse = impulseAt (quarter + 1);
        const std::vector<float> silence (quarter + 1, 0.0f);
        const auto out = fromLeft ? run (impulse, silence, crossing) : run (silence, impulse, crossing);
        EXPECT_FLOAT_EQ (out.left[quarter], 0.5f * direct.left[quarter]);
        EXPECT_EQ (out.right[quarter], 0.0f);
    }
}

TEST_F (TempoDelayTest, OneChannelLeavesTheRightSampleAlone)
{
    prepare (1);
    auto left = impulseAt (quarter + 10);
    float right = 0.75f;

    for (auto& l : left)
    {
        // mix 1, feedback 0.5, pingPong 1 and dryGain 0.5: even with ping-pong fully on, a
        // one-channel delay must leave right untouched on every sample.
        delay.process (l, right, 1.0f, 0.5f, 1.0f, 0.5f);
        ASSERT_EQ (right, 0.75f);
    }

    // The dry impulse scaled by dryGain 0.5.
    EXPECT_EQ (left[0], 0.5f);
    // The echo still arrives after one quarter despite pingPong 1.
    EXPECT_EQ (firstNonZero (left, 1), size_t (quarter));
}

TEST_F (TempoDelayTest, ResetHidesEverythingWrittenBefore)
{
    Settings loud;
    loud.feedback = 0.9f;
    loud.pingPong = 0.5f;
    // Loud noise with feedback 0.9 fills both lines before the reset.
    run (signal_measure::noise (2 * quarter, 1u), signal_measure::noise (2 * quarter, 2u), loud);
    ASSERT_GT (delay.peak, 0.1f);

    delay.reset();
    EXPECT_EQ (delay.peak, 0.0f);
    delay.handOverDelayTime (DelayDivision::Eighth, 120.0);

    // Longer than the line, so every old sample position is passed over.
    const auto length = delay.line[0].size() + 1000;
    const auto out = run (std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f), loud);
    // Any stale sample would be read back and then fed back at 0.9, so all-zero output and a zero
    // peak show that nothing from before the reset is reached.
    EXPECT_EQ (peakIn (out.left, 0, length), 0.0f);
    EXPECT_EQ (peakIn (out.right, 0, length), 0.0f);
    EXPECT_EQ (delay.peak, 0.0f);
}

TEST_F (TempoDelayTest, ReadsNothingBeyondWhatWasWrittenSinceReset)
{
    struct Case { int written; float delaySamples; float expected; };

    // For delay 10.5 the expected value is the average of two neighbours: 0.5 when 10 samples have
    // been written, 1 when 11 have, 0 with 9 or fewer. Delays below one sample read 0, while 1 and
    // 1.25 read a written 1.
    const Case cases[] = {
        { 0,  10.5f, 0.0f },
        { 9,  10.5f, 0.0f },
        { 10, 10.5f, 0.5f },   // the interpolation partner counts as 0
        { 11, 10.5f, 1.0f },
        { 50, 0.7f,  0.0f },   // below one sample
        { 50, 1.0f,  1.0f },
        { 50, 1.25f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.written << " written, delay " << c.delaySamples);

        // Old contents behind the reset must count as silence.
        prepare (2);
        // Fills the lines with 5s before the reset, so reading any of them would give a wrong
        // value.
        run (std::vector<float> (20, 5.0f), std::vector<float> (20, 5.0f));
        delay.reset();
        float right = 1.0f;

        for (int n = 0; n < c.written; ++n)
        {
            float left = 1.0f;
            // With feedback 0, each written sample is expected to be the plain input 1.
            delay.process (left, right, 1.0f, 0.0f, 0.0f, 1.0f);
        }

        EXPECT_FLOAT_EQ (delay.readTap (0, c.delaySamples), c.expected);
        EXPECT_FLOAT_EQ (delay.readTap (1, c.delaySamples), c.expected);
    }
}

TEST_F (TempoDelayTest, DelayTimeHandOverSnapsIgnoresSmallChangesAndCrossfades)
{
    // Tempi that move a quarter note (22050 samples) by a fraction of a sample.
    auto bpmFor = [] (double samples) { return 60.0 * fs / samples; };

    EXPECT_FALSE (delay.crossfading);
    EXPECT_FLOAT_EQ (delay.currentDelay, 22050.0f);

    // 22050.4 is 0.4 sample from the current 22050 and is ignored; 22050.6 is 0.6 away and starts
    // a crossfade, so the threshold lies between these two.
    delay.handOverDelayTime (DelayDivision::Quarter, bpmFor (22050.4));
    EXPECT_FALSE (delay.crossfading);
    EXPECT_FLOAT_EQ (delay.currentDelay, 22050.0f);

    delay.handOverDelayTime (DelayDivision::Quarter, bpmFor (22050.6));
    ASSERT_TRUE (delay.crossfading);
    EXPECT_FLOAT_EQ (delay.nextDelay, 22050.6f);

    // A change during the crossfade waits.
    delay.handOverDelayTime (DelayDivision::Half, 120.0);
    EXPECT_FLOAT_EQ (delay.nextDelay, 22050.6f);

    // The crossfade lasts 30 ms (1323 samples).
    float left = 0.0f, right = 0.0f;
    int samples = 0;

    // Counts process calls until the crossfade ends; the cap of 5000 makes a fade that never ends
    // fail the check instead of looping forever.
    while (delay.crossfading && samples < 5000)
    {
        delay.process (left, right, 0.0f, 0.0f, 0.0f, 1.0f);
        ++samples;
    }

    EXPECT_NEAR (samples, 1323, 1);
    // The pending time becomes current when the fade ends, and the Half request made during the
    // fade does not start afterwards, which is why it is sent again below.
    EXPECT_FLOAT_EQ (delay.currentDelay, 22050.6f);

    delay.handOverDelayTime (DelayDivision::Half, 120.0);
    EXPECT_TRUE (delay.crossfading);
    EXPECT_FLOAT_EQ (delay.nextDelay, 44100.0f);

    // After a reset the next time is taken at once, even mid-crossfade.
    delay.reset();
    delay.handOverDelayTime (DelayDivision::Sixteenth, 120.0);
    EXPECT_FALSE (delay.crossfading);
    EXPECT_FLOAT_EQ (delay.currentDelay, 5512.5f);
    EXPECT_FLOAT_EQ (delay.nextDelay, 5512.5f);
}

TEST_F (TempoDelayTest, ACrossfadeGlidesFromTheOldTapToTheNewOver30Ms)
{
    // A 1 kHz sine read at two delays half a period apart: a linear crossfade
    // between them passes through silence halfway, after 15 ms.
    const double halfPeriod = fs / 1000.0 / 2.0;
    const auto all = signal_measure::sine (1000.0, fs, 2 * quarter);
    // The delay is filled with quarter + 2000 samples first, so the old tap already reads the sine
    // when the crossfade starts.
    const std::vector<float> before (all.begin(), all.begin() + quarter + 2000);
    const std::vector<float> after (all.begin() + quarter + 2000, all.end());

    Settings wetOnly;
    wetOnly.dryGain = 0.0f;
    run (before, before, wetOnly);
    delay.handOverDelayTime (DelayDivision::Quarter, 60.0 * fs / (quarter + halfPeriod));
    ASSERT_TRUE (delay.crossfading);
    const auto out = run (after, after, wetOnly);

    // Peak over 44 samples, about one 1 kHz period, centred on an index of the output after the
    // change.
    auto envelopeAround = [&] (size_t centre) { return peakIn (out.left, centre - 22, centre + 22); };
    // Sample 2000 lies long after the fade and gives the reference level.
    const auto full = envelopeAround (2000);
    ASSERT_GT (full, 0.9f);

    EXPECT_NEAR (envelopeAround (30), full, 0.1f);
    // 331, 661 and 992 are a quarter, half and three quarters of 1323. At a quarter the taps are
    // weighted 0.75 and 0.25 and are half a period apart, so the envelope is 0.75 − 0.25 = 0.5 of
    // full.
    EXPECT_NEAR (envelopeAround (331), 0.5f * full, 0.1f);   // a quarter of the way
    EXPECT_LT (envelopeAround (661), 0.1f);                  // halfway: the taps cancel
    EXPECT_NEAR (envelopeAround (992), 0.5f * full, 0.1f);
    EXPECT_NEAR (envelopeAround (1400), full, 0.02f);
}

TEST_F (TempoDelayTest, ProcessingAllocatesNothingAfterPrepare)
{
    auto left = signal_measure::noise (4096, 21u), right = signal_measure::noise (4096, 22u);

    // Time hand-overs every 32 samples (a quarter, then an eighth, which starts a crossfade),
    // processing with every setting active, and a reset all run inside the counting scope.
    const auto allocations = quorvel::test::countAllocations ([&]
    {
        for (size_t n = 0; n < left.size(); ++n)
        {
            if (n % 32 == 0)
                delay.handOverDelayTime (n < 2048 ? DelayDivision::Quarter : DelayDivision::Eighth, 120.0);

            delay.process (left[n], right[n], 0.5f, 0.7f, 0.3f, 0.85f);
        }

        delay.reset();
    });

    EXPECT_EQ (allocations, 0u);
}
