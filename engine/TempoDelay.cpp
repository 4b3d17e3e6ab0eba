/*
 * Runs a tempo-synced delay over one or two power-of-two ring buffers, one sample per process()
 * call. prepare() sizes the lines and filters, then calls reset(). handOverDelayTime() sets the
 * delay time once per chunk: it snaps after a reset and otherwise crossfades between two read
 * taps. process() reads the taps, advances the crossfade, filters each tap and writes input plus
 * feedback at writePos. filled limits how far back a tap may read, so reset() can forget old audio
 * without clearing memory.
 */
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

    // Example: a dotted eighth (0.75 beat) at 120 BPM and 48 kHz is 0.5 * 0.75 * 48000 = 18000
    // samples.
    return 60.0 / std::clamp (bpm, 30.0, 300.0) * beats * sampleRate;
}

void TempoDelay::prepare (double newSampleRate, int requestedChannels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp (requestedChannels, 1, 2);

    // Four seconds plus 12 samples, rounded up to a power of two so mask can wrap indices; at 48
    // kHz, 192012 becomes 262144.
    const auto needed = static_cast<int> (std::ceil (4.0 * sampleRate)) + 12;
    int length = 1;

    while (length < needed)
        length *= 2;

    for (auto& l : line)
        l.assign (static_cast<size_t> (length), 0.0f);

    mask = length - 1;
    // 30 ms in samples, at least 1; at 48 kHz the crossfade takes 1440 steps.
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
    // Capped at mask - 4 so both interpolation points stay within the line's length.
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

    // Anything older than what was written since reset() reads as silence, which is how reset()
    // forgets the line.
    if (i < 1 || i > filled)
        return 0.0f;

    const auto& l = line[channel];
    const auto idx = (writePos - i) & mask;
    const auto a = l[static_cast<size_t> (idx)];
    // The older neighbour at i + 1 counts as silence if it has not been written yet.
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

void TempoDelay::process (float& left, float& right, float mix, float feedback,
                          float pingPong, float dryGain) noexcept
{
    const auto tapL = readCrossfaded (0);
    const auto tapR = numChannels > 1 ? readCrossfaded (1) : 0.0f;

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

    const auto fL = filterTap (tapL, 0);
    const auto pos = static_cast<size_t> (writePos);

    if (numChannels == 1)
    {
        line[0][pos] = flushTiny (left * mix + fL * feedback);
        peak = std::max (peak, std::abs (fL));
        left = left * dryGain + fL;
    }
    else
    {
        const auto fR = filterTap (tapR, 1);
        const auto p = pingPong;
        const auto q = 1.0f - p;
        const auto sendL = left * mix;
        const auto sendR = right * mix;

        // pingPong p blends two routings. At p = 0 each line feeds itself and takes its own input.
        // At p = 1 the input enters only the left line as a mono sum, and each line is fed by the
        // other's tap, so the repeats alternate sides.
        line[0][pos] = flushTiny ((sendL + sendR) * 0.5f * p + sendL * q + (q * fL + p * fR) * feedback);
        line[1][pos] = flushTiny ((q * fR + p * fL) * feedback + sendR * q);

        right = right * dryGain + fR;
        left = left * dryGain + fL;
        peak = std::max (peak, std::max (std::abs (fL), std::abs (fR)));
    }

    writePos = (writePos + 1) & mask;

    // filled stops at the line length, mask + 1.
    if (filled <= mask)
        ++filled;
}
