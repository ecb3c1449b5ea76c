#include "PluginProcessor.h"

// Undo is not in yet: nothing is recorded.

void QLXAudioProcessor::beginUndoTransaction (const juce::String&) {}
void QLXAudioProcessor::commitUndoTransactionIfNeeded() {}
void QLXAudioProcessor::setParamValueFromUI (const juce::String&, float) {}
bool QLXAudioProcessor::canUndo() const { return false; }
bool QLXAudioProcessor::canRedo() const { return false; }
void QLXAudioProcessor::performUndo() {}
void QLXAudioProcessor::performRedo() {}
