/*
 * Static forwarders into private members of the editor, the menu bar, the preferences, the icon
 * button and the dialog look-and-feel. Most return references, so a test reads or changes the live
 * member. The others call private steps directly, such as the menu bar's timer tick or its menu
 * result handlers, so a test can act on a menu choice without a popup ever opening. openEditor
 * then returns an editor as a host gets one, owned by the caller.
 */
#pragma once

#include "PluginEditor.h"

#include <memory>
#include <vector>

// The windows into the editor's private parts that the tests and benchmarks use.
struct QLXAudioProcessorEditorTestAccess
{
    using E = QLXAudioProcessorEditor;

    static MenuBar& menuBar (E& e) { return e.menuBar; }
    static QLXGUI& controlPanel (E& e) { return e.controlPanel; }
    static MenuBar::GuiScalePreset guiScalePreset (E& e) { return e.guiScalePreset; }
    // Goes through the editor's handler for a chosen preset, as a menu choice would, rather than
    // writing guiScalePreset itself.
    static void chooseScale (E& e, MenuBar::GuiScalePreset p) { e.handleGuiScalePresetChanged (p); }
    static const juce::TooltipWindow& tooltipWindow (E& e) { return e.tooltipWindow; }
    static double scaleOf (MenuBar::GuiScalePreset p) { return E::scaleOf (p); }
};

struct MenuBarTestAccess
{
    using M = MenuBar;
    using Layout = M::Layout;

    // Static, so a test can check the layout for any width and height without building a bar.
    static Layout layoutFor (int w, int h) { return M::layoutFor (w, h); }
    static juce::String presetButtonTextFor (const juce::String& name) { return M::presetButtonTextFor (name); }

    static IconButton& undoButton (M& m) { return m.undoButton; }
    static IconButton& redoButton (M& m) { return m.redoButton; }
    static IconButton& presetButton (M& m) { return m.presetButton; }
    static IconButton& saveButton (M& m) { return m.saveButton; }
    static IconButton& settingsButton (M& m) { return m.settingsButton; }
    static MenuBarLookAndFeel& menuLookAndFeel (M& m) { return m.menuLookAndFeel; }
    static DialogLookAndFeel& dialogLookAndFeel (M& m) { return m.dialogLookAndFeel; }
    static UserPreferences& userPreferences (M& m) { return m.userPreferences; }
    static M::GuiScalePreset guiScalePreset (M& m) { return m.guiScalePreset; }
    static int timerInterval (M& m) { return m.getTimerInterval(); }

    // Runs the timer callback at once, so a test need not wait timerInterval milliseconds for the
    // timer to fire.
    static void tick (M& m) { m.timerCallback(); }
    // Building a menu and handling its result are separate calls, so a test can inspect the items
    // and then hand over any item ID without a popup on screen.
    static juce::PopupMenu buildSettingsMenu (M& m) { return m.buildSettingsMenu(); }
    static juce::PopupMenu::Options settingsMenuOptions (M& m) { return m.settingsMenuOptions(); }
    static void settingsMenuResult (M& m, int itemId) { m.handleSettingsMenuResult (itemId); }
    static void trackDialog (M& m, juce::AlertWindow& w) { m.trackDialog (w); }

    using PresetMenuNames = M::PresetMenuNames;
    using PresetMenuAction = M::PresetMenuAction;
    static M::PresetMenu buildPresetMenu (M& m) { return m.buildPresetMenu(); }
    static juce::PopupMenu::Options presetMenuOptions (M& m) { return m.presetMenuOptions(); }
    static auto presetMenuChoiceFor (int itemId) { return M::presetMenuChoiceFor (itemId); }
    // The handler gets the chosen item ID together with the names the menu showed.
    static void presetMenuResult (M& m, int itemId, const PresetMenuNames& shown)
    {
        m.handlePresetMenuResult (itemId, shown);
    }

    // Static, so it can be checked against any base name and list of names without a bar.
    static juce::String freePresetName (const juce::String& base, const juce::StringArray& names)
    {
        return M::freePresetName (base, names);
    }

    // The dialogs the bar opened that are still there, oldest first.
    static std::vector<juce::AlertWindow*> openDialogs (M& m)
    {
        std::vector<juce::AlertWindow*> open;

        // Entries whose getComponent gives null are left out, so every pointer in the list is
        // non-null.
        for (auto& dialog : m.openDialogs)
            if (auto* window = dialog.getComponent())
                open.push_back (window);

        return open;
    }
};

struct UserPreferencesTestAccess
{
    // The same file, with every write refused from now on: a file the user may read but not
    // write, whoever runs the tests.
    static void refuseWrites (UserPreferences& p)
    {
        // Starts from the options that storageOptions builds for this appData and changes only
        // doNotSave.
        auto options = UserPreferences::storageOptions (p.appData);
        options.doNotSave = true;
        p.appProperties.closeFiles(); // new options apply to files opened after them
        p.appProperties.setStorageParameters (options);
        p.seenFile.reset();
    }
};

struct IconButtonTestAccess
{
    using Alphas = IconButton::StateAlphas;

    static Alphas alphasFor (bool enabled, bool over, bool down) { return IconButton::alphasFor (enabled, over, down); }
    static const juce::String& caption (const IconButton& b) { return b.caption; }
    static IconButton::IconKind iconKind (const IconButton& b) { return b.iconKind; }
    static const juce::Drawable* icon (const IconButton& b) { return b.icon.get(); }
    static bool drawsHoverBackground (const IconButton& b) { return b.drawsHoverBackground; }
    static juce::Point<float> iconSize (const IconButton& b) { return { b.iconWidth, b.iconHeight }; }
};

struct DialogLookAndFeelTestAccess
{
    // Static layout arithmetic, so it can be checked with plain numbers and no dialog on screen.
    static float buttonFontHeight (int buttonHeight) { return DialogLookAndFeel::buttonFontHeight (buttonHeight); }
    static std::vector<juce::Rectangle<int>> placedButtonBounds (float w, float h, int n)
    {
        return DialogLookAndFeel::placedButtonBounds (w, h, n);
    }
};

namespace qlxtest
{
// The editor as a host opens it.
inline std::unique_ptr<QLXAudioProcessorEditor> openEditor (QLXAudioProcessor& p)
{
    // dynamic_cast gives null when createEditor returns another type, so the returned pointer can
    // be empty.
    return std::unique_ptr<QLXAudioProcessorEditor> (dynamic_cast<QLXAudioProcessorEditor*> (p.createEditor()));
}
} // namespace qlxtest
