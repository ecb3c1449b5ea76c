// The preset menu: the factory presets, then one submenu per user preset with Load, Rename
// and Delete.

#include "MenuBar.h"
#include "Rounding.h"

#include <algorithm>
#include <optional>

namespace
{
// Item ids: a base per kind of item plus the index of the preset in the list shown.
constexpr int firstFactoryItemId = 1000;
constexpr int lastFactoryItemId = 1999;
constexpr int firstLoadItemId = 2000;
constexpr int firstRenameItemId = 5000;
constexpr int firstDeleteItemId = 8000;
constexpr int lastDeleteItemId = 910000;

// Each user item kind has 3000 ids before the next kind's begin: a longer list is cut there, so
// that no id of a later entry lands on an item of another preset.
constexpr int maxListedUserPresets = firstRenameItemId - firstLoadItemId;

// The name the menu showed at this index, when the processor still lists that very name there.
std::optional<juce::String> stillListedAt (const juce::StringArray& shown, const juce::StringArray& fresh, int index)
{
    if (index < 0 || index >= shown.size() || index >= fresh.size())
        return {};

    if (fresh[index] != shown[index]) // case-sensitive: another file is another preset
        return {};

    return fresh[index];
}
} // namespace

MenuBar::PresetMenu MenuBar::buildPresetMenu()
{
    PresetMenu result;
    auto& menu = result.menu;
    auto& shown = result.shown;

    if (presettableProcessor == nullptr)
        return result;

    menu.setLookAndFeel (&menuLookAndFeel);

    const auto current = presettableProcessor->getCurrentPresetName();
    const bool isUser = presettableProcessor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");
    shown.factory = presettableProcessor->getFactoryPresetNames();
    shown.factory.removeRange (lastFactoryItemId - firstFactoryItemId + 1, shown.factory.size());

    for (int i = 0; i < shown.factory.size(); ++i)
        menu.addItem (firstFactoryItemId + i, shown.factory[i], true, ! isUser && shown.factory[i] == current);

    shown.user = presettableProcessor->getUserPresetNames();
    shown.user.removeRange (maxListedUserPresets, shown.user.size());

    if (shown.user.isEmpty())
        return result;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    // The submenus take the look of the menu window they open from: a look of their own would
    // be kept by the copies inside the menu after the bar, and its look, are gone.
    for (int i = 0; i < shown.user.size(); ++i)
    {
        juce::PopupMenu actions;
        actions.addItem (firstLoadItemId + i, "Load");
        actions.addItem (firstRenameItemId + i, "Rename");
        actions.addItem (firstDeleteItemId + i, "Delete");
        menu.addSubMenu (shown.user[i], actions, true);
    }

    return result;
}

juce::PopupMenu::Options MenuBar::presetMenuOptions() { return menuOptionsAt (presetButton, 4.0f, 180.0f); }

void MenuBar::showPresetMenu()
{
    if (presettableProcessor == nullptr)
        return;

    applyMenuMetrics();
    auto presetMenu = buildPresetMenu();

    showTrackedMenu (
        std::move (presetMenu.menu), presetMenuOptions(),
        [safeThis = juce::Component::SafePointer<MenuBar> (this), shown = std::move (presetMenu.shown)] (int itemId)
        {
            if (safeThis != nullptr)
                safeThis->handlePresetMenuResult (itemId, shown);
        });
}

std::optional<MenuBar::PresetMenuChoice> MenuBar::presetMenuChoiceFor (int itemId) noexcept
{
    if (itemId >= firstFactoryItemId && itemId <= lastFactoryItemId)
        return PresetMenuChoice { PresetMenuAction::applyFactory, itemId - firstFactoryItemId };

    if (itemId >= firstLoadItemId && itemId < firstRenameItemId)
        return PresetMenuChoice { PresetMenuAction::load, itemId - firstLoadItemId };

    if (itemId >= firstRenameItemId && itemId < firstDeleteItemId)
        return PresetMenuChoice { PresetMenuAction::rename, itemId - firstRenameItemId };

    if (itemId >= firstDeleteItemId && itemId <= lastDeleteItemId)
        return PresetMenuChoice { PresetMenuAction::remove, itemId - firstDeleteItemId };

    return {}; // 0 (dismissed) and every other id
}

void MenuBar::handlePresetMenuResult (int itemId, const PresetMenuNames& shown)
{
    const auto choice = presetMenuChoiceFor (itemId);

    if (! choice || presettableProcessor == nullptr)
        return;

    const bool isFactory = choice->action == PresetMenuAction::applyFactory;
    const auto name = isFactory
                          ? stillListedAt (shown.factory, presettableProcessor->getFactoryPresetNames(), choice->index)
                          : stillListedAt (shown.user, presettableProcessor->getUserPresetNames(), choice->index);

    if (! name)
        return;

    switch (choice->action)
    {
        case PresetMenuAction::applyFactory:
            presettableProcessor->applyFactoryPreset (*name);
            refreshPresetButtonText();
            break;

        case PresetMenuAction::load:
            if (presettableProcessor->loadUserPreset (*name))
                refreshPresetButtonText();
            break;

        case PresetMenuAction::rename: showRenamePresetDialog (*name); break;

        case PresetMenuAction::remove: confirmDeletePreset (*name); break;
    }
}
