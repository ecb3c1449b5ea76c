// The save, overwrite, rename, delete and success dialogs, each driven to its results. Dialogs
// are desktop windows, so these tests need a display (they run under xvfb-run).

#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
// Preset files a case starts with: file name without ".xml", and the marker it holds.
using FilesToWrite = std::vector<std::pair<const char*, const char*>>;

// A button by its text, or a key ("return key", "escape key") as the user presses it.
void act (juce::AlertWindow& dialog, const juce::String& action)
{
    // Any action not ending in " key" is taken as the text of a button and pressed; of the key
    // actions, "return key" sends Return and every other one sends Escape.
    if (! action.endsWith (" key"))
    {
        press (dialog, action);
        return;
    }

    // The dialog deletes itself when a key closes it, so a SafePointer is watched rather than the
    // reference, which would dangle; the pointer turns null once the window is gone.
    juce::Component::SafePointer<juce::AlertWindow> alive (&dialog);
    const auto key = juce::KeyPress (action == "return key" ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
    // Calling through the Component base reaches the window's own keyPressed override by virtual
    // dispatch, the same entry point a key event delivered to the window would use.
    static_cast<juce::Component&> (dialog).keyPressed (key); // as the window receives it
    // ASSERT_TRUE here returns only from act, not from the test, so callers follow it with their
    // own checks such as ASSERT_NE on the next dialog.
    ASSERT_TRUE (guitest::pumpUntil ([&] { return alive == nullptr; })) << action << " left the dialog open";
    // Extra pumping lets the work queued by the close run, so an overwrite dialog or success
    // message it opens is on screen before the caller looks for it.
    guitest::pumpMessages (20);
}

// Each test gets its own processor and editor; the tables inside tests reuse them, resetting files
// and recorded calls with startWith between cases.
class PresetDialogs : public CleanPreferences
{
protected:
    QLXAudioProcessor processor;
    // Declared after processor so it is built after the processor it wraps; the bar talks to this
    // wrapper, which records each save, rename and delete in calls and fails those whose ordinals
    // are listed in the failing sets.
    ProcessorWithFaults presets { processor };
    // Held by pointer so a test can destroy the editor while a dialog is open and open a new one
    // on the same processor.
    std::unique_ptr<QLXAudioProcessorEditor> editor;

    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so no editor or dialog is created without a
        // display.
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "dialogs are desktop windows: needs an X display (run under xvfb-run)";

        CleanPreferences::SetUp();
        openEditorOnStandIn();
    }

    void TearDown() override
    {
        // The editor, and with it any dialog it still owns, goes before the base fixture's own
        // teardown runs.
        editor.reset();
        CleanPreferences::TearDown();
    }

    void openEditorOnStandIn()
    {
        editor = openEditor (processor);
        // A fixed window size gives the centring and size-clamping checks a known plug-in window
        // to measure against.
        editor->setSize (1136, 925);
        // Pointing the bar at the wrapper, not at the processor itself, is what makes calls
        // countable and faults injectable.
        bar().setProcessor (&presets);
    }

    MenuBar& bar() { return EditorAccess::menuBar (*editor); }

    // A fresh start for each case of a table: the given files, a factory preset in use, no
    // calls and no faults.
    void startWith (const FilesToWrite& files)
    {
        // A dialog a failed case left open would confuse the next one.
        for (auto* dialog : BarAccess::openDialogs (bar()))
            dialog->exitModalState (0);

        // exitModalState only requests the close, so the loop pumps messages until the bar lists
        // no dialog before files are touched.
        ASSERT_TRUE (guitest::pumpUntil ([this] { return BarAccess::openDialogs (bar()).empty(); }));
        // The whole folder goes, so no file from an earlier case survives into this one.
        presetsFolder (processor).deleteRecursively();

        // Stems are read as UTF-8 so a table can give a non-ASCII file name as escaped bytes.
        for (const auto& [stem, marker] : files)
            writePresetFile (processor, juce::String::fromUTF8 (stem), marker);

        // A factory preset in use means no user preset is current, which is the state the Save
        // proposal and the button caption start from.
        processor.applyFactoryPreset ("Default");
        presets.calls.clear();
        presets.failingSaves.clear();
        presets.failingRenames.clear();
        presets.failingDeletes.clear();
        // The counters restart at zero because the failing sets name calls by ordinal:
        // failingRenames { 2 } fails the second rename of a case, as in "rename A -> B (fails)"
        // after "rename B -> B__backup".
        presets.saves = presets.renames = presets.deletes = 0;
    }

    // The dialog the bar opened last, when it carries the expected title.
    juce::AlertWindow* newest (const std::string& expectedTitle)
    {
        // Only the most recently opened dialog is looked at, so a dialog left behind underneath
        // does not satisfy the check.
        auto* dialog = newestDialog (bar());

        if (dialog == nullptr || viewOf (*dialog).title != expectedTitle)
        {
            // On a wrong or missing dialog the failure is recorded and null returned, so the
            // caller's ASSERT_NE ends the case instead of pressing buttons on the wrong window.
            ADD_FAILURE() << "expected the dialog " << expectedTitle << ", found "
                          << (dialog != nullptr ? viewOf (*dialog).title : std::string ("none"));
            return nullptr;
        }

        return dialog;
    }

    // Closes the success message with OK and returns its text; "" when none is open.
    std::string takeSuccessMessage()
    {
        // An empty string means no dialog at all, which is what tables give as success for cases
        // that end without a message.
        auto* dialog = newestDialog (bar());

        if (dialog == nullptr)
            return "";

        const auto view = viewOf (*dialog);

        // A dialog with another title is left open and reported by title, so the comparison fails
        // with a readable difference and expectOutcome then also finds it still open.
        if (view.title != "Success")
            return "a dialog other than a success message: " + view.title;

        // OK is pressed before returning so the open-dialog check that follows sees the message
        // gone.
        press (*dialog, "OK");
        return view.message;
    }

    // The overwrite dialog that follows a save or a rename, answered; none is expected when
    // expectedName is null.
    void answerOverwrite (const char* expectedName, const char* action)
    {
        // Nothing is checked here when no overwrite is expected; an unexpected one is caught later
        // in expectOutcome, since it is still the newest dialog.
        if (expectedName == nullptr)
            return;

        auto* dialog = newest ("Overwrite Preset?");
        ASSERT_NE (dialog, nullptr);
        // The name is quoted as the user typed it, trimmed: " mypreset " over the file MyPreset is
        // shown as mypreset.
        EXPECT_EQ (viewOf (*dialog).message, "A preset named \"" + std::string (expectedName)
                                                 + "\" already exists.\nDo you want to overwrite it?");
        act (*dialog, action);
    }

    // What a case ends with: its success message (or none), no dialog left open, the processor
    // calls made and the preset files left.
    void expectOutcome (const std::string& success, const juce::StringArray& calls, const Lines& filesAfter)
    {
        // The success message is taken first because taking it closes it; the next check then
        // demands that no dialog at all remains.
        EXPECT_EQ (takeSuccessMessage(), success);
        EXPECT_EQ (newestDialog (bar()), nullptr);
        EXPECT_EQ (presets.calls, calls);
        // Lines read as stem=marker; a file written by a save carries no marker of the table's and
        // is listed as "?".
        EXPECT_EQ (presetFiles (processor), filesAfter);
    }
};

// Counts AlertWindows among all desktop components, so it also finds windows the bar no longer
// keeps track of.
int alertWindowsOnScreen()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        count += dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr ? 1 : 0;

    return count;
}
} // namespace

TEST_F (PresetDialogs, EachDialogShowsItsTextsAndButtonsInTheBarsLookCentredOnThePluginWindow)
{
    using Icon = juce::MessageBoxIconType;
    // "Lead " keeps its trailing space so the rename field and the delete question show the exact
    // listed name.
    startWith ({ { "Lead ", "s" }, { "A", "a" } });

    // Each case opens one dialog, compares everything viewOf reports with the expected view, saves
    // a snapshot under the artefact name and closes it with the given button.
    const struct
    {
        const char* artefact;
        std::function<void()> open;
        DialogView view;
        const char* closeWith;
    } cases[] = {
        { "dialog-save.png",
          [this] { bar().showSavePresetDialog(); },
          { "Save Preset", "Enter a name:", Icon::NoIcon, "MyPreset", { "Save=1 return", "Cancel=0 escape" } },
          "Cancel" },
        { "dialog-overwrite.png",
          [this] { bar().saveUserPresetWithOverwritePrompt ("A"); },
          { "Overwrite Preset?",
            "A preset named \"A\" already exists.\nDo you want to overwrite it?",
            Icon::WarningIcon,
            "-",
            { "Overwrite=1 return", "Cancel=0 escape" } },
          "Cancel" },
        { "dialog-rename.png",
          [this] { bar().showRenamePresetDialog ("Lead "); },
          { "Rename Preset", "Enter a new name:", Icon::NoIcon, "Lead ", { "Rename=1 return", "Cancel=0 escape" } },
          "Cancel" },
        { "dialog-delete.png",
          [this] { bar().confirmDeletePreset ("Lead "); },
          { "Delete Preset?",
            "Are you sure you want to delete \"Lead \"?",
            Icon::WarningIcon,
            "-",
            { "Delete=1 return", "Cancel=0 escape" } },
          "Cancel" },
        { "dialog-success.png",
          [this] { bar().showSuccessMessage ("Success", "Preset \"A\" has been saved."); },
          { "Success", "Preset \"A\" has been saved.", Icon::NoIcon, "-", { "OK=1 return" } },
          "OK" },
    };

    // Taken once, since the editor does not move; every dialog's centre must lie within 1 pixel of
    // it.
    const auto windowCentre = editor->getScreenBounds().getCentre();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.artefact);
        c.open();
        auto* shownDialog = newest (c.view.title);
        ASSERT_NE (shownDialog, nullptr);
        auto& dialog = *shownDialog;

        EXPECT_EQ (viewOf (dialog), c.view);
        // All dialogs must share the bar's own LookAndFeel object, not merely an equal one.
        EXPECT_EQ (&dialog.getLookAndFeel(), &BarAccess::dialogLookAndFeel (bar()));
        // With false, a dialog counts as modal even when it is not the topmost modal component.
        EXPECT_TRUE (dialog.isCurrentlyModal (false));
        // 175 is the least height centerDialogInWindow lets a dialog keep, as the next test shows.
        EXPECT_GE (dialog.getHeight(), 175);
        EXPECT_LE (dialog.getBounds().getCentre().getDistanceFrom (windowCentre), 1);
        guitest::saveArtefact (dialog.createComponentSnapshot (dialog.getLocalBounds()), c.artefact);

        // Every dialog is closed before the next opens, so newest always finds the one just
        // opened.
        press (dialog, c.closeWith);
        EXPECT_EQ (newestDialog (bar()), nullptr);
    }

    // Opening and cancelling each dialog, even the overwrite and delete ones, must reach the
    // processor zero times and leave both files as they were.
    EXPECT_TRUE (presets.calls.isEmpty());
    EXPECT_EQ (presetFiles (processor), (Lines { "A=a", "Lead =s" }));
}

TEST_F (PresetDialogs, ADialogIsRaisedTo175PixelsAndNeverLargerThanThePluginWindow)
{
    // The plug-in window bounds serve both as the centring target and as the upper limit on dialog
    // size.
    const auto window = editor->getScreenBounds();

    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        { 300, 120, 300, 175 },
        { 400, 300, 400, 300 },
        { 5000, 3000, window.getWidth(), window.getHeight() },
    };

    for (const auto& c : cases)
    {
        // A dialog the bar never opened still gets sized and centred, so centerDialogInWindow does
        // not depend on the bar's bookkeeping.
        juce::AlertWindow dialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
        dialog.setSize (c.width, c.height);
        bar().centerDialogInWindow (dialog);
        EXPECT_EQ (dialog.getWidth(), c.expectedWidth) << c.width;
        EXPECT_EQ (dialog.getHeight(), c.expectedHeight) << c.height;

        // (The window manager may nudge a window as large as the plug-in window into its frame.)
        if (c.expectedHeight < window.getHeight())
        {
            // Centring is checked only for dialogs shorter than the window, where the window
            // manager has room to leave them where they were put.
            EXPECT_LE (dialog.getBounds().getCentre().getDistanceFrom (window.getCentre()), 1) << c.height;
        }
    }
}

TEST (PresetNames, AFreeNameIsTheBaseOrTheFirstFreeNumberOrTheLastResort)
{
    // The list holds the base plus lower-case mypreset1 to mypreset9999, so every numbered
    // candidate is taken only when names compare without regard to letter case.
    juce::StringArray allTaken ("MyPreset");

    for (int n = 1; n <= 9999; ++n)
        allTaken.add ("mypreset" + juce::String (n));

    const struct
    {
        const char* base;
        juce::StringArray listed;
        const char* proposal;
    } cases[] = {
        { "MyPreset", {}, "MyPreset" },
        { "MyPreset", { "Lead", "MyPreset2" }, "MyPreset" },
        { "MyPreset", { "mypreset" }, "MyPreset1" },
        { "MyPreset", { "MyPreset", "mypreset1" }, "MyPreset2" },
        { "MyPreset", { "MYPRESET", "MyPreset1", "MyPreset2", "MyPreset4" }, "MyPreset3" },
        { " MyPreset ", { "Lead" }, "MyPreset" },
        { "   ", {}, "MyPreset" },
        { "MyPreset", allTaken, "MyPreset_New" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BarAccess::freePresetName (c.base, c.listed), c.proposal) << c.listed.joinIntoString (",");
}

TEST_F (PresetDialogs, SaveProposesAFreeNameOrTheUserPresetInUse)
{
    const struct
    {
        const char* what;
        FilesToWrite files;
        const char* inUse; // a user preset saved and in use, or null
        bool edited;
        const char* proposal;
    } cases[] = {
        { "no user presets, a factory preset in use", {}, nullptr, false, "MyPreset" },
        { "MyPreset and mypreset1 exist", { { "MyPreset", "m" }, { "mypreset1", "m1" } }, nullptr, false, "MyPreset2" },
        { "the user preset MyPreset in use", {}, "MyPreset", false, "MyPreset" },
        { "the user preset MyPreset in use, edited", {}, "MyPreset", true, "MyPreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startWith (c.files);

        // Saving a user preset makes it the one in use, which makes Save propose that name instead
        // of a free one.
        if (c.inUse != nullptr)
        {
            ASSERT_TRUE (processor.saveUserPreset (c.inUse));
        }

        // The edit marks the preset as changed; the proposal must still be the name in use, not a
        // new free name.
        if (c.edited)
            qlxtest::knobGesture (processor, "bits", 5.0f, "Edit Bits");

        bar().showSavePresetDialog();
        auto* opened = newest ("Save Preset");
        ASSERT_NE (opened, nullptr);
        auto& dialog = *opened;
        EXPECT_EQ (viewOf (dialog).editorText, c.proposal);
        // Escape ends the dialog without a save, so the processor must record no call.
        act (dialog, "escape key");
        EXPECT_TRUE (presets.calls.isEmpty());
    }
}

TEST_F (PresetDialogs, SaveAsksBeforeReplacingAPresetTheNameMapsOntoAndConfirmsSuccess)
{
    const struct
    {
        const char* what;
        FilesToWrite files;
        // A null typed name leaves the proposal in the field; with no files that proposal is
        // MyPreset.
        const char* typed; // null keeps the proposal
        const char* saveAction;
        const char* overwriteName; // null: no overwrite dialog expected
        const char* overwriteAction;
        bool saveFails;
        juce::StringArray calls;
        Lines filesAfter;
        const char* success;
    } cases[] = {
        { "the proposal, with the return key",
          {},
          nullptr,
          "return key",
          nullptr,
          nullptr,
          false,
          { "save MyPreset" },
          { "MyPreset=?" },
          "Preset \"MyPreset\" has been saved." },
        { "a typed name with spaces around it",
          {},
          "  My Bass  ",
          "Save",
          nullptr,
          nullptr,
          false,
          { "save My Bass" },
          { "My Bass=?" },
          "Preset \"My Bass\" has been saved." },
        { "cancelled with the escape key", {}, "X", "escape key", nullptr, nullptr, false, {}, {}, "" },
        { "cancelled", { { "A", "a" } }, "A", "Cancel", nullptr, nullptr, false, {}, { "A=a" }, "" },
        { "only spaces", {}, "   ", "Save", nullptr, nullptr, false, {}, {}, "" },
        { "over an existing preset, confirmed",
          { { "Lead", "l" } },
          "Lead",
          "Save",
          "Lead",
          "Overwrite",
          false,
          { "save Lead" },
          { "Lead=?" },
          "Preset \"Lead\" has been saved." },
        { "over an existing preset, cancelled",
          { { "Lead", "l" } },
          "Lead",
          "Save",
          "Lead",
          "Cancel",
          false,
          {},
          { "Lead=l" },
          "" },
        { "over one in other letter case, with spaces",
          { { "MyPreset", "m" } },
          " mypreset ",
          "Save",
          "mypreset",
          "Overwrite",
          false,
          { "save mypreset" },
          { "MyPreset=m", "mypreset=?" },
          "Preset \"mypreset\" has been saved." },
        { "a name whose file is another preset's, cancelled",
          { { "B", "b" } },
          "B?",
          "Save",
          "B?",
          "Cancel",
          false,
          {},
          { "B=b" },
          "" },
        { "a name whose file is another preset's, confirmed",
          { { "B", "b" } },
          "B?",
          "Save",
          "B?",
          "return key",
          false,
          { "save B?" },
          { "B=?" },
          "Preset \"B?\" has been saved." },
        { "the save fails", {}, nullptr, "Save", nullptr, nullptr, true, { "save MyPreset (fails)" }, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startWith (c.files);

        if (c.saveFails)
            presets.failingSaves = { 1 };

        bar().showSavePresetDialog();
        auto* saveDialog = newest ("Save Preset");
        ASSERT_NE (saveDialog, nullptr);
        auto& save = *saveDialog;

        if (c.typed != nullptr)
            typeName (save, c.typed);

        act (save, c.saveAction);

        answerOverwrite (c.overwriteName, c.overwriteAction);
        expectOutcome (c.success, c.calls, c.filesAfter);
    }
}

// The message closes itself after 3000 ms, or at once on Return; the delay of a message closed
// early then finds nothing to close (not the next message either).
TEST_F (PresetDialogs, SuccessMessageClosesAfterThreeSecondsOrAtOnceOnReturn)
{
    const auto now = [] { return juce::Time::getMillisecondCounter(); };

    bar().showSuccessMessage ("Success", "first");
    juce::Component::SafePointer<juce::AlertWindow> first (newestDialog (bar()));
    ASSERT_NE (first, nullptr);
    // Return closes the first message at once, long before its own 3000 ms delay is due.
    static_cast<juce::Component*> (first.getComponent())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (guitest::pumpUntil ([&] { return first == nullptr; }, 500));

    // About a second passes before the second message opens, so the first message's delay falls
    // roughly 2000 ms into the second one's life.
    guitest::pumpMessages (1000);
    // Taken before the call: the message's timer starts inside it, and a loaded machine (or a
    // sanitized build) can make the call itself take a while.
    const auto openedAt = now();
    bar().showSuccessMessage ("Success", "second");
    juce::Component::SafePointer<juce::AlertWindow> second (newestDialog (bar()));
    ASSERT_NE (second, nullptr);

    // A 6000 ms limit leaves room for the 3000 ms close on a slow machine while still failing a
    // message that never closes.
    ASSERT_TRUE (guitest::pumpUntil ([&] { return second == nullptr; }, 6000));
    const auto openFor = now() - openedAt;
    // Anything under 2950 ms would mean the second message was closed early, most likely by the
    // first one's delay; 4500 bounds how late the close may be.
    EXPECT_GE (openFor, 2950u); // the first message's delay, 2000 ms into this one, left it alone
    EXPECT_LE (openFor, 4500u);
}

TEST_F (PresetDialogs, RenameReplacesAnotherPresetOnlyAfterConfirmationAndNeverLosesOne)
{
    // Most cases start from two presets A and B holding markers a and b, so where a marker ends up
    // shows which content a name now carries.
    const FilesToWrite aAndB { { "A", "a" }, { "B", "b" } };

    const struct
    {
        const char* what;
        FilesToWrite files;
        const char* oldName;
        const char* typed;
        const char* renameAction;
        const char* overwriteName; // null: no overwrite dialog expected
        const char* overwriteAction;
        std::set<int> failingRenames, failingDeletes;
        juce::StringArray calls;
        Lines filesAfter;
        const char* success;
    } cases[] = {
        { "a free name",
          aAndB,
          "A",
          "C",
          "Rename",
          nullptr,
          nullptr,
          {},
          {},
          { "rename A -> C" },
          { "B=b", "C=a" },
          "Preset \"A\" was renamed to \"C\"." },
        { "cancelled", aAndB, "A", "C", "Cancel", nullptr, nullptr, {}, {}, {}, { "A=a", "B=b" }, "" },
        { "its own name in other letter case",
          aAndB,
          "A",
          " a ",
          "return key",
          nullptr,
          nullptr,
          {},
          {},
          {},
          { "A=a", "B=b" },
          "" },
        { "only spaces", aAndB, "A", "   ", "Rename", nullptr, nullptr, {}, {}, {}, { "A=a", "B=b" }, "" },
        { "a name that maps onto the preset itself",
          aAndB,
          "B",
          "B?",
          "Rename",
          nullptr,
          nullptr,
          {},
          {},
          {},
          { "A=a", "B=b" },
          "" },
        { "a name the processor refuses",
          aAndB,
          "Gone",
          "C",
          "Rename",
          nullptr,
          nullptr,
          {},
          {},
          { "rename Gone -> C (refused)" },
          { "A=a", "B=b" },
          "" },
        { "over B, confirmed",
          aAndB,
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          {},
          {},
          { "rename B -> B__backup", "rename A -> B", "delete B__backup" },
          { "B=a" },
          "Preset \"A\" was renamed to \"B\"." },
        { "over B, cancelled", aAndB, "A", "B", "Rename", "B", "escape key", {}, {}, {}, { "A=a", "B=b" }, "" },
        { "over B while its backup names are taken",
          { { "A", "a" }, { "B", "b" }, { "B__backup", "x" }, { "b__backup1", "y" } },
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          {},
          {},
          { "rename B -> B__backup2", "rename A -> B", "delete B__backup2" },
          { "B=a", "B__backup=x", "b__backup1=y" },
          "Preset \"A\" was renamed to \"B\"." },
        { "over a typed B? that maps onto B",
          aAndB,
          "A",
          "B?",
          "Rename",
          "B?",
          "Overwrite",
          {},
          {},
          { "rename B -> B__backup", "rename A -> B?", "delete B__backup" },
          { "B=a" },
          "Preset \"A\" was renamed to \"B?\"." },
        { "the listed \"Lead \" beside \"Lead\", over B",
          { { "Lead ", "s" }, { "Lead", "l" }, { "B", "b" } },
          "Lead ",
          "B",
          "Rename",
          "B",
          "Overwrite",
          {},
          {},
          { "rename B -> B__backup", "rename Lead  -> B", "delete B__backup" },
          { "B=s", "Lead=l" },
          "Preset \"Lead\" was renamed to \"B\"." },
        { "over a preset whose file name differs from its name",
          { { "A", "a" }, { "Caf\xc3\xa9", "c" } },
          "A",
          "Caf\xc3\xa9",
          "Rename",
          "Caf\xc3\xa9",
          "Overwrite",
          {},
          {},
          { juce::String::fromUTF8 ("rename Caf\xc3\xa9 -> Caf__backup"),
            juce::String::fromUTF8 ("rename A -> Caf\xc3\xa9"), "delete Caf__backup" },
          { "Caf=a" },
          "Preset \"A\" was renamed to \"Caf\xc3\xa9\"." },
        { "the rename fails half-way",
          aAndB,
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          { 2 },
          {},
          { "rename B -> B__backup", "rename A -> B (fails)", "rename B__backup -> B" },
          { "A=a", "B=b" },
          "" },
        { "moving B aside fails",
          aAndB,
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          { 1 },
          {},
          { "rename B -> B__backup (fails)" },
          { "A=a", "B=b" },
          "" },
        { "the rename and the way back both fail",
          aAndB,
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          { 2, 3 },
          {},
          { "rename B -> B__backup", "rename A -> B (fails)", "rename B__backup -> B (fails)" },
          { "A=a", "B__backup=b" },
          "" },
        { "deleting the backup fails",
          aAndB,
          "A",
          "B",
          "Rename",
          "B",
          "Overwrite",
          {},
          { 1 },
          { "rename B -> B__backup", "rename A -> B", "delete B__backup (fails)" },
          { "B=a", "B__backup=b" },
          "Preset \"A\" was renamed to \"B\"." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startWith (c.files);
        // The failure sets count each kind of call on its own from 1, as startWith has reset the
        // counters.
        presets.failingRenames = c.failingRenames;
        presets.failingDeletes = c.failingDeletes;

        bar().showRenamePresetDialog (juce::String::fromUTF8 (c.oldName));
        auto* renameDialog = newest ("Rename Preset");
        ASSERT_NE (renameDialog, nullptr);
        auto& rename = *renameDialog;
        // The rename field starts with the old name exactly as listed, spaces included.
        EXPECT_EQ (viewOf (rename).editorText, c.oldName);
        typeName (rename, juce::String::fromUTF8 (c.typed));
        act (rename, c.renameAction);

        answerOverwrite (c.overwriteName, c.overwriteAction);
        expectOutcome (c.success, c.calls, c.filesAfter);
    }
}

// Renaming the preset in use, after an edit: the button shows the new name with the mark.
TEST_F (PresetDialogs, RenamingTheEditedPresetInUseShowsTheNewNameWithItsMark)
{
    startWith ({});
    // The saved preset is in use, and the knob gesture then marks it as edited.
    ASSERT_TRUE (processor.saveUserPreset ("A"));
    qlxtest::knobGesture (processor, "bits", 5.0f, "Edit Bits");

    bar().showRenamePresetDialog ("A");
    auto* renameDialog = newest ("Rename Preset");
    ASSERT_NE (renameDialog, nullptr);
    auto& rename = *renameDialog;
    typeName (rename, "C");
    act (rename, "Rename");

    // The caption follows the rename and keeps the edit mark, here "C *" before the arrow.
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar())), "C *" + presetCaptionArrow);
    EXPECT_EQ (takeSuccessMessage(), "Preset \"A\" was renamed to \"C\".");
}

TEST_F (PresetDialogs, DeleteAsksFirstAndDeletesTheListedPresetOnly)
{
    const struct
    {
        const char* what;
        const char* name;
        const char* action;
        juce::StringArray calls;
        Lines filesAfter;
        const char* success;
    } cases[] = {
        { "confirmed",
          "B",
          "Delete",
          { "delete B" },
          { "A=a", "Lead =s", "Lead=l" },
          "Preset \"B\" has been deleted." },
        { "cancelled", "B", "Cancel", {}, { "A=a", "B=b", "Lead =s", "Lead=l" }, "" },
        { "cancelled with the escape key", "B", "escape key", {}, { "A=a", "B=b", "Lead =s", "Lead=l" }, "" },
        { "the listed \"Lead \" beside \"Lead\"",
          "Lead ",
          "return key",
          { "delete Lead " },
          { "A=a", "B=b", "Lead=l" },
          "Preset \"Lead \" has been deleted." },
        { "a preset already gone",
          "Gone",
          "Delete",
          { "delete Gone (refused)" },
          { "A=a", "B=b", "Lead =s", "Lead=l" },
          "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // "Lead" and "Lead " are two separate files, so deleting one must leave the other.
        startWith ({ { "A", "a" }, { "B", "b" }, { "Lead", "l" }, { "Lead ", "s" } });

        bar().confirmDeletePreset (c.name);
        auto* opened = newest ("Delete Preset?");
        ASSERT_NE (opened, nullptr);
        auto& dialog = *opened;
        EXPECT_EQ (viewOf (dialog).message, "Are you sure you want to delete \"" + std::string (c.name) + "\"?");
        act (dialog, c.action);

        EXPECT_EQ (takeSuccessMessage(), c.success);
        EXPECT_EQ (presets.calls, c.calls);
        EXPECT_EQ (presetFiles (processor), c.filesAfter);
    }

    // Deleting the preset in use: the button follows the processor.
    startWith ({});
    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    bar().confirmDeletePreset ("Mine");
    auto* confirm = newest ("Delete Preset?");
    ASSERT_NE (confirm, nullptr);
    act (*confirm, "Delete");
    // With the preset in use deleted, the button falls back to the plain "Presets" caption.
    EXPECT_EQ (ButtonAccess::caption (BarAccess::presetButton (bar())), "Presets" + presetCaptionArrow);
    EXPECT_EQ (takeSuccessMessage(), "Preset \"Mine\" has been deleted.");
}

// Rename and Delete in the second submenu carry ids 5001 and 8001 and act on the second name.
TEST_F (PresetDialogs, RenameAndDeleteOfTheSecondUserPresetOpenTheirDialogsForIt)
{
    startWith ({ { "A", "a" }, { "B", "b" } });
    // The ids are resolved against the menu as it was built, in the same way a chosen menu item
    // would be.
    const auto shown = BarAccess::buildPresetMenu (bar()).shown;

    // 5001 must resolve to Rename for the second listed user preset, B, as the field's starting
    // text shows.
    BarAccess::presetMenuResult (bar(), 5001, shown);
    auto* renameDialog = newest ("Rename Preset");
    ASSERT_NE (renameDialog, nullptr);
    auto& rename = *renameDialog;
    EXPECT_EQ (viewOf (rename).editorText, "B");
    act (rename, "Cancel");

    // 8001 must resolve to Delete for the same preset; confirming it leaves only A.
    BarAccess::presetMenuResult (bar(), 8001, shown);
    auto* confirm = newest ("Delete Preset?");
    ASSERT_NE (confirm, nullptr);
    act (*confirm, "Delete");
    EXPECT_EQ (takeSuccessMessage(), "Preset \"B\" has been deleted.");
    EXPECT_EQ (presetFiles (processor), (Lines { "A=a" }));
}

// Closing the editor with a dialog open ends it with result 0: nothing is saved, renamed or
// deleted, and nothing is left on screen drawing with a look that is gone.
TEST_F (PresetDialogs, ClosingTheEditorWithAnyDialogOpenChangesNothing)
{
    const struct
    {
        const char* what;
        std::function<void (MenuBar&)> open;
    } cases[] = {
        { "save", [] (MenuBar& bar) { bar.showSavePresetDialog(); } },
        { "overwrite", [] (MenuBar& bar) { bar.saveUserPresetWithOverwritePrompt ("A"); } },
        { "rename", [] (MenuBar& bar) { bar.showRenamePresetDialog ("A"); } },
        { "overwrite from rename", [] (MenuBar& bar) { bar.renamePresetWithOverwritePrompt ("A", "B"); } },
        { "delete", [] (MenuBar& bar) { bar.confirmDeletePreset ("A"); } },
        { "success", [] (MenuBar& bar) { bar.showSuccessMessage ("Success", "Preset \"A\" has been saved."); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startWith ({ { "A", "a" }, { "B", "b" } });
        c.open (bar());
        ASSERT_NE (newestDialog (bar()), nullptr);

        // JUCE prints assertion failures to stderr, so the output is captured while the editor
        // closes and its dialogs' callbacks run.
        StderrCapture output;
        // Destroying the editor ends each open dialog with result 0, which must act like Cancel.
        editor.reset();
        guitest::pumpMessages (100); // the dialogs' callbacks run now, and find nothing to do
        const auto printed = output.finish();

        EXPECT_FALSE (printed.contains ("Assertion failure")) << printed;
        // Counting desktop windows rather than asking the bar catches a dialog left behind by a
        // bar that no longer exists.
        EXPECT_EQ (alertWindowsOnScreen(), 0);
        EXPECT_TRUE (presets.calls.isEmpty()) << presets.calls.joinIntoString (", ");
        EXPECT_EQ (presetFiles (processor), (Lines { "A=a", "B=b" }));

        // A new editor is needed for the next case, since startWith and the dialogs go through the
        // bar.
        openEditorOnStandIn();
    }
}
