#pragma once

/** Replaces magnitudes below 1e-15 with exactly 0. Recursive DSP paths use it
    to stay out of denormal numbers when their input falls silent. */
inline float flushTiny (float v) noexcept
{
    return (v < 1.0e-15f && v > -1.0e-15f) ? 0.0f : v;
}

/** The three outputs of one step of a state-variable filter. */
struct SvfOutput
{
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
};

/** Coefficients of a trapezoidal (topology-preserving) state-variable filter.

    One set of coefficients can drive any number of SvfState values (one per
    channel). The default value is a filter at 0 Hz with Q 0.7071 that passes
    the input to the high-pass output. setup() is the only call that runs
    transcendental functions; call it on set-up or when the cut-off moves.
*/
struct SvfCoefficients
{
    float g = 0.0f;          // tan (pi * fc / fs)
    float k = 1.4142135f;    // 1 / Q
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;

    /** Cut-off is limited to 5 Hz .. 0.49 * sampleRate, Q to at least 0.05. */
    void setup (float cutoffHz, float q, double sampleRate) noexcept;

    /** Fills a1..a3 from the g and k already stored. */
    void updateFromGK() noexcept;

    /** Limits a cut-off as setup() does and returns its pre-warped tangent. */
    static float prewarp (float cutoffHz, double sampleRate) noexcept;
};

/** The two integrator states of one filter on one channel.

    Clear it by assigning {}. States below 1e-15 are flushed to exactly 0, so
    a filter fed with silence settles at 0 instead of running into denormals.
    Audio thread; allocates nothing.
*/
struct SvfState
{
    float ic1eq = 0.0f;
    float ic2eq = 0.0f;

    SvfOutput tick (float x, const SvfCoefficients& c) noexcept
    {
        const float d = x - ic2eq;
        const float bp = c.a1 * ic1eq + c.a2 * d;
        const float lp = ic2eq + c.a2 * ic1eq + c.a3 * d;

        ic1eq = flushTiny (2.0f * bp - ic1eq);
        ic2eq = flushTiny (2.0f * lp - ic2eq);

        return { lp, bp, x - c.k * bp - lp };
    }
};
