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

namespace
{
/** The delay's positions and delay-time crossfade, copied out of the members for a run of
    samples (so that writes to the lines cannot force them back to memory on every sample) and
    stored back after it. */
struct Cursor
{
    explicit Cursor (const TempoDelay& d) noexcept
        : mask (d.mask), writePos (d.writePos), filled (d.filled), currentDelay (d.currentDelay),
          nextDelay (d.nextDelay), crossfade (d.crossfade), crossfadeStep (d.crossfadeStep),
          crossfading (d.crossfading)
    {
    }

    void storeTo (TempoDelay& d) const noexcept
    {
        d.writePos = writePos;
        d.filled = filled;
        d.currentDelay = currentDelay;
        d.crossfade = crossfade;
        d.crossfading = crossfading;
    }

    /** One interpolated read, d samples back, through read (index) of one line (a float) or of
        both (a FloatPair). */
    template <typename T, typename Read>
    T readTap (float d, Read&& read) const noexcept
    {
        const auto i = static_cast<int> (d);

        if (i < 1 || i > filled)
            return T (0.0f);

        const auto idx = (writePos - i) & mask;
        const T a = read (idx);
        // For the first sample that reaches the delay, the interpolation partner counts as 0.
        const T b = (i + 1 > filled) ? T (0.0f) : read ((idx - 1) & mask);

        return a + T (d - static_cast<float> (i)) * (b - a);
    }

    template <typename T, typename Read>
    T readCrossfaded (Read&& read) const noexcept
    {
        auto tap = readTap<T> (currentDelay, read);

        if (crossfading)
            tap = tap + (readTap<T> (nextDelay, read) - tap) * T (crossfade);

        return tap;
    }

    /** Moves on by one sample, after this sample's reads and writes. */
    void advance() noexcept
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

        writePos = (writePos + 1) & mask;

        if (filled <= mask)
            ++filled;
    }

    const int mask;
    int writePos, filled;
    float currentDelay;
    const float nextDelay;
    float crossfade;
    const float crossfadeStep;
    bool crossfading;
};
} // namespace

float TempoDelay::readTap (int channel, float delaySamples) const noexcept
{
    const float* l = line[channel].data();
    return Cursor (*this).readTap<float> (delaySamples, [l] (int idx) { return l[idx]; });
}

float TempoDelay::filterTap (float tap, int channel) noexcept
{
    const auto high = states[channel].tick (tap, highPass).high;
    return states[2 + channel].tick (high, lowPass).low;
}

void TempoDelay::process (float& left, float& right, float mix, float feedback,
                          float pingPong, float dryGain) noexcept
{
    processChunk (&left, &right, 1, &mix, &feedback, &pingPong, &dryGain);
}

void TempoDelay::processChunk (float* left, float* right, int numSamples, const float* mix,
                               const float* feedback, const float* pingPong, const float* dryGain) noexcept
{
    Cursor cursor (*this);
    float* const lineLeft = line[0].data();
    float* const lineRight = line[1].data();

    if (numChannels == 1)
    {
        const auto read = [lineLeft] (int idx) { return lineLeft[idx]; };

        for (int j = 0; j < numSamples; ++j)
        {
            const auto fL = filterTap (cursor.readCrossfaded<float> (read), 0);
            lineLeft[cursor.writePos] = flushTiny (left[j] * mix[j] + fL * feedback[j]);
            peak = std::max (peak, std::abs (fL));
            left[j] = left[j] * dryGain[j] + fL;
            cursor.advance();
        }

        cursor.storeTo (*this);
        return;
    }

    SvfPair hp, lp;
    hp.setCoefficients (highPass);
    hp.load (states[0], states[1]);
    lp.setCoefficients (lowPass);
    lp.load (states[2], states[3]);

    const auto read = [lineLeft, lineRight] (int idx) { return FloatPair::of (lineLeft[idx], lineRight[idx]); };
    auto peaks = FloatPair (peak);

    for (int j = 0; j < numSamples; ++j)
    {
        const auto in = FloatPair::of (left[j], right != nullptr ? right[j] : 0.0f);
        const auto f = lp.tick (hp.tick (cursor.readCrossfaded<FloatPair> (read)).high).low;
        const FloatPair p (pingPong[j]);
        const FloatPair q (1.0f - pingPong[j]);
        const auto send = in * FloatPair (mix[j]);

        // Left line: half the mono sum of the send by p plus the left send by q; right line: the
        // right send by q. The feedback crosses between the lines by p.
        const auto sendSum = (send + send.swapped()) * FloatPair (0.5f) * p;
        const auto direct = send * q;
        const auto written = flushTiny (direct.withLeftOf (sendSum + direct)
                                        + (q * f + p * f.swapped()) * FloatPair (feedback[j]));
        lineLeft[cursor.writePos] = written.left();
        lineRight[cursor.writePos] = written.right();
        cursor.advance();

        peaks = f.magnitude().maxInto (peaks);
        const auto out = in * FloatPair (dryGain[j]) + f;
        left[j] = out.left();

        if (right != nullptr)
            right[j] = out.right();
    }

    hp.store (states[0], states[1], true);
    lp.store (states[2], states[3], true);
    cursor.storeTo (*this);
    peak = std::max (peaks.left(), peaks.right());
}
