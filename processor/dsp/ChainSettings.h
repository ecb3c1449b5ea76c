#pragma once

// What the chain reads once per block: the discrete parameters, the character's table row
// and the constants that follow from them.

#include <algorithm>
#include <cmath>

namespace qlx::dsp
{
struct Character
{
    float saturationAmount, curveAmount, asymmetry, glitchAmount, noiseScale, jitterScale, postBlend, postCutoffRatio,
        preCutoffRatio;
};

enum CharacterIndex { clean = 0, sampler = 1, eightBit = 2, sixteenBit = 3, dac = 4, broken = 5 };

constexpr int numCharacters = 6;

constexpr Character characters[numCharacters] = {
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.04f, 0.46f, 0.455f },     // Clean
    { 0.12f, 0.18f, 0.0f, 0.0f, 1.15f, 1.15f, 0.3f, 0.38f, 0.36f },   // Sampler
    { 0.08f, 0.0f, 0.016f, 0.0f, 1.35f, 1.35f, 0.18f, 0.34f, 0.32f }, // 8-Bit
    { 0.055f, 0.0f, 0.0f, 0.0f, 0.72f, 0.8f, 0.14f, 0.43f, 0.41f },   // 16-Bit
    { 0.18f, 0.08f, 0.0f, 0.0f, 1.1f, 1.4f, 0.58f, 0.3f, 0.44f },     // DAC
    { 0.22f, 0.0f, 0.03f, 0.026f, 1.7f, 2.0f, 0.08f, 0.46f, 0.48f },  // Broken
};

// The parameters read as whole numbers or switches, once per block.
struct DiscreteSettings
{
    int character = clean, bits = 12, quantizeMode = 0;
    bool dither = false;
};

struct ShapingSettings
{
    float curveExponent;  // of the signed power curve
    float saturationGain; // into tanh
    float saturationNorm; // tanh (saturationGain), so full scale stays full scale
    float asymmetryUp, asymmetryDown;
};

struct QuantizerSettings
{
    int bits;
    int mode; // 0 round, 1 truncate, anything else shift
    bool dither;
    float step;        // one level of the grid
    float ditherScale; // of the triangular dither, in steps
};

struct BlockSettings
{
    int character;
    ShapingSettings shaping;
    QuantizerSettings quantizer;
    float noiseColour; // coefficient of the noise low-pass of "Sampler" and "DAC"
    float dcBlockerCoefficient;
};

inline ShapingSettings shapingFor (int character) noexcept
{
    const auto& row = characters[character];
    const float gain = 1.0f + 3.5f * row.saturationAmount;
    return { 1.0f - 0.38f * row.curveAmount, gain, std::max (std::tanh (gain), 0.001f), 1.0f + row.asymmetry,
             1.0f - row.asymmetry };
}

// The size of the triangular dither, in grid steps, by bit depth.
inline float ditherScaleFor (int bits) noexcept
{
    if (bits <= 3)
        return 0.25f;
    if (bits <= 13)
        return 0.5f;
    if (bits <= 15)
        return 0.75f;
    return 1.0f;
}

// bits is 1 to 24; one bit has no grid step (its quantiser is a dead zone).
inline QuantizerSettings quantizerFor (int bits, int mode, bool dither) noexcept
{
    const float step = bits >= 2 ? 1.0f / static_cast<float> ((1 << (bits - 1)) - 1) : 1.0f;
    return { bits, mode, dither, step, ditherScaleFor (bits) };
}

inline BlockSettings blockSettingsFor (const DiscreteSettings& discrete, float dcBlockerCoefficient) noexcept
{
    return { discrete.character, shapingFor (discrete.character),
             quantizerFor (discrete.bits, discrete.quantizeMode, discrete.dither),
             discrete.character == dac ? 0.08f : 0.14f, dcBlockerCoefficient };
}
} // namespace qlx::dsp
