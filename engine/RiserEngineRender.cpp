/*
 * Renders the riser chain one chunk at a time. renderChunk() first decides from the raw intensity
 * and tailsRing whether the tails gate opens, and bypasses the chunk once the gate is closed.
 * Otherwise it advances intensity and morph to the chunk's end, and computeTargets() sets each
 * parameter ramp from the blended macro curves and the effect amounts. It then runs the per-sample
 * chain into the tempo delay and the reverb once per chunk. Finally it applies pitch, width, gain,
 * soft clip and the gate crossfade with the saved input. The delay and reverb peaks decide when a
 * ringing tail counts as silent.
 */
#include "engine/RiserEngine.h"

#include <algorithm>
#include <cmath>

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
// The gate closes once the phase within a stutter step reaches 0.55, so the first 55% of each step
// plays.
constexpr double stutterClosingPhase = static_cast<double> (0.55f);
// This maps the signed 32-bit range onto -1 up to just below 1.
constexpr float noiseScale = 1.0f / 2147483648.0f;
// This is the fraction of dry signal lost at full send; at a mix of 1 the dry gain is 0.7.
constexpr float sendDryLoss = 0.3f;
// Above a width of 1, the low side is removed at this rate; at a width of 1.25 the factor reaches
// 1.
constexpr float widthLowSideSlope = 4.0f;
constexpr float silenceThreshold = 1.0e-5f;
} // namespace

void RiserEngine::computeTargets (float smoothed, float crossfade)
{
    // Blends both sounds' curve values at the same input by crossfade position, where 0 is
    // fromSound and 1 is toSound.
    const auto evaluateMacro = [this, crossfade] (MacroSlot slot, float x)
    {
        const float f = fromSound[slot].evaluate (x);
        const float t = toSound[slot].evaluate (x);
        return f + (t - f) * crossfade;
    };

    // Scales the movement away from the intensity-0 value by the amount. With a base of 0.2, a
    // value of 0.6 and an amount of 1.5, the target is 0.8.
    const auto amountScaledMacro = [this, smoothed, &evaluateMacro] (MacroSlot slot, EffectId effect)
    {
        const float base = evaluateMacro (slot, 0.0f);
        const float now = evaluateMacro (slot, smoothed);
        return base + (now - base) * amounts[effect];
    };

    const auto lerpByMorph = [crossfade] (float a, float b) { return a + (b - a) * crossfade; };

    // An amount of 0.5 moves the cut-off half the way in octaves.
    const float c0 = std::max (10.0f, evaluateMacro (MacroSlot::hpCutoff, 0.0f));
    // The amount blends the cut-off in octaves. With c0 = 100 Hz, c1 = 1600 Hz and an amount of
    // 0.5, the target is 100 * 16^0.5 = 400 Hz. The 10 Hz floor keeps the ratio positive.
    const float c1 = std::max (10.0f, evaluateMacro (MacroSlot::hpCutoff, smoothed));
    const float cutoff = c0 * std::pow (c1 / c0, amounts[EffectId::Filter]);
    hpCutoffRamp.setTargetValue (clampTarget (cutoff, 10.0f, static_cast<float> (0.45 * sampleRate)));

    hpResonanceRamp.setTargetValue (clampTarget (amountScaledMacro (MacroSlot::hpResonance, EffectId::Filter), 0.5f, 5.0f));
    // hpSlope is a bool per sound; blending it as 0 or 1 lets renderChunk crossfade between the
    // one-stage and two-stage outputs.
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

    // The output gain is in dB, limited to -12..6, and no amount scales it. 6 dB gives 10^0.3,
    // about 1.995, and with volumeRide off the gain is 1.
    const float gain = volumeRide
        ? std::pow (10.0f, 0.05f * clampTarget (evaluateMacro (MacroSlot::outputGain, smoothed), -12.0f, 6.0f))
        : 1.0f;
    outputGainRamp.setTargetValue (gain);

    // The division is never blended: a new sound's division applies at once, through the delay's
    // own crossfade.
    tempoDelay.handOverDelayTime (toSound.delayDivision, bpm);
}

void RiserEngine::updateDriveFactors (float drive) noexcept
{
    // A drive of 1.5 gives 27 dB of pre-gain, about 22.4; a drive of 0.5 gives 9 dB, about 2.82.
    const float dc = juce::jlimit (0.0f, 1.5f, drive);
    drivePreGain = std::pow (10.0f, dc * 18.0f / 20.0f);
    // An input of 0.5 leaves the tanh stage at 0.5.
    driveNormalise = 0.5f / std::tanh (0.5f * drivePreGain);
    driveMix = juce::jlimit (0.0f, 1.0f, 1.5f * dc);
    // The raw value is stored, not the limited one, because renderChunk compares the next ramp
    // value against it.
    cachedDrive = drive;
}

float RiserEngine::softClip (float x) noexcept
{
    constexpr float threshold = 0.86944574f;
    constexpr float knee = 0.09660512f;

    const float magnitude = std::abs (x);
    // Below the threshold the sample passes unchanged. Above it, tanh compresses the excess, so
    // the magnitude approaches threshold plus knee and the sign is kept.
    const float y = magnitude <= threshold
        ? x
        : std::copysign (threshold + knee * std::tanh ((magnitude - threshold) / knee), x);

    return flushTiny (y);
}

void RiserEngine::renderChunk (float* left, float* right, int numSamples)
{
    const int n = numSamples;
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    // The gate state before this chunk's new target decides whether the ramps snap and whether
    // ringing starts.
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
        // Ringing starts once each time intensity falls below the threshold, and the silence count
        // restarts from 0.
        if (gateOpen && ! ringingOut)
        {
            ringingOut = true;
            silentSamples = 0;
        }

        // Without tailsRing the target is 0 and the gate fades over 20 ms. With tailsRing the gate
        // stays open until silenceLimit quiet samples are counted.
        gateTarget = (tailsRing && gateOpen && silentSamples < silenceLimit) ? 1.0f : 0.0f;
    }

    tailsGate.setTargetValue (gateTarget);

    // isIdle is checked again after the new target. A closed gate that stays closed skips
    // processing, while one that starts to open is already smoothing and gets processed.
    if (isIdle())
    {
        // Idle chunks still advance the ramps and the song position, so the stutter grid and the
        // crossfade stay in time.
        smoothedIntensity.skip (n);
        morph.skip (n);
        transportGain.skip (n);
        songPositionBeats += n * beatsPerSample;

        // The first idle chunk clears the delay, reverb and filter state once, so a later reopen
        // starts without old tails.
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
    // The input is saved before any processing so the gate crossfade blends with the true input.
    std::copy (left, left + n, gateDryLeft);

    if (stereo)
        std::copy (right, right + n, gateDryRight);

    const double stutterLength = stutterLengthsInBeats[juce::jlimit (0, 3, stutterRateIndex)];
    const SvfCoefficients& noiseCoefficients = noiseFilter.coefficients;

    const auto renderChannel = [&] (int c, float x, float slope, float noiseLevel)
    {
        // Both high-pass stages always run so their states stay current. slope then crossfades
        // from the one-stage output at 0 to the two-stage output at 1.
        const float y1 = highPassState[0][c].tick (x, highPassPair.resonant).high;
        const float y2 = highPassState[1][c].tick (y1, highPassPair.butterworth).high;
        float y = y1 + (y2 - y1) * slope;

        const SvfOutput lowShelf = shelfState[0][c].tick (y, shelves.low);
        y = y + shelves.lowM1 * lowShelf.band + shelves.lowM2 * lowShelf.low;

        const SvfOutput highShelf = shelfState[1][c].tick (y, shelves.high);
        y = shelves.highM0 * y + shelves.highM1 * highShelf.band + shelves.highM2 * highShelf.low;

        // With driveMix at 0 the branch is skipped. Otherwise the signal blends toward a
        // normalised tanh that leaves an input of 0.5 at 0.5.
        if (driveMix > 0.0f)
            y = y + (std::tanh (y * drivePreGain) * driveNormalise - y) * driveMix;

        // xorshift32; the generator and its filter run on every sample so that the noise is the
        // same whenever it is switched on.
        std::uint32_t s = noiseSeeds[c];
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        noiseSeeds[c] = s;

        const float white = static_cast<float> (static_cast<std::int32_t> (s)) * noiseScale;
        const float band = noiseState[c].tick (white, noiseCoefficients).band * noiseCoefficients.k;
        const float noise = noiseLevel > 0.0f ? band * noiseLevel : 0.0f;

        return (y + noise) * stutterGain;
    };

    for (int j = 0; j < n; ++j)
    {
        const float cutoff = hpCutoffRamp.getNextValue();
        const float q = hpResonanceRamp.getNextValue();

        if (cutoff != cachedCutoff || q != cachedResonance)
        {
            highPassPair.setCutoff (cutoff, q);
            cachedCutoff = cutoff;
            cachedResonance = q;
        }

        const float lowDb = lowShelfGainRamp.getNextValue();
        const float highDb = highShelfGainRamp.getNextValue();

        if (lowDb != cachedLowShelfDb || highDb != cachedHighShelfDb)
        {
            shelves.setGains (lowDb, highDb);
            cachedLowShelfDb = lowDb;
            cachedHighShelfDb = highDb;
        }

        const float drive = driveAmountRamp.getNextValue();

        if (drive != cachedDrive)
            updateDriveFactors (drive);

        const float slope = hpSlopeRamp.getNextValue();
        const float noiseLevel = noiseLevelRamp.getNextValue() * transportGain.getNextValue();

        const float depth = stutterDepthRamp.getNextValue();
        float aimed = 1.0f;

        if (depth > 0.0f)
        {
            // The stutter phase comes from the song position. With quarter-beat steps at 10.2
            // beats, x = 40.8 and the phase is 0.8, which is at least 0.55, so the gain aims at 1
            // - depth.
            const double x = songPositionBeats / stutterLength;

            if (x - std::floor (x) >= stutterClosingPhase)
                aimed = 1.0f - juce::jlimit (0.0f, 1.0f, depth);
        }

        // The one-pole smoother turns the gate's steps into short ramps.
        stutterGain += (aimed - stutterGain) * stutterCoef;

        if (std::abs (stutterGain - 1.0f) < 1.0e-15f)
            stutterGain = 1.0f;

        const float mix = delayMixRamp.getNextValue();
        const float feedback = delayFeedbackRamp.getNextValue();
        const float pingPong = pingPongRamp.getNextValue();

        songPositionBeats += beatsPerSample;

        float outLeft = renderChannel (0, left[j], slope, noiseLevel);
        float outRight = stereo ? renderChannel (1, right[j], slope, noiseLevel) : 0.0f;

        // The delay receives the same dry-loss rule as the reverb send: 1 - 0.3 * mix, which is
        // 0.85 at a mix of 0.5.
        tempoDelay.process (outLeft, outRight, mix, feedback, pingPong, 1.0f - sendDryLoss * mix);

        left[j] = outLeft;

        if (stereo)
            right[j] = outRight;
    }

    // The reverb runs once per chunk, its send and dry gains still following the ramp per sample.
    float reverbWetGains[maxChunkSize];
    float reverbDryGains[maxChunkSize];

    for (int j = 0; j < n; ++j)
    {
        reverbWetGains[j] = reverbMixRamp.getNextValue();
        reverbDryGains[j] = 1.0f - sendDryLoss * reverbWetGains[j];
    }

    // Damping and size take only the chunk-end value, because the reverb's parameters are set once
    // per chunk.
    const float damping = reverbDampingRamp.skip (n);
    const float size = reverbSizeRamp.skip (n);
    reverbStage.setParameters (size, damping);
    reverbStage.process (left, right, n, reverbWetGains, reverbDryGains);

    for (int j = 0; j < n; ++j)
    {
        float l = left[j];
        float r = stereo ? right[j] : 0.0f;

        pitchShifter.process (l, r, pitchSemisRamp.getNextValue());

        const float w = stereoWidthRamp.getNextValue();

        if (stereo)
        {
            const float mid = (l + r) * 0.5f;
            float side = (l - r) * 0.5f;
            const float lowSide = widthState.tick (side, widthFilter).low;
            // Above a width of 1.25 the side below 150 Hz is removed: the low end stays mono.
            const float keep = 1.0f - juce::jlimit (0.0f, 1.0f, (w - 1.0f) * widthLowSideSlope);
            // At w = 1.1, 60% of the low side is kept and the rest of the side is scaled by 1.1.
            // At w = 0.5 the low side is kept whole and only the upper part is halved.
            side = keep * lowSide + (side - lowSide) * w;
            l = mid + side;
            r = mid - side;
        }

        const float g = outputGainRamp.getNextValue();
        l = softClip (g * l);
        r = softClip (g * r);

        const float gate = tailsGate.getNextValue();

        // When the gate is fully open the processed sample is used as it is; during fades it is
        // mixed linearly with the saved input.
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

    // One peak covers both tails, and both are cleared so each chunk measures only its own return.
    const float peak = std::max (reverbStage.peak, tempoDelay.peak);
    reverbStage.peak = 0.0f;
    tempoDelay.peak = 0.0f;

    // Any chunk at or above the threshold restarts the silence count. After silenceLimit quiet
    // samples, the gate target drops on the next chunk.
    if (ringingOut && tailsRing)
        silentSamples = peak < silenceThreshold ? silentSamples + n : 0;
}
