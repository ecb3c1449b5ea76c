#pragma once

#include "PluginProcessor.h"
#include "QLXGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's window. For now it holds only the control panel, which fills it.
class QLXAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QLXAudioProcessorEditor (QLXAudioProcessor& p);
    ~QLXAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QLXAudioProcessor& audioProcessor;
    QLXGUI controlPanel;

    // Shows the tooltips the panel sets. A child of the editor rather than a window of
    // its own, so that it shows inside a host's plug-in window.
    juce::TooltipWindow tooltipWindow { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessorEditor)
};
