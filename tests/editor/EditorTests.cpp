#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
struct Editor : CleanPreferences
{
    QLXAudioProcessor processor;
    std::unique_ptr<QLXAudioProcessorEditor> editor;

    void SetUp() override
    {
        CleanPreferences::SetUp();
        editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
    }

    MenuBar& bar() { return EditorAccess::menuBar (*editor); }
    QLXGUI& panel() { return EditorAccess::controlPanel (*editor); }
};
} // namespace

TEST_F (Editor, MenuBarAcrossTheTopAndThePanelBelow)
{
    const struct
    {
        int width, height, menuHeight;
    } cases[] = { { 1000, 815, 65 }, { 1000, 800, 64 } };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.menuHeight));
        EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, c.menuHeight, c.width, c.height - c.menuHeight));
    }
}

TEST_F (Editor, AfterConstructionThePanelRefreshesAt30HzAndTheBarIsWired)
{
    EXPECT_TRUE (panel().isTimerRunning());
    EXPECT_EQ (panel().getTimerInterval(), 33);
    EXPECT_EQ (BarAccess::timerInterval (bar()), 125);
    EXPECT_TRUE (BarAccess::settingsButton (bar()).isVisible());
    EXPECT_TRUE (panel().isVisible());
    EXPECT_TRUE (bar().isVisible());

    // The bar lies in front of the panel; the tooltip window is the editor's own child.
    EXPECT_GT (editor->getIndexOfChildComponent (&bar()), editor->getIndexOfChildComponent (&panel()));
    EXPECT_EQ (EditorAccess::tooltipWindow (*editor).getParentComponent(), editor.get());
    EXPECT_TRUE (editor->isResizable());

    // The bar talks to this processor: an edit shows in its preset name within one tick.
    qlxtest::knobGesture (processor, "drive", 12.0f, "Edit Drive");
    BarAccess::tick (bar());
    EXPECT_TRUE (ButtonAccess::caption (BarAccess::presetButton (bar())).startsWith ("Presets *"));
    EXPECT_TRUE (BarAccess::undoButton (bar()).isEnabled());
}

// The whole editor rendered offscreen at the default sizes of a 1920 x 1055 display.
TEST_F (Editor, RendersAtEachScale)
{
    const auto metrics = productAppData();

    for (auto scale : { Scale::percent50, Scale::percent100, Scale::percent150 })
    {
        const auto name = MenuBar::guiScalePresetToString (scale);
        SCOPED_TRACE (name);
        const auto size = detail::defaultWindowSize (metrics, { 0, 0, 1920, 1055 }, EditorAccess::scaleOf (scale));
        editor->setSize (size.width, size.height);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        guitest::saveArtefact (image, "editor-" + name + ".png");

        // The bar's own background between its buttons, and every button drawing something.
        const auto barBackground = juce::Colour (0xff0a0b0c);
        EXPECT_EQ (image.getPixelAt (size.width / 2, 1), barBackground);

        for (auto* button :
             { &BarAccess::undoButton (bar()), &BarAccess::redoButton (bar()), &BarAccess::presetButton (bar()),
               &BarAccess::saveButton (bar()), &BarAccess::settingsButton (bar()) })
        {
            int drawn = 0;
            const auto area = button->getBounds();

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    drawn += image.getPixelAt (x, y) != barBackground ? 1 : 0;

            EXPECT_GT (drawn, area.getWidth() * area.getHeight() / 20) << button->getName();
        }

        // The panel below the bar draws its artwork.
        EXPECT_NE (image.getPixelAt (size.width / 2, bar().getBottom() + panel().getHeight() / 2), barBackground);
    }
}
