/*
 * Draws the rotary knobs in two steps. knobGeometry turns the slider's bounds and position into
 * one KnobGeometry, sized from d, the smaller side of the bounds. drawRotarySlider then paints
 * that geometry in a fixed back-to-front order: shadow, track, value arc, body, rim, cap, cap
 * gloss, gloss arc, cap edge and pointer. Each later layer may cover the earlier ones. The
 * slider's name picks between two size classes, and a few line widths have pixel floors so small
 * knobs keep visible strokes.
 */
#include "ControlLookGeometry.h"
#include "QLXGUI.h"

// A dark metal body with a lighter cap inside a grey track; the amber value arc shows only
// while the plug-in is powered. Everything is sized from the knob's own bounds.
namespace
{
using qlx::detail::KnobGeometry;

const juce::Colour dropShadowColour { 0x94000000u };
const juce::Colour rimColour { 0x75000000u };
const juce::Colour capEdgeColour { 0x0fffffffu };
const juce::Colour pointerShadowColour { 0x6b000000u };
const juce::Colour glossArcColour { 0x00cde0f4u }; // alpha set by the knob's size class
const juce::Colour capGlossColour { 0x29ffffffu };

// Drawn first so every other layer sits over it; knobGeometry moves the shadow ellipse 0.06d below
// the inner circle.
void fillDropShadow (juce::Graphics& g, const KnobGeometry& k)
{
    g.setColour (dropShadowColour);
    g.fillEllipse (k.shadow);
}

// The track always covers the whole arc from knobArcStart to knobArcEnd, whatever the value; the
// alpha set here replaces the palette entry's own.
void strokeTrack (juce::Graphics& g, const KnobGeometry& k, juce::Colour trackEntry)
{
    g.setColour (trackEntry.withAlpha ((juce::uint8) 0xeb));
    qlx::detail::strokeArc (g, k.centre, k.trackRadius, qlx::detail::knobArcStart, qlx::detail::knobArcEnd,
                            k.trackWidth);
}

// Uses the track's radius but a wider stroke (0.06d against 0.055d for large knobs) so it covers
// the track beneath; at sliderPos 0 the arc starts and ends at knobArcStart.
void strokeValueArc (juce::Graphics& g, const KnobGeometry& k, juce::Colour accentEntry)
{
    g.setColour (accentEntry.withAlpha ((juce::uint8) 0xfc));
    qlx::detail::strokeArc (g, k.centre, k.trackRadius, qlx::detail::knobArcStart, k.valueAngle, k.valueWidth);
}

// Diagonal gradient from the body's top-left to its bottom-right, with an extra stop at 38 percent
// of the way.
void fillBody (juce::Graphics& g, const KnobGeometry& k)
{
    juce::ColourGradient metal (juce::Colour (0xff848b99u), k.body.getTopLeft(), juce::Colour (0xff171a21u),
                                k.body.getBottomRight(), false);
    metal.addColour (0.38, juce::Colour (0xff4a505cu));
    g.setGradientFill (metal);
    g.fillEllipse (k.body);
}

void strokeRim (juce::Graphics& g, const KnobGeometry& k)
{
    g.setColour (rimColour);
    g.drawEllipse (k.rim, k.rimWidth);
}

// Both cap gradients start at this top-centre point, so the shading and the gloss share one
// origin.
juce::Point<float> capTop (const KnobGeometry& k) { return { k.cap.getCentreX(), k.cap.getY() }; }

void fillCap (juce::Graphics& g, const KnobGeometry& k)
{
    juce::ColourGradient shade (juce::Colour (0xff3f444eu), capTop (k), juce::Colour (0xff0d0f14u),
                                { k.cap.getCentreX(), k.cap.getBottom() }, false);
    shade.addColour (0.44, juce::Colour (0xff272b33u));
    g.setGradientFill (shade);
    g.fillEllipse (k.cap);
}

// The gloss fades out at the cap's centre and is cut off a little below it.
void fillCapGloss (juce::Graphics& g, const KnobGeometry& k)
{
    // Restores the clip when the function returns, so the layers painted after the gloss are not
    // cut by capGlossClip.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (k.capGlossClip);
    g.setGradientFill (juce::ColourGradient (capGlossColour, capTop (k), capGlossColour.withAlpha ((juce::uint8) 0),
                                             k.cap.getCentre(), false));
    g.fillEllipse (k.capGloss);
}

void strokeGlossArc (juce::Graphics& g, const KnobGeometry& k)
{
    // The arc runs symmetrically from minus to plus glossArcHalfAngle around angle zero, on a
    // radius of 0.475 of the cap's side.
    g.setColour (glossArcColour.withAlpha (k.glossArcAlpha));
    qlx::detail::strokeArc (g, k.centre, k.glossArcRadius, -qlx::detail::glossArcHalfAngle,
                            qlx::detail::glossArcHalfAngle, k.glossArcWidth);
}

void strokeCapEdge (juce::Graphics& g, const KnobGeometry& k)
{
    g.setColour (capEdgeColour);
    g.drawEllipse (k.capEdge, k.capEdgeWidth);
}

// The shadow line is drawn first, moved right and down by shadowOffset and a little wider, so the
// pointer line covers all but its lower edge.
void drawKnobPointer (juce::Graphics& g, const KnobGeometry& k, juce::Colour pointerEntry)
{
    g.setColour (pointerShadowColour);
    g.drawLine ({ k.centre + k.shadowOffset, k.tip + k.shadowOffset }, k.pointerShadowWidth);

    g.setColour (pointerEntry);
    g.drawLine ({ k.centre, k.tip }, k.pointerWidth);
}
} // namespace

//==============================================================================
namespace qlx::detail
{
// Exact, case-sensitive match on the slider's name; any other name, the empty one included, gets
// the small style.
bool isLargeKnob (const juce::String& knobName) { return knobName == "Bits" || knobName == "Rate"; }

// Example: bounds 100 by 80 give d = 80, so the square starts 10 px in from the left and is 80 by
// 80; the inner circle is then reduced by 0.075 times 80 = 6.
KnobGeometry knobGeometry (juce::Rectangle<float> bounds, float sliderPos, bool large)
{
    KnobGeometry k;
    const float d = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto square = juce::Rectangle<float> (bounds.getX() + (bounds.getWidth() - d) * 0.5f,
                                                bounds.getY() + (bounds.getHeight() - d) * 0.5f, d, d);
    k.inner = reducedKeepingCentre (square, 0.075f * d);
    k.centre = k.inner.getCentre();
    // sliderPos runs from 0 to 1 and maps linearly onto the sweep, so 0.5 gives knobArcStart plus
    // half of knobArcSweep.
    k.valueAngle = knobArcStart + sliderPos * knobArcSweep;

    // The shadow is the inner circle grown by 0.012d on every side and shifted down by 0.06d.
    const float shadowGrowth = 0.012f * d;
    k.shadow = { k.inner.getX() - shadowGrowth, k.inner.getY() + 0.06f * d - shadowGrowth,
                 k.inner.getWidth() + 2.0f * shadowGrowth, k.inner.getHeight() + 2.0f * shadowGrowth };

    k.trackRadius = (large ? 0.445f : 0.43f) * d;
    k.trackWidth = (large ? 0.055f : 0.048f) * d;
    k.valueWidth = (large ? 0.06f : 0.052f) * d;

    k.body = reducedKeepingCentre (k.inner, (large ? 0.12f : 0.13f) * d);
    k.rim = reducedKeepingCentre (k.body, 0.012f * d);
    // The floor matters on small knobs: with d = 50, 0.012d is 0.6, so the rim is drawn 0.8 wide.
    k.rimWidth = juce::jmax (0.012f * d, 0.8f);

    k.cap = reducedKeepingCentre (k.body, 0.052f * d);
    const float capSide = k.cap.getWidth();
    // The clip runs from the cap's top to 5 percent of the cap's side below its centre, rounded to
    // whole pixels; any gloss below that line is cut off.
    const float glossBottom = k.cap.getCentreY() + 0.05f * capSide;
    k.capGlossClip = { juce::roundToInt (k.cap.getX()), juce::roundToInt (k.cap.getY()), juce::roundToInt (capSide),
                       juce::roundToInt (glossBottom - k.cap.getY()) };
    k.capGloss = reducedKeepingCentre (k.cap, 0.01f * d);
    k.glossArcRadius = 0.475f * capSide;
    k.glossArcWidth = juce::jmax (0.01f * d, 0.8f);
    k.glossArcAlpha = large ? 0x3d : 0x2e;
    // A fixed 0.7 px inset, not scaled by d, so the edge ring sits just inside the cap at every
    // size.
    k.capEdge = reducedKeepingCentre (k.cap, 0.7f);
    k.capEdgeWidth = juce::jmax (0.006f * d, 0.7f);

    k.pointerLength = (large ? 0.34f : 0.31f) * capSide;
    // Angle zero points straight up because y is centre minus length times cos; positive angles
    // turn clockwise on screen, so an angle of a quarter turn puts the tip to the right.
    k.tip = { k.centre.x + k.pointerLength * std::sin (k.valueAngle),
              k.centre.y - k.pointerLength * std::cos (k.valueAngle) };
    k.shadowOffset = { 0.006f * d, 0.009f * d };
    k.pointerWidth = juce::jmax ((large ? 0.019f : 0.022f) * d, 1.2f);
    k.pointerShadowWidth = juce::jmax ((large ? 0.021f : 0.024f) * d, 1.3f);
    return k;
}
} // namespace qlx::detail

//==============================================================================
// The knob always spans its own fixed arc, whatever rotary angles the slider carries.
void QLXGUI::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float, juce::Slider& slider)
{
    // Renaming the Bits or Rate slider changes its size class, because isLargeKnob matches on the
    // name.
    const auto k = qlx::detail::knobGeometry ({ (float) x, (float) y, (float) width, (float) height }, sliderPos,
                                              qlx::detail::isLargeKnob (slider.getName()));

    fillDropShadow (g, k);
    strokeTrack (g, k, owner.palette[16]);

    // Bypassed, only the grey track is left; the track is drawn either way.
    if (owner.isPowered())
        strokeValueArc (g, k, owner.palette[10]);

    // The body's radius is about 0.3d, well inside the track radius of 0.43d or more, so it does
    // not cover the arcs drawn before it.
    fillBody (g, k);
    strokeRim (g, k);
    fillCap (g, k);
    fillCapGloss (g, k);
    strokeGlossArc (g, k);
    strokeCapEdge (g, k);
    drawKnobPointer (g, k, owner.palette[7]);
}
