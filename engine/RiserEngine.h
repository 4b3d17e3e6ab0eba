#pragma once

#include "engine/HighPassPair.h"
#include "engine/MacroCurve.h"
#include "engine/NoiseBandFilter.h"
#include "engine/PitchShifter.h"
#include "engine/PresetRecords.h"
#include "engine/ReverbStage.h"
#include "engine/ShelfPair.h"
#include "engine/Svf.h"
#include "engine/TempoDelay.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/** The riser: renders the whole effect chain in place on one or two channels from INTENSITY,
    the fifteen macro curves of the current sound and the nine effect amounts.

    Chain of a processed chunk: high-pass (one or two stages), low shelf, high shelf, drive, noise
    layer, stutter gate, tempo delay, reverb, pitch shift, stereo width, output gain, soft clip,
    then a crossfade with the unprocessed input by the tails gate. While the tails gate is closed
    the engine is bypassed and leaves the samples exactly as they came in.

    Rules for callers:
    - One thread at a time. prepare() allocates (through the delay, reverb and pitch blocks) and
      must run before the first process(), and again whenever the sample rate or channel count
      changes; it never runs concurrently with process().
    - process(), the setters and loadPresetSound() take no lock and allocate nothing.
    - The processor writes tailsRing and volumeRide directly before each process() call.

    Everything is public so that tests and benchmarks can look at the state; only the operations
    and the two flags are meant for the processor.
*/
class RiserEngine
{
public:
    /** The longest chunk renderChunk() takes; process() cuts blocks into chunks of this length. */
    static constexpr int maxChunkSize = 32;

    /** INTENSITY at or above which the engine processes. */
    static constexpr float activeThreshold = 0.001f;

    RiserEngine();

    /** Sizes and clears everything for a new audio set-up; drops any crossfade and starts either
        bypassed (intensity below the threshold) or fully processed at the current targets. */
    void prepare (double newSampleRate, int channelCount);

    /** Clears the signal state of every block (not the ramps, caches, sounds or flags). */
    void reset();

    /** Recomputes every parameter target for the current smoothed intensity and crossfade
        position and makes the parameter ramps jump there. */
    void snapToTargets();

    void setIntensity (float newIntensity);
    /** Ignored unless finite and above 0; limited to 30..300 BPM. */
    void setTempo (double newBpm);
    /** Takes the position (quarter-note beats) only when valid is true and it is finite. */
    void setSongPosition (double beats, bool valid);
    /** The noise layer follows the transport through a 50 ms ramp. */
    void setTransportRunning (bool running);
    /** Reads nine values in EffectId order, each limited to 0..1.5. */
    void setAmounts (const float* values);

    /** Makes the sound current: at once while idle, otherwise through a 30 ms crossfade of the
        parameter values. */
    void loadPresetSound (const PresetSound& sound);

    /** Renders a block in place on the first one or two channels, in chunks of at most 32. */
    void process (float* const* channels, int channelCount, int numSamples);

    /** True when the tails gate is fully closed, so chunks are bypassed. */
    bool isIdle() const noexcept;

    /** Sets the target of every parameter ramp, the stutter rate and the delay time for the given
        smoothed intensity and crossfade position. */
    void computeTargets (float smoothed, float crossfade);

    /** Renders 1..32 samples in place; right is null for mono. */
    void renderChunk (float* left, float* right, int numSamples);

    /** The output limiter: linear up to its threshold, then a tanh knee that never exceeds
        0.96605086 in magnitude. Results below 1e-15 in magnitude are flushed to 0. */
    static float softClip (float x) noexcept;

    //==============================================================================================
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using MultiplicativeRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    double sampleRate = 44100.0;
    int numChannels = 2;
    double bpm = 120.0;
    double songPositionBeats = 0.0;
    float intensity = 0.0f;
    bool tailsRing = false;
    bool volumeRide = true;
    EffectAmounts amounts;
    PresetSound fromSound;
    PresetSound toSound;

    Ramp smoothedIntensity { 0.0f };
    Ramp morph { 1.0f };
    Ramp tailsGate { 0.0f };
    Ramp transportGain { 1.0f };
    bool transportRunning = true;

    MultiplicativeRamp hpCutoffRamp { 20.0f };
    // The sixteen linear parameter ramps, treated alike by prepare() and snapToTargets().
    Ramp hpResonanceRamp, hpSlopeRamp, lowShelfGainRamp, highShelfGainRamp, delayMixRamp,
         delayFeedbackRamp, pingPongRamp, reverbMixRamp, reverbSizeRamp, reverbDampingRamp,
         stereoWidthRamp, outputGainRamp, noiseLevelRamp, stutterDepthRamp, driveAmountRamp,
         pitchSemisRamp;
    int stutterRateIndex = 0;

    float cachedCutoff = 0.0f;
    float cachedResonance = 0.0f;
    float cachedLowShelfDb = 0.0f;
    float cachedHighShelfDb = 0.0f;
    float cachedDrive = 0.0f;
    float drivePreGain = 1.0f;
    float driveNormalise = 1.0f;
    float driveMix = 0.0f;

    HighPassPair highPassPair;
    SvfState highPassState[2][2] {};
    ShelfPair shelves;
    SvfState shelfState[2][2] {};
    NoiseBandFilter noiseFilter;
    SvfState noiseState[2] {};
    std::uint32_t noiseSeeds[2] { 0x9e3779b9u, 0x7f4a7c15u };
    float stutterGain = 1.0f;
    float stutterCoef = 0.01f;

    TempoDelay tempoDelay;
    ReverbStage reverbStage;
    PitchShifter pitchShifter;

    SvfCoefficients widthFilter;
    SvfState widthState;

    bool ringingOut = false;
    bool resetDone = true;
    int silentSamples = 0;
    int silenceLimit = 4410;

private:
    template <typename Fn>
    void forEachParameterRamp (Fn&& fn)
    {
        for (auto* ramp : { &hpResonanceRamp, &hpSlopeRamp, &lowShelfGainRamp, &highShelfGainRamp,
                            &delayMixRamp, &delayFeedbackRamp, &pingPongRamp, &reverbMixRamp,
                            &reverbSizeRamp, &reverbDampingRamp, &stereoWidthRamp, &outputGainRamp,
                            &noiseLevelRamp, &stutterDepthRamp, &driveAmountRamp, &pitchSemisRamp })
            fn (*ramp);
    }

    void clearFilterStates() noexcept;
    void resetNoiseSeeds() noexcept;
    void updateDriveFactors (float drive) noexcept;
};
