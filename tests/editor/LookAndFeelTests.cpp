#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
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
