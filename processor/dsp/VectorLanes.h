#pragma once

// Both channels side by side in one GNU vector register: every per-channel step of the
// chain is the same float operation on each lane, so lane-wise arithmetic gives exactly the
// scalar results. Lanes 2 and 3 are spare. PortableLanes.h is the same interface in plain
// C++ for compilers without vector extensions.

#include "VectorMath.h"
#include "Xorshift.h"

namespace qlx::dsp::vector
{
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
QLX_ALWAYS_INLINE Lanes select (Mask m, Lanes a, Lanes b) noexcept { return { pick (m, a.v, b.v) }; }
QLX_ALWAYS_INLINE Lanes absOf (Lanes a) noexcept { return { (F4) ((I4) a.v & 0x7fffffff) }; }
QLX_ALWAYS_INLINE Lanes finiteOrZero (Lanes a) noexcept { return { finiteOrZeroVec<F4, I4> (a.v) }; }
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
QLX_ALWAYS_INLINE Lanes tanhLanes (Lanes z) noexcept { return { tanhVec<F4, I4> (z.v) }; }

// Two draws' values (from the generator states after each draw) side by side, through the
// same double multiply as uniformFromBits.
QLX_ALWAYS_INLINE Lanes uniformPair (uint32_t s0, uint32_t s1) noexcept
{
    using I2 = int32_t __attribute__ ((vector_size (8)));
    using D2 = double __attribute__ ((vector_size (16)));
    using F2 = float __attribute__ ((vector_size (8)));
    const I2 bits { static_cast<int32_t> (s0 & 0xFFFFFFu), static_cast<int32_t> (s1 & 0xFFFFFFu) };
    const F2 quotient = __builtin_convertvector(__builtin_convertvector(bits, D2) * (1.0 / 16777215.0), F2);
    return { F4 { quotient[0], quotient[1], 0.0f, 0.0f } * 2.0f - 1.0f };
}
} // namespace qlx::dsp::vector
