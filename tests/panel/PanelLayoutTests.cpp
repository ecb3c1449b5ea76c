/*
 * Checks where the panel places its controls and display for different editor sizes. A 4:3 canvas
 * is fitted and centred inside the component, and every control's bounds and the display rectangle
 * follow that canvas. Label fonts go through a size rule that clamps while the rectangles keep
 * scaling. Tests resize one panel several times, so checks after a loop rely on the last size set.
 */
#include "PanelTestSupport.h"

using namespace paneltest;

namespace
{
// The expected layout at one editor size; an empty rectangle or a zero font is not checked.
struct LayoutRow
{
    int width, height;
    juce::Rectangle<int> power, bitsKnob, bitsLabel, dither;
    juce::Rectangle<float> display; // empty: not checked
    float labelFont;
};

void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

// All 27 controls the layout places: eight knobs, eight labels, six character buttons, three
// quantize buttons, the power button and the dither switch.
std::vector<juce::Component*> controls (QLXGUI& g)
{
    std::vector<juce::Component*> all;

    for (int i = 0; i < 8; ++i)
        all.push_back (&Access::knob (g, i));

    for (int i = 0; i < 8; ++i)
        all.push_back (&Access::label (g, i));

    for (int i = 0; i < 6; ++i)
        all.push_back (&Access::characterButton (g, i));

    for (int i = 0; i < 3; ++i)
        all.push_back (&Access::quantizeButton (g, i));

    all.push_back (&Access::powerButton (g));
    all.push_back (&Access::ditherSwitch (g));
    return all;
}
} // namespace

TEST (PanelLayout, ControlsDisplayAndFontFollowTheFittedCanvas)
{
    const LayoutRow rows[] = {
        { 1232,
          924,
          { 1083, 53, 85, 85 },
          { 114, 389, 199, 199 },
          { 128, 605, 170, 33 },
          { 556, 775, 93, 42 },
          { 413.27f, 374.15f, 405.45f, 134.19f },
          15.446f },
        { 2000, 900, { 1455, 51, 83, 83 }, {}, {}, {}, {}, 0.0f },
        { 0, 0, {}, {}, {}, {}, {}, 6.4f },
    };

    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    // The last row leaves the panel at 0 x 0, which the checks after this loop rely on; its 6.4
    // font is 16 x 0.4, the size rule's floor.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        panel.setSize (row.width, row.height);

        EXPECT_EQ (Access::powerButton (panel).getBounds(), row.power);

        if (! row.bitsKnob.isEmpty())
        {
            EXPECT_EQ (Access::knob (panel, bits).getBounds(), row.bitsKnob);
            EXPECT_EQ (Access::label (panel, bits).getBounds(), row.bitsLabel);
            EXPECT_EQ (Access::ditherSwitch (panel).getBounds(), row.dither);
            expectNear (Access::displayArea (panel), row.display, 0.01f);
        }

        if (row.labelFont > 0.0f)
            for (int i = 0; i < 8; ++i)
            {
                EXPECT_NEAR (Access::label (panel, i).getFont().getHeight(), row.labelFont, 0.001f);
                EXPECT_TRUE (Access::label (panel, i).getFont().isBold());
            }
    }

    // 0 x 0: every control collapses to nothing and so does the display.
    for (auto* c : controls (panel))
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int>()) << c->getName();

    EXPECT_TRUE (Access::displayArea (panel).isEmpty());
}

TEST (PanelLayout, CanvasIsCentredAtFourToThreeWhateverTheShape)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    struct Shape
    {
        int w, h;
        bool heightLimited;
    };
    const Shape shapes[] = { { 2000, 900, true }, { 900, 2000, false }, { 1232, 924, true }, { 640, 560, false } };

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (juce::String (shape.w) + " x " + juce::String (shape.h));
        panel.setSize (shape.w, shape.h);

        const auto canvas = panel.getCanvasArea();
        // The margin is 16 design units times the smaller of the two ratios, and the axis giving
        // that ratio is filled less a margin on each side. For 2000 x 900 the height ratio 0.974
        // wins: the margin is 15.58 and the canvas height 868.83. The width is then 868.83 x 4 / 3
        // = 1158.44 and x = (2000 - 1158.44) / 2 = 420.78, matching the checks at the end.
        const float margin = 16.0f * juce::jmin ((float) shape.w / 1232.0f, (float) shape.h / 924.0f);

        EXPECT_NEAR (canvas.getWidth() / canvas.getHeight(), 4.0f / 3.0f, 1.0e-4f);
        EXPECT_NEAR (canvas.getCentreX(), (float) shape.w / 2.0f, 0.01f);
        EXPECT_NEAR (canvas.getCentreY(), (float) shape.h / 2.0f, 0.01f);

        // 1232 x 924 has equal ratios and is listed as limited by its height.
        if (shape.heightLimited)
            EXPECT_NEAR (canvas.getY(), margin, 0.01f);
        else
            EXPECT_NEAR (canvas.getX(), margin, 0.01f);

        // Every control sits inside the canvas (rounding may push an edge by one pixel).
        const auto allowed = canvas.expanded (1.0f);

        for (auto* c : controls (panel))
            EXPECT_TRUE (allowed.contains (c->getBounds().toFloat())) << c->getName();
    }

    panel.setSize (2000, 900);
    EXPECT_NEAR (panel.getCanvasArea().getX(), 420.779f, 0.01f);
    EXPECT_NEAR (panel.getCanvasArea().getWidth(), 1158.442f, 0.01f);
}

TEST (PanelLayout, SizeRuleClampsWhileRectanglesKeepGrowing)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    panel.setSize (8000, 6000);
    const float s = panel.getCanvasScale();
    ASSERT_GT (s, 2.5f);

    // The size rule caps at 2.5: 16 x 2.5 = 40, and the mix label's font shows the same cap.
    EXPECT_FLOAT_EQ (panel.scaledSize (16.0f), 40.0f);
    EXPECT_FLOAT_EQ (Access::label (panel, mix).getFont().getHeight(), 40.0f);

    // The power button is 88 design units: it scales with the canvas, not with the clamp.
    EXPECT_NEAR (Access::powerButton (panel).getWidth(), 88.0f * s, 1.0f);
    // 88 x 3 is more than a size taken through the 2.5 cap could reach (88 x 2.5 = 220).
    EXPECT_GT (Access::powerButton (panel).getWidth(), 88 * 3);

    panel.setSize (300, 225); // s is about 0.23
    EXPECT_LT (panel.getCanvasScale(), 0.4f);
    // Below a scale of 0.4 the floor applies: 16 x 0.4 = 6.4.
    EXPECT_FLOAT_EQ (panel.scaledSize (16.0f), 6.4f);
}

TEST (PanelLayout, FontIsAlwaysBold)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    for (bool bold : { false, true })
    {
        // The bold argument makes no difference: both calls give a bold font of the requested
        // height.
        const auto f = panel.font (21.5f, bold);
        EXPECT_TRUE (f.isBold());
        EXPECT_FLOAT_EQ (f.getHeight(), 21.5f);
    }
}
