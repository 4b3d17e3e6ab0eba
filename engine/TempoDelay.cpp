#include "engine/TempoDelay.h"

#include <algorithm>
#include <cmath>

double delayTimeInSamples (DelayDivision division, double bpm, double sampleRate) noexcept
{
    double beats = 0.75;

    switch (static_cast<int> (division))
    {
        case 0:  beats = 0.25; break;
        case 1:  beats = 1.0 / 3.0; break;
        case 2:  beats = 0.5; break;
        case 3:  beats = 0.75; break;
        case 4:  beats = 1.0; break;
        case 5:  beats = 1.5; break;
        case 6:  beats = 2.0; break;
        default: break;
    }

    return 60.0 / std::clamp (bpm, 30.0, 300.0) * beats * sampleRate;
}

void TempoDelay::prepare (double newSampleRate, int requestedChannels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp (requestedChannels, 1, 2);

    const auto needed = static_cast<int> (std::ceil (4.0 * sampleRate)) + 12;
    int length = 1;

    while (length < needed)
        length *= 2;

    for (auto& l : line)
        l.assign (static_cast<size_t> (length), 0.0f);

    mask = length - 1;
    crossfadeStep = 1.0f / static_cast<float> (std::max (1L, std::lround (0.03 * sampleRate)));
    highPass.setup (300.0f, 0.70710677f, sampleRate);
    lowPass.setup (8000.0f, 0.70710677f, sampleRate);
    writePos = 0;
    reset();
}

void TempoDelay::reset() noexcept
{
    filled = 0;

    for (auto& s : states)
        s = {};

    crossfading = false;
    snapNext = true;
    crossfade = 0.0f;
    peak = 0.0f;
}

void TempoDelay::handOverDelayTime (DelayDivision division, double bpm) noexcept
{
    const auto d = static_cast<float> (std::min (delayTimeInSamples (division, bpm, sampleRate),
                                                 static_cast<double> (mask - 4)));

    if (snapNext)
    {
        crossfading = false;
        snapNext = false;
        nextDelay = currentDelay = d;
    }
    else if (! crossfading && std::abs (d - currentDelay) > 0.5f)
    {
        nextDelay = d;
        crossfade = 0.0f;
        crossfading = true;
    }
}

float TempoDelay::readTap (int channel, float delaySamples) const noexcept
{
    const auto i = static_cast<int> (delaySamples);

    if (i < 1 || i > filled)
        return 0.0f;

    const auto& l = line[channel];
    const auto idx = (writePos - i) & mask;
    const auto a = l[static_cast<size_t> (idx)];
    const auto b = (i + 1 > filled) ? 0.0f : l[static_cast<size_t> ((idx - 1) & mask)];

    return a + (delaySamples - static_cast<float> (i)) * (b - a);
}

float TempoDelay::readCrossfaded (int channel) const noexcept
{
    auto tap = readTap (channel, currentDelay);

    if (crossfading)
        tap += (readTap (channel, nextDelay) - tap) * crossfade;

    return tap;
}

float TempoDelay::filterTap (float tap, int channel) noexcept
{
    const auto high = states[channel].tick (tap, highPass).high;
    return states[2 + channel].tick (high, lowPass).low;
}

FloatPair TempoDelay::readTapPair (float delaySamples) const noexcept
{
    const auto i = static_cast<int> (delaySamples);

    if (i < 1 || i > filled)
        return FloatPair (0.0f);

    const auto idx = static_cast<size_t> ((writePos - i) & mask);
    const auto a = FloatPair::of (line[0][idx], line[1][idx]);
    FloatPair b (0.0f);

    if (i + 1 <= filled)
    {
        const auto before = static_cast<size_t> ((idx - 1) & static_cast<size_t> (mask));
        b = FloatPair::of (line[0][before], line[1][before]);
    }

    return a + FloatPair (delaySamples - static_cast<float> (i)) * (b - a);
}

void TempoDelay::advanceCrossfade() noexcept
{
    if (crossfading)
    {
        crossfade += crossfadeStep;

        if (crossfade >= 1.0f)
        {
            currentDelay = nextDelay;
            crossfade = 0.0f;
            crossfading = false;
        }
    }
}

void TempoDelay::advanceWritePosition() noexcept
{
    writePos = (writePos + 1) & mask;

    if (filled <= mask)
        ++filled;
}

TempoDelay::StereoFilters TempoDelay::loadStereoFilters() const noexcept
{
    StereoFilters f;
    f.highPass.setCoefficients (highPass);
    f.highPass.load (states[0], states[1]);
    f.lowPass.setCoefficients (lowPass);
    f.lowPass.load (states[2], states[3]);
    return f;
}

void TempoDelay::storeStereoFilters (const StereoFilters& filters) noexcept
{
    filters.highPass.store (states[0], states[1], true);
    filters.lowPass.store (states[2], states[3], true);
}

FloatPair TempoDelay::processStereoFrame (FloatPair in, float mix, float feedback, float pingPong,
                                          float dryGain, StereoFilters& filters, FloatPair& peaks) noexcept
{
    auto tap = readTapPair (currentDelay);

    if (crossfading)
        tap = tap + (readTapPair (nextDelay) - tap) * FloatPair (crossfade);

    advanceCrossfade();

    const auto f = filters.lowPass.tick (filters.highPass.tick (tap).high).low;
    const FloatPair p (pingPong);
    const FloatPair q (1.0f - pingPong);
    const auto send = in * FloatPair (mix);

    // Left line: half the mono sum of the send by p plus the left send by q; right line: the
    // right send by q. The feedback crosses between the lines by p.
    const auto sendSum = (send + send.swapped()) * FloatPair (0.5f) * p;
    const auto direct = send * q;
    const auto written = flushTiny (direct.withLeftOf (sendSum + direct)
                                    + (q * f + p * f.swapped()) * FloatPair (feedback));

    const auto pos = static_cast<size_t> (writePos);
    line[0][pos] = written.left();
    line[1][pos] = written.right();
    advanceWritePosition();

    peaks = f.magnitude().maxInto (peaks);
    return in * FloatPair (dryGain) + f;
}

void TempoDelay::process (float& left, float& right, float mix, float feedback,
                          float pingPong, float dryGain) noexcept
{
    if (numChannels == 1)
    {
        const auto tapL = readCrossfaded (0);
        advanceCrossfade();
        const auto fL = filterTap (tapL, 0);

        line[0][static_cast<size_t> (writePos)] = flushTiny (left * mix + fL * feedback);
        peak = std::max (peak, std::abs (fL));
        left = left * dryGain + fL;
        advanceWritePosition();
        return;
    }

    auto filters = loadStereoFilters();
    auto peaks = FloatPair (peak);
    const auto out = processStereoFrame (FloatPair::of (left, right), mix, feedback, pingPong,
                                         dryGain, filters, peaks);
    storeStereoFilters (filters);
    left = out.left();
    right = out.right();
    peak = std::max (peaks.left(), peaks.right());
}

void TempoDelay::processChunk (float* left, float* right, int numSamples, const float* mix,
                               const float* feedback, const float* pingPong, const float* dryGain) noexcept
{
    if (numChannels == 1)
    {
        float unused = 0.0f;

        for (int j = 0; j < numSamples; ++j)
            process (left[j], unused, mix[j], feedback[j], pingPong[j], dryGain[j]);

        return;
    }

    auto filters = loadStereoFilters();
    auto peaks = FloatPair (peak);

    for (int j = 0; j < numSamples; ++j)
    {
        const auto in = FloatPair::of (left[j], right != nullptr ? right[j] : 0.0f);
        const auto out = processStereoFrame (in, mix[j], feedback[j], pingPong[j], dryGain[j],
                                             filters, peaks);
        left[j] = out.left();

        if (right != nullptr)
            right[j] = out.right();
    }

    storeStereoFilters (filters);
    peak = std::max (peaks.left(), peaks.right());
}
