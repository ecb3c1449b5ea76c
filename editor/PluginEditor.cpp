#include "PluginEditor.h"

QLXAudioProcessorEditor::QLXAudioProcessorEditor (QLXAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      controlPanel (p)
{
    appData.fillFrom (appInfo);
    setResizable (true, true);

    menuBar.setProcessor (&p);
    menuBar.setAppData (appData);
    menuBar.setShowSettings (true);
    guiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    menuBar.setGuiScalePreset (guiScalePreset);
    menuBar.setOnGuiScalePresetChanged ([this] (MenuBar::GuiScalePreset preset)
                                        { handleGuiScalePresetChanged (preset); });

    // The menu bar is added last so that it lies in front of the panel.
    addChildComponent (controlPanel);
    addChildComponent (menuBar);
    controlPanel.setVisible (true);
    menuBar.setVisible (true);

    controlPanel.setResolutionMode (MenuBar::ResolutionMode::high);
    applyWindowSizing();
}

QLXAudioProcessorEditor::~QLXAudioProcessorEditor() = default;

void QLXAudioProcessorEditor::paint (juce::Graphics&)
{
    // The menu bar and the panel cover the whole window.
}

void QLXAudioProcessorEditor::resized()
{
    const int width = getWidth(), height = getHeight();
    const int menuHeight = detail::menuBarHeight (appData, height);

    menuBar.setBounds (0, 0, width, menuHeight);
    controlPanel.setBounds (0, menuHeight, width, height - menuHeight);

    if (! sizingInProgress && ! detail::isBelowMinimumSize (appData, width, height))
        storeSavedSize ({ width, height });
}

void QLXAudioProcessorEditor::storeSavedSize (detail::WindowSize size)
{
    // The host may save the state at any moment; the flag goes last.
    audioProcessor.uiSavedWindowWidth = (float) size.width;
    audioProcessor.uiSavedWindowHeight = (float) size.height;
    audioProcessor.uiSavedWindowSizeSet = true;
}

void QLXAudioProcessorEditor::handleGuiScalePresetChanged (MenuBar::GuiScalePreset preset)
{
    guiScalePreset = preset;
    menuBar.setGuiScalePreset (preset);

    // A chosen scale always replaces the saved size with its own default size.
    audioProcessor.uiSavedWindowSizeSet = false;
    applyWindowSizing();
    resized();
    repaint();
}
