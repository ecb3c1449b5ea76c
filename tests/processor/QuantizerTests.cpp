#include "ProcessorTestAccess.h"
#include "dsp/Xorshift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Access = QLXAudioProcessorTestAccess;

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float pinf = std::numeric_limits<float>::infinity();

uint32_t xorshift (uint32_t s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

struct QuantCase
{
    float in;
    int bits;
    int mode; // 0 Round, 1 Trunc, 2 Shift
    float expected;
};
} // namespace

TEST (Quantizer, GridsOfEveryModeWithoutDither)
{
    const QuantCase cases[] = {
        // One bit: a dead zone below 0.3, the mode plays no part.
        { 0.29f, 1, 0, 0.0f },
        { 0.3f, 1, 0, 1.0f },
        { -0.3f, 1, 0, -1.0f },
        { -0.29f, 1, 0, 0.0f },
        { 0.29f, 1, 1, 0.0f },
        { 0.3f, 1, 1, 1.0f },
        { -0.3f, 1, 2, -1.0f },
        { -0.29f, 1, 2, 0.0f },
        { 0.29f, 0, 0, 0.0f },
        { 0.3f, 0, 0, 1.0f }, // 0 bits acts as 1
        // Two bits, Round: -1, 0, 1, halves away from zero.
        { 0.49f, 2, 0, 0.0f },
        { 0.5f, 2, 0, 1.0f },
        { -0.5f, 2, 0, -1.0f },
        { -0.49f, 2, 0, 0.0f },
        { 1.0f, 2, 0, 1.0f },
        // Two bits, Trunc: only the ends survive.
        { 0.99f, 2, 1, 0.0f },
        { -0.99f, 2, 1, 0.0f },
        { 1.0f, 2, 1, 1.0f },
        { -1.0f, 2, 1, -1.0f },
        // Two bits, Shift: half a step farther out, and 1.5 limited to 1.
        { 0.49f, 2, 2, 0.0f },
        { 0.5f, 2, 2, 0.5f },
        { -0.5f, 2, 2, -0.5f },
        { 0.99f, 2, 2, 0.5f },
        { 1.0f, 2, 2, 1.0f },
        { -1.0f, 2, 2, -1.0f },
        // Eight bits.
        { 0.5f, 8, 0, 64.0f / 127.0f },
        { 0.5f, 8, 1, 63.0f / 127.0f },
        { 0.5f, 8, 2, 63.5f / 127.0f },
        { -0.5f, 8, 0, -64.0f / 127.0f },
        { -0.5f, 8, 1, -63.0f / 127.0f },
        { -0.5f, 8, 2, -63.5f / 127.0f },
        { 0.003f, 8, 2, 0.0f },
        { 0.004f, 8, 2, 0.5f / 127.0f }, // below / above half a step
        // Twenty-four bits.
        { 0.5f, 24, 0, 4194304.0f / 8388607.0f },
        { 1.0e-7f, 24, 0, 1.0f / 8388607.0f },
        { 0.25f, 24, 1, 2097151.0f / 8388607.0f },
        // Beyond full scale: clamped first.
        { 3.0f, 8, 0, 1.0f },
        { -3.0f, 8, 1, -1.0f },
        { 3.0f, 8, 2, 1.0f },
        { -3.0f, 1, 0, -1.0f },
        { 3.0f, 2, 2, 1.0f },
        // Not finite: zero.
        { qnan, 1, 0, 0.0f },
        { pinf, 8, 0, 0.0f },
        { -pinf, 8, 1, 0.0f },
        { qnan, 8, 2, 0.0f },
        { -pinf, 24, 0, 0.0f },
    };

    QLXAudioProcessor p;

    for (const auto& c : cases)
    {
        const uint32_t before = Access::rngState (p);
        const float out = p.quantizeSample (c.in, c.bits, c.mode, false);

        EXPECT_FLOAT_EQ (out, c.expected) << "in " << c.in << ", bits " << c.bits << ", mode " << c.mode;
        EXPECT_EQ (Access::rngState (p), before) << "no draw without dither";
    }
}

TEST (Quantizer, DitherTakesExactlyTwoDraws)
{
    QLXAudioProcessor p;
    Access::rngState (p) = 0x12345678u;

    for (int bits : { 1, 2, 3, 8, 14, 16, 24 })
        for (int mode : { 0, 1, 2 })
            for (float in : { 0.0f, 0.37f, -1.0f, qnan })
            {
                const uint32_t before = Access::rngState (p);
                const float out = p.quantizeSample (in, bits, mode, true);

                EXPECT_EQ (Access::rngState (p), xorshift (xorshift (before)));
                EXPECT_TRUE (out >= -1.0f && out <= 1.0f);
            }
}

TEST (Quantizer, GeneratorMatchesTheXorshiftFormula)
{
    QLXAudioProcessor p;
    Access::rngState (p) = 1u;
    uint32_t s = 1u;
    float lo = 1.0f, hi = -1.0f;

    for (int i = 0; i < 100000; ++i)
    {
        s = xorshift (s);
        const float expected = static_cast<float> (s & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
        const float u = qlx::dsp::nextUniform (Access::rngState (p));
        ASSERT_EQ (u, expected);
        lo = std::min (lo, u);
        hi = std::max (hi, u);
    }

    EXPECT_LT (lo, -0.999f);
    EXPECT_GT (hi, 0.999f);
}

// The draw avoids a float division; every one of the 2^24 possible values must still be
// exactly what the division gives.
TEST (Quantizer, EveryDrawValueEqualsTheDivisionFormula)
{
    int mismatches = 0;

    for (uint32_t v = 0; v < (1u << 24); ++v)
    {
        const float expected = static_cast<float> (v) / 16777215.0f * 2.0f - 1.0f;
        mismatches += qlx::dsp::uniformFromBits (v | 0xAB000000u) != expected;
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (qlx::dsp::uniformFromBits (0u), -1.0f);
    EXPECT_EQ (qlx::dsp::uniformFromBits (0xFFFFFFu), 1.0f);
}

// TPDF dither of the right size turns a DC level between two steps into the right
// average, where plain rounding would stick to the nearer step.
TEST (Quantizer, DitherLinearisesLevelsBetweenSteps)
{
    QLXAudioProcessor p;
    Access::rngState (p) = 0x2468ACE1u;

    for (int bits : { 8, 16 })
    {
        const float q = 1.0f / static_cast<float> ((1 << (bits - 1)) - 1);
        const float level = 0.3f * q;
        double sum = 0.0;
        const int n = 200000;

        for (int i = 0; i < n; ++i)
        {
            const float out = p.quantizeSample (level, bits, 0, true);
            EXPECT_TRUE (std::abs (out - level) <= 2.0f * q) << "stays within the dither range";
            sum += out;
        }

        EXPECT_EQ (p.quantizeSample (level, bits, 0, false), 0.0f);
        // At 16 bits the triangular dither spans a full step either side: unbiased.
        // At 8 bits it spans half a step: still pulled clearly off zero.
        const double mean = sum / n;
        if (bits == 16)
            EXPECT_NEAR (mean, level, 0.02 * q);
        else
            EXPECT_GT (mean, 0.05 * q);
    }
}
