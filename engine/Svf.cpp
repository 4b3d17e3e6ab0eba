#include "engine/Svf.h"

#include <algorithm>
#include <cmath>

float SvfCoefficients::prewarp (float cutoffHz, double sampleRate) noexcept
{
    auto f = static_cast<double> (cutoffHz);

    // The upper limit is tested first so that absurdly low sample rates still
    // give a cut-off below Nyquist.
    if (f > 0.49 * sampleRate)
        f = 0.49 * sampleRate;
    else if (f < 5.0)
        f = 5.0;

    return static_cast<float> (std::tan (f * 3.141592653589793 / sampleRate));
}

void SvfCoefficients::updateFromGK() noexcept
{
    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = a1 * g;
    a3 = a2 * g;
}

void SvfCoefficients::setup (float cutoffHz, float q, double sampleRate) noexcept
{
    g = prewarp (cutoffHz, sampleRate);
    k = 1.0f / std::max (q, 0.05f);
    updateFromGK();
}
