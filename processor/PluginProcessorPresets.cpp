#include "PluginProcessor.h"
#include "PresetFileIO.h"
#include "ScopedRestoringState.h"
#include "XmlText.h"

namespace
{
struct FactoryPreset
{
    const char* name;
    float character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output;
};

// Menu order; the first row also serves every name that is not one of the others.
// clang-format off
const FactoryPreset factoryPresets[] = {
    { "Default",            0, 12, 12000,  0,  55, 0,   -96, 0, 0, 100,  0    },
    { "Vintage Sampler",    1, 12, 22050,  9,  28, 4,   -76, 0, 1, 100, -1    },
    { "8-Bit Drums",        2,  8, 12000, 11,  68, 6,   -66, 1, 0, 100, -2    },
    { "Early Digital",      3, 16, 32000,  4,  22, 2,   -88, 0, 1, 100, -0.5f },
    { "Crunchy DAC",        4, 10, 16000, 18,  48, 7,   -72, 2, 1, 100, -2.5f },
    { "Broken Clock",       5,  7,  8000, 58,  88, 8,   -58, 1, 0, 100, -4    },
    { "Lo-Fi Vocal",        1, 11, 14000,  7,  20, 2.5f, -78, 0, 1,  72, -1   },
    { "Drum Machine",       2,  9, 18000,  5,  56, 4.5f, -74, 0, 0, 100, -1.5f },
    { "Subtle Digital Age", 3, 14, 30000,  3,  15, 1,   -92, 0, 1,  45,  0    },
    { "Total Data Loss",    5,  4,  2600, 84, 100, 12,  -48, 2, 0, 100, -6    },
};
// clang-format on

const FactoryPreset& factoryRowFor (const juce::String& name)
{
    for (size_t i = 1; i < std::size (factoryPresets); ++i)
        if (name == factoryPresets[i].name)
            return factoryPresets[i];

    return factoryPresets[0];
}

// Plain values straight into the parameters, power first, without host gestures.
void writeFactoryRow (juce::AudioProcessorValueTreeState& store, const FactoryPreset& row)
{
    const std::pair<const char*, float> writes[] = {
        { "power", 1.0f },
        { "character", row.character },
        { "bits", row.bits },
        { "rate", row.rate },
        { "jitter", row.jitter },
        { "alias", row.alias },
        { "drive", row.drive },
        { "noise", row.noise },
        { "quantize", row.quantize },
        { "dither", row.dither },
        { "mix", row.mix },
        { "output", row.output },
    };

    for (const auto& [id, plain] : writes)
    {
        if (auto* parameter = store.getParameter (id))
        {
            const auto v = parameter->convertTo0to1 (plain);
            parameter->setValue (v);
            parameter->sendValueChangedMessageToListeners (v);
        }
    }
}

// Preset names stand for file names, so they compare as the file system
// compares file names: on Linux "a" never stands for "A".
bool isSamePresetName (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}

// Keeps the host hearing silence while a user preset is applied, also when
// something throws on the way.
class ScopedProcessingSuspend
{
public:
    explicit ScopedProcessingSuspend (juce::AudioProcessor& p) : processor (p) { processor.suspendProcessing (true); }
    ~ScopedProcessingSuspend() { processor.suspendProcessing (false); }

private:
    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessingSuspend)
};
} // namespace

juce::StringArray QLXAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& row : factoryPresets)
        names.add (row.name);

    return names;
}

juce::StringArray QLXAudioProcessor::getUserPresetNames() const { return presetManager.getUserPresetNames(); }

void QLXAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    beginUndoTransaction ("Factory Preset");

    {
        const juce::ScopedLock wholeState (stateLock);

        {
            const ScopedRestoringState restoring (isRestoringState);
            writeFactoryRow (valueTreeState, factoryRowFor (name));
        }

        setCurrentPresetInfo (name, false, false);
    }

    commitUndoTransactionIfNeeded();
}

bool QLXAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The file and the current preset name come from one and the same state.
    const juce::ScopedLock wholeState (stateLock);
    const bool ok = presetManager.savePreset (name, valueTreeState.copyState());

    if (ok)
        setCurrentPresetInfo (name, true, false);

    return ok;
}

bool QLXAudioProcessor::loadUserPreset (const juce::String& name)
{
    // Only a small regular file is read: a pipe or a device named like a preset
    // would hang the message thread or fill memory.
    juce::MemoryBlock bytes;

    if (! PresetFileIO::readSmallRegularFile (presetManager.findExistingPresetFile (name), maxOutsideTextBytes, bytes))
        return false;

    // Parsed from its text, so the file cannot make the parser open other files
    // (external entities); the text is made well-formed UTF-8 first.
    const auto tree = stateFromOutsideText (textFromFileData (bytes), parameterIDList());

    if (! tree.isValid())
        return false;

    beginUndoTransaction ("Load User Preset");

    {
        const ScopedProcessingSuspend suspend (*this);

        {
            const juce::ScopedLock wholeState (stateLock);

            {
                const ScopedRestoringState restoring (isRestoringState);
                restoreFullState (tree, false);
            }

            setCurrentPresetInfo (name, true, false);
        }

        commitUndoTransactionIfNeeded();
    }

    return true;
}

bool QLXAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto file = presetManager.findExistingPresetFile (name);

    if (! file.existsAsFile())
        return false;

    if (! file.deleteFile())
        return false;

    if (isCurrentPresetUser() && isSamePresetName (getCurrentPresetName(), name))
        setCurrentPresetInfo (noPresetName, false, false);

    return true;
}

bool QLXAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    if (! presetManager.renamePreset (oldName, newName))
        return false;

    // The current preset follows its file. Its modified mark stays: the renamed
    // file does not hold the unsaved edits.
    const juce::ScopedLock sl (presetInfoLock);

    if (currentPresetIsUser && isSamePresetName (currentPresetName, oldName))
        currentPresetName = newName;

    return true;
}
