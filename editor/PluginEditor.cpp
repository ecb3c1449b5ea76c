#include "PluginEditor.h"

QLXAudioProcessorEditor::QLXAudioProcessorEditor (QLXAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      controlPanel (p)
{
    setResizable (true, true);
    addAndMakeVisible (controlPanel);
    controlPanel.setResolutionMode (ResolutionMode::high);
    setSize (1136, 800);
}

QLXAudioProcessorEditor::~QLXAudioProcessorEditor() = default;

void QLXAudioProcessorEditor::paint (juce::Graphics&)
{
    // The panel covers the whole window.
}

void QLXAudioProcessorEditor::resized() { controlPanel.setBounds (getLocalBounds()); }
