#include "QLXGUI.h"

#include <cmath>

namespace
{
const juce::Colour labelBackgroundOn { 0xf0080a0eu };

// Halves away from zero, then into the row: a value outside the range lights an end button.
int toChoiceIndex (float raw, int lastIndex)
{
    const double r = std::isfinite (raw) ? std::round ((double) raw) : 0.0;
    return (int) juce::jlimit (0.0, (double) lastIndex, r);
}
} // namespace

// Through the processor's pointer, else by ID; a parameter that is not there reads as 0.
float QLXGUI::readRawValue (const juce::AudioProcessorValueTreeState& state, std::atomic<float>* raw,
                            const juce::String& parameterID)
{
    if (raw == nullptr)
        raw = state.getRawParameterValue (parameterID);

    return raw != nullptr ? raw->load() : 0.0f;
}

float QLXGUI::readRawValue (std::atomic<float>* raw, const juce::String& parameterID) const
{
    return readRawValue (audioProcessor.valueTreeState, raw, parameterID);
}

bool QLXGUI::isPowered (const juce::AudioProcessorValueTreeState& state, std::atomic<float>* rawPower)
{
    return readRawValue (state, rawPower, "power") >= 0.5f;
}

// Read afresh at every use: the host may switch power between two reads.
bool QLXGUI::isPowered() const { return isPowered (audioProcessor.valueTreeState, audioProcessor.rawPower); }

// The panel polls rather than listens: a tick does work only for what changed since the last.
void QLXGUI::timerCallback()
{
    updateButtons();

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = *getKnob (i);
        const double value = knob.getValue();

        if (std::abs (value - lastKnobValues[i]) > 1.0e-9)
        {
            lastKnobValues[i] = value;
            refreshValueForSlider (knob);

            if (i <= 2) // Bits, Rate and Jitter shape the waveform display
                repaint (displayArea.toNearestInt());
        }
    }

    const bool on = isPowered();

    if (on == lastPowerOn)
        return;

    lastPowerOn = on;
    updatePowerVisualState();

    for (int i = 0; i < numKnobs; ++i)
        getKnob (i)->repaint();

    for (auto& button : characterButtons)
        button.repaint();

    for (auto& button : quantizeButtons)
        button.repaint();

    powerButton.repaint();
    ditherSwitch.repaint();
    repaint();
}

void QLXGUI::updateButtons()
{
    const int characterIndex = toChoiceIndex (readRawValue (audioProcessor.rawCharacter, "character"), 5);

    if (characterIndex != lastCharacterIndex)
    {
        lastCharacterIndex = characterIndex;

        for (int i = 0; i < (int) characterButtons.size(); ++i)
            characterButtons[(size_t) i].setToggleState (i == characterIndex, juce::dontSendNotification);

        repaint (displayArea.toNearestInt()); // the display names the character
    }

    const int quantizeIndex = toChoiceIndex (readRawValue (audioProcessor.rawQuantize, "quantize"), 2);

    if (quantizeIndex == lastQuantizeIndex)
        return;

    lastQuantizeIndex = quantizeIndex;

    for (int i = 0; i < (int) quantizeButtons.size(); ++i)
        quantizeButtons[(size_t) i].setToggleState (i == quantizeIndex, juce::dontSendNotification);
}

void QLXGUI::updatePowerVisualState()
{
    const bool on = isPowered();

    const auto text = on ? palette[11] : palette[9].withAlpha ((juce::uint8) 0x80);
    const auto background = on ? labelBackgroundOn : juce::Colours::transparentBlack;
    const auto outline = on ? palette[6].withAlpha ((juce::uint8) 0x4c) : juce::Colours::transparentBlack;

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& label = *getLabel (i);
        label.setColour (juce::Label::textColourId, text);
        label.setColour (juce::Label::backgroundColourId, background);
        label.setColour (juce::Label::outlineColourId, outline);
        label.repaint();
    }
}
