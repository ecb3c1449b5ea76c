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
#include <memory>
#include <optional>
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

    // Saving: the dialog proposes a name, an existing preset is replaced only after the user
    // confirmed it, and success is acknowledged by a message that closes itself.
    void showSavePresetDialog();
    void saveUserPresetWithOverwritePrompt (const juce::String& name);
    bool userPresetExists (const juce::String& name) const;
    void showSuccessMessage (const juce::String& title, const juce::String& message);

    // Renaming and deleting a user preset, by the name the preset menu listed it under.
    void showRenamePresetDialog (const juce::String& oldName);
    void renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset (const juce::String& name);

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
    juce::PopupMenu::Options settingsMenuOptions();
    void handleSettingsMenuResult (int itemId);

    // The names a preset menu was built from, index by index: its items carry only indices,
    // and an item acts only while the processor still lists the same name at that index.
    struct PresetMenuNames
    {
        juce::StringArray factory, user;
    };

    struct PresetMenu
    {
        juce::PopupMenu menu;
        PresetMenuNames shown;
    };

    // What an item id asks for: an action on the preset at an index of the list shown.
    enum class PresetMenuAction { applyFactory, load, rename, remove };

    struct PresetMenuChoice
    {
        PresetMenuAction action;
        int index;
    };

    PresetMenu buildPresetMenu();
    juce::PopupMenu::Options presetMenuOptions();
    static std::optional<PresetMenuChoice> presetMenuChoiceFor (int itemId) noexcept;
    void handlePresetMenuResult (int itemId, const PresetMenuNames& shown);

    // Dialogs: each is drawn with the bar's look, centred on the plug-in window, remembered
    // for closing, and run modally without blocking.
    std::unique_ptr<juce::AlertWindow> createDialog (const juce::String& title, const juce::String& message,
                                                     juce::MessageBoxIconType icon);
    void runDialog (juce::AlertWindow& dialog, std::function<void (int)> onResult, bool deleteWhenDismissed);
    void runNameDialog (std::unique_ptr<juce::AlertWindow> dialog,
                        std::function<void (MenuBar&, const juce::String&)> onConfirmed);
    std::function<void (int)> whenConfirmed (std::function<void (MenuBar&)> action);
    void showOverwriteDialog (const juce::String& name, std::function<void (MenuBar&)> onConfirmed);
    void saveAndConfirm (const juce::String& name);
    void renameOverExisting (const juce::String& oldName, const juce::String& newName);

    static juce::String freePresetName (const juce::String& base, const juce::StringArray& listedNames);
    static juce::String backupNameFor (const juce::String& listedName, const juce::StringArray& listedNames);
    static std::optional<juce::String> listedPresetFor (const juce::StringArray& listedNames,
                                                        const juce::String& typedName);

    juce::PopupMenu::Options menuOptionsAt (juce::Component& button, float widthPerBarHeight, float minimumWidth);

    // Every menu and dialog the bar opens is remembered, so that closing the editor can end
    // them (with result 0) before the looks they draw with are gone.
    void showTrackedMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                          std::function<void (int)> onResult);
    void trackDialog (juce::AlertWindow& dialog);
    void dismissOpenMenusAndDialogs();

    // Ends a success message with result 0 once its time is up, unless it was closed before.
    // The bar owns these, so no close is left pending once the bar is gone.
    class MessageCloser : private juce::Timer
    {
    public:
        MessageCloser (juce::AlertWindow& message, int lifetimeMs);
        ~MessageCloser() override;

        bool isFinished() const noexcept { return message == nullptr || ! isTimerRunning(); }

    private:
        void timerCallback() override;

        juce::Component::SafePointer<juce::AlertWindow> message;
    };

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
    std::vector<std::unique_ptr<MessageCloser>> messageClosers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
