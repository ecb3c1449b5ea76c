#include "PluginProcessor.h"

// Full state, host state and the current preset information are not in yet.

juce::ValueTree QLXAudioProcessor::createFullState() { return {}; }
void QLXAudioProcessor::restoreFullState (const juce::ValueTree&, bool) {}
void QLXAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void QLXAudioProcessor::setStateInformation (const void*, int) {}
void QLXAudioProcessor::setCurrentPresetInfo (const juce::String&, bool, bool) {}
juce::String QLXAudioProcessor::getCurrentPresetName() const { return "Presets"; }
juce::String QLXAudioProcessor::getCurrentPresetDisplayName() const { return "Presets"; }
bool QLXAudioProcessor::isCurrentPresetUser() const { return false; }
void QLXAudioProcessor::parameterChanged (const juce::String&, float) {}
