#pragma once

#include "engine/Svf.h"

/** The engine's two-stage high-pass: a resonant stage and a Butterworth stage
    that share one cut-off.

    The owner writes sampleRate before the first setCutoff(), keeps one
    SvfState per stage and channel, runs the input through `resonant` and that
    stage's high output through `butterworth`. Audio thread; allocates nothing.
*/
struct HighPassPair
{
    double sampleRate = 44100.0;
    SvfCoefficients resonant;
    SvfCoefficients butterworth;

    /** Recomputes both stages; q sets the resonant stage only (at least 0.05). */
    void setCutoff (float cutoffHz, float q) noexcept;
};
