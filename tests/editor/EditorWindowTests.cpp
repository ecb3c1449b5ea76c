// The editor in real windows under Xvfb, driven with the X server's own pointer.

#include "EditorWindowSupport.h"
#include "MenuRenderChecks.h"
#include "panel/PanelTestSupport.h"

#include <cmath>

using namespace editortest;

namespace
{
// The strip of a "Make Default" item where its checkbox sits, in its menu window: from 16 pixels
// in, as wide as the box can be (0.52 of the item's inner height), which ends before the label.
juce::Rectangle<int> checkboxColumnOf (juce::Component& item)
{
    const auto bounds = item.getBounds();
    const auto side = (int) std::ceil (0.52f * (float) (bounds.getHeight() - 2));
    return { bounds.getX() + 16, bounds.getY(), side + 1, bounds.getHeight() };
}

int brightestIn (const juce::Image& render, juce::Rectangle<int> area)
{
    int brightest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = std::max (brightest, (int) render.getPixelAt (x, y).getRed());

    return brightest;
}

// The tick is drawn near white; the box's outline, ticked or not, and the highlight stay far
// darker in the red channel.
bool showsTickIn (const juce::Image& render, juce::Rectangle<int> area) { return brightestIn (render, area) >= 0xd0; }

// The same two seconds of a sine through the chain, from the same starting state.
std::vector<float> renderSound (QLXAudioProcessor& p)
{
    QLXAudioProcessorTestAccess::rngState (p) = 0x2468ace1u;
    p.prepareToPlay (48000.0, 512);

    std::vector<float> out;
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int b = 0; b < 16; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample (ch, i, 0.5f * std::sin (0.031f * (float) (b * 512 + i)));

        p.processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }

    return out;
}
} // namespace

TEST_F (EditorWindow, UndoAndRedoButtonsBringBackTheKnobAndTheSound)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";

    const auto before = renderSound (shown.processor);
    auto& knob = QLXGUITestAccess::knob (shown.panel(), paneltest::bits);

    const auto start = Pointer::centreOf (knob);
    pointer.drag (start, start + juce::Point<int> (0, -40), 8); // up: more bits

    const auto dragged = knob.getValue();
    ASSERT_GT (dragged, 12.0);
    const auto afterDrag = renderSound (shown.processor);
    ASSERT_NE (afterDrag, before);

    auto& undo = BarAccess::undoButton (shown.bar());
    auto& redo = BarAccess::redoButton (shown.bar());
    ASSERT_TRUE (pumpUntil ([&] { return undo.isEnabled(); }, 1000)); // within a tick or so

    pointer.click (undo);
    EXPECT_TRUE (pumpUntil ([&] { return knob.getValue() == 12.0; }));
    EXPECT_EQ (qlxtest::value (shown.processor, "bits"), 12.0f);
    EXPECT_EQ (renderSound (shown.processor), before);

    ASSERT_TRUE (pumpUntil ([&] { return redo.isEnabled() && ! undo.isEnabled(); }, 1000));
    pointer.click (redo);
    EXPECT_TRUE (pumpUntil ([&] { return knob.getValue() == dragged; }));
    EXPECT_EQ (renderSound (shown.processor), afterDrag);
}

TEST_F (EditorWindow, SettingsMenuOpensFromTheGearAndPicking150PercentResizesTheWindow)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";
    shown.bringToFront();
    auto& bar = shown.bar();

    pointer.click (BarAccess::settingsButton (bar));
    ASSERT_TRUE (waitForMenu (bar));
    auto* menu = menuWindowsOf (bar).front();

    // What is on screen: the header, the five scales with 100 % in bold, and the switch.
    for (auto* title : { "Display Size", "50%", "75%", "100%", "125%", "150%", "Make Default" })
        EXPECT_NE (menuItemTitled (*menu, title), nullptr) << title;

    const auto itemHeight = BarAccess::menuLookAndFeel (bar).itemHeight;
    EXPECT_EQ (menuItemTitled (*menu, "150%")->getHeight(), itemHeight);
    EXPECT_GE (menu->getWidth(), BarAccess::settingsMenuOptions (bar).getMinimumWidth());
    const auto render = menu->createComponentSnapshot (menu->getLocalBounds());
    guitest::saveArtefact (render, "settings-menu.png");
    expectDarkEdge (render, "the settings menu");

    chooseFromMenuOpenedBy (pointer, bar, BarAccess::settingsButton (bar), "150%");

    const auto metrics = productAppData();
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (shown.editor->getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto expected = detail::defaultWindowSize (metrics, display->userArea, 1.5);

    EXPECT_TRUE (pumpUntil ([&] { return sizeOf (*shown.editor) == expected; }))
        << "now " << shown.editor->getWidth() << " x " << shown.editor->getHeight();
    EXPECT_EQ (savedSize (shown.processor), expected);
    EXPECT_EQ (EditorAccess::guiScalePreset (*shown.editor), Scale::percent150);
    EXPECT_EQ (visibleMenuWindows(), 0);
    EXPECT_FALSE (preferencesFile().exists()); // "Make Default" is off
}

TEST_F (EditorWindow, MakeDefaultReopensTheMenuWithItsTick)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";
    shown.bringToFront();
    auto& bar = shown.bar();

    juce::Component::SafePointer<juce::Component> menu;
    juce::Image renderBefore;
    chooseFromMenu (pointer, bar, "Make Default",
                    [&]
                    {
                        bar.showSettingsMenu();
                        waitForMenu (bar);
                        menu = menuWindowsOf (bar).empty() ? nullptr : menuWindowsOf (bar).front();

                        if (menu != nullptr)
                            renderBefore = menu->createComponentSnapshot (menu->getLocalBounds());
                    });

    ASSERT_TRUE (pumpUntil ([&] { return BarAccess::userPreferences (bar).isGuiScaleAutoSaveEnabled(); }));
    ASSERT_TRUE (pumpUntil ([&] { return menu == nullptr && menuWindowsOf (bar).size() == 1; })); // reopened
    auto& reopened = *menuWindowsOf (bar).front();
    const auto renderAfter = reopened.createComponentSnapshot (reopened.getLocalBounds());
    guitest::saveArtefact (renderAfter, "settings-menu-make-default.png");

    // The item reads as ticked, and its box now shows the near-white tick it did not show before.
    ASSERT_TRUE (renderBefore.isValid());
    auto* item = menuItemTitled (reopened, "Make Default");
    ASSERT_NE (item, nullptr);
    ASSERT_NE (item->getAccessibilityHandler(), nullptr);
    EXPECT_TRUE (item->getAccessibilityHandler()->getCurrentState().isChecked());

    const auto box = checkboxColumnOf (*item);
    EXPECT_FALSE (showsTickIn (renderBefore, box)) << "before: " << brightestIn (renderBefore, box);
    EXPECT_TRUE (showsTickIn (renderAfter, box)) << "after: " << brightestIn (renderAfter, box);

    EXPECT_EQ (BarAccess::userPreferences (bar).getUserSettings()->getValue ("defaultGuiScalePreset"), "100");
}

// Closing an editor while its menus and dialogs are open ends them with result 0 before the
// looks they draw with are gone; another instance's menu stays open.
TEST_F (EditorWindow, ClosingTheEditorWithItsMenuAndADialogOpenLosesNothing)
{
    auto first = std::make_unique<ShownEditor> (juce::Point<int> { 40, 40 });
    ShownEditor second ({ 700, 200 });
    ASSERT_TRUE (first->settled && second.settled) << "the window manager never settled the windows";

    qlxtest::knobGesture (first->processor, "bits", 6.0f, "Edit Bits");
    const auto stateBefore = first->processor.createFullState().toXmlString();

    ASSERT_TRUE (openSettingsMenu (*first));
    second.bar().showSettingsMenu();
    ASSERT_TRUE (waitForMenu (second.bar()));
    ASSERT_EQ (menuWindowsOf (first->bar()).size(), 1u);
    auto* secondMenu = menuWindowsOf (second.bar()).front();

    // A dialog of the first bar, as the preset dialogs open them.
    int dialogResult = -1;
    auto* dialog = new juce::AlertWindow ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    dialog->setLookAndFeel (&BarAccess::dialogLookAndFeel (first->bar()));
    dialog->addButton ("Save", 1);
    dialog->addButton ("Cancel", 0);
    dialog->setSize (300, 120);
    first->bar().centerDialogInWindow (*dialog);
    EXPECT_EQ (dialog->getHeight(), 175); // raised to the minimum height
    EXPECT_LE (dialog->getBounds().getCentre().getDistanceFrom (first->editor->getScreenBounds().getCentre()), 1);
    BarAccess::trackDialog (first->bar(), *dialog);
    dialog->enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { dialogResult = r; }), false);
    juce::Component::SafePointer<juce::AlertWindow> dialogAlive (dialog);

    {
        StderrCapture output;
        first->close();
        const auto printed = output.finish();
        EXPECT_FALSE (printed.contains ("Assertion failure")) << printed; // e.g. a look still in use
        EXPECT_EQ (dialogAlive, nullptr);
    }

    // The other instance's menu is untouched (later the framework may close it when the focus
    // moves, as it does for any menu).
    ASSERT_EQ (menuWindowsOf (second.bar()).size(), 1u);
    EXPECT_EQ (menuWindowsOf (second.bar()).front(), secondMenu);

    pumpMessages (300); // the dismissed menu's and dialog's callbacks run now, and find nothing to do
    EXPECT_EQ (dialogResult, 0);
    EXPECT_EQ (first->processor.createFullState().toXmlString(), stateBefore);
    EXPECT_FALSE (preferencesFile().exists());

    // And the closed instance opens a new editor as before.
    auto reopened = openEditor (first->processor);
    EXPECT_NE (reopened, nullptr);
}
