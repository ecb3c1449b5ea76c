#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace paneltest
{
// One drawing operation as it reached the renderer, with the fill it was drawn in.
struct DrawOp
{
    enum class Kind { rect, path, image, text };

    Kind kind = Kind::rect;
    juce::FillType fill;
    juce::Rectangle<float> bounds; // filled area, path bounds, image target, or the box a text was drawn in
    juce::Path path;               // paths only
    juce::Font font;               // texts only
    std::vector<int> glyphs;       // texts only, whitespace left out as the renderer leaves it out
    juce::Rectangle<int> clip;

    juce::Colour colour() const { return fill.colour; }
    bool isGradient() const { return fill.isGradient(); }
};

// A software renderer that also writes down what it is asked to draw. A text starts at the
// clip query that drawText and drawFittedText make for their box, so each text is one op.
class RecordingGraphics : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RecordingGraphics (int width, int height)
        : LowLevelGraphicsSoftwareRenderer (
            juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true))
    {}

    std::vector<DrawOp> ops;

    bool clipRegionIntersects (const juce::Rectangle<int>& r) override
    {
        pendingTextBox = r;
        textBoxOpen = true;
        return LowLevelGraphicsSoftwareRenderer::clipRegionIntersects (r);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        record (DrawOp::Kind::rect, r.toFloat());
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        record (DrawOp::Kind::rect, r);
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        auto& op = record (DrawOp::Kind::path, p.getBoundsTransformed (t));
        op.path = p;
        op.path.applyTransform (t);
        LowLevelGraphicsSoftwareRenderer::fillPath (p, t);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        record (DrawOp::Kind::image, image.getBounds().toFloat().transformedBy (t));
        LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        if (textBoxOpen || ops.empty() || ops.back().kind != DrawOp::Kind::text)
        {
            auto& op = record (DrawOp::Kind::text, pendingTextBox.toFloat());
            op.font = getFont();
            textBoxOpen = false;
        }

        ops.back().glyphs.push_back (glyphNumber);
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

private:
    DrawOp& record (DrawOp::Kind kind, juce::Rectangle<float> bounds)
    {
        DrawOp op;
        op.kind = kind;
        op.fill = stack->fillType;
        op.bounds = bounds;
        op.clip = getClipBounds();
        ops.push_back (std::move (op));
        return ops.back();
    }

    juce::Rectangle<int> pendingTextBox;
    bool textBoxOpen = false;
};

// What a component's own paint draws (its children left out), op by op.
inline std::vector<DrawOp> recordPaint (juce::Component& c)
{
    RecordingGraphics recorder (c.getWidth(), c.getHeight());
    juce::Graphics g (recorder);
    c.paint (g);
    return recorder.ops;
}

// An op's colour for tables of expected colours, where a gradient fill reads as 0.
inline juce::uint32 solidColour (const DrawOp& op) { return op.isGradient() ? 0u : op.colour().getARGB(); }

// The glyphs a font draws for a text, whitespace left out.
inline std::vector<int> glyphsOf (const juce::Font& font, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);

    std::vector<int> visible;
    auto c = text.getCharPointer();

    for (int i = 0; i < glyphs.size() && ! c.isEmpty(); ++i)
    {
        if (! juce::CharacterFunctions::isWhitespace (c.getAndAdvance()))
            visible.push_back (glyphs[i]);
    }

    return visible;
}
} // namespace paneltest
