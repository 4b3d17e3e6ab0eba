/*
 * Turns two gains in dB into shelf corners and output mixes; a = 10^(dB/40), so a*a is the linear
 * gain each shelf reaches.
 */
#include "engine/ShelfPair.h"

#include <cmath>

namespace
{
    constexpr float sqrt2 = 1.4142135f;

    void setShelfCorner (SvfCoefficients& c, float g) noexcept
    {
        c.g = g;
        c.k = sqrt2;
        c.updateFromGK();
    }
}

void ShelfPair::setGains (float lowDb, float highDb) noexcept
{
    auto a = std::pow (10.0f, lowDb / 40.0f);
    setShelfCorner (low, tanLow / std::sqrt (a));
    // At 0 dB a is 1, and every mix term becomes 0 or 1.
    lowM1 = (a - 1.0f) * sqrt2;
    lowM2 = a * a - 1.0f;

    a = std::pow (10.0f, highDb / 40.0f);
    setShelfCorner (high, tanHigh * std::sqrt (a));
    highM0 = a * a;
    highM1 = (1.0f - a) * sqrt2 * a;
    highM2 = 1.0f - a * a;
}
