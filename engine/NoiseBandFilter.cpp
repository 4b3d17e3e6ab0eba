/*
 * Clamps intensity to 0..1 and sets the band's centre to 300·40^x Hz, held at or below 0.45 times
 * the sample rate.
 */
#include "engine/NoiseBandFilter.h"

#include <algorithm>
#include <cmath>

void NoiseBandFilter::setFromIntensity (float intensity) noexcept
{
    auto x = intensity;

    if (x > 1.0f)
        x = 1.0f;
    else if (x < 0.0f)
        x = 0.0f;

    // For example, x = 0.5 gives 300·√40 ≈ 1897 Hz, and at 22050 Hz the 9922.5 Hz cap replaces the
    // 12 kHz of x = 1.
    const auto centre = std::min (300.0f * std::pow (40.0f, x),
                                  static_cast<float> (0.45 * sampleRate));
    coefficients.setup (centre, 1.4f, sampleRate);
}
