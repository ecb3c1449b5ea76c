#pragma once

// Drive and the character's shaping: signed power curve ("Sampler", "DAC"), asymmetry
// ("8-Bit", "Broken"), tanh saturation (all but "Clean") and a cubic term ("Broken").

#include "ChainSettings.h"
#include "Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qlx::dsp::QLX_LANES
{
#if QLX_VECTOR_LANES
// For a vector of samples: the two channels of one frame, or a run of one channel's
// samples. Only the first `lanes` lanes get the power curve.
template <int C, typename V, typename IV>
QLX_ALWAYS_INLINE V shapeVec (V dry, float driveGain, const ShapingSettings& shaping, int lanes) noexcept
{
    V x = splat<V> (driveGain) * dry;

    if constexpr (C == sampler || C == dac)
        for (int i = 0; i < lanes; ++i)
        {
            const float v = x[i];
            x[i] = v >= 0.0f ? std::pow (v, shaping.curveExponent) : -std::pow (-v, shaping.curveExponent);
        }

    if constexpr (C == eightBit || C == broken)
        x = x * pick (x >= 0.0f, splat<V> (shaping.asymmetryUp), splat<V> (shaping.asymmetryDown));

    if constexpr (C != clean)
        x = tanhVec<V, IV> (splat<V> (shaping.saturationGain) * x) / splat<V> (shaping.saturationNorm);

    if constexpr (C == broken)
        x = x + splat<V> (0.025f) * x * x * x;

    return finiteOrZeroVec<V, IV> (x);
}

template <int C, int NumCh>
QLX_ALWAYS_INLINE Lanes shapeLanes (Lanes dry, float driveGain, const ShapingSettings& shaping) noexcept
{
    return { shapeVec<C, F4, I4> (dry.v, driveGain, shaping, NumCh) };
}

// Shaping depends on nothing but the sample and settings that hold for a whole resting
// run, so the loop shapes up to 64 samples of a channel ahead of the chain, eight at a time.
constexpr int shapeAheadLength = 64;

template <int C>
QLX_ALWAYS_INLINE void shapeRun (const float* in, float* out, int n, float driveGain,
                                 const ShapingSettings& shaping) noexcept
{
    for (int j = 0; j < n; j += 8)
    {
        F8 v {};
        std::memcpy (&v, in + j, sizeof (float) * static_cast<size_t> (std::min (8, n - j)));
        const F8 x = shapeVec<C, F8, I8> (finiteOrZeroVec<F8, I8> (v), driveGain, shaping, 8);
        std::memcpy (out + j, &x, sizeof (x));
    }
}
#else
template <int C, int NumCh>
inline Lanes shapeLanes (Lanes dry, float driveGain, const ShapingSettings& shaping) noexcept
{
    Lanes x = Lanes::splat (driveGain) * dry;

    if constexpr (C == sampler || C == dac)
        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float v = x[ch];
            x.set (ch, v >= 0.0f ? std::pow (v, shaping.curveExponent) : -std::pow (-v, shaping.curveExponent));
        }

    if constexpr (C == eightBit || C == broken)
        x = x * select (notBelowZero (x), Lanes::splat (shaping.asymmetryUp), Lanes::splat (shaping.asymmetryDown));

    if constexpr (C != clean)
        x = tanhLanes (Lanes::splat (shaping.saturationGain) * x) / Lanes::splat (shaping.saturationNorm);

    if constexpr (C == broken)
        x = x + Lanes::splat (0.025f) * x * x * x;

    return finiteOrZero (x);
}
#endif
} // namespace qlx::dsp::QLX_LANES
