/*
 * Runs the reverb send in chunks. Each input sample is scaled by its send gain and written into a
 * power-of-two ring that gives about 20 ms of pre-delay. The delayed sample is high-passed into a
 * per-chunk wet buffer, which juce::Reverb then processes. The return is added to the input, which
 * is scaled by the per-sample dry gain. prepare() sizes the ring and must come before process().
 * peak keeps growing until the owner clears it.
 */
#include "engine/ReverbStage.h"

#include <algorithm>
#include <cmath>

void ReverbStage::prepare (double sampleRate, int requestedChannels)
{
    numChannels = std::clamp (requestedChannels, 1, 2);
    reverb.setSampleRate (sampleRate);
    // The pre-delay length is 20 ms in samples, at least 1; at 48000 Hz that is 960.
    preDelaySamples = static_cast<int> (std::max (1L, std::lround (sampleRate * 20.0 / 1000.0)));

    int length = 1;

    // The ring is the smallest power of two above the delay, so positions wrap with a mask; 960
    // samples need 1024, giving a mask of 1023.
    while (length < preDelaySamples + 1)
        length *= 2;

    for (auto& l : preDelay)
        l.assign (static_cast<size_t> (length), 0.0f);

    mask = length - 1;
    highPass.setup (400.0f, 0.70710677f, sampleRate);
    setParameters (0.6f, 0.4f);
    reset();
}

void ReverbStage::reset() noexcept
{
    reverb.reset();

    for (auto& l : preDelay)
        std::fill (l.begin(), l.end(), 0.0f);

    for (auto& s : states)
        s = {};

    peak = 0.0f;
    writePos = 0;
}

void ReverbStage::setParameters (float roomSize, float damping) noexcept
{
    juce::Reverb::Parameters p;
    p.roomSize = std::clamp (roomSize, 0.0f, 1.0f);
    p.damping = std::clamp (damping, 0.0f, 1.0f);
    // The dry level is 0, so the input reaches the output only through dryGains in processChunk.
    p.wetLevel = 0.5f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    reverb.setParameters (p);
}

void ReverbStage::process (float* left, float* right, int numSamples,
                           const float* wetGains, const float* dryGains) noexcept
{
    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        // The last piece holds the remainder, so 70 samples run as 32, 32 and 6 and never overrun
        // the maxChunk-sized wet buffers.
        const auto n = std::min (maxChunk, numSamples - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, n,
                      wetGains + offset, dryGains + offset);
    }
}

void ReverbStage::processChunk (float* left, float* right, int n,
                                const float* wetGains, const float* dryGains) noexcept
{
    const bool stereo = right != nullptr && numChannels > 1;
    float* io[2] = { left, right };
    const int channels = stereo ? 2 : 1;

    for (int i = 0; i < n; ++i)
    {
        // The read slot trails writePos by preDelaySamples, wrapped by the mask, so the value read
        // was written that many samples earlier.
        const auto readPos = static_cast<size_t> ((writePos - preDelaySamples) & mask);
        const auto pos = static_cast<size_t> (writePos);

        for (int c = 0; c < channels; ++c)
        {
            auto& l = preDelay[c];
            const auto delayed = l[readPos];
            l[pos] = io[c][i] * wetGains[i];
            wet[c][i] = states[c].tick (delayed, highPass).high;
        }

        writePos = (writePos + 1) & mask;
    }

    if (stereo)
        reverb.processStereo (wet[0], wet[1], n);
    else
        reverb.processMono (wet[0], n);

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto ret = flushTiny (wet[c][i]);
            io[c][i] = dryGains[i] * io[c][i] + ret;
            // peak measures only the reverb return, not the dry signal, so it shows how loud the
            // tail still is.
            peak = std::max (peak, std::abs (ret));
        }
    }
}
