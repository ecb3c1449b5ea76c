/*
 * Paints a button in one of two modes, chosen on each paint: a captioned rounded body when the
 * caption is not empty, otherwise an icon. The icon is the assigned drawable if there is one, else
 * a built-in gear or undo/redo arrow. paintButton first turns the enabled, over and down flags
 * into alpha bytes through alphasFor, and both modes draw with those. The setters store their
 * value and repaint, except setDrawsHoverBackground, whose change shows only at the next paint.
 */
#include "IconButton.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour bodyColour (0xff181e24);
const juce::Colour bodyOverColour (0xff30363b);
const juce::Colour bodyDownColour (0xff3b4045);
const juce::Colour bodyOutlineColour (0xff384452);
const juce::Colour foregroundColour (0xffdce6f0);
const juce::Colour hoverRingColour (0xff8296af);
const juce::Colour innerOutlineColour (0xff445260);

constexpr float bodyCorner = 5.0f;

juce::Colour withAlphaByte (juce::Colour colour, int alpha) { return colour.withAlpha ((juce::uint8) alpha); }

int alphaByte (double value) { return std::min (255, juce::roundToInt (value)); }

// The icon box: the explicit size when one was given, else a square share of the area.
juce::Rectangle<float> iconBox (juce::Rectangle<float> area, bool hasSize, float width, float height,
                                float defaultShare)
{
    // In a 100 x 60 area with no size set and share 0.62, the box is a 37.2 square; a set size of
    // 50 x 80 is cut down to 50 x 60. Either way the box is centred on the area.
    const auto size =
        hasSize ? juce::Point<float> (std::min (area.getWidth(), width), std::min (area.getHeight(), height))
                : juce::Point<float> (1.0f, 1.0f) * (defaultShare * std::min (area.getWidth(), area.getHeight()));
    return juce::Rectangle<float> (size.x, size.y).withCentre (area.getCentre());
}
} // namespace

IconButton::IconButton (const juce::String& buttonName) : juce::Button (buttonName) {}

IconButton::~IconButton() = default;

void IconButton::setCaption (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

void IconButton::setIconKind (IconKind newKind)
{
    iconKind = newKind;
    repaint();
}

void IconButton::setIconSize (float width, float height)
{
    iconWidth = width;
    iconHeight = height;
    hasIconSize = true;
    repaint();
}

void IconButton::setDrawsHoverBackground (bool shouldDraw) { drawsHoverBackground = shouldDraw; }

IconButton::StateAlphas IconButton::alphasFor (bool enabled, bool over, bool down) noexcept
{
    // A disabled button scales every alpha to 35 %, so content 255 becomes 89. The exceptions are
    // hoverFill and hoverRing, which paintIconMode uses only when the button is enabled.
    const double alpha = enabled ? 1.0 : 0.35;

    StateAlphas a;
    a.content = alphaByte (255.0 * alpha);
    a.frame = alphaByte ((down ? 60.0 : 40.0) * alpha);
    // The inner outline of the undo/redo frame brightens on hover: about 199 when over, 138
    // otherwise.
    a.innerOutline = alphaByte (255.0 * alpha * (over ? 0.78 : 0.54));
    a.gloss = alphaByte (255.0 * 0.065 * alpha);
    a.shadow = alphaByte (255.0 * 0.3 * alpha);
    a.hoverFill = down ? 60 : 40;
    a.hoverRing = down ? 120 : 82;
    a.fillsFrame = over;
    return a;
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto alphas = alphasFor (isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (caption.isNotEmpty())
        paintTextMode (g, alphas, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        paintIconMode (g, alphas, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void IconButton::paintTextMode (juce::Graphics& g, const StateAlphas& alphas, bool over, bool down) const
{
    // The body and its outline both take the content alpha, so a disabled button fades as a whole.
    const float W = (float) std::max (getWidth() - 1, 0);
    const float H = (float) std::max (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, W, H);

    const auto fill = down ? bodyDownColour : (over ? bodyOverColour : bodyColour);
    g.setColour (withAlphaByte (fill, alphas.content));
    g.fillRoundedRectangle (body, bodyCorner);
    g.setColour (withAlphaByte (bodyOutlineColour, alphas.content));
    g.drawRoundedRectangle (body, bodyCorner, 1.0f);

    const juce::Font font (std::max (0.5f * H, 11.0f), juce::Font::bold);
    const float textWidth = font.getStringWidthFloat (caption);
    // Adding 0.1W and 0.4W centres the text on the body's middle, 0.5 + 0.5W. For a 100-pixel
    // button (W 99) and a 40-pixel caption, x is 30. The text box ends 6 pixels short of the right
    // edge.
    const int x = detail::roundHalfAway (0.5f + 0.1f * W + 0.4f * W - textWidth / 2.0f);

    g.setFont (font);
    g.setColour (withAlphaByte (foregroundColour, alphas.content));
    g.drawFittedText (caption, x, 0, getWidth() - x - 6, getHeight(), juce::Justification::centredLeft, 1);
}

void IconButton::paintIconMode (juce::Graphics& g, const StateAlphas& alphas, bool over, bool down) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r (0.03f * w, 0.03f * h, std::max (0.94f * w, 0.0f), std::max (0.94f * h, 0.0f));

    // The hover circle needs an enabled button, a hover or press, and the flag from
    // setDrawsHoverBackground. It is inset a further 8 % inside r, which is the button less 3 % on
    // each side, and its ring is 3 % of the height and at least one pixel wide.
    if (isEnabled() && (over || down) && drawsHoverBackground)
    {
        const auto e = r.reduced (0.08f * r.getWidth(), 0.08f * r.getHeight());
        g.setColour (withAlphaByte (juce::Colours::white, alphas.hoverFill));
        g.fillEllipse (e);
        g.setColour (withAlphaByte (hoverRingColour, alphas.hoverRing));
        g.drawEllipse (e, std::max (0.03f * h, 1.0f));
    }

    // A drawable takes precedence over iconKind; the return keeps the built-in glyphs from drawing
    // over it.
    if (icon != nullptr)
    {
        paintDrawable (g, iconBox (r, hasIconSize, iconWidth, iconHeight, 0.62f));
        return;
    }

    switch (iconKind)
    {
        case IconKind::gear: paintGear (g, alphas, r); break;
        case IconKind::undo:
        case IconKind::redo: paintUndoRedo (g, alphas, r); break;
        case IconKind::none: break;
    }
}

void IconButton::paintDrawable (juce::Graphics& g, juce::Rectangle<float> box) const
{
    const auto bounds = icon->getDrawableBounds();

    // Empty bounds give no size to scale from, so the drawable is drawn in its own coordinates.
    if (bounds.isEmpty())
    {
        icon->draw (g, 1.0f);
        return;
    }

    // The drawable keeps its aspect ratio and is centred: 24 x 24 bounds in a 40 x 30 box scale by
    // 1.25 to a centred 30 x 30.
    const float scale = std::min (box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight());
    icon->draw (g, 1.0f,
                juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                    .scaled (scale)
                    .translated (box.getCentreX(), box.getCentreY()));
}

void IconButton::paintGear (juce::Graphics& g, const StateAlphas& alphas, juce::Rectangle<float> r) const
{
    const auto box = iconBox (r, hasIconSize, iconWidth, iconHeight, 0.64f);
    // For a 100-pixel r with no set size the box is 64, giving a ring radius of about 26.9 and a
    // hub radius of about 12.4.
    const float R = 0.42f * std::min (box.getWidth(), box.getHeight());
    const auto c = r.getCentre();

    g.setColour (withAlphaByte (foregroundColour, alphas.content));
    g.drawEllipse (c.x - R, c.y - R, 2.0f * R, 2.0f * R, 1.6f);

    const float hub = 0.46f * R;
    g.fillEllipse (c.x - hub, c.y - hub, 2.0f * hub, 2.0f * hub);

    for (int tooth = 0; tooth < 8; ++tooth)
    {
        // There are eight teeth at 45-degree steps, each running from 0.76 R to 1.12 R, so it
        // crosses the ring.
        const float angle = juce::MathConstants<float>::halfPi * 0.5f * (float) tooth;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine (juce::Line<float> (c + direction * (0.76f * R), c + direction * (1.12f * R)), 1.5f);
    }
}

void IconButton::paintUndoRedo (juce::Graphics& g, const StateAlphas& alphas, juce::Rectangle<float> r) const
{
    // The frame is a square of 86 % of r's shorter side, with corners of 18 % and outlines of 2.5
    // % of that side.
    const float s = 0.86f * std::min (r.getWidth(), r.getHeight());
    const auto Q = juce::Rectangle<float> (s, s).withCentre (r.getCentre());
    const float corner = 0.18f * s;

    const auto frameColour = withAlphaByte (juce::Colours::white, alphas.frame);
    g.setColour (frameColour);

    // Only hover fills the frame; a press alone leaves it outlined.
    if (alphas.fillsFrame)
        g.fillRoundedRectangle (Q, corner);

    g.drawRoundedRectangle (Q, corner, 0.025f * s);

    g.setColour (withAlphaByte (innerOutlineColour, alphas.innerOutline));
    g.drawRoundedRectangle (Q.reduced (0.0125f * s), corner, 0.025f * s);

    g.setColour (withAlphaByte (juce::Colours::white, alphas.gloss));
    g.fillRoundedRectangle (Q.getX() + 0.13f * s, Q.getY() + 0.045f * s, 0.74f * s, 0.018f * s, 0.009f * s);

    // k is the side of the square the arrow is drawn in: the set icon size capped at s, or else 57
    // % of s.
    const float k = hasIconSize ? std::min ({ s, iconWidth, iconHeight }) : 0.57f * s;
    const auto origin = Q.getCentre() - juce::Point<float> (k / 2.0f, k / 2.0f);
    const bool mirrored = iconKind == IconKind::redo;
    // at maps unit coordinates into that square; for redo x becomes 1 - x, so redo is undo
    // reflected left to right.
    const auto at = [&] (float x, float y) { return origin + juce::Point<float> (mirrored ? 1.0f - x : x, y) * k; };

    juce::Path arrow;
    arrow.startNewSubPath (at (0.86f, 0.76f));
    arrow.cubicTo (at (0.88f, 0.54f), at (0.77f, 0.34f), at (0.55f, 0.30f));
    arrow.cubicTo (at (0.48f, 0.29f), at (0.42f, 0.30f), at (0.37f, 0.34f));
    // The first subpath is the curved shaft and the second is the chevron head, with its tip at
    // (0.15, 0.35).
    arrow.startNewSubPath (at (0.36f, 0.15f));
    arrow.lineTo (at (0.15f, 0.35f));
    arrow.lineTo (at (0.36f, 0.55f));

    const juce::PathStrokeType stroke (0.095f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (withAlphaByte (juce::Colours::black, alphas.shadow));
    // The shadow is the same stroke in black, shifted down by 2.5 % of k and drawn first, so the
    // foreground stroke covers all but its lower edge.
    g.strokePath (arrow, stroke, juce::AffineTransform::translation (0.0f, 0.025f * k));
    g.setColour (withAlphaByte (foregroundColour, alphas.content));
    g.strokePath (arrow, stroke);
}
