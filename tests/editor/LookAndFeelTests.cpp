#include "EditorTestSupport.h"
#include "MenuRenderChecks.h"
#include "panel/RecordingGraphics.h"

using namespace editortest;
using paneltest::DrawOp;
using paneltest::glyphsOf;
using paneltest::RecordingGraphics;

namespace
{
// Also writes down where each glyph goes: a text block's place is the offset of its glyphs
// from where they land when the same block is drawn at the origin.
struct GlyphPlacementRecorder : RecordingGraphics
{
    using RecordingGraphics::RecordingGraphics;

    std::vector<juce::Point<float>> glyphOrigins;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphOrigins.push_back ({ t.getTranslationX(), t.getTranslationY() });
        RecordingGraphics::drawGlyph (glyphNumber, t);
    }
};

// The dialog look, also keeping the text area and text layout the framework hands it.
struct TextBlockSpy : DialogLookAndFeel
{
    juce::Rectangle<int> textArea;
    juce::TextLayout layout;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& area,
                       juce::TextLayout& textLayout) override
    {
        textArea = area;
        layout = textLayout;
        DialogLookAndFeel::drawAlertBox (g, alert, area, textLayout);
    }
};

std::vector<DrawOp> opsOfKind (const std::vector<DrawOp>& ops, DrawOp::Kind kind)
{
    std::vector<DrawOp> found;

    for (const auto& op : ops)
        if (op.kind == kind)
            found.push_back (op);

    return found;
}

// What one menu item draws, as the menu window asks for it.
std::vector<DrawOp> recordMenuItem (MenuBarLookAndFeel& looks, juce::Rectangle<int> area, const juce::String& text,
                                    bool highlighted, bool ticked)
{
    RecordingGraphics recorder (area.getRight() + 10, area.getBottom() + 10);
    juce::Graphics g (recorder);
    looks.drawPopupMenuItem (g, area, false, true, highlighted, ticked, false, text, {}, nullptr, nullptr);
    return recorder.ops;
}

std::vector<juce::Rectangle<int>> buttonBoundsAfterPaint (int numButtons)
{
    DialogLookAndFeel looks;
    juce::AlertWindow dialog ("Overwrite Preset?", "A preset named \"A\" already exists.",
                              juce::MessageBoxIconType::NoIcon);
    dialog.setLookAndFeel (&looks);

    const char* names[] = { "Overwrite", "Cancel", "Third" };

    for (int i = 0; i < numButtons; ++i)
        dialog.addButton (names[i], i == 0 ? 1 : 0);

    dialog.setSize (400, 175);
    dialog.createComponentSnapshot (dialog.getLocalBounds()); // the box places its buttons as it paints

    std::vector<juce::Rectangle<int>> bounds;

    for (auto* button : buttonsOf (dialog))
        bounds.push_back (button->getBounds());

    dialog.setLookAndFeel (nullptr);
    return bounds;
}
} // namespace

TEST (DialogLookAndFeel, PlacesOneOrTwoButtonsByShareOfTheBox)
{
    using R = juce::Rectangle<int>;
    using Placed = std::vector<R>;

    EXPECT_EQ (DialogLookAndFeelTestAccess::placedButtonBounds (400.0f, 175.0f, 3),
               (Placed { R (74, 126, 120, 32), R (206, 126, 120, 32) }));
    EXPECT_EQ (DialogLookAndFeelTestAccess::placedButtonBounds (400.0f, 175.0f, 1), (Placed { R (132, 126, 136, 32) }));
    EXPECT_TRUE (DialogLookAndFeelTestAccess::placedButtonBounds (400.0f, 175.0f, 0).empty());
}

// A real dialog (a desktop window, so only with a display) gets its buttons moved as it paints.
TEST (DialogLookAndFeel, ARealDialogGetsItsButtonsPlacedWhenItPaints)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto two = buttonBoundsAfterPaint (2);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0], juce::Rectangle<int> (74, 126, 120, 32));
    EXPECT_EQ (two[1], juce::Rectangle<int> (206, 126, 120, 32));

    const auto one = buttonBoundsAfterPaint (1);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0], juce::Rectangle<int> (132, 126, 136, 32));
}

TEST (DialogLookAndFeel, ButtonsAreDarkAndOpaqueInEveryStateWithACappedFont)
{
    DialogLookAndFeel looks;
    juce::TextButton button ("OK");
    button.setSize (120, 32);

    const struct
    {
        bool enabled, over, down;
        juce::uint32 body;
    } cases[] = { { true, false, false, 0xff181e24u },
                  { true, true, false, 0xff30363bu },
                  { true, true, true, 0xff3b4045u },
                  { false, false, false, 0xff181e24u } };

    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        juce::Image image (juce::Image::ARGB, 120, 32, true);
        juce::Graphics g (image);
        looks.drawButtonBackground (g, button, juce::Colours::hotpink, c.over, c.down);
        EXPECT_EQ (image.getPixelAt (10, 16).getARGB(), c.body) << c.enabled << c.over << c.down;
    }

    EXPECT_FLOAT_EQ (looks.getTextButtonFont (button, 20).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (looks.getTextButtonFont (button, 10).getHeight(), 9.0f);
    EXPECT_TRUE (looks.getTextButtonFont (button, 10).isBold());
}

TEST (MenuBarLookAndFeel, ItemHeightsIgnoreTheMenusStandardHeight)
{
    MenuBarLookAndFeel looks;
    looks.itemHeight = 17;

    int width = 0, height = 0;
    looks.getIdealPopupMenuItemSize ("150%", false, 40, width, height);
    EXPECT_EQ (height, 17);
    EXPECT_GT (width, 0);

    looks.getIdealPopupMenuItemSize ({}, true, 40, width, height);
    EXPECT_EQ (height, 6);
}

TEST (MenuBarLookAndFeel, MakeDefaultDrawsACheckboxThatShowsTheTick)
{
    MenuBarLookAndFeel looks;
    looks.itemFontSize = 14.0f;

    const auto draw = [&] (const juce::String& text, bool highlighted, bool ticked)
    {
        juce::Image image (juce::Image::ARGB, 200, 30, true);
        juce::Graphics g (image);
        looks.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, highlighted, ticked, false, text, {}, nullptr,
                                 nullptr);
        return image;
    };

    // The box: side min(0.52 x 28, 18) = 14.56 from (16, 7.72); its inside near the top left
    // corner is clear of the tick.
    const juce::Point<int> boxInside { 19, 11 };
    EXPECT_EQ (draw ("Make Default", false, true).getPixelAt (boxInside.x, boxInside.y).getAlpha(), 0x34);
    EXPECT_EQ (draw ("Make Default", false, false).getPixelAt (boxInside.x, boxInside.y).getAlpha(), 0x14);
    EXPECT_EQ (draw ("make default", false, false).getPixelAt (boxInside.x, boxInside.y).getAlpha(), 0x14);
    EXPECT_EQ (draw ("   ", false, true).getPixelAt (boxInside.x, boxInside.y).getAlpha(), 0); // no box elsewhere

    // Highlight: a faint white band inside the item, not at its very edge.
    const auto highlighted = draw ("150%", true, false);
    EXPECT_EQ (highlighted.getPixelAt (5, 2).getARGB(), juce::Colours::white.withAlpha ((juce::uint8) 0x28).getARGB());
    EXPECT_EQ (highlighted.getPixelAt (2, 2).getAlpha(), 0);
}

// A text block of a dialog is centred across its text area and starts a tenth of the area's
// height below the area's top.
TEST (DialogLookAndFeel, DrawsAGradientBoxWithALightOutlineAndTheTextBlockATenthDown)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "dialogs are desktop windows: needs an X display (run under xvfb-run)";

    TextBlockSpy looks;
    juce::AlertWindow dialog ("Success", "Preset \"A\" has been saved.", juce::MessageBoxIconType::NoIcon);
    dialog.setLookAndFeel (&looks);
    dialog.addButton ("OK", 1);
    dialog.setSize (400, 175);

    GlyphPlacementRecorder inBox (400, 175);
    {
        juce::Graphics g (inBox);
        static_cast<juce::Component&> (dialog).paint (g); // the box only, not its buttons
    }

    // The box: a vertical gradient over the whole dialog, then its outline.
    const auto paths = opsOfKind (inBox.ops, DrawOp::Kind::path);
    ASSERT_GE (paths.size(), 2u);
    ASSERT_TRUE (paths[0].isGradient());
    const auto& gradient = *paths[0].fill.gradient;
    EXPECT_EQ (paths[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 400.0f, 175.0f));
    EXPECT_EQ (gradient.getColourAtPosition (0.0).getARGB(), 0xff131415u);
    EXPECT_EQ (gradient.getColourAtPosition (1.0).getARGB(), 0xff0e0f10u);
    EXPECT_EQ (gradient.point1.y, 0.0f);
    EXPECT_EQ (gradient.point2.y, 175.0f);
    EXPECT_EQ (gradient.point1.x, gradient.point2.x);
    EXPECT_EQ (paneltest::solidColour (paths[1]), 0xffd2e1ebu);

    // The text block, against the same layout drawn at the origin.
    const auto area = looks.textArea.toFloat();
    ASSERT_GT (area.getHeight(), 20.0f); // a tenth of it is more than a rounding step
    GlyphPlacementRecorder atOrigin (400, 175);
    {
        juce::Graphics g (atOrigin);
        looks.layout.draw (g, { 0.0f, 0.0f, looks.layout.getWidth(), looks.layout.getHeight() });
    }

    ASSERT_FALSE (atOrigin.glyphOrigins.empty());
    ASSERT_GE (inBox.glyphOrigins.size(), atOrigin.glyphOrigins.size());
    const juce::Point<float> blockTopLeft (area.getX() + (area.getWidth() - looks.layout.getWidth()) / 2.0f,
                                           area.getY() + 0.1f * area.getHeight());

    size_t misplaced = 0;

    for (size_t i = 0; i < atOrigin.glyphOrigins.size(); ++i)
        if (inBox.glyphOrigins[i].getDistanceFrom (atOrigin.glyphOrigins[i] + blockTopLeft) > 1.0e-3f)
            ++misplaced;

    EXPECT_EQ (misplaced, 0u) << "the block starts at " << (inBox.glyphOrigins[0] - atOrigin.glyphOrigins[0]).toString()
                              << ", not at " << blockTopLeft.toString();

    dialog.setLookAndFeel (nullptr);
}

// As a menu window paints: the framework fills the opaque window white, then asks the look.
TEST (MenuBarLookAndFeel, BackgroundIsDarkToTheEdgeWithAnOuterAndAnInnerOutline)
{
    MenuBarLookAndFeel looks;
    constexpr int w = 120, h = 80;

    juce::Image image (juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        looks.drawPopupMenuBackground (g, w, h);
    }

    const juce::Colour top (0xff101112), outer (0xff384452), inner = top.overlaidWith (juce::Colour (0xb44e4f51));

    EXPECT_EQ (pixelsOff (ringOf (image, 0), top), 0) << "the edge";
    EXPECT_EQ (pixelsOff (ringOf (image, 1), outer), 0) << "the outer outline";
    EXPECT_EQ (pixelsOff (ringOf (image, 2), top, 1), 0) << "between the outlines";
    EXPECT_EQ (pixelsOff (ringOf (image, 3), inner, 1), 0) << "the inner outline";
    EXPECT_EQ (pixelsOff (ringOf (image, 4), top, 1), 0) << "inside the inner outline";
    EXPECT_EQ (pixelsOff (ringOf (image, 30), top, 1), 0) << "the middle";

    // The panel's fill: the dark over the whole window, then the gradient from one pixel in, top
    // to bottom of the window.
    RecordingGraphics recorder (w, h);
    {
        juce::Graphics g (recorder);
        looks.drawPopupMenuBackground (g, w, h);
    }

    const auto fills = opsOfKind (recorder.ops, DrawOp::Kind::rect);
    ASSERT_GE (fills.size(), 2u);
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h));
    EXPECT_EQ (paneltest::solidColour (fills[0]), 0xff101112u);
    EXPECT_EQ (fills[1].bounds, juce::Rectangle<float> (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f));
    ASSERT_TRUE (fills[1].isGradient());
    const auto& gradient = *fills[1].fill.gradient;
    EXPECT_EQ (gradient.getColourAtPosition (0.0).getARGB(), 0xff101112u);
    EXPECT_EQ (gradient.getColourAtPosition (1.0).getARGB(), 0xff0f1011u);
    EXPECT_EQ (gradient.point1.y, 0.0f);
    EXPECT_EQ (gradient.point2.y, (float) h);
}

TEST (MenuBarLookAndFeel, SectionHeadersAreWhiteBoldUpperCaseAtTheHeaderSize)
{
    MenuBarLookAndFeel looks;
    looks.headerFontSize = 16.0f;

    RecordingGraphics recorder (320, 60);
    {
        juce::Graphics g (recorder);
        looks.drawPopupMenuSectionHeader (g, { 2, 20, 300, 17 }, "Display Size");
    }

    ASSERT_EQ (recorder.ops.size(), 1u);
    const auto& header = recorder.ops[0];
    ASSERT_EQ (header.kind, DrawOp::Kind::text);
    EXPECT_EQ (header.glyphs, glyphsOf (header.font, "DISPLAY SIZE"));
    EXPECT_TRUE (header.font.isBold());
    EXPECT_FLOAT_EQ (header.font.getHeight(), 16.0f);
    EXPECT_EQ (header.colour().getARGB(), 0xffffffffu);
    EXPECT_EQ (header.bounds, juce::Rectangle<float> (12.0f, 20.0f, 280.0f, 17.0f));
}

// Ticked items differ only by bold text (no tick mark); "Make Default" draws its checkbox before
// the label and colours the label by the tick alone.
TEST (MenuBarLookAndFeel, ItemsShowTheirStateByWeightAndColourInTheirTextBox)
{
    MenuBarLookAndFeel looks;
    looks.itemFontSize = 14.0f;
    const juce::Rectangle<int> area (0, 40, 200, 24);

    // The text box: (x + 16, y + 1, w - 32, h - 2); "Make Default" moves it right by
    // round(0.9 x 24) = 22.
    const juce::Rectangle<float> plainBox (16.0f, 41.0f, 168.0f, 22.0f), checkboxLabel (38.0f, 41.0f, 146.0f, 22.0f);

    const struct
    {
        const char* text;
        bool highlighted, ticked;
        juce::uint32 textColour;
        juce::Rectangle<float> textBox;
        size_t otherOps; // the highlight, the checkbox's fill and outline, its tick
    } cases[] = {
        { "100%", false, false, 0xf0e6eef2u, plainBox, 0 },
        { "100%", false, true, 0xf0e6eef2u, plainBox, 0 },
        { "100%", true, false, 0xffffffffu, plainBox, 1 },
        { "100%", true, true, 0xffffffffu, plainBox, 1 },
        { "Make Default", false, true, 0xf0f5faffu, checkboxLabel, 3 },
        { "Make Default", true, true, 0xf0f5faffu, checkboxLabel, 4 },
        { "Make Default", false, false, 0x84b4c2d4u, checkboxLabel, 2 },
        { "Make Default", true, false, 0x84b4c2d4u, checkboxLabel, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.highlighted ? ", highlighted" : "") + (c.ticked ? ", ticked" : ""));
        const auto ops = recordMenuItem (looks, area, c.text, c.highlighted, c.ticked);

        const auto texts = opsOfKind (ops, DrawOp::Kind::text);
        ASSERT_EQ (texts.size(), 1u);
        const auto& label = texts[0];
        EXPECT_EQ (label.glyphs, glyphsOf (label.font, c.text));
        EXPECT_EQ (label.font.isBold(), c.ticked);
        EXPECT_FLOAT_EQ (label.font.getHeight(), 14.0f);
        EXPECT_EQ (label.colour().getARGB(), c.textColour);
        EXPECT_EQ (label.bounds, c.textBox);
        EXPECT_EQ (ops.size() - 1, c.otherOps);

        if (c.highlighted)
        {
            ASSERT_FALSE (ops.empty());
            EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (4.0f, 41.0f, 192.0f, 22.0f));
            EXPECT_EQ (ops[0].colour().getARGB(), 0x28ffffffu);
        }
    }
}
