/*
 * Tests the panel's waveform display at two levels. The first level is the conversions from knob
 * values to bit depth, step count, jitter and character index, plus the quantised sine levels and
 * the sample instants (even, or shifted by a hash per character). The second level is the geometry
 * that turns these into a staircase path and a reference wave. The fixture sizes a panel and
 * records its paint calls, keeping the display's strokes by colour. The painted paths are then
 * compared against paths built directly from the same helpers. The last test moves knobs while
 * leaving their parameters alone, to show which of the two the display reads.
 */
#include "PanelPaintGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

#include <cmath>

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
// Takes x1, y1 from every element the path iterator yields, which for move and line elements is
// the point itself. The tests below count and compare these points.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({ it.x1, it.y1 });

    return points;
}

// The tolerance of 0.002 px on each axis matches the three decimals the expected coordinates are
// written to. The actual point is streamed so a failure shows both coordinates.
void expectPoint (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 0.002f) << actual.toString();
    EXPECT_NEAR (actual.y, expected.y, 0.002f) << actual.toString();
}

// A fresh processor and panel for each test. The processor is declared first because the panel is
// built from it, and members are constructed in declaration order.
struct DisplayAt1136 : ::testing::Test
{
    QLXAudioProcessor processor;
    QLXGUI panel { processor };

    // Every expected coordinate, width and rectangle in the tests below holds only at this size.
    void SetUp() override { panel.setSize (1136, 736); }

    // Goes from the panel's display area to its well, and from the well to the wave area, the
    // rectangle the traces are laid out in.
    juce::Rectangle<float> area()
    {
        return detail::waveArea (panel, detail::displayWell (panel, Access::displayArea (panel)).area);
    }

    // The display's three strokes as the panel paints them: reference, glow, line.
    std::vector<DrawOp> strokes()
    {
        std::vector<DrawOp> found;

        for (const auto& op : recordPaint (panel))
        {
            // Alpha is forced opaque so that only the RGB part decides the match. The reference
            // and glow strokes are translucent but must still be found.
            const auto rgb = op.colour().withAlpha ((juce::uint8) 0xff).getARGB();

            // Only path ops in the two trace colours are kept, in paint order. The tests rely on
            // that order being reference, glow, line.
            if (op.kind == DrawOp::Kind::path && (rgb == 0xff6bc9ec || rgb == 0xffffa718))
                found.push_back (op);
        }

        return found;
    }
};
} // namespace

// Each row feeds raw knob values to the four conversions. The rows cover clamping at both ends
// (bits 0.4 gives 1 and 30 gives 24; jitter -5 gives 0 and 150 gives 1), half-even rounding for
// steps and bits, and a NaN character giving index 0. Worked steps: 1539 / 440 = 3.498 gives 3,
// while 1540 / 440 = 3.5 gives the even 4. Jitter 50 giving 0.5 shows the knob is a percentage
// scaled to 0..1.
TEST (WaveformDisplay, SettingsFollowTheKnobsWithinTheirLimits)
{
    // The knob inputs first, then the four expected results.
    struct Row
    {
        double bits, rate, jitter;
        float character;
        int bitDepth, steps;
        float jitterAmount;
        int characterIndex;
    };

    // Checks that a character value that is not a number still lands on a valid index.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // clang-format off
    const Row rows[] = {
        { 12.0,    12000.0,   0.0,  0.0f,  12,  27, 0.0f,  0 }, // the defaults: 12000 / 440 = 27.27
        {  1.0,      250.0, 100.0,  5.0f,   1,   3, 1.0f,  5 },
        { 24.0,     1539.0,  50.0,  2.5f,  24,   3, 0.5f,  3 }, // a character half rounds away from zero
        {  0.4,     1540.0, 150.0, -0.5f,   1,   4, 1.0f,  0 }, // 3.5 steps round to the even 4
        { 12.5,    56099.0,  -5.0,  4.5f,  12, 127, 0.0f,  5 }, // 12.5 bits round to the even 12
        { 30.0,    56100.0,   0.0,  7.0f,  24, 128, 0.0f,  5 }, // 127.5 rounds to 128
        { 12.0,      100.0,   0.0,  nan,   12,   3, 0.0f,  0 }, // below 250 Hz the rate counts as 250
    };
    // clang-format on

    for (const auto& row : rows)
    {
        // Labels a failure with the row's bits and rate.
        SCOPED_TRACE (juce::String (row.bits) + " bits, " + juce::String (row.rate) + " Hz");
        EXPECT_EQ (detail::displayBitDepth (row.bits), row.bitDepth);
        EXPECT_EQ (detail::displayStepCount (row.rate), row.steps);
        EXPECT_FLOAT_EQ (detail::displayJitter (row.jitter), row.jitterAmount);
        EXPECT_EQ (detail::displayCharacter (row.character), row.characterIndex);
    }

    // Only the names of the first and last index are pinned.
    EXPECT_STREQ (detail::displayCharacterName (0), "CLEAN");
    EXPECT_STREQ (detail::displayCharacterName (5), "BROKEN");
}

// The rows fit a sine that crosses zero at t = 0.05, peaks at 0.3 and bottoms at 0.8, mapped to
// 0..1 and rounded to 2^bits - 1 steps. At t = 0 and 12 bits, sin(-0.1 pi) = -0.309017 maps to
// 0.3454915. Times 4095 that is 1414.79, which rounds to 1415 and maps back to 2 x 1415 / 4095 -
// 1. At 1 bit the same point gives 0.345, which rounds to 0, hence -1.
TEST (WaveformDisplay, LevelsAreTheSineRoundedToTheBitDepth)
{
    struct Row
    {
        float t;
        int bits;
        double level;
    };

    const Row rows[] = {
        { 0.0f, 12, 2.0 * 1415.0 / 4095.0 - 1.0 }, // the first level at the defaults, about -0.308913
        { 0.0f, 1, -1.0 },
        { 0.05f, 1, 1.0 }, // the zero crossing: half a level rounds away from zero
        { 0.3f, 1, 1.0 },  // the crest
        { 0.3f, 24, 1.0 },
        { 0.8f, 24, -1.0 }, // the trough
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.t) + " at " + juce::String (row.bits) + " bits");
        EXPECT_DOUBLE_EQ (detail::quantisedLevel (row.t, row.bits), row.level);
    }

    // Pins the same first level as a plain decimal to six places.
    EXPECT_NEAR (detail::quantisedLevel (0.0f, 12), -0.308913, 1.0e-6);
}

// For each of the six characters: without jitter the instants are i / 27; with full jitter they
// rise strictly, keep both ends, move somewhere by more than 0.01, and differ from every earlier
// character's pattern.
TEST (WaveformDisplay, InstantsAreEvenWithoutJitterAndAPatternPerCharacterWithIt)
{
    const int steps = 27;
    std::vector<std::vector<float>> patterns;

    for (int character = 0; character < 6; ++character)
    {
        SCOPED_TRACE (character);
        // The same step count with jitter off and fully on.
        const auto even = detail::sampleInstants (steps, 0.0f, character);
        const auto jittered = detail::sampleInstants (steps, 1.0f, character);

        ASSERT_EQ (jittered.steps, steps);
        EXPECT_EQ (even.t[0], 0.0f);
        EXPECT_EQ (jittered.t[0], 0.0f);
        EXPECT_EQ (even.t[steps], 1.0f);
        // In the hand-worked hash below, the shifted steps are divided by their sum, which is why
        // the last instant lands on 1 exactly.
        EXPECT_EQ (jittered.t[steps], 1.0f); // exactly, whatever the jitter

        float largestShift = 0.0f;

        for (int i = 1; i <= steps; ++i)
        {
            EXPECT_NEAR (even.t[(size_t) i], (float) i / (float) steps, 1.0e-6f);
            EXPECT_GT (jittered.t[(size_t) i], jittered.t[(size_t) i - 1]);
            largestShift = juce::jmax (largestShift, std::abs (jittered.t[(size_t) i] - (float) i / (float) steps));
        }

        EXPECT_GT (largestShift, 0.01f);
        // Only t[0..steps] is kept, since the table holds room for more instants than are used
        // here.
        patterns.emplace_back (jittered.t.begin(), jittered.t.begin() + steps + 1);

        // Compares with every earlier character, not just the previous one.
        for (size_t other = 0; other + 1 < patterns.size(); ++other)
            EXPECT_NE (patterns[other], patterns.back()) << "same as character " << other;
    }

    // The table holds the largest count.
    EXPECT_EQ (detail::sampleInstants (detail::maxDisplaySteps, 1.0f, 0).t[detail::maxDisplaySteps], 1.0f);
}

// The hash, worked by hand in single precision (the sine of the single-precision argument;
// 43758.5453 is held as 43758.546875), for two settings:
//
// 3 steps, jitter 1, CLEAN: seed = 1 x 37.719. For i = 1, 2, 3 the argument i x 12.9898 + seed
// is 50.7088, 63.6986, 76.6884; the sine 0.42893982, 0.76222771, 0.96088398; h = 18769.783,
// 33353.977, 42046.887; r = 2 frac(h) - 1 = 0.566406, 0.953125, 0.773438; the steps
// 1 + 0.62 r = 1.351172, 1.590937, 1.479531 add up to 4.421640: t = 0.305582, 0.665389, 1.
//
// 4 steps, jitter 0.5, BROKEN: seed = 6 x 37.719 = 226.314. The arguments 239.3038, 252.2936,
// 265.2834, 278.2732; the sine 0.51651508, 0.82273012, 0.98363489, 0.97079492; h = 22601.949,
// 36001.477, 43042.434, 42480.574; r = 0.898438, -0.046875, -0.132813, 0.148438; the steps
// 1 + 0.31 r = 1.278516, 0.985469, 0.958828, 1.046016 add up to 4.268828: t = 0.299500,
// 0.530353, 0.754964, 1.
TEST (WaveformDisplay, JitteredInstantsAreTheHashWorkedByHand)
{
    // t holds steps + 1 instants, both ends included.
    struct Row
    {
        int steps;
        float jitter;
        int character;
        std::vector<float> t;
    };

    // The two settings worked by hand in the comment above.
    const Row rows[] = {
        { 3, 1.0f, 0, { 0.0f, 0.305582f, 0.665389f, 1.0f } },
        { 4, 0.5f, 5, { 0.0f, 0.299500f, 0.530353f, 0.754964f, 1.0f } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.steps) + " steps, character " + juce::String (row.character));
        const auto instants = detail::sampleInstants (row.steps, row.jitter, row.character);
        ASSERT_EQ (instants.steps, row.steps);

        // 2e-6 allows for the sixth decimal the hand values are rounded to.
        for (size_t i = 0; i < row.t.size(); ++i)
            EXPECT_NEAR (instants.t[i], row.t[i], 2.0e-6f) << "t[" << i << "]";
    }
}

TEST_F (DisplayAt1136, StaircaseAndReferenceAtTheDefaults)
{
    const auto a = area();
    EXPECT_NEAR (a.getX(), 421.130f, 0.002f);
    EXPECT_NEAR (a.getY(), 312.636f, 0.002f);
    EXPECT_NEAR (a.getWidth(), 293.739f, 0.002f);
    EXPECT_NEAR (a.getHeight(), 77.664f, 0.002f);

    juce::Path staircase;
    detail::addStaircase (staircase, a, detail::sampleInstants (27, 0.0f, 0), 12);
    const auto points = pointsOf (staircase);

    // Two points per step: one where the level is held, one where it steps.
    ASSERT_EQ (points.size(), 54u);
    expectPoint (points[0], { 421.130f, 360.104f });
    expectPoint (points[1], { 432.010f, 360.104f });
    expectPoint (points[2], { 432.010f, 353.741f });
    // The last point is on the area's right edge, 421.130 + 293.739.
    expectPoint (points.back(), { 714.870f, 366.004f });

    // Held, then stepped: the points alternate between horizontal and vertical moves.
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_EQ (i % 2 == 1 ? points[i].y : points[i].x, i % 2 == 1 ? points[i - 1].y : points[i - 1].x) << i;

    juce::Path reference;
    detail::addReferenceWave (reference, a);
    const auto wave = pointsOf (reference);

    // 180 points across the width. The reference ends unquantised at the phase it starts with:
    // 351.468 + 0.309017 x 27.959 = 360.108.
    ASSERT_EQ (wave.size(), 180u);
    EXPECT_FLOAT_EQ (wave.front().x, a.getX());
    expectPoint (wave.back(), { 714.870f, 360.107f });

    // The character name strip is laid out from the same well as the traces.
    const auto name = detail::characterNameArea (panel, detail::displayWell (panel, Access::displayArea (panel)).area);
    EXPECT_EQ (name, juce::Rectangle<float> (417.0f, 308.0f, 303.0f, 13.0f));
}

// 250 Hz gives the 3-step minimum, so 3 x 2 points. At one bit every level is +1 or -1, so each
// point lies exactly one swing above or below the centre.
TEST_F (DisplayAt1136, OneBitAtTheLowestRateIsSixPointsBetweenTheExtremes)
{
    const auto a = area();
    juce::Path staircase;
    detail::addStaircase (staircase, a, detail::sampleInstants (detail::displayStepCount (250.0), 0.0f, 0), 1);
    const auto points = pointsOf (staircase);

    ASSERT_EQ (points.size(), 6u);

    // At this size 0.36 x 77.664 = 27.959 px.
    const float swing = 0.36f * a.getHeight();

    for (const auto& p : points)
        EXPECT_TRUE (std::abs (p.y - (a.getCentreY() - swing)) < 1.0e-3f
                     || std::abs (p.y - (a.getCentreY() + swing)) < 1.0e-3f)
            << p.toString();
}

// Reference, glow, then line, each exactly its trace stroked at its width with curved joints
// and round ends.
TEST_F (DisplayAt1136, StrokesAreReferenceGlowThenLineAtTheirWidths)
{
    // The panel paints exactly one reference stroke, one glow and one line.
    const auto ops = strokes();
    ASSERT_EQ (ops.size(), 3u);

    juce::Path reference, staircase;
    detail::addReferenceWave (reference, area());
    detail::addStaircase (staircase, area(), detail::sampleInstants (27, 0.0f, 0), 12);

    // argb includes the alpha the stroke is painted with. designWidth is what the panel scales,
    // and width is the result at this size.
    struct Row
    {
        juce::uint32 argb;
        const juce::Path& trace;
        float designWidth, width;
    };

    // All three widths share one factor of about 0.769 at this size, for example 1.15 x 0.769 =
    // 0.884.
    const Row rows[] = {
        { 0x306bc9ec, reference, 1.15f, 0.884f },
        { 0x1fffa718, staircase, 4.4f, 3.383f },
        { 0xfaffa718, staircase, 1.85f, 1.423f },
    };

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ((int) i);
        const float width = panel.scaledSize (rows[i].designWidth);
        EXPECT_NEAR (width, rows[i].width, 0.001f);

        juce::Path expected;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (expected, rows[i].trace);

        EXPECT_EQ (ops[i].colour().getARGB(), rows[i].argb);
        // Path equality compares the stroked outline exactly, so the painter must use the same
        // width, joint style and end style as built here.
        EXPECT_TRUE (ops[i].path == expected);
    }
}

// The display follows the knobs themselves, so a value being dragged shows before the
// parameter has it; jitter off, the character changes nothing but the name.
TEST_F (DisplayAt1136, TracesFollowTheKnobsAndNotTheCharacterWithoutJitter)
{
    // Captured while knobs and parameters agree, to compare against after the knobs are put back.
    const auto defaults = strokes();

    // All three knobs away from their parameters (12 bits, 12000 Hz, no jitter): 5 bits,
    // 3000 Hz (3000 / 440 = 6.8, so 7 steps) and 60 % jitter.
    Access::knob (panel, bits).setValue (5.0, juce::dontSendNotification);
    Access::knob (panel, rate).setValue (3000.0, juce::dontSendNotification);
    Access::knob (panel, jitter).setValue (60.0, juce::dontSendNotification);
    // The parameters still hold their defaults, so any change in the trace comes from the knobs
    // alone.
    ASSERT_EQ (value (processor, "bits"), 12.0f);
    ASSERT_EQ (value (processor, "rate"), 12000.0f);
    ASSERT_EQ (value (processor, "jitter"), 0.0f);

    juce::Path staircase, expected;
    // 7 steps, jitter 0.6, the default character and 5 bits: the three knob values as the display
    // converts them.
    detail::addStaircase (staircase, area(), detail::sampleInstants (7, 0.6f, 0), 5);
    juce::PathStrokeType (panel.scaledSize (1.85f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (expected, staircase);
    // Index 2 is the line, the last of the three strokes.
    EXPECT_TRUE (strokes()[2].path == expected);

    Access::knob (panel, bits).setValue (12.0, juce::dontSendNotification);
    Access::knob (panel, rate).setValue (12000.0, juce::dontSendNotification);
    Access::knob (panel, jitter).setValue (0.0, juce::dontSendNotification);
    // With the knobs back at the parameter values, the line is identical to the default one.
    EXPECT_TRUE (strokes()[2].path == defaults[2].path);

    // With jitter off every character gives even instants, so only the name can change.
    for (float character : { 1.0f, 5.0f })
    {
        setPlain (processor, "character", character);
        EXPECT_EQ (strokes()[2].path, defaults[2].path);
    }

    // At full jitter each character has its own instant pattern, so switching from character 0 to
    // 2 must move the line.
    setPlain (processor, "jitter", 100.0f);
    const auto jittered = strokes();
    setPlain (processor, "character", 2.0f);
    EXPECT_NE (strokes()[2].path, jittered[2].path);
}
