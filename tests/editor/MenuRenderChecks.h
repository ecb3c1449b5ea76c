#pragma once

// Checks on rendered popup menus: what a menu window shows at its edges.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <vector>

namespace editortest
{
// The colour the menu look paints from a menu window's very edge inwards.
constexpr juce::uint32 menuEdgeColour = 0xff101112;

// The pixels at distance k from an image's edge, clockwise from the top left corner.
inline std::vector<juce::Colour> ringOf (const juce::Image& image, int k)
{
    const int left = k, top = k, right = image.getWidth() - 1 - k, bottom = image.getHeight() - 1 - k;
    std::vector<juce::Colour> ring;

    if (right < left || bottom < top)
        return ring;

    for (int x = left; x <= right; ++x)
        ring.push_back (image.getPixelAt (x, top));

    for (int y = top + 1; y <= bottom; ++y)
        ring.push_back (image.getPixelAt (right, y));

    for (int x = right - 1; x >= left && bottom > top; --x)
        ring.push_back (image.getPixelAt (x, bottom));

    for (int y = bottom - 1; y > top && right > left; --y)
        ring.push_back (image.getPixelAt (left, y));

    return ring;
}

// How many pixels of a ring differ from a colour by more than a tolerance in some channel.
inline int pixelsOff (const std::vector<juce::Colour>& ring, juce::Colour expected, int tolerance = 0)
{
    int off = 0;

    for (const auto& c : ring)
    {
        const bool near = std::abs (c.getRed() - expected.getRed()) <= tolerance
                          && std::abs (c.getGreen() - expected.getGreen()) <= tolerance
                          && std::abs (c.getBlue() - expected.getBlue()) <= tolerance;
        off += near ? 0 : 1;
    }

    return off;
}

// A rendered menu window: dark to its outermost pixels, with no frame of another colour.
inline void expectDarkEdge (const juce::Image& menuRender, const char* what)
{
    ASSERT_TRUE (menuRender.isValid()) << what;
    const auto edge = ringOf (menuRender, 0);
    ASSERT_FALSE (edge.empty()) << what;
    EXPECT_EQ (pixelsOff (edge, juce::Colour (menuEdgeColour)), 0)
        << what << ": of " << edge.size() << " edge pixels, the one at the top left is "
        << edge.front().toDisplayString (true);
}
} // namespace editortest
