// A plain, per-sample model of the whole chain: every derived value is recomputed at
// every sample, nothing is cached and nothing is specialised. The processor skips that
// work while its smoothers rest; these tests prove it gives the same bits anyway,
// through automation, discrete changes, crossfades, odd block sizes and every character.

#include "FactorySettings.h"
#include "ProcessorTestAccess.h"
#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using Access = QLXAudioProcessorTestAccess;
using qlxtest::setPlain;

namespace
{
using Mult = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;
using Lin = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// Constants per character, indexed by the character value clamped to 0..5. preRatio and postRatio
// set filter cutoffs as fractions of the rate; sat, curve, asym and glitch shape the signal; the
// two scales multiply noise and jitter.
struct Table
{
    float sat, curve, asym, glitch, noiseScale, jitterScale, postBlend, postRatio, preRatio;
};

const Table tables[6] = {
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.04f, 0.46f, 0.455f },
    { 0.12f, 0.18f, 0.0f, 0.0f, 1.15f, 1.15f, 0.3f, 0.38f, 0.36f },
    { 0.08f, 0.0f, 0.016f, 0.0f, 1.35f, 1.35f, 0.18f, 0.34f, 0.32f },
    { 0.055f, 0.0f, 0.0f, 0.0f, 0.72f, 0.8f, 0.14f, 0.43f, 0.41f },
    { 0.18f, 0.08f, 0.0f, 0.0f, 1.1f, 1.4f, 0.58f, 0.3f, 0.44f },
    { 0.22f, 0.0f, 0.03f, 0.026f, 1.7f, 2.0f, 0.08f, 0.46f, 0.48f },
};

// Turns NaN and infinity into 0, so one bad value cannot spread through the filters.
float fin (float x) { return std::isfinite (x) ? x : 0.0f; }
float clampf (float x, float lo, float hi) { return std::min (std::max (x, lo), hi); }
// Zero, including -0.0, counts as positive.
float sgn (float x) { return x < 0.0f ? -1.0f : 1.0f; }

// Holds two channels of filter, hold and fade state plus a generator seeded like the processor's.
// Each block it reads the same parameters, so its output can be compared bit for bit.
struct ReferenceChain
{
    double sampleRate = 44100.0;
    float lp1[2] {}, lp2[2] {}, post[2] {}, noiseLp[2] {}, held[2] {}, dcIn[2] {}, dcOut[2] {};
    float dcCoef = 0.999f;
    float lastWet[2] {}, fadeFrom[2] {};
    // Length and countdown of the crossfade that starts on any discrete change.
    int fadeLength = 0, fadeRemaining = 0;
    // The discrete settings of the previous block, used to detect a change.
    int lastC = 0, lastBits = 12, lastMode = 0;
    bool lastDither = false;
    // Samples left until the next capture. The value is fractional, so the remainder carries from
    // one step to the next.
    double hold = 0.0;
    uint32_t rng = 1;

    // Rate, drive and output ramp multiplicatively; the others, power included, ramp linearly.
    Mult rate { 1.0f };
    Lin jitter { 0.0f }, alias { 0.0f };
    Mult drive { 1.0f };
    Lin noise { 0.0f }, mix { 0.0f };
    Mult output { 1.0f };
    Lin power { 0.0f };

    // Xorshift with shifts 13, 17 and 5. Only the low 24 bits are used, mapped to -1..1: 0 gives
    // -1 and 0xFFFFFF gives 1. Every call advances rng, so the number of calls must match the
    // processor's.
    float uniform()
    {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return static_cast<float> (rng & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
    }

    // Cleans and clamps the input to -1..1. Below 2 bits it outputs three levels: 0 under 0.3 in
    // magnitude, otherwise plus or minus 1. Dither adds the mean of two uniforms, a triangular
    // value, and takes exactly two draws.
    float quantize (float sample, int bits, int mode, bool dither)
    {
        float x = clampf (fin (sample), -1.0f, 1.0f);

        if (bits <= 1)
        {
            if (dither)
            {
                const float u1 = uniform(), u2 = uniform();
                x = clampf (x + (u1 + u2) * 0.5f * 0.12f, -1.0f, 1.0f);
            }
            return std::abs (x) < 0.3f ? 0.0f : (x >= 0.0f ? 1.0f : -1.0f);
        }

        // With bits = 4, q = 1 / 7. Then x = 0.2 gives 1 / 7 in modes 0 and 1, and (1 + 0.5) / 7 =
        // 0.214 in mode 2.
        const float q = 1.0f / (std::pow (2.0f, static_cast<float> (bits - 1)) - 1.0f);

        if (dither)
        {
            const float u1 = uniform(), u2 = uniform();
            // The dither amplitude is a fraction of one level that grows with depth: 0.25 up to 3
            // bits, 1.0 above 15 bits.
            const float scale = bits <= 3 ? 0.25f : bits <= 13 ? 0.5f : bits <= 15 ? 0.75f : 1.0f;
            x = clampf (x + ((u1 + u2) * 0.5f) * q * scale, -1.0f, 1.0f);
        }

        // Mode 0 rounds to the nearest level.
        if (mode == 0)
            return clampf (std::round (x / q) * q, -1.0f, 1.0f);
        // Mode 1 truncates the magnitude toward zero.
        if (mode == 1)
            return sgn (x) * std::min (1.0f, std::floor (std::abs (x) / q) * q);
        // Mode 2 uses levels halfway between grid points, with a dead zone below half a step.
        if (std::abs (x) < q / 2.0f)
            return 0.0f;
        return sgn (x) * std::min (1.0f, (std::floor (std::abs (x) / q) + 0.5f) * q);
    }

    // One block's parameter values, read once at the block's start.
    struct Settings
    {
        int c, bits, mode;
        bool dither;
        float rate, jitter, alias, drive, noise, mix, output, power;
    };

    // whole rounds and clamps a value to a range. gain gives 0 at or below -100 dB, and for NaN
    // since the comparison fails. unit scales a percentage to 0..1 with NaN mapped to 0. Noise
    // counts as off from -95.95 dB down. The rate is clamped to 250 Hz up to the sample rate, so
    // at 2000 Hz a rate of 12000 becomes 2000.
    Settings read (const QLXAudioProcessor& p) const
    {
        auto whole = [] (float v, int lo, int hi) { return std::clamp (static_cast<int> (std::round (v)), lo, hi); };
        auto gain = [] (float dB) { return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f; };
        auto unit = [] (float v) { return clampf (fin (v * 0.01f), 0.0f, 1.0f); };
        const float noiseDb = p.rawNoise->load();

        Settings s;
        s.c = whole (p.rawCharacter->load(), 0, 5);
        s.bits = whole (p.rawBits->load(), 1, 24);
        s.mode = whole (p.rawQuantize->load(), 0, 2);
        s.dither = p.rawDither->load() >= 0.5f;
        s.rate = clampf (p.rawRate->load(), 250.0f, std::max (static_cast<float> (sampleRate), 250.0f));
        s.jitter = unit (p.rawJitter->load());
        s.alias = unit (p.rawAlias->load());
        s.drive = gain (p.rawDrive->load());
        s.noise = (noiseDb <= -95.95f || ! (noiseDb > -100.0f)) ? 0.0f : std::pow (10.0f, noiseDb * 0.05f);
        s.mix = unit (p.rawMix->load());
        s.output = gain (p.rawOutput->load());
        s.power = p.rawPower->load() >= 0.5f ? 1.0f : 0.0f;
        return s;
    }

    // Clears all filter and fade state and takes the current discrete settings as the last ones,
    // so the first block starts no crossfade. It also snaps every smoother to its value so nothing
    // ramps at the start. Ramp times are 25 ms for rate, drive, mix and output, 30 ms for jitter,
    // alias and noise, and 15 ms for power.
    void prepare (double sr, const QLXAudioProcessor& p)
    {
        sampleRate = sr;
        hold = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            lp1[ch] = lp2[ch] = post[ch] = noiseLp[ch] = held[ch] = dcIn[ch] = dcOut[ch] = lastWet[ch] = fadeFrom[ch] =
                0.0f;
        fadeLength = fadeRemaining = 0;
        // The pole of the one-pole DC blocker at this sample rate.
        dcCoef = std::exp (-31.415928f / static_cast<float> (sr));

        const auto s = read (p);
        lastC = s.c, lastBits = s.bits, lastMode = s.mode, lastDither = s.dither;

        rate.reset (sr, 0.025), drive.reset (sr, 0.025), mix.reset (sr, 0.025), output.reset (sr, 0.025);
        jitter.reset (sr, 0.03), alias.reset (sr, 0.03), noise.reset (sr, 0.03);
        power.reset (sr, 0.015);

        rate.setCurrentAndTargetValue (s.rate), jitter.setCurrentAndTargetValue (s.jitter);
        alias.setCurrentAndTargetValue (s.alias), drive.setCurrentAndTargetValue (s.drive);
        noise.setCurrentAndTargetValue (s.noise), mix.setCurrentAndTargetValue (s.mix);
        output.setCurrentAndTargetValue (s.output), power.setCurrentAndTargetValue (s.power);
    }

    // A target that differs from the current target by only a tiny absolute or relative amount is
    // treated as unchanged. It is not passed to setTargetValue, so a rounding-level difference
    // does not restart a ramp.
    template <typename S>
    static void retarget (S& smoother, float target)
    {
        const float cur = smoother.getTargetValue(), diff = std::abs (target - cur);
        const bool same =
            diff <= 1.17549435e-38f || diff <= 1.1920929e-07f * std::max (std::abs (target), std::abs (cur));
        if (! same)
            smoother.setTargetValue (target);
    }

    // Starts a crossfade when the character, bits, mode or dither changed, then retargets the
    // smoothers and recomputes every derived value at every sample. The fade lasts 6 ms with a
    // floor of 16 samples: 288 samples at 48 kHz, and the floor at 2000 Hz, where 12 would come
    // out.
    void process (juce::AudioBuffer<float>& buffer, const QLXAudioProcessor& p, int numInputs)
    {
        const auto s = read (p);
        const auto& t = tables[s.c];

        if (s.c != lastC || s.bits != lastBits || s.mode != lastMode || s.dither != lastDither)
        {
            fadeFrom[0] = lastWet[0], fadeFrom[1] = lastWet[1];
            fadeLength = fadeRemaining = std::max (16, static_cast<int> (std::round (0.006 * sampleRate)));
            lastC = s.c, lastBits = s.bits, lastMode = s.mode, lastDither = s.dither;
        }

        retarget (rate, s.rate), retarget (jitter, s.jitter), retarget (alias, s.alias), retarget (drive, s.drive);
        retarget (noise, s.noise), retarget (mix, s.mix), retarget (output, s.output), retarget (power, s.power);

        // norm = tanh(k), so tanh(k x) / norm maps 1 to 1. For character 5, sat = 0.22 gives k =
        // 1.77 and norm of about 0.944.
        const float exponent = 1.0f - 0.38f * t.curve;
        const float k = 1.0f + 3.5f * t.sat;
        const float norm = std::max (std::tanh (k), 0.001f);
        // The lowpass coefficient for the noise colouring, which only characters 1 and 4 use.
        const float colour = s.c == 4 ? 0.08f : 0.14f;
        const int channels = std::min (numInputs, 2);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Every smoother advances each sample, whether or not its value is used, to keep in
            // step with the processor.
            const float rateV = rate.getNextValue(), jitterV = jitter.getNextValue(), aliasV = alias.getNextValue();
            const float driveV = drive.getNextValue(), noiseV = noise.getNextValue(), mixV = mix.getNextValue();
            const float outV = output.getNextValue(), powerV = power.getNextValue();

            const float fsRate = static_cast<float> (sampleRate);
            const float r = clampf (rateV, 250.0f, std::max (fsRate, 250.0f));
            const float jit = clampf (jitterV * t.jitterScale, 0.0f, 1.5f);
            const float aliasC = clampf (fin (aliasV), 0.0f, 1.0f);
            const float driveG = std::max (driveV, 0.0001f);
            const float noiseAmt = noiseV * t.noiseScale;
            const float aliasShape = std::pow (aliasC, 0.72f);
            // Samples per held step. At 48 kHz and a 12000 Hz rate that is 4.
            const float period = fsRate / r;
            // A pending hold is cut to 1.5 periods, and never below 1, so a rate increase takes
            // effect without waiting out a long hold.
            hold = std::min (hold, std::max (1.5 * period, 1.0));
            const float fs = static_cast<float> (std::max (sampleRate, 1.0));
            const float nyq = 0.49f * fs;

            // The one-pole lowpass coefficient exp(-2 pi f / fs). Frequencies below 20 Hz use 20,
            // those above 0.49 fs are capped, and the result is kept just below 1.
            auto coefficient = [&] (float f)
            {
                const float c =
                    f < 20.0f ? std::exp (-6.28318548f * 20.0f / fs) : std::exp (-6.28318548f * std::min (f, nyq) / fs);
                return std::min (c, 0.99999988f);
            };

            // For character 0 at 12000 Hz the cutoff is 12000 x 0.455 = 5460 Hz.
            const float cPre = coefficient (r * t.preRatio);
            float dry[2] {}, y[2] {};

            for (int ch = 0; ch < channels; ++ch)
            {
                dry[ch] = fin (buffer.getSample (ch, i));
                float x = driveG * dry[ch];
                // A power curve on the magnitude for characters 1 and 4.
                if (s.c == 1 || s.c == 4)
                    x = (x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f)) * std::pow (std::abs (x), exponent);
                // Uneven gain for the two signs, for characters 2 and 5.
                if (s.c == 2 || s.c == 5)
                    x = x >= 0.0f ? x * (1.0f + t.asym) : x * (1.0f - t.asym);
                // Every character but 0 saturates.
                if (s.c != 0)
                    x = std::tanh (k * x) / norm;
                if (s.c == 5)
                    x = x + 0.025f * x * x * x;
                x = fin (x);
                // Two cascaded one-pole lowpasses. alias blends the result back toward the
                // unfiltered x: an aliasShape of 0 gives the fully filtered signal.
                lp1[ch] = (lp1[ch] - x) * cPre + x;
                lp2[ch] = (lp2[ch] - lp1[ch]) * cPre + lp1[ch];
                y[ch] = (x - lp2[ch]) * aliasShape + lp2[ch];
            }

            // A new value is captured when the hold runs out. The draw order is any dither draws
            // per channel, then u, then v and maybe h for character 5; the rng check after each
            // block relies on it.
            if (hold <= 0.0)
            {
                for (int ch = 0; ch < channels; ++ch)
                    held[ch] = quantize (y[ch], s.bits, s.mode, s.dither);

                const float u = uniform();
                // The next hold is the period stretched or shortened by up to min(0.46 jit, 0.82).
                // At jit 1 that is plus or minus 46 %.
                double next = static_cast<double> (period)
                              * (1.0 + static_cast<double> (u) * std::min (0.46 * static_cast<double> (jit), 0.82));

                // Character 5 sometimes stretches a step by a factor of 1.35 to 3.0. The chance is
                // (min(jit, 1) + 0.35) x 0.026, about 3.5 % at full jitter.
                if (s.c == 5)
                {
                    const float v = (uniform() + 1.0f) * 0.5f;
                    if ((std::min (jit, 1.0f) + 0.35f) * t.glitch > v)
                    {
                        const float h = uniform();
                        next = next * (((static_cast<double> (h) + 1.0) * 0.5) * 1.65 + 1.35);
                    }
                }

                // The next hold is at least one sample.
                hold += std::max (next, 1.0);
            }

            // Once per sample, so over time captures come every period on average.
            hold -= 1.0;

            // The post filter follows the rate. comp lowers the level as drive rises: a drive of
            // 10 gives 10^-0.2 = 0.631.
            const float cPost = coefficient (r * t.postRatio);
            const float comp = std::pow (driveG, -0.2f);
            const float blend = (1.0f - aliasC) * t.postBlend;
            const float crackle = (jit + 0.5f) * 0.004f;
            // Smoothstep weight from 0 toward 1. Halfway through a fade, tt = 0.5 gives w = 0.5.
            float w = 1.0f;
            if (fadeRemaining >= 1 && fadeLength >= 1)
            {
                const float tt = 1.0f - static_cast<float> (fadeRemaining) / static_cast<float> (fadeLength);
                w = tt * tt * (3.0f - 2.0f * tt);
            }

            for (int ch = 0; ch < channels; ++ch)
            {
                post[ch] = (post[ch] - held[ch]) * cPost + held[ch];
                float sv = ((post[ch] - held[ch]) * blend + held[ch]) * comp;

                // Below this amount no noise is drawn, so the rng advances only when the
                // processor's does.
                if (noiseAmt > 1e-7f)
                {
                    float n = uniform();
                    if (s.c == 1 || s.c == 4)
                    {
                        // Characters 1 and 4 colour the noise through a lowpass, with state kept
                        // per channel.
                        noiseLp[ch] = (n - noiseLp[ch]) * colour + noiseLp[ch];
                        n = noiseLp[ch];
                    }
                    sv = sv + n * noiseAmt;
                }

                if (s.c == 5)
                {
                    // Crackle scales with the level and reaches full strength from a magnitude of
                    // 1/8 up.
                    const float m = clampf (8.0f * std::abs (sv), 0.0f, 1.0f) * crackle;
                    sv = sv + uniform() * m;
                }

                sv = fin (sv);
                // The DC blocker: the new input minus the old input, plus the pole times the old
                // output.
                float d = fin ((sv - dcIn[ch]) + dcCoef * dcOut[ch]);
                dcIn[ch] = sv;
                dcOut[ch] = d;
                // During a fade the output moves from the wet value held when the change came
                // toward the new wet value.
                if (fadeRemaining >= 1)
                    d = (d - fadeFrom[ch]) * w + fadeFrom[ch];
                // Recorded after the fade, so a change mid-fade starts from what was being heard.
                lastWet[ch] = d;
                // Mix first, then output gain; power then blends with the dry input, so at power 0
                // the dry signal passes unchanged.
                const float out = (((d - dry[ch]) * mixV + dry[ch]) * outV - dry[ch]) * powerV + dry[ch];
                buffer.setSample (ch, i, fin (out));
            }

            // Counted down once per sample, after all channels.
            if (fadeRemaining >= 1)
                --fadeRemaining;
        }
    }
};

// The seven parameters randomChange can move to any normalised value.
const char* const continuousIDs[] = { "rate", "jitter", "alias", "drive", "noise", "mix", "output" };

// Six draws in ten move a continuous parameter. The other four set, in turn, the character, the
// bit depth, quantize or dither, and power.
void randomChange (QLXAudioProcessor& p, std::mt19937& gen)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const int what = static_cast<int> (gen() % 10);

    if (what < 6) // a continuous parameter, anywhere in its range
    {
        auto* param = p.valueTreeState.getParameter (continuousIDs[gen() % 7]);
        param->setValueNotifyingHost (unit (gen));
    }
    else if (what == 6)
        setPlain (p, "character", static_cast<float> (gen() % 6));
    else if (what == 7)
        setPlain (p, "bits", static_cast<float> (1 + gen() % 24));
    else if (what == 8)
        setPlain (p, gen() % 2 ? "quantize" : "dither", static_cast<float> (gen() % 3));
    else
        setPlain (p, "power", static_cast<float> (gen() % 2));
}

// Runs the processor and the model side by side over 1.5 seconds of audio in random-sized blocks
// with random automation. It compares each output sample exactly and the generator state after
// each block.
void expectSameAsReference (const FactorySetting& start, double sampleRate, bool mono, unsigned seed)
{
    QLXAudioProcessor p;
    ReferenceChain ref;

    if (mono)
    {
        ASSERT_TRUE (useMonoLayout (p));
    }

    const int channels = mono ? 1 : 2;
    applySetting (p, start);
    // Both generators start from the same seed-dependent value.
    Access::rngState (p) = ref.rng = 0x9E3779B9u ^ seed;
    p.prepareToPlay (sampleRate, 512);
    // Reads the processor's parameters after the starting setting was applied, so both start at
    // rest at the same values.
    ref.prepare (sampleRate, p);

    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> signal (-1.2f, 1.2f);
    juce::MidiBuffer midi;
    int block = 0;

    for (int done = 0; done < static_cast<int> (sampleRate * 1.5); ++block)
    {
        // Mostly steady stretches with occasional bursts of automation.
        if (block % 7 == 3 || gen() % 13 == 0)
            for (int n = 1 + static_cast<int> (gen() % 3); n > 0; --n)
                randomChange (p, gen);

        // One block in five has 1 to 8 samples; the others have 16 to 715.
        const int size = gen() % 5 == 0 ? 1 + static_cast<int> (gen() % 8) : 16 + static_cast<int> (gen() % 700);
        juce::AudioBuffer<float> a (channels, size);
        // Blocks 60 to 79 of every 80 are silent, so the chain is also checked on silent input.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < size; ++i)
                a.setSample (ch, i, (block / 20) % 4 == 3 ? 0.0f : signal (gen));

        // An identical copy, so both paths get the same input.
        auto b = a;
        p.processBlock (a, midi);
        ref.process (b, p, channels);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                    << start.name << " at " << sampleRate << " Hz, block " << block << ", sample " << i << ", channel "
                    << ch;

        // Matching states show both made the same number of draws.
        ASSERT_EQ (Access::rngState (p), ref.rng) << "block " << block;
        done += size;
    }
}

// Every processor runs the given build of the chain's loop while this lives.
struct KernelInUse
{
    // Installs the given loop and keeps the one it replaced. The destructor puts that one back,
    // even when an ASSERT ends the test early.
    explicit KernelInUse (qlx::dsp::ChainKernel kernel) : previous (Access::useChainKernel (kernel)) {}
    ~KernelInUse() { Access::useChainKernel (previous); }

    qlx::dsp::ChainKernel previous;
};

// Copying the bits avoids aliasing through pointer casts. Comparing patterns tells -0.0 from 0.0.
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, 4);
    return b;
}
} // namespace

// The chain computes tanh in its own loop instead of calling the C library, four lanes
// wide for a frame and eight wide for a run shaped ahead; every lane must give the
// library's bits. A sweep over a spread of float patterns (both signs, every binade from
// tiny to beyond saturation), plus the edges of every branch inside.
TEST (ChainReference, ChainTanhGivesTheLibraryResults)
{
    using namespace qlx::dsp::vector;

    // Turns a bit pattern back into a float for the sweep.
    auto fromBits = [] (uint32_t b)
    {
        float x;
        std::memcpy (&x, &b, 4);
        return x;
    };

    std::vector<float> inputs;

    // Steps through every positive finite pattern in strides of 4093, adding each value and its
    // negation.
    for (uint32_t b = 0; b < 0x7f800000u; b += 4093u)
    {
        inputs.push_back (fromBits (b));
        inputs.push_back (-fromBits (b));
    }

    // Each listed pattern and its three neighbours either side, at four scales and both signs.
    for (uint32_t edge : { 0x3f800000u, 0x41b00000u, 0x24000000u, 0x3eb17218u, 0x3f851592u, 0x33000000u, 0x7f800000u })
        for (int d = -3; d <= 3; ++d)
            for (float scale : { 1.0f, 0.5f, -0.5f, -1.0f })
                inputs.push_back (fromBits (edge + static_cast<uint32_t> (d)) * scale);

    // Pads with zeros so every batch fills all eight lanes.
    while (inputs.size() % 8 != 0)
        inputs.push_back (0.0f);

    long mismatches = 0;

    // Counts every mismatch but reports only the first four.
    auto check = [&] (float in, float out, const char* width)
    {
        if (bitsOf (out) != bitsOf (std::tanh (in)) && ++mismatches < 5)
            ADD_FAILURE() << "tanh (" << in << "), " << width << " lanes";
    };

    // Different values side by side, so a lane that borrowed another lane's work shows.
    for (size_t i = 0; i < inputs.size(); i += 8)
    {
        // The same eight values go to one wide call and to two narrow calls.
        F8 wide {};
        F4 narrow[2] {};

        for (int lane = 0; lane < 8; ++lane)
        {
            wide[lane] = inputs[i + static_cast<size_t> (lane)];
            narrow[lane / 4][lane % 4] = wide[lane];
        }

        const F8 wideOut = tanhVec<F8, I8> (wide);
        const F4 narrowOut[2] = { tanhVec<F4, I4> (narrow[0]), tanhVec<F4, I4> (narrow[1]) };

        for (int lane = 0; lane < 8; ++lane)
        {
            check (wide[lane], wideOut[lane], "eight");
            check (wide[lane], narrowOut[lane / 4][lane % 4], "four");
        }
    }

    EXPECT_EQ (mismatches, 0) << "of " << 2 * inputs.size();

    // NaN must come out as NaN in both widths.
    const float qnan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (tanhVec<F4, I4> (splat<F4> (qnan))[0]));
    EXPECT_TRUE (std::isnan (tanhVec<F8, I8> (splat<F8> (qnan))[7]));
}

// Every factory sound at 48 kHz in stereo, each with its own seed.
TEST (ChainReference, EveryFactorySoundMatchesThePlainModelThroughAutomation)
{
    unsigned seed = 1;
    for (const auto& setting : factorySettings)
        expectSameAsReference (setting, 48000.0, false, seed++);
}

// Processors without AVX run the plain SSE build of the same loop.
TEST (ChainReference, BaselineKernelMatchesThePlainModelToo)
{
    // Installed for this test only and restored at its end.
    const KernelInUse baseline (qlx::dsp::vector::runChain);
    unsigned seed = 21;
    for (const auto& setting : factorySettings)
    {
        // Every other setting in mono; the seed moves on once the call is made.
        const bool mono = seed % 2 == 0;
        expectSameAsReference (setting, 44100.0, mono, seed);
        ++seed;
    }
}

// Compilers without vector extensions build the loop on the portable lanes.
TEST (ChainReference, PortableLanesMatchThePlainModel)
{
    // The portable loop, over the same sounds and the same edge rates as the test below.
    const KernelInUse portable (qlx::dsp::portable::runChain);
    unsigned seed = 41;

    for (const auto& setting : factorySettings)
    {
        expectSameAsReference (setting, 44100.0, seed % 2 == 0, seed);
        ++seed;
    }

    // At 2000 Hz the 6 ms crossfade comes to 12 samples, so the 16-sample floor applies.
    expectSameAsReference (factorySettings[9], 2000.0, false, 61); // rate capped at the sample rate, short crossfades
    expectSameAsReference (factorySettings[1], 96000.0, true, 62);
}

TEST (ChainReference, OtherRatesAndMonoMatchThePlainModel)
{
    expectSameAsReference (factorySettings[9], 2000.0, false, 11); // rate capped at the sample rate, short crossfades
    expectSameAsReference (factorySettings[5], 44100.0, true, 12);
    expectSameAsReference (factorySettings[1], 96000.0, true, 13);
    // Sample rates from 2000 Hz up to 192000 Hz, in mono and stereo.
    expectSameAsReference (factorySettings[0], 192000.0, false, 14);
}

// quantizeSample is the chain's own quantiser: on every grid, in every mode, with and
// without dither, it gives the plain model's bits and takes the model's draws.
TEST (ChainReference, QuantizeSampleMatchesThePlainModel)
{
    QLXAudioProcessor p;
    ReferenceChain ref;
    // Both generators share a fixed start, so dither draws can be compared call by call.
    Access::rngState (p) = ref.rng = 0x0DDBA11u;

    std::mt19937 gen (3);
    std::uniform_real_distribution<float> spread (-1.5f, 1.5f);
    const float edges[] = { 0.0f,
                            -0.0f,
                            0.5f,
                            -0.5f,
                            1.0f,
                            -1.0f,
                            0.3f,
                            -0.3f,
                            0.29999998f,
                            3.0f,
                            -3.0f,
                            1.0e-7f,
                            -1.0e-30f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

    // Bits 0 is included: the processor gets 0 while the model gets 1, so 0 bits must behave
    // exactly like 1 bit.
    for (int bits = 0; bits <= 24; ++bits)
        for (int mode = 0; mode <= 2; ++mode)
            for (bool dither : { false, true })
            {
                std::vector<float> inputs (std::begin (edges), std::end (edges));
                // One grid step: 1/3 at 3 bits, 1/2047 at 12 bits, and 1 below 2 bits.
                const float step = bits >= 2 ? 1.0f / static_cast<float> ((1 << (bits - 1)) - 1) : 1.0f;

                // On the grid, halfway between levels and just either side of both.
                for (float level : { 1.0f, 2.0f, 5.0f, 100.0f })
                    for (float at : { level * step, (level + 0.5f) * step, -(level + 0.5f) * step })
                        for (float x : { std::nextafter (at, -2.0f), at, std::nextafter (at, 2.0f) })
                            inputs.push_back (x);

                // Random values out to plus or minus 1.5 also exercise the clamp.
                for (int i = 0; i < 64; ++i)
                    inputs.push_back (spread (gen));

                for (float in : inputs)
                {
                    const float out = p.quantizeSample (in, bits, mode, dither);
                    const float expected = ref.quantize (in, std::max (bits, 1), mode, dither);

                    ASSERT_EQ (bitsOf (out), bitsOf (expected))
                        << "in " << in << ", bits " << bits << ", mode " << mode << ", dither " << dither << ": " << out
                        << " instead of " << expected;
                    // Checked after every call, since each dithered call draws twice.
                    ASSERT_EQ (Access::rngState (p), ref.rng);
                }
            }
}
