#include "PresetManager.h"

juce::File PresetManager::getBaseDirectory() const
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library")
        .getChildFile ("Application Support")
        .getChildFile (appData.makerNameNoSpace)
        .getChildFile (appData.shortName)
        .getChildFile ("version_" + appData.version);
}

juce::File PresetManager::getPresetsDirectory() const
{
    return getBaseDirectory().getChildFile ("Presets");
}

juce::String PresetManager::fileNameForPreset (const juce::String& presetName)
{
    static const juce::String allowed ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    auto name = presetName.trim().retainCharacters (allowed);

    if (name.isEmpty())
        name = "Preset";

    return name + ".xml";
}

juce::File PresetManager::getPresetFile (const juce::String& presetName) const
{
    const auto folder = getPresetsDirectory();

    // A listed name is a file name already: act on that file, even where the
    // name rule would map it elsewhere (trailing spaces, other scripts).
    if (presetName.isNotEmpty() && ! presetName.containsAnyOf ("/\\")
        && presetName != "." && presetName != "..")
    {
        const auto listed = folder.getChildFile (presetName + ".xml");

        if (listed.getParentDirectory() == folder && listed.existsAsFile())
            return listed;
    }

    return folder.getChildFile (fileNameForPreset (presetName));
}

bool PresetManager::savePreset (const juce::String& presetName, const juce::ValueTree& state)
{
    const auto folder = getPresetsDirectory();

    if (! folder.isDirectory())
        folder.createDirectory();

    const auto file = getPresetFile (presetName);

    if (! state.isValid())
        return false;

    if (auto xml = state.createXml())
        return xml->writeTo (file);

    return false;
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
    const auto from = getPresetFile (oldName);
    const auto to = getPresetFile (newName);

    if (! from.existsAsFile())
        return false;

    if (newName.trim().isEmpty())
        return false;

    if (to.existsAsFile())
        return false;

    return from.moveFileTo (to);
}
