#include "PresetManager.h"
#include "PresetFileIO.h"

juce::File PresetManager::getBaseDirectory() const
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library")
        .getChildFile ("Application Support")
        .getChildFile (versionFolderPath (appData));
}

juce::String PresetManager::versionFolderPath (const AppData& data)
{
    return data.makerNameNoSpace + "/" + data.shortName + "/version_" + data.version;
}

juce::File PresetManager::getPresetsDirectory() const { return getBaseDirectory().getChildFile ("Presets"); }

juce::String PresetManager::fileNameForPreset (const juce::String& presetName)
{
    static const juce::String allowed ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    auto name = presetName.trim().retainCharacters (allowed);

    if (name.isEmpty())
        name = "Preset";

    return name + ".xml";
}

bool PresetManager::presetExistsInList (const juce::StringArray& listedNames, const juce::String& typedName)
{
    // A listed name resolves to its own file; any other name to the rule's file.
    if (listedNames.contains (typedName))
        return true;

    const auto trimmed = typedName.trim();
    const auto ruleName = fileNameForPreset (typedName).dropLastCharacters (4);

    for (const auto& listed : listedNames)
        if (listed.equalsIgnoreCase (trimmed) || listed.equalsIgnoreCase (ruleName))
            return true;

    return false;
}

// A listed name acts on the very file it was listed from, even where the name
// rule would map it elsewhere ("Lead " of "Lead .xml", other scripts, hidden
// files). Taken from the folder itself, so it is always a child of it.
juce::File PresetManager::findListedPresetFile (const juce::String& presetName) const
{
    const auto folder = getPresetsDirectory();

    if (folder.isDirectory())
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
            if (file.getFileNameWithoutExtension() == presetName)
                return file;

    return {};
}

juce::File PresetManager::getPresetFile (const juce::String& presetName) const
{
    const auto listed = findListedPresetFile (presetName);
    return listed != juce::File() ? listed : getPresetsDirectory().getChildFile (fileNameForPreset (presetName));
}

juce::File PresetManager::findExistingPresetFile (const juce::String& presetName) const
{
    const auto listed = findListedPresetFile (presetName);

    if (listed != juce::File())
        return listed;

    const auto ruleFile = getPresetsDirectory().getChildFile (fileNameForPreset (presetName));

    if (ruleFile.getFileNameWithoutExtension() == presetName && ruleFile.existsAsFile())
        return ruleFile;

    return {};
}

bool PresetManager::savePreset (const juce::String& presetName, const juce::ValueTree& state)
{
    const auto folder = getPresetsDirectory();

    if (! folder.isDirectory())
        folder.createDirectory();

    const auto file = getPresetFile (presetName);

    if (! state.isValid())
        return false;

    const auto xml = state.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text); // the framework's file format, as a file write gives it
    return PresetFileIO::replaceWithCompleteCopy (file, text.getMemoryBlock());
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetsDirectory();

    if (! folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto from = findExistingPresetFile (oldName);
    const auto to = getPresetFile (newName);

    if (! from.existsAsFile())
        return false;

    if (newName.trim().isEmpty())
        return false;

    if (to.existsAsFile())
        return false;

    // The check above is only a first answer: another instance may create the
    // target meanwhile, and the move must not replace it then either.
    return PresetFileIO::moveWithoutReplacing (from, to);
}
