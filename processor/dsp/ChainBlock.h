#pragma once

// Everything one block of the chain works with, handed to the chain's loop as one object.
// The loop comes in builds (GNU vectors with SSE, the same with AVX2, portable lanes);
// each is a ChainKernel.

#include "ChainSettings.h"
#include "ChainSmoothers.h"
#include "DerivedValues.h"

#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
 #define QLX_AVX2_KERNEL 1
#else
 #define QLX_AVX2_KERNEL 0
#endif

namespace qlx::dsp
{
// The chain's state from block to block: the processor's own members, by reference, with
// one slot per channel.
struct ChainMemory
{
    float (&preLowpass1)[2];
    float (&preLowpass2)[2];
    float (&postLowpass)[2];
    float (&noiseLowpass)[2];
    float (&heldSample)[2];
    float (&dcBlockerInput)[2];
    float (&dcBlockerOutput)[2];
    float (&lastWetSample)[2];
    float (&crossfadeFrom)[2];
    double& holdCountdown;
    uint32_t& rngState;
    int& crossfadeRemaining;
};

struct ChainBlock
{
    float* channels[2]; // in place; null past numChannels
    int numChannels;    // 0, 1 or 2
    int numSamples;
    BlockSettings settings;
    ChainSmoothers smoothers;
    DerivedCache& derived;
    ChainMemory memory;
    double sampleRate;
    int crossfadeLength;
};

using ChainKernel = void (*) (ChainBlock&) noexcept;

#if defined(__GNUC__)
namespace vector
{
void runChain (ChainBlock&) noexcept;
 #if QLX_AVX2_KERNEL
// The same loop with AVX2's three-operand instructions and eight-wide shaping; only
// AVX2 itself is enabled (no FMA), so every operation rounds exactly as in runChain.
void runChainAvx2 (ChainBlock&) noexcept;
 #endif
} // namespace vector
#endif

namespace portable
{
// The loop on the portable lanes: the build for compilers without vector extensions.
void runChain (ChainBlock&) noexcept;
} // namespace portable
} // namespace qlx::dsp
