#include "engine/RiserEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** Limits a target to its range. A non-finite value (a curve that overflowed, a NaN amount)
    takes the lower bound: once inside a filter, delay or reverb state it would stay there. */
float clampTarget (float x, float lo, float hi) noexcept
{
    if (! std::isfinite (x))
        return lo;

    return x > hi ? hi : (x < lo ? lo : x);
}

constexpr double stutterLengthsInBeats[] { 1.0, 0.5, 0.25, 0.125 };
constexpr double stutterClosingPhase = static_cast<double> (0.55f);
constexpr float noiseScale = 1.0f / 2147483648.0f;
constexpr float sendDryLoss = 0.3f;
constexpr float widthLowSideSlope = 4.0f;
constexpr float silenceThreshold = 1.0e-5f;

/** Writes the ramp's next n values, as n calls of getNextValue() would; returns false when the
    ramp was not moving (all n values are its target). */
template <typename SmoothedRamp>
bool fillRamp (SmoothedRamp& ramp, float* values, int n) noexcept
{
    if (! ramp.isSmoothing())
    {
        std::fill (values, values + n, ramp.getTargetValue());
        return false;
    }

    for (int j = 0; j < n; ++j)
        values[j] = ramp.getNextValue();

    return true;
}

/** The two channels' xorshift32 noise generators, stepped together; next() gives the samples
    scaled to -1..1. */
class NoiseSeedPair
{
public:
    NoiseSeedPair (std::uint32_t left, std::uint32_t right) noexcept
    {
#if QUORVEL_FLOAT_PAIR_SSE2
        s = _mm_setr_epi32 (static_cast<int> (left), static_cast<int> (right), 0, 0);
#else
        s[0] = left;
        s[1] = right;
#endif
    }

    FloatPair next() noexcept
    {
#if QUORVEL_FLOAT_PAIR_SSE2
        s = _mm_xor_si128 (s, _mm_slli_epi32 (s, 13));
        s = _mm_xor_si128 (s, _mm_srli_epi32 (s, 17));
        s = _mm_xor_si128 (s, _mm_slli_epi32 (s, 5));
        return FloatPair (_mm_cvtepi32_ps (s)) * FloatPair (noiseScale);
#else
        for (auto& v : s)
        {
            v ^= v << 13;
            v ^= v >> 17;
            v ^= v << 5;
        }

        return FloatPair::of (static_cast<float> (static_cast<std::int32_t> (s[0])) * noiseScale,
                              static_cast<float> (static_cast<std::int32_t> (s[1])) * noiseScale);
#endif
    }

    std::uint32_t left() const noexcept
    {
#if QUORVEL_FLOAT_PAIR_SSE2
        return static_cast<std::uint32_t> (_mm_cvtsi128_si32 (s));
#else
        return s[0];
#endif
    }

    std::uint32_t right() const noexcept
    {
#if QUORVEL_FLOAT_PAIR_SSE2
        return static_cast<std::uint32_t> (_mm_cvtsi128_si32 (_mm_shuffle_epi32 (s, _MM_SHUFFLE (1, 1, 1, 1))));
#else
        return s[1];
#endif
    }

private:
#if QUORVEL_FLOAT_PAIR_SSE2
    __m128i s;
#else
    std::uint32_t s[2];
#endif
};
} // namespace

bool RiserEngine::targetInputsRepeat (float smoothed, float crossfade) noexcept
{
    const auto same = [] (const auto& a, const auto& b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };
    const bool holdTails = ringingOut && tailsRing;
    auto& last = lastTargetInputs;

    if (lastTargetInputsValid && same (last.smoothed, smoothed) && same (last.crossfade, crossfade)
        && same (last.sampleRate, sampleRate) && last.holdTails == holdTails
        && last.volumeRide == volumeRide && same (last.amounts, amounts)
        && same (last.fromSound, fromSound) && same (last.toSound, toSound))
        return true;

    last.smoothed = smoothed;
    last.crossfade = crossfade;
    last.sampleRate = sampleRate;
    last.holdTails = holdTails;
    last.volumeRide = volumeRide;
    last.amounts = amounts;
    last.fromSound = fromSound;
    last.toSound = toSound;
    lastTargetInputsValid = true;
    return false;
}

void RiserEngine::computeTargets (float smoothed, float crossfade)
{
    // The division is never blended: a new sound's division applies at once, through the delay's
    // own crossfade. The hand-over runs on every chunk: a change may be waiting for a crossfade
    // to end.
    tempoDelay.handOverDelayTime (toSound.delayDivision, bpm);

    // With the inputs of the last call every target would be set to the value it already has
    // (nothing else sets these targets), so the curves need not be evaluated again.
    if (targetInputsRepeat (smoothed, crossfade))
        return;

    const auto evaluateMacro = [this, crossfade] (MacroSlot slot, float x)
    {
        const float f = fromSound[slot].evaluate (x);
        const float t = toSound[slot].evaluate (x);
        return f + (t - f) * crossfade;
    };

    const auto amountScaledMacro = [this, smoothed, &evaluateMacro] (MacroSlot slot, EffectId effect)
    {
        const float base = evaluateMacro (slot, 0.0f);
        const float now = evaluateMacro (slot, smoothed);
        return base + (now - base) * amounts[effect];
    };

    const auto lerpByMorph = [crossfade] (float a, float b) { return a + (b - a) * crossfade; };

    // An amount of 0.5 moves the cut-off half the way in octaves.
    const float c0 = std::max (10.0f, evaluateMacro (MacroSlot::hpCutoff, 0.0f));
    const float c1 = std::max (10.0f, evaluateMacro (MacroSlot::hpCutoff, smoothed));
    const float cutoff = c0 * std::pow (c1 / c0, amounts[EffectId::Filter]);
    hpCutoffRamp.setTargetValue (clampTarget (cutoff, 10.0f, static_cast<float> (0.45 * sampleRate)));

    hpResonanceRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::hpResonance, EffectId::Filter), 0.5f, 5.0f));
    hpSlopeRamp.setTargetValue (lerpByMorph (fromSound.hpSlope ? 1.0f : 0.0f, toSound.hpSlope ? 1.0f : 0.0f));
    lowShelfGainRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::lowShelfGain, EffectId::Eq), -24.0f, 24.0f));
    highShelfGainRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::highShelfGain, EffectId::Eq), -24.0f, 24.0f));
    driveAmountRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::driveAmount, EffectId::Drive), 0.0f, 1.5f));
    noiseLevelRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::noiseLevel, EffectId::Noise), 0.0f, 0.75f));
    stutterDepthRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::stutterDepth, EffectId::Stutter), 0.0f, 1.0f));

    // Both sounds' values are blended before rounding; std::round takes halves away from zero.
    stutterRateIndex = static_cast<int> (clampTarget (std::round (evaluateMacro (MacroSlot::stutterRate, smoothed)), 0.0f, 3.0f));

    pitchSemisRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::pitchSemis, EffectId::Pitch), -12.0f, 12.0f));
    delayMixRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::delayMix, EffectId::Delay), 0.0f, 1.0f));
    pingPongRamp.setTargetValue (clampTarget (lerpByMorph (fromSound.pingPong, toSound.pingPong), 0.0f, 1.0f));
    reverbMixRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::reverbMix, EffectId::Reverb), 0.0f, 1.0f));
    reverbDampingRamp.setTargetValue (clampTarget (lerpByMorph (fromSound.reverbDamping, toSound.reverbDamping), 0.0f, 1.0f));

    // While the tails ring out, feedback and room size stay where they were when INTENSITY fell.
    if (! (ringingOut && tailsRing))
    {
        delayFeedbackRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::delayFeedback, EffectId::Delay), 0.0f, 0.9f));
        reverbSizeRamp.setTargetValue (clampTarget (evaluateMacro (MacroSlot::reverbSize, smoothed), 0.0f, 1.0f));
    }

    stereoWidthRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::stereoWidth, EffectId::Width), 0.0f, 2.5f));

    const float gain = volumeRide
        ? std::pow (10.0f, 0.05f * clampTarget (evaluateMacro (MacroSlot::outputGain, smoothed), -12.0f, 6.0f))
        : 1.0f;
    outputGainRamp.setTargetValue (gain);
}

void RiserEngine::updateDriveFactors (float drive) noexcept
{
    const float dc = juce::jlimit (0.0f, 1.5f, drive);
    drivePreGain = std::pow (10.0f, dc * 18.0f / 20.0f);
    // An input of 0.5 leaves the tanh stage at 0.5.
    driveNormalise = 0.5f / std::tanh (0.5f * drivePreGain);
    driveMix = juce::jlimit (0.0f, 1.0f, 1.5f * dc);
    cachedDrive = drive;
}

float RiserEngine::softClip (float x) noexcept
{
    constexpr float threshold = 0.86944574f;
    constexpr float knee = 0.09660512f;

    const float magnitude = std::abs (x);
    const float y = magnitude <= threshold
        ? x
        : std::copysign (threshold + knee * std::tanh ((magnitude - threshold) / knee), x);

    return flushTiny (y);
}

FloatPair RiserEngine::tanhPair (FloatPair x) noexcept
{
#if QUORVEL_FLOAT_PAIR_SSE2
    if (! x.magnitude().bothAtMost (std::numeric_limits<float>::max()))
        return FloatPair::of (std::tanh (x.left()), std::tanh (x.right()));

    const auto both = [] (double v) { return _mm_set1_pd (v); };
    const __m128d signBit = both (-0.0), one = both (1.0), roundingConstant = both (6755399441055744.0);

    const __m128d xd = _mm_cvtps_pd (x.v);
    // Beyond 20 the result is 1 in float already; the limit keeps exp (2a) far from overflow.
    const __m128d a = _mm_min_pd (_mm_andnot_pd (signBit, xd), both (20.0));

    // exp (2a) = 2^n * exp (r), n = round (2a / ln 2), |r| <= ln 2 / 2. n is read off the low
    // bits of the rounding constant and added to the exponent of exp (r).
    const __m128d y = _mm_add_pd (a, a);
    const __m128d shifted = _mm_add_pd (_mm_mul_pd (y, both (1.4426950408889634)), roundingConstant);
    const __m128d n = _mm_sub_pd (shifted, roundingConstant);
    // ln 2 in two parts; n * ln2High is exact for the n that occur here (0..58).
    const __m128d r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (n, both (6.93147180369123816490e-01))),
                                  _mm_mul_pd (n, both (1.90821492927058770002e-10)));

    // exp (r) by its Taylor series to r^11: the remainder is below 1e-14 relative.
    __m128d p = both (1.0 / 39916800.0);

    for (const double c : { 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0,
                            1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 })
        p = _mm_add_pd (_mm_mul_pd (p, r), both (c));

    const __m128i exponent = _mm_slli_epi64 (_mm_sub_epi64 (_mm_castpd_si128 (shifted),
                                                            _mm_castpd_si128 (roundingConstant)), 52);
    const __m128d e = _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (p), exponent));

    // tanh a = 1 - 2 / (exp (2a) + 1); the subtraction loses at most a factor 1/a of accuracy,
    // so below 1/32 the odd series takes over (remainder below 1e-16 relative).
    const __m128d large = _mm_sub_pd (one, _mm_div_pd (both (2.0), _mm_add_pd (e, one)));
    const __m128d s = _mm_mul_pd (a, a);
    __m128d q = both (62.0 / 2835.0);

    for (const double c : { -17.0 / 315.0, 2.0 / 15.0, -1.0 / 3.0 })
        q = _mm_add_pd (_mm_mul_pd (q, s), both (c));

    const __m128d small = _mm_add_pd (a, _mm_mul_pd (_mm_mul_pd (a, s), q));

    const __m128d useSeries = _mm_cmplt_pd (a, both (0.03125));
    const __m128d t = _mm_or_pd (_mm_and_pd (useSeries, small), _mm_andnot_pd (useSeries, large));

    return { _mm_cvtpd_ps (_mm_or_pd (t, _mm_and_pd (signBit, xd))) };
#else
    return FloatPair::of (std::tanh (x.left()), std::tanh (x.right()));
#endif
}

void RiserEngine::renderFilterChain (float* left, float* right, int n) noexcept
{
    const bool stereo = right != nullptr;

    float cutoffs[maxChunkSize], resonances[maxChunkSize], lowDbs[maxChunkSize], highDbs[maxChunkSize],
          drives[maxChunkSize], slopes[maxChunkSize], noiseLevels[maxChunkSize],
          transportGains[maxChunkSize], depths[maxChunkSize];

    // Coefficients need checking on every sample only while one of their ramps moves; otherwise
    // the first sample's check holds for the whole chunk.
    bool coefficientsMove = fillRamp (hpCutoffRamp, cutoffs, n);
    coefficientsMove |= fillRamp (hpResonanceRamp, resonances, n);
    coefficientsMove |= fillRamp (lowShelfGainRamp, lowDbs, n);
    coefficientsMove |= fillRamp (highShelfGainRamp, highDbs, n);
    coefficientsMove |= fillRamp (driveAmountRamp, drives, n);
    fillRamp (hpSlopeRamp, slopes, n);
    fillRamp (noiseLevelRamp, noiseLevels, n);
    fillRamp (transportGain, transportGains, n);
    fillRamp (stutterDepthRamp, depths, n);

    SvfPair highPass1, highPass2, lowShelf, highShelf, noiseBand;
    highPass1.load (highPassState[0][0], highPassState[0][1]);
    highPass2.load (highPassState[1][0], highPassState[1][1]);
    lowShelf.load (shelfState[0][0], shelfState[0][1]);
    highShelf.load (shelfState[1][0], shelfState[1][1]);
    noiseBand.load (noiseState[0], noiseState[1]);
    noiseBand.setCoefficients (noiseFilter.coefficients);

    FloatPair lowM1, lowM2, highM0, highM1, highM2, drivePre, driveNorm, driveWet;
    float mixOfDrive = 0.0f;

    struct DriveFactors
    {
        FloatPair preGain, normalise, mix;
    };

    DriveFactors driveFactors[maxChunkSize];
    bool driveOn[maxChunkSize];

    // Members are copied into locals for the chunk: writes to the channels could otherwise alias
    // them and force them back to memory on every sample.
    const auto loadCoefficients = [&]
    {
        highPass1.setCoefficients (highPassPair.resonant);
        highPass2.setCoefficients (highPassPair.butterworth);
        lowShelf.setCoefficients (shelves.low);
        highShelf.setCoefficients (shelves.high);
        lowM1 = FloatPair (shelves.lowM1);
        lowM2 = FloatPair (shelves.lowM2);
        highM0 = FloatPair (shelves.highM0);
        highM1 = FloatPair (shelves.highM1);
        highM2 = FloatPair (shelves.highM2);
        drivePre = FloatPair (drivePreGain);
        driveNorm = FloatPair (driveNormalise);
        driveWet = FloatPair (driveMix);
        mixOfDrive = driveMix;
    };

    const auto updateCoefficients = [&] (int j)
    {
        bool changed = false;

        if (cutoffs[j] != cachedCutoff || resonances[j] != cachedResonance)
        {
            highPassPair.setCutoff (cutoffs[j], resonances[j]);
            cachedCutoff = cutoffs[j];
            cachedResonance = resonances[j];
            changed = true;
        }

        if (lowDbs[j] != cachedLowShelfDb || highDbs[j] != cachedHighShelfDb)
        {
            shelves.setGains (lowDbs[j], highDbs[j]);
            cachedLowShelfDb = lowDbs[j];
            cachedHighShelfDb = highDbs[j];
            changed = true;
        }

        if (drives[j] != cachedDrive)
        {
            updateDriveFactors (drives[j]);
            changed = true;
        }

        if (changed)
            loadCoefficients();
    };

    loadCoefficients();
    updateCoefficients (0);

    const double stutterLength = stutterLengthsInBeats[juce::jlimit (0, 3, stutterRateIndex)];
    // The lengths are powers of two, so multiplying by the inverse is exact.
    const double stutterNotesPerBeat = 1.0 / stutterLength;
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    double position = songPositionBeats;
    float gateGain = stutterGain;
    const float gateCoef = stutterCoef;
    const FloatPair noiseK (noiseFilter.coefficients.k);
    NoiseSeedPair seeds (noiseSeeds[0], noiseSeeds[1]);

    // The filters run first over the chunk: the drive's tanh is a library call, and inside the
    // same loop it would push every filter state and coefficient out of the registers on each
    // sample.
    FloatPair shaped[maxChunkSize];
    bool driveUsed = false;

    for (int j = 0; j < n; ++j)
    {
        if (coefficientsMove && j > 0)
            updateCoefficients (j);

        const auto x = FloatPair::of (left[j], stereo ? right[j] : 0.0f);
        const auto y1 = highPass1.tick (x).high;
        const auto y2 = highPass2.tick (y1).high;
        auto y = y1 + (y2 - y1) * FloatPair (slopes[j]);

        const auto lowOut = lowShelf.tick (y);
        y = y + lowM1 * lowOut.band + lowM2 * lowOut.low;

        const auto highOut = highShelf.tick (y);
        shaped[j] = highM0 * y + highM1 * highOut.band + highM2 * highOut.low;

        // The drive factors of this sample, kept for the drive loop below.
        driveFactors[j] = { drivePre, driveNorm, driveWet };
        driveOn[j] = mixOfDrive > 0.0f;
        driveUsed |= driveOn[j];
    }

    if (driveUsed)
    {
        for (int j = 0; j < n; ++j)
        {
            if (! driveOn[j])
                continue;

            const auto y = shaped[j];
            const auto pre = y * driveFactors[j].preGain;
            const auto driven = tanhPair (pre);
            shaped[j] = y + (driven * driveFactors[j].normalise - y) * driveFactors[j].mix;
        }
    }

    for (int j = 0; j < n; ++j)
    {
        float aimed = 1.0f;

        if (depths[j] > 0.0f)
        {
            const double x = position * stutterNotesPerBeat;

            if (x - std::floor (x) >= stutterClosingPhase)
                aimed = 1.0f - juce::jlimit (0.0f, 1.0f, depths[j]);
        }

        gateGain += (aimed - gateGain) * gateCoef;

        if (std::abs (gateGain - 1.0f) < 1.0e-15f)
            gateGain = 1.0f;

        position += beatsPerSample;

        // The generators and their filter run on every sample so that the noise is the same
        // whenever it is switched on.
        const auto band = noiseBand.tick (seeds.next()).band * noiseK;
        const float noiseLevel = noiseLevels[j] * transportGains[j];
        const auto noise = noiseLevel > 0.0f ? band * FloatPair (noiseLevel) : FloatPair (0.0f);

        const auto out = (shaped[j] + noise) * FloatPair (gateGain);
        left[j] = out.left();

        if (stereo)
            right[j] = out.right();
    }

    songPositionBeats = position;
    stutterGain = gateGain;
    highPass1.store (highPassState[0][0], highPassState[0][1], stereo);
    highPass2.store (highPassState[1][0], highPassState[1][1], stereo);
    lowShelf.store (shelfState[0][0], shelfState[0][1], stereo);
    highShelf.store (shelfState[1][0], shelfState[1][1], stereo);
    noiseBand.store (noiseState[0], noiseState[1], stereo);
    noiseSeeds[0] = seeds.left();

    if (stereo)
        noiseSeeds[1] = seeds.right();
}

void RiserEngine::renderChunk (float* left, float* right, int numSamples)
{
    const int n = numSamples;
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    const bool gateOpen = ! isIdle();

    // The gate follows the raw intensity, not the smoothed one.
    float gateTarget = 0.0f;

    if (intensity >= activeThreshold)
    {
        if (! gateOpen)
            snapToTargets();

        silentSamples = 0;
        ringingOut = false;
        gateTarget = 1.0f;
    }
    else
    {
        if (gateOpen && ! ringingOut)
        {
            ringingOut = true;
            silentSamples = 0;
        }

        gateTarget = (tailsRing && gateOpen && silentSamples < silenceLimit) ? 1.0f : 0.0f;
    }

    tailsGate.setTargetValue (gateTarget);

    if (isIdle())
    {
        smoothedIntensity.skip (n);
        morph.skip (n);
        transportGain.skip (n);
        songPositionBeats += n * beatsPerSample;

        if (! resetDone)
            reset();

        return;
    }

    resetDone = false;

    // Targets for the whole chunk come from its end; the 10 ms ramps smooth between chunks.
    const float i = smoothedIntensity.skip (n);
    const float m = morph.skip (n);
    computeTargets (i, m);
    noiseFilter.setFromIntensity (i);

    const bool stereo = right != nullptr;

    // The unprocessed input, for the tails-gate crossfade.
    float gateDryLeft[maxChunkSize];
    float gateDryRight[maxChunkSize];
    std::copy (left, left + n, gateDryLeft);

    if (stereo)
        std::copy (right, right + n, gateDryRight);

    renderFilterChain (left, right, n);

    // The delay follows the chain sample by sample; nothing in the chain depends on its output, so
    // it runs over the chunk once the chain has.
    float delayMix[maxChunkSize], delayFeedback[maxChunkSize], delayPingPong[maxChunkSize],
          delayDryGains[maxChunkSize];
    fillRamp (delayMixRamp, delayMix, n);
    fillRamp (delayFeedbackRamp, delayFeedback, n);
    fillRamp (pingPongRamp, delayPingPong, n);

    for (int j = 0; j < n; ++j)
        delayDryGains[j] = 1.0f - sendDryLoss * delayMix[j];

    tempoDelay.processChunk (left, right, n, delayMix, delayFeedback, delayPingPong, delayDryGains);

    // The reverb runs once per chunk, its send and dry gains still following the ramp per sample.
    float reverbWetGains[maxChunkSize];
    float reverbDryGains[maxChunkSize];
    fillRamp (reverbMixRamp, reverbWetGains, n);

    for (int j = 0; j < n; ++j)
        reverbDryGains[j] = 1.0f - sendDryLoss * reverbWetGains[j];

    const float damping = reverbDampingRamp.skip (n);
    const float size = reverbSizeRamp.skip (n);
    reverbStage.setParameters (size, damping);
    reverbStage.process (left, right, n, reverbWetGains, reverbDryGains);

    float pitchSemis[maxChunkSize], widths[maxChunkSize], gains[maxChunkSize], gates[maxChunkSize];
    fillRamp (pitchSemisRamp, pitchSemis, n);
    fillRamp (stereoWidthRamp, widths, n);
    fillRamp (outputGainRamp, gains, n);
    fillRamp (tailsGate, gates, n);

    pitchShifter.processChunk (left, right, n, pitchSemis);

    for (int j = 0; j < n; ++j)
    {
        float l = left[j];
        float r = stereo ? right[j] : 0.0f;

        if (stereo)
        {
            const float w = widths[j];
            const float mid = (l + r) * 0.5f;
            float side = (l - r) * 0.5f;
            const float lowSide = widthState.tick (side, widthFilter).low;
            // Above a width of 1.25 the side below 150 Hz is removed: the low end stays mono.
            const float keep = 1.0f - juce::jlimit (0.0f, 1.0f, (w - 1.0f) * widthLowSideSlope);
            side = keep * lowSide + (side - lowSide) * w;
            l = mid + side;
            r = mid - side;
        }

        const float g = gains[j];
        l = softClip (g * l);
        r = softClip (g * r);

        const float gate = gates[j];

        if (gate < 1.0f)
        {
            l = gateDryLeft[j] + (l - gateDryLeft[j]) * gate;

            if (stereo)
                r = gateDryRight[j] + (r - gateDryRight[j]) * gate;
        }

        left[j] = l;

        if (stereo)
            right[j] = r;
    }

    const float peak = std::max (reverbStage.peak, tempoDelay.peak);
    reverbStage.peak = 0.0f;
    tempoDelay.peak = 0.0f;

    if (ringingOut && tailsRing)
        silentSamples = peak < silenceThreshold ? silentSamples + n : 0;
}
