#pragma once

#include "PluginProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Small helpers shared by the tests, benchmarks and fuzz targets (no test framework here).
namespace qlxtest
{
// The first four bytes of a host state block: "VC2!".
inline constexpr int32_t hostBlockMagic = 0x21324356;

// A parameter by its ID; an unknown ID is a mistake in the caller, which stops loudly.
inline juce::RangedAudioParameter& param (QLXAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.valueTreeState.getParameter (id);

    if (parameter == nullptr)
    {
        std::fprintf (stderr, "no parameter \"%s\"\n", id.toRawUTF8());
        std::abort();
    }

    return *parameter;
}

inline float value (QLXAudioProcessor& p, const juce::String& id)
{
    return p.valueTreeState.getRawParameterValue (id)->load();
}

// A write as the host or an attached control makes it, in plain units.
inline void setPlain (QLXAudioProcessor& p, const juce::String& id, float plain)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

// A value no parameter write can hold (not a number, say) put where the signal chain reads the
// parameter. A host's write of one would get there past the framework's range check, which
// asserts on it in a Debug build.
inline void putReadValue (QLXAudioProcessor& p, const juce::String& id, float plain)
{
    param (p, id); // stops on an unknown ID
    p.valueTreeState.getRawParameterValue (id)->store (plain);
}

// A knob gesture: one transaction around one write.
inline void knobGesture (QLXAudioProcessor& p, const juce::String& id, float plain,
                         const juce::String& name = "Edit Knob")
{
    p.beginUndoTransaction (name);
    setPlain (p, id, plain);
    p.commitUndoTransactionIfNeeded();
}

inline juce::MemoryBlock stateBlock (QLXAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restoreBlock (QLXAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// The XML a host block holds, or null when it holds none.
inline std::unique_ptr<juce::XmlElement> xmlIn (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// A host block around raw bytes (which need not be UTF-8), with the count given or the true one.
inline juce::MemoryBlock blockWithBytes (const std::string& bytes, int64_t count = -1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (hostBlockMagic);
    out.writeInt (count < 0 ? static_cast<int> (bytes.size()) : static_cast<int> (count));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    out.flush();
    return block;
}

// A host block built around any text, with the count given or the true one.
inline juce::MemoryBlock blockWithText (const juce::String& text, int64_t count = -1)
{
    return blockWithBytes (text.toStdString(), count);
}

// Counts the host gestures a processor reports.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    int changes = 0, begins = 0, ends = 0;
};
} // namespace qlxtest
