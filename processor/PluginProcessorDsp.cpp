// prepareToPlay and processBlock: the processor's side of the signal chain. They read the
// parameters, keep the smoothers and the crossfade up to date, and hand each block to the
// chain's loop (processor/dsp/).

#include "PluginProcessor.h"

#include "dsp/ChainBlock.h"
#include "dsp/Quantizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
using qlx::dsp::clampTo;

// A parameter read as a whole number: halves away from zero, clamped; anything not finite
// reads as the fallback.
int readDiscrete (const std::atomic<float>* raw, int lo, int hi, int fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    const float v = raw->load (std::memory_order_relaxed);

    if (! std::isfinite (v))
        return fallback;

    return static_cast<int> (std::round (clampTo (v, static_cast<float> (lo), static_cast<float> (hi))));
}

float readRaw (const std::atomic<float>* raw, float fallback) noexcept
{
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
}

// A rate that is not a number would make the hold countdown and the filter states NaN
// for good; it reads as the rate used when the parameter is missing.
float readRate (const std::atomic<float>* raw) noexcept
{
    const float v = readRaw (raw, 12000.0f);
    return std::isfinite (v) ? v : 12000.0f;
}

// A level that is not a number reads as 0 dB: a multiplicative ramp towards 0 or
// infinity never comes back, so the gain would stay broken until prepareToPlay.
float decibelsToGain (float dB) noexcept
{
    if (! std::isfinite (dB))
        return 1.0f;

    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

// Up to -95.95 dB (the default -96 included) there is no noise at all.
float noiseDecibelsToGain (float dB) noexcept
{
    return (dB <= -95.95f || ! (dB > -100.0f)) ? 0.0f : std::pow (10.0f, dB * 0.05f);
}

float unitFraction (float percent) noexcept { return clampTo (qlx::dsp::finiteOrZero (percent * 0.01f), 0.0f, 1.0f); }

qlx::dsp::DiscreteSettings readDiscreteSettings (const QLXAudioProcessor& p) noexcept
{
    return { readDiscrete (p.rawCharacter, 0, 5, 0), readDiscrete (p.rawBits, 1, 24, 12),
             readDiscrete (p.rawQuantize, 0, 2, 0), readRaw (p.rawDither, 0.0f) >= 0.5f };
}

// What each smoother heads for; a missing parameter reads as its default.
qlx::dsp::SmootherValues smootherTargets (const QLXAudioProcessor& p, double sampleRate) noexcept
{
    const float maxRate = std::max (static_cast<float> (sampleRate), 250.0f);

    return {
        clampTo (readRate (p.rawRate), 250.0f, maxRate),
        p.rawJitter != nullptr ? unitFraction (p.rawJitter->load()) : 0.0f,
        p.rawAlias != nullptr ? unitFraction (p.rawAlias->load()) : 0.55f,
        p.rawDrive != nullptr ? decibelsToGain (p.rawDrive->load()) : 1.0f,
        noiseDecibelsToGain (readRaw (p.rawNoise, -200.0f)),
        p.rawMix != nullptr ? unitFraction (p.rawMix->load()) : 1.0f,
        p.rawOutput != nullptr ? decibelsToGain (p.rawOutput->load()) : 1.0f,
        readRaw (p.rawPower, 1.0f) >= 0.5f ? 1.0f : 0.0f,
    };
}

// 6 ms, at least 16 samples.
int crossfadeSamples (double sampleRate) noexcept
{
    const double length = std::min (std::round (0.006 * sampleRate), 1.0e9);
    return std::max (16, static_cast<int> (length));
}

qlx::dsp::ChainKernel fastestChainKernel() noexcept
{
#if QLX_VECTOR_LANES && QLX_AVX2_KERNEL
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx2"))
        return qlx::dsp::vector::runChainAvx2;
#endif
    return qlx::dsp::QLX_LANES::runChain;
}

// Chosen once when the library loads, so the audio thread never waits on a guard.
std::atomic<qlx::dsp::ChainKernel> chainKernel { fastestChainKernel() };
} // namespace

//==============================================================================
float QLXAudioProcessor::quantizeSample (float sample, int bits, int mode, bool dither)
{
    using Lanes = qlx::dsp::QLX_LANES::Lanes;

    const auto settings = qlx::dsp::quantizerFor (std::clamp (bits, 1, 24), mode, dither);
    return qlx::dsp::QLX_LANES::quantizeLanes<1> (Lanes::of (sample, 0.0f), Lanes::splat (0.0f), settings, rngState)[0];
}

qlx::dsp::ChainSmoothers QLXAudioProcessor::chainSmoothers() noexcept
{
    return { rateSmoother,      jitterSmoother, aliasSmoother,      driveGainSmoother,
             noiseGainSmoother, mixSmoother,    outputGainSmoother, powerSmoother };
}

void QLXAudioProcessor::rememberDiscreteSettings (const qlx::dsp::DiscreteSettings& settings) noexcept
{
    lastCharacter = settings.character;
    lastBits = settings.bits;
    lastQuantize = settings.quantizeMode;
    lastDither = settings.dither;
}

qlx::dsp::ChainKernel QLXAudioProcessor::useChainKernel (qlx::dsp::ChainKernel kernel) noexcept
{
    return chainKernel.exchange (kernel);
}

void QLXAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = (newSampleRate > 1.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;

    holdCountdown = 0.0;

    for (auto* slots : { preLowpass1, preLowpass2, postLowpass, noiseLowpass, heldSample, dcBlockerInput,
                         dcBlockerOutput, lastWetSample, crossfadeFrom })
        slots[0] = slots[1] = 0.0f;

    crossfadeLength = crossfadeRemaining = 0;

    // A one-pole high-pass at 5 Hz: exp (-2 pi x 5 Hz / sample rate).
    constexpr float twoPiTimesFiveHz = 31.415928f;
    dcBlockerCoefficient = std::exp (-twoPiTimesFiveHz / static_cast<float> (sampleRate));

    // So that no crossfade starts with the first block.
    rememberDiscreteSettings (readDiscreteSettings (*this));

    auto smoothers = chainSmoothers();
    smoothers.setRampLengths (sampleRate);
    smoothers.snapTo (smootherTargets (*this, sampleRate));

    derivedCache = DerivedCache {};
}

void QLXAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();

    for (int ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto discrete = readDiscreteSettings (*this);

    // A change of a discrete setting fades from the last wet value; a change during a
    // running crossfade starts it again from there.
    if (discrete.character != lastCharacter || discrete.bits != lastBits || discrete.quantizeMode != lastQuantize
        || discrete.dither != lastDither)
    {
        crossfadeFrom[0] = lastWetSample[0];
        crossfadeFrom[1] = lastWetSample[1];
        crossfadeLength = crossfadeRemaining = crossfadeSamples (sampleRate);
        rememberDiscreteSettings (discrete);
    }

    auto smoothers = chainSmoothers();
    smoothers.rampTo (smootherTargets (*this, sampleRate));

    const int numChannels = std::min ({ numInputs, buffer.getNumChannels(), 2 });

    const qlx::dsp::ChainMemory memory { preLowpass1,   preLowpass2,    postLowpass,     noiseLowpass,
                                         heldSample,    dcBlockerInput, dcBlockerOutput, lastWetSample,
                                         crossfadeFrom, holdCountdown,  rngState,        crossfadeRemaining };

    qlx::dsp::ChainBlock block { { numChannels > 0 ? buffer.getWritePointer (0) : nullptr,
                                   numChannels > 1 ? buffer.getWritePointer (1) : nullptr },
                                 numChannels,
                                 numSamples,
                                 qlx::dsp::blockSettingsFor (discrete, dcBlockerCoefficient),
                                 smoothers,
                                 derivedCache,
                                 memory,
                                 sampleRate,
                                 crossfadeLength };

    chainKernel.load (std::memory_order_relaxed) (block);
}
