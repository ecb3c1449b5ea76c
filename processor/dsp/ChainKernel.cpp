// The chain's loop over one block. Two ways through a block share one frame function:
// while any smoother ramps or a crossfade runs, every sample advances the smoothers and
// refreshes the derived values; once everything rests, the rest of the block runs with
// those values held, which is the same arithmetic with the per-sample bookkeeping taken
// out.
//
// This file is built once per lane type: the plug-in builds it on GNU vectors (or on the
// portable lanes where the compiler has none), the tests build it once more on the
// portable lanes (QLX_PORTABLE_LANES).

#include "ChainBlock.h"
#include "ChainFrame.h"

#include <algorithm>
#include <cmath>

namespace qlx::dsp::QLX_LANES
{
namespace
{
QLX_ALWAYS_INLINE ChainState loadState (const ChainMemory& memory) noexcept
{
    auto both = [] (const float (&slots)[2]) { return Lanes::of (slots[0], slots[1]); };

    ChainState state;
    state.preLowpass1 = both (memory.preLowpass1);
    state.preLowpass2 = both (memory.preLowpass2);
    state.postLowpass = both (memory.postLowpass);
    state.noiseLowpass = both (memory.noiseLowpass);
    state.heldSample = both (memory.heldSample);
    state.dcBlockerInput = both (memory.dcBlockerInput);
    state.dcBlockerOutput = both (memory.dcBlockerOutput);
    state.lastWetSample = both (memory.lastWetSample);
    state.crossfadeFrom = both (memory.crossfadeFrom);
    state.holdCountdown = memory.holdCountdown;
    state.rng = memory.rngState;
    state.crossfadeRemaining = memory.crossfadeRemaining;
    return state;
}

// Only the slots of the channels present carry on.
template <int NumCh>
QLX_ALWAYS_INLINE void storeState (const ChainState& state, ChainMemory& memory) noexcept
{
    for (int ch = 0; ch < NumCh; ++ch)
    {
        memory.preLowpass1[ch] = state.preLowpass1[ch];
        memory.preLowpass2[ch] = state.preLowpass2[ch];
        memory.postLowpass[ch] = state.postLowpass[ch];
        memory.noiseLowpass[ch] = state.noiseLowpass[ch];
        memory.heldSample[ch] = state.heldSample[ch];
        memory.dcBlockerInput[ch] = state.dcBlockerInput[ch];
        memory.dcBlockerOutput[ch] = state.dcBlockerOutput[ch];
        memory.lastWetSample[ch] = state.lastWetSample[ch];
    }

    memory.holdCountdown = state.holdCountdown;
    memory.rngState = state.rng;
    memory.crossfadeRemaining = state.crossfadeRemaining;
}

// Smoothstep from 0 at the crossfade's first sample towards 1.
QLX_ALWAYS_INLINE float crossfadeWeight (int remaining, int length) noexcept
{
    if (remaining < 1 || length < 1)
        return 1.0f;

    const float progress = 1.0f - static_cast<float> (remaining) / static_cast<float> (length);
    return progress * progress * (3.0f - 2.0f * progress);
}

// While ramps or a crossfade run, every sample takes its own values. Returns where it stopped.
template <int C, int NumCh>
QLX_ALWAYS_INLINE int runRamping (ChainState& state, ChainBlock& block) noexcept
{
    int i = 0;

    for (; i < block.numSamples && (state.crossfadeRemaining > 0 || block.smoothers.anySmoothing()); ++i)
    {
        const SmootherValues values = block.smoothers.next();
        block.derived.refresh (C, block.sampleRate, values);

        const FrameGains gains { values.mix, values.outputGain, values.power,
                                 crossfadeWeight (state.crossfadeRemaining, block.crossfadeLength) };
        const FrameContext context { block.settings, block.derived,
                                     coefficientsFor (block.settings, block.derived, gains) };
        processFrame<C, NumCh, RampingPath> (state, context, FrameIO { block.channels, i });
    }

    return i;
}

template <int C, int NumCh, typename Path>
QLX_ALWAYS_INLINE void runSteady (ChainState& state, const FrameContext& context, float* const* channels, int i,
                                  int numSamples) noexcept
{
#if QLX_VECTOR_LANES
    // "Clean" only drives: cheaper in the loop than through a buffer.
    if constexpr (C != clean)
    {
        alignas (32) float shaped[2][shapeAheadLength + 8]; // a run's last eight may spill past it

        while (i < numSamples)
        {
            const int n = std::min (shapeAheadLength, numSamples - i);

            for (int ch = 0; ch < NumCh; ++ch)
                shapeRun<C> (channels[ch] + i, shaped[ch], n, context.derived.driveGain, context.settings.shaping);

            for (int j = 0; j < n; ++j)
                processFrame<C, NumCh, PreshapedPath<Path>> (state, context,
                                                             FrameIO { channels, i + j, { shaped[0], shaped[1] }, j });
            i += n;
        }

        return;
    }
#endif

    for (; i < numSamples; ++i)
        processFrame<C, NumCh, Path> (state, context, FrameIO { channels, i });
}

QLX_ALWAYS_INLINE bool derivedValuesAreBounded (const DerivedCache& derived, const BlockSettings& settings) noexcept
{
    return std::isfinite (derived.postHoldCoefficient) && std::isfinite (derived.postHoldBlend)
           && std::isfinite (derived.driveCompensation) && std::isfinite (derived.noiseAmount)
           && std::isfinite (derived.crackleAmount) && settings.dcBlockerCoefficient < 1.0f;
}

QLX_ALWAYS_INLINE bool gainsAreUnity (const DerivedCache& derived, const FrameGains& gains) noexcept
{
    return derived.driveGain == 1.0f && derived.driveCompensation == 1.0f && gains.mix == 1.0f
           && gains.outputGain == 1.0f && gains.power == 1.0f;
}

// Everything at rest: the smoothers would return their targets for the rest of the block.
template <int C, int NumCh>
QLX_ALWAYS_INLINE void runResting (ChainState& state, ChainBlock& block, int start) noexcept
{
    const SmootherValues values = block.smoothers.targets();
    block.derived.refresh (C, block.sampleRate, values);

    // Local copies: nothing written to the buffer can alias them, so they stay in registers.
    ChainState local = state;
    const DerivedCache derived = block.derived;
    const BlockSettings settings = block.settings;
    float* const channels[2] = { block.channels[0], block.channels[1] };
    const FrameGains gains { values.mix, values.outputGain, values.power, 1.0f };
    const FrameContext context { settings, derived, coefficientsFor (settings, derived, gains) };

    // Both worked out before branching: inside the conditions, the float equality tests
    // would make the compiler take the resting loops for unlikely and give their registers
    // to the ramps (about 8 % more instructions per frame).
    const bool bounded = derivedValuesAreBounded (derived, settings);
    const bool unity = gainsAreUnity (derived, gains);

    if (bounded && unity)
        runSteady<C, NumCh, RestingPath<false, true>> (local, context, channels, start, block.numSamples);
    else if (bounded)
        runSteady<C, NumCh, RestingPath<false, false>> (local, context, channels, start, block.numSamples);
    else
        runSteady<C, NumCh, RestingPath<true, false>> (local, context, channels, start, block.numSamples);

    state = local;
}

template <int C, int NumCh>
QLX_ALWAYS_INLINE void runBlock (ChainBlock& block) noexcept
{
    ChainState state = loadState (block.memory);
    const int rampEnd = runRamping<C, NumCh> (state, block);

    if (rampEnd < block.numSamples)
        runResting<C, NumCh> (state, block, rampEnd);

    storeState<NumCh> (state, block.memory);
}

// One function per character and channel count, compiled for the baseline instruction set...
struct BaselineBuild
{
    template <int C, int NumCh>
    static void run (ChainBlock& block) noexcept
    {
        runBlock<C, NumCh> (block);
    }
};

#if QLX_VECTOR_LANES && QLX_AVX2_KERNEL
// ...or for AVX2: its three-operand instructions save most of the register copies of the
// two-operand SSE forms, and the shaping runs eight samples wide.
struct Avx2Build
{
    template <int C, int NumCh>
    __attribute__ ((target ("avx2"))) static void run (ChainBlock& block) noexcept
    {
        runBlock<C, NumCh> (block);
    }
};
#endif

template <typename Build, int C>
void runForChannels (ChainBlock& block) noexcept
{
    if (block.numChannels >= 2)
        Build::template run<C, 2> (block);
    else if (block.numChannels == 1)
        Build::template run<C, 1> (block);
    else
        Build::template run<C, 0> (block);
}

template <typename Build>
void runForCharacter (ChainBlock& block) noexcept
{
    switch (block.settings.character)
    {
        case clean: return runForChannels<Build, clean> (block);
        case sampler: return runForChannels<Build, sampler> (block);
        case eightBit: return runForChannels<Build, eightBit> (block);
        case sixteenBit: return runForChannels<Build, sixteenBit> (block);
        case dac: return runForChannels<Build, dac> (block);
        default: return runForChannels<Build, broken> (block);
    }
}
} // namespace

void runChain (ChainBlock& block) noexcept { runForCharacter<BaselineBuild> (block); }

#if QLX_VECTOR_LANES && QLX_AVX2_KERNEL
void runChainAvx2 (ChainBlock& block) noexcept { runForCharacter<Avx2Build> (block); }
#endif
} // namespace qlx::dsp::QLX_LANES
