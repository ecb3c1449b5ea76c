#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// The degradation chain: drive and character shaping, pre-hold low-pass, jittered
// sample-and-hold with quantiser, post-hold smoothing, noise and crackle, DC blocker,
// crossfades on discrete changes, mix, output gain and the power fade.
//
// Two ways through a block share one frame function: while any smoother ramps or a
// crossfade runs, every sample advances the smoothers and refreshes the derived values;
// once everything rests, the rest of the block runs with those values held, which is the
// same arithmetic with the per-sample bookkeeping taken out.

#if defined(__GNUC__)
 #define QLX_ALWAYS_INLINE inline __attribute__ ((always_inline))
    // The eight-wide helpers are always inlined, so no 32-byte vector ever crosses a call.
 #pragma GCC diagnostic ignored "-Wpsabi"
#else
 #define QLX_ALWAYS_INLINE inline
#endif

namespace
{
struct Character
{
    float saturationAmount, curveAmount, asymmetry, glitchAmount, noiseScale, jitterScale, postBlend, postCutoffRatio,
        preCutoffRatio;
};

constexpr Character characters[6] = {
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.04f, 0.46f, 0.455f },     // Clean
    { 0.12f, 0.18f, 0.0f, 0.0f, 1.15f, 1.15f, 0.3f, 0.38f, 0.36f },   // Sampler
    { 0.08f, 0.0f, 0.016f, 0.0f, 1.35f, 1.35f, 0.18f, 0.34f, 0.32f }, // 8-Bit
    { 0.055f, 0.0f, 0.0f, 0.0f, 0.72f, 0.8f, 0.14f, 0.43f, 0.41f },   // 16-Bit
    { 0.18f, 0.08f, 0.0f, 0.0f, 1.1f, 1.4f, 0.58f, 0.3f, 0.44f },     // DAC
    { 0.22f, 0.0f, 0.03f, 0.026f, 1.7f, 2.0f, 0.08f, 0.46f, 0.48f },  // Broken
};

enum CharacterIndex { clean = 0, sampler = 1, eightBit = 2, sixteenBit = 3, dac = 4, broken = 5 };

constexpr float twoPi = 6.28318548f;
constexpr float coefficientCap = 0.99999988f;

template <typename T>
QLX_ALWAYS_INLINE T clampTo (T v, T lo, T hi) noexcept
{
    return v < lo ? lo : (hi < v ? hi : v);
}

QLX_ALWAYS_INLINE float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

QLX_ALWAYS_INLINE uint32_t bitsOf (float x) noexcept
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

QLX_ALWAYS_INLINE void advance (uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
}

// (low 24 bits) / 16777215 in float, doubled, minus 1. The quotient is taken through one
// double multiply instead of a float division: the double product lies within 2^-52 of
// the true quotient, and no such quotient other than 0 and 1 (both exact) comes closer
// than 2^-49 to a point where float rounding changes, so both round to the same float.
QLX_ALWAYS_INLINE float uniformFromBits (uint32_t state) noexcept
{
    const auto quotient = static_cast<double> (static_cast<int32_t> (state & 0xFFFFFFu)) * (1.0 / 16777215.0);
    return static_cast<float> (quotient) * 2.0f - 1.0f;
}

QLX_ALWAYS_INLINE float nextUniformFrom (uint32_t& state) noexcept
{
    advance (state);
    return uniformFromBits (state);
}

// Same result as std::round (halves away from zero, sign of zero kept) for |v| < 2^31,
// without a library call.
QLX_ALWAYS_INLINE float roundHalfAway (float v) noexcept
{
    float t = static_cast<float> (static_cast<int32_t> (v));
    const float r = v - t;

    if (r >= 0.5f)
        t += 1.0f;
    else if (r <= -0.5f)
        t -= 1.0f;

    return std::copysign (t, v);
}

// floor for 0 <= v < 2^31.
QLX_ALWAYS_INLINE float floorNonNegative (float v) noexcept { return static_cast<float> (static_cast<int32_t> (v)); }

float quantizeStep (int bits) noexcept { return 1.0f / static_cast<float> ((1 << (bits - 1)) - 1); }

float ditherScale (int bits) noexcept
{
    if (bits <= 3)
        return 0.25f;
    if (bits <= 13)
        return 0.5f;
    if (bits <= 15)
        return 0.75f;
    return 1.0f;
}

// The quantiser with its step and dither size already worked out for the bit depth.
QLX_ALWAYS_INLINE float quantize (float sample, int bits, float q, float scale, int mode, bool dither,
                                  uint32_t& rng) noexcept
{
    float x = clampTo (finiteOrZero (sample), -1.0f, 1.0f);

    if (bits <= 1)
    {
        if (dither)
        {
            const float u1 = nextUniformFrom (rng);
            const float u2 = nextUniformFrom (rng);
            x = clampTo (x + (u1 + u2) * 0.5f * 0.12f, -1.0f, 1.0f);
        }

        if (std::abs (x) < 0.3f)
            return 0.0f;

        return x >= 0.0f ? 1.0f : -1.0f;
    }

    if (dither)
    {
        const float u1 = nextUniformFrom (rng);
        const float u2 = nextUniformFrom (rng);
        const float tpdf = (u1 + u2) * 0.5f;
        x = clampTo (x + tpdf * q * scale, -1.0f, 1.0f);
    }

    if (mode == 0)
        return clampTo (roundHalfAway (x / q) * q, -1.0f, 1.0f);

    const float ax = std::abs (x);
    const float sign = x < 0.0f ? -1.0f : 1.0f;

    if (mode == 1)
        return sign * std::min (1.0f, floorNonNegative (ax / q) * q);

    if (ax < q * 0.5f)
        return 0.0f;

    return sign * std::min (1.0f, (floorNonNegative (ax / q) + 0.5f) * q);
}

float lowpassCoefficient (float f, float fs, float nyquistLimit) noexcept
{
    const float c = f < 20.0f ? std::exp (-twoPi * 20.0f / fs) : std::exp (-twoPi * std::min (f, nyquistLimit) / fs);
    return std::min (c, coefficientCap);
}

// A parameter read as a whole number: halves away from zero, clamped; anything
// not finite reads as the fallback.
int readDiscrete (const std::atomic<float>* raw, int lo, int hi, int fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    const float v = raw->load (std::memory_order_relaxed);

    if (! std::isfinite (v))
        return fallback;

    return static_cast<int> (std::round (clampTo (v, static_cast<float> (lo), static_cast<float> (hi))));
}

float readRaw (const std::atomic<float>* raw, float fallback) noexcept
{
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
}

// A rate that is not a number would make the hold countdown and the filter states NaN
// for good; it reads as the rate used when the parameter is missing.
float readRate (const std::atomic<float>* raw) noexcept
{
    const float v = readRaw (raw, 12000.0f);
    return std::isfinite (v) ? v : 12000.0f;
}

// A level that is not a number reads as 0 dB: a multiplicative ramp towards 0 or
// infinity never comes back, so the gain would stay broken until prepareToPlay.
float decibelsToGain (float dB) noexcept
{
    if (! std::isfinite (dB))
        return 1.0f;

    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

float unitFraction (float percent) noexcept { return clampTo (finiteOrZero (percent * 0.01f), 0.0f, 1.0f); }

int stepsFor (double seconds, double rate) noexcept
{
    return static_cast<int> (std::min (std::floor (seconds * rate), 1.0e9));
}

// The framework's default tolerance for "same target": absolute FLT_MIN, relative FLT_EPSILON.
bool sameTarget (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
           || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

template <typename Smoother>
void setTarget (Smoother& s, float target) noexcept
{
    if (! sameTarget (target, s.getTargetValue()))
        s.setTargetValue (target);
}

//==============================================================================
struct BlockSettings
{
    int bits, mode;
    bool dither;
    float q, ditherScale;
    float exponent, k, norm, noiseCoefficient;
    float asymmetryUp, asymmetryDown;
    float dcCoefficient;
};

//==============================================================================
// Both channels side by side in one register: every per-channel step of the chain is
// the same float operation on each lane, so lane-wise arithmetic gives exactly the
// scalar results. Lanes 2 and 3 are spare.
#if defined(__GNUC__)
using F4 = float __attribute__ ((vector_size (16)));
using I4 = int32_t __attribute__ ((vector_size (16)));

struct Lanes
{
    F4 v;

    static QLX_ALWAYS_INLINE Lanes of (float a, float b) noexcept { return { F4 { a, b, 0.0f, 0.0f } }; }
    static QLX_ALWAYS_INLINE Lanes splat (float a) noexcept { return { F4 { a, a, a, a } }; }
    QLX_ALWAYS_INLINE float operator[] (int i) const noexcept { return v[i]; }
    QLX_ALWAYS_INLINE void set (int i, float x) noexcept { v[i] = x; }
};

using Mask = I4;

QLX_ALWAYS_INLINE Lanes operator+ (Lanes a, Lanes b) noexcept { return { a.v + b.v }; }
QLX_ALWAYS_INLINE Lanes operator- (Lanes a, Lanes b) noexcept { return { a.v - b.v }; }
QLX_ALWAYS_INLINE Lanes operator* (Lanes a, Lanes b) noexcept { return { a.v * b.v }; }
QLX_ALWAYS_INLINE Lanes operator/ (Lanes a, Lanes b) noexcept { return { a.v / b.v }; }
QLX_ALWAYS_INLINE Mask lessThan (Lanes a, Lanes b) noexcept { return a.v < b.v; }
QLX_ALWAYS_INLINE Mask notBelowZero (Lanes a) noexcept { return a.v >= F4 {}; }
QLX_ALWAYS_INLINE Lanes select (Mask m, Lanes a, Lanes b) noexcept
{
    return { (F4) (((I4) a.v & m) | ((I4) b.v & ~m)) };
}
QLX_ALWAYS_INLINE Lanes absOf (Lanes a) noexcept { return { (F4) ((I4) a.v & 0x7fffffff) }; }
QLX_ALWAYS_INLINE Lanes finiteOrZero (Lanes a) noexcept
{
    const Mask finite = absOf (a).v <= std::numeric_limits<float>::max();
    return { (F4) ((I4) a.v & finite) };
}
QLX_ALWAYS_INLINE Lanes negate (Lanes a) noexcept { return { (F4) ((I4) a.v ^ (int32_t) 0x80000000u) }; }
QLX_ALWAYS_INLINE Lanes withSignOf (Lanes magnitude, Lanes sign) noexcept
{
    return { (F4) (((I4) magnitude.v & 0x7fffffff) | ((I4) sign.v & (int32_t) 0x80000000u)) };
}
// Whole part toward zero, for |v| < 2^31.
QLX_ALWAYS_INLINE Lanes truncated (Lanes a) noexcept
{
    return { __builtin_convertvector(__builtin_convertvector(a.v, I4), F4) };
}

// Two draws' values (from the generator states after each draw) side by side, through the
// same double multiply as uniformFromBits.
QLX_ALWAYS_INLINE Lanes uniformPair (uint32_t s0, uint32_t s1) noexcept
{
    using I2 = int32_t __attribute__ ((vector_size (8)));
    using D2 = double __attribute__ ((vector_size (16)));
    using F2 = float __attribute__ ((vector_size (8)));
    const I2 bits { static_cast<int32_t> (s0 & 0xFFFFFFu), static_cast<int32_t> (s1 & 0xFFFFFFu) };
    const F2 q = __builtin_convertvector(__builtin_convertvector(bits, D2) * (1.0 / 16777215.0), F2);
    return { F4 { q[0], q[1], 0.0f, 0.0f } * 2.0f - 1.0f };
}

// tanh lane by lane, computed with exactly the operations of the C library's
// single-precision tanh (the classic expm1-based algorithm: the same constants, the same
// order of operations, the same branches, taken here as lane selects), so the results
// are the same bits; without a library call per lane. V is a float vector type, IV the
// integer vector of the same width (4 lanes in the chain's registers, 8 when shaping a
// run of samples ahead).
using F8 = float __attribute__ ((vector_size (32)));
using I8 = int32_t __attribute__ ((vector_size (32)));

template <typename V>
QLX_ALWAYS_INLINE V splat (float v) noexcept
{
    V r {};
    for (int i = 0; i < static_cast<int> (sizeof (V) / sizeof (float)); ++i)
        r[i] = v;
    return r;
}

template <typename V, typename IV>
QLX_ALWAYS_INLINE V pick (IV m, V a, V b) noexcept
{
    return (V) (((IV) a & m) | ((IV) b & ~m));
}

template <typename IV>
QLX_ALWAYS_INLINE IV pickInt (IV m, IV a, IV b) noexcept
{
    return (a & m) | (b & ~m);
}

// expm1 for arguments u >= 2 or u <= 0, the two ranges tanh needs. The library reduces
// by k = 0, k = -1 or a rounded k; all three are taken here as one reduction with t = k
// (x - 0 x ln2hi is x, x - (-1) x ln2hi is x + ln2hi, and so on: the same roundings).
template <typename V, typename IV>
QLX_ALWAYS_INLINE V expm1Vec (V x) noexcept
{
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;
    constexpr int32_t signBit = static_cast<int32_t> (0x80000000u);

    const IV hx = (IV) x & 0x7fffffff;
    const IV negative = (IV) x < 0;
    const IV general = hx >= 0x3f851592;             // |x| >= 1.5 ln2
    const IV nearOne = (hx > 0x3eb17218) & ~general; // 0.5 ln2 < |x| < 1.5 ln2 (x < 0 here)

    const V halfSigned = (V) (((IV) splat<V> (0.5f)) | (negative & signBit));
    const IV rounded = __builtin_convertvector(invLn2 * x + halfSigned, IV);
    const IV k = pickInt (general, rounded, nearOne); // nearOne lanes are -1, the rest 0
    const V t = __builtin_convertvector(k, V);
    const V hi = x - t * ln2Hi;
    const V lo = t * ln2Lo;
    const V y = hi - lo;
    const V c = (hi - y) - lo;

    const V hfx = 0.5f * y;
    const V hxs = y * hfx;
    const V r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
    const V t3 = 3.0f - r1 * hfx;
    const V e = hxs * ((r1 - t3) / (6.0f - y * t3));
    const V e1 = (y * (e - c) - c) - hxs;

    const IV exponentShift = k << 23;
    const V powMinusK = (V) ((0x7f - k) << 23);
    const V far = (V) ((IV) (1.0f - (e1 - y)) + exponentShift) - 1.0f;
    const V mid = (V) ((IV) ((1.0f - powMinusK) - (e1 - y)) + exponentShift);
    const V high = (V) ((IV) ((y - (e1 + powMinusK)) + 1.0f) + exponentShift);

    V result = pick ((k <= -2) | (k > 56), far, pick (k <= 22, mid, high));
    result = pick (nearOne, 0.5f * (y - e1) - 0.5f, result);
    result = pick (k == 0, y - e1, result);
    return pick (hx < 0x33000000, x, result);
}

template <typename V, typename IV>
QLX_ALWAYS_INLINE V tanhVec (V z) noexcept
{
    constexpr int32_t signBit = static_cast<int32_t> (0x80000000u);
    const IV ix = (IV) z & 0x7fffffff;
    const V a = (V) ix;
    const IV atLeastOne = ix >= 0x3f800000;

    // |z| >= 1: 1 - 2 / (t + 2) with t = expm1 (2|z|); else -t / (t + 2) with t = expm1 (-2|z|).
    const V t = expm1Vec<V, IV> (a * pick (atLeastOne, splat<V> (2.0f), splat<V> (-2.0f)));
    const V q = pick (atLeastOne, splat<V> (2.0f), (V) ((IV) t ^ signBit)) / (t + 2.0f);
    const V r = pick (atLeastOne, 1.0f - q, q);
    const V large = pick (ix >= 0x41b00000, splat<V> (1.0f - 1.0e-30f), r);
    V result = (V) ((IV) large ^ ((IV) z & signBit));
    result = pick (ix < 0x24000000, z * (1.0f + z), result);
    return pick (ix > 0x7f800000, z, result);
}

QLX_ALWAYS_INLINE Lanes tanhLanes (Lanes zl) noexcept { return { tanhVec<F4, I4> (zl.v) }; }

template <typename V, typename IV>
QLX_ALWAYS_INLINE V finiteOrZeroVec (V x) noexcept
{
    return (V) ((IV) x & ((V) ((IV) x & 0x7fffffff) <= std::numeric_limits<float>::max()));
}

 #define QLX_SHAPE_AHEAD 1
#endif

#if defined(__GNUC__)
// Drive and the character's shaping for a vector of samples: the two channels of one
// frame, or a run of samples of one channel. Only the first `lanes` lanes are powered.
template <int C, typename V, typename IV>
QLX_ALWAYS_INLINE V shapeVec (V dry, float driveG, const BlockSettings& b, int lanes) noexcept
{
    V x = splat<V> (driveG) * dry;

    if constexpr (C == sampler || C == dac)
        for (int i = 0; i < lanes; ++i)
        {
            const float v = x[i];
            x[i] = v >= 0.0f ? std::pow (v, b.exponent) : -std::pow (-v, b.exponent);
        }

    if constexpr (C == eightBit || C == broken)
        x = x * pick (x >= 0.0f, splat<V> (b.asymmetryUp), splat<V> (b.asymmetryDown));

    if constexpr (C != clean)
        x = tanhVec<V, IV> (splat<V> (b.k) * x) / splat<V> (b.norm);

    if constexpr (C == broken)
        x = x + splat<V> (0.025f) * x * x * x;

    return finiteOrZeroVec<V, IV> (x);
}

template <int C, int NumCh>
QLX_ALWAYS_INLINE Lanes shapeLanes (Lanes dry, float driveG, const BlockSettings& b) noexcept
{
    return { shapeVec<C, F4, I4> (dry.v, driveG, b, NumCh) };
}

// Shapes up to 64 samples of one channel ahead of the chain, eight at a time: the
// shaping depends on nothing but the sample and settings that hold for the whole run.
template <int C>
QLX_ALWAYS_INLINE void shapeRun (const float* in, float* out, int n, float driveG, const BlockSettings& b) noexcept
{
    for (int j = 0; j < n; j += 8)
    {
        F8 v {};
        std::memcpy (&v, in + j, sizeof (float) * static_cast<size_t> (std::min (8, n - j)));
        const F8 x = shapeVec<C, F8, I8> (finiteOrZeroVec<F8, I8> (v), driveG, b, 8);
        std::memcpy (out + j, &x, sizeof (x));
    }
}
#else
struct Lanes
{
    float v[4];

    static Lanes of (float a, float b) noexcept { return { { a, b, 0.0f, 0.0f } }; }
    static Lanes splat (float a) noexcept { return { { a, a, a, a } }; }
    float operator[] (int i) const noexcept { return v[i]; }
    void set (int i, float x) noexcept { v[i] = x; }
};

struct Mask
{
    bool m[4];
};

template <typename Op>
Lanes laneWise (Lanes a, Lanes b, Op op) noexcept
{
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}

inline Lanes operator+ (Lanes a, Lanes b) noexcept
{
    return laneWise (a, b, [] (float x, float y) { return x + y; });
}
inline Lanes operator- (Lanes a, Lanes b) noexcept
{
    return laneWise (a, b, [] (float x, float y) { return x - y; });
}
inline Lanes operator* (Lanes a, Lanes b) noexcept
{
    return laneWise (a, b, [] (float x, float y) { return x * y; });
}
inline Lanes operator/ (Lanes a, Lanes b) noexcept
{
    return laneWise (a, b, [] (float x, float y) { return x / y; });
}
inline Mask lessThan (Lanes a, Lanes b) noexcept
{
    return { { a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3] } };
}
inline Mask notBelowZero (Lanes a) noexcept
{
    return { { a.v[0] >= 0.0f, a.v[1] >= 0.0f, a.v[2] >= 0.0f, a.v[3] >= 0.0f } };
}
inline Lanes select (Mask m, Lanes a, Lanes b) noexcept
{
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.m[i] ? a.v[i] : b.v[i];
    return r;
}
inline Lanes absOf (Lanes a) noexcept
{
    for (auto& x : a.v)
        x = std::abs (x);
    return a;
}
inline Lanes finiteOrZero (Lanes a) noexcept
{
    for (auto& x : a.v)
        x = finiteOrZero (x);
    return a;
}
inline Lanes negate (Lanes a) noexcept
{
    for (auto& x : a.v)
        x = -x;
    return a;
}
inline Lanes withSignOf (Lanes magnitude, Lanes sign) noexcept
{
    for (int i = 0; i < 4; ++i)
        magnitude.v[i] = std::copysign (magnitude.v[i], sign.v[i]);
    return magnitude;
}
inline Lanes truncated (Lanes a) noexcept
{
    for (auto& x : a.v)
        x = static_cast<float> (static_cast<int32_t> (x));
    return a;
}
inline Lanes uniformPair (uint32_t s0, uint32_t s1) noexcept
{
    return Lanes::of (uniformFromBits (s0), uniformFromBits (s1));
}

inline Lanes tanhLanes (Lanes a) noexcept
{
    for (auto& x : a.v)
        x = std::tanh (x);
    return a;
}
#endif

#if ! defined(QLX_SHAPE_AHEAD)
template <int C, int NumCh>
inline Lanes shapeLanes (Lanes dry, float driveG, const BlockSettings& b) noexcept
{
    Lanes x = Lanes::splat (driveG) * dry;

    if constexpr (C == sampler || C == dac)
        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float v = x[ch];
            x.set (ch, v >= 0.0f ? std::pow (v, b.exponent) : -std::pow (-v, b.exponent));
        }

    if constexpr (C == eightBit || C == broken)
        x = x * select (notBelowZero (x), Lanes::splat (b.asymmetryUp), Lanes::splat (b.asymmetryDown));

    if constexpr (C != clean)
        x = tanhLanes (Lanes::splat (b.k) * x) / Lanes::splat (b.norm);

    if constexpr (C == broken)
        x = x + Lanes::splat (0.025f) * x * x * x;

    return finiteOrZero (x);
}
#endif

// The same clamp as the scalar one, lane by lane: v < lo ? lo : (hi < v ? hi : v).
QLX_ALWAYS_INLINE Lanes clampTo (Lanes v, Lanes lo, Lanes hi) noexcept
{
    return select (lessThan (v, lo), lo, select (lessThan (hi, v), hi, v));
}

// The quantiser for the channels present, side by side; the same steps as quantize()
// lane by lane. The dither draws are taken first, in channel order, as quantize() would.
template <int NumCh>
QLX_ALWAYS_INLINE Lanes quantizeLanes (Lanes y, Lanes held, const BlockSettings& b, uint32_t& rng) noexcept
{
    const Lanes one = Lanes::splat (1.0f), zero = Lanes::splat (0.0f);
    Lanes x = clampTo (finiteOrZero (y), negate (one), one);

    if (b.dither)
    {
        float tpdf[2] = {};

        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float u1 = nextUniformFrom (rng);
            const float u2 = nextUniformFrom (rng);
            tpdf[ch] = (u1 + u2) * 0.5f;
        }

        const Lanes size = b.bits <= 1 ? Lanes::splat (0.12f)
                                       : Lanes::of (tpdf[0] * b.q, tpdf[1] * b.q) * Lanes::splat (b.ditherScale);
        x = clampTo (x + (b.bits <= 1 ? Lanes::of (tpdf[0], tpdf[1]) * size : size), negate (one), one);
    }

    Lanes result;
    const Lanes ax = absOf (x);
    const Mask negative = lessThan (x, zero);

    if (b.bits <= 1)
    {
        result = select (lessThan (ax, Lanes::splat (0.3f)), zero, select (negative, negate (one), one));
    }
    else
    {
        const Lanes q = Lanes::splat (b.q);

        if (b.mode == 0)
        {
            // Halves away from zero, the sign of zero kept (as std::round).
            const Lanes scaled = x / q;
            Lanes t = truncated (scaled);
            const Lanes r = scaled - t;
            t = t + select (lessThan (r, Lanes::splat (0.5f)), zero, one);
            t = t - select (lessThan (Lanes::splat (-0.5f), r), zero, one);
            result = clampTo (withSignOf (t, scaled) * q, negate (one), one);
        }
        else
        {
            const Lanes steps = truncated (ax / q);
            Lanes magnitude = (b.mode == 1 ? steps : steps + Lanes::splat (0.5f)) * q;
            magnitude = select (lessThan (magnitude, one), magnitude, one);
            result = select (negative, negate (magnitude), magnitude);

            if (b.mode != 1)
                result = select (lessThan (ax, q * Lanes::splat (0.5f)), zero, result);
        }
    }

    for (int ch = NumCh; ch < 2; ++ch)
        result.set (ch, held[ch]);

    return result;
}

// Working copy of the chain's state for one block, so it can live in registers.
struct ChainState
{
    Lanes preLowpass1, preLowpass2, postLowpass, noiseLowpass, heldSample;
    Lanes dcInput, dcOutput, lastWet, crossfadeFrom;
    double holdCountdown;
    uint32_t rng;
    int crossfadeRemaining;
};

// Derived is the processor's DerivedCache (a template parameter, since that type is private).
// Checked false leaves out two tests that cannot fire while every derived value is finite
// and the DC blocker's coefficient is below 1: the post-hold value is then bounded (the
// held samples lie in [-1, 1] and the rest is convex blends and bounded gains), and so is
// the DC blocker's output.
// Unity: drive, drive compensation, mix, output gain and power are all exactly 1, so
// multiplying by them changes nothing and is left out; with Checked false the output is
// then bounded as well (a bounded wet signal against any finite input cannot overflow).
template <int C, int NumCh, bool Fading, typename Derived, bool Checked = true, bool Preshaped = false,
          bool Unity = false>
QLX_ALWAYS_INLINE void processFrame (ChainState& st, float* const* io, int i, const BlockSettings& b, const Derived& d,
                                     float mix, float outGain, float power, float w, const float* shaped0 = nullptr,
                                     const float* shaped1 = nullptr, int j = 0) noexcept
{
    const Lanes in = Lanes::of (NumCh > 0 ? io[0][i] : 0.0f, NumCh > 1 ? io[1][i] : 0.0f);
    const Lanes dry = finiteOrZero (in);

    // Drive and shaping (or its result worked out ahead), then the pre-hold low-pass.
    Lanes x;

    if constexpr (Preshaped)
        x = Lanes::of (NumCh > 0 ? shaped0[j] : 0.0f, NumCh > 1 ? shaped1[j] : 0.0f);
    else if constexpr (Unity && C == clean)
        x = dry;
    else
        x = shapeLanes<C, NumCh> (dry, d.driveG, b);

    const Lanes cPre = Lanes::splat (d.cPre);
    st.preLowpass1 = (st.preLowpass1 - x) * cPre + x;
    st.preLowpass2 = (st.preLowpass2 - st.preLowpass1) * cPre + st.preLowpass1;
    const Lanes y = (x - st.preLowpass2) * Lanes::splat (d.aliasShape) + st.preLowpass2;

    // Sample-and-hold clock: one countdown for every channel.
    st.holdCountdown = std::min (st.holdCountdown, d.holdCap);

    if (st.holdCountdown <= 0.0)
    {
        st.heldSample = quantizeLanes<NumCh> (y, st.heldSample, b, st.rng);

        // The jitter draw always advances the generator; without jitter its value cannot
        // change the period (period x (1 + u x 0) is the period), so it is not converted.
        advance (st.rng);
        double next = static_cast<double> (d.period);

        if (d.jitterSpan != 0.0)
            next = next * (1.0 + static_cast<double> (uniformFromBits (st.rng)) * d.jitterSpan);

        if constexpr (C == broken)
        {
            const float g = nextUniformFrom (st.rng);
            const float v = (g + 1.0f) * 0.5f;

            if (d.glitchThreshold > v)
            {
                const float h = nextUniformFrom (st.rng);
                next = next * (((static_cast<double> (h) + 1.0) * 0.5) * 1.65 + 1.35);
            }
        }

        st.holdCountdown = st.holdCountdown + std::max (next, 1.0);
    }

    st.holdCountdown = st.holdCountdown - 1.0;

    // Post-hold smoothing, noise, crackle, DC blocker, crossfade and the output mix.
    const Lanes held = st.heldSample;
    st.postLowpass = (st.postLowpass - held) * Lanes::splat (d.cPost) + held;
    Lanes s = (st.postLowpass - held) * Lanes::splat (d.blend) + held;

    if constexpr (! Unity)
        s = s * Lanes::splat (d.comp);

    if (C == broken || d.noiseOn)
    {
        // Draw order: channel 0's noise and crackle, then channel 1's.
        uint32_t noiseState[2] = {}, crackleState[2] = {};

        for (int ch = 0; ch < NumCh; ++ch)
        {
            if (d.noiseOn)
            {
                advance (st.rng);
                noiseState[ch] = st.rng;
            }

            if constexpr (C == broken)
            {
                advance (st.rng);
                crackleState[ch] = st.rng;
            }
        }

        if (d.noiseOn)
        {
            Lanes noise = uniformPair (noiseState[0], noiseState[1]);

            if constexpr (C == sampler || C == dac)
            {
                st.noiseLowpass = (noise - st.noiseLowpass) * Lanes::splat (b.noiseCoefficient) + st.noiseLowpass;
                noise = st.noiseLowpass;
            }

            s = s + noise * Lanes::splat (d.noiseAmt);
        }

        if constexpr (C == broken)
        {
            const Lanes m = clampTo (Lanes::splat (8.0f) * absOf (s), Lanes::splat (0.0f), Lanes::splat (1.0f))
                            * Lanes::splat (d.crackleAmt);
            s = s + uniformPair (crackleState[0], crackleState[1]) * m;
        }
    }

    if constexpr (Checked)
        s = finiteOrZero (s);

    Lanes wet = (s - st.dcInput) + Lanes::splat (b.dcCoefficient) * st.dcOutput;

    if constexpr (Checked)
        wet = finiteOrZero (wet);

    st.dcInput = s;
    st.dcOutput = wet;

    if constexpr (Fading)
        if (st.crossfadeRemaining >= 1)
            wet = (wet - st.crossfadeFrom) * Lanes::splat (w) + st.crossfadeFrom;

    st.lastWet = wet;

    Lanes out;

    if constexpr (Unity && ! Checked)
        out = (((wet - dry) + dry) - dry) + dry;
    else
        out = finiteOrZero (
            (((wet - dry) * Lanes::splat (mix) + dry) * Lanes::splat (outGain) - dry) * Lanes::splat (power) + dry);

    if constexpr (NumCh > 0)
        io[0][i] = out[0];

    if constexpr (NumCh > 1)
        io[1][i] = out[1];

    if constexpr (Fading)
        if (st.crossfadeRemaining >= 1)
            --st.crossfadeRemaining;
}

struct Smoothers
{
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>& rate;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& jitter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& alias;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>& drive;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& noise;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& mix;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>& output;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& power;

    bool anySmoothing() const noexcept
    {
        return rate.isSmoothing() || jitter.isSmoothing() || alias.isSmoothing() || drive.isSmoothing()
               || noise.isSmoothing() || mix.isSmoothing() || output.isSmoothing() || power.isSmoothing();
    }
};

// Refreshes the derived values whose inputs changed. Each value is a pure function of
// its inputs, so reusing it is the same as computing it again.
template <typename Derived>
void updateDerived (Derived& d, int c, double sampleRate, float rateV, float jitterV, float aliasV, float driveV,
                    float noiseV) noexcept
{
    const auto& t = characters[c];
    const bool all = d.character != c || d.sampleRate != sampleRate;

    if (all)
    {
        d.character = c;
        d.sampleRate = sampleRate;
    }

    if (all || bitsOf (rateV) != d.rateKey)
    {
        d.rateKey = bitsOf (rateV);
        const float fs = static_cast<float> (std::max (sampleRate, 1.0));
        const float nyquistLimit = 0.49f * fs;
        d.ratePrime = clampTo (rateV, 250.0f, std::max (static_cast<float> (sampleRate), 250.0f));
        d.period = static_cast<float> (sampleRate) / d.ratePrime;
        d.holdCap = std::max (1.5 * static_cast<double> (d.period), 1.0);
        d.cPre = lowpassCoefficient (d.ratePrime * t.preCutoffRatio, fs, nyquistLimit);
        d.cPost = lowpassCoefficient (d.ratePrime * t.postCutoffRatio, fs, nyquistLimit);
    }

    if (all || bitsOf (jitterV) != d.jitterKey)
    {
        d.jitterKey = bitsOf (jitterV);
        d.jit = clampTo (jitterV * t.jitterScale, 0.0f, 1.5f);
        d.jitterSpan = std::min (0.46 * static_cast<double> (d.jit), 0.82);
        d.glitchThreshold = (std::min (d.jit, 1.0f) + 0.35f) * t.glitchAmount;
        d.crackleAmt = (d.jit + 0.5f) * 0.004f;
    }

    if (all || bitsOf (aliasV) != d.aliasKey)
    {
        d.aliasKey = bitsOf (aliasV);
        d.aliasC = clampTo (finiteOrZero (aliasV), 0.0f, 1.0f);
        d.aliasShape = std::pow (d.aliasC, 0.72f);
        d.blend = (1.0f - d.aliasC) * t.postBlend;
    }

    if (all || bitsOf (driveV) != d.driveKey)
    {
        d.driveKey = bitsOf (driveV);
        d.driveG = std::max (driveV, 0.0001f);
        d.comp = std::pow (d.driveG, -0.2f);
    }

    if (all || bitsOf (noiseV) != d.noiseKey)
    {
        d.noiseKey = bitsOf (noiseV);
        d.noiseAmt = noiseV * t.noiseScale;
        d.noiseOn = d.noiseAmt > 1e-7f;
    }
}

// The rest of a block once every smoother rests and no crossfade runs.
template <int C, int NumCh, bool Checked, bool Unity, typename Derived>
QLX_ALWAYS_INLINE void runSteady (ChainState& st, float* const* io, int i, int numSamples, const BlockSettings& b,
                                  const Derived& d, float mix, float outGain, float power) noexcept
{
#if defined(QLX_SHAPE_AHEAD)
    // "Clean" only drives: cheaper in the loop than through a buffer.
    if constexpr (C == clean)
    {
        for (; i < numSamples; ++i)
            processFrame<C, NumCh, false, Derived, Checked, false, Unity> (st, io, i, b, d, mix, outGain, power, 1.0f);

        return;
    }

    constexpr int run = 64;
    alignas (32) float shaped[2][run + 8];

    while (i < numSamples)
    {
        const int n = std::min (run, numSamples - i);

        for (int ch = 0; ch < NumCh; ++ch)
            shapeRun<C> (io[ch] + i, shaped[ch], n, d.driveG, b);

        for (int j = 0; j < n; ++j)
            processFrame<C, NumCh, false, Derived, Checked, true, Unity> (st, io, i + j, b, d, mix, outGain, power,
                                                                          1.0f, shaped[0], shaped[1], j);
        i += n;
    }
#else
    for (; i < numSamples; ++i)
        processFrame<C, NumCh, false, Derived, Checked, false, Unity> (st, io, i, b, d, mix, outGain, power, 1.0f);
#endif
}

template <int C, int NumCh, typename Derived>
QLX_ALWAYS_INLINE void runChainBody (ChainState& st, float* const* io, int numSamples, const BlockSettings& b,
                                     Smoothers& sm, Derived& d, double sampleRate, int crossfadeLength) noexcept
{
    int i = 0;

    // Ramps and crossfades: every sample takes its own values.
    for (; i < numSamples && (st.crossfadeRemaining > 0 || sm.anySmoothing()); ++i)
    {
        const float rateV = sm.rate.getNextValue();
        const float jitterV = sm.jitter.getNextValue();
        const float aliasV = sm.alias.getNextValue();
        const float driveV = sm.drive.getNextValue();
        const float noiseV = sm.noise.getNextValue();
        const float mixV = sm.mix.getNextValue();
        const float outV = sm.output.getNextValue();
        const float powerV = sm.power.getNextValue();

        updateDerived (d, C, sampleRate, rateV, jitterV, aliasV, driveV, noiseV);

        float w = 1.0f;

        if (st.crossfadeRemaining >= 1 && crossfadeLength >= 1)
        {
            const float t = 1.0f - static_cast<float> (st.crossfadeRemaining) / static_cast<float> (crossfadeLength);
            w = t * t * (3.0f - 2.0f * t);
        }

        processFrame<C, NumCh, true> (st, io, i, b, d, mixV, outV, powerV, w);
    }

    if (i >= numSamples)
        return;

    // Everything at rest: the smoothers would return their targets for the rest of the block.
    updateDerived (d, C, sampleRate, sm.rate.getTargetValue(), sm.jitter.getTargetValue(), sm.alias.getTargetValue(),
                   sm.drive.getTargetValue(), sm.noise.getTargetValue());

    const Derived held = d;
    const float mixV = sm.mix.getTargetValue();
    const float outV = sm.output.getTargetValue();
    const float powerV = sm.power.getTargetValue();

    // Local copies: nothing written to the buffer can alias them, so they stay in registers.
    ChainState local = st;
    const BlockSettings settings = b;
    float* const channels[2] = { io[0], io[1] };

    const bool bounded = std::isfinite (held.cPost) && std::isfinite (held.blend) && std::isfinite (held.comp)
                         && std::isfinite (held.noiseAmt) && std::isfinite (held.crackleAmt)
                         && settings.dcCoefficient < 1.0f;

    const bool unity = held.driveG == 1.0f && held.comp == 1.0f && mixV == 1.0f && outV == 1.0f && powerV == 1.0f;

    if (bounded && unity)
        runSteady<C, NumCh, false, true> (local, channels, i, numSamples, settings, held, mixV, outV, powerV);
    else if (bounded)
        runSteady<C, NumCh, false, false> (local, channels, i, numSamples, settings, held, mixV, outV, powerV);
    else
        runSteady<C, NumCh, true, false> (local, channels, i, numSamples, settings, held, mixV, outV, powerV);

    st = local;
}

template <int C, int NumCh, typename Derived>
void runChain (ChainState& st, float* const* io, int numSamples, const BlockSettings& b, Smoothers& sm, Derived& d,
               double sampleRate, int crossfadeLength) noexcept
{
    runChainBody<C, NumCh> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
}

// The same code once more for processors with AVX2: its three-operand instructions save
// most of the register copies of the two-operand SSE forms, and the shaping runs eight
// samples wide. Only AVX2 itself is enabled (no FMA), so every operation and its rounding
// stay exactly the same.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
 #define QLX_AVX_KERNEL 1

template <int C, int NumCh, typename Derived>
__attribute__ ((target ("avx2"))) void runChainAvx (ChainState& st, float* const* io, int numSamples,
                                                    const BlockSettings& b, Smoothers& sm, Derived& d,
                                                    double sampleRate, int crossfadeLength) noexcept
{
    runChainBody<C, NumCh> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
}

// Decided once when the library loads, so the audio thread never waits on a guard.
const bool cpuHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#else
 #define QLX_AVX_KERNEL 0
const bool cpuHasAvx = false;
#endif

std::atomic<bool> avxKernelAllowed { true };

template <int C, int NumCh, typename Derived>
void runChainOn (ChainState& st, float* const* io, int numSamples, const BlockSettings& b, Smoothers& sm, Derived& d,
                 double sampleRate, int crossfadeLength) noexcept
{
#if QLX_AVX_KERNEL
    if (cpuHasAvx && avxKernelAllowed.load (std::memory_order_relaxed))
        return runChainAvx<C, NumCh> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
#endif
    runChain<C, NumCh> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
}

template <int C, typename Derived>
void runChainFor (int numChannels, ChainState& st, float* const* io, int numSamples, const BlockSettings& b,
                  Smoothers& sm, Derived& d, double sampleRate, int crossfadeLength) noexcept
{
    if (numChannels >= 2)
        runChainOn<C, 2> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
    else if (numChannels == 1)
        runChainOn<C, 1> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
    else
        runChainOn<C, 0> (st, io, numSamples, b, sm, d, sampleRate, crossfadeLength);
}
} // namespace

//==============================================================================
float QLXAudioProcessor::nextUniform() { return nextUniformFrom (rngState); }

float QLXAudioProcessor::uniformFromGeneratorState (uint32_t state) noexcept { return uniformFromBits (state); }

float QLXAudioProcessor::chainTanh (float x) noexcept { return tanhLanes (Lanes::splat (x))[0]; }

bool QLXAudioProcessor::allowAvxKernel (bool allowed) noexcept
{
    avxKernelAllowed.store (allowed, std::memory_order_relaxed);
    return cpuHasAvx;
}

float QLXAudioProcessor::quantizeSample (float sample, int bits, int mode, bool dither)
{
    bits = std::min (std::max (bits, 1), 24);
    const float q = bits >= 2 ? quantizeStep (bits) : 1.0f;
    return quantize (sample, bits, q, ditherScale (bits), mode, dither, rngState);
}

void QLXAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = (newSampleRate > 1.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;

    holdCountdown = 0.0;

    for (auto* slots : { preLowpass1, preLowpass2, postLowpass, noiseLowpass, heldSample, dcBlockerInput,
                         dcBlockerOutput, lastWetSample, crossfadeFrom })
        slots[0] = slots[1] = 0.0f;

    crossfadeLength = crossfadeRemaining = 0;

    dcBlockerCoefficient = std::exp (-31.415928f / static_cast<float> (sampleRate));

    lastCharacter = readDiscrete (rawCharacter, 0, 5, 0);
    lastBits = readDiscrete (rawBits, 1, 24, 12);
    lastQuantize = readDiscrete (rawQuantize, 0, 2, 0);
    lastDither = readRaw (rawDither, 0.0f) >= 0.5f;

    const int steps25 = stepsFor (0.025, sampleRate);
    const int steps30 = stepsFor (0.03, sampleRate);
    const int steps15 = stepsFor (0.015, sampleRate);

    rateSmoother.reset (steps25);
    jitterSmoother.reset (steps30);
    aliasSmoother.reset (steps30);
    driveGainSmoother.reset (steps25);
    noiseGainSmoother.reset (steps30);
    mixSmoother.reset (steps25);
    outputGainSmoother.reset (steps25);
    powerSmoother.reset (steps15);

    const float maxRate = std::max (static_cast<float> (sampleRate), 250.0f);
    const float noiseDb = readRaw (rawNoise, -200.0f);

    rateSmoother.setCurrentAndTargetValue (clampTo (readRate (rawRate), 250.0f, maxRate));
    jitterSmoother.setCurrentAndTargetValue (rawJitter != nullptr ? unitFraction (rawJitter->load()) : 0.0f);
    aliasSmoother.setCurrentAndTargetValue (rawAlias != nullptr ? unitFraction (rawAlias->load()) : 0.55f);
    driveGainSmoother.setCurrentAndTargetValue (rawDrive != nullptr ? decibelsToGain (rawDrive->load()) : 1.0f);
    noiseGainSmoother.setCurrentAndTargetValue (
        (noiseDb <= -95.95f || ! (noiseDb > -100.0f)) ? 0.0f : std::pow (10.0f, noiseDb * 0.05f));
    mixSmoother.setCurrentAndTargetValue (rawMix != nullptr ? unitFraction (rawMix->load()) : 1.0f);
    outputGainSmoother.setCurrentAndTargetValue (rawOutput != nullptr ? decibelsToGain (rawOutput->load()) : 1.0f);
    powerSmoother.setCurrentAndTargetValue (readRaw (rawPower, 1.0f) >= 0.5f ? 1.0f : 0.0f);

    derivedCache = DerivedCache {};
}

void QLXAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();

    for (int ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // Discrete settings, once per block.
    const int c = readDiscrete (rawCharacter, 0, 5, 0);
    const int bits = readDiscrete (rawBits, 1, 24, 12);
    const int mode = readDiscrete (rawQuantize, 0, 2, 0);
    const bool dither = readRaw (rawDither, 0.0f) >= 0.5f;
    const auto& t = characters[c];

    if (c != lastCharacter || bits != lastBits || mode != lastQuantize || dither != lastDither)
    {
        crossfadeFrom[0] = lastWetSample[0];
        crossfadeFrom[1] = lastWetSample[1];
        const double fadeLength = std::min (std::round (0.006 * sampleRate), 1.0e9);
        crossfadeLength = crossfadeRemaining = std::max (16, static_cast<int> (fadeLength));
        lastCharacter = c;
        lastBits = bits;
        lastQuantize = mode;
        lastDither = dither;
    }

    // New smoother targets.
    const float maxRate = std::max (static_cast<float> (sampleRate), 250.0f);
    const float noiseDb = readRaw (rawNoise, -200.0f);

    setTarget (rateSmoother, clampTo (readRate (rawRate), 250.0f, maxRate));
    setTarget (jitterSmoother, rawJitter != nullptr ? unitFraction (rawJitter->load()) : 0.0f);
    setTarget (aliasSmoother, rawAlias != nullptr ? unitFraction (rawAlias->load()) : 0.55f);
    setTarget (driveGainSmoother, rawDrive != nullptr ? decibelsToGain (rawDrive->load()) : 1.0f);
    setTarget (noiseGainSmoother,
               (noiseDb <= -95.95f || ! (noiseDb > -100.0f)) ? 0.0f : std::pow (10.0f, noiseDb * 0.05f));
    setTarget (mixSmoother, rawMix != nullptr ? unitFraction (rawMix->load()) : 1.0f);
    setTarget (outputGainSmoother, rawOutput != nullptr ? decibelsToGain (rawOutput->load()) : 1.0f);
    setTarget (powerSmoother, readRaw (rawPower, 1.0f) >= 0.5f ? 1.0f : 0.0f);

    // Block constants.
    BlockSettings b;
    b.bits = bits;
    b.mode = mode;
    b.dither = dither;
    b.q = bits >= 2 ? quantizeStep (bits) : 1.0f;
    b.ditherScale = ditherScale (bits);
    b.exponent = 1.0f - 0.38f * t.curveAmount;
    b.k = 1.0f + 3.5f * t.saturationAmount;
    b.norm = std::max (std::tanh (b.k), 0.001f);
    b.noiseCoefficient = c == dac ? 0.08f : 0.14f;
    b.asymmetryUp = 1.0f + t.asymmetry;
    b.asymmetryDown = 1.0f - t.asymmetry;
    b.dcCoefficient = dcBlockerCoefficient;

    const int numChannels = std::min ({ numInputs, buffer.getNumChannels(), 2 });

    ChainState st;
    st.preLowpass1 = Lanes::of (preLowpass1[0], preLowpass1[1]);
    st.preLowpass2 = Lanes::of (preLowpass2[0], preLowpass2[1]);
    st.postLowpass = Lanes::of (postLowpass[0], postLowpass[1]);
    st.noiseLowpass = Lanes::of (noiseLowpass[0], noiseLowpass[1]);
    st.heldSample = Lanes::of (heldSample[0], heldSample[1]);
    st.dcInput = Lanes::of (dcBlockerInput[0], dcBlockerInput[1]);
    st.dcOutput = Lanes::of (dcBlockerOutput[0], dcBlockerOutput[1]);
    st.lastWet = Lanes::of (lastWetSample[0], lastWetSample[1]);
    st.crossfadeFrom = Lanes::of (crossfadeFrom[0], crossfadeFrom[1]);
    st.holdCountdown = holdCountdown;
    st.rng = rngState;
    st.crossfadeRemaining = crossfadeRemaining;

    float* io[2] = { numChannels > 0 ? buffer.getWritePointer (0) : nullptr,
                     numChannels > 1 ? buffer.getWritePointer (1) : nullptr };

    Smoothers sm { rateSmoother,      jitterSmoother, aliasSmoother,      driveGainSmoother,
                   noiseGainSmoother, mixSmoother,    outputGainSmoother, powerSmoother };

    switch (c)
    {
        case clean:
            runChainFor<clean> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
        case sampler:
            runChainFor<sampler> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
        case eightBit:
            runChainFor<eightBit> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
        case sixteenBit:
            runChainFor<sixteenBit> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
        case dac:
            runChainFor<dac> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
        default:
            runChainFor<broken> (numChannels, st, io, numSamples, b, sm, derivedCache, sampleRate, crossfadeLength);
            break;
    }

    // Only the slots of the channels present carry on.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        preLowpass1[ch] = st.preLowpass1[ch];
        preLowpass2[ch] = st.preLowpass2[ch];
        postLowpass[ch] = st.postLowpass[ch];
        noiseLowpass[ch] = st.noiseLowpass[ch];
        heldSample[ch] = st.heldSample[ch];
        dcBlockerInput[ch] = st.dcInput[ch];
        dcBlockerOutput[ch] = st.dcOutput[ch];
        lastWetSample[ch] = st.lastWet[ch];
    }

    holdCountdown = st.holdCountdown;
    rngState = st.rng;
    crossfadeRemaining = st.crossfadeRemaining;
}
