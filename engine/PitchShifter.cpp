/*
 * Writes each sample into a power-of-two ring and reads it back through two taps half a window
 * apart. Each tap's delay changes by (1 − ratio) per sample, so the taps read at the pitch ratio.
 * A raised cosine of the phase crossfades the taps, silencing each one where it wraps. prepare
 * must precede process, and a smoothstep of |semitones| sets the wet mix.
 */
#include "engine/PitchShifter.h"

#include <algorithm>
#include <cmath>

void PitchShifter::prepare (double sampleRate, int requestedChannels)
{
    numChannels = std::clamp (requestedChannels, 1, 2);
    // 0.04 s of samples with a floor of 64, for example 1764 at 44.1 kHz.
    windowSamples = static_cast<float> (std::max (sampleRate * static_cast<double> (0.04f), 64.0));

    int length = 1;

    // Smallest power of two covering the window plus a margin, 2048 at 44.1 kHz, so & mask wraps
    // every index.
    while (length < static_cast<int> (windowSamples) + 8)
        length *= 2;

    for (auto& b : buffer)
        b.assign (static_cast<size_t> (length), 0.0f);

    mask = length - 1;
    reset();
}

void PitchShifter::reset() noexcept
{
    for (auto& b : buffer)
        std::fill (b.begin(), b.end(), 0.0f);

    writePos = 0;
    phase = 0.0f;
}

float PitchShifter::readShifted (int channel, float delayA, float delayB, float weightA) const noexcept
{
    const auto& b = buffer[channel];

    auto readAt = [&] (float d)
    {
        const auto i = static_cast<int> (d);
        // With a power-of-two length, & mask also wraps negative differences into range.
        const auto idx = (writePos - i) & mask;
        const auto s0 = b[static_cast<size_t> (idx)];
        // The sample one step older; the fractional delay interpolates linearly between the two.
        const auto s1 = b[static_cast<size_t> ((idx - 1) & mask)];
        return s0 + (s1 - s0) * (d - static_cast<float> (i));
    };

    return readAt (delayA) * weightA + readAt (delayB) * (1.0f - weightA);
}

void PitchShifter::process (float& left, float& right, float semitones) noexcept
{
    const auto pos = static_cast<size_t> (writePos);
    buffer[0][pos] = left;

    if (numChannels > 1)
        buffer[1][pos] = right;

    const auto ratio = std::exp2 (semitones / 12.0f);
    phase += (1.0f - ratio) / windowSamples;
    // Keeps phase in 0..1 whichever way the pitch moves.
    phase -= std::floor (phase);

    const auto other = phase + 0.5f;
    const auto delayA = phase * windowSamples + 1.0f;
    const auto delayB = (other - std::floor (other)) * windowSamples + 1.0f;
    const auto weightA = 0.5f - 0.5f * std::cos (6.2831855f * phase);

    // wet is 0 at 0 semitones, so the input passes untouched; 0.25 semitones gives t = 0.5 and wet
    // = 0.5.
    const auto t = std::clamp (2.0f * std::abs (semitones), 0.0f, 1.0f);
    const auto wet = t * t * (3.0f - 2.0f * t);

    if (wet > 0.0f)
    {
        left += (readShifted (0, delayA, delayB, weightA) - left) * wet;

        if (numChannels > 1)
            right += (readShifted (1, delayA, delayB, weightA) - right) * wet;
    }

    writePos = (writePos + 1) & mask;
}
