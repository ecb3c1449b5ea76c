/*
 * Paints the power button and the dither switch by asking a geometry function for every shape at
 * the button's current pixel size, then filling those shapes in order. powerButtonGeometry and
 * switchGeometry depend only on width, height and on/off state, so painting keeps no state between
 * calls. The power button paints ring, face and icon in that order, each layer covering the one
 * before. The switch fills and outlines its track, then draws the thumb, which is lit only when
 * the switch is on and the owning panel is powered. Hover and press change only the face or track
 * shade.
 */
#include "ControlLookGeometry.h"
#include "QLXGUI.h"

// The round power button and the dither slide switch, drawn in the button's own pixels:
// nothing here follows the panel's size rule.
namespace
{
using qlx::detail::PowerButtonGeometry;

const juce::Colour buttonShadowColour { 0x7a000000u };
const juce::Colour ringTopColour { 0xff4d5460u };
const juce::Colour ringBottomColour { 0xff0f1217u };
const juce::Colour faceBottomColour { 0xff080a0eu };
const juce::Colour faceGlossColour { 0x1affffffu };
const juce::Colour powerGlowColour { 0x24ffae1fu };
const juce::Colour powerIconOnColour { 0xffffae1fu };
const juce::Colour powerIconOffColour { 0xff5c626cu };

const juce::Colour trackColour { 0xff14171du };
const juce::Colour trackOutlineColour { 0xff4a5059u };
const juce::Colour thumbGlowColour { 0x3cffa718u };
const juce::Colour thumbOnColour { 0xffffb120u };
const juce::Colour thumbOffColour { 0xff565b64u };

// The shadow is the ring moved 2 pixels down, so filling the ring over it leaves only a crescent
// below the ring visible.
void fillRing (juce::Graphics& g, const PowerButtonGeometry& p)
{
    g.setColour (buttonShadowColour);
    g.fillEllipse (p.shadow);

    g.setGradientFill (juce::ColourGradient::vertical (ringTopColour, ringBottomColour, p.outer));
    g.fillEllipse (p.outer);
}

// The face gradient spans the face's own bounds. The gloss is an arc from -glossArcHalfAngle to
// +glossArcHalfAngle, stroked over the face.
void fillFace (juce::Graphics& g, const PowerButtonGeometry& p, bool highlighted, bool down)
{
    g.setGradientFill (
        juce::ColourGradient::vertical (qlx::detail::powerFaceTopColour (highlighted, down), faceBottomColour, p.face));
    g.fillEllipse (p.face);

    g.setColour (faceGlossColour);
    qlx::detail::strokeArc (g, p.centre, p.glossRadius, -qlx::detail::glossArcHalfAngle, qlx::detail::glossArcHalfAngle,
                            p.glossWidth);
}

// A circle open at the top with a bar through the gap, glowing while the button is on.
void drawPowerIcon (juce::Graphics& g, const PowerButtonGeometry& p, bool on)
{
    // The glow is filled before the icon so that the icon's strokes stay on top of it.
    if (on)
    {
        g.setColour (powerGlowColour);
        g.fillEllipse (p.glow);
    }

    g.setColour (on ? powerIconOnColour : powerIconOffColour);
    qlx::detail::strokeArc (g, p.iconCentre, p.iconRadius, qlx::detail::powerIconArcStart, qlx::detail::powerIconArcEnd,
                            p.iconWidth);
    g.drawLine (p.bar, p.iconWidth);
}
} // namespace

//==============================================================================
namespace qlx::detail
{
// A 1.5-pixel inset on every side, clamped at zero for tiny buttons. For example, an 88x88 button
// gives ow = oh = 85 and a centre at (44, 44). The face is inset by 0.105 * 85 = 8.925, the icon
// stroke is max(5.95, 2) = 5.95, and the gloss stroke is max(1.53, 0.8) = 1.53.
PowerButtonGeometry powerButtonGeometry (float width, float height)
{
    PowerButtonGeometry p;
    const float ow = juce::jmax (0.0f, width - 3.0f);
    const float oh = juce::jmax (0.0f, height - 3.0f);

    p.outer = { 1.5f, 1.5f, ow, oh };
    p.centre = { 1.5f + ow / 2.0f, 1.5f + oh / 2.0f };
    p.shadow = p.outer.translated (0.0f, 2.0f);
    p.face = reducedKeepingCentre (p.outer, 0.105f * ow);

    const float fw = p.face.getWidth();
    p.glossRadius = 0.47f * fw;
    // The floors of 0.8 and 2 pixels keep the strokes visible on small buttons, where the
    // proportional widths would fade out.
    p.glossWidth = juce::jmax (0.018f * ow, 0.8f);
    p.glow = reducedKeepingCentre (p.face, 0.18f * fw);

    p.iconRadius = 0.285f * fw;
    // The icon's arc sits 1.5% of the height below the button's centre.
    p.iconCentre = { p.centre.x, p.centre.y + 0.015f * oh };
    p.iconWidth = juce::jmax (0.07f * ow, 2.0f);
    // The bar is measured from the button's centre, not from the lowered arc's.
    p.bar = { p.centre.x, p.centre.y - 1.18f * p.iconRadius, p.centre.x, p.centre.y + 0.1f * p.iconRadius };
    return p;
}

// Hover picks the lighter top shade, and pressing darkens whichever shade was picked by 10%.
juce::Colour powerFaceTopColour (bool highlighted, bool down)
{
    const auto top = highlighted ? juce::Colour (0xff1f232bu) : juce::Colour (0xff191c23u);
    return down ? top.darker (0.1f) : top;
}

// The track is inset by 1 pixel. The thumb is 0.72 of the track height across, with a 0.14 gap to
// the end, and 0.36 + 0.14 = 0.5 puts its centre on the centre of the rounded end. For example,
// 96x43 gives tw = 94 and th = 41. The thumb is 29.52 across, centred at x = 21.5 when off and
// 74.5 when on, both 20.5 (the corner radius) in from the track ends.
SwitchGeometry switchGeometry (float width, float height, bool on)
{
    SwitchGeometry s;
    const float tw = juce::jmax (0.0f, width - 2.0f);
    const float th = juce::jmax (0.0f, height - 2.0f);
    s.track = { 1.0f, 1.0f, tw, th };
    s.corner = th / 2.0f;

    const float k = 0.72f * th;
    const float endGap = 0.14f * th;
    const juce::Point<float> centre { on ? 1.0f + tw - 0.5f * k - endGap : 1.0f + 0.5f * k + endGap, 1.0f + s.corner };
    s.thumb = juce::Rectangle<float> (k, k).withCentre (centre);
    s.glow = juce::Rectangle<float> (1.55f * k, 1.55f * k).withCentre (centre);
    return s;
}

// Both adjustments apply in turn, so a pressed, hovered track is brightened and then darkened.
juce::Colour switchTrackColour (bool highlighted, bool down)
{
    auto colour = trackColour;

    if (highlighted)
        colour = colour.brighter (0.08f);

    if (down)
        colour = colour.darker (0.08f);

    return colour;
}
} // namespace qlx::detail

//==============================================================================
void QLXGUI::PowerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto p = qlx::detail::powerButtonGeometry ((float) getWidth(), (float) getHeight());

    fillRing (g, p);
    fillFace (g, p, highlighted, down);
    drawPowerIcon (g, p, getToggleState());
}

// The thumb's place follows the switch; its amber glow also needs the plug-in to be powered.
void QLXGUI::SwitchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto s = qlx::detail::switchGeometry ((float) getWidth(), (float) getHeight(), on);

    g.setColour (qlx::detail::switchTrackColour (highlighted, down));
    g.fillRoundedRectangle (s.track, s.corner);
    g.setColour (trackOutlineColour);
    g.drawRoundedRectangle (s.track, s.corner, 1.0f);

    // Without an owner the thumb always takes the off colour, even when the switch is on.
    if (on && owner != nullptr && owner->isPowered())
    {
        g.setColour (thumbGlowColour);
        g.fillEllipse (s.glow);
        g.setColour (thumbOnColour);
    }
    else
    {
        g.setColour (thumbOffColour);
    }

    g.fillEllipse (s.thumb);
}
