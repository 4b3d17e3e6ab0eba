/*
 * Sets up and steers the riser outside the per-sample loop. prepare() configures every ramp,
 * filter and effect block for a sample rate. The setters store limited inputs that renderChunk
 * reads each chunk. A from/to pair of sounds and the morph ramp let loadPresetSound() crossfade
 * parameter values rather than switch them. The tails gate ramp decides, through isIdle(), whether
 * chunks are processed or bypassed.
 */
#include "engine/RiserEngine.h"

#include <algorithm>
#include <cmath>

RiserEngine::RiserEngine()
    : fromSound (makeDefaultSound()),
      toSound (fromSound)
{
}

void RiserEngine::prepare (double newSampleRate, int channelCount)
{
    sampleRate = newSampleRate;
    numChannels = juce::jlimit (1, 2, channelCount);

    // Ramp times are in seconds: 20 ms for intensity and the gate, 30 ms for the crossfade, 50 ms
    // for the transport, and 10 ms for each parameter ramp.
    smoothedIntensity.reset (sampleRate, 0.02);
    morph.reset (sampleRate, 0.03);
    tailsGate.reset (sampleRate, 0.02);
    transportGain.reset (sampleRate, 0.05);
    transportGain.setCurrentAndTargetValue (transportRunning ? 1.0f : 0.0f);
    hpCutoffRamp.reset (sampleRate, 0.01);
    forEachParameterRamp ([this] (Ramp& ramp) { ramp.reset (sampleRate, 0.01); });

    highPassPair.sampleRate = sampleRate;
    highPassPair.setCutoff (20.0f, 0.707f);

    // This is the prewarped tangent for a shelf corner. The frequency is capped at 0.49 of the
    // rate to keep tan away from its pole, so 6000 Hz at an 8000 Hz rate uses 3920 Hz.
    const auto cornerTangent = [this] (double hz)
    {
        return static_cast<float> (std::tan (juce::MathConstants<double>::pi
                                             * std::min (hz, 0.49 * sampleRate) / sampleRate));
    };
    shelves.tanLow = cornerTangent (250.0);
    shelves.tanHigh = cornerTangent (6000.0);
    shelves.setGains (0.0f, 0.0f);

    noiseFilter.sampleRate = sampleRate;
    noiseFilter.setFromIntensity (0.0f);

    clearFilterStates();
    resetNoiseSeeds();

    stutterGain = 1.0f;
    // The stutter gain uses a one-pole smoother with a 1.5 ms time constant. At 48000 Hz that is
    // 72 samples, so each sample closes about 1.4% of the remaining gap.
    const auto stutterTimeConstant = static_cast<float> (0.0015 * sampleRate);
    stutterCoef = 1.0f - std::exp (-1.0f / stutterTimeConstant);

    tempoDelay.prepare (sampleRate, numChannels);
    reverbStage.prepare (sampleRate, numChannels);
    pitchShifter.prepare (sampleRate, numChannels);

    widthFilter.setup (150.0f, 0.70710677f, sampleRate);

    // A tail counts as finished after 100 ms of quiet return, which is 4800 samples at 48000 Hz.
    silenceLimit = static_cast<int> (0.1 * sampleRate);

    smoothedIntensity.setCurrentAndTargetValue (intensity);

    fromSound = toSound;
    morph.setCurrentAndTargetValue (1.0f);

    reset();

    // The starting state follows the raw intensity. When it is active, the gate opens at once and
    // the ramps jump to their targets, so the first chunk needs no fade-in.
    if (intensity >= activeThreshold)
    {
        tailsGate.setCurrentAndTargetValue (1.0f);
        snapToTargets();
    }
    else
    {
        tailsGate.setCurrentAndTargetValue (0.0f);
    }
}

void RiserEngine::reset()
{
    clearFilterStates();
    resetNoiseSeeds();
    stutterGain = 1.0f;

    tempoDelay.reset();
    reverbStage.reset();
    pitchShifter.reset();

    ringingOut = false;
    resetDone = true;
    silentSamples = 0;
}

void RiserEngine::snapToTargets()
{
    silentSamples = 0;
    ringingOut = false;

    // The ramps' current values are used, not their targets, so the snap matches the point already
    // reached.
    computeTargets (smoothedIntensity.getCurrentValue(), morph.getCurrentValue());

    hpCutoffRamp.setCurrentAndTargetValue (hpCutoffRamp.getTargetValue());
    forEachParameterRamp ([] (Ramp& ramp) { ramp.setCurrentAndTargetValue (ramp.getTargetValue()); });

    // NaN never compares equal, so the next processed sample recomputes every coefficient.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    cachedCutoff = cachedResonance = cachedLowShelfDb = cachedHighShelfDb = cachedDrive = nan;

    // The reverb parameters are otherwise set only once per chunk, so they are set here to start
    // at the new room.
    reverbStage.setParameters (reverbSizeRamp.getTargetValue(), reverbDampingRamp.getTargetValue());
}

void RiserEngine::setIntensity (float newIntensity)
{
    intensity = juce::jlimit (0.0f, 1.0f, newIntensity);
    smoothedIntensity.setTargetValue (intensity);
}

void RiserEngine::setTempo (double newBpm)
{
    if (std::isfinite (newBpm) && newBpm > 0.0)
        bpm = juce::jlimit (30.0, 300.0, newBpm);
}

void RiserEngine::setSongPosition (double beats, bool valid)
{
    if (valid && std::isfinite (beats))
        songPositionBeats = beats;
}

void RiserEngine::setTransportRunning (bool running)
{
    transportRunning = running;
    transportGain.setTargetValue (running ? 1.0f : 0.0f);
}

void RiserEngine::setAmounts (const float* values)
{
    for (std::size_t e = 0; e < numEffects; ++e)
        amounts.values[e] = juce::jlimit (0.0f, 1.5f, values[e]);
}

void RiserEngine::loadPresetSound (const PresetSound& sound)
{
    // While idle nothing from the engine is heard, so the sound is replaced outright with no
    // crossfade.
    if (isIdle())
    {
        toSound = sound;
        fromSound = toSound;
        morph.setCurrentAndTargetValue (1.0f);
        return;
    }

    // The sound that is mostly heard becomes the start of the new crossfade; one that was reached
    // less than half way is dropped.
    if (morph.getCurrentValue() >= 0.5f)
        fromSound = toSound;

    toSound = sound;
    // Restarting the morph at 0 means the values first come entirely from fromSound and then glide
    // to the new sound. For example, if a crossfade stood at 0.3, the half-reached sound is
    // dropped. The jump from 0.3 back to 0 is then smoothed only by the 10 ms parameter ramps.
    morph.setCurrentAndTargetValue (0.0f);
    morph.setTargetValue (1.0f);
}

void RiserEngine::process (float* const* channels, int channelCount, int numSamples)
{
    // Channels beyond the prepared count are left untouched, and at most the first two are
    // processed.
    const int count = std::min (channelCount, numChannels);

    if (count <= 0 || numSamples <= 0 || channels == nullptr || channels[0] == nullptr)
        return;

    float* const left = channels[0];
    float* const right = (count >= 2 && channels[1] != nullptr) ? channels[1] : nullptr;

    // Blocks are cut to maxChunkSize so renderChunk's fixed stack buffers are never exceeded; 100
    // samples run as 32, 32, 32 and 4.
    for (int offset = 0; offset < numSamples; offset += maxChunkSize)
        renderChunk (left + offset,
                     right != nullptr ? right + offset : nullptr,
                     std::min (maxChunkSize, numSamples - offset));
}

bool RiserEngine::isIdle() const noexcept
{
    // The engine is idle only once the gate has finished ramping down, so a closing gate still
    // gets its fade-out rendered.
    return ! tailsGate.isSmoothing() && tailsGate.getCurrentValue() <= 0.0f;
}

void RiserEngine::clearFilterStates() noexcept
{
    for (auto& stage : highPassState)
        for (auto& state : stage)
            state = {};

    for (auto& shelf : shelfState)
        for (auto& state : shelf)
            state = {};

    for (auto& state : noiseState)
        state = {};

    widthState = {};
}

void RiserEngine::resetNoiseSeeds() noexcept
{
    // Fixed seeds make the noise the same after every reset; the two seeds differ so the channels
    // get different sequences.
    noiseSeeds[0] = 0x9e3779b9u;
    noiseSeeds[1] = 0x7f4a7c15u;
}
