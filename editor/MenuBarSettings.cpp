// The settings menu: the window scale presets and the "Make Default" switch.

#include "MenuBar.h"

#include <cmath>

namespace
{
constexpr int firstScaleItemId = 920001; // 50 % ... 150 % are 920001 ... 920005
constexpr int lastScaleItemId = 920005;
// The scale and switch ids lie above the preset menu's last id, 910000; 920006 is not used.
constexpr int makeDefaultItemId = 920007;

// An item's id is firstScaleItemId plus the enum's integer value, and the handler casts the offset
// back, so this relies on percent50 ... percent150 being 0 ... 4.
constexpr MenuBar::GuiScalePreset allScalePresets[] = {
    MenuBar::GuiScalePreset::percent50, MenuBar::GuiScalePreset::percent75, MenuBar::GuiScalePreset::percent100,
    MenuBar::GuiScalePreset::percent125, MenuBar::GuiScalePreset::percent150
};
} // namespace

juce::String MenuBar::guiScalePresetToString (GuiScalePreset preset)
{
    switch (preset)
    {
        case GuiScalePreset::percent50: return "50";
        case GuiScalePreset::percent75: return "75";
        case GuiScalePreset::percent100: return "100";
        case GuiScalePreset::percent125: return "125";
        case GuiScalePreset::percent150: return "150";
    }

    // Reached only for a value outside the five enumerators.
    return "100";
}

MenuBar::GuiScalePreset MenuBar::getSavedDefaultGuiScalePreset() const
{
    // Starts from "100", kept when no settings file is configured yet.
    auto stored = userPreferences.sanitizeGuiScalePreset ("100");

    if (auto* settings = userPreferences.getUserSettings())
        stored = userPreferences.sanitizeGuiScalePreset (
            settings->getValue (UserPreferences::defaultGuiScalePresetKey, stored));

    stored = stored.trim().toLowerCase();

    // percent100 is skipped because it is the result anyway when nothing else matches.
    for (auto preset : allScalePresets)
        if (preset != GuiScalePreset::percent100 && stored == guiScalePresetToString (preset))
            return preset;

    return GuiScalePreset::percent100;
}

juce::PopupMenu MenuBar::buildSettingsMenu()
{
    // Read once as the menu is built, so the tick shows the state at opening; hence the menu is
    // reopened after a toggle.
    const bool makeDefaultTicked = userPreferences.isGuiScaleAutoSaveEnabled();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Display Size");

    // The scale in use is ticked, which this menu's look draws as bold text.
    for (auto preset : allScalePresets)
        menu.addItem (firstScaleItemId + (int) preset, guiScalePresetToString (preset) + "%", true,
                      guiScalePreset == preset);

    menu.addSeparator();
    menu.addItem (makeDefaultItemId, "Make Default", true, makeDefaultTicked);
    return menu;
}

juce::PopupMenu::Options MenuBar::settingsMenuOptions() { return menuOptionsAt (settingsButton, 2.8f, 130.0f); }

void MenuBar::showSettingsMenu()
{
    // Without a callback the menu is not shown at all, since a chosen scale could not be applied.
    if (onGuiScalePresetChanged == nullptr)
        return;

    applyMenuMetrics();

    showTrackedMenu (buildSettingsMenu(), settingsMenuOptions(),
                     [safeThis = juce::Component::SafePointer<MenuBar> (this)] (int itemId)
                     {
                         // The menu bar may be deleted while the menu is open; the SafePointer
                         // then reads null and the result is dropped.
                         if (safeThis != nullptr)
                             safeThis->handleSettingsMenuResult (itemId);
                     });
}

void MenuBar::handleSettingsMenuResult (int itemId)
{
    // Dismissal (0) and ids outside both ranges fall through and do nothing.
    if (itemId >= firstScaleItemId && itemId <= lastScaleItemId)
    {
        const auto preset = static_cast<GuiScalePreset> (itemId - firstScaleItemId);
        guiScalePreset = preset;

        // With "Make Default" on, every chosen scale also becomes the stored default.
        if (userPreferences.isGuiScaleAutoSaveEnabled())
            userPreferences.saveDefaultGuiScalePreset (guiScalePresetToString (preset));

        if (onGuiScalePresetChanged != nullptr)
            onGuiScalePresetChanged (preset);

        return;
    }

    if (itemId == makeDefaultItemId)
    {
        const bool wasOn = userPreferences.isGuiScaleAutoSaveEnabled();
        userPreferences.saveGuiScaleAutoSaveEnabled (! wasOn);

        // Turning it on makes the scale in use the default at once; turning it off keeps the default.
        if (! wasOn)
            userPreferences.saveDefaultGuiScalePreset (guiScalePresetToString (guiScalePreset));

        // Reopen so the user sees the new tick.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<MenuBar> (this)]
            {
                // Runs after the current menu has closed, so the new menu is built with the
                // freshly stored tick.
                if (safeThis != nullptr)
                    safeThis->showSettingsMenu();
            });
    }
}
