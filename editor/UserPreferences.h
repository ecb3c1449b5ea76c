#pragma once

#include "AppData.h"

#include <juce_data_structures/juce_data_structures.h>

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

    // The settings file, read afresh; null until configured or when the framework has none.
    juce::PropertiesFile* getUserSettings() const;

    static constexpr const char* defaultGuiScalePresetKey = "defaultGuiScalePreset";
    static constexpr const char* guiScaleAutoSaveEnabledKey = "guiScaleAutoSaveEnabled";

private:
    friend struct UserPreferencesTestAccess;

    static juce::PropertiesFile::Options storageOptions (const AppData& data);

    AppData appData;
    mutable juce::ApplicationProperties appProperties; // opens its file lazily, also for reads
    bool configured = false;

    JUCE_DECLARE_NON_COPYABLE (UserPreferences)
};
