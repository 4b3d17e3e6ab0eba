#pragma once

#include <cstdint>

/** The shape of a macro curve between its onset and its end. Any other stored value behaves as
    Linear. */
enum class MacroShape : std::int32_t
{
    Linear = 0,
    Exponential = 1,
    SCurve = 2,
    Logarithmic = 3
};

/** (2^(t*k) - 1) / (2^k - 1) in single precision: 0 at t = 0, 1 at t = 1, a slow start and a fast
    finish for k > 0. Curvatures above 64 act as 64; a curvature so small that 2^k - 1 vanishes in
    single precision gives the linear progress t, the limit of the curve as k falls to 0. */
float expCurve (float t, float k) noexcept;

/** One preset macro: maps INTENSITY (0..1) to one internal value.

    The value stays at min up to the onset, moves in the curve's shape until the end, and stays at
    max after it. min may be above max (falling curves). A plain value: pure, allocation-free and
    safe on the audio thread.
*/
struct MacroCurve
{
    MacroCurve() noexcept = default;
    MacroCurve (float minValue, float maxValue, MacroShape curveShape,
                float onsetValue, float endValue, float curvature) noexcept;

    /** The macro's value at intensity x: finite whenever min and max are finite, whatever the other
        fields and x hold, and NaN only when min or max is. */
    float evaluate (float x) const noexcept;

    /** The normalised progress of x between onset and end, limited to 0..1 (a NaN x gives 0). */
    float progressAt (float x) const noexcept;

    /** The shaped progress s(t) for this curve's shape and curvature. */
    float shapeProgress (float t) const noexcept;

    float min = 0.0f;
    float max = 0.0f;
    MacroShape shape = MacroShape::Linear;
    float onset = 0.0f;
    float end = 1.0f;
    /** Curvature of Exponential and Logarithmic; 0 or less means unset (4 is used). */
    float curve = 0.0f;
};
