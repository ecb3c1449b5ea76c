#include "PluginProcessor.h"

// The degradation chain is not in yet: audio passes through unchanged.

void QLXAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = (newSampleRate > 1.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;
}

void QLXAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

float QLXAudioProcessor::quantizeSample (float sample, int, int, bool)
{
    return sample;
}
