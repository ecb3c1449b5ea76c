#include "UserPreferences.h"
#include "PresetManager.h"
#include "SameBytes.h"

void UserPreferences::setAppData (const AppData& newAppData)
{
    appData = newAppData;
    appProperties.setStorageParameters (storageOptions (appData));
    configured = true;
    seenFile.reset(); // nothing of this file read yet
}

juce::PropertiesFile::Options UserPreferences::storageOptions (const AppData& data)
{
    const auto versionFolder = PresetManager::versionFolderPath (data);

    juce::PropertiesFile::Options options;
    options.applicationName = data.shortName;
    options.filenameSuffix = ".settings";
#if JUCE_LINUX || JUCE_BSD
    // Here the framework roots folderName in the home folder; the file belongs beside "Presets".
    options.folderName = "Library/Application Support/" + versionFolder;
#else
    options.folderName = versionFolder;
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::String UserPreferences::sanitizeGuiScalePreset (const juce::String& text) const
{
    const auto t = text.trim().toLowerCase();

    for (const auto* kept : { "50", "75", "100", "125", "150" })
        if (t == kept)
            return t;

    return "100";
}

juce::MemoryBlock UserPreferences::bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (file.existsAsFile())
        file.loadFileAsData (bytes);

    return bytes;
}

juce::PropertiesFile* UserPreferences::getUserSettings() const
{
    if (! configured)
        return nullptr;

    auto* settings = appProperties.getUserSettings();

    if (settings != nullptr)
        readAgainIfChangedOnDisk (*settings);

    return settings;
}

void UserPreferences::readAgainIfChangedOnDisk (juce::PropertiesFile& settings) const
{
    // Another plug-in window may have written the file since. A value set here that could not be
    // written stays in memory until then: reading the unchanged file again would undo it.
    auto onDisk = bytesOf (settings.getFile());

    if (seenFile.has_value() && sameBytes (*seenFile, onDisk))
        return;

    settings.reload();
    seenFile = std::move (onDisk);
}

void UserPreferences::store (const char* key, const juce::var& value)
{
    if (auto* settings = getUserSettings())
    {
        settings->setValue (key, value);

        // Only a file this instance wrote counts as seen; after a failed write the file on disk
        // is still the one read last.
        if (settings->saveIfNeeded())
            seenFile = bytesOf (settings->getFile());
    }
}

bool UserPreferences::isGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = getUserSettings())
        return settings->getBoolValue (guiScaleAutoSaveEnabledKey, false);

    return false;
}

void UserPreferences::saveDefaultGuiScalePreset (const juce::String& text)
{
    store (defaultGuiScalePresetKey, sanitizeGuiScalePreset (text));
}

void UserPreferences::saveGuiScaleAutoSaveEnabled (bool enabled) { store (guiScaleAutoSaveEnabledKey, enabled); }
