#pragma once

#include "AppData.h"
#include "DialogLookAndFeel.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"
#include "PresettableProcessor.h"
#include "ResolutionMode.h"
#include "UserPreferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The strip across the top of the editor: Undo and Redo, the current preset's name, Save, and
// the gear that opens the settings menu. It reaches the processor only through its
// PresettableProcessor side, and polls it every 125 ms.
class MenuBar : public juce::Component,
                private juce::Timer
{
public:
    enum class GuiScalePreset : int { percent50 = 0, percent75 = 1, percent100 = 2, percent125 = 3, percent150 = 4 };

    using ResolutionMode = ::ResolutionMode;

    MenuBar();
    ~MenuBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setProcessor (PresettableProcessor* processor);
    void setAppData (const AppData& newAppData);
    void setShowSettings (bool show);
    void setGuiScalePreset (GuiScalePreset preset);
    void setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback);

    void refreshPresetButtonText();

    void showPresetMenu();
    void showSavePresetDialog();
    void showSettingsMenu();

    GuiScalePreset getSavedDefaultGuiScalePreset() const;
    static juce::String guiScalePresetToString (GuiScalePreset preset);

    // Sizes a dialog (at least 175 high, never larger than the plug-in window) and centres it
    // on the plug-in window.
    void centerDialogInWindow (juce::AlertWindow& dialog);

private:
    friend struct MenuBarTestAccess;

    struct MenuMetrics
    {
        float itemFontSize = 0.0f;
        float headerFontSize = 0.0f;
        int itemHeight = 0;
    };

    struct Layout
    {
        MenuMetrics menu;
        juce::Rectangle<int> undo, redo, preset, save, settings;
        float undoRedoIconSize = 0.0f;
        float settingsIconSize = 0.0f;
    };

    static MenuMetrics menuMetricsFor (float barHeight) noexcept;
    static Layout layoutFor (int width, int height) noexcept;
    static juce::String presetButtonTextFor (const juce::String& displayName);

    void timerCallback() override;
    void updateUndoRedoButtons();
    void updateSettingsButtonVisibility();
    void applyMenuMetrics();
    void performUndo();
    void performRedo();

    juce::PopupMenu buildSettingsMenu();
    void handleSettingsMenuResult (int itemId);

    // Every menu and dialog the bar opens is remembered, so that closing the editor can end
    // them (with result 0) before the looks they draw with are gone.
    void showTrackedMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                          std::function<void (int)> onResult);
    void trackDialog (juce::AlertWindow& dialog);
    void dismissOpenMenusAndDialogs();

    //==============================================================================
    PresettableProcessor* presettableProcessor = nullptr;
    UserPreferences userPreferences;
    AppData appData;

    IconButton undoButton { "Undo" };
    IconButton redoButton { "Redo" };
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };

    GuiScalePreset guiScalePreset = GuiScalePreset::percent100;
    bool showSettings = false;
    bool showUndoRedo = true;
    std::function<void (GuiScalePreset)> onGuiScalePresetChanged;

    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0c };

    std::vector<juce::Component::SafePointer<juce::Component>> openMenus;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
