#include "engine/PitchShifter.h"

#include <algorithm>
#include <cmath>

void PitchShifter::prepare (double sampleRate, int requestedChannels)
{
    numChannels = std::clamp (requestedChannels, 1, 2);
    windowSamples = static_cast<float> (std::max (sampleRate * static_cast<double> (0.04f), 64.0));

    int length = 1;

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

void PitchShifter::process (float& left, float& right, float semitones) noexcept
{
    processChunk (&left, &right, 1, &semitones);
}

void PitchShifter::processChunk (float* left, float* right, int numSamples, const float* semitones) noexcept
{
    const bool stereo = numChannels > 1;
    const bool writeRight = stereo && right != nullptr;
    // Locals rather than members, so that the writes to the channels cannot force them back to
    // memory on every sample.
    float* const historyLeft = buffer[0].data();
    float* const historyRight = buffer[1].data();
    const int lineMask = mask;
    const float window = windowSamples;
    int pos = writePos;
    float ph = phase;
    float increment = 0.0f;
    float wet = 0.0f;

    // Both channels' interpolated reads d samples back (the sample just written is d = 0).
    const auto readPair = [&] (float d)
    {
        const auto i = static_cast<int> (d);
        const auto idx = static_cast<size_t> ((pos - i) & lineMask);
        const auto before = static_cast<size_t> ((pos - i - 1) & lineMask);
        const auto s0 = FloatPair::of (historyLeft[idx], historyRight[idx]);
        const auto s1 = FloatPair::of (historyLeft[before], historyRight[before]);
        return s0 + (s1 - s0) * FloatPair (d - static_cast<float> (i));
    };

    for (int j = 0; j < numSamples; ++j)
    {
        const auto in = FloatPair::of (left[j], (stereo && right != nullptr) ? right[j] : 0.0f);
        historyLeft[pos] = in.left();

        // History is written on every sample, also while the shifter is silent.
        if (stereo)
            historyRight[pos] = in.right();

        // While the pitch holds still, so do the phase step and the blend.
        if (j == 0 || semitones[j] != semitones[j - 1])
        {
            const auto ratio = std::exp2 (semitones[j] / 12.0f);
            increment = (1.0f - ratio) / window;

            const auto t = std::clamp (2.0f * std::abs (semitones[j]), 0.0f, 1.0f);
            wet = t * t * (3.0f - 2.0f * t);
        }

        ph += increment;
        ph -= std::floor (ph);

        if (wet > 0.0f)
        {
            const auto other = ph + 0.5f;
            const auto delayA = ph * window + 1.0f;
            const auto delayB = (other - std::floor (other)) * window + 1.0f;
            const auto weightA = 0.5f - 0.5f * std::cos (6.2831855f * ph);

            const auto shifted = readPair (delayA) * FloatPair (weightA)
                               + readPair (delayB) * FloatPair (1.0f - weightA);
            const auto out = in + (shifted - in) * FloatPair (wet);
            left[j] = out.left();

            if (writeRight)
                right[j] = out.right();
        }

        pos = (pos + 1) & lineMask;
    }

    writePos = pos;
    phase = ph;
}
