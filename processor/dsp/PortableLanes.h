#pragma once

// The portable fallback of the chain's lanes: the interface of VectorLanes.h in plain C++,
// one float per lane, for compilers without GNU vector extensions. Every operation is the
// same float operation per lane, so both builds give the same bits (the chain reference
// tests run this build too).

#include "Xorshift.h"

#include <cmath>
#include <cstdint>

namespace qlx::dsp::portable
{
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

template <typename Op>
Lanes laneWise (Lanes a, Op op) noexcept
{
    for (auto& x : a.v)
        x = op (x);
    return a;
}

template <typename Test>
Mask laneTest (Lanes a, Lanes b, Test test) noexcept
{
    Mask m;
    for (int i = 0; i < 4; ++i)
        m.m[i] = test (a.v[i], b.v[i]);
    return m;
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
    return laneTest (a, b, [] (float x, float y) { return x < y; });
}
inline Mask notBelowZero (Lanes a) noexcept
{
    return laneTest (a, Lanes {}, [] (float x, float zero) { return x >= zero; });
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
    return laneWise (a, [] (float x) { return std::abs (x); });
}
inline Lanes finiteOrZero (Lanes a) noexcept
{
    return laneWise (a, [] (float x) { return dsp::finiteOrZero (x); });
}
inline Lanes negate (Lanes a) noexcept
{
    return laneWise (a, [] (float x) { return -x; });
}
inline Lanes withSignOf (Lanes magnitude, Lanes sign) noexcept
{
    return laneWise (magnitude, sign, [] (float m, float s) { return std::copysign (m, s); });
}
// Whole part toward zero, for |v| < 2^31.
inline Lanes truncated (Lanes a) noexcept
{
    return laneWise (a, [] (float x) { return static_cast<float> (static_cast<int32_t> (x)); });
}
inline Lanes tanhLanes (Lanes z) noexcept
{
    return laneWise (z, [] (float x) { return std::tanh (x); });
}
inline Lanes uniformPair (uint32_t s0, uint32_t s1) noexcept
{
    return Lanes::of (uniformFromBits (s0), uniformFromBits (s1));
}
} // namespace qlx::dsp::portable
