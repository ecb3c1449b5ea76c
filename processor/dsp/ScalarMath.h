#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
// The chain's small helpers are always inlined, so no vector register ever crosses a call
// and the AVX2 build of the loop gets its own copy of each.
 #define QLX_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
 #define QLX_ALWAYS_INLINE inline
#endif

namespace qlx::dsp
{
// The order of the tests decides what a NaN gives: it passes through.
template <typename T>
QLX_ALWAYS_INLINE T clampTo (T value, T lo, T hi) noexcept
{
    return value < lo ? lo : (hi < value ? hi : value);
}

QLX_ALWAYS_INLINE float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

QLX_ALWAYS_INLINE uint32_t bitsOf (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace qlx::dsp
