#pragma once

// The chain's eight parameter smoothers, taken together: their ramp lengths, their targets
// and their step, in one place for prepareToPlay and every block.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx::dsp
{
using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;
using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// One value per smoother, in the order they step.
struct SmootherValues
{
    float rate, jitter, alias, driveGain, noiseGain, mix, outputGain, power;
};

// The framework's default tolerance for "same target": absolute FLT_MIN, relative FLT_EPSILON.
inline bool sameTarget (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
           || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

inline int rampSteps (double seconds, double sampleRate) noexcept
{
    return static_cast<int> (std::min (std::floor (seconds * sampleRate), 1.0e9));
}

struct ChainSmoothers
{
    MultiplicativeSmoother& rate;
    LinearSmoother& jitter;
    LinearSmoother& alias;
    MultiplicativeSmoother& driveGain;
    LinearSmoother& noiseGain;
    LinearSmoother& mix;
    MultiplicativeSmoother& outputGain;
    LinearSmoother& power;

    void setRampLengths (double sampleRate) noexcept
    {
        const int steps25ms = rampSteps (0.025, sampleRate);
        const int steps30ms = rampSteps (0.03, sampleRate);
        const int steps15ms = rampSteps (0.015, sampleRate);

        rate.reset (steps25ms);
        jitter.reset (steps30ms);
        alias.reset (steps30ms);
        driveGain.reset (steps25ms);
        noiseGain.reset (steps30ms);
        mix.reset (steps25ms);
        outputGain.reset (steps25ms);
        power.reset (steps15ms);
    }

    // No ramp: every smoother sits at its target.
    void snapTo (const SmootherValues& targets) noexcept
    {
        forEach (targets, [] (auto& smoother, float target) { smoother.setCurrentAndTargetValue (target); });
    }

    // A target that moved starts a new ramp from the current value; one that did not
    // leaves a running ramp alone.
    void rampTo (const SmootherValues& targets) noexcept
    {
        forEach (targets,
                 [] (auto& smoother, float target)
                 {
                     if (! sameTarget (target, smoother.getTargetValue()))
                         smoother.setTargetValue (target);
                 });
    }

    // One step of every smoother, in order.
    SmootherValues next() noexcept
    {
        return { rate.getNextValue(),      jitter.getNextValue(), alias.getNextValue(),      driveGain.getNextValue(),
                 noiseGain.getNextValue(), mix.getNextValue(),    outputGain.getNextValue(), power.getNextValue() };
    }

    SmootherValues targets() const noexcept
    {
        return { rate.getTargetValue(),       jitter.getTargetValue(),    alias.getTargetValue(),
                 driveGain.getTargetValue(),  noiseGain.getTargetValue(), mix.getTargetValue(),
                 outputGain.getTargetValue(), power.getTargetValue() };
    }

    bool anySmoothing() const noexcept
    {
        return rate.isSmoothing() || jitter.isSmoothing() || alias.isSmoothing() || driveGain.isSmoothing()
               || noiseGain.isSmoothing() || mix.isSmoothing() || outputGain.isSmoothing() || power.isSmoothing();
    }

private:
    template <typename Visit>
    void forEach (const SmootherValues& values, Visit visit) noexcept
    {
        visit (rate, values.rate);
        visit (jitter, values.jitter);
        visit (alias, values.alias);
        visit (driveGain, values.driveGain);
        visit (noiseGain, values.noiseGain);
        visit (mix, values.mix);
        visit (outputGain, values.outputGain);
        visit (power, values.power);
    }
};
} // namespace qlx::dsp
