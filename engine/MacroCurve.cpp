#include "engine/MacroCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float defaultCurvature = 4.0f;
constexpr float maxCurvature = 64.0f;
constexpr float minimumSpan = 0.0001f;
// Below this 2^k - 1 is mostly rounding error: the curve is indistinguishable from a line.
constexpr float minimumDenominator = 1.0e-4f;

float interpolate (float from, float to, float s) noexcept
{
    const float value = from + (to - from) * s;

    if (std::isfinite (value) || ! std::isfinite (from) || ! std::isfinite (to))
        return value;

    // Finite ends far apart can overflow the difference in single precision; the result always
    // lies between them, so double precision brings it back.
    return static_cast<float> (from + (static_cast<double> (to) - from) * s);
}

float geometric (float from, float to, float t) noexcept
{
    const float value = from * std::pow (to / from, t);

    if (std::isfinite (value) || ! std::isfinite (from) || ! std::isfinite (to))
        return value;

    return static_cast<float> (from * std::pow (static_cast<double> (to) / from, static_cast<double> (t)));
}
} // namespace

float expCurve (float t, float k) noexcept
{
    k = std::min (k, maxCurvature);
    const float denominator = std::exp2 (k) - 1.0f;

    if (! (denominator > minimumDenominator))
        return t;

    return (std::exp2 (t * k) - 1.0f) / denominator;
}

MacroCurve::MacroCurve (float minValue, float maxValue, MacroShape curveShape,
                        float onsetValue, float endValue, float curvature) noexcept
    : min (minValue), max (maxValue), shape (curveShape), onset (onsetValue), end (endValue), curve (curvature)
{
}

float MacroCurve::progressAt (float x) const noexcept
{
    const float t = (x - onset) / std::max (minimumSpan, end - onset);

    if (! (t > 0.0f))
        return 0.0f;

    return std::min (t, 1.0f);
}

float MacroCurve::shapeProgress (float t) const noexcept
{
    const float k = curve > 0.0f ? curve : defaultCurvature;

    switch (shape)
    {
        case MacroShape::Exponential: return expCurve (t, k);
        case MacroShape::SCurve:      return t * t * (3.0f - 2.0f * t);
        case MacroShape::Logarithmic: return 1.0f - expCurve (1.0f - t, k);
        case MacroShape::Linear:
        default:                      return t;
    }
}

float MacroCurve::evaluate (float x) const noexcept
{
    const float t = progressAt (x);

    if (t <= 0.0f)
        return min;

    if (t >= 1.0f)
        return max;

    float value = 0.0f;

    if (shape == MacroShape::Exponential && ! (curve > 0.0f) && min > 0.0f && max > 0.0f)
        value = geometric (min, max, t);
    else
        value = interpolate (min, max, shapeProgress (t));

    // Infinite ends of opposite sign give NaN between them; stay on the end the curve leaves.
    return std::isnan (value) ? min : value;
}
