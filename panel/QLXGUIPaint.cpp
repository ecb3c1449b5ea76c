/*
 * Paints the panel behind its children in layers: backdrop and canvas shadow, the artwork image on
 * the canvas, the header texts, the display well, then the captions. The helpers in qlx::detail
 * work out shadow, well, frame and grid geometry from the panel's current canvas and scaledSize,
 * so every shape follows the window. Colours depend on the power state, read at paint time. The
 * grid and waveform are drawn only while powered; when bypassed, the display frame and the
 * captions take fixed dimmed alphas.
 */
#include "PanelPaintGeometry.h"
#include "QLXGUI.h"

namespace
{
// A text painted on the panel: its design font height and design rectangle.
struct PanelText
{
    // All four positions and the font height are in design units and are mapped through
    // placeDesignRect at paint time.
    const char* text;
    float fontHeight;
    float x, y, w, h;
};

const juce::Colour backdropColour { 0xff020305u };
const juce::Colour shadowColour { 0xb8000000u };
const juce::Colour wellColour { 0xff05080cu };
const juce::Colour gridColour { 0x0affffffu };
const juce::Colour gridColourHorizontal { 0x09ffffffu };
const juce::Colour gridColourMiddle { 0x18ffffffu };

constexpr juce::uint8 frameAlphaPowered = 184;
constexpr juce::uint8 frameAlphaBypassed = 46;
constexpr juce::uint8 captionAlphaBypassed = 0x9e;

const PanelText makerName { "CORVANE AUDIO", 28.0f, 202.0f, 52.0f, 255.0f, 48.0f };
const PanelText productPrefix { "QLX", 65.0f, 430.0f, 13.0f, 372.0f, 82.0f };
// The title's spacing comes from the spaces inside the string itself.
const PanelText productTitle { "C R U M B L I X", 21.5f, 396.0f, 88.0f, 440.0f, 34.0f };

// In drawing order. The small-knob captions sit 2 units left of their knobs and are 6 wider.
// clang-format off
const PanelText captions[] = {
    { "CHARACTER", 20.0f, 506.0f, 169.0f, 220.0f, 28.0f },
    { "BITS",      20.0f,  92.0f, 333.0f, 220.0f, 34.0f },
    { "RATE",      20.0f, 920.0f, 333.0f, 220.0f, 34.0f },
    { "JITTER",    17.5f, 350.0f, 525.0f, 118.0f, 24.0f },
    { "ALIAS",     17.5f, 482.0f, 525.0f, 118.0f, 24.0f },
    { "DRIVE",     17.5f, 614.0f, 525.0f, 118.0f, 24.0f },
    { "NOISE",     17.5f, 746.0f, 525.0f, 118.0f, 24.0f },
    { "QUANTIZE",  17.5f, 116.0f, 720.0f, 350.0f, 28.0f },
    { "DITHER",    17.5f, 520.0f, 720.0f, 170.0f, 28.0f },
    { "MIX",       17.5f, 768.0f, 714.0f, 140.0f, 28.0f },
    { "OUTPUT",    17.5f, 962.0f, 714.0f, 150.0f, 28.0f },
};
// clang-format on
} // namespace

//==============================================================================
namespace qlx::detail
{
// The shadow starts 3 scaled units left of the canvas and 2 below its top, and it grows 6 units in
// both directions. It therefore sticks out 3 on each side and 8 below, but stays hidden behind the
// top edge. At scale 1, a canvas at (100, 50) sized 800x600 gives a shadow at (97, 52) sized
// 806x606.
RoundedBox canvasShadow (const QLXGUI& panel)
{
    const auto canvas = panel.getCanvasArea();
    const float side = panel.scaledSize (3.0f);
    const float down = panel.scaledSize (2.0f);
    const float growth = panel.scaledSize (6.0f);

    return { { canvas.getX() - side, canvas.getY() + down, canvas.getWidth() + growth, canvas.getHeight() + growth },
             panel.scaledSize (8.0f) };
}

RoundedBox displayWell (const QLXGUI& panel, juce::Rectangle<float> displayArea)
{
    // The well is inset 5 scaled units from the display area, with a 7-unit corner radius.
    return { reducedKeepingCentre (displayArea, panel.scaledSize (5.0f)), panel.scaledSize (7.0f) };
}

float displayFrameThickness (const QLXGUI& panel) { return panel.scaledSize (1.0f); }

// Slots 0–6 hold the verticals at each eighth of the width, and slots 7–9 hold the horizontals at
// each quarter of the height. The centre lines (i = 4 and j = 2) take the brighter colour.
// Positions are rounded because the line-drawing calls take an integer x or y. For example, a well
// at x = 10 that is 400 wide gets verticals at 60, 110, …, 360, with the middle one at 210.
std::array<GridLine, 10> displayGrid (juce::Rectangle<float> well)
{
    std::array<GridLine, 10> lines;

    for (int i = 1; i <= 7; ++i)
        lines[(size_t) i - 1] = { true, juce::roundToInt (well.getX() + (float) i * well.getWidth() / 8.0f),
                                  well.getY(), well.getBottom(), i == 4 ? gridColourMiddle : gridColour };

    for (int j = 1; j <= 3; ++j)
        lines[(size_t) j + 6] = { false, juce::roundToInt (well.getY() + (float) j * well.getHeight() / 4.0f),
                                  well.getX(), well.getRight(), j == 2 ? gridColourMiddle : gridColourHorizontal };

    return lines;
}

juce::Colour displayFrameColour (juce::Colour frameEntry, bool powered)
{
    return frameEntry.withAlpha (powered ? frameAlphaPowered : frameAlphaBypassed);
}

juce::Colour captionColour (juce::Colour poweredEntry, juce::Colour bypassedEntry, bool powered)
{
    // When powered, the entry keeps its own alpha; when bypassed, a different palette entry is
    // used and its alpha is replaced.
    return powered ? poweredEntry : bypassedEntry.withAlpha (captionAlphaBypassed);
}
} // namespace qlx::detail

//==============================================================================
// Everything is worked out again from the current size and values: a resize, a parameter or a
// power change shows at the next paint without any invalidation.
void QLXGUI::paint (juce::Graphics& g)
{
    // The order matters, since each layer paints over the one before it.
    paintBackdrop (g);
    paintHeader (g);
    paintDisplay (g);
    paintCaptions (g);
}

void QLXGUI::paintBackdrop (juce::Graphics& g) const
{
    g.fillAll (backdropColour);

    const auto shadow = qlx::detail::canvasShadow (*this);
    g.setColour (shadowColour);
    g.fillRoundedRectangle (shadow.area, shadow.corner);

    // Without a valid image, the canvas shows only the backdrop and the shadow.
    if (backgroundImage.isValid())
    {
        g.setOpacity (1.0f); // images take the current colour's alpha: the artwork is opaque, not shadow-dim
        g.drawImage (backgroundImage, getCanvasArea());
    }
}

void QLXGUI::paintHeader (juce::Graphics& g) const
{
    auto draw = [this, &g] (const PanelText& t, juce::Justification justification)
    { drawPanelText (g, t.text, t.fontHeight, placeDesignRect (t.x, t.y, t.w, t.h).toFloat(), justification); };

    g.setColour (palette[7]);
    draw (makerName, juce::Justification::centredLeft);
    draw (productPrefix, juce::Justification::centred);

    g.setColour (palette[10]);
    draw (productTitle, juce::Justification::centred);
}

void QLXGUI::paintDisplay (juce::Graphics& g) const
{
    const auto well = qlx::detail::displayWell (*this, displayArea);

    g.setColour (wellColour);
    g.fillRoundedRectangle (well.area, well.corner);

    // The frame is drawn in both states, and only its alpha changes with power.
    g.setColour (qlx::detail::displayFrameColour (palette[6], isPowered()));
    g.drawRoundedRectangle (well.area, well.corner, qlx::detail::displayFrameThickness (*this));

    // Bypassed, the display is an empty well in a dim frame.
    if (! isPowered())
        return;

    paintGrid (g, well.area);
    paintWaveform (g, well.area);
}

void QLXGUI::paintGrid (juce::Graphics& g, juce::Rectangle<float> well) const
{
    for (const auto& line : qlx::detail::displayGrid (well))
    {
        g.setColour (line.colour);

        if (line.vertical)
            g.drawVerticalLine (line.position, line.start, line.end);
        else
            g.drawHorizontalLine (line.position, line.start, line.end);
    }
}

void QLXGUI::paintCaptions (juce::Graphics& g) const
{
    // All captions share one colour, chosen once per paint.
    g.setColour (qlx::detail::captionColour (palette[8], palette[9], isPowered()));

    for (const auto& caption : captions)
        drawPanelText (g, caption.text, caption.fontHeight,
                       placeDesignRect (caption.x, caption.y, caption.w, caption.h).toFloat(),
                       juce::Justification::centred);
}

void QLXGUI::drawPanelText (juce::Graphics& g, const juce::String& text, float designFontHeight,
                            juce::Rectangle<float> area, juce::Justification justification) const
{
    // The font height goes through the clamped scale, so at extreme window sizes the text stops
    // scaling even while its rectangle keeps scaling.
    g.setFont (font (scaledSize (designFontHeight), true));
    g.drawText (text, area, justification, false); // one line, never shortened with an ellipsis
}
