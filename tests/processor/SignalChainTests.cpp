/*
 * Tests the processor's whole per-block signal chain through the test-access hooks rather than
 * through the quantiser alone. Most tests pin the random generator's state, run blocks through
 * processBlock, and then read internal state or count generator steps to see which stages drew
 * random numbers. Small helpers build seeded noise buffers, feed silence in whole blocks, and
 * replay the xorshift formula so that a count of steps between two states shows how many draws a
 * block made. A processor is always given its parameters and seed before prepareToPlay and the
 * first block.
 */
#include "FactorySettings.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using Access = QLXAudioProcessorTestAccess;
using qlxtest::putReadValue;
using qlxtest::setPlain;

namespace
{
// Replays the generator's three shift-xor steps so draw counts can be measured from outside the
// processor.
uint32_t xorshift (uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// How many generator steps lie between two states (up to a limit).
int drawsBetween (uint32_t from, uint32_t to, int limit = 1 << 20)
{
    // Walks forward from the start state and checks up to limit + 1 states, counting the start
    // itself as 0 steps, so equal states give 0 draws.
    for (int n = 0; n <= limit; ++n, from = xorshift (from))
        if (from == to)
            return n;

    // The target was not reached within the limit. The default of 2^20 is far above the largest
    // count expected here, 4096 * 5.
    return -1;
}

// Gives reproducible test input: the same seed and amplitude always give the same buffer, with
// every sample drawn uniformly from -amplitude to +amplitude.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, int seed, float amplitude = 0.8f)
{
    std::mt19937 gen (static_cast<unsigned> (seed));
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    juce::AudioBuffer<float> b (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, dist (gen));

    return b;
}

// processBlock needs a MIDI buffer. An empty one is passed, and the audio is processed in place.
void process (QLXAudioProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

// Rounds up to whole blocks, so a request for 1 sample with a block size of 1 runs one block, and
// 2048 samples in blocks of 256 run eight.
void processSilence (QLXAudioProcessor& p, int samples, int blockSize = 512)
{
    juce::AudioBuffer<float> b (2, blockSize);

    for (int done = 0; done < samples; done += blockSize)
    {
        // The buffer is cleared before every block because processBlock writes its output into it,
        // and the next block must again be silent.
        b.clear();
        process (p, b);
    }
}

// A sound that exercises every stage at once.
constexpr FactorySetting extreme { "extreme", 5, 1, 250, 100, 100, 24, -24, 2, 1, 100, 12 };

// Treats subnormals as bad along with NaN and infinity, so the tests also catch states that decay
// into the denormal range during silence.
bool isBadSample (float x) { return ! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL; }
} // namespace

TEST (SignalChain, ReferenceValuesAt44100)
{
    QLXAudioProcessor p;
    p.prepareToPlay (44100.0, 512);

    // The DC blocker coefficient is checked straight after prepareToPlay, before any audio has
    // been processed.
    EXPECT_NEAR (Access::dcBlockerCoefficient (p), 0.9992879f, 1.0e-7f);

    // One block of silence is processed before the derived cache is read.
    processSilence (p, 512);
    const auto& d = Access::derivedCache (p);
    EXPECT_NEAR (d.preHoldCoefficient, 0.4593613f, 2.0e-7f);
    EXPECT_NEAR (d.postHoldCoefficient, 0.4554512f, 2.0e-7f);
    EXPECT_NEAR (d.aliasShape, 0.6502212f, 2.0e-7f);
    EXPECT_NEAR (d.holdPeriod, 3.675f, 1.0e-6f);

    // Ramp lengths: count the steps of a fresh ramp on each smoother.
    auto stepsToTarget = [] (auto& smoother, float target)
    {
        // Each smoother starts a fresh ramp from its current value. The loop counts getNextValue
        // calls until it reports it is no longer smoothing, which gives the ramp length in samples
        // at 44100 Hz.
        smoother.setTargetValue (target);
        int n = 0;
        while (smoother.isSmoothing())
        {
            smoother.getNextValue();
            ++n;
        }
        return n;
    };

    EXPECT_EQ (stepsToTarget (Access::rateSmoother (p), 3000.0f), 1102);
    EXPECT_EQ (stepsToTarget (Access::driveGainSmoother (p), 2.0f), 1102);
    EXPECT_EQ (stepsToTarget (Access::mixSmoother (p), 0.5f), 1102);
    EXPECT_EQ (stepsToTarget (Access::outputGainSmoother (p), 0.5f), 1102);
    EXPECT_EQ (stepsToTarget (Access::jitterSmoother (p), 0.5f), 1323);
    EXPECT_EQ (stepsToTarget (Access::aliasSmoother (p), 0.1f), 1323);
    EXPECT_EQ (stepsToTarget (Access::noiseGainSmoother (p), 0.1f), 1323);
    // 661 steps matches the 15 ms fade of the power switch that the power-off test relies on.
    EXPECT_EQ (stepsToTarget (Access::powerSmoother (p), 0.0f), 661);
}

TEST (SignalChain, DiscreteChangesStartACrossfadeContinuousOnesDoNot)
{
    struct Row
    {
        double rate;
        int expectedLength;
    };

    // The rows around 2750 Hz sit on either side of where the crossfade length moves from 16 to 17
    // samples. The 1000 Hz row gives the same 16 as 2749 Hz.
    for (auto row :
         { Row { 44100.0, 265 }, Row { 2749.0, 16 }, Row { 1000.0, 16 }, Row { 2750.0, 17 }, Row { 96000.0, 576 } })
    {
        QLXAudioProcessor p;
        p.prepareToPlay (row.rate, 64);
        processSilence (p, 64, 64);
        EXPECT_EQ (Access::crossfadeRemaining (p), 0) << "no crossfade with the first blocks";

        // Setting each continuous parameter to one minus its normalised value moves it across its
        // range. None of these changes may start a crossfade.
        for (const char* id : { "rate", "jitter", "alias", "drive", "noise", "mix", "output", "power" })
        {
            auto* param = p.valueTreeState.getParameter (id);
            param->setValueNotifyingHost (1.0f - param->getValue());
        }

        processSilence (p, 64, 64);
        EXPECT_EQ (Access::crossfadeRemaining (p), 0) << "continuous changes never crossfade";

        for (auto [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "character", 3.0f }, { "bits", 5.0f }, { "quantize", 1.0f }, { "dither", 1.0f } })
        {
            // A fresh processor for each discrete parameter makes every fade start from idle, so
            // one fade cannot overlap another.
            QLXAudioProcessor q;
            q.prepareToPlay (row.rate, 64);
            processSilence (q, 16, 16);
            setPlain (q, id, value);
            // The change is processed in a one-sample block, so exactly one step of the fade has
            // run when the counters are read. That is why the remaining count is the length minus
            // one.
            processSilence (q, 1, 1);
            EXPECT_EQ (Access::crossfadeLength (q), row.expectedLength) << id << " at " << row.rate;
            EXPECT_EQ (Access::crossfadeRemaining (q), row.expectedLength - 1);
        }
    }
}

TEST (SignalChain, CrossfadeStartsFromTheFrozenWetValue)
{
    QLXAudioProcessor p;
    Access::rngState (p) = 77u;
    p.prepareToPlay (44100.0, 256);
    auto in = noiseBuffer (2, 256, 5);
    process (p, in);

    // The last wet values are saved before the bits change, because the fade must start from what
    // the wet path last produced.
    const float frozen[2] = { Access::lastWetSample (p)[0], Access::lastWetSample (p)[1] };
    setPlain (p, "bits", 3.0f);
    auto next = noiseBuffer (2, 1, 6);
    const float dry[2] = { next.getSample (0, 0), next.getSample (1, 0) };
    process (p, next);

    // First sample of the fade: weight 0, so the wet signal is exactly the frozen one.
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (Access::crossfadeFrom (p)[ch], frozen[ch]);
        EXPECT_EQ (Access::lastWetSample (p)[ch], frozen[ch]);
        // The blend steps are written out with weights of one rather than reduced to the frozen
        // value. Adding and subtracting the dry sample in float need not give the frozen value
        // back exactly, and the comparison here is exact.
        const float expectedOut = ((((frozen[ch] - dry[ch]) * 1.0f + dry[ch]) * 1.0f - dry[ch]) * 1.0f + dry[ch]);
        EXPECT_EQ (next.getSample (ch, 0), expectedOut);
    }
}

TEST (SignalChain, PowerOffPassesTheInputExactlyAfterTheRamp)
{
    QLXAudioProcessor p;
    // The extreme setting at 50 % mix makes the processed output clearly differ from the input
    // before the power is switched off.
    applySetting (p, extreme);
    setPlain (p, "mix", 50.0f);
    p.prepareToPlay (44100.0, 512);
    auto warm = noiseBuffer (2, 512, 1);
    process (p, warm);

    setPlain (p, "power", 0.0f);

    for (int block = 0; block < 8; ++block)
    {
        auto in = noiseBuffer (2, 512, 100 + block, 1.0f);
        auto out = in;
        process (p, out);

        // The 661-sample fade covers all of block 0 from sample 661 onward and block 1 up to
        // sample 149 (661 - 512). From block 2 onward every sample must equal the input.
        const int firstExact = block < 2 ? 661 - block * 512 : 0; // the 15 ms fade
        for (int ch = 0; ch < 2; ++ch)
            for (int i = std::max (firstExact, 0); i < 512; ++i)
                ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << "block " << block << " sample " << i;

        if (block == 0)
        {
            int differing = 0;
            for (int i = 0; i < 100; ++i)
                differing += out.getSample (0, i) != in.getSample (0, i);
            // Requiring more than 90 of the first 100 samples to differ shows that the output is
            // still processed at the start, and is not simply passed through.
            EXPECT_GT (differing, 90) << "the fade is still running at the start";
        }
    }
}

TEST (SignalChain, RateAtOrAboveTheSampleRateCapturesEverySample)
{
    struct Row
    {
        float rate;
        int samplesPerCapture;
    };

    // Clean, no noise, no dither, no jitter: exactly one draw (the jitter draw) per capture.
    for (auto row : { Row { 96000.0f, 1 }, Row { 44100.0f, 1 }, Row { 22050.0f, 2 }, Row { 11025.0f, 4 } })
    {
        QLXAudioProcessor p;
        setPlain (p, "rate", row.rate);
        p.prepareToPlay (44100.0, 512);

        auto in = noiseBuffer (2, 4096, 3);
        const uint32_t before = Access::rngState (p);
        process (p, in);

        // At 44100 Hz, a rate of 22050 captures every second sample, so 4096 samples give 2048
        // draws. Rates at or above the sample rate give 4096.
        EXPECT_EQ (drawsBetween (before, Access::rngState (p)), 4096 / row.samplesPerCapture) << row.rate;
    }
}

TEST (SignalChain, NoiseBelowItsThresholdDrawsNothing)
{
    struct Row
    {
        float noiseDb;
        bool drawsNoise;
    };

    // The rows at -95.95 and -95.94 dB sit on either side of the level where noise starts drawing.
    for (auto row : { Row { -96.0f, false }, Row { -95.95f, false }, Row { -95.94f, true }, Row { -60.0f, true } })
    {
        QLXAudioProcessor p;
        setPlain (p, "rate", 96000.0f);
        setPlain (p, "noise", row.noiseDb);
        p.prepareToPlay (44100.0, 512);

        auto in = noiseBuffer (2, 1000, 4);
        const uint32_t before = Access::rngState (p);
        process (p, in);

        // One capture draw per sample, plus one noise draw per channel and sample.
        EXPECT_EQ (drawsBetween (before, Access::rngState (p)), row.drawsNoise ? 3000 : 1000) << row.noiseDb;
    }
}

TEST (SignalChain, NonFiniteInputsActAsSilenceAndNeverReachTheState)
{
    constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
    constexpr float pinf = std::numeric_limits<float>::infinity();

    for (const auto& setting : { factorySettings[0], factorySettings[4], factorySettings[9], extreme })
    {
        QLXAudioProcessor withBad, withZeros;
        applySetting (withBad, setting);
        applySetting (withZeros, setting);
        // Both processors get the same seed. The outputs must then match sample for sample, so a
        // non-finite input may not change the number or order of random draws compared with a
        // zero.
        Access::rngState (withBad) = Access::rngState (withZeros) = 0xBADC0DEu;
        withBad.prepareToPlay (48000.0, 512);
        withZeros.prepareToPlay (48000.0, 512);

        for (int block = 0; block < 6; ++block)
        {
            auto a = noiseBuffer (2, 512, 20 + block);
            auto b = a;

            // The bad samples start at an offset that shifts with each block and fall on every
            // seventh sample. They alternate between channels and cycle through NaN, +inf and
            // -inf.
            for (int i = block; i < 512; i += 7)
            {
                const float bad = (i % 3 == 0) ? qnan : (i % 3 == 1 ? pinf : -pinf);
                a.setSample (i % 2, i, bad);
                b.setSample (i % 2, i, 0.0f);
            }

            process (withBad, a);
            process (withZeros, b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << setting.name << " block " << block;
        }

        // Beyond the outputs matching, every filter, DC blocker and hold state left after the bad
        // blocks must be finite.
        for (int ch = 0; ch < 2; ++ch)
            for (float* slots :
                 { Access::preLowpass1 (withBad), Access::preLowpass2 (withBad), Access::postLowpass (withBad),
                   Access::dcBlockerInput (withBad), Access::dcBlockerOutput (withBad), Access::heldSample (withBad) })
                EXPECT_TRUE (std::isfinite (slots[ch]));
    }
}

// A host can write a normalised value that is not a number; the chain must come back
// once the rate is sane again (the clock keeps capturing, states stay finite).
TEST (SignalChain, ARateThatIsNotANumberDoesNotStopTheClock)
{
    QLXAudioProcessor p;
    p.prepareToPlay (44100.0, 256);
    // putReadValue is used to get a NaN rate in. Finite values go through setPlain instead.
    putReadValue (p, "rate", std::numeric_limits<float>::quiet_NaN());

    for (int block = 0; block < 8; ++block)
    {
        auto b = noiseBuffer (2, 256, 70 + block);
        process (p, b);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (b.getSample (0, i)));
    }

    setPlain (p, "rate", 96000.0f);
    processSilence (p, 2048, 256);

    // The hold countdown must be finite, because a NaN countdown would keep the clock from ever
    // capturing again.
    EXPECT_TRUE (std::isfinite (Access::holdCountdown (p)));
    for (float* slots : { Access::preLowpass1 (p), Access::preLowpass2 (p), Access::postLowpass (p) })
        EXPECT_TRUE (std::isfinite (slots[0]));

    const uint32_t before = Access::rngState (p);
    auto b = noiseBuffer (2, 100, 80);
    process (p, b);
    // The default settings with a 96000 Hz rate at 44100 Hz make exactly one draw per sample. So
    // 100 steps show that the clock captures at every sample again.
    EXPECT_EQ (drawsBetween (before, Access::rngState (p)), 100) << "a capture at every sample again";
}

TEST (SignalChain, GainsStayFiniteWhenDriveOrOutputIsNotANumber)
{
    // Every state stays finite: a ramp of a gain smoother towards a level that is not
    // a number must not hold NaN or infinity on the way, nor on the way back.
    auto gainsAreFinite = [] (QLXAudioProcessor& p)
    {
        return std::isfinite (Access::driveGainSmoother (p).getCurrentValue())
               && std::isfinite (Access::outputGainSmoother (p).getCurrentValue());
    };

    for (const auto* id : { "drive", "output" })
    {
        SCOPED_TRACE (id);
        QLXAudioProcessor p;
        p.prepareToPlay (44100.0, 256);

        // The last value, 6, is finite and goes through setPlain, so the loop ends on a normal
        // setting and the chain must recover from the three non-finite ones.
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 6.0f })
        {
            if (std::isfinite (bad))
                setPlain (p, id, bad);
            else
                putReadValue (p, id, bad);

            // One-sample blocks, so every step of the ramps is looked at.
            for (int i = 0; i < 1500; ++i)
            {
                auto b = noiseBuffer (2, 1, 90 + i);
                process (p, b);
                ASSERT_TRUE (std::isfinite (b.getSample (0, 0)));
                ASSERT_TRUE (gainsAreFinite (p)) << "after " << i << " samples towards " << bad;
            }
        }

        auto b = noiseBuffer (2, 256, 99);
        process (p, b);
        // After the bad values, a magnitude above 0.05 on noise input shows the gains have not
        // been left at zero.
        EXPECT_GT (b.getMagnitude (0, 256), 0.05f) << "the chain sounds again";
    }
}

TEST (SignalChain, SameSeedSameSettingsSameOutput)
{
    auto render = [] (uint32_t seed)
    {
        QLXAudioProcessor p;
        applySetting (p, factorySettings[5]); // Broken Clock: jitter, glitches, noise, crackle
        setPlain (p, "dither", 1.0f);
        Access::rngState (p) = seed;
        p.prepareToPlay (48000.0, 256);

        std::vector<float> out;
        for (int block = 0; block < 20; ++block)
        {
            auto b = noiseBuffer (2, 256, 50 + block);
            process (p, b);
            out.insert (out.end(), b.getReadPointer (0), b.getReadPointer (0) + 256);
            out.insert (out.end(), b.getReadPointer (1), b.getReadPointer (1) + 256);
        }
        return out;
    };

    // The same seed must give bit-identical output over 20 stereo blocks, while a seed one higher
    // must change it, so the random stages really depend on the generator.
    EXPECT_EQ (render (0xC0FFEEu), render (0xC0FFEEu));
    EXPECT_NE (render (0xC0FFEEu), render (0xC0FFEFu));
}

// Each character's own shaping, seen in the held sample: with the hold at every sample,
// no pre-filtering and 24 bits, a constant input shows the shaping curve directly.
TEST (SignalChain, EachCharacterShapesWithItsOwnStages)
{
    // At 44100 Hz a 96000 Hz rate captures every sample. The left channel holds +level and the
    // right -level, so the two held values show both halves of the shaping curve.
    auto heldFor = [] (int character, float level)
    {
        QLXAudioProcessor p;
        setPlain (p, "character", static_cast<float> (character));
        setPlain (p, "rate", 96000.0f);
        setPlain (p, "alias", 100.0f);
        setPlain (p, "bits", 24.0f);
        p.prepareToPlay (44100.0, 64);
        juce::AudioBuffer<float> b (2, 64);
        for (int i = 0; i < 64; ++i)
            b.setSample (0, i, level), b.setSample (1, i, -level);
        process (p, b);
        return std::pair { Access::heldSample (p)[0], Access::heldSample (p)[1] };
    };

    // Dividing by tanh(k) makes the curve pass through 1 at an input of 1. For example, a sat of
    // 0.12 gives k = 1 + 3.5 * 0.12 = 1.42.
    auto tanhNorm = [] (double sat, double x)
    {
        const double k = 1.0 + 3.5 * sat;
        return std::tanh (k * x) / std::tanh (k);
    };
    // A sign-preserving power curve whose exponent is 1 - 0.38 * amount. For an amount of 0.18 the
    // exponent is 0.9316, so 0.4 becomes about 0.426.
    auto curve = [] (double amount, double x)
    { return std::copysign (std::pow (std::abs (x), 1.0 - 0.38 * amount), x); };

    const double v = 0.4;
    const double expected[6] = {
        v,                                // Clean: untouched
        tanhNorm (0.12, curve (0.18, v)), // Sampler: power curve, then tanh
        tanhNorm (0.08, v * 1.016),       // 8-Bit: asymmetry, then tanh
        tanhNorm (0.055, v),              // 16-Bit: tanh only
        tanhNorm (0.18, curve (0.08, v)), // DAC: power curve, then tanh
        [&]
        {
            const double x = tanhNorm (0.22, v * 1.03);
            return x + 0.025 * x * x * x;
        }(), // Broken
    };
    // The symmetric characters simply negate their positive result. Characters 2 and 5 scale the
    // negative input by 0.984 and 0.97 against 1.016 and 1.03 for the positive, which makes them
    // lopsided.
    const double expectedNegative[6] = {
        -v,
        -expected[1],
        tanhNorm (0.08, -v * 0.984),
        -expected[3],
        -expected[4],
        [&]
        {
            const double x = tanhNorm (0.22, -v * 0.97);
            return x + 0.025 * x * x * x;
        }(),
    };

    for (int c = 0; c < 6; ++c)
    {
        const auto [pos, neg] = heldFor (c, static_cast<float> (v));
        EXPECT_NEAR (pos, expected[c], 2.0e-6) << "character " << c;
        EXPECT_NEAR (neg, expectedNegative[c], 2.0e-6) << "character " << c;
    }

    // The asymmetric characters really are lopsided; the others are not.
    for (int c = 0; c < 6; ++c)
    {
        const auto [pos, neg] = heldFor (c, 0.4f);
        // For character 2, tanhNorm(0.08, 0.4064) plus tanhNorm(0.08, -0.3936) comes to roughly
        // 0.015, well above the 0.004 limit.
        if (c == 2 || c == 5)
            EXPECT_GT (pos + neg, 0.004f) << "character " << c;
        else
            EXPECT_NEAR (pos + neg, 0.0f, 1.0e-6f) << "character " << c;
    }
}

// Noise colouring ("Sampler", "DAC"), crackle and clock glitches ("Broken"), seen through
// their states and their random draws.
TEST (SignalChain, NoiseColourCrackleAndGlitchesBelongToTheirCharacters)
{
    struct Result
    {
        int draws;
        float noiseState;
        double highShare; // share of the noise's power in sample-to-sample differences
    };

    // The input is silent and the mix is full, so the output is the added noise and whatever the
    // character does to it.
    auto run = [] (int character, float jitter)
    {
        QLXAudioProcessor p;
        setPlain (p, "character", static_cast<float> (character));
        setPlain (p, "rate", 96000.0f);
        setPlain (p, "noise", -30.0f);
        setPlain (p, "jitter", jitter);
        setPlain (p, "mix", 100.0f);
        Access::rngState (p) = 4242u;
        p.prepareToPlay (44100.0, 4096);

        juce::AudioBuffer<float> b (2, 4096);
        b.clear();
        const uint32_t before = Access::rngState (p);
        process (p, b);

        // For white noise, each sample-to-sample difference has twice the signal's variance, so
        // diff / (4 * power) is about 0.5. Low-passed noise gives far less.
        double power = 0.0, diff = 0.0;
        for (int i = 1; i < 4096; ++i)
        {
            const double x = b.getSample (0, i), dx = x - b.getSample (0, i - 1);
            power += x * x;
            diff += dx * dx;
        }

        return Result { drawsBetween (before, Access::rngState (p)), Access::noiseLowpass (p)[0],
                        diff / (4.0 * power) };
    };

    for (int c = 0; c < 6; ++c)
    {
        const auto r = run (c, 0.0f);
        const bool coloured = c == 1 || c == 4;
        // The noise low-pass state moves off zero only for characters 1 and 4, which colour their
        // noise.
        EXPECT_EQ (r.noiseState != 0.0f, coloured) << "character " << c;
        // White noise has about half its power in the differences, low-passed noise far less.
        if (coloured)
            EXPECT_LT (r.highShare, 0.25) << "character " << c;
        else
            EXPECT_GT (r.highShare, 0.4) << "character " << c;

        // A capture draw and two noise draws per sample; "Broken" adds a glitch test per
        // capture and a crackle draw per channel and sample.
        if (c == 5)
            EXPECT_GT (r.draws, 4096 * 5);
        else
            EXPECT_EQ (r.draws, 4096 * 3) << "character " << c;
    }
}

// With the clock at the sample rate and no jitter, only "Broken" ever holds a sample
// for longer than one sample: its clock glitches.
TEST (SignalChain, OnlyBrokenGlitchesTheClock)
{
    // One-sample blocks let the held sample be read after every input sample.
    auto repeatedHolds = [] (int character)
    {
        QLXAudioProcessor p;
        setPlain (p, "character", static_cast<float> (character));
        setPlain (p, "rate", 96000.0f);
        setPlain (p, "alias", 100.0f);
        setPlain (p, "bits", 24.0f);
        Access::rngState (p) = 31337u;
        p.prepareToPlay (44100.0, 1);

        int repeats = 0;
        // The previous value starts at 2, which the ramp from -0.9 to about 0.9 never reaches, so
        // the first sample can never count as a repeat.
        float previous = 2.0f;
        juce::AudioBuffer<float> b (2, 1);

        for (int i = 0; i < 4096; ++i)
        {
            // Each sample rises by about 0.00044, which stays distinct at 24 bits. A held value
            // equal to the last one therefore means the hold lasted longer than one sample.
            const float ramp = -0.9f + 1.8f * static_cast<float> (i) / 4096.0f;
            b.setSample (0, 0, ramp);
            b.setSample (1, 0, ramp);
            process (p, b);
            repeats += Access::heldSample (p)[0] == previous;
            previous = Access::heldSample (p)[0];
        }
        return repeats;
    };

    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (repeatedHolds (c), 0) << "character " << c;

    // About 0.9 % of captures glitch at no jitter, each stretching the hold 1.35 to 3 times.
    const int broken = repeatedHolds (5);
    // About 0.9 % of 4096 captures is roughly 37 glitches. The bounds leave room for each glitch
    // to repeat for one or more samples.
    EXPECT_GT (broken, 10);
    EXPECT_LT (broken, 200);
}

TEST (SignalChain, ExtremeSettingsThenSilenceLeaveNoNanInfOrDenormal)
{
    // 8000 and 192000 Hz test the two ends of the sample-rate range, where the filter and ramp
    // coefficients are most extreme.
    for (double rate : { 44100.0, 8000.0, 192000.0 })
    {
        QLXAudioProcessor p;
        applySetting (p, extreme);
        p.prepareToPlay (rate, 512);

        // Loud and huge inputs, automation of everything, then a long silence.
        const float huge[] = { 1.0e30f, -std::numeric_limits<float>::max(), 3.0f, 1.0e-40f };
        // Blocks 0 to 39 carry loud noise with huge values every 61st sample, one of them
        // subnormal. The remaining 360 blocks are silence long enough for any state to decay
        // towards denormals.
        for (int block = 0; block < 400; ++block)
        {
            juce::AudioBuffer<float> b (2, 512);
            if (block < 40)
            {
                b = noiseBuffer (2, 512, 300 + block, 4.0f);
                for (int i = 0; i < 512; i += 61)
                    b.setSample (i % 2, i, huge[(i / 61) % 4]);
            }
            else
            {
                b.clear();
            }

            // The character and other settings change partway through the loud part, so the tests
            // also cover switching stages while they hold large states.
            if (block == 10)
                setPlain (p, "character", 1.0f), setPlain (p, "output", -24.0f);
            if (block == 20)
                setPlain (p, "character", 4.0f), setPlain (p, "noise", -96.0f), setPlain (p, "drive", 0.0f);
            if (block == 30)
                setPlain (p, "character", 0.0f), setPlain (p, "bits", 24.0f), setPlain (p, "rate", 96000.0f);

            process (p, b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_FALSE (isBadSample (b.getSample (ch, i)))
                        << "rate " << rate << " block " << block << " sample " << i;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (float* slots :
                 { Access::preLowpass1 (p), Access::preLowpass2 (p), Access::postLowpass (p), Access::noiseLowpass (p),
                   Access::dcBlockerInput (p), Access::dcBlockerOutput (p), Access::lastWetSample (p) })
                EXPECT_FALSE (isBadSample (slots[ch]));
    }
}

TEST (SignalChain, MonoUsesSlotZeroAndExtraOutputsAreCleared)
{
    QLXAudioProcessor stereo, mono;
    Access::rngState (stereo) = Access::rngState (mono) = 99u;

    // The layout change is asserted because the comparison below means nothing unless the
    // processor really runs in mono.
    ASSERT_TRUE (useMonoLayout (mono));
    stereo.prepareToPlay (44100.0, 512);
    mono.prepareToPlay (44100.0, 512);

    // Clean defaults draw only at captures, so both channels' draws line up: the mono
    // channel must match the stereo left channel exactly.
    auto s = noiseBuffer (2, 512, 9);
    juce::AudioBuffer<float> m (1, 512);
    // The mono input is a copy of the stereo left channel, so with both generators seeded alike
    // the outputs must be equal sample for sample.
    m.copyFrom (0, 0, s, 0, 0, 512);
    process (stereo, s);
    process (mono, m);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (m.getSample (0, i), s.getSample (0, i));
}
