// The preset dialogs: save, overwrite, rename, delete, and the message that acknowledges a
// success and closes itself.

#include "MenuBar.h"
#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <set>

namespace
{
constexpr int successMessageLifetimeMs = 3000;
constexpr int minimumDialogHeight = 175;

const juce::String presetNameEditor ("presetName");

juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

juce::String renamedMessage (const juce::String& oldName, const juce::String& newName)
{
    return "Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".";
}

// The name the preset's file gets, without its extension.
juce::String fileStemFor (const juce::String& presetName)
{
    return PresetManager::fileNameForPreset (presetName).upToLastOccurrenceOf (".xml", false, false);
}

// Listed names compared as the framework compares ignoring case (character by character in upper
// case), looked up in logarithmic time: a proposal may try thousands of names.
class NamesIgnoringCase
{
public:
    explicit NamesIgnoringCase (const juce::StringArray& names)
    {
        for (const auto& name : names)
            upperCase.insert (name.toUpperCase());
    }

    bool contains (const juce::String& name) const { return upperCase.count (name.toUpperCase()) > 0; }

private:
    std::set<juce::String> upperCase;
};

void addConfirmAndCancel (juce::AlertWindow& dialog, const juce::String& confirmText)
{
    dialog.addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}
} // namespace

//==============================================================================
std::unique_ptr<juce::AlertWindow> MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                                          juce::MessageBoxIconType icon)
{
    auto dialog = std::make_unique<juce::AlertWindow> (title, message, icon);
    dialog->setLookAndFeel (&dialogLookAndFeel); // before anything is added: the look sizes them
    return dialog;
}

void MenuBar::runDialog (juce::AlertWindow& dialog, std::function<void (int)> onResult, bool deleteWhenDismissed)
{
    centerDialogInWindow (dialog);
    trackDialog (dialog);
    dialog.enterModalState (true,
                            onResult != nullptr ? juce::ModalCallbackFunction::create (std::move (onResult)) : nullptr,
                            deleteWhenDismissed);
}

void MenuBar::runNameDialog (std::unique_ptr<juce::AlertWindow> dialog,
                             std::function<void (MenuBar&, const juce::String&)> onConfirmed)
{
    // The window hands the keyboard to its first child in focus order, a button unless the name
    // field comes first: then typing replaces the proposal (the field selects its text on focus).
    if (auto* field = dialog->getTextEditor (presetNameEditor))
        field->setExplicitFocusOrder (1);

    // Unlike the other dialogs, this one is deleted by its own callback, whatever the result.
    juce::Component::SafePointer<juce::AlertWindow> safeDialog (dialog.get());
    const auto act = whenConfirmed (
        [safeDialog, onConfirmed = std::move (onConfirmed)] (MenuBar& bar)
        {
            const auto typed =
                safeDialog != nullptr ? safeDialog->getTextEditorContents (presetNameEditor) : juce::String();
            onConfirmed (bar, typed.trim());
        });

    runDialog (
        *dialog.release(),
        [act, safeDialog] (int result)
        {
            act (result);
            delete safeDialog.getComponent();
        },
        false);
}

std::function<void (int)> MenuBar::whenConfirmed (std::function<void (MenuBar&)> action)
{
    return [safeThis = juce::Component::SafePointer<MenuBar> (this), action = std::move (action)] (int result)
    {
        if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
            action (*safeThis);
    };
}

void MenuBar::centerDialogInWindow (juce::AlertWindow& dialog)
{
    juce::Component* host = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (host == nullptr)
        host = getTopLevelComponent();

    const auto hostBounds = host->getScreenBounds();
    const int width = std::min (dialog.getWidth(), hostBounds.getWidth());
    const int height = std::min (std::max (dialog.getHeight(), minimumDialogHeight), hostBounds.getHeight());

    dialog.setBounds (dialog.getX(), dialog.getY(), width, height);
    dialog.centreAroundComponent (host, width, height);
}

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    auto dialog = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));

    auto& shown = *dialog.release();
    runDialog (shown, nullptr, true);

    messageClosers.erase (std::remove_if (messageClosers.begin(), messageClosers.end(),
                                          [] (const auto& closer) { return closer->isFinished(); }),
                          messageClosers.end());
    messageClosers.push_back (std::make_unique<MessageCloser> (shown, successMessageLifetimeMs));
}

MenuBar::MessageCloser::MessageCloser (juce::AlertWindow& messageToClose, int lifetimeMs) : message (&messageToClose)
{
    startTimer (lifetimeMs);
}

MenuBar::MessageCloser::~MessageCloser() { stopTimer(); }

void MenuBar::MessageCloser::timerCallback()
{
    stopTimer();

    // A message already closed with OK is gone, or no longer modal, by then.
    if (message != nullptr && message->isCurrentlyModal (false))
        message->exitModalState (0);
}

void MenuBar::showOverwriteDialog (const juce::String& name, std::function<void (MenuBar&)> onConfirmed)
{
    auto dialog = createDialog ("Overwrite Preset?",
                                "A preset named " + quoted (name) + " already exists.\nDo you want to overwrite it?",
                                juce::MessageBoxIconType::WarningIcon);
    addConfirmAndCancel (*dialog, "Overwrite");
    runDialog (*dialog.release(), whenConfirmed (std::move (onConfirmed)), true);
}

//==============================================================================
juce::String MenuBar::freePresetName (const juce::String& base, const juce::StringArray& listedNames)
{
    auto b = base.trim();

    if (b.isEmpty())
        b = "MyPreset";

    const NamesIgnoringCase taken (listedNames);

    if (! taken.contains (b))
        return b;

    for (int n = 1; n <= 9999; ++n)
        if (! taken.contains (b + juce::String (n)))
            return b + juce::String (n);

    return b + "_New";
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    if (presettableProcessor == nullptr)
        return false;

    return PresetManager::presetExistsInList (presettableProcessor->getUserPresetNames(), name.trim());
}

void MenuBar::showSavePresetDialog()
{
    if (presettableProcessor == nullptr)
        return;

    auto proposal = presettableProcessor->isCurrentPresetUser() ? presettableProcessor->getCurrentPresetName().trim()
                                                                : juce::String();

    if (proposal.isEmpty())
        proposal = freePresetName ("MyPreset", presettableProcessor->getUserPresetNames());

    auto dialog = createDialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor (presetNameEditor, proposal, "Preset Name:");
    addConfirmAndCancel (*dialog, "Save");
    runNameDialog (std::move (dialog),
                   [] (MenuBar& bar, const juce::String& typed) { bar.saveUserPresetWithOverwritePrompt (typed); });
}

void MenuBar::saveUserPresetWithOverwritePrompt (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return;

    const auto n = name.trim();

    if (n.isEmpty())
        return;

    if (userPresetExists (n))
    {
        showOverwriteDialog (n, [n] (MenuBar& bar) { bar.saveAndConfirm (n); });
        return;
    }

    saveAndConfirm (n);
}

void MenuBar::saveAndConfirm (const juce::String& name)
{
    if (! presettableProcessor->saveUserPreset (name))
        return;

    refreshPresetButtonText();
    showSuccessMessage ("Success", "Preset " + quoted (name) + " has been saved.");
}

//==============================================================================
std::optional<juce::String> MenuBar::listedPresetFor (const juce::StringArray& listedNames,
                                                      const juce::String& typedName)
{
    // The processor's own choice first: a name listed exactly, then the file the name rule
    // gives. Otherwise any entry the overwrite check matches (names differing in case only).
    if (listedNames.contains (typedName))
        return typedName;

    if (const auto stem = fileStemFor (typedName); listedNames.contains (stem))
        return stem;

    for (const auto& listed : listedNames)
        if (PresetManager::presetExistsInList (juce::StringArray (listed), typedName))
            return listed;

    return {};
}

juce::String MenuBar::backupNameFor (const juce::String& listedName, const juce::StringArray& listedNames)
{
    // Made from the file's own stem, so that the backup is listed under the very name it gets.
    const auto base = fileStemFor (listedName) + "__backup";
    const NamesIgnoringCase taken (listedNames);
    auto backup = base;

    for (int k = 1; taken.contains (backup); ++k)
        backup = base + juce::String (k);

    return backup;
}

void MenuBar::showRenamePresetDialog (const juce::String& oldName)
{
    if (presettableProcessor == nullptr)
        return;

    auto dialog = createDialog ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor (presetNameEditor, oldName, "Preset Name:");
    addConfirmAndCancel (*dialog, "Rename");
    runNameDialog (std::move (dialog), [oldName] (MenuBar& bar, const juce::String& typed)
                   { bar.renamePresetWithOverwritePrompt (oldName, typed); });
}

void MenuBar::renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName)
{
    if (presettableProcessor == nullptr)
        return;

    // The processor gets the old name as it was listed; its trimmed form only decides and tells.
    const auto o = oldName.trim(), n = newName.trim();

    if (o.isEmpty() || n.isEmpty() || o.equalsIgnoreCase (n))
        return;

    if (const auto replaced = listedPresetFor (presettableProcessor->getUserPresetNames(), n))
    {
        // A new name that maps onto the preset being renamed is no new name.
        if (*replaced == oldName)
            return;

        showOverwriteDialog (n, [oldName, n] (MenuBar& bar) { bar.renameOverExisting (oldName, n); });
        return;
    }

    if (! presettableProcessor->renameUserPreset (oldName, n))
        return;

    refreshPresetButtonText();
    showSuccessMessage ("Success", renamedMessage (o, n));
}

void MenuBar::renameOverExisting (const juce::String& oldName, const juce::String& newName)
{
    // The preset being replaced is moved aside first and comes back if the rename fails, so
    // neither preset is lost on the way.
    auto& processor = *presettableProcessor;
    const auto names = processor.getUserPresetNames();
    const auto replaced = listedPresetFor (names, newName);

    if (! replaced || *replaced == oldName)
        return;

    const auto backup = backupNameFor (*replaced, names);

    if (! processor.renameUserPreset (*replaced, backup))
        return;

    if (! processor.renameUserPreset (oldName, newName))
    {
        processor.renameUserPreset (backup, *replaced);
        return;
    }

    processor.deleteUserPreset (backup); // a backup left behind stays listed; the rename stands
    refreshPresetButtonText();
    showSuccessMessage ("Success", renamedMessage (oldName.trim(), newName));
}

//==============================================================================
void MenuBar::confirmDeletePreset (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return;

    auto dialog = createDialog ("Delete Preset?", "Are you sure you want to delete " + quoted (name) + "?",
                                juce::MessageBoxIconType::WarningIcon);
    addConfirmAndCancel (*dialog, "Delete");

    runDialog (*dialog.release(),
               whenConfirmed (
                   [name] (MenuBar& bar)
                   {
                       if (! bar.presettableProcessor->deleteUserPreset (name))
                           return;

                       bar.refreshPresetButtonText();
                       bar.showSuccessMessage ("Success", "Preset " + quoted (name) + " has been deleted.");
                   }),
               true);
}
