#pragma once

#include "AppData.h"

#include <juce_data_structures/juce_data_structures.h>

// Maps preset names to XML files in the user's presets folder. Keeps no list of
// its own: every call looks at the folder afresh.
class PresetManager
{
public:
    PresetManager() = default;

    juce::File getBaseDirectory() const;
    juce::File getPresetsDirectory() const;

    // The product's own folders below "Library/Application Support": maker, product, version.
    // The preferences file lives there too.
    static juce::String versionFolderPath (const AppData& data);

    // A name that a listed file carries resolves to that very file; any other
    // name goes through the file-name rule. Never resolves outside the folder.
    juce::File getPresetFile (const juce::String& presetName) const;

    // The file of a preset that is there to act on (load, delete, rename from):
    // a listed file carrying the name exactly, else the rule's file only when its
    // name is the name itself, so a name whose file has gone never reaches
    // another preset ("Lead " onto "Lead.xml"). juce::File() when there is none.
    juce::File findExistingPresetFile (const juce::String& presetName) const;

    bool savePreset (const juce::String& presetName, const juce::ValueTree& state);
    juce::StringArray getUserPresetNames() const;
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    // The file name (with ".xml") that the name rule gives, without looking at the folder.
    static juce::String fileNameForPreset (const juce::String& presetName);

    // Whether saving or renaming to a typed name would replace a listed preset:
    // a listed name equals the trimmed name, or the listed name of the file the
    // name resolves to, ignoring case. For the menu bar's overwrite check, which
    // sees only the listed names.
    static bool presetExistsInList (const juce::StringArray& listedNames, const juce::String& typedName);

    AppData appData;

private:
    juce::File findListedPresetFile (const juce::String& presetName) const;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
