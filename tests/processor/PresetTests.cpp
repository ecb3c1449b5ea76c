/*
 * Tests of how the processor's preset layer applies factory presets and saves, loads, deletes and
 * renames user preset files, and how each of these works with the undo manager, the current preset
 * name and its edit mark. The Presets fixture empties the presets directory before and after each
 * test, and writePreset puts raw file text there. Tests drive the processor through its public
 * calls and read its internals through the test access class. The later tests feed it broken XML,
 * entities, pipes, device links, oversized files and cut-off files, and require a refused load to
 * leave the stateBlock result, the undo history and suspension as they were.
 */
#include "FactorySettings.h"
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qlxtest;
using Access = QLXAudioProcessorTestAccess;

namespace
{
class Presets : public ::testing::Test
{
protected:
    // Deleting in SetUp as well as TearDown means files left by a run that never reached TearDown
    // cannot change what a test sees.
    void SetUp() override { folder().deleteRecursively(); }
    void TearDown() override { folder().deleteRecursively(); }

    // The directory comes from the fixture processor's preset manager. Tests that build their own
    // processor still check files through this folder.
    juce::File folder() { return Access::presetManager (p).getPresetsDirectory(); }

    // The directory is created on demand, because SetUp has just deleted it.
    void writePreset (const juce::String& fileName, const juce::String& text)
    {
        folder().createDirectory();
        // An ASSERT inside a void helper returns only from the helper, so the calling test keeps
        // running after a failed write.
        ASSERT_TRUE (folder().getChildFile (fileName).replaceWithText (text));
    }

    QLXAudioProcessor p;
};

using Row = FactorySetting;

// Each id is streamed after a failing check, so a mismatch names its parameter. EXPECT_FLOAT_EQ
// allows a few units of rounding difference.
void expectRow (QLXAudioProcessor& p, const Row& r)
{
    for (const auto& [id, v] : plainValues (r))
        EXPECT_FLOAT_EQ (value (p, id), v) << id;
}

// Its eleven numbers match, in order, the defaults that ProcessorShellTests lists for character
// through output (0, 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0).
const Row defaultRow { "Default", 0, 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0 };
} // namespace

TEST_F (Presets, FactoryNamesInMenuOrder)
{
    const juce::StringArray expected { "Default",        "Vintage Sampler", "8-Bit Drums",
                                       "Early Digital",  "Crunchy DAC",     "Broken Clock",
                                       "Lo-Fi Vocal",    "Drum Machine",    "Subtle Digital Age",
                                       "Total Data Loss" };
    // The names must match exactly and in order, because the menu shows them in the order this
    // call returns.
    EXPECT_EQ (p.getFactoryPresetNames(), expected);
}

// The tests' and benchmarks' table of factory sounds is what the presets really set.
TEST_F (Presets, EveryFactoryPresetSetsItsRowOfTheTable)
{
    // Equal sizes plus the loop below mean every menu entry has exactly one row and every row is
    // reached by name.
    ASSERT_EQ ((int) std::size (factorySettings), p.getFactoryPresetNames().size());

    for (const auto& row : factorySettings)
    {
        SCOPED_TRACE (row.name);
        setPlain (p, "power", 0.0f);
        p.applyFactoryPreset (row.name);
        expectRow (p, row);
        // The current name becomes the row's name even though power was changed just before the
        // apply.
        EXPECT_EQ (p.getCurrentPresetName(), row.name);
    }
}

TEST_F (Presets, FactoryPresetIsOneUndoableStep)
{
    // setPlain edits add no undo step: after the undo below they are still there, and the preset
    // is the only stored command.
    setPlain (p, "power", 0);
    setPlain (p, "drive", 3);
    p.setCurrentPresetInfo ("Mine", true, false);

    p.applyFactoryPreset ("Total Data Loss");
    // Every value in the row replaces the manual edits, including drive, which had been set to 3.
    expectRow (p, { "Total Data Loss", 5, 4, 2600, 84, 100, 12, -48, 2, 0, 100, -6 });
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Total Data Loss");
    EXPECT_FALSE (p.isCurrentPresetUser());
    EXPECT_EQ (Access::undoManager (p).getUndoDescription(), "Factory Preset");
    // The whole preset is one stored command under the description "Factory Preset", not one
    // command per parameter.
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);

    // Undo restores the parameters, the preset name "Mine" and the user flag together, so the name
    // is part of the same step.
    p.performUndo();
    EXPECT_EQ (value (p, "power"), 0.0f);
    EXPECT_EQ (value (p, "drive"), 3.0f);
    EXPECT_EQ (value (p, "bits"), 12.0f);
    EXPECT_EQ (p.getCurrentPresetName(), "Mine");
    EXPECT_TRUE (p.isCurrentPresetUser());
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Mine");

    // Fractional table values arrive exactly.
    p.applyFactoryPreset ("Lo-Fi Vocal");
    // Values such as 2.5, -1 and -0.5 sit on the 0.01 interval of their parameters, so they
    // round-trip without snapping.
    expectRow (p, { "Lo-Fi Vocal", 1, 11, 14000, 7, 20, 2.5f, -78, 0, 1, 72, -1 });
    p.applyFactoryPreset ("Early Digital");
    expectRow (p, { "Early Digital", 3, 16, 32000, 4, 22, 2, -88, 0, 1, 100, -0.5f });
}

TEST_F (Presets, OtherNamesGetTheDefaultRowUnderTheirOwnName)
{
    // Matching is exact: a case change ("vintage sampler") or a trailing space ("Total Data Loss
    // ") does not find the factory row.
    for (auto* name : { "Default", "vintage sampler", "Nonsense", "Total Data Loss " })
    {
        SCOPED_TRACE (name);
        // Applying Broken Clock first makes the default values visible as the apply's result
        // rather than as leftovers.
        p.applyFactoryPreset ("Broken Clock");
        p.applyFactoryPreset (name);
        expectRow (p, defaultRow);
        // The unmatched name is still shown as the current name and is marked as not a user
        // preset.
        EXPECT_EQ (p.getCurrentPresetDisplayName(), name);
        EXPECT_FALSE (p.isCurrentPresetUser());
    }
}

TEST_F (Presets, SameFactoryPresetTwiceIsOneStep)
{
    p.applyFactoryPreset ("Crunchy DAC");
    p.applyFactoryPreset ("Crunchy DAC");
    // The second apply of an unchanged preset stores nothing, so the count stays at one.
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);

    // Back to the same preset after a knob move: the mark clears, so that is a step.
    knobGesture (p, "mix", 50);
    p.applyFactoryPreset ("Crunchy DAC");
    // The count is 3: one for the first apply, one for the knob gesture, and one for the new
    // apply, since the gesture cleared the same-preset match.
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 3);
}

TEST_F (Presets, FactoryPresetDuringAKnobDragJoinsTheDragsStep)
{
    // This opens a transaction, as a drag would. The drive edit and the preset apply then land in
    // it.
    p.beginUndoTransaction ("Edit Drive");
    setPlain (p, "drive", 9);
    p.applyFactoryPreset ("8-Bit Drums"); // its commit closes the drag's transaction
    p.commitUndoTransactionIfNeeded();    // the drag's own commit: nothing left

    auto& um = Access::undoManager (p);
    // One stored command under the drag's description holds both the drive edit and the whole
    // preset.
    EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), 1);
    EXPECT_EQ (um.getUndoDescription(), "Edit Drive");

    p.performUndo();
    // Undoing that single step goes past the preset and back to the fresh state, whose display
    // name is "Presets".
    expectRow (p, defaultRow);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets");
}

TEST_F (Presets, SaveMakesTheCurrentUserPresetWithoutAStep)
{
    knobGesture (p, "bits", 6);
    // The knob gesture is the only stored command, so saving adds no undo step.
    ASSERT_TRUE (p.saveUserPreset ("My Bass"));

    EXPECT_TRUE (folder().getChildFile ("My Bass.xml").existsAsFile());
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "My Bass");
    EXPECT_TRUE (p.isCurrentPresetUser());
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);
    EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("My Bass"));

    // A store that was never restored carries no preset information into the file.
    const auto xml = juce::parseXML (folder().getChildFile ("My Bass.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // Twelve children, the same count as the processor's parameters.
    EXPECT_EQ (xml->getNumChildElements(), 12);
    EXPECT_FALSE (xml->hasAttribute ("uiCurrentPresetName"));

    // The name as typed is current, the file carries the rule's name.
    ASSERT_TRUE (p.saveUserPreset ("Bass/Lead: 2"));
    EXPECT_EQ (p.getCurrentPresetName(), "Bass/Lead: 2");
    EXPECT_TRUE (folder().getChildFile ("BassLead 2.xml").existsAsFile());
}

TEST_F (Presets, LoadIsOneStepUnderSuspendedProcessing)
{
    setPlain (p, "bits", 5);
    setPlain (p, "rate", 4000);
    ASSERT_TRUE (p.saveUserPreset ("Crushed"));
    p.applyFactoryPreset ("Default");
    setPlain (p, "mix", 10);

    // Records isSuspended at each change of "bits". A single true entry means the load changed
    // bits exactly once, and did so while processing was suspended.
    struct SuspendWatch : juce::AudioProcessorValueTreeState::Listener
    {
        explicit SuspendWatch (QLXAudioProcessor& q) : proc (q) {}
        void parameterChanged (const juce::String&, float) override { seen.push_back (proc.isSuspended()); }
        QLXAudioProcessor& proc;
        std::vector<bool> seen;
    } watch (p);

    p.valueTreeState.addParameterListener ("bits", &watch);
    ASSERT_TRUE (p.loadUserPreset ("Crushed"));
    p.valueTreeState.removeParameterListener ("bits", &watch);

    EXPECT_EQ (watch.seen, std::vector<bool> { true });
    // Suspension is lifted again before loadUserPreset returns.
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (value (p, "bits"), 5.0f);
    EXPECT_EQ (value (p, "rate"), 4000.0f);
    // Mix returns to the 100 stored in the file, overwriting the later edit to 10, so a load sets
    // every parameter.
    EXPECT_EQ (value (p, "mix"), 100.0f);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Crushed");
    EXPECT_TRUE (p.isCurrentPresetUser());
    EXPECT_EQ (Access::undoManager (p).getUndoDescription(), "Load User Preset");

    p.performUndo();
    EXPECT_EQ (value (p, "bits"), 12.0f);
    EXPECT_EQ (value (p, "mix"), 10.0f);
    // The undo restores the pre-load values and the previous name with its mark, "Default *",
    // since mix had been edited after Default.
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Default *");
}

TEST_F (Presets, FileSavedAfterARestoreCarriesItsPropertiesButOnlyTheSizeApplies)
{
    p.uiSavedWindowWidth = 1250.0f;
    p.uiSavedWindowHeight = 880.0f;
    p.uiSavedWindowSizeSet = true;
    // This name is written into the file below but, as "other" shows, a load does not bring it
    // back.
    p.setCurrentPresetInfo ("Old Name", false, false);
    knobGesture (p, "drive", 5);
    p.performUndo(); // the store's tree is now a restored full state

    ASSERT_TRUE (p.saveUserPreset ("Sized"));
    const auto xml = juce::parseXML (folder().getChildFile ("Sized.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("uiCurrentPresetName"), "Old Name");
    EXPECT_EQ (xml->getDoubleAttribute ("uiSavedWindowWidth"), 1250.0);
    EXPECT_EQ (xml->getStringAttribute ("uiSavedWindowSizeSet"), "1");

    QLXAudioProcessor other;
    // Copying the app data makes other's preset manager find the file p saved.
    Access::presetManager (other).appData = Access::appData (p);
    other.setCurrentPresetInfo ("Somewhere", false, true);
    ASSERT_TRUE (other.loadUserPreset ("Sized"));
    // The loaded file's name wins over both "Somewhere" and the "Old Name" stored in the file.
    EXPECT_EQ (other.getCurrentPresetDisplayName(), "Sized");
    EXPECT_TRUE (other.isCurrentPresetUser());
    EXPECT_EQ (other.uiSavedWindowWidth.load(), 1250.0f);
    EXPECT_EQ (other.uiSavedWindowHeight.load(), 880.0f);
    EXPECT_TRUE (other.uiSavedWindowSizeSet.load());
}

TEST_F (Presets, FileWithoutParamsLoadsDefaults)
{
    writePreset ("Bare.xml", "<?xml version=\"1.0\"?>\n<PARAMETERS/>\n");
    p.applyFactoryPreset ("Total Data Loss");
    setPlain (p, "power", 0);
    p.uiSavedWindowWidth = 1300.0f;
    p.uiSavedWindowSizeSet = true;

    // A root with no PARAM children is accepted, and every parameter takes its default.
    ASSERT_TRUE (p.loadUserPreset ("Bare"));
    expectRow (p, defaultRow);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Bare");
    EXPECT_TRUE (p.uiSavedWindowSizeSet.load()); // no size in the file: the size stays
    EXPECT_EQ (p.uiSavedWindowWidth.load(), 1300.0f);
}

TEST_F (Presets, FailedLoadsChangeNothing)
{
    // The failing cases are a missing file, non-XML text, an empty file, an unclosed root, and a
    // directory named like a preset.
    writePreset ("Text.xml", "this is not xml at all");
    writePreset ("Empty.xml", "");
    writePreset ("Broken.xml", "<PARAMETERS><PARAM id=\"bits\" value=\"3\"/>");
    folder().getChildFile ("Folder.xml").createDirectory();

    knobGesture (p, "drive", 4);
    p.setCurrentPresetInfo ("Current", true, false);
    const auto before = stateBlock (p);

    for (auto* name : { "Missing", "Text", "Empty", "Broken", "Folder" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (p.loadUserPreset (name));
        EXPECT_EQ (stateBlock (p), before);
        // The one stored command is the knob gesture, so a failed load neither adds a step nor
        // leaves a transaction open.
        EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);
        EXPECT_FALSE (Access::undoTransactionOpen (p));
        EXPECT_FALSE (p.isSuspended());
    }
}

TEST_F (Presets, DeleteAffectsTheCurrentPresetOnlyWhenItIsTheOne)
{
    ASSERT_TRUE (p.saveUserPreset ("Other"));
    ASSERT_TRUE (p.saveUserPreset ("Mine"));
    const auto steps = Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands();

    // Deleting a preset that is not current leaves the current name alone.
    EXPECT_TRUE (p.deleteUserPreset ("Other"));
    EXPECT_EQ (p.getCurrentPresetName(), "Mine");

    p.setCurrentPresetInfo ("Mine", true, true);
    EXPECT_TRUE (p.deleteUserPreset ("Mine"));
    EXPECT_EQ (p.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (p.isCurrentPresetUser());
    // Once the file has gone, a second delete reports false.
    EXPECT_FALSE (p.deleteUserPreset ("Mine"));
    EXPECT_TRUE (p.getUserPresetNames().isEmpty());
    // Neither saves nor deletes add undo steps.
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), steps);

    // A factory preset of the same name is not a user preset: deleting the file leaves it.
    ASSERT_TRUE (p.saveUserPreset ("Drum Machine"));
    p.applyFactoryPreset ("Drum Machine");
    // The delete removes the user file but leaves the current factory preset of the same name in
    // place.
    EXPECT_TRUE (p.deleteUserPreset ("Drum Machine"));
    EXPECT_EQ (p.getCurrentPresetName(), "Drum Machine");
}

TEST_F (Presets, RenameFollowsTheCurrentPresetAndRefusesToReplace)
{
    ASSERT_TRUE (p.saveUserPreset ("Taken"));
    ASSERT_TRUE (p.saveUserPreset ("Lead"));
    setPlain (p, "drive", 7);
    ASSERT_EQ (p.getCurrentPresetDisplayName(), "Lead *");

    // Renaming onto an existing preset is refused and changes neither the files nor the current
    // name.
    EXPECT_FALSE (p.renameUserPreset ("Lead", "Taken"));
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead *");
    EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("Lead", "Taken"));

    // Renaming a preset that is not current leaves the display, with its mark, unchanged.
    EXPECT_TRUE (p.renameUserPreset ("Taken", "Spare"));
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead *");

    // Renaming the current preset moves the current name to the new one and keeps the "*" from the
    // drive edit.
    EXPECT_TRUE (p.renameUserPreset ("Lead", "Lead 2"));
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead 2 *");
    EXPECT_TRUE (p.isCurrentPresetUser());
    EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("Lead 2", "Spare"));
    // No call in this test made an undo step: not setPlain, not saves, not renames.
    EXPECT_FALSE (p.canUndo());
}

TEST_F (Presets, RenamingTheCurrentPresetKeepsItsMark)
{
    // The renamed file does not hold the unsaved edits, so a marked preset stays marked.
    for (bool marked : { true, false })
    {
        // Each pass builds a fresh processor so the mark state of one pass cannot carry into the
        // next.
        SCOPED_TRACE (marked ? "marked" : "not marked");
        folder().deleteRecursively();
        QLXAudioProcessor q;
        ASSERT_TRUE (q.saveUserPreset ("Pad"));

        if (marked)
            setPlain (q, "drive", 7);

        ASSERT_TRUE (q.renameUserPreset ("Pad", "Pad 2"));
        EXPECT_EQ (q.getCurrentPresetName(), "Pad 2");
        EXPECT_TRUE (q.isCurrentPresetUser());
        EXPECT_EQ (q.getCurrentPresetDisplayName(), marked ? "Pad 2 *" : "Pad 2");
    }
}

TEST_F (Presets, OnlyTheCurrentPresetsOwnNameStandsForIt)
{
    // Where file names differ by case, "a" is another preset than the current "A".
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "file names here ignore case";

    using Operation = std::function<bool (QLXAudioProcessor&)>;
    const std::pair<const char*, Operation> operations[] = {
        { "delete a", [] (QLXAudioProcessor& q) { return q.deleteUserPreset ("a"); } },
        { "rename a to c", [] (QLXAudioProcessor& q) { return q.renameUserPreset ("a", "c"); } },
    };

    for (const auto& [what, operation] : operations)
    {
        SCOPED_TRACE (what);
        folder().deleteRecursively();
        QLXAudioProcessor q;
        ASSERT_TRUE (q.saveUserPreset ("a"));
        ASSERT_TRUE (q.saveUserPreset ("A"));
        // Marking the current "A" lets the checks below see whether the operation on "a" touched
        // it.
        setPlain (q, "bits", 9);
        ASSERT_EQ (q.getUserPresetNames().size(), 2);

        EXPECT_TRUE (operation (q));
        EXPECT_EQ (q.getCurrentPresetName(), "A");
        EXPECT_TRUE (q.isCurrentPresetUser());
        EXPECT_EQ (q.getCurrentPresetDisplayName(), "A *");
        EXPECT_TRUE (folder().getChildFile ("A.xml").existsAsFile());
        // The "a" file is gone after either operation, while "A.xml" remains.
        EXPECT_FALSE (folder().getChildFile ("a.xml").exists());
    }
}

TEST_F (Presets, NameWhoseFileHasGoneNeverReachesAnotherPreset)
{
    // "Lead .xml" was listed as "Lead ", then another program removed it: the
    // name rule would map "Lead " onto "Lead.xml", another preset.
    using Operation = std::function<bool (QLXAudioProcessor&)>;
    const std::pair<const char*, Operation> operations[] = {
        { "load", [] (QLXAudioProcessor& q) { return q.loadUserPreset ("Lead "); } },
        { "delete", [] (QLXAudioProcessor& q) { return q.deleteUserPreset ("Lead "); } },
        { "rename", [] (QLXAudioProcessor& q) { return q.renameUserPreset ("Lead ", "Pad"); } },
    };

    for (const auto& [what, operation] : operations)
    {
        SCOPED_TRACE (what);
        folder().deleteRecursively();

        setPlain (p, "bits", 5);
        ASSERT_TRUE (p.saveUserPreset ("Lead"));
        setPlain (p, "bits", 12);
        // The slash is dropped and the trailing space kept, so this saves "Lead .xml", which is
        // listed as "Lead ".
        ASSERT_TRUE (p.saveUserPreset ("Lead /"));
        ASSERT_TRUE (p.getUserPresetNames().contains ("Lead "));
        const auto leadText = folder().getChildFile ("Lead.xml").loadFileAsString();
        // The file is removed behind the processor's back, so the listed name "Lead " no longer
        // has a file.
        ASSERT_TRUE (folder().getChildFile ("Lead .xml").deleteFile());

        const auto before = stateBlock (p);
        const auto steps = Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands();

        EXPECT_FALSE (operation (p));
        // Lead.xml keeps its exact text, so no operation wrote to, removed or renamed it.
        EXPECT_EQ (folder().getChildFile ("Lead.xml").loadFileAsString(), leadText);
        EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("Lead"));
        EXPECT_EQ (stateBlock (p), before);
        EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), steps);
    }
}

TEST_F (Presets, NonFiniteValuesInAPresetFileBecomeDefaults)
{
    writePreset ("Odd.xml", "<PARAMETERS><PARAM id=\"rate\" value=\"nan\"/><PARAM id=\"mix\" value=\"-nan\"/>"
                            "<PARAM id=\"drive\" value=\"lots\"/></PARAMETERS>");
    setPlain (p, "rate", 3000);
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    // nan and -nan give the parameters' defaults (12000 and 100), not the value in place before
    // the load.
    EXPECT_EQ (value (p, "rate"), 12000.0f);
    EXPECT_EQ (value (p, "mix"), 100.0f);
    EXPECT_EQ (value (p, "drive"), 0.0f); // text converts the framework's way, to 0
}

TEST_F (Presets, ExternalEntitiesAreNotRead)
{
    // A preset must not make the parser read other files.
    ASSERT_TRUE (folder().createDirectory());
    // The file sits outside the presets folder, so SetUp and TearDown do not remove it; the last
    // line of the test does.
    ASSERT_TRUE (folder().getSiblingFile ("secret.txt").replaceWithText ("<!ENTITY x \"7\">"));
    writePreset ("Entity.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS SYSTEM \"../secret.txt\">\n"
                               "<PARAMETERS><PARAM id=\"bits\" value=\"&x;\"/></PARAMETERS>");
    // The whole load fails, so the entity is neither expanded nor read.
    EXPECT_FALSE (p.loadUserPreset ("Entity")); // a document type declaration is refused
    EXPECT_EQ (value (p, "bits"), 12.0f);
    folder().getSiblingFile ("secret.txt").deleteFile();
}

namespace
{
// Fails a load that takes longer than its limit, and then opens the pipe for
// writing, so a load waiting on it comes back instead of hanging the tests.
class PipeDeadline
{
public:
    // Members start in declaration order, so pipe and both flags exist before the watcher thread
    // that reads them starts.
    PipeDeadline (juce::File pipeToRelease, std::chrono::milliseconds limit)
        : pipe (std::move (pipeToRelease)),
          watcher ([this, limit] { watch (limit); })
    {}

    // Stops and joins the watcher even if finish was never called, so the thread never outlives
    // the object.
    ~PipeDeadline()
    {
        finished = true;
        watcher.join();
    }

    // Stops the watch; true when the limit had passed.
    bool finish()
    {
        finished = true;
        return expired;
    }

private:
    // Polls every 5 ms until finish or the limit. After that it keeps opening the pipe for writing
    // until finish is called.
    void watch (std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;

        while (! finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        // True only when the limit passed before finish was called.
        expired = ! finished;

        // A reader waiting for a writer takes a writer that comes and goes as the end of the file.
        while (! finished)
        {
            // With O_NONBLOCK, a write open of a FIFO fails while no reader has it open. It
            // succeeds, then closes at once, only when a load is waiting.
            const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (fd >= 0)
                ::close (fd);

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    const juce::File pipe;
    // Both flags are atomic because the test thread and the watcher read and write them.
    std::atomic<bool> finished { false }, expired { false };
    std::thread watcher;
};

// Writes bytes as they are, without asking the disk to keep them (thousands of files).
void writeBytes (const juce::File& file, const void* data, size_t size)
{
    // Plain stdio writes exactly the given bytes. An ASSERT failure returns only from this helper.
    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    ASSERT_NE (out, nullptr);
    ASSERT_EQ (std::fwrite (data, 1, size, out), size);
    ASSERT_EQ (std::fclose (out), 0);
}

// One undo step and a state of its own, to see that a refused load leaves both.
void prepareDistinctState (QLXAudioProcessor& p)
{
    // The knob gesture leaves one stored command described "Edit Knob", and the preset info sets a
    // state no load would produce.
    knobGesture (p, "drive", 4);
    p.setCurrentPresetInfo ("Current", true, false);
}
} // namespace

TEST_F (Presets, PipesDevicesAndLargeFilesFailAtOnceAndChangeNothing)
{
    ASSERT_TRUE (p.saveUserPreset ("Source"));
    const auto text = folder().getChildFile ("Source.xml").loadFileAsString();
    // Pads the saved text with trailing spaces up to the given byte count.
    const auto paddedTo = [&] (size_t size) {
        return text + juce::String::repeatedString (" ", static_cast<int> (size - static_cast<size_t> (text.length())));
    };

    // Largest is exactly at the size limit and must load; Larger is one byte over and must be
    // refused.
    writePreset ("Largest.xml", paddedTo (maxOutsideTextBytes));
    writePreset ("Larger.xml", paddedTo (maxOutsideTextBytes + 1));
    const auto pipe = folder().getChildFile ("Pipe.xml");
    // A FIFO that no one writes to, so a plain read would block.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    // A link to a device that never reaches end of file.
    ASSERT_EQ (::symlink ("/dev/zero", folder().getChildFile ("Zero.xml").getFullPathName().toRawUTF8()), 0);

    prepareDistinctState (p);
    const auto before = stateBlock (p);

    for (auto* name : { "Pipe", "Larger", "Zero" })
    {
        SCOPED_TRACE (name);
        // Each load gets one second; the watcher then unblocks a load stuck on the pipe so the
        // test can report it.
        PipeDeadline deadline (pipe, std::chrono::milliseconds (1000));
        EXPECT_FALSE (p.loadUserPreset (name));
        EXPECT_FALSE (deadline.finish()) << "the load took more than a second";

        EXPECT_EQ (stateBlock (p), before);
        EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);
        EXPECT_FALSE (p.isSuspended());
    }

    // The listing includes the files that cannot be loaded, so it does not filter by file type or
    // size.
    EXPECT_EQ (p.getUserPresetNames(), juce::StringArray ("Larger", "Largest", "Pipe", "Source", "Zero"));
    EXPECT_TRUE (p.loadUserPreset ("Largest"));
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Largest");
}

TEST_F (Presets, AFileCutAtAnyLengthLoadsInFullOrChangesNothing)
{
    // A preset saved after an undo, so its root carries a full state's properties too.
    p.applyFactoryPreset ("Crunchy DAC");
    knobGesture (p, "mix", 40);
    p.performUndo();
    ASSERT_TRUE (p.saveUserPreset ("Whole"));
    juce::MemoryBlock whole;
    ASSERT_TRUE (folder().getChildFile ("Whole.xml").loadFileAsData (whole));

    const auto cut = folder().getChildFile ("Cut.xml");
    // 13 is the length of "</PARAMETERS>", so rootEnd is the byte just past the closing tag. If
    // the tag is missing, lastIndexOf gives -1 and rootEnd is 12, which the next check catches.
    const auto rootEnd = static_cast<size_t> (whole.toString().lastIndexOf ("</PARAMETERS>") + 13);
    ASSERT_GT (rootEnd, 13u);

    // The reference state comes from loading the whole file into a processor prepared the same
    // way, so it shows only what a load changes.
    QLXAudioProcessor full;
    prepareDistinctState (full);
    writeBytes (cut, whole.getData(), whole.getSize());
    ASSERT_TRUE (full.loadUserPreset ("Cut"));
    const auto applied = stateBlock (full);

    auto q = std::make_unique<QLXAudioProcessor>();
    prepareDistinctState (*q);
    const auto before = stateBlock (*q);

    // Every cut, from 0 bytes to the full size, must load exactly when the closing tag survives.
    // Bytes after the tag are optional.
    for (size_t length = 0; length <= whole.getSize(); ++length)
    {
        writeBytes (cut, whole.getData(), length);
        const bool loaded = q->loadUserPreset ("Cut");
        ASSERT_EQ (loaded, length >= rootEnd) << "cut at " << length;

        if (! loaded)
        {
            ASSERT_EQ (stateBlock (*q), before) << "cut at " << length;
            // The undo top is still the knob gesture's step and nothing can be redone, so a
            // refused load leaves the history untouched.
            ASSERT_EQ (Access::undoManager (*q).getUndoDescription(), "Edit Knob") << "cut at " << length;
            ASSERT_FALSE (q->canRedo());
            continue;
        }

        ASSERT_EQ (stateBlock (*q), applied) << "cut at " << length;
        // Only a successful load replaces the processor, so each attempt starts from the prepared
        // state. Failed loads reuse q, which they left unchanged.
        q = std::make_unique<QLXAudioProcessor>();
        prepareDistinctState (*q);
    }
}
