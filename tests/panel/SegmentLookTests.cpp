/*
 * Tests the segment buttons' look. It checks the colours segmentColours picks from the panel's
 * palette for each lit, hovered, pressed and bypassed state, and the sizes segmentMetrics derives
 * from the panel's size. It also records the draw ops a real button paints through
 * RecordingGraphics. drawSegment calls the look's background and then its text method, in the same
 * order a button paints, so the recorded ops come out shadow first and caption last.
 */
#include "ControlLookGeometry.h"
#include "PanelTestSupport.h"
#include "RecordingGraphics.h"

using namespace paneltest;
namespace detail = qlx::detail;

namespace
{
std::vector<DrawOp> drawSegment (juce::TextButton& button, bool highlighted, bool down)
{
    RecordingGraphics recorder (button.getWidth(), button.getHeight());
    juce::Graphics g (recorder);
    auto& look = button.getLookAndFeel();
    // Red is passed as the background colour, yet no expected op is red, so the colours come from
    // the palette and not from this argument.
    look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
    look.drawButtonText (g, button, highlighted, down);
    return recorder.ops;
}
} // namespace

TEST (SegmentLook, ColoursForEveryHoverPressAndPowerState)
{
    struct Row
    {
        const char* state;
        detail::SegmentState segment;
        juce::uint32 body, outline, caption;
    };

    // toggled, powered, highlighted, down
    // clang-format off
    const Row rows[] = {
        { "lit",                         { true,  true,  false, false }, 0xffffa718, 0xf2ffc54e, 0xff1c1710 },
        { "lit, hovered",                { true,  true,  true,  false }, 0xffffaa20, 0xf2ffc54e, 0xff1c1710 },
        { "lit, hovered and pressed",    { true,  true,  true,  true  }, 0xffe79a1d, 0xf2ffc54e, 0xff1c1710 },
        { "lit, pressed",                { true,  true,  false, true  }, 0xffe79715, 0xf2ffc54e, 0xff1c1710 },
        { "unselected",                  { false, true,  false, false }, 0xff12161d, 0x46c4d8ee, 0xeb8e8e8e },
        { "unselected, hovered",         { false, true,  true,  false }, 0xff2b2e35, 0x46c4d8ee, 0xeb8e8e8e },
        { "unselected, hovered, pressed",{ false, true,  true,  true  }, 0xff272930, 0x46c4d8ee, 0xeb8e8e8e },
        { "selected, bypassed",          { true,  false, false, false }, 0xff12161d, 0x46c4d8ee, 0x6b8e8e8e },
        { "selected, bypassed, hovered", { true,  false, true,  false }, 0xff1b1e25, 0x46c4d8ee, 0x6b8e8e8e },
        { "unselected, bypassed, hovered",{ false, false, true,  false }, 0xff2b2e35, 0x46c4d8ee, 0x6b8e8e8e },
    };
    // clang-format on

    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.state);
        const auto colours = detail::segmentColours (Access::palette (panel), row.segment);
        EXPECT_EQ (colours.body.getARGB(), row.body) << colours.body.toDisplayString (true);
        EXPECT_EQ (colours.outline.getARGB(), row.outline);
        EXPECT_EQ (colours.caption.getARGB(), row.caption);
        EXPECT_EQ (colours.glow.getARGB(), 0x29ffc54eu);
    }
}

// Insets, corners, lines and the caption follow the panel's size rule, with its 0.4 floor.
TEST (SegmentLook, SizesFollowThePanelNotTheButton)
{
    struct Row
    {
        int width, height;
        float bodyInset, shadowOffset, corner, glowInset, glowCorner, litOutline, outline, font;
        int textInset;
    };

    // The second row shows the floor: every size is 0.4 times the first row's, for example a
    // corner of 7 becomes 2.8 and a font of 21 becomes 8.4. The text inset is a whole number, so 5
    // × 0.4 gives 2.
    const Row rows[] = {
        { 1265, 957, 1.0f, 1.6f, 7.0f, 2.0f, 5.0f, 1.4f, 0.9f, 21.0f, 5 }, // a canvas scale of 1
        { 0, 0, 0.4f, 0.64f, 2.8f, 0.8f, 2.0f, 0.56f, 0.36f, 8.4f, 2 },
    };

    QLXAudioProcessor processor;
    QLXGUI panel (processor);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " x " + juce::String (row.height));
        panel.setSize (row.width, row.height);
        const auto m = detail::segmentMetrics (panel);
        const float tolerance = 0.005f; // the first panel's scale is 1.0001

        EXPECT_NEAR (m.bodyInset, row.bodyInset, tolerance);
        EXPECT_NEAR (m.shadowOffset, row.shadowOffset, tolerance);
        EXPECT_NEAR (m.corner, row.corner, tolerance);
        EXPECT_NEAR (m.glowInset, row.glowInset, tolerance);
        EXPECT_NEAR (m.glowCorner, row.glowCorner, tolerance);
        EXPECT_NEAR (m.litOutlineWidth, row.litOutline, tolerance);
        EXPECT_NEAR (m.outlineWidth, row.outline, tolerance);
        EXPECT_NEAR (m.fontHeight, row.font, tolerance);
        EXPECT_EQ (m.textInset, row.textInset);

        // The body is inset by the same amount on both sides of a 164-pixel button, whatever the
        // button's own size.
        const auto body = detail::segmentBody (m, 164, 64);
        EXPECT_NEAR (body.getX(), row.bodyInset, tolerance);
        EXPECT_NEAR (body.getRight(), 164.0f - row.bodyInset, tolerance);
    }
}

// Lit: shadow, amber body, glow, bright outline and a dark caption. Bypassed, the selected
// button draws exactly like an unselected one.
TEST (SegmentLook, TheLitSlabGlowsAndBypassLooksLikeTheOthers)
{
    QLXAudioProcessor processor;
    // Set before the panel is built, so character button 2 starts out toggled.
    setPlain (processor, "character", 2.0f);
    QLXGUI panel (processor);
    panel.setSize (1232, 924);

    auto& selected = Access::characterButton (panel, 2);
    auto& other = Access::characterButton (panel, 4);
    ASSERT_TRUE (selected.getToggleState());
    ASSERT_EQ (selected.getLocalBounds(), other.getLocalBounds());

    const auto lit = drawSegment (selected, false, false);
    // The ops come in this order: shadow, body, glow, outline, then caption.
    const juce::uint32 litColours[] = { 0x4c000000, 0xffffa718, 0x29ffc54e, 0xf2ffc54e, 0xff1c1710 };
    ASSERT_EQ (lit.size(), std::size (litColours));

    for (size_t i = 0; i < lit.size(); ++i)
        EXPECT_EQ (lit[i].colour().getARGB(), litColours[i]) << i;

    const auto m = detail::segmentMetrics (panel);
    const auto body = detail::segmentBody (m, selected.getWidth(), selected.getHeight());
    // The boxes follow the same order. The shadow is the body moved down by shadowOffset, the glow
    // is the body shrunk by glowInset, and the outline is the body grown by half the stroke width,
    // because the stroke is centred on the body's edge.
    const juce::Rectangle<float> litBoxes[] = { body.translated (0.0f, m.shadowOffset), body,
                                                detail::reducedKeepingCentre (body, m.glowInset),
                                                body.expanded (m.litOutlineWidth / 2.0f) };

    for (size_t i = 0; i < std::size (litBoxes); ++i)
    {
        EXPECT_NEAR (lit[i].bounds.getY(), litBoxes[i].getY(), 1.0e-3f) << i;
        EXPECT_NEAR (lit[i].bounds.getWidth(), litBoxes[i].getWidth(), 1.0e-3f) << i;
        EXPECT_NEAR (lit[i].bounds.getHeight(), litBoxes[i].getHeight(), 1.0e-3f) << i;
    }

    // The caption is the final op, drawn in the button's bounds reduced by textInset with the
    // glyphs of "8-BIT" in a bold font.
    EXPECT_EQ (lit.back().bounds, selected.getLocalBounds().reduced (m.textInset).toFloat());
    EXPECT_EQ (lit.back().glyphs, glyphsOf (lit.back().font, "8-BIT"));
    EXPECT_FLOAT_EQ (lit.back().font.getHeight(), m.fontHeight);
    EXPECT_TRUE (lit.back().font.isBold());

    setPlain (processor, "power", 0.0f);

    const auto bypassed = drawSegment (selected, false, false);
    const auto unselected = drawSegment (other, false, false);
    // With power off, the selected button drops the glow and draws four ops, colour for colour and
    // path for path the same as an unselected button.
    ASSERT_EQ (bypassed.size(), 4u); // no glow
    ASSERT_EQ (unselected.size(), 4u);
    EXPECT_NEAR (unselected[2].bounds.getWidth(), body.getWidth() + m.outlineWidth, 1.0e-3f);

    for (size_t i = 0; i < bypassed.size(); ++i)
    {
        EXPECT_EQ (bypassed[i].colour(), unselected[i].colour()) << i;
        EXPECT_TRUE (bypassed[i].path == unselected[i].path) << i;
    }
}
