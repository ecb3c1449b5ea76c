#pragma once

#include "PluginProcessor.h"
#include "TestHelpers.h"

#include <array>
#include <utility>

// The ten factory sounds as plain parameter values, for tests and benchmarks that
// need realistic settings without going through the preset code.
struct FactorySetting
{
    const char* name;
    float character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output;
};

inline constexpr FactorySetting factorySettings[] = {
    { "Default", 0, 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0 },
    { "Vintage Sampler", 1, 12, 22050, 9, 28, 4, -76, 0, 1, 100, -1 },
    { "8-Bit Drums", 2, 8, 12000, 11, 68, 6, -66, 1, 0, 100, -2 },
    { "Early Digital", 3, 16, 32000, 4, 22, 2, -88, 0, 1, 100, -0.5f },
    { "Crunchy DAC", 4, 10, 16000, 18, 48, 7, -72, 2, 1, 100, -2.5f },
    { "Broken Clock", 5, 7, 8000, 58, 88, 8, -58, 1, 0, 100, -4 },
    { "Lo-Fi Vocal", 1, 11, 14000, 7, 20, 2.5f, -78, 0, 1, 72, -1 },
    { "Drum Machine", 2, 9, 18000, 5, 56, 4.5f, -74, 0, 0, 100, -1.5f },
    { "Subtle Digital Age", 3, 14, 30000, 3, 15, 1, -92, 0, 1, 45, 0 },
    { "Total Data Loss", 5, 4, 2600, 84, 100, 12, -48, 2, 0, 100, -6 },
};

// A row as (parameter ID, plain value) pairs, with the power switch first.
inline std::array<std::pair<const char*, float>, 12> plainValues (const FactorySetting& s, bool power = true)
{
    return { {
        { "power", power ? 1.0f : 0.0f },
        { "character", s.character },
        { "bits", s.bits },
        { "rate", s.rate },
        { "jitter", s.jitter },
        { "alias", s.alias },
        { "drive", s.drive },
        { "noise", s.noise },
        { "quantize", s.quantize },
        { "dither", s.dither },
        { "mix", s.mix },
        { "output", s.output },
    } };
}

inline void applySetting (QLXAudioProcessor& p, const FactorySetting& s, bool power = true)
{
    for (const auto& [id, plain] : plainValues (s, power))
        qlxtest::setPlain (p, id, plain);
}

// Mono in, mono out: the other layout a host may pick.
inline bool useMonoLayout (QLXAudioProcessor& p)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    return p.setBusesLayout (layout);
}
