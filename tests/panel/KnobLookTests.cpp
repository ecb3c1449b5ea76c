#include "ControlLookGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

#include <cmath>

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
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
            EXPECT_NEAR (r.getCentreX(), k.centre.x, 1.0e-3f);
            EXPECT_NEAR (r.getCentreY(), k.centre.y, 1.0e-3f);
        }
    }
}

TEST (KnobLook, OnlyBitsAndRateAreLarge)
{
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

    auto draw = [&knob]
    {
        RecordingGraphics recorder (206, 206);
        juce::Graphics g (recorder);
        knob.getLookAndFeel().drawRotarySlider (g, 0, 0, 206, 206, 0.5f, 0.0f, 1.0f, knob);
        return recorder.ops;
    };

    const juce::uint32 gradient = 0;
    const juce::uint32 powered[] = {
        0x94000000, 0xeb414852, 0xfcffa718, gradient,   0x75000000, gradient,
        gradient,   0x3dcde0f4, 0x0fffffff, 0x6b000000, 0xff8e8e8e,
    };

    const auto on = draw();
    ASSERT_EQ (on.size(), std::size (powered));

    for (size_t i = 0; i < on.size(); ++i)
    {
        EXPECT_EQ (on[i].kind, DrawOp::Kind::path) << i;
        EXPECT_EQ (solidColour (on[i]), powered[i]) << i;
    }

    // The cap's gloss is cut a little below the cap's centre.
    const auto k = detail::knobGeometry ({ 0, 0, 206, 206 }, 0.5f, true);
    EXPECT_EQ (on[6].clip, k.capGlossClip);
    EXPECT_EQ (k.capGlossClip, juce::Rectangle<int> (51, 51, 104, 57));

    setPlain (processor, "power", 0.0f);
    auto off = draw();
    ASSERT_EQ (off.size(), on.size() - 1);

    for (size_t i = 0, j = 0; i < on.size(); ++i)
    {
        if (i == 2)
            continue; // the value arc

        EXPECT_TRUE (off[j].path == on[i].path) << i;
        EXPECT_EQ (off[j].colour(), on[i].colour()) << i;
        ++j;
    }
}
