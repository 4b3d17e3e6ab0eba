#pragma once

// Measurement helpers for the DSP block tests: tones in, amplitudes and
// dominant frequencies out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace signal_measure
{
    constexpr double twoPi = 6.283185307179586;

    inline std::vector<float> sine (double freq, double sampleRate, int numSamples, float amplitude = 1.0f)
    {
        std::vector<float> s (static_cast<size_t> (numSamples));

        for (int n = 0; n < numSamples; ++n)
            s[static_cast<size_t> (n)] = amplitude * static_cast<float> (std::sin (twoPi * freq * n / sampleRate));

        return s;
    }

    /** White noise in -1..1 from a fixed seed, so tests are repeatable. */
    inline std::vector<float> noise (int numSamples, uint32_t seed = 12345u)
    {
        std::vector<float> s (static_cast<size_t> (numSamples));

        for (auto& v : s)
        {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
        }

        return s;
    }

    /** Amplitude of the component at freq in samples [start, end), by correlation
        (Goertzel). Exact for whole periods, close otherwise. */
    inline double toneAmplitude (const std::vector<float>& y, double freq, double sampleRate,
                                 size_t start, size_t end)
    {
        const double w = twoPi * freq / sampleRate;
        const double coeff = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;

        for (size_t n = start; n < end; ++n)
        {
            const double s0 = y[n] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        return 2.0 * std::sqrt (std::max (0.0, power)) / static_cast<double> (end - start);
    }

    inline double toDb (double gain)
    {
        return 20.0 * std::log10 (gain);
    }

    /** Gain in dB of a one-sample-in, one-sample-out process at freq: a unit
        sine of two seconds, measured over its second half. */
    inline double gainDb (const std::function<float (float)>& process, double freq, double sampleRate)
    {
        const auto numSamples = static_cast<int> (2.0 * sampleRate);
        auto y = sine (freq, sampleRate, numSamples);

        for (auto& v : y)
            v = process (v);

        return toDb (toneAmplitude (y, freq, sampleRate, y.size() / 2, y.size()));
    }

    /** The frequency in [low, high] with the largest amplitude: a scan in steps,
        then a scan ten times finer around the best step. */
    inline double dominantFrequency (const std::vector<float>& y, double sampleRate, size_t start, size_t end,
                                     double low, double high, double step)
    {
        auto scan = [&] (double from, double to, double by)
        {
            double best = from, bestAmplitude = -1.0;

            for (double f = from; f <= to; f += by)
            {
                const auto a = toneAmplitude (y, f, sampleRate, start, end);

                if (a > bestAmplitude)
                {
                    bestAmplitude = a;
                    best = f;
                }
            }

            return best;
        };

        const auto coarse = scan (low, high, step);
        return scan (coarse - step, coarse + step, step / 10.0);
    }
}
