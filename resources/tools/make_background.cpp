// Draws the control panel's artwork: a glossy blue body with rounded corners, a round badge
// with a waveform at the top left and three black panes behind the controls. No text: the
// panel paints its own captions. Coordinates are the panel's design units (1232 x 924); the
// image is 1232 x 926, so vertical positions are stretched by 926/924.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr int imageWidth = 1232;
constexpr int imageHeight = 926;
constexpr float designHeight = 924.0f;

void drawBody (juce::Graphics& g, juce::Rectangle<float> body)
{
    const float corner = 44.0f;

    // A soft dark edge keeps the frame apart from whatever sits behind the panel.
    g.setColour (juce::Colour (0xff081a36u));
    g.fillRoundedRectangle (body, corner);

    auto inner = body.reduced (2.0f);
    juce::ColourGradient blue (juce::Colour (0xff3f80d0u), 0.0f, inner.getY(), juce::Colour (0xff123869u), 0.0f,
                               inner.getBottom(), false);
    blue.addColour (0.45, juce::Colour (0xff21569fu));
    g.setGradientFill (blue);
    g.fillRoundedRectangle (inner, corner - 2.0f);

    // Gloss: a bright sheen over the upper part that fades out towards the middle.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.32f), 0.0f, inner.getY(),
                                juce::Colours::white.withAlpha (0.0f), 0.0f, inner.getY() + 190.0f, false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (inner.withHeight (190.0f), corner - 2.0f);

    g.setColour (juce::Colour (0x80a9cdf5u));
    g.drawRoundedRectangle (inner.reduced (2.0f), corner - 4.0f, 1.5f);
}

void drawBadge (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    g.setColour (juce::Colour (0x60000000u));
    g.fillEllipse (disc.translated (0.0f, 3.0f));

    juce::ColourGradient grey (juce::Colour (0xffeef0f3u), 0.0f, disc.getY(), juce::Colour (0xffb3bac3u), 0.0f,
                               disc.getBottom(), false);
    g.setGradientFill (grey);
    g.fillEllipse (disc);

    g.setColour (juce::Colour (0xff7c8590u));
    g.drawEllipse (disc.reduced (1.5f), 3.0f);

    // One and a half cycles of a sine, held in steps like a coarse sample-and-hold.
    juce::Path wave;
    const float halfWidth = radius * 0.66f;
    const float amplitude = radius * 0.36f;
    const int steps = 14;

    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float x = centre.x - halfWidth + 2.0f * halfWidth * t;
        const float y = centre.y - amplitude * std::sin (t * 3.0f * juce::MathConstants<float>::pi);

        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (wave.getCurrentPosition().x, y);

        if (i < steps)
            wave.lineTo (x + 2.0f * halfWidth / (float) steps, y);
    }

    g.setColour (juce::Colour (0xff1f5fb8u));
    g.strokePath (wave,
                  juce::PathStrokeType (radius * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawSocket (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    juce::ColourGradient recess (juce::Colour (0xff0a1a33u), 0.0f, disc.getY(), juce::Colour (0xff2a5c9cu), 0.0f,
                                 disc.getBottom(), false);
    g.setGradientFill (recess);
    g.fillEllipse (disc);
}

void drawPane (juce::Graphics& g, juce::Rectangle<float> pane)
{
    const float corner = 18.0f;

    // A light lip below and a dark one above make the pane look sunk into the frame.
    g.setColour (juce::Colour (0x5599c4f2u));
    g.fillRoundedRectangle (pane.translated (0.0f, 2.0f).expanded (1.0f), corner + 1.0f);
    g.setColour (juce::Colour (0xcc050e1cu));
    g.fillRoundedRectangle (pane.translated (0.0f, -1.5f).expanded (1.0f), corner + 1.0f);

    juce::ColourGradient black (juce::Colour (0xff030405u), 0.0f, pane.getY(), juce::Colour (0xff0c0f14u), 0.0f,
                                pane.getBottom(), false);
    g.setGradientFill (black);
    g.fillRoundedRectangle (pane, corner);

    g.setColour (juce::Colour (0xff1b222cu));
    g.drawRoundedRectangle (pane.reduced (0.75f), corner, 1.5f);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qlx_make_background <output.png>\n";
        return 1;
    }

    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.0f, (float) imageHeight / designHeight));

        drawBody (g, { 0.0f, 0.0f, (float) imageWidth, designHeight });
        drawBadge (g, { 122.0f, 80.0f }, 62.0f);
        drawSocket (g, { 1144.0f, 82.0f }, 52.0f);

        // Behind the character row; the knobs and the display; quantize, dither, mix and output.
        drawPane (g, { 56.0f, 156.0f, 1120.0f, 136.0f });
        drawPane (g, { 56.0f, 312.0f, 1120.0f, 382.0f });
        drawPane (g, { 56.0f, 706.0f, 1120.0f, 186.0f });
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    output.deleteFile();

    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    const bool written = stream.openedOk() && png.writeImageToStream (image, stream);

    if (! written)
        std::cerr << "could not write " << output.getFullPathName() << "\n";

    // The renderer keeps a typeface cache and the message system singletons alive.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return written ? 0 : 1;
}
