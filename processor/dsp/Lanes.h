#pragma once

// The lane type the chain is built on: GNU vector registers where the compiler has them,
// else the portable fallback. QLX_PORTABLE_LANES forces the fallback (the tests build the
// chain's loop once more that way). Code on lanes lives in namespace qlx::dsp::QLX_LANES,
// so the two builds can sit side by side in one program.

#if defined(__GNUC__) && ! defined(QLX_PORTABLE_LANES)
 #define QLX_VECTOR_LANES 1
 #define QLX_LANES vector
 #include "VectorLanes.h"
#else
 #define QLX_VECTOR_LANES 0
 #define QLX_LANES portable
 #include "PortableLanes.h"
#endif

namespace qlx::dsp::QLX_LANES
{
using dsp::clampTo;
using dsp::finiteOrZero;

// The scalar clamp's tests, lane by lane: v < lo ? lo : (hi < v ? hi : v).
QLX_ALWAYS_INLINE Lanes clampTo (Lanes v, Lanes lo, Lanes hi) noexcept
{
    return select (lessThan (v, lo), lo, select (lessThan (hi, v), hi, v));
}
} // namespace qlx::dsp::QLX_LANES
