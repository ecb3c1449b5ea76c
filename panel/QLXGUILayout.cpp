/*
 * Maps a fixed 1232 x 924 design space onto the window. getCanvasArea fits a 4:3 canvas inside a
 * margin that scales with the window. mapDesignRect scales design rectangles onto that canvas, and
 * placeDesignRect rounds them to pixels. resized uses these to place every child and to set the
 * value-label font, whose size goes through scaledSize and its clamped scale. Everything is
 * derived from the current size, so these methods can be called in any order.
 */
#include "QLXGUI.h"

namespace
{
constexpr float designWidth = 1232.0f;
constexpr float designHeight = 924.0f;
constexpr float designMargin = 16.0f;
constexpr float canvasAspect = 1.3333334f;
// scaledSize clamps the scale to 0.4–2.5, so fonts and strokes stop shrinking or growing at the
// extremes while positions keep following the canvas.
constexpr float minimumSizeScale = 0.4f;
constexpr float maximumSizeScale = 2.5f;
constexpr float valueLabelFontHeight = 16.0f;

// The four small knobs sit 132 design units apart.
const float smallKnobX[] = { 352.0f, 484.0f, 616.0f, 748.0f };
} // namespace

// The canvas is fitted afresh from the current size at every use; nothing is cached.
juce::Rectangle<float> QLXGUI::getCanvasArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The margin follows the unfitted scale, so it shrinks with the window too.
    const float unfittedScale = juce::jmin (w / designWidth, h / designHeight);
    const float margin = designMargin * unfittedScale;

    const float innerWidth = juce::jmax (0.0f, w - 2.0f * margin);
    const float innerHeight = juce::jmax (0.0f, h - 2.0f * margin);

    float canvasWidth, canvasHeight;

    // A window wider than 4:3 is height-limited. For example, a 1000x600 window gives a scale of
    // min(0.812, 0.649) = 0.649 and a margin of 10.39, leaving 979.2 x 579.2 inside. Since 979.2 /
    // 1.333 = 734.4 exceeds 579.2, the canvas is 772.3 x 579.2, centred horizontally at x = 113.9.
    if (innerHeight < innerWidth / canvasAspect)
    {
        canvasWidth = innerHeight * canvasAspect;
        canvasHeight = innerHeight;
    }
    else
    {
        canvasWidth = innerWidth;
        canvasHeight = innerWidth / canvasAspect;
    }

    const float centreX = margin + innerWidth / 2.0f;
    const float centreY = margin + innerHeight / 2.0f;

    return { centreX - canvasWidth / 2.0f, centreY - canvasHeight / 2.0f, canvasWidth, canvasHeight };
}

float QLXGUI::getCanvasScale() const
{
    const auto canvas = getCanvasArea();
    // The canvas is exactly 4:3, like the design, so both ratios agree; taking the minimum only
    // absorbs rounding.
    return juce::jmin (canvas.getWidth() / designWidth, canvas.getHeight() / designHeight);
}

float QLXGUI::scaledSize (float designSize) const
{
    const float s = getCanvasScale();
    const float clamped = s < minimumSizeScale ? minimumSizeScale : juce::jmin (s, maximumSizeScale);
    return designSize * clamped;
}

juce::Rectangle<float> QLXGUI::mapDesignRect (float x, float y, float w, float h) const
{
    const auto canvas = getCanvasArea();
    const float sx = canvas.getWidth() / designWidth;
    const float sy = canvas.getHeight() / designHeight;

    // The x and y axes are scaled separately, by canvas width and canvas height.
    return { canvas.getX() + x * sx, canvas.getY() + y * sy, w * sx, h * sy };
}

// Each value is rounded on its own: a right edge is round(x) + round(w), not round(x + w).
// Child bounds and the panel's painted texts are placed alike.
juce::Rectangle<int> QLXGUI::placeDesignRect (float x, float y, float w, float h) const
{
    const auto r = mapDesignRect (x, y, w, h);
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

void QLXGUI::resized()
{
    auto place = [this] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds (placeDesignRect (x, y, w, h)); };

    place (powerButton, 1100.0f, 38.0f, 88.0f, 88.0f);

    // The character buttons start at 84 and are spaced 181 design units apart.
    for (int i = 0; i < (int) characterButtons.size(); ++i)
        place (characterButtons[(size_t) i], 84.0f + 181.0f * (float) i, 211.0f, 164.0f, 64.0f);

    place (bitsKnob, 96.0f, 386.0f, 206.0f, 206.0f);
    place (bitsLabel, 111.0f, 610.0f, 176.0f, 34.0f);
    place (rateKnob, 930.0f, 386.0f, 206.0f, 206.0f);
    place (rateLabel, 945.0f, 610.0f, 176.0f, 34.0f);

    // displayArea is kept in float pixels; painting the display and the display's partial repaints
    // both read it.
    displayArea = mapDesignRect (406.0f, 371.0f, 420.0f, 139.0f);

    juce::Slider* smallKnobs[] = { &jitterKnob, &aliasKnob, &driveKnob, &noiseKnob };
    EditableValueLabel* smallLabels[] = { &jitterLabel, &aliasLabel, &driveLabel, &noiseLabel };

    for (int k = 0; k < 4; ++k)
    {
        place (*smallKnobs[k], smallKnobX[k], 548.0f, 112.0f, 112.0f);
        place (*smallLabels[k], smallKnobX[k] + 4.0f, 650.0f, 104.0f, 27.0f);
    }

    const float quantizeX[] = { 94.0f, 224.0f, 354.0f };

    // The quantize buttons are spaced 130 design units apart.
    for (int i = 0; i < (int) quantizeButtons.size(); ++i)
        place (quantizeButtons[(size_t) i], quantizeX[i], 776.0f, 116.0f, 58.0f);

    place (ditherSwitch, 554.0f, 786.0f, 96.0f, 43.0f);
    place (mixKnob, 783.0f, 735.0f, 108.0f, 108.0f);
    place (mixLabel, 782.0f, 845.0f, 110.0f, 30.0f);
    place (outputKnob, 982.0f, 735.0f, 108.0f, 108.0f);
    place (outputLabel, 981.0f, 845.0f, 110.0f, 30.0f);

    // The font follows the clamped scale and is set again on every resize, so the labels track the
    // window size.
    const auto labelFont = font (scaledSize (valueLabelFontHeight), true);

    for (int i = 0; i < numKnobs; ++i)
        getLabel (i)->setFont (labelFont);
}
