// The preset menu and the preset dialogs in a real window under Xvfb, driven with the X server's
// own pointer and keyboard.

#include "EditorWindowSupport.h"
#include "MenuRenderChecks.h"
#include "PresetTestSupport.h"
#include "panel/PanelTestSupport.h"

#include <typeinfo>

using namespace presettest;

namespace
{
// Waits until the bar's newest dialog carries this title, the window manager has placed it and
// it holds the keyboard focus; null when none came.
juce::AlertWindow* waitForDialog (MenuBar& bar, const juce::String& title)
{
    juce::AlertWindow* found = nullptr;
    pumpUntil (
        [&]
        {
            auto* dialog = newestDialog (bar);
            found = dialog != nullptr && dialog->getName() == title ? dialog : nullptr;
            return found != nullptr;
        });

    if (found == nullptr || ! guitest::waitForSettledWindow (*found, *found) || ! guitest::waitForFocusInside (*found))
        return nullptr;

    return found;
}

void closeMenus (MenuBar& bar)
{
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([&] { return menuWindowsOf (bar).empty(); });
}

// The submenu window a menu window opened, once the pointer has rested on its entry.
juce::Component* submenuWindowOf (MenuBar& bar, juce::Component& menuWindow, const juce::String& entry,
                                  Pointer& pointer)
{
    auto* item = menuItemTitled (menuWindow, entry);

    if (item == nullptr)
        return nullptr;

    pointer.hover (Pointer::centreOf (*item));

    if (! pumpUntil ([&] { return menuWindowsOf (bar).size() == 2; }))
        return nullptr;

    for (auto* window : menuWindowsOf (bar))
        if (window != &menuWindow)
            return window;

    return nullptr;
}

// Clicks the preset button and rests on a user preset's entry until its submenu opens; starts
// again when the framework closed the menu on its own. Null when it never opened.
juce::Component* openSubmenu (Pointer& pointer, ShownEditor& shown, const juce::String& preset)
{
    auto& bar = shown.bar();

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        closeMenus (bar);
        shown.bringToFront();
        pointer.click (BarAccess::presetButton (bar));

        if (! waitForMenu (bar))
            continue;

        if (auto* submenu = submenuWindowOf (bar, *menuWindowsOf (bar).front(), preset, pointer))
            return submenu;
    }

    return nullptr;
}

// Opens a user preset's submenu and clicks one of its items.
void chooseFromSubmenu (Pointer& pointer, ShownEditor& shown, const juce::String& preset, const juce::String& title)
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (auto* submenu = openSubmenu (pointer, shown, preset);
            submenu != nullptr && clickMenuItem (pointer, submenu, title))
            return;

    FAIL() << "the menu kept closing before " << preset << " / " << title << " could be clicked";
}

// Types into a dialog's name field as a user does (the field has the focus and its text is
// selected, so typing replaces it), then presses Return.
void typeNameAndReturn (RealInput& input, juce::AlertWindow& dialog, const char* name)
{
    auto* field = dialog.getTextEditor ("presetName");
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false); }))
        << "the name field has no focus; it is on "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                ? typeid (*juce::Component::getCurrentlyFocusedComponent()).name()
                : "nothing");

    input.typeText (name);
    input.flush();
    ASSERT_TRUE (pumpUntil ([&] { return field->getText() == name; })) << "typed " << field->getText();

    juce::Component::SafePointer<juce::AlertWindow> alive (&dialog);
    input.tapReturnKey();
    input.flush();
    ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr; })) << "Return left the dialog open";
}

// Return closes the success message at once.
void acknowledgeSuccess (RealInput& input, MenuBar& bar)
{
    auto* message = waitForDialog (bar, "Success");
    ASSERT_NE (message, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> alive (message);
    input.tapReturnKey();
    input.flush();
    ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr; }, 1000));
}
} // namespace

TEST_F (EditorWindow, PresetMenuOpensOnAClickAndAFactoryPresetMovesTheKnobsUntilUndo)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";
    writePresetFile (shown.processor, "Bass", "b");
    writePresetFile (shown.processor, "Lead", "l");
    shown.processor.applyFactoryPreset ("Vintage Sampler"); // shown in bold
    shown.bringToFront();

    auto& bar = shown.bar();
    auto& presetButton = BarAccess::presetButton (bar);
    auto& bits = QLXGUITestAccess::knob (shown.panel(), paneltest::bits);
    ASSERT_EQ (bits.getValue(), 12.0);

    pointer.click (presetButton);
    ASSERT_TRUE (waitForMenu (bar));
    auto* menu = menuWindowsOf (bar).front();

    // What is on screen: items of the bar's item height, at least the minimum width, and a
    // submenu that opens when the pointer rests on a user preset.
    const auto itemHeight = BarAccess::menuLookAndFeel (bar).itemHeight;
    ASSERT_NE (menuItemTitled (*menu, "Broken Clock"), nullptr);
    EXPECT_EQ (menuItemTitled (*menu, "Broken Clock")->getHeight(), itemHeight);
    EXPECT_GE (menu->getWidth(), BarAccess::presetMenuOptions (bar).getMinimumWidth());
    const auto render = menu->createComponentSnapshot (menu->getLocalBounds());
    guitest::saveArtefact (render, "preset-menu.png");
    expectDarkEdge (render, "the preset menu");

    auto* submenu = submenuWindowOf (bar, *menu, "Lead", pointer);

    if (submenu == nullptr) // the framework closed the menu on its own: open it again
        submenu = openSubmenu (pointer, shown, "Lead");

    ASSERT_NE (submenu, nullptr) << "the submenu of Lead never opened";

    for (auto* title : { "Load", "Rename", "Delete" })
    {
        auto* item = menuItemTitled (*submenu, title);
        ASSERT_NE (item, nullptr) << title;
        EXPECT_EQ (item->getHeight(), itemHeight) << title;
    }

    const auto submenuRender = submenu->createComponentSnapshot (submenu->getLocalBounds());
    guitest::saveArtefact (submenuRender, "preset-submenu.png");
    expectDarkEdge (submenuRender, "the submenu of a user preset");

    closeMenus (bar);
    chooseFromMenuOpenedBy (pointer, bar, presetButton, "Broken Clock");

    EXPECT_TRUE (pumpUntil ([&] { return bits.getValue() == 7.0; })) << bits.getValue();
    EXPECT_EQ (ButtonAccess::caption (presetButton), "Broken Clock" + presetCaptionArrow);

    auto& undo = BarAccess::undoButton (bar);
    ASSERT_TRUE (pumpUntil ([&] { return undo.isEnabled(); }, 1000));
    pointer.click (undo);
    EXPECT_TRUE (pumpUntil ([&] { return bits.getValue() == 12.0; }));
    EXPECT_TRUE (pumpUntil (
        [&] { return ButtonAccess::caption (presetButton) == "Vintage Sampler" + presetCaptionArrow; }, 1000));
}

TEST_F (EditorWindow, SaveRenameAndDeleteAPresetThroughTheDialogsAndItsSubmenu)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";
    shown.bringToFront();
    auto& bar = shown.bar();
    auto& processor = shown.processor;

    pointer.click (BarAccess::saveButton (bar));
    auto* save = waitForDialog (bar, "Save Preset");
    ASSERT_NE (save, nullptr);
    typeNameAndReturn (input, *save, "My Lead");
    acknowledgeSuccess (input, bar);
    EXPECT_TRUE (presetFile (processor, "My Lead").existsAsFile());
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "My Lead" + presetCaptionArrow);

    chooseFromSubmenu (pointer, shown, "My Lead", "Rename");
    auto* rename = waitForDialog (bar, "Rename Preset");
    ASSERT_NE (rename, nullptr);
    typeNameAndReturn (input, *rename, "Bass");
    acknowledgeSuccess (input, bar);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Bass"));
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Bass" + presetCaptionArrow);

    chooseFromSubmenu (pointer, shown, "Bass", "Delete");
    auto* confirm = waitForDialog (bar, "Delete Preset?");
    ASSERT_NE (confirm, nullptr);
    pointer.click (*buttonTitled (*confirm, "Delete"));
    acknowledgeSuccess (input, bar);
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar)), "Presets" + presetCaptionArrow);
}

TEST_F (EditorWindow, ClosingTheEditorWhileTheSaveDialogIsOpenSavesNothing)
{
    ShownEditor shown ({ 40, 40 });
    ASSERT_TRUE (shown.settled) << "the window manager never settled the window";
    shown.bringToFront();

    pointer.click (BarAccess::saveButton (shown.bar()));
    juce::Component::SafePointer<juce::AlertWindow> save (waitForDialog (shown.bar(), "Save Preset"));
    ASSERT_NE (save, nullptr);
    input.typeText ("Unsaved");
    input.flush();

    StderrCapture output;
    shown.close();
    pumpMessages (300); // the dialog's callback runs now, and finds nothing to do
    const auto printed = output.finish();

    EXPECT_FALSE (printed.contains ("Assertion failure")) << printed;
    EXPECT_EQ (save, nullptr);
    EXPECT_TRUE (shown.processor.getUserPresetNames().isEmpty());
}
