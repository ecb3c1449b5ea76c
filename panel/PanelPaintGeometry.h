#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

class QLXGUI;

// The arithmetic behind the panel's own painting and its waveform display, kept apart from
// the drawing so that the numbers can be checked without reading pixels. Lengths that follow
// the panel's size rule are taken from the panel's public canvas operations.
namespace qlx::detail
{
// Shrinks a rectangle on every side; a side that would go below zero stops at zero around
// the old centre (the framework's reduced() would keep moving the origin instead).
template <typename ValueType>
juce::Rectangle<ValueType> reducedKeepingCentre (juce::Rectangle<ValueType> r, ValueType amount)
{
    const auto centre = r.getCentre();
    const auto w = juce::jmax (ValueType(), r.getWidth() - amount - amount);
    const auto h = juce::jmax (ValueType(), r.getHeight() - amount - amount);
    const auto x = w > ValueType() ? r.getX() + amount : centre.getX();
    const auto y = h > ValueType() ? r.getY() + amount : centre.getY();
    return { x, y, w, h };
}

// Every trace and arc of the panel is stroked with curved joints and round ends.
inline juce::PathStrokeType roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

struct RoundedBox
{
    juce::Rectangle<float> area;
    float corner = 0.0f;
};

//==============================================================================
// The panel behind its controls.

// The canvas moved down and grown on every side; only its rim outside the canvas stays visible.
RoundedBox canvasShadow (const QLXGUI& panel);

// The display's well: the display area reduced on every side.
RoundedBox displayWell (const QLXGUI& panel, juce::Rectangle<float> displayArea);
float displayFrameThickness (const QLXGUI& panel);

struct GridLine
{
    bool vertical = true;
    int position = 0; // x of a vertical line, y of a horizontal one
    float start = 0.0f, end = 0.0f;
    juce::Colour colour;
};

// Seven vertical lines, then three horizontal ones, the middle of each brighter.
std::array<GridLine, 10> displayGrid (juce::Rectangle<float> well);

// The frame and the captions dim with power; both keep their palette entry's red, green and blue.
juce::Colour displayFrameColour (juce::Colour frameEntry, bool powered);
juce::Colour captionColour (juce::Colour poweredEntry, juce::Colour bypassedEntry, bool powered);

//==============================================================================
// The waveform display: one period of a sine, sampled, jittered and quantised as the knobs say.

constexpr int maxDisplaySteps = 128;

int displayBitDepth (double bitsValue);
int displayStepCount (double rateValue);
float displayJitter (double jitterValue);
int displayCharacter (float characterValue);

// A character's name as the panel shows it, on its segment and in the display.
const char* displayCharacterName (int character);

// The sample instants of one period, t[0] = 0 rising to t[steps] = 1.
struct SampleInstants
{
    std::array<float, maxDisplaySteps + 1> t {};
    int steps = 0;
};

SampleInstants sampleInstants (int steps, float jitter, int character);

// The level of the sine at instant t after rounding to bitDepth bits, in -1 to 1.
double quantisedLevel (float t, int bitDepth);

// Where the traces are drawn: the well reduced on every side.
juce::Rectangle<float> waveArea (const QLXGUI& panel, juce::Rectangle<float> well);

void addReferenceWave (juce::Path& path, juce::Rectangle<float> area);
void addStaircase (juce::Path& path, juce::Rectangle<float> area, const SampleInstants& instants, int bitDepth);

// The box of the character's name in the well's top-right corner, on whole pixels.
juce::Rectangle<float> characterNameArea (const QLXGUI& panel, juce::Rectangle<float> well);
} // namespace qlx::detail
