/*
 * Builds the menu bar's five buttons and lays them out from the bar's size. A timer polls the
 * processor to keep the preset caption and the Undo and Redo buttons up to date. Layout and menu
 * metrics are pure functions of width and height, and resized applies them to the buttons and to
 * the menu look. Every popup menu and dialog opens through showTrackedMenu or trackDialog, so the
 * destructor can stop the timer and then close them while the looks they draw with still exist.
 * setProcessor, setAppData and setShowSettings update whatever depends on them at once, without
 * waiting for the next tick.
 */
#include "MenuBar.h"

#include "Rounding.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
// Each tick refreshes the preset caption and the Undo and Redo buttons, eight times a second.
constexpr int refreshIntervalMs = 125;

// Two spaces and a small down-pointing triangle after the preset's name.
const juce::String presetButtonArrow = juce::String::fromUTF8 ("  \xe2\x96\xbe");

juce::String gearIconSvg() { return juce::String::fromUTF8 (BinaryData::gear_svg, BinaryData::gear_svgSize); }

template <typename ComponentType>
void forgetClosed (std::vector<juce::Component::SafePointer<ComponentType>>& windows)
{
    // A window the framework has deleted leaves a null SafePointer; erasing these keeps each list
    // to windows that are still alive.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());
}

using detail::roundHalfAway;
} // namespace

MenuBar::MenuBar()
{
    undoButton.setCaption ({});
    redoButton.setCaption ({});
    undoButton.setDrawsHoverBackground (false);
    redoButton.setDrawsHoverBackground (false);
    undoButton.setIconKind (IconButton::IconKind::undo);
    redoButton.setIconKind (IconButton::IconKind::redo);

    presetButton.setCaption ("Presets" + presetButtonArrow);
    saveButton.setCaption ("Save");
    settingsButton.setCaption ({});

    // If the embedded SVG does not parse, the button falls back to the vector gear that IconButton
    // draws itself.
    if (auto svg = juce::XmlDocument::parse (gearIconSvg()))
        settingsButton.setIcon (juce::Drawable::createFromSVG (*svg));
    else
        settingsButton.setIconKind (IconButton::IconKind::gear);

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
        addAndMakeVisible (*button);

    // Stays hidden until setShowSettings(true) or a scale callback makes
    // updateSettingsButtonVisibility show it.
    settingsButton.setVisible (false);

    undoButton.onClick = [this] { performUndo(); };
    redoButton.onClick = [this] { performRedo(); };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    startTimer (refreshIntervalMs);
}

MenuBar::~MenuBar()
{
    // A host may close the editor on a thread other than the framework's message thread:
    // the timer must not still be running when its base goes.
    stopTimer();
    // Comes after stopTimer, so no tick touches the buttons while menus and dialogs are being
    // closed.
    dismissOpenMenusAndDialogs();
}

//==============================================================================
void MenuBar::setProcessor (PresettableProcessor* processor)
{
    presettableProcessor = processor;
    refreshPresetButtonText();
    updateUndoRedoButtons();
}

void MenuBar::setAppData (const AppData& newAppData)
{
    appData = newAppData;
    userPreferences.setAppData (appData);
    // Replaces any preset set through setGuiScalePreset with the default saved for the new app
    // data.
    guiScalePreset = getSavedDefaultGuiScalePreset();
    updateSettingsButtonVisibility();
}

void MenuBar::setShowSettings (bool show)
{
    showSettings = show;
    updateSettingsButtonVisibility();
    resized();
    repaint();
}

void MenuBar::setGuiScalePreset (GuiScalePreset preset) { guiScalePreset = preset; }

void MenuBar::setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback)
{
    onGuiScalePresetChanged = std::move (callback);
    updateSettingsButtonVisibility();
}

//==============================================================================
juce::String MenuBar::presetButtonTextFor (const juce::String& displayName)
{
    auto text = displayName.trim();

    // A blank name or exactly "Preset" is shown as "Presets". For example, "  Preset " trims to
    // "Preset" and becomes "Presets" followed by the arrow.
    if (text.isEmpty() || text == "Preset")
        text = "Presets";

    return text + presetButtonArrow;
}

void MenuBar::refreshPresetButtonText()
{
    const auto name =
        presettableProcessor != nullptr ? presettableProcessor->getCurrentPresetDisplayName() : juce::String();
    presetButton.setCaption (presetButtonTextFor (name));
}

void MenuBar::updateUndoRedoButtons()
{
    undoButton.setVisible (showUndoRedo);
    redoButton.setVisible (showUndoRedo);

    // The && short-circuits, so canUndo and canRedo are called only when there is a processor;
    // hidden buttons are also disabled.
    const bool hasProcessor = showUndoRedo && presettableProcessor != nullptr;
    undoButton.setEnabled (hasProcessor && presettableProcessor->canUndo());
    redoButton.setEnabled (hasProcessor && presettableProcessor->canRedo());
}

void MenuBar::updateSettingsButtonVisibility()
{
    settingsButton.setVisible (showSettings || onGuiScalePresetChanged != nullptr);
}

void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    updateUndoRedoButtons();
}

void MenuBar::performUndo()
{
    if (presettableProcessor != nullptr)
        presettableProcessor->performUndo();
}

void MenuBar::performRedo()
{
    if (presettableProcessor != nullptr)
        presettableProcessor->performRedo();
}

//==============================================================================
void MenuBar::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());
}

MenuBar::MenuMetrics MenuBar::menuMetricsFor (float barHeight) noexcept
{
    // Fonts scale with the bar's height. For a 40 px bar this gives 11.2 and 12.8, and items
    // roundHalfAway(13.2) = 13 high.
    return { 0.28f * barHeight, 0.32f * barHeight, roundHalfAway (0.33f * barHeight) };
}

MenuBar::Layout MenuBar::layoutFor (int width, int height) noexcept
{
    const auto w = (float) width, h = (float) height;

    Layout layout;

    // Undo and Redo: squares centred on the bar's height, one gap apart.
    const float e = std::max (0.12f * h, 6.0f);
    // The floors keep buttons usable on short bars: e is at least 6 and the square at least 18 px.
    // For h = 40, e = 6 and S = max(36 - 12, 18) = 24.
    const float S = std::max (0.9f * h - 2.0f * e, 18.0f);
    const int side = roundHalfAway (S);
    // The gap is truncated, not rounded. For S = 24 it is (int) 4.8 = 4, so with w = 800 Undo
    // lands at x 14 and Redo at x 14 + 24 + 4 = 42.
    const int gap = (int) std::max (0.2 * (double) S, 1.0);
    const int y = roundHalfAway ((h - (float) side) * 0.5f);
    const int undoX = roundHalfAway (0.01 * (double) w + (double) e);
    layout.undo = { undoX, y, side, side };
    layout.redo = { undoX + side + gap, y, side, side };

    // The preset button around the centre, Save after it.
    const int presetWidth = roundHalfAway (0.24f * w);
    // Starting 0.8 widths left of the centre puts the button's own centre 0.3 widths left of the
    // bar's centre, which leaves room for Save. For w = 800 this gives width 192 at x 246.4,
    // rounded to 246.
    const float presetX = 0.5f * w - 0.8f * (float) presetWidth;
    const int top = roundHalfAway (e);
    layout.preset = { roundHalfAway (presetX), top, presetWidth, side };
    // Save begins 0.01 w after the preset button and is 1.8 h wide. For w = 800 and h = 40 that is
    // x 446 and width 72. It shares the preset's top (e), not the centred y of Undo and Redo.
    layout.save = { roundHalfAway (presetX + (float) presetWidth + 0.01f * w), top, roundHalfAway (1.8f * h), side };

    // The gear near the right edge.
    const auto I = (float) (0.8 * (double) h);
    // For h = 40, I = 32, so the gear sits at x 0.9 w with y = (int) 4 = 4. The icon sizes become
    // 17.92 for Undo and Redo and 16 for the gear.
    layout.settings = { roundHalfAway (0.9f * w), (int) ((h - I) * 0.5f), (int) I, (int) I };
    layout.undoRedoIconSize = 0.56f * I;
    layout.settingsIconSize = 0.5f * I;
    return layout;
}

void MenuBar::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    // The menu metrics also follow the height, so any menu opened after a resize uses the new
    // sizes.
    applyMenuMetrics();

    undoButton.setBounds (layout.undo);
    redoButton.setBounds (layout.redo);
    presetButton.setBounds (layout.preset);
    saveButton.setBounds (layout.save);
    settingsButton.setBounds (layout.settings);

    undoButton.setIconSize (layout.undoRedoIconSize, layout.undoRedoIconSize);
    redoButton.setIconSize (layout.undoRedoIconSize, layout.undoRedoIconSize);
    settingsButton.setIconSize (layout.settingsIconSize, layout.settingsIconSize);
}

void MenuBar::applyMenuMetrics()
{
    const auto metrics = menuMetricsFor ((float) getHeight());
    menuLookAndFeel.itemFontSize = metrics.itemFontSize;
    menuLookAndFeel.headerFontSize = metrics.headerFontSize;
    menuLookAndFeel.itemHeight = metrics.itemHeight;
}

//==============================================================================
// A menu opens at its button, at least widthPerBarHeight times the bar's height wide (and
// never narrower than minimumWidth), with items of the look's height.
juce::PopupMenu::Options MenuBar::menuOptionsAt (juce::Component& button, float widthPerBarHeight, float minimumWidth)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&button)
        .withMinimumWidth (roundHalfAway (std::max (widthPerBarHeight * (float) getHeight(), minimumWidth)))
        .withStandardItemHeight (menuLookAndFeel.itemHeight);
}

void MenuBar::showTrackedMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                               std::function<void (int)> onResult)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // showMenuAsync returns no window, so the bar counts modal components before and after the
    // call and takes index 0 as the new menu.
    const int modalBefore = modal.getNumModalComponents();

    menu.showMenuAsync (options, std::move (onResult));

    // The menu's window enters the modal state before showMenuAsync returns.
    if (modal.getNumModalComponents() > modalBefore)
        if (auto* window = modal.getModalComponent (0))
            openMenus.emplace_back (window);

    // Pruning at each opening keeps closed menus from piling up between editor closes.
    forgetClosed (openMenus);
}

void MenuBar::trackDialog (juce::AlertWindow& dialog)
{
    // Pruning here drops dialogs that were already dismissed and deleted.
    forgetClosed (openDialogs);
    openDialogs.emplace_back (&dialog);
}

void MenuBar::dismissOpenMenusAndDialogs()
{
    // A menu closes itself and its submenus on Escape, with result 0; the framework deletes
    // its window later, so it must stop drawing with this bar's look now.
    for (auto& menu : openMenus)
        if (auto* window = menu.getComponent())
        {
            window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            window->setLookAndFeel (nullptr);
        }

    // A deleted dialog leaves the modal state with the result it was given; its callback then
    // finds this bar gone and does nothing.
    for (auto& dialog : openDialogs)
        if (auto* window = dialog.getComponent())
        {
            window->exitModalState (0);
            delete window;
        }

    // Clearing messageClosers destroys each MessageCloser, which stops its timer, so no close
    // fires on a message that was just deleted.
    openMenus.clear();
    openDialogs.clear();
    messageClosers.clear();
}
