#pragma once

#include "ScalarMath.h"

#include <cstdint>

// The chain's one random generator: 32-bit xorshift, shared by jitter, glitches, noise,
// crackle and dither in a fixed order.
namespace qlx::dsp
{
QLX_ALWAYS_INLINE void advanceGenerator (uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
}

// (low 24 bits) / 16777215 in float, doubled, minus 1: both ends are reached. The quotient
// is taken through one double multiply instead of a float division: the double product
// lies within 2^-52 of the true quotient, and no such quotient other than 0 and 1 (both
// exact) comes closer than 2^-49 to a point where float rounding changes, so both round
// to the same float.
QLX_ALWAYS_INLINE float uniformFromBits (uint32_t state) noexcept
{
    const auto quotient = static_cast<double> (static_cast<int32_t> (state & 0xFFFFFFu)) * (1.0 / 16777215.0);
    return static_cast<float> (quotient) * 2.0f - 1.0f;
}

// One draw: a value in [-1, 1].
QLX_ALWAYS_INLINE float nextUniform (uint32_t& state) noexcept
{
    advanceGenerator (state);
    return uniformFromBits (state);
}
} // namespace qlx::dsp
