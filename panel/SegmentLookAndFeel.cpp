/*
 * Paints the segment buttons from three helpers. segmentMetrics sizes everything through the
 * panel's scaledSize, segmentColours picks colours from a SegmentState, and segmentBody gives the
 * slab rectangle in button coordinates. drawButtonBackground paints shadow, body, glow when lit,
 * and outline in that order. drawButtonText builds the same state with hover and press cleared, so
 * the caption depends only on toggle and power.
 */
#include "ControlLookGeometry.h"
#include "QLXGUI.h"

// Each segment is a rounded slab of its own: dark, or amber with a warm glow when it is the
// selected choice while powered. Bypassed, the selected slab looks like the others. Corners,
// insets, lines and the caption follow the panel's size rule, not the button's size.
namespace
{
const juce::Colour slabShadowColour { 0x4c000000u };
const juce::Colour litCaptionColour { 0xff1c1710u };

constexpr float captionAlphaPowered = 0.92f;
constexpr float captionAlphaBypassed = 0.42f;
} // namespace

namespace qlx::detail
{
// Recomputed on each paint through scaledSize, so sizes follow the panel's scale; textInset is
// rounded because it is used on integer local bounds.
SegmentMetrics segmentMetrics (const QLXGUI& panel)
{
    SegmentMetrics m;
    m.bodyInset = panel.scaledSize (1.0f);
    m.corner = panel.scaledSize (7.0f);
    m.shadowOffset = panel.scaledSize (1.6f);
    m.glowInset = panel.scaledSize (2.0f);
    m.glowCorner = panel.scaledSize (5.0f);
    m.litOutlineWidth = panel.scaledSize (1.4f);
    m.outlineWidth = panel.scaledSize (0.9f);
    m.fontHeight = panel.scaledSize (21.0f);
    m.textInset = juce::roundToInt (panel.scaledSize (5.0f));
    return m;
}

// Hover brightens a selected slab less (0.04 against 0.12). Pressing darkens by 0.1 after that, so
// a hovered, pressed slab is brightened first and then darkened. The glow is always computed but
// only painted when lit.
SegmentColours segmentColours (const PanelPalette& palette, SegmentState state)
{
    auto body = state.lit() ? palette[10] : palette[5];

    if (state.highlighted)
        body = body.brighter (state.toggled ? 0.04f : 0.12f);

    if (state.down)
        body = body.darker (0.1f);

    const auto glow = palette[11].withAlpha ((juce::uint8) 0x29);
    const auto outline = state.lit() ? palette[11].withAlpha ((juce::uint8) 0xf2) : palette[6];
    const auto caption = state.lit()
                             ? litCaptionColour
                             : palette[7].withAlpha (state.powered ? captionAlphaPowered : captionAlphaBypassed);
    return { body, glow, outline, caption };
}

// Inset on every side and clamped at zero: a 1 px wide button with a 1 px inset gets a zero-width
// body.
juce::Rectangle<float> segmentBody (const SegmentMetrics& metrics, int width, int height)
{
    const float inset = metrics.bodyInset;
    return { inset, inset, juce::jmax (0.0f, (float) width - 2.0f * inset),
             juce::jmax (0.0f, (float) height - 2.0f * inset) };
}
} // namespace qlx::detail

//==============================================================================
// The button's own colour settings are not consulted: the slab's colour follows its state.
void QLXGUI::SegmentLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool highlighted, bool down)
{
    using namespace qlx::detail;

    const auto m = segmentMetrics (owner);
    // Aggregate initialisation, so these four values fill SegmentState's fields in their declared
    // order.
    const SegmentState state { button.getToggleState(), owner.isPowered(), highlighted, down };
    const auto slab = segmentColours (owner.palette, state);
    const auto body = segmentBody (m, button.getWidth(), button.getHeight());

    g.setColour (slabShadowColour);
    // The shadow is the body moved down by shadowOffset and painted first, so only a strip below
    // the slab shows.
    g.fillRoundedRectangle (body.translated (0.0f, m.shadowOffset), m.corner);

    g.setColour (slab.body);
    g.fillRoundedRectangle (body, m.corner);

    if (state.lit())
    {
        g.setColour (slab.glow);
        g.fillRoundedRectangle (reducedKeepingCentre (body, m.glowInset), m.glowCorner);
    }

    g.setColour (slab.outline);
    // The outline is thicker when the slab is lit.
    g.drawRoundedRectangle (body, m.corner, state.lit() ? m.litOutlineWidth : m.outlineWidth);
}

void QLXGUI::SegmentLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    using namespace qlx::detail;

    const auto m = segmentMetrics (owner);
    // Passing false for hover and press is harmless: in segmentColours the caption depends only on
    // lit() and powered.
    const SegmentState state { button.getToggleState(), owner.isPowered(), false, false };

    g.setColour (segmentColours (owner.palette, state).caption);
    g.setFont (owner.font (m.fontHeight, true));
    // The caption is fitted to a single line within the button's bounds less textInset.
    g.drawFittedText (button.getButtonText(), reducedKeepingCentre (button.getLocalBounds(), m.textInset),
                      juce::Justification::centred, 1);
}
