#pragma once

// The per-sample values the chain derives from its smoothers: filter coefficients, hold
// period, alias shape, drive compensation, noise and crackle amounts.

#include "ChainSettings.h"
#include "ChainSmoothers.h"
#include "ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qlx::dsp
{
constexpr float twoPi = 6.28318548f;

// The largest float below 1: a feedback filter with it still decays.
constexpr float largestCoefficient = 0.99999988f;

// One-pole low-pass coefficient for a cutoff in Hz: cutoffs under 20 Hz act as 20 Hz, and
// none goes past the Nyquist limit.
inline float lowpassCoefficient (float cutoff, float sampleRate, float nyquistLimit) noexcept
{
    const float coefficient = cutoff < 20.0f ? std::exp (-twoPi * 20.0f / sampleRate)
                                             : std::exp (-twoPi * std::min (cutoff, nyquistLimit) / sampleRate);
    return std::min (coefficient, largestCoefficient);
}

// Each group is recomputed only when its input changes bit for bit (or the character or
// the sample rate does), so a resting chain runs without exp or pow and gives exactly what
// computing them every sample gives.
struct DerivedCache
{
    int character = -1; // -1: nothing cached yet
    double sampleRate = 0.0;
    uint32_t rateBits = 0, jitterBits = 0, aliasBits = 0, driveBits = 0, noiseBits = 0; // the inputs cached

    float clampedRate = 0.0f, holdPeriod = 1.0f, preHoldCoefficient = 0.0f, postHoldCoefficient = 0.0f;
    double longestHold = 1.0; // a hold never lasts longer than 1.5 periods
    float jitterAmount = 0.0f, glitchThreshold = 0.0f, crackleAmount = 0.0f;
    double jitterSpan = 0.0; // the most a capture moves, as a share of the period
    float aliasAmount = 0.0f, aliasShape = 0.0f, postHoldBlend = 0.0f;
    float driveGain = 1.0f, driveCompensation = 1.0f;
    float noiseAmount = 0.0f;
    bool addsNoise = false;

    void refresh (int newCharacter, double newSampleRate, const SmootherValues& values) noexcept
    {
        const bool everything = character != newCharacter || sampleRate != newSampleRate;
        character = newCharacter;
        sampleRate = newSampleRate;
        const auto& row = characters[character];

        if (everything || bitsOf (values.rate) != rateBits)
            refreshRate (row, values.rate);

        if (everything || bitsOf (values.jitter) != jitterBits)
            refreshJitter (row, values.jitter);

        if (everything || bitsOf (values.alias) != aliasBits)
            refreshAlias (row, values.alias);

        if (everything || bitsOf (values.driveGain) != driveBits)
            refreshDrive (values.driveGain);

        if (everything || bitsOf (values.noiseGain) != noiseBits)
            refreshNoise (row, values.noiseGain);
    }

private:
    void refreshRate (const Character& row, float rate) noexcept
    {
        rateBits = bitsOf (rate);
        const float fs = static_cast<float> (std::max (sampleRate, 1.0));
        const float nyquistLimit = 0.49f * fs;
        clampedRate = clampTo (rate, 250.0f, std::max (static_cast<float> (sampleRate), 250.0f));
        holdPeriod = static_cast<float> (sampleRate) / clampedRate;
        longestHold = std::max (1.5 * static_cast<double> (holdPeriod), 1.0);
        preHoldCoefficient = lowpassCoefficient (clampedRate * row.preCutoffRatio, fs, nyquistLimit);
        postHoldCoefficient = lowpassCoefficient (clampedRate * row.postCutoffRatio, fs, nyquistLimit);
    }

    void refreshJitter (const Character& row, float jitter) noexcept
    {
        jitterBits = bitsOf (jitter);
        jitterAmount = clampTo (jitter * row.jitterScale, 0.0f, 1.5f);
        jitterSpan = std::min (0.46 * static_cast<double> (jitterAmount), 0.82);
        glitchThreshold = (std::min (jitterAmount, 1.0f) + 0.35f) * row.glitchAmount;
        crackleAmount = (jitterAmount + 0.5f) * 0.004f;
    }

    void refreshAlias (const Character& row, float alias) noexcept
    {
        aliasBits = bitsOf (alias);
        aliasAmount = clampTo (finiteOrZero (alias), 0.0f, 1.0f);
        aliasShape = std::pow (aliasAmount, 0.72f);
        postHoldBlend = (1.0f - aliasAmount) * row.postBlend;
    }

    void refreshDrive (float gain) noexcept
    {
        driveBits = bitsOf (gain);
        driveGain = std::max (gain, 0.0001f);
        driveCompensation = std::pow (driveGain, -0.2f);
    }

    void refreshNoise (const Character& row, float gain) noexcept
    {
        noiseBits = bitsOf (gain);
        noiseAmount = gain * row.noiseScale;
        addsNoise = noiseAmount > 1e-7f;
    }
};
} // namespace qlx::dsp
