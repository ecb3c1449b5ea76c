#pragma once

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

// The windows into the editor's private parts that the tests use.
struct QLXAudioProcessorEditorTestAccess
{
    using E = QLXAudioProcessorEditor;

    static MenuBar& menuBar (E& e) { return e.menuBar; }
    static QLXGUI& controlPanel (E& e) { return e.controlPanel; }
    static MenuBar::GuiScalePreset guiScalePreset (E& e) { return e.guiScalePreset; }
    static void chooseScale (E& e, MenuBar::GuiScalePreset p) { e.handleGuiScalePresetChanged (p); }
    static const juce::TooltipWindow& tooltipWindow (E& e) { return e.tooltipWindow; }
    static double scaleOf (MenuBar::GuiScalePreset p) { return E::scaleOf (p); }
};

struct MenuBarTestAccess
{
    using M = MenuBar;
    using Layout = M::Layout;

    static Layout layoutFor (int w, int h) { return M::layoutFor (w, h); }
    static juce::String presetButtonTextFor (const juce::String& name) { return M::presetButtonTextFor (name); }

    static IconButton& undoButton (M& m) { return m.undoButton; }
    static IconButton& redoButton (M& m) { return m.redoButton; }
    static IconButton& presetButton (M& m) { return m.presetButton; }
    static IconButton& saveButton (M& m) { return m.saveButton; }
    static IconButton& settingsButton (M& m) { return m.settingsButton; }
    static MenuBarLookAndFeel& menuLookAndFeel (M& m) { return m.menuLookAndFeel; }
    static DialogLookAndFeel& dialogLookAndFeel (M& m) { return m.dialogLookAndFeel; }
    static UserPreferences& userPreferences (M& m) { return m.userPreferences; }
    static M::GuiScalePreset guiScalePreset (M& m) { return m.guiScalePreset; }
    static int timerInterval (M& m) { return m.getTimerInterval(); }

    static void tick (M& m) { m.timerCallback(); }
    static juce::PopupMenu buildSettingsMenu (M& m) { return m.buildSettingsMenu(); }
    static void settingsMenuResult (M& m, int itemId) { m.handleSettingsMenuResult (itemId); }
    static void trackDialog (M& m, juce::AlertWindow& w) { m.trackDialog (w); }

    using PresetMenuNames = M::PresetMenuNames;
    using PresetMenuAction = M::PresetMenuAction;
    static M::PresetMenu buildPresetMenu (M& m) { return m.buildPresetMenu(); }
    static juce::PopupMenu::Options presetMenuOptions (M& m) { return m.presetMenuOptions(); }
    static auto presetMenuChoiceFor (int itemId) { return M::presetMenuChoiceFor (itemId); }
    static void presetMenuResult (M& m, int itemId, const PresetMenuNames& shown)
    {
        m.handlePresetMenuResult (itemId, shown);
    }

    static juce::String freePresetName (const juce::String& base, const juce::StringArray& names)
    {
        return M::freePresetName (base, names);
    }

    // The dialogs the bar opened that are still there, oldest first.
    static std::vector<juce::AlertWindow*> openDialogs (M& m)
    {
        std::vector<juce::AlertWindow*> open;

        for (auto& dialog : m.openDialogs)
            if (auto* window = dialog.getComponent())
                open.push_back (window);

        return open;
    }
};

struct IconButtonTestAccess
{
    using Alphas = IconButton::StateAlphas;

    static Alphas alphasFor (bool enabled, bool over, bool down) { return IconButton::alphasFor (enabled, over, down); }
    static const juce::String& caption (const IconButton& b) { return b.caption; }
    static IconButton::IconKind iconKind (const IconButton& b) { return b.iconKind; }
    static const juce::Drawable* icon (const IconButton& b) { return b.icon.get(); }
    static bool drawsHoverBackground (const IconButton& b) { return b.drawsHoverBackground; }
    static juce::Point<float> iconSize (const IconButton& b) { return { b.iconWidth, b.iconHeight }; }
};

struct DialogLookAndFeelTestAccess
{
    static float buttonFontHeight (int buttonHeight) { return DialogLookAndFeel::buttonFontHeight (buttonHeight); }
    static std::vector<juce::Rectangle<int>> placedButtonBounds (float w, float h, int n)
    {
        return DialogLookAndFeel::placedButtonBounds (w, h, n);
    }
};

namespace editortest
{
using EditorAccess = QLXAudioProcessorEditorTestAccess;
using BarAccess = MenuBarTestAccess;
using ButtonAccess = IconButtonTestAccess;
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

inline std::unique_ptr<QLXAudioProcessorEditor> openEditor (QLXAudioProcessor& p)
{
    return std::unique_ptr<QLXAudioProcessorEditor> (dynamic_cast<QLXAudioProcessorEditor*> (p.createEditor()));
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
