#pragma once

// Vector maths for the GNU vector build of the chain: tanh lane by lane, with exactly the
// results of the C library's single-precision tanh, without a library call per lane.
// V is a float vector type, IV the integer vector of the same width (4 lanes in the
// chain's registers, 8 when shaping a run of samples ahead).

#include "ScalarMath.h"

#include <cstdint>
#include <limits>

#if defined(__GNUC__)
// The eight-wide helpers are always inlined, so no 32-byte vector is ever passed by value
// across a call; the warning about their calling convention does not apply.
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace qlx::dsp::vector
{
using F4 = float __attribute__ ((vector_size (16)));
using I4 = int32_t __attribute__ ((vector_size (16)));
using F8 = float __attribute__ ((vector_size (32)));
using I8 = int32_t __attribute__ ((vector_size (32)));
using U4 = uint32_t __attribute__ ((vector_size (16)));
using U8 = uint32_t __attribute__ ((vector_size (32)));

// Arithmetic on float bits wraps: it is done in unsigned lanes, where wrapping and shifts
// are defined for every input, even in lanes that a select throws away.
template <typename IV>
struct UnsignedLanesOf;
template <>
struct UnsignedLanesOf<I4>
{
    using type = U4;
};
template <>
struct UnsignedLanesOf<I8>
{
    using type = U8;
};

template <typename V>
QLX_ALWAYS_INLINE V splat (float value) noexcept
{
    V result {};
    for (int i = 0; i < static_cast<int> (sizeof (V) / sizeof (float)); ++i)
        result[i] = value;
    return result;
}

// a where the mask is set, b elsewhere.
template <typename V, typename IV>
QLX_ALWAYS_INLINE V pick (IV mask, V a, V b) noexcept
{
    return (V) (((IV) a & mask) | ((IV) b & ~mask));
}

template <typename IV>
QLX_ALWAYS_INLINE IV pickInt (IV mask, IV a, IV b) noexcept
{
    return (a & mask) | (b & ~mask);
}

template <typename V, typename IV>
QLX_ALWAYS_INLINE V finiteOrZeroVec (V x) noexcept
{
    return (V) ((IV) x & ((V) ((IV) x & 0x7fffffff) <= std::numeric_limits<float>::max()));
}

// expm1 for arguments u >= 2 or u <= 0, the two ranges tanh needs, with the library's
// constants, order of operations and branches (taken here as lane selects). The library
// reduces by k = 0, k = -1 or a rounded k; all three are one reduction here with t = k
// (x - 0 x ln2hi is x, x - (-1) x ln2hi is x + ln2hi, and so on: the same roundings).
template <typename V, typename IV>
QLX_ALWAYS_INLINE V expm1Vec (V x) noexcept
{
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;
    constexpr int32_t signBit = static_cast<int32_t> (0x80000000u);

    const IV magnitudeBits = (IV) x & 0x7fffffff;
    const IV negative = (IV) x < 0;
    const IV general = magnitudeBits >= 0x3f851592;             // |x| >= 1.5 ln2
    const IV nearOne = (magnitudeBits > 0x3eb17218) & ~general; // 0.5 ln2 < |x| < 1.5 ln2 (x < 0 here)

    const V halfSigned = (V) (((IV) splat<V> (0.5f)) | (negative & signBit));
    // Only |x| < 128 is converted (k within +-185), so the conversion is defined; other lanes
    // and NaN take k = 0 and give no meaningful value, which tanh throws away.
    const IV convertible = magnitudeBits < 0x43000000;
    const IV rounded = __builtin_convertvector((V) ((IV) (invLn2 * x + halfSigned) & convertible), IV);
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

    using UV = typename UnsignedLanesOf<IV>::type;
    const UV exponentShift = (UV) k << 23;
    const V powMinusK = (V) ((0x7fu - (UV) k) << 23);
    const V far = (V) ((UV) (1.0f - (e1 - y)) + exponentShift) - 1.0f;
    const V mid = (V) ((UV) ((1.0f - powMinusK) - (e1 - y)) + exponentShift);
    const V high = (V) ((UV) ((y - (e1 + powMinusK)) + 1.0f) + exponentShift);

    V result = pick ((k <= -2) | (k > 56), far, pick (k <= 22, mid, high));
    result = pick (nearOne, 0.5f * (y - e1) - 0.5f, result);
    result = pick (k == 0, y - e1, result);
    return pick (magnitudeBits < 0x33000000, x, result);
}

// The classic expm1-based tanh: |z| >= 1 gives 1 - 2 / (t + 2) with t = expm1 (2|z|),
// smaller |z| gives -t / (t + 2) with t = expm1 (-2|z|).
template <typename V, typename IV>
QLX_ALWAYS_INLINE V tanhVec (V z) noexcept
{
    constexpr int32_t signBit = static_cast<int32_t> (0x80000000u);
    const IV magnitudeBits = (IV) z & 0x7fffffff;
    const V magnitude = (V) magnitudeBits;
    const IV atLeastOne = magnitudeBits >= 0x3f800000;

    const V t = expm1Vec<V, IV> (magnitude * pick (atLeastOne, splat<V> (2.0f), splat<V> (-2.0f)));
    const V quotient = pick (atLeastOne, splat<V> (2.0f), (V) ((IV) t ^ signBit)) / (t + 2.0f);
    const V belowSaturation = pick (atLeastOne, 1.0f - quotient, quotient);
    const V saturated = pick (magnitudeBits >= 0x41b00000, splat<V> (1.0f - 1.0e-30f), belowSaturation);
    V result = (V) ((IV) saturated ^ ((IV) z & signBit));
    result = pick (magnitudeBits < 0x24000000, z * (1.0f + z), result);
    return pick (magnitudeBits > 0x7f800000, z, result);
}
} // namespace qlx::dsp::vector
