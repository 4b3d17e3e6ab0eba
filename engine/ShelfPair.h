#pragma once

#include "engine/Svf.h"

/** The engine's low and high shelving filters (Q 0.7071 each).

    The owner writes tanLow and tanHigh (the corner tangents) at prepare, then
    calls setGains(). Per channel it forms
        low-shelf out  = x + lowM1 * band + lowM2 * low          (through `low`)
        high-shelf out = highM0 * x + highM1 * band + highM2 * low (through `high`)
    with x the input of each stage. The defaults, like setGains (0, 0), pass the
    signal through unchanged. Audio thread; allocates nothing.
*/
struct ShelfPair
{
    float tanLow = 0.0f;
    float tanHigh = 0.0f;
    SvfCoefficients low;
    SvfCoefficients high;
    float lowM1 = 0.0f, lowM2 = 0.0f;
    float highM0 = 1.0f, highM1 = 0.0f, highM2 = 0.0f;

    /** Gains in dB, reached at the far end of each band. */
    void setGains (float lowDb, float highDb) noexcept;
};
