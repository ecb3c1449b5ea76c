#include "PluginProcessor.h"

// Factory and user presets are not in yet.

juce::StringArray QLXAudioProcessor::getFactoryPresetNames() const { return {}; }
juce::StringArray QLXAudioProcessor::getUserPresetNames() const { return {}; }
void QLXAudioProcessor::applyFactoryPreset (const juce::String&) {}
bool QLXAudioProcessor::saveUserPreset (const juce::String&) { return false; }
bool QLXAudioProcessor::loadUserPreset (const juce::String&) { return false; }
bool QLXAudioProcessor::deleteUserPreset (const juce::String&) { return false; }
bool QLXAudioProcessor::renameUserPreset (const juce::String&, const juce::String&) { return false; }
