#pragma once

#include "PanelPaintGeometry.h"

#include <array>

// The arithmetic behind the looks of the knobs, segment buttons, power button and dither
// switch: sizes, positions and colours per state, apart from the drawing that uses them.
namespace qlx::detail
{
// An arc around a centre, angles clockwise from 12 o'clock as the framework's arcs are.
inline void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
                       float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, roundedStroke (thickness));
}

//==============================================================================
// Knobs. "Bits" and "Rate" are drawn with the large proportions, every other knob small.

constexpr float knobArcStart = 3.864159f; // 1.23 pi
constexpr float knobArcSweep = 4.838052f; // 1.54 pi
constexpr float knobArcEnd = 8.702211f;   // 2.77 pi
constexpr float glossArcHalfAngle = 0.92f;

bool isLargeKnob (const juce::String& knobName);

struct KnobGeometry
{
    juce::Rectangle<float> inner;
    juce::Point<float> centre;
    float valueAngle = 0.0f;

    juce::Rectangle<float> shadow;
    float trackRadius = 0.0f, trackWidth = 0.0f, valueWidth = 0.0f;

    juce::Rectangle<float> body, rim;
    float rimWidth = 0.0f;

    juce::Rectangle<float> cap;
    juce::Rectangle<int> capGlossClip;
    juce::Rectangle<float> capGloss;
    float glossArcRadius = 0.0f, glossArcWidth = 0.0f;
    juce::uint8 glossArcAlpha = 0;
    juce::Rectangle<float> capEdge;
    float capEdgeWidth = 0.0f;

    juce::Point<float> tip, shadowOffset;
    float pointerLength = 0.0f, pointerWidth = 0.0f, pointerShadowWidth = 0.0f;
};

KnobGeometry knobGeometry (juce::Rectangle<float> bounds, float sliderPos, bool large);

//==============================================================================
// Segment buttons. Lit means selected while powered; sizes follow the panel's size rule.

struct SegmentState
{
    bool toggled = false, powered = false, highlighted = false, down = false;

    bool lit() const { return toggled && powered; }
};

// The panel's 17 colours; the looks name them by entry number.
using PanelPalette = std::array<juce::Colour, 17>;

struct SegmentColours
{
    juce::Colour body, glow, outline, caption;
};

struct SegmentMetrics
{
    float bodyInset = 0.0f, corner = 0.0f, shadowOffset = 0.0f, glowInset = 0.0f, glowCorner = 0.0f;
    float litOutlineWidth = 0.0f, outlineWidth = 0.0f, fontHeight = 0.0f;
    int textInset = 0;
};

SegmentMetrics segmentMetrics (const QLXGUI& panel);
SegmentColours segmentColours (const PanelPalette& palette, SegmentState state);
juce::Rectangle<float> segmentBody (const SegmentMetrics& metrics, int width, int height);

//==============================================================================
// The power button and the dither switch, in the button's own pixels.

struct PowerButtonGeometry
{
    juce::Rectangle<float> outer, shadow, face, glow;
    juce::Point<float> centre, iconCentre;
    float glossRadius = 0.0f, glossWidth = 0.0f, iconRadius = 0.0f, iconWidth = 0.0f;
    juce::Line<float> bar;
};

constexpr float powerIconArcStart = 0.691150f; // 0.22 pi
constexpr float powerIconArcEnd = 5.592035f;   // 1.78 pi

PowerButtonGeometry powerButtonGeometry (float width, float height);
juce::Colour powerFaceTopColour (bool highlighted, bool down);

struct SwitchGeometry
{
    juce::Rectangle<float> track;
    float corner = 0.0f;
    juce::Rectangle<float> thumb, glow;
};

SwitchGeometry switchGeometry (float width, float height, bool on);
juce::Colour switchTrackColour (bool highlighted, bool down);
} // namespace qlx::detail
