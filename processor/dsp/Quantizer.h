#pragma once

// The sample quantiser, for the channels present side by side: the one code that both the
// chain and QLXAudioProcessor::quantizeSample run.

#include "ChainSettings.h"
#include "Lanes.h"
#include "Xorshift.h"

#include <cstdint>

namespace qlx::dsp::QLX_LANES
{
// Halves away from zero, the sign of zero kept (as std::round), for |v| < 2^31.
QLX_ALWAYS_INLINE Lanes roundedHalfAway (Lanes v) noexcept
{
    const Lanes zero = Lanes::splat (0.0f), one = Lanes::splat (1.0f);
    Lanes whole = truncated (v);
    const Lanes fraction = v - whole;
    whole = whole + select (lessThan (fraction, Lanes::splat (0.5f)), zero, one);
    whole = whole - select (lessThan (Lanes::splat (-0.5f), fraction), zero, one);
    return withSignOf (whole, v);
}

// The channels from NumCh on keep the lanes of `held`. Dither draws two values per channel,
// channel 0's first.
template <int NumCh>
QLX_ALWAYS_INLINE Lanes quantizeLanes (Lanes sample, Lanes held, const QuantizerSettings& settings,
                                       uint32_t& rng) noexcept
{
    const Lanes one = Lanes::splat (1.0f), zero = Lanes::splat (0.0f);
    Lanes x = clampTo (finiteOrZero (sample), negate (one), one);

    if (settings.dither)
    {
        float tpdf[2] = {};

        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float u1 = nextUniform (rng);
            const float u2 = nextUniform (rng);
            tpdf[ch] = (u1 + u2) * 0.5f;
        }

        // One bit: a fixed size of 0.12; otherwise the size follows the step.
        const Lanes size = settings.bits <= 1 ? Lanes::splat (0.12f)
                                              : Lanes::of (tpdf[0] * settings.step, tpdf[1] * settings.step)
                                                    * Lanes::splat (settings.ditherScale);
        x = clampTo (x + (settings.bits <= 1 ? Lanes::of (tpdf[0], tpdf[1]) * size : size), negate (one), one);
    }

    Lanes result;
    const Lanes magnitude = absOf (x);
    const Mask negative = lessThan (x, zero);

    if (settings.bits <= 1)
    {
        // A dead zone below 0.3, full scale above it; the mode plays no part.
        result = select (lessThan (magnitude, Lanes::splat (0.3f)), zero, select (negative, negate (one), one));
    }
    else
    {
        const Lanes step = Lanes::splat (settings.step);

        if (settings.mode == 0)
        {
            result = clampTo (roundedHalfAway (x / step) * step, negate (one), one);
        }
        else
        {
            // Truncation toward zero; "shift" puts each level half a step farther out.
            const Lanes steps = truncated (magnitude / step);
            Lanes level = (settings.mode == 1 ? steps : steps + Lanes::splat (0.5f)) * step;
            level = select (lessThan (level, one), level, one);
            result = select (negative, negate (level), level);

            if (settings.mode != 1)
                result = select (lessThan (magnitude, step * Lanes::splat (0.5f)), zero, result);
        }
    }

    for (int ch = NumCh; ch < 2; ++ch)
        result.set (ch, held[ch]);

    return result;
}
} // namespace qlx::dsp::QLX_LANES
