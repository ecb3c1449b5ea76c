/*
 * Tests the rotary knob look. knobGeometry is checked against hand-worked numbers for several
 * sizes and slider positions, and isLargeKnob against exact names and near misses. The look and
 * feel's drawRotarySlider is run into a recording context. The painted ops are checked for count,
 * kind and colour per layer, and for the value arc dropping out when power is off. Through the
 * helpers below they are also checked for the area each arc covers and for each gradient's end
 * points and stops.
 */
#include "ControlLookGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

#include <cmath>

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
// NaN marks a table cell that is not checked; NaN never compares equal to anything, hence the
// std::isnan test in expectIfSet.
constexpr float unchecked = std::numeric_limits<float>::quiet_NaN();

void expectIfSet (float actual, float expected, const char* what)
{
    if (! std::isnan (expected))
    {
        EXPECT_NEAR (actual, expected, 0.005f) << what;
    }
}
} // namespace

TEST (KnobLook, GeometryFollowsTheKnobsBoundsAndSizeClass)
{
    struct Row
    {
        const char* name;
        juce::Rectangle<float> bounds;
        float sliderPos;
        bool large;
        // Expected values in the order they are compared below; any of them may be unchecked.
        float innerX, innerY, innerSide, centreX, centreY, trackRadius, trackWidth, valueWidth, valueAngle;
        float bodySide, capSide, pointerLength, tipX, tipY, pointerWidth, shadowWidth;
        float rimWidth, glossArcWidth, capEdgeWidth;
    };

    const float u = unchecked;

    // clang-format off
    const Row rows[] = {
        { "large 206 at half travel", { 0, 0, 206, 206 }, 0.5f, true,
          15.45f, 15.45f, 175.1f, 103.0f, 103.0f, 91.67f, 11.33f, 12.36f, juce::MathConstants<float>::twoPi,
          125.66f, 104.236f, 35.44f, 103.0f, 67.56f, 3.914f, 4.326f,
          2.472f, 2.06f, 1.236f },
        { "small 112 at the start", { 0, 0, 112, 112 }, 0.0f, false,
          u, u, u, 56.0f, 56.0f, 48.16f, 5.376f, 5.824f, 3.864159f,
          u, u, u, 44.84f, 68.66f, u, u,
          u, u, u },
        { "small 40: every line at its floor", { 0, 0, 40, 40 }, 0.3f, false,
          u, u, u, u, u, u, u, u, u,
          u, u, u, u, u, 1.2f, 1.3f,
          0.8f, 0.8f, 0.7f },
        { "120 x 100: the square centred across", { 0, 0, 120, 100 }, 1.0f, false,
          17.5f, 7.5f, 85.0f, 60.0f, 50.0f, 43.0f, u, u, 8.702211f,
          u, u, u, u, u, u, u,
          u, u, u },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // In the 206 row the inner square is 206 x 0.85 = 175.1, leaving 15.45 on each side. At
        // half travel the pointer points straight up (2 pi), so the tip is pointerLength above the
        // centre: 103 - 35.44 = 67.56. The 120 x 100 row sizes the square from the shorter side,
        // 85 = 100 x 0.85, and centres it: x = (120 - 85) / 2 = 17.5.
        const auto k = detail::knobGeometry (row.bounds, row.sliderPos, row.large);

        expectIfSet (k.inner.getX(), row.innerX, "inner x");
        expectIfSet (k.inner.getY(), row.innerY, "inner y");
        expectIfSet (k.inner.getWidth(), row.innerSide, "inner side");
        expectIfSet (k.centre.x, row.centreX, "centre x");
        expectIfSet (k.centre.y, row.centreY, "centre y");
        expectIfSet (k.trackRadius, row.trackRadius, "track radius");
        expectIfSet (k.trackWidth, row.trackWidth, "track width");
        expectIfSet (k.valueWidth, row.valueWidth, "value width");
        expectIfSet (k.valueAngle, row.valueAngle, "value angle");
        expectIfSet (k.body.getWidth(), row.bodySide, "body side");
        expectIfSet (k.cap.getWidth(), row.capSide, "cap side");
        expectIfSet (k.pointerLength, row.pointerLength, "pointer length");
        expectIfSet (k.tip.x, row.tipX, "tip x");
        expectIfSet (k.tip.y, row.tipY, "tip y");
        expectIfSet (k.pointerWidth, row.pointerWidth, "pointer width");
        expectIfSet (k.pointerShadowWidth, row.shadowWidth, "pointer shadow width");
        expectIfSet (k.rimWidth, row.rimWidth, "rim width");
        expectIfSet (k.glossArcWidth, row.glossArcWidth, "gloss arc width");
        expectIfSet (k.capEdgeWidth, row.capEdgeWidth, "cap edge width");

        // Every layer shares the knob's centre.
        for (auto r : { k.inner, k.body, k.rim, k.cap, k.capGloss, k.capEdge })
        {
            // Each layer must be concentric with k.centre for every row, the non-square one
            // included.
            EXPECT_NEAR (r.getCentreX(), k.centre.x, 1.0e-3f);
            EXPECT_NEAR (r.getCentreY(), k.centre.y, 1.0e-3f);
        }
    }
}

TEST (KnobLook, OnlyBitsAndRateAreLarge)
{
    // Matching is exact: a change of case, a trailing space and the empty name all count as not
    // large.
    const std::pair<const char*, bool> names[] = { { "Bits", true },   { "Rate", true }, { "bits", false },
                                                   { "Rate ", false }, { "", false },    { "Jitter", false },
                                                   { "Output", false } };

    for (const auto& [name, large] : names)
        EXPECT_EQ (detail::isLargeKnob (name), large) << "'" << name << "'";
}

// Layer by layer; bypassed, only the value arc goes and everything else stays as it was.
TEST (KnobLook, DrawsEveryLayerInOrderAndDropsTheValueArcWhenBypassed)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    auto& knob = Access::knob (panel, bits);

    // Passes 0 and 1 as the rotary start and end angles. The arc test below still expects the
    // fixed angles 3.864159 to 8.702211, so the look and feel does not take its angles from these
    // arguments.
    auto draw = [&knob]
    {
        RecordingGraphics recorder (206, 206);
        juce::Graphics g (recorder);
        knob.getLookAndFeel().drawRotarySlider (g, 0, 0, 206, 206, 0.5f, 0.0f, 1.0f, knob);
        return recorder.ops;
    };

    const juce::uint32 gradient = 0;
    // Eleven layers in draw order; index 2 is the amber value arc, the only layer that power off
    // removes.
    const juce::uint32 powered[] = {
        0x94000000, 0xeb414852, 0xfcffa718, gradient,   0x75000000, gradient,
        gradient,   0x3dcde0f4, 0x0fffffff, 0x6b000000, 0xff8e8e8e,
    };

    const auto on = draw();
    // ASSERT, so the indexed loop never reads past either list.
    ASSERT_EQ (on.size(), std::size (powered));

    for (size_t i = 0; i < on.size(); ++i)
    {
        EXPECT_EQ (on[i].kind, DrawOp::Kind::path) << i;
        EXPECT_EQ (solidColour (on[i]), powered[i]) << i;
    }

    // The cap's gloss is cut a little below the cap's centre.
    const auto k = detail::knobGeometry ({ 0, 0, 206, 206 }, 0.5f, true);
    EXPECT_EQ (on[6].clip, k.capGlossClip);
    // The clip spans the cap's width of about 104 and ends at y 51 + 57 = 108, five below the
    // centre at 103.
    EXPECT_EQ (k.capGlossClip, juce::Rectangle<int> (51, 51, 104, 57));

    setPlain (processor, "power", 0.0f);
    auto off = draw();
    ASSERT_EQ (off.size(), on.size() - 1);

    // i walks the powered ops and j the bypassed ones; j lags by one after the skipped value arc.
    for (size_t i = 0, j = 0; i < on.size(); ++i)
    {
        if (i == 2)
            continue; // the value arc

        // Paths are compared whole, so each remaining layer must keep its geometry as well as its
        // colour.
        EXPECT_TRUE (off[j].path == on[i].path) << i;
        EXPECT_EQ (off[j].colour(), on[i].colour()) << i;
        ++j;
    }
}

namespace
{
// Angle 0 points straight up and angles grow clockwise on screen, since y grows downwards; the arc
// angles in this file use this convention.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// 0.05 is the tolerance Path::contains uses when flattening the outline's curves.
bool covers (const juce::Path& outline, juce::Point<float> p) { return outline.contains (p, 0.05f); }

// A stroked arc with round ends: the ring of its width between its two angles, half a width
// of cap past each end, nothing more. The margins allow for the stroke's flattening.
void expectArc (const juce::Path& outline, juce::Point<float> centre, float radius, float width, float from, float to)
{
    const float half = width / 2.0f;

    // 65 evenly spaced samples, both ends included. At each sample, the points from one unit
    // inside the inner edge to one unit inside the outer edge must be covered, and the points one
    // unit beyond either edge must not.
    for (int i = 0; i <= 64; ++i)
    {
        const float a = from + (to - from) * (float) i / 64.0f;
        SCOPED_TRACE ("at angle " + juce::String (a, 4));
        EXPECT_TRUE (covers (outline, onCircle (centre, radius, a)));
        EXPECT_TRUE (covers (outline, onCircle (centre, radius - half + 1.0f, a)));
        EXPECT_TRUE (covers (outline, onCircle (centre, radius + half - 1.0f, a)));
        EXPECT_FALSE (covers (outline, onCircle (centre, radius - half - 1.0f, a)));
        EXPECT_FALSE (covers (outline, onCircle (centre, radius + half + 1.0f, a)));
    }

    // Each round cap reaches half a width past its end, and an arc length s at radius r spans s /
    // r radians. So the point one unit short of the cap's tip must be covered and the point one
    // unit past it must not. For radius 91.67 and width 11.33, the covered point is 4.665 / 91.67,
    // about 0.051 rad, past the end.
    for (const auto& [end, outwards] : { std::pair (from, -1.0f), std::pair (to, 1.0f) })
    {
        SCOPED_TRACE ("end at angle " + juce::String (end, 4));
        EXPECT_TRUE (covers (outline, onCircle (centre, radius, end + outwards * (half - 1.0f) / radius)));
        EXPECT_FALSE (covers (outline, onCircle (centre, radius, end + outwards * (half + 1.0f) / radius)));
    }
}

struct Stop
{
    double position;
    juce::uint32 argb;
};

void expectLinearGradient (const DrawOp& op, juce::Point<float> from, juce::Point<float> to,
                           const std::vector<Stop>& stops)
{
    // ASSERT here returns only from this helper, so a failed check ends this gradient's checks
    // while the calling test goes on.
    ASSERT_TRUE (op.isGradient());
    const auto& gradient = *op.fill.gradient;
    EXPECT_FALSE (gradient.isRadial);
    EXPECT_NEAR (gradient.point1.x, from.x, 0.002f);
    EXPECT_NEAR (gradient.point1.y, from.y, 0.002f);
    EXPECT_NEAR (gradient.point2.x, to.x, 0.002f);
    EXPECT_NEAR (gradient.point2.y, to.y, 0.002f);
    ASSERT_EQ (gradient.getNumColours(), (int) stops.size());

    for (int i = 0; i < gradient.getNumColours(); ++i)
    {
        EXPECT_NEAR (gradient.getColourPosition (i), stops[(size_t) i].position, 1.0e-6) << "stop " << i;
        EXPECT_EQ (gradient.getColour (i).getARGB(), stops[(size_t) i].argb) << "stop " << i;
    }
}
} // namespace

// What reaches the renderer: the grey track over the whole arc from 1.23 pi to 2.77 pi
// whatever the value, the amber value arc from the start to the value, and the shading of
// body, cap and gloss through their stops. Numbers worked from the knob's size by hand.
TEST (KnobLook, ArcsSpanTheirAnglesAndTheBodyCapAndGlossShadeThroughTheirStops)
{
    struct Row
    {
        const char* name;
        int side;
        float sliderPos;
        float centre, trackRadius, trackWidth, valueWidth, valueAngle;
        float bodyFrom, bodyTo;             // the body's corners on the diagonal
        float capTop, capCentre, capBottom; // the cap's y values, on the centre line
    };

    // clang-format off
    const Row rows[] = {
        // d = 206: inner square 15.45 + 175.1; body 24.72 in: 40.17 to 165.83; cap 10.712 further: 50.882 to 155.118
        { "Bits", 206, 0.5f, 103.0f, 91.67f, 11.33f, 12.36f, 6.283185f, 40.17f, 165.83f, 50.882f, 103.0f, 155.118f },
        // d = 112: inner square 8.4 + 95.2; body 14.56 in: 22.96 to 89.04; cap 5.824 further: 28.784 to 83.216
        { "Drive", 112, 0.25f, 56.0f, 48.16f, 5.376f, 5.824f, 5.073672f, 22.96f, 89.04f, 28.784f, 56.0f, 83.216f },
    };
    // clang-format on

    constexpr float start = 3.864159f, end = 8.702211f;

    // The value angle is start + sliderPos x (end - start). Drive at 0.25 gives 3.864159 + 0.25 x
    // 4.838052 = 5.073672, and Bits at 0.5 gives the midpoint 6.283185.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        // Bits is a large knob and Drive is not, so the two rows cover both size classes.
        auto& knob = Access::knob (panel, juce::String (row.name) == "Bits" ? bits : drive);

        RecordingGraphics recorder (row.side, row.side);
        {
            juce::Graphics g (recorder);
            knob.getLookAndFeel().drawRotarySlider (g, 0, 0, row.side, row.side, row.sliderPos, 0.0f, 1.0f, knob);
        }
        const auto& ops = recorder.ops;
        // The same eleven layers as in the paint-order test, so indexes 1, 2, 3, 5 and 6 are the
        // track, value arc, body, cap and cap gloss.
        ASSERT_EQ (ops.size(), 11u);

        const juce::Point<float> centre { row.centre, row.centre };
        {
            SCOPED_TRACE ("track");
            expectArc (ops[1].path, centre, row.trackRadius, row.trackWidth, start, end);
        }
        {
            SCOPED_TRACE ("value arc");
            // The value arc shares the track's radius but has its own width.
            expectArc (ops[2].path, centre, row.trackRadius, row.valueWidth, start, row.valueAngle);
        }
        {
            SCOPED_TRACE ("body");
            // The body shades along its diagonal, from its top-left corner to its bottom-right
            // corner.
            expectLinearGradient (ops[3], { row.bodyFrom, row.bodyFrom }, { row.bodyTo, row.bodyTo },
                                  { { 0.0, 0xff848b99 }, { 0.38, 0xff4a505c }, { 1.0, 0xff171a21 } });
        }
        {
            SCOPED_TRACE ("cap");
            expectLinearGradient (ops[5], { row.centre, row.capTop }, { row.centre, row.capBottom },
                                  { { 0.0, 0xff3f444e }, { 0.44, 0xff272b33 }, { 1.0, 0xff0d0f14 } });
        }
        {
            SCOPED_TRACE ("cap gloss");
            // The gloss runs only from the cap's top to its centre, fading to fully transparent
            // white.
            expectLinearGradient (ops[6], { row.centre, row.capTop }, { row.centre, row.capCentre },
                                  { { 0.0, 0x29ffffff }, { 1.0, 0x00ffffff } });
        }
    }
}
