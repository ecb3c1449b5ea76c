#pragma once

#include "EditorTestSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace juce
{
// Name lists read as names in test failures.
inline void PrintTo (const StringArray& names, std::ostream* os)
{
    *os << "{ \"" << names.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

// Helpers of the preset menu and preset dialog tests.
namespace presettest
{
using namespace editortest;

// Texts compared line by line: menu items, preset files.
using Lines = std::vector<std::string>;

//==============================================================================
// The real processor behind the menu bar, with a log of the preset calls that change files and
// chosen calls made to fail without touching anything (counted from 1 per kind of call, in
// the order they are asked for).
struct ProcessorWithFaults : PresettableProcessor
{
    explicit ProcessorWithFaults (QLXAudioProcessor& p) : processor (p) {}

    QLXAudioProcessor& processor;
    juce::StringArray calls;
    std::set<int> failingSaves, failingRenames, failingDeletes;
    int saves = 0, renames = 0, deletes = 0;

    juce::StringArray getFactoryPresetNames() const override { return processor.getFactoryPresetNames(); }
    juce::StringArray getUserPresetNames() const override { return processor.getUserPresetNames(); }
    void applyFactoryPreset (const juce::String& name) override
    {
        calls.add ("apply " + name);
        processor.applyFactoryPreset (name);
    }
    bool saveUserPreset (const juce::String& name) override
    {
        return run ("save " + name, failingSaves, saves, [&] { return processor.saveUserPreset (name); });
    }
    bool loadUserPreset (const juce::String& name) override
    {
        calls.add ("load " + name);
        return processor.loadUserPreset (name);
    }
    bool deleteUserPreset (const juce::String& name) override
    {
        return run ("delete " + name, failingDeletes, deletes, [&] { return processor.deleteUserPreset (name); });
    }
    bool renameUserPreset (const juce::String& from, const juce::String& to) override
    {
        return run ("rename " + from + " -> " + to, failingRenames, renames,
                    [&] { return processor.renameUserPreset (from, to); });
    }
    juce::String getCurrentPresetName() const override { return processor.getCurrentPresetName(); }
    juce::String getCurrentPresetDisplayName() const override { return processor.getCurrentPresetDisplayName(); }
    bool isCurrentPresetUser() const override { return processor.isCurrentPresetUser(); }
    bool canUndo() const override { return processor.canUndo(); }
    bool canRedo() const override { return processor.canRedo(); }
    void performUndo() override { processor.performUndo(); }
    void performRedo() override { processor.performRedo(); }

private:
    template <typename Call>
    bool run (const juce::String& call, const std::set<int>& failing, int& count, Call&& realCall)
    {
        if (failing.count (++count) > 0)
        {
            calls.add (call + " (fails)");
            return false;
        }

        const bool ok = realCall();
        calls.add (call + (ok ? "" : " (refused)"));
        return ok;
    }
};

//==============================================================================
// Preset files as the tests set them up: each holds a marker, so a test can tell which
// preset's contents ended up under which name.
inline juce::File presetsFolder (QLXAudioProcessor& p)
{
    return QLXAudioProcessorTestAccess::presetManager (p).getPresetsDirectory();
}

inline juce::File presetFile (QLXAudioProcessor& p, const juce::String& fileStem)
{
    return presetsFolder (p).getChildFile (fileStem + ".xml");
}

inline void writePresetFile (QLXAudioProcessor& p, const juce::String& fileStem, const juce::String& marker)
{
    presetsFolder (p).createDirectory();
    ASSERT_TRUE (presetFile (p, fileStem).replaceWithText ("<PARAMETERS marker=\"" + marker + "\"/>"));
}

// Every listed preset as "name=marker", sorted (the processor's order leaves names that differ
// in case only in no particular order).
inline Lines presetFiles (QLXAudioProcessor& p)
{
    Lines files;

    for (const auto& name : p.getUserPresetNames())
    {
        const auto xml = juce::XmlDocument::parse (presetFile (p, name));
        const auto marker = xml != nullptr ? xml->getStringAttribute ("marker", "?") : juce::String ("?");
        files.push_back ((name + "=" + marker).toStdString());
    }

    std::sort (files.begin(), files.end());
    return files;
}

//==============================================================================
// A dialog as the user sees it.
struct DialogView
{
    std::string title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    std::string editorText;           // "-" when it has no name editor
    std::vector<std::string> buttons; // "Save=1 return"

    bool operator== (const DialogView& o) const
    {
        return title == o.title && message == o.message && icon == o.icon && editorText == o.editorText
               && buttons == o.buttons;
    }
};

inline void PrintTo (const DialogView& v, std::ostream* os)
{
    *os << "{ '" << v.title << "', '" << v.message << "', icon " << (int) v.icon << ", editor '" << v.editorText
        << "', buttons";

    for (const auto& b : v.buttons)
        *os << " [" << b << "]";

    *os << " }";
}

inline DialogView viewOf (juce::AlertWindow& dialog)
{
    DialogView view;
    view.title = dialog.getName().toStdString();
    // The framework keeps the message only in the accessible description: "title. message".
    view.message = dialog.getDescription().fromFirstOccurrenceOf (dialog.getName() + ". ", false, false).toStdString();
    view.icon = dialog.getAlertType();

    auto* editor = dialog.getTextEditor ("presetName");
    view.editorText = editor != nullptr ? editor->getText().toStdString() : "-";

    for (auto* button : buttonsOf (dialog))
    {
        auto line = button->getButtonText() + "=" + juce::String (button->getCommandID());

        if (button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
            line << " return";

        if (button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)))
            line << " escape";

        view.buttons.push_back (line.toStdString());
    }

    return view;
}

// The newest dialog the bar has open, or null.
inline juce::AlertWindow* newestDialog (MenuBar& bar)
{
    const auto open = BarAccess::openDialogs (bar);
    return open.empty() ? nullptr : open.back();
}

// Types into the dialog's name editor, replacing what it holds.
inline void typeName (juce::AlertWindow& dialog, const juce::String& text)
{
    auto* editor = dialog.getTextEditor ("presetName");
    ASSERT_NE (editor, nullptr);
    editor->setText (text);
}

// Clicks a dialog's button and waits until the dialog is gone and its callback has run.
inline void press (juce::AlertWindow& dialog, const juce::String& buttonText)
{
    juce::Component::SafePointer<juce::AlertWindow> alive (&dialog);
    auto* target = buttonTitled (dialog, buttonText);
    ASSERT_NE (target, nullptr) << "no button " << buttonText;
    target->triggerClick();
    ASSERT_TRUE (guitest::pumpUntil ([&] { return alive == nullptr; })) << buttonText << " left the dialog open";
    guitest::pumpMessages (20); // callbacks of dialogs deleted by the framework run after it
}

// A preset menu as text, one line per item: "header Factory Presets", "1001 Vintage Sampler
// (bold)", "separator", "submenu B: 2001 Load, 5001 Rename, 8001 Delete".
inline Lines describe (const juce::PopupMenu& menu)
{
    Lines lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line;

        if (item.isSectionHeader)
            line = "header " + item.text;
        else if (item.isSeparator)
            line = "separator";
        else if (item.subMenu != nullptr)
        {
            juce::StringArray actions;

            for (const auto& action : describe (*item.subMenu))
                actions.add (action);

            line = "submenu " + item.text + ": " + actions.joinIntoString (", ");
        }
        else
            line = juce::String (item.itemID) + " " + item.text;

        if (item.isTicked)
            line << " (bold)";

        if (! item.isEnabled)
            line << " (disabled)";

        lines.push_back (line.toStdString());
    }

    return lines;
}
} // namespace presettest
