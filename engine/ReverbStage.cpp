#include "engine/ReverbStage.h"

#include <algorithm>
#include <cmath>

void ReverbStage::prepare (double sampleRate, int requestedChannels)
{
    numChannels = std::clamp (requestedChannels, 1, 2);
    reverb.setSampleRate (sampleRate);
    preDelaySamples = static_cast<int> (std::max (1L, std::lround (sampleRate * 20.0 / 1000.0)));

    int length = 1;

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
        const auto n = std::min (maxChunk, numSamples - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, n,
                      wetGains + offset, dryGains + offset);
    }
}

void ReverbStage::processChunk (float* left, float* right, int n,
                                const float* wetGains, const float* dryGains) noexcept
{
    const bool stereo = right != nullptr && numChannels > 1;
    // The mono path runs the same pairs with the right lane fed from a scratch copy and dropped.
    float* const sendRight = stereo ? right : left;
    float* const lineLeft = preDelay[0].data();
    float* const lineRight = preDelay[1].data();
    const int lineMask = mask;
    const int delay = preDelaySamples;
    int pos = writePos;

    SvfPair filter;
    filter.setCoefficients (highPass);
    filter.load (states[0], states[1]);

    // Send path: delayed by exactly preDelaySamples, then high-passed.
    for (int i = 0; i < n; ++i)
    {
        const auto readPos = (pos - delay) & lineMask;
        const auto delayed = FloatPair::of (lineLeft[readPos], stereo ? lineRight[readPos] : 0.0f);
        const auto send = FloatPair::of (left[i], sendRight[i]) * FloatPair (wetGains[i]);
        lineLeft[pos] = send.left();

        if (stereo)
            lineRight[pos] = send.right();

        const auto filtered = filter.tick (delayed).high;
        wet[0][i] = filtered.left();

        if (stereo)
            wet[1][i] = filtered.right();
        pos = (pos + 1) & lineMask;
    }

    filter.store (states[0], states[1], stereo);
    writePos = pos;

    if (stereo)
        reverb.processStereo (wet[0], wet[1], n);
    else
        reverb.processMono (wet[0], n);

    // Return path.
    auto peaks = FloatPair (peak);

    for (int i = 0; i < n; ++i)
    {
        const auto ret = flushTiny (FloatPair::of (wet[0][i], stereo ? wet[1][i] : 0.0f));
        const auto out = FloatPair (dryGains[i]) * FloatPair::of (left[i], sendRight[i]) + ret;
        peaks = ret.magnitude().maxInto (peaks);
        left[i] = out.left();

        if (stereo)
            right[i] = out.right();
    }

    peak = std::max (peaks.left(), peaks.right());
}
