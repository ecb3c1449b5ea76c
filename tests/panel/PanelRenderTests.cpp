#include "GuiTestSupport.h"
#include "PanelTestSupport.h"

using namespace paneltest;
using guitest::saveArtefact;

namespace
{
// The share of pixels in an area where two renders differ clearly.
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds());

    if (area.isEmpty())
        return 0.0;

    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                          + std::abs (p.getBlue() - q.getBlue());
            differing += d > 24 ? 1 : 0;
        }

    return (double) differing / (double) (area.getWidth() * area.getHeight());
}
} // namespace

TEST (PanelRender, ArtworkIsTheEmbeddedImage)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    const auto& image = Access::backgroundImage (panel);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1232);
    EXPECT_EQ (image.getHeight(), 926);
    EXPECT_TRUE (image.hasAlphaChannel());
}

// Renders the panel offscreen, then once more with its controls hidden: every control must
// have drawn something where the layout put it, and the artwork must fill the canvas.
TEST (PanelRender, SnapshotShowsArtworkAndEveryControlWhereTheLayoutPutsIt)
{
    const juce::Point<int> sizes[] = { { 1232, 924 }, { 1600, 700 } };

    for (auto size : sizes)
    {
        const auto tag = juce::String (size.x) + "x" + juce::String (size.y);
        SCOPED_TRACE (tag);

        QLXAudioProcessor processor;
        setPlain (processor, "character", 2.0f);
        setPlain (processor, "dither", 1.0f);
        QLXGUI panel (processor);
        panel.setSize (size.x, size.y);
        panel.setVisible (true);

        const auto full = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        ASSERT_EQ (full.getWidth(), size.x);
        ASSERT_EQ (full.getHeight(), size.y);
        saveArtefact (full, "panel-" + tag + ".png");

        std::vector<juce::Component*> children;

        for (auto* c : panel.getChildren())
        {
            children.push_back (c);
            c->setVisible (false);
        }

        const auto bare = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        saveArtefact (bare, "panel-" + tag + "-artwork.png");

        for (auto* c : children)
            c->setVisible (true);

        ASSERT_EQ (children.size(), 27u);

        // The artwork: the canvas is mostly lit (blue frame, grey badge), the side strips are backdrop.
        const auto canvas = panel.getCanvasArea().toNearestInt();
        const auto blank = juce::Image (juce::Image::ARGB, size.x, size.y, true);
        EXPECT_GT (differingShare (bare, blank, canvas), 0.3);

        const auto badgeCentre = panel.mapDesignRect (122.0f, 80.0f, 0.0f, 0.0f).getPosition().toInt();
        EXPECT_GT (bare.getPixelAt (badgeCentre.x, badgeCentre.y).getBrightness(), 0.6f);

        if (canvas.getX() > 4)
        {
            EXPECT_EQ (differingShare (bare, blank, { 0, 0, canvas.getX() - 4, size.y }), 0.0);
        }

        for (auto* c : children)
            EXPECT_GT (differingShare (full, bare, c->getBounds()), 0.05)
                << c->getName() << " " << c->getBounds().toString();
    }
}

namespace
{
// Pixels of the amber accent (value arcs, the staircase, a lit slab) in an area.
int accentPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += (p.getRed() > 200 && p.getGreen() > 120 && p.getGreen() < 200 && p.getBlue() < 90) ? 1 : 0;
        }

    return count;
}
} // namespace

// The whole panel with its controls at half, full and one and a half times the design size,
// and bypassed: the staircase and the value arcs are amber while powered and gone when not.
TEST (PanelRender, RendersAtThreeSizesAndBypassed)
{
    struct Render
    {
        const char* name;
        int width, height;
        bool powered;
    };

    const Render renders[] = {
        { "panel-50.png", 616, 462, true },
        { "panel-100.png", 1232, 924, true },
        { "panel-150.png", 1848, 1386, true },
        { "panel-100-bypassed.png", 1232, 924, false },
    };

    for (const auto& render : renders)
    {
        SCOPED_TRACE (render.name);

        QLXAudioProcessor processor;
        setPlain (processor, "character", 1.0f);
        setPlain (processor, "jitter", 60.0f);
        setPlain (processor, "bits", 6.0f);
        setPlain (processor, "dither", 1.0f);
        setPlain (processor, "power", render.powered ? 1.0f : 0.0f);

        QLXGUI panel (processor);
        panel.setSize (render.width, render.height);
        panel.setVisible (true);

        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        saveArtefact (image, render.name);

        const auto display = Access::displayArea (panel).toNearestInt();
        const auto bitsKnob = Access::knob (panel, bits).getBounds();

        if (render.powered)
        {
            EXPECT_GT (accentPixels (image, display), 20) << "staircase";
            EXPECT_GT (accentPixels (image, bitsKnob), 20) << "value arc";
        }
        else
        {
            EXPECT_EQ (accentPixels (image, display), 0) << "staircase";
            EXPECT_EQ (accentPixels (image, bitsKnob), 0) << "value arc";
        }
    }
}
