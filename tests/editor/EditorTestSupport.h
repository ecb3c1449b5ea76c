#pragma once

#include "EditorTestAccess.h"
#include "GuiTestSupport.h"
#include "PluginEditor.h"
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace detail
{
inline void PrintTo (const WindowSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }
} // namespace detail

namespace editortest
{
using EditorAccess = QLXAudioProcessorEditorTestAccess;
using BarAccess = MenuBarTestAccess;
using ButtonAccess = IconButtonTestAccess;
using qlxtest::openEditor;
using Scale = MenuBar::GuiScalePreset;
using detail::WindowSize;

// What the preset button shows after the preset's name: a small arrow down.
inline const juce::String presetCaptionArrow = juce::String::fromUTF8 ("  \xe2\x96\xbe");

inline WindowSize sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

inline WindowSize savedSize (QLXAudioProcessor& p)
{
    return { (int) p.uiSavedWindowWidth.load(), (int) p.uiSavedWindowHeight.load() };
}

// The product's own facts (metrics, names), as the editor and the processor fill them.
inline AppData productAppData()
{
    AppData data;
    data.fillFrom (AppInfo());
    return data;
}

// The preferences file of the test's HOME, with the two keys as the settings menu writes them.
inline juce::File preferencesFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Application Support/CorvaneAudio/QLX/version_1.0.0/QLX.settings");
}

inline void writePreferences (const juce::String& defaultScale, bool makeDefault)
{
    UserPreferences preferences;
    preferences.setAppData (productAppData());
    auto* settings = preferences.getUserSettings();
    ASSERT_NE (settings, nullptr);
    settings->setValue (UserPreferences::defaultGuiScalePresetKey, defaultScale);
    settings->setValue (UserPreferences::guiScaleAutoSaveEnabledKey, makeDefault);
    ASSERT_TRUE (settings->saveIfNeeded());
}

// The buttons of a dialog, and one of them by its text (null when it has none).
inline std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& dialog)
{
    std::vector<juce::TextButton*> buttons;

    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    return buttons;
}

inline juce::TextButton* buttonTitled (juce::AlertWindow& dialog, const juce::String& text)
{
    for (auto* button : buttonsOf (dialog))
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

// Every test starts from a HOME without a preferences file.
struct CleanPreferences : ::testing::Test
{
    void SetUp() override { preferencesFile().deleteFile(); }
    void TearDown() override { preferencesFile().deleteFile(); }
};

// The processor side the menu bar sees, with answers a test can set and calls it can count.
// Preset operations are written down in `calls` ("load B") and succeed, except those listed in
// `failing`.
struct FakePresettable : PresettableProcessor
{
    juce::String displayName = "Presets";
    juce::StringArray factoryNames, userNames;
    bool currentIsUser = false;
    bool undoable = false, redoable = false;
    int undos = 0, redos = 0;
    juce::StringArray calls, failing;

    juce::StringArray getFactoryPresetNames() const override { return factoryNames; }
    juce::StringArray getUserPresetNames() const override { return userNames; }
    void applyFactoryPreset (const juce::String& name) override { calls.add ("apply " + name); }
    bool saveUserPreset (const juce::String& name) override { return record ("save " + name); }
    bool loadUserPreset (const juce::String& name) override { return record ("load " + name); }
    bool deleteUserPreset (const juce::String& name) override { return record ("delete " + name); }
    bool renameUserPreset (const juce::String& from, const juce::String& to) override
    {
        return record ("rename " + from + " -> " + to);
    }
    juce::String getCurrentPresetName() const override { return displayName; }
    juce::String getCurrentPresetDisplayName() const override { return displayName; }
    bool isCurrentPresetUser() const override { return currentIsUser; }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    void performUndo() override { ++undos; }
    void performRedo() override { ++redos; }

    bool record (const juce::String& call)
    {
        calls.add (call);
        return ! failing.contains (call);
    }
};

// A menu bar laid out at 1136 x 74, talking to a fake processor.
struct BarWithFake : ::testing::Test
{
    FakePresettable fake;
    MenuBar bar;

    void SetUp() override
    {
        bar.setSize (1136, 74);
        bar.setProcessor (&fake);
    }
};

// Collects what the framework prints to stderr while it lives: in debug builds its failed
// assertions ("JUCE Assertion failure in ...") go there.
struct StderrCapture
{
    juce::TemporaryFile file;
    int savedStderr = -1;

    StderrCapture()
    {
        std::fflush (stderr);
        savedStderr = dup (2);
        const int fd = open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 2);
        close (fd);
    }

    juce::String finish()
    {
        if (savedStderr >= 0)
        {
            std::cerr.flush();
            std::fflush (stderr);
            dup2 (savedStderr, 2);
            close (savedStderr);
            savedStderr = -1;
        }

        return file.getFile().loadFileAsString();
    }

    ~StderrCapture() { finish(); }
};
} // namespace editortest
