#pragma once

#include "engine/Svf.h"

/** The band filter that colours the noise layer.

    The owner writes sampleRate before the first setFromIntensity(), keeps one
    SvfState per channel and takes coefficients.k * band of each step as the
    coloured noise: a band-pass with unity gain at its centre.
    Audio thread; allocates nothing.
*/
struct NoiseBandFilter
{
    double sampleRate = 44100.0;
    SvfCoefficients coefficients;

    /** Moves the centre from 300 Hz (intensity 0) to 12 kHz (intensity 1),
        geometrically, kept at or below 0.45 * sampleRate. */
    void setFromIntensity (float intensity) noexcept;
};
