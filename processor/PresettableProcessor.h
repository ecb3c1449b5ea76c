/*
 * Only pure virtual calls, no state or code of its own: a processor derives from it and implements
 * every call, and the menu bar works through a pointer or reference to this base.
 */
#pragma once

#include <juce_core/juce_core.h>

// What the menu bar may ask of the processor: presets, the current preset and undo.
class PresettableProcessor
{
public:
    // Virtual, so deleting a processor through this base also runs the derived class's destructor.
    virtual ~PresettableProcessor() = default;

    virtual juce::StringArray getFactoryPresetNames() const = 0;
    virtual juce::StringArray getUserPresetNames() const = 0;
    virtual void applyFactoryPreset (const juce::String& name) = 0;
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    virtual bool deleteUserPreset (const juce::String& name) = 0;
    virtual bool renameUserPreset (const juce::String& oldName, const juce::String& newName) = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual juce::String getCurrentPresetDisplayName() const = 0;
    virtual bool isCurrentPresetUser() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;
};
