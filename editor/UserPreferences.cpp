#include "UserPreferences.h"
#include "PresetManager.h"

void UserPreferences::setAppData (const AppData& newAppData)
{
    appData = newAppData;
    appProperties.setStorageParameters (storageOptions (appData));
    configured = true;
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

juce::PropertiesFile* UserPreferences::getUserSettings() const
{
    if (! configured)
        return nullptr;

    auto* settings = appProperties.getUserSettings();

    // Another plug-in window may have written the file since; every change here is saved at
    // once, so nothing unsaved is lost by reading it again.
    if (settings != nullptr)
        settings->reload();

    return settings;
}

bool UserPreferences::isGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = getUserSettings())
        return settings->getBoolValue (guiScaleAutoSaveEnabledKey, false);

    return false;
}

void UserPreferences::saveDefaultGuiScalePreset (const juce::String& text)
{
    if (auto* settings = getUserSettings())
    {
        settings->setValue (defaultGuiScalePresetKey, sanitizeGuiScalePreset (text));
        settings->saveIfNeeded();
    }
}

void UserPreferences::saveGuiScaleAutoSaveEnabled (bool enabled)
{
    if (auto* settings = getUserSettings())
    {
        settings->setValue (guiScaleAutoSaveEnabledKey, enabled);
        settings->saveIfNeeded();
    }
}
