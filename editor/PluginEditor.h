#pragma once

#include "AppData.h"
#include "AppInfo.h"
#include "MenuBar.h"
#include "PluginProcessor.h"
#include "QLXGUI.h"
#include "WindowSizing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The plug-in's window: the menu bar across the top, the control panel below it. It sizes
// itself from the display and the user's scale preset, keeps its aspect ratio within limits,
// and writes every user resize into the processor so the size comes back with the project.
class QLXAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QLXAudioProcessorEditor (QLXAudioProcessor& p);
    ~QLXAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void applyWindowSizing();
    detail::WindowSize getAppWindowBounds() const;

private:
    friend struct QLXAudioProcessorEditorTestAccess;

    static double scaleOf (MenuBar::GuiScalePreset preset) noexcept;

    // The user area of the display the editor is on; none when the system reports no display.
    std::optional<juce::Rectangle<int>> findDisplayUserArea() const;

    void applySizeLimits (const detail::WindowLimits& limits);
    void storeSavedSize (detail::WindowSize size);
    void handleGuiScalePresetChanged (MenuBar::GuiScalePreset preset);

    //==============================================================================
    QLXAudioProcessor& audioProcessor;
    AppInfo appInfo;
    AppData appData;
    QLXGUI controlPanel;
    MenuBar menuBar;
    bool sizingInProgress = false;
    MenuBar::GuiScalePreset guiScalePreset = MenuBar::GuiScalePreset::percent100;

    // Shows the tooltips the panel sets. A child of the editor rather than a window of
    // its own, so that it shows inside a host's plug-in window.
    juce::TooltipWindow tooltipWindow { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessorEditor)
};
