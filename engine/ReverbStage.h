#pragma once

#include "engine/Svf.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The reverb send: a per-sample send gain, a 20 ms pre-delay, a 400 Hz
    high-pass, then juce::Reverb (wet only), added to the dry signal scaled by
    a per-sample dry gain.

    Call order: prepare() (allocates; not while processing), then per chunk
    setParameters() and process(). reset(), setParameters() and process()
    allocate nothing and take no lock. The owner reads `peak` (largest reverb
    return) and sets it to 0.
*/
struct ReverbStage
{
    static constexpr int maxChunk = 32;

    juce::Reverb reverb;
    int numChannels = 2;
    std::vector<float> preDelay[2];
    int preDelaySamples = 1;
    int mask = 0;
    int writePos = 0;
    SvfCoefficients highPass;
    SvfState states[2];
    float wet[2][maxChunk] = {};
    float peak = 0.0f;

    /** Sizes the pre-delay for this rate; channels limited to 1..2. */
    void prepare (double sampleRate, int requestedChannels);

    /** Clears the reverb, the pre-delay lines and the filter states. */
    void reset() noexcept;

    /** Room size and damping, each limited to 0..1. */
    void setParameters (float roomSize, float damping) noexcept;

    /** Processes in place. right may be null (then only left is processed, as
        mono); so does a stage prepared for one channel. wetGains and dryGains
        hold one value per sample. The engine passes chunks of up to maxChunk
        samples; longer blocks are worked through in pieces of that size. */
    void process (float* left, float* right, int numSamples,
                  const float* wetGains, const float* dryGains) noexcept;

private:
    void processChunk (float* left, float* right, int numSamples,
                       const float* wetGains, const float* dryGains) noexcept;
};
