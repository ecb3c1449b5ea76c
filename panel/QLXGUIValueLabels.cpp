/*
 * Turns each knob's value label into an editable field. configureValueLabels wires the label
 * callbacks to applyTypedValue and refreshValueForSlider. applyTypedValue parses typed text into a
 * clamped knob value and applies it as one undo step, and formatValue turns a knob's value into
 * text with its unit. EditableValueLabel reports commits and editor closing through its callbacks.
 * refreshValueForSlider skips any label whose editor is open, so text being typed is never
 * replaced. The KnobIndex order has to match the indices that getKnobIndex returns.
 */
#include "QLXGUI.h"

#include <cmath>

namespace
{
enum KnobIndex { bits, rate, jitter, alias, drive, noise, mix, output };

const juce::Colour labelBackground { 0xf0080a0eu };
const juce::Colour editorBackground { 0xff080a0eu };
} // namespace

//==============================================================================
QLXGUI::EditableValueLabel::~EditableValueLabel()
{
    onEditorClosed = nullptr;
    onTextEdited = nullptr;
}

// Text is centred here; colours and the initial selection are applied by onEditorShow.
juce::TextEditor* QLXGUI::EditableValueLabel::createEditorComponent()
{
    // Deliberately a plain editor: the show callback styles it each time it opens.
    auto* textEditor = new juce::TextEditor (juce::String());
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}

// Fires when the label commits edited text, handing that text to the panel.
void QLXGUI::EditableValueLabel::textWasEdited()
{
    if (onTextEdited)
        onTextEdited (getText());
}

// Focus changes and clicks elsewhere close the editor through these two as well.
void QLXGUI::EditableValueLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    // The base handler may close the editor and run callbacks that destroy this label; the
    // SafePointer shows whether the label survived before editorClosed touches it.
    juce::Component::SafePointer<EditableValueLabel> self (this);
    juce::Label::textEditorReturnKeyPressed (textEditor);

    if (self != nullptr)
        editorClosed();
}

void QLXGUI::EditableValueLabel::textEditorEscapeKeyPressed (juce::TextEditor& textEditor)
{
    juce::Component::SafePointer<EditableValueLabel> self (this);
    juce::Label::textEditorEscapeKeyPressed (textEditor);

    if (self != nullptr)
        editorClosed();
}

// Reports a close only once the label has actually left edit mode.
void QLXGUI::EditableValueLabel::editorClosed()
{
    if (! isBeingEdited() && onEditorClosed)
        onEditorClosed();
}

//==============================================================================
void QLXGUI::configureValueLabels()
{
    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = *getKnob (i);
        auto& label = *getLabel (i);

        // Both single and double clicks open the editor, and losing focus keeps the typed text
        // rather than discarding it.
        label.setEditable (true, true, false);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, palette[11]);
        label.setColour (juce::Label::backgroundColourId, labelBackground);
        label.setColour (juce::Label::outlineColourId, palette[6].withAlpha ((juce::uint8) 0x4c));
        label.setTooltip ("Double-click to enter a value");

        label.onEditorShow = [this, &label]
        {
            if (auto* editor = label.getCurrentTextEditor())
            {
                editor->setColour (juce::TextEditor::backgroundColourId, editorBackground);
                editor->setColour (juce::TextEditor::textColourId, palette[7]);
                editor->setColour (juce::TextEditor::outlineColourId, palette[10]);
                editor->setColour (juce::TextEditor::focusedOutlineColourId, palette[10]);
                editor->setJustification (juce::Justification::centred);
                // Selecting all the text makes new typing replace the shown value.
                editor->selectAll();
            }
        };

        label.onTextEdited = [this, &knob, &label] (const juce::String& text) { applyTypedValue (knob, label, text); };

        // An editor closed without applying (Escape, unchanged or refused text) shows the
        // knob's value as it is now, which the host may have changed meanwhile.
        label.onEditorClosed = [this, &knob] { refreshValueForSlider (knob); };

        addAndMakeVisible (label);
    }
}

void QLXGUI::applyTypedValue (juce::Slider& knob, EditableValueLabel& label, const juce::String& typed)
{
    const int index = getKnobIndex (knob);

    // "khz" goes before "hz", so "12kHz" leaves 12 rather than 12k.
    auto s = typed.trim();

    // For example, "12 kHz" trims to "12 kHz", then the case-insensitive removal of "khz" leaves
    // "12 ", which trims to "12" and parses as 12. For rate, the kHz check below then turns that
    // into 12000.
    for (auto* unit : { "khz", "hz", "bit", "db", "%" })
        s = s.replace (unit, "", true);

    s = s.trim();

    // Text that does not parse gives 0, which is then clamped into the knob's range like any other
    // number.
    double number = s.getDoubleValue();

    if (index == rate && typed.containsIgnoreCase ("khz"))
        number *= 1000.0;

    // For noise, "off" maps to -96, which formatValue shows as OFF because it is at or below
    // -95.95.
    if (index == noise && typed.containsIgnoreCase ("off"))
        number = -96.0;

    // "nan", "inf" and "1e999" parse as numbers that no knob can hold: apply nothing.
    if (std::isfinite (number))
    {
        const double minimum = knob.getMinimum();
        const double maximum = knob.getMaximum();
        // The value is clamped into the knob's own range.
        const double value = number < minimum ? minimum : juce::jmin (number, maximum);

        // A change of 1e-4 or less makes no undo step and leaves the knob as it is.
        if (std::abs (knob.getValue() - value) > 1.0e-4)
            runAsOneUndoStep ("Edit " + knob.getName(),
                              [&knob, value] { knob.setValue (value, juce::sendNotificationSync); });
    }

    // The label is rewritten in every case, so it shows the knob's actual value rather than the
    // raw typed text.
    label.setText (formatValue (knob), juce::dontSendNotification);
}

//==============================================================================
juce::String QLXGUI::formatValue (const juce::Slider& slider) const
{
    const double v = slider.getValue();

    switch (getKnobIndex (slider))
    {
        case bits: return juce::String (juce::roundToInt (v)) + " bit";

        case rate:
            // For example, 4410 shows as "4.41 kHz" and 44100 shows as "44.1 kHz".
            if (v >= 1000.0)
                return juce::String (v / 1000.0, v < 10000.0 ? 2 : 1) + " kHz";

            return juce::String (juce::roundToInt (v)) + " Hz";

        case noise:
            if (v <= -95.95)
                return "OFF";

            return juce::String (v, 1) + " dB";

        case drive:
        // Zero also gets a plus sign ("+0.0 dB"); negative values carry their own minus sign.
        case output: return (v >= 0.0 ? "+" : "") + juce::String (v, 1) + " dB";

        case jitter:
        case alias:
        case mix: return juce::String (juce::roundToInt (v)) + " %";

        // A slider that is not one of the panel's knobs gets an empty string.
        default: return {};
    }
}

void QLXGUI::refreshValueForSlider (const juce::Slider& slider)
{
    const int index = getKnobIndex (slider);

    if (index < 0)
        return;

    auto& label = *getLabel (index);

    // Never overwrite what the user is typing.
    if (label.getCurrentTextEditor() != nullptr)
        return;

    // The label is updated without notifying its listeners.
    label.setText (formatValue (slider), juce::dontSendNotification);
}
