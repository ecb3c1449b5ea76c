#pragma once

// One frame of the chain (a sample of every channel, side by side in lanes), one function
// per stage, called in the chain's order by processFrame.

#include "ChainSettings.h"
#include "DerivedValues.h"
#include "Lanes.h"
#include "Quantizer.h"
#include "Shaping.h"
#include "Xorshift.h"

#include <algorithm>
#include <cstdint>

namespace qlx::dsp::QLX_LANES
{
// Working copy of the chain's state for one block, so it can live in registers.
struct ChainState
{
    Lanes preLowpass1, preLowpass2, postLowpass, noiseLowpass, heldSample;
    Lanes dcBlockerInput, dcBlockerOutput, lastWetSample, crossfadeFrom;
    double holdCountdown;
    uint32_t rng;
    int crossfadeRemaining;
};

// Which work a stretch of frames can leave out without changing a bit of the result:
// - fading: a crossfade may run (else none does);
// - checked: the finiteness tests of the post-hold value and the DC blocker stay; they
//   cannot fire while every derived value is finite and the DC blocker's coefficient is
//   below 1 (the held samples lie in [-1, 1], the rest is convex blends and bounded gains);
// - preshaped: drive and shaping were worked out ahead for the run;
// - unity: drive, drive compensation, mix, output gain and power are all exactly 1, so
//   multiplying by them changes nothing (unchecked, the output is then bounded as well).
template <bool Fading, bool Checked, bool Preshaped, bool Unity>
struct FramePath
{
    static constexpr bool fading = Fading, checked = Checked, preshaped = Preshaped, unity = Unity;
};

using RampingPath = FramePath<true, true, false, false>;

template <bool Checked, bool Unity>
using RestingPath = FramePath<false, Checked, false, Unity>;

template <typename Path>
using PreshapedPath = FramePath<Path::fading, Path::checked, true, Path::unity>;

// The smoothers' values for this frame that the derived cache does not hold.
struct FrameGains
{
    float mix, outputGain, power, crossfadeWeight;
};

// The coefficients and gains a frame multiplies by, each already in every lane: worked out
// once for a resting run, so no frame spends instructions on them.
struct FrameCoefficients
{
    Lanes preHoldCoefficient, aliasShape, postHoldCoefficient, postHoldBlend, driveCompensation;
    Lanes noiseAmount, noiseColour, crackleAmount, dcBlockerCoefficient;
    Lanes mix, outputGain, power, crossfadeWeight;
};

QLX_ALWAYS_INLINE FrameCoefficients coefficientsFor (const BlockSettings& settings, const DerivedCache& derived,
                                                     const FrameGains& gains) noexcept
{
    return { Lanes::splat (derived.preHoldCoefficient),
             Lanes::splat (derived.aliasShape),
             Lanes::splat (derived.postHoldCoefficient),
             Lanes::splat (derived.postHoldBlend),
             Lanes::splat (derived.driveCompensation),
             Lanes::splat (derived.noiseAmount),
             Lanes::splat (settings.noiseColour),
             Lanes::splat (derived.crackleAmount),
             Lanes::splat (settings.dcBlockerCoefficient),
             Lanes::splat (gains.mix),
             Lanes::splat (gains.outputGain),
             Lanes::splat (gains.power),
             Lanes::splat (gains.crossfadeWeight) };
}

struct FrameContext
{
    const BlockSettings& settings;
    const DerivedCache& derived;
    FrameCoefficients coefficients;
};

// Where a frame's samples are: the block's channels at `index`, and, on a preshaped path,
// the run's shaped samples at `shapedIndex`.
struct FrameIO
{
    float* const* channels;
    int index;
    const float* shaped[2] = {};
    int shapedIndex = 0;
};

template <int NumCh>
QLX_ALWAYS_INLINE Lanes readDry (const FrameIO& io) noexcept
{
    return finiteOrZero (
        Lanes::of (NumCh > 0 ? io.channels[0][io.index] : 0.0f, NumCh > 1 ? io.channels[1][io.index] : 0.0f));
}

template <int C, int NumCh, typename Path>
QLX_ALWAYS_INLINE Lanes shape (Lanes dry, const FrameContext& context, const FrameIO& io) noexcept
{
    if constexpr (Path::preshaped)
        return Lanes::of (NumCh > 0 ? io.shaped[0][io.shapedIndex] : 0.0f,
                          NumCh > 1 ? io.shaped[1][io.shapedIndex] : 0.0f);
    else if constexpr (Path::unity && C == clean)
        return dry;
    else
        return shapeLanes<C, NumCh> (dry, context.derived.driveGain, context.settings.shaping);
}

// Two cascaded one-pole low-passes, then the alias blend: alias 0 holds the fully
// filtered signal, alias 100 the unfiltered one.
QLX_ALWAYS_INLINE Lanes filterBeforeHold (ChainState& state, Lanes x, const FrameCoefficients& coefficients) noexcept
{
    state.preLowpass1 = (state.preLowpass1 - x) * coefficients.preHoldCoefficient + x;
    state.preLowpass2 = (state.preLowpass2 - state.preLowpass1) * coefficients.preHoldCoefficient + state.preLowpass1;
    return (x - state.preLowpass2) * coefficients.aliasShape + state.preLowpass2;
}

// One countdown for every channel, so all channels capture at the same instants. Capping
// it at every sample shortens a long hold as soon as the rate rises.
QLX_ALWAYS_INLINE bool holdClockFires (ChainState& state, const DerivedCache& derived) noexcept
{
    state.holdCountdown = std::min (state.holdCountdown, derived.longestHold);
    return state.holdCountdown <= 0.0;
}

// The time to the next capture: the period, moved by jitter and, for "Broken", now and
// then stretched 1.35 to 3 times by a glitch.
template <int C>
QLX_ALWAYS_INLINE void scheduleNextCapture (ChainState& state, const DerivedCache& derived) noexcept
{
    // The jitter draw always advances the generator; without jitter its value cannot
    // change the period (period x (1 + u x 0) is the period), so it is not converted.
    advanceGenerator (state.rng);
    double next = static_cast<double> (derived.holdPeriod);

    if (derived.jitterSpan != 0.0)
        next = next * (1.0 + static_cast<double> (uniformFromBits (state.rng)) * derived.jitterSpan);

    if constexpr (C == broken)
    {
        const float glitchDraw = nextUniform (state.rng);

        if (derived.glitchThreshold > (glitchDraw + 1.0f) * 0.5f)
        {
            const float stretchDraw = nextUniform (state.rng);
            next = next * (((static_cast<double> (stretchDraw) + 1.0) * 0.5) * 1.65 + 1.35);
        }
    }

    state.holdCountdown = state.holdCountdown + std::max (next, 1.0);
}

QLX_ALWAYS_INLINE void tickHoldClock (ChainState& state) noexcept { state.holdCountdown = state.holdCountdown - 1.0; }

// The held sample smoothed after the hold, blended by alias, and turned down as drive
// turns it up.
template <typename Path>
QLX_ALWAYS_INLINE Lanes filterAfterHold (ChainState& state, const FrameCoefficients& coefficients) noexcept
{
    const Lanes held = state.heldSample;
    state.postLowpass = (state.postLowpass - held) * coefficients.postHoldCoefficient + held;
    const Lanes blended = (state.postLowpass - held) * coefficients.postHoldBlend + held;

    if constexpr (Path::unity)
        return blended;
    else
        return blended * coefficients.driveCompensation;
}

// Noise (coloured for "Sampler" and "DAC") and, for "Broken", crackle that follows the
// signal's level. Draw order: channel 0's noise and crackle, then channel 1's.
template <int C, int NumCh>
QLX_ALWAYS_INLINE Lanes addNoiseAndCrackle (ChainState& state, Lanes wet, const FrameContext& context) noexcept
{
    const auto& derived = context.derived;

    if (! (C == broken || derived.addsNoise))
        return wet;

    uint32_t noiseDraw[2] = {}, crackleDraw[2] = {};

    for (int ch = 0; ch < NumCh; ++ch)
    {
        if (derived.addsNoise)
        {
            advanceGenerator (state.rng);
            noiseDraw[ch] = state.rng;
        }

        if constexpr (C == broken)
        {
            advanceGenerator (state.rng);
            crackleDraw[ch] = state.rng;
        }
    }

    if (derived.addsNoise)
    {
        Lanes noise = uniformPair (noiseDraw[0], noiseDraw[1]);

        if constexpr (C == sampler || C == dac)
        {
            state.noiseLowpass = (noise - state.noiseLowpass) * context.coefficients.noiseColour + state.noiseLowpass;
            noise = state.noiseLowpass;
        }

        wet = wet + noise * context.coefficients.noiseAmount;
    }

    if constexpr (C == broken)
    {
        const Lanes crackleSize = clampTo (Lanes::splat (8.0f) * absOf (wet), Lanes::splat (0.0f), Lanes::splat (1.0f))
                                  * context.coefficients.crackleAmount;
        wet = wet + uniformPair (crackleDraw[0], crackleDraw[1]) * crackleSize;
    }

    return wet;
}

// A one-pole high-pass at 5 Hz.
template <typename Path>
QLX_ALWAYS_INLINE Lanes blockDc (ChainState& state, Lanes wet, Lanes coefficient) noexcept
{
    if constexpr (Path::checked)
        wet = finiteOrZero (wet);

    Lanes out = (wet - state.dcBlockerInput) + coefficient * state.dcBlockerOutput;

    if constexpr (Path::checked)
        out = finiteOrZero (out);

    state.dcBlockerInput = wet;
    state.dcBlockerOutput = out;
    return out;
}

// After a discrete change, from the frozen wet value to the new chain's output along a
// smoothstep; the weight comes in with the frame's gains.
template <typename Path>
QLX_ALWAYS_INLINE Lanes crossfade (ChainState& state, Lanes wet, Lanes weight) noexcept
{
    if constexpr (Path::fading)
        if (state.crossfadeRemaining >= 1)
        {
            wet = (wet - state.crossfadeFrom) * weight + state.crossfadeFrom;
            --state.crossfadeRemaining;
        }

    state.lastWetSample = wet;
    return wet;
}

// Dry/wet mix, output gain, then the power fade between processed and dry.
template <typename Path>
QLX_ALWAYS_INLINE Lanes mixAndOutput (Lanes wet, Lanes dry, const FrameCoefficients& coefficients) noexcept
{
    if constexpr (Path::unity && ! Path::checked)
        return (((wet - dry) + dry) - dry) + dry;
    else
        return finiteOrZero (
            (((wet - dry) * coefficients.mix + dry) * coefficients.outputGain - dry) * coefficients.power + dry);
}

template <int NumCh>
QLX_ALWAYS_INLINE void writeOutput (const FrameIO& io, Lanes out) noexcept
{
    if constexpr (NumCh > 0)
        io.channels[0][io.index] = out[0];

    if constexpr (NumCh > 1)
        io.channels[1][io.index] = out[1];
}

template <int C, int NumCh, typename Path>
QLX_ALWAYS_INLINE void processFrame (ChainState& state, const FrameContext& context, const FrameIO& io) noexcept
{
    const auto& derived = context.derived;
    const auto& coefficients = context.coefficients;

    const Lanes dry = readDry<NumCh> (io);
    const Lanes shaped = shape<C, NumCh, Path> (dry, context, io);
    const Lanes toHold = filterBeforeHold (state, shaped, coefficients);

    if (holdClockFires (state, derived))
    {
        state.heldSample = quantizeLanes<NumCh> (toHold, state.heldSample, context.settings.quantizer, state.rng);
        scheduleNextCapture<C> (state, derived);
    }

    tickHoldClock (state);

    Lanes wet = filterAfterHold<Path> (state, coefficients);
    wet = addNoiseAndCrackle<C, NumCh> (state, wet, context);
    wet = blockDc<Path> (state, wet, coefficients.dcBlockerCoefficient);
    wet = crossfade<Path> (state, wet, coefficients.crossfadeWeight);
    writeOutput<NumCh> (io, mixAndOutput<Path> (wet, dry, coefficients));
}
} // namespace qlx::dsp::QLX_LANES
