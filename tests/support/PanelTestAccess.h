/*
 * Static forwarders to the panel's private knobs, labels, buttons, layout areas, palette and power
 * check, for the tests and benchmarks. paneltest::Knob names the knob indices in the panel's own
 * numbering.
 */
#pragma once

#include "QLXGUI.h"

#include <array>

// The one window into the panel's private members that the tests and benchmarks use.
struct QLXGUITestAccess
{
    // Dereferences what getKnob and getLabel return, so i must name an existing knob;
    // paneltest::Knob supplies the indices.
    static juce::Slider& knob (QLXGUI& g, int i) { return *g.getKnob (i); }
    static QLXGUI::EditableValueLabel& label (QLXGUI& g, int i) { return *g.getLabel (i); }
    static juce::TextButton& characterButton (QLXGUI& g, int i) { return g.characterButtons[(size_t) i]; }
    static juce::TextButton& quantizeButton (QLXGUI& g, int i) { return g.quantizeButtons[(size_t) i]; }
    static QLXGUI::PowerButton& powerButton (QLXGUI& g) { return g.powerButton; }
    static QLXGUI::SwitchButton& ditherSwitch (QLXGUI& g) { return g.ditherSwitch; }
    static juce::Rectangle<float> displayArea (QLXGUI& g) { return g.displayArea; }
    static const juce::Image& backgroundImage (QLXGUI& g) { return g.backgroundImage; }
    // A reference, so a test can read the panel's stored value for knob i or overwrite it.
    static double& lastKnobValue (QLXGUI& g, int i) { return g.lastKnobValues[i]; }
    static const std::array<juce::Colour, 17>& palette (QLXGUI& g) { return g.palette; }
    static bool isPowered (const juce::AudioProcessorValueTreeState& state, std::atomic<float>* rawPower)
    {
        return QLXGUI::isPowered (state, rawPower);
    }
};

namespace paneltest
{
// The knobs in the panel's own numbering.
enum Knob { bits, rate, jitter, alias, drive, noise, mix, output };
} // namespace paneltest
