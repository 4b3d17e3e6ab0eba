/*
 * Checks the filter building blocks by feeding them samples and measuring the result. It covers
 * the limits of SvfCoefficients, the gains and settling of SvfState's three outputs, the two-stage
 * HighPassPair, the ShelfPair chain and the NoiseBandFilter band. Local helpers rebuild each
 * filter's signal path as the header comments describe. gainDb from SignalMeasure then reports the
 * gain of a sine at one frequency. Every run uses 48 kHz unless a case sets its own rate.
 */
#include "engine/HighPassPair.h"
#include "engine/NoiseBandFilter.h"
#include "engine/ShelfPair.h"
#include "engine/Svf.h"
#include "engine/tests/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace signal_measure;

namespace
{
    constexpr double fs = 48000.0;

    // Exact comparison: an out-of-range setting must give the very same floats as its limit, not
    // merely close ones.
    void expectSameCoefficients (const SvfCoefficients& a, const SvfCoefficients& b)
    {
        EXPECT_EQ (a.g, b.g);
        EXPECT_EQ (a.k, b.k);
        EXPECT_EQ (a.a1, b.a1);
        EXPECT_EQ (a.a2, b.a2);
        EXPECT_EQ (a.a3, b.a3);
    }

    enum class SvfTap { low, band, high };

    float pick (const SvfOutput& o, SvfTap tap, float k)
    {
        switch (tap)
        {
            case SvfTap::low:  return o.low;
            // The band output is scaled by k, which gives it a gain of 1 at the cut-off (the 0 dB
            // case below).
            case SvfTap::band: return k * o.band;
            case SvfTap::high: return o.high;
        }
        // Reached only for a value outside the three enumerators.
        return 0.0f;
    }
}

TEST (SvfCoefficients, OutOfRangeSettingsActLikeTheirLimits)
{
    struct Case { const char* name; float cutoff, q; double rate; float sameCutoff, sameQ; };

    // 21609 is 0.49 * 44100, the upper limit; Q is floored at 0.05.
    const Case cases[] = {
        { "1 Hz uses 5 Hz",                    1.0f,     0.7f,  44100.0, 5.0f,     0.7f  },
        { "negative cutoff uses 5 Hz",         -300.0f,  0.7f,  44100.0, 5.0f,     0.7f  },
        { "30 kHz at 44.1 kHz uses 0.49 fs",   30000.0f, 0.7f,  44100.0, 21609.0f, 0.7f  },
        { "q 0 uses 0.05",                     1000.0f,  0.0f,  44100.0, 1000.0f,  0.05f },
        { "negative q uses 0.05",              1000.0f,  -2.0f, 44100.0, 1000.0f,  0.05f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SvfCoefficients actual, expected;
        actual.setup (c.cutoff, c.q, c.rate);
        expected.setup (c.sameCutoff, c.sameQ, c.rate);
        expectSameCoefficients (actual, expected);
    }

    SvfCoefficients zeroQ;
    zeroQ.setup (1000.0f, 0.0f, 44100.0);
    // k = 1 / 0.05 = 20 for the floored Q.
    EXPECT_FLOAT_EQ (zeroQ.k, 20.0f);
}

TEST (SvfState, OutputsHaveTheirResponsesAtAndAwayFromTheCutoff)
{
    struct Case { SvfTap tap; double freqRatio, expectedDb, toleranceDb; };

    // At 0.125 fc the high-pass is three octaves down at 12 dB per octave, about -36 dB.
    const Case cases[] = {
        { SvfTap::low,  1.0,   -3.01, 0.02 },
        { SvfTap::low,  0.125,  0.0,  0.02 },
        { SvfTap::high, 1.0,   -3.01, 0.02 },
        { SvfTap::high, 8.0,    0.0,  0.02 },
        { SvfTap::high, 0.125, -36.1, 0.3  },
        { SvfTap::band, 1.0,    0.0,  0.02 },
        { SvfTap::band, 0.125, -15.05, 0.05 },
    };

    const double cutoff = 1000.0;
    SvfCoefficients c;
    c.setup (static_cast<float> (cutoff), 0.70710677f, fs);

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (::testing::Message() << "tap " << static_cast<int> (tc.tap) << " at " << tc.freqRatio << " fc");
        SvfState s;
        const auto db = gainDb ([&] (float x) { return pick (s.tick (x, c), tc.tap, c.k); },
                                cutoff * tc.freqRatio, fs);
        EXPECT_NEAR (db, tc.expectedDb, tc.toleranceDb);
    }
}

TEST (SvfState, OutputsSumBackToTheInput)
{
    SvfCoefficients c;
    c.setup (2500.0f, 3.0f, fs);
    SvfState s;

    for (auto x : noise (2000))
    {
        const auto o = s.tick (x, c);
        // tick() forms high as x - k*band - low, so this sum returns x up to rounding.
        ASSERT_NEAR (o.low + c.k * o.band + o.high, x, 1.0e-5f);
    }
}

TEST (SvfState, SilenceDecaysToExactlyZeroAndStaysThere)
{
    struct Case { float cutoff, q; };
    const Case cases[] = { { 20.0f, 0.707f }, { 40.0f, 8.0f }, { 1000.0f, 20.0f }, { 20000.0f, 0.3f } };

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (::testing::Message() << tc.cutoff << " Hz, Q " << tc.q);
        SvfCoefficients c;
        c.setup (tc.cutoff, tc.q, fs);
        SvfState s;

        // Loud noise comes first so the states start far from zero.
        for (auto x : noise (4800))
            s.tick (10.0f * x, c);

        int samplesToZero = 0;

        // Bounded at ten seconds of 48 kHz; flushTiny in tick() is what lets the states land on
        // exactly 0.
        while ((s.ic1eq != 0.0f || s.ic2eq != 0.0f) && samplesToZero < 10 * 48000)
        {
            s.tick (0.0f, c);
            ++samplesToZero;
        }

        ASSERT_EQ (s.ic1eq, 0.0f);
        ASSERT_EQ (s.ic2eq, 0.0f);

        // Once both states are 0, a zero input keeps all three outputs at exactly 0.
        for (int n = 0; n < 1000; ++n)
        {
            const auto o = s.tick (0.0f, c);
            ASSERT_EQ (o.low, 0.0f);
            ASSERT_EQ (o.band, 0.0f);
            ASSERT_EQ (o.high, 0.0f);
        }
    }
}

namespace
{
    /** Runs a sine through the pair the way the engine does and measures it. */
    double highPassDb (const HighPassPair& pair, bool secondStage, double freq)
    {
        SvfState first, second;

        return gainDb ([&] (float x)
                       {
                           const auto y = first.tick (x, pair.resonant).high;
                           // Stage two filters stage one's high-pass output through the
                           // butterworth coefficients.
                           return secondStage ? second.tick (y, pair.butterworth).high : y;
                       },
                       freq, pair.sampleRate);
    }
}

TEST (HighPassPair, GainAtTheCutoffFollowsEachStage)
{
    struct Case { const char* name; float q; bool secondStage; double expectedDb; };

    // Q 2 peaks at 20 * log10(2) = 6.02 dB; adding the second stage's -3.01 dB gives 3.01 dB.
    const Case cases[] = {
        { "one stage, Q 0.7071: -3 dB",                 0.70710677f, false, -3.01 },
        { "two stages, Q 0.7071: -6 dB",                0.70710677f, true,  -6.02 },
        { "one stage, Q 2: resonant peak of +6 dB",     2.0f,        false,  6.02 },
        { "two stages, Q 2: second stage stays -3 dB",  2.0f,        true,   3.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HighPassPair pair;
        pair.sampleRate = fs;
        pair.setCutoff (1000.0f, c.q);
        EXPECT_NEAR (highPassDb (pair, c.secondStage, 1000.0), c.expectedDb, 0.03);
        EXPECT_NEAR (highPassDb (pair, c.secondStage, 8000.0), 0.0, 0.1);
    }
}

TEST (HighPassPair, OneStageFalls12AndTwoStages24DbPerOctave)
{
    struct Case { bool secondStage; double dbPerOctave; };
    const Case cases[] = { { false, 12.0 }, { true, 24.0 } };

    HighPassPair pair;
    pair.sampleRate = fs;
    pair.setCutoff (2000.0f, 0.70710677f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.secondStage ? "two stages" : "one stage");
        // 125 and 250 Hz lie far below the 2 kHz cut-off, where each stage adds 12 dB per octave.
        const auto octave = highPassDb (pair, c.secondStage, 250.0) - highPassDb (pair, c.secondStage, 125.0);
        EXPECT_NEAR (octave, c.dbPerOctave, 0.2);
    }
}

TEST (HighPassPair, StagesShareTheLimitedCutoff)
{
    HighPassPair low, limitedLow, high, limitedHigh;

    for (auto* p : { &low, &limitedLow, &high, &limitedHigh })
        p->sampleRate = 44100.0;

    low.setCutoff (1.0f, 0.9f);
    limitedLow.setCutoff (5.0f, 0.9f);
    // Q 0 must act as the floor 0.05, and 40 kHz as 0.49 * 44100.
    high.setCutoff (40000.0f, 0.0f);
    limitedHigh.setCutoff (21609.0f, 0.05f);

    expectSameCoefficients (low.resonant, limitedLow.resonant);
    expectSameCoefficients (low.butterworth, limitedLow.butterworth);
    expectSameCoefficients (high.resonant, limitedHigh.resonant);
    expectSameCoefficients (high.butterworth, limitedHigh.butterworth);
    // Both stages share one limited tangent.
    EXPECT_EQ (high.resonant.g, high.butterworth.g);
}

namespace
{
    ShelfPair makeShelves (double rate, float lowDb, float highDb)
    {
        ShelfPair s;
        // Corners of 250 Hz and 6 kHz, each held below 0.49 of the rate, are written as tangents
        // before setGains().
        s.tanLow = static_cast<float> (std::tan (3.141592653589793 * std::min (250.0, 0.49 * rate) / rate));
        s.tanHigh = static_cast<float> (std::tan (3.141592653589793 * std::min (6000.0, 0.49 * rate) / rate));
        s.setGains (lowDb, highDb);
        return s;
    }

    /** Low shelf, then high shelf, formed from the step outputs as the engine does. */
    struct ShelfChain
    {
        const ShelfPair& shelves;
        SvfState lowState, highState;

        float operator() (float x)
        {
            auto o = lowState.tick (x, shelves.low);
            // Low shelf first; its output y feeds the high shelf.
            const auto y = x + shelves.lowM1 * o.band + shelves.lowM2 * o.low;
            o = highState.tick (y, shelves.high);
            return shelves.highM0 * y + shelves.highM1 * o.band + shelves.highM2 * o.low;
        }
    };
}

TEST (ShelfPair, ReachesItsGainAtTheFarEndOfEachBand)
{
    struct Case { float lowDb, highDb; double freq, expectedDb, toleranceDb; };

    // At each corner the curve sits at half the dB gain; the far ends reach the full gain.
    const Case cases[] = {
        { 12.0f,   0.0f,    10.0,  12.0,  0.05 },   // deep in the low band
        { 12.0f,   0.0f,   250.0,   6.0,  0.05 },   // half the gain at the corner
        { 12.0f,   0.0f, 10000.0,   0.0,  0.05 },
        { -12.0f,  0.0f,    10.0, -12.0,  0.05 },
        { 24.0f,   0.0f,    10.0,  24.0,  0.1  },
        { 0.0f,   -12.0f,   50.0,   0.0,  0.05 },
        { 0.0f,   -12.0f, 6000.0,  -6.0,  0.05 },
        { 0.0f,   -12.0f, 23000.0, -12.0, 0.1  },   // near Nyquist
        { 0.0f,   -24.0f, 23000.0, -24.0, 0.3  },
        { 0.0f,    6.0f,  23000.0,   6.0, 0.05 },
        { -12.0f,  4.0f,    10.0, -12.0,  0.05 },
        { -12.0f,  4.0f,  23000.0,  4.0,  0.05 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.lowDb << " dB / " << c.highDb << " dB at " << c.freq << " Hz");
        const auto shelves = makeShelves (fs, c.lowDb, c.highDb);
        ShelfChain chain { shelves, {}, {} };
        EXPECT_NEAR (gainDb ([&] (float x) { return chain (x); }, c.freq, fs), c.expectedDb, c.toleranceDb);
    }
}

TEST (ShelfPair, ZeroDecibelsAndTheDefaultPassTheSignalExactly)
{
    const auto flat = makeShelves (44100.0, 0.0f, 0.0f);
    const ShelfPair untouched;

    // 0 dB and the default both leave multipliers of only 0 and 1, so the chain must return each
    // sample bit for bit.
    for (const auto* shelves : { &flat, &untouched })
    {
        ShelfChain chain { *shelves, {}, {} };

        for (auto x : noise (4096))
            ASSERT_EQ (chain (x), x);
    }
}

namespace
{
    double noiseBandDb (const NoiseBandFilter& f, double freq)
    {
        SvfState s;
        // As in pick(), k times band gives a gain of 1 at the centre.
        return gainDb ([&] (float x) { return f.coefficients.k * s.tick (x, f.coefficients).band; },
                       freq, f.sampleRate);
    }
}

TEST (NoiseBandFilter, HasUnityGainAtACentreThatRisesWithIntensity)
{
    struct Case { double rate; float intensity; double centre; };

    // The centre is held to 300 Hz .. 12 kHz, or 0.45 fs at 22.05 kHz (9922.5 Hz). Intensity 0.5
    // lands at 300 * sqrt(40).
    const Case cases[] = {
        { 48000.0,  0.0f,   300.0 },
        { 48000.0, -1.0f,   300.0 },
        { 48000.0,  0.5f,  1897.367 },   // geometric middle of 300 Hz .. 12 kHz
        { 48000.0,  1.0f, 12000.0 },
        { 48000.0,  2.0f, 12000.0 },
        { 22050.0,  1.0f,  9922.5 },      // held at 0.45 fs
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.intensity << " at " << c.rate << " Hz");
        NoiseBandFilter f;
        f.sampleRate = c.rate;
        f.setFromIntensity (c.intensity);

        EXPECT_NEAR (noiseBandDb (f, c.centre), 0.0, 0.02);
        // 20% either side of the centre must be at least 0.5 dB down, so the band is narrow.
        EXPECT_LT (noiseBandDb (f, c.centre * 0.8), -0.5);
        EXPECT_LT (noiseBandDb (f, c.centre * 1.2), -0.5);
    }
}
