#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define QUORVEL_FLOAT_PAIR_SSE2 1
 #include <emmintrin.h>
#else
 #define QUORVEL_FLOAT_PAIR_SSE2 0
#endif

/** Replaces magnitudes below 1e-15 with exactly 0. Recursive DSP paths use it
    to stay out of denormal numbers when their input falls silent. */
inline float flushTiny (float v) noexcept
{
    return (v < 1.0e-15f && v > -1.0e-15f) ? 0.0f : v;
}

/** A left and a right sample that travel together, so that one instruction
    stream runs both channels of a stereo path. On x86-64 the pair sits in the
    two low lanes of an SSE register; elsewhere it is two plain floats.

    Every operation is the same single-precision operation on each lane as the
    scalar code would do, so a path written with pairs gives bit for bit the
    results of the same path written per channel.
*/
struct FloatPair
{
#if QUORVEL_FLOAT_PAIR_SSE2
    __m128 v;

    FloatPair() noexcept = default;
    FloatPair (__m128 x) noexcept : v (x) {}
    explicit FloatPair (float x) noexcept : v (_mm_set1_ps (x)) {}

    static FloatPair of (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    static FloatPair both (float x) noexcept               { return { _mm_set1_ps (x) }; }
    float left() const noexcept                            { return _mm_cvtss_f32 (v); }
    float right() const noexcept                           { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    /** Left and right exchanged. */
    FloatPair swapped() const noexcept                     { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 0, 1)) }; }
    /** This pair with its left lane taken from another. */
    FloatPair withLeftOf (FloatPair other) const noexcept  { return { _mm_move_ss (v, other.v) }; }

    friend FloatPair operator+ (FloatPair a, FloatPair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatPair operator- (FloatPair a, FloatPair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatPair operator* (FloatPair a, FloatPair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

    /** |x| on each lane. */
    FloatPair magnitude() const noexcept { return { _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))) }; }

    /** The larger of the two per lane, as std::max (bigger, this) would give it: a NaN lane here
        leaves bigger's lane. */
    FloatPair maxInto (FloatPair bigger) const noexcept { return { _mm_max_ps (v, bigger.v) }; }

    /** True when both lanes are at most limit (false for a NaN lane). */
    bool bothAtMost (float limit) const noexcept { return (_mm_movemask_ps (_mm_cmple_ps (v, _mm_set1_ps (limit))) & 3) == 3; }
#else
    float l, r;

    FloatPair() noexcept = default;
    FloatPair (float left, float right) noexcept : l (left), r (right) {}
    explicit FloatPair (float x) noexcept : l (x), r (x) {}

    static FloatPair of (float left, float right) noexcept { return { left, right }; }
    static FloatPair both (float x) noexcept               { return { x, x }; }
    float left() const noexcept                            { return l; }
    float right() const noexcept                           { return r; }
    FloatPair swapped() const noexcept                     { return { r, l }; }
    FloatPair withLeftOf (FloatPair other) const noexcept  { return { other.l, r }; }

    friend FloatPair operator+ (FloatPair a, FloatPair b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend FloatPair operator- (FloatPair a, FloatPair b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend FloatPair operator* (FloatPair a, FloatPair b) noexcept { return { a.l * b.l, a.r * b.r }; }

    FloatPair magnitude() const noexcept { return { l < 0.0f ? -l : l, r < 0.0f ? -r : r }; }
    FloatPair maxInto (FloatPair bigger) const noexcept { return { l > bigger.l ? l : bigger.l, r > bigger.r ? r : bigger.r }; }
    bool bothAtMost (float limit) const noexcept { return l <= limit && r <= limit; }
#endif
};

/** flushTiny() on both lanes, without branches. */
inline FloatPair flushTiny (FloatPair p) noexcept
{
#if QUORVEL_FLOAT_PAIR_SSE2
    const __m128 tiny = _mm_cmplt_ps (p.magnitude().v, _mm_set1_ps (1.0e-15f));
    return { _mm_andnot_ps (tiny, p.v) };
#else
    return { flushTiny (p.l), flushTiny (p.r) };
#endif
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

    SvfOutput tick (float x, const SvfCoefficients& c) noexcept;
};

/** The outputs of one step, for a float or a FloatPair. */
template <typename T>
struct SvfStepOutput
{
    T low, band, high;
};

/** The step of SvfState::tick on any sample type (float, or FloatPair for a
    stereo pair): the caller keeps the two states, here in ic1eq and ic2eq,
    and passes the coefficients in the same type. */
template <typename T>
inline SvfStepOutput<T> svfStep (T x, T& ic1eq, T& ic2eq, T a1, T a2, T a3, T k) noexcept
{
    const T two = T (2.0f);
    const T d = x - ic2eq;
    const T bp = a1 * ic1eq + a2 * d;
    const T lp = ic2eq + a2 * ic1eq + a3 * d;

    ic1eq = flushTiny (two * bp - ic1eq);
    ic2eq = flushTiny (two * lp - ic2eq);

    return { lp, bp, x - k * bp - lp };
}

inline SvfOutput SvfState::tick (float x, const SvfCoefficients& c) noexcept
{
    const auto o = svfStep (x, ic1eq, ic2eq, c.a1, c.a2, c.a3, c.k);
    return { o.low, o.band, o.high };
}

/** One filter on a stereo pair: the coefficients on both lanes and the two
    channels' states in the lanes of two pairs. Load it from the per-channel
    SvfState values before a run of samples and store it back after. */
struct SvfPair
{
    FloatPair a1, a2, a3, k;
    FloatPair ic1eq, ic2eq;

    void setCoefficients (const SvfCoefficients& c) noexcept
    {
        a1 = FloatPair::both (c.a1);
        a2 = FloatPair::both (c.a2);
        a3 = FloatPair::both (c.a3);
        k = FloatPair::both (c.k);
    }

    void load (const SvfState& left, const SvfState& right) noexcept
    {
        ic1eq = FloatPair::of (left.ic1eq, right.ic1eq);
        ic2eq = FloatPair::of (left.ic2eq, right.ic2eq);
    }

    /** Stores the left lane always and the right lane only when asked, so a mono run leaves the
        right channel's state alone. */
    void store (SvfState& left, SvfState& right, bool storeRight) const noexcept
    {
        left = { ic1eq.left(), ic2eq.left() };

        if (storeRight)
            right = { ic1eq.right(), ic2eq.right() };
    }

    SvfStepOutput<FloatPair> tick (FloatPair x) noexcept
    {
        return svfStep (x, ic1eq, ic2eq, a1, a2, a3, k);
    }
};
