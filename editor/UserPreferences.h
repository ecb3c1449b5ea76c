#pragma once

#include "AppData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The editor's small per-user settings file beside the presets folder: the window scale that
// new editor windows open at, and whether a scale chosen from the settings menu also becomes
// that default.
class UserPreferences
{
public:
    UserPreferences() = default;

    // Gives the storage its file; nothing is read or written before this.
    void setAppData (const AppData& newAppData);

    // The stored form of a scale text: one of the five scales, else "100".
    juce::String sanitizeGuiScalePreset (const juce::String& text) const;

    bool isGuiScaleAutoSaveEnabled() const;
    void saveDefaultGuiScalePreset (const juce::String& text);
    void saveGuiScaleAutoSaveEnabled (bool enabled);

    bool isConfigured() const noexcept { return configured; }

    // The settings as last set here, or as last written by another instance when the file has
    // changed on disk since; null until configured or when the framework has none.
    juce::PropertiesFile* getUserSettings() const;

    static constexpr const char* defaultGuiScalePresetKey = "defaultGuiScalePreset";
    static constexpr const char* guiScaleAutoSaveEnabledKey = "guiScaleAutoSaveEnabled";

private:
    friend struct UserPreferencesTestAccess;

    // The file's bytes as this instance last read or wrote them (empty when there was no file).
    // Its name, size and time stamp can all stay the same when another instance rewrites it
    // within the file system's time step, so the bytes themselves are compared.
    static juce::MemoryBlock bytesOf (const juce::File& file);

    static juce::PropertiesFile::Options storageOptions (const AppData& data);

    void readAgainIfChangedOnDisk (juce::PropertiesFile& settings) const;
    void store (const char* key, const juce::var& value);

    AppData appData;
    mutable juce::ApplicationProperties appProperties; // opens its file lazily, also for reads
    bool configured = false;
    mutable std::optional<juce::MemoryBlock> seenFile;

    JUCE_DECLARE_NON_COPYABLE (UserPreferences)
};
