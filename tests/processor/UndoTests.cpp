/*
 * Tests of the processor's undo history. A transaction opened by beginUndoTransaction and closed
 * by commitUndoTransactionIfNeeded records at most one step, and undo or redo puts back the whole
 * state of one side of that step: parameters, preset name, user flag, modified mark and saved
 * window width. The tests cover when a commit records nothing, what undo, a host restore or a
 * nested begin does to an open transaction, how redo is dropped, and how many steps are kept.
 * Private members such as the undo manager, the open flag and the before snapshot are reached
 * through the test access class.
 */
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qlxtest;
using Access = QLXAudioProcessorTestAccess;

// bits starts at 12, which undo returns it to. Four writes and a resize inside one transaction
// take up a single stored unit. The display name goes from "Lead" to "Lead *" and back again, so
// the modified mark belongs to the recorded state, as the user flag does.
TEST (Undo, KnobDragIsOneStepThatUndoesAndRedoes)
{
    QLXAudioProcessor p;
    p.setCurrentPresetInfo ("Lead", true, false);
    p.uiSavedWindowWidth = 1300.0f;
    p.uiSavedWindowSizeSet = true;

    p.beginUndoTransaction ("Edit Bits");
    for (float bits : { 11.0f, 10.0f, 9.0f, 8.0f })
        setPlain (p, "bits", bits);
    p.uiSavedWindowWidth = 1500.0f; // a resize during the drag is part of the after state
    p.commitUndoTransactionIfNeeded();

    ASSERT_TRUE (p.canUndo());
    EXPECT_FALSE (p.canRedo());
    EXPECT_EQ (Access::undoManager (p).getUndoDescription(), "Edit Bits");
    EXPECT_EQ (Access::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands(), 1);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead *");

    // Undo restores the before side as a whole: bits, mark, user flag and width 1300 together.
    p.performUndo();
    EXPECT_EQ (value (p, "bits"), 12.0f);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead");
    EXPECT_TRUE (p.isCurrentPresetUser());
    EXPECT_EQ (p.uiSavedWindowWidth.load(), 1300.0f);
    EXPECT_FALSE (p.canUndo());
    EXPECT_TRUE (p.canRedo());

    p.performRedo();
    EXPECT_EQ (value (p, "bits"), 8.0f);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Lead *");
    EXPECT_EQ (p.uiSavedWindowWidth.load(), 1500.0f);
    EXPECT_TRUE (p.canUndo());
    EXPECT_FALSE (p.canRedo());

    // Nothing more to redo: a further call changes nothing.
    p.performRedo();
    EXPECT_EQ (value (p, "bits"), 8.0f);
    EXPECT_FALSE (Access::isInUndoRedo (p).load());
    EXPECT_FALSE (Access::isRestoringState (p).load());
}

// A step is recorded only when the state after the gesture differs from the state before. The
// modified mark counts as part of that state. Going from 12 to 9 and back to 12 leaves bits
// unchanged, yet on an unmarked preset the mark is now set, so a step is recorded. On a preset
// already marked, nothing differs and no step is recorded.
TEST (Undo, WhetherAGestureRecordsAStep)
{
    struct Case
    {
        const char* what;
        bool markedBefore;
        std::vector<float> moves; // bits values written during the gesture
        bool expectStep;
    };

    const Case cases[] = {
        { "press without move", false, {}, false },
        { "press, write the same value", false, { 12.0f }, false },
        { "leave and return, not marked before", false, { 9.0f, 12.0f }, true }, // the mark differs
        { "leave and return, marked before", true, { 9.0f, 12.0f }, false },
        { "real move, marked before", true, { 9.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QLXAudioProcessor p;
        p.setCurrentPresetInfo ("Default", false, c.markedBefore);

        p.beginUndoTransaction ("Edit Bits");
        for (auto v : c.moves)
            setPlain (p, "bits", v);
        p.commitUndoTransactionIfNeeded();

        // In every case the commit closes the transaction and drops its before snapshot, whether
        // or not it recorded a step.
        EXPECT_EQ (p.canUndo(), c.expectStep);
        EXPECT_FALSE (Access::undoTransactionOpen (p));
        EXPECT_FALSE (Access::undoBeforeState (p).isValid());
    }
}

// drive goes to 6, then to 12, and one undo brings it back to 6. A new gesture on mix then removes
// the redo of drive 12, and undoing that gesture returns mix to its default of 100 while drive
// stays at 6.
TEST (Undo, NewGestureAfterUndoDropsRedo)
{
    QLXAudioProcessor p;
    knobGesture (p, "drive", 6);
    knobGesture (p, "drive", 12);
    p.performUndo();
    ASSERT_TRUE (p.canRedo());

    knobGesture (p, "mix", 50);
    EXPECT_FALSE (p.canRedo());

    p.performUndo();
    EXPECT_EQ (value (p, "mix"), 100.0f);
    EXPECT_EQ (value (p, "drive"), 6.0f);
}

// Undo during an open transaction restores the before side of the last recorded step, here drive 0
// and mix 100. It also discards the transaction, so the later commit finds nothing open and the
// redo survives.
TEST (Undo, UndoDropsAnOpenTransaction)
{
    QLXAudioProcessor p;
    knobGesture (p, "drive", 6);

    p.beginUndoTransaction ("Edit Mix");
    setPlain (p, "mix", 30);
    p.performUndo(); // the whole state goes back, mix included
    EXPECT_EQ (value (p, "drive"), 0.0f);
    EXPECT_EQ (value (p, "mix"), 100.0f);

    p.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (p.canUndo());
    EXPECT_TRUE (p.canRedo()); // the commit recorded nothing, so redo is still there
}

TEST (Undo, NestedBeginJoinsTheOpenTransaction)
{
    QLXAudioProcessor p;
    p.beginUndoTransaction ("Edit Drive");
    setPlain (p, "drive", 10);

    p.beginUndoTransaction ("Change Character"); // ignored
    setPlain (p, "character", 2);
    p.commitUndoTransactionIfNeeded(); // closes the drive transaction

    setPlain (p, "mix", 10);           // outside any transaction
    p.commitUndoTransactionIfNeeded(); // nothing open: no step

    // Only the outer name is stored. Undo also brings back mix, although mix was written after the
    // commit, because it restores the whole before snapshot.
    auto& um = Access::undoManager (p);
    EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), 1);
    EXPECT_EQ (um.getUndoDescription(), "Edit Drive");

    p.performUndo();
    EXPECT_EQ (value (p, "drive"), 0.0f);
    EXPECT_EQ (value (p, "character"), 0.0f);
    EXPECT_EQ (value (p, "mix"), 100.0f);
}

// Writing bits 20 after the undo must not reach either recorded snapshot. Redo still gives 8, and
// undoing again gives the starting 12.
TEST (Undo, SnapshotsStayAsTakenWhateverTheStoreWritesLater)
{
    QLXAudioProcessor p;
    knobGesture (p, "bits", 8);
    p.performUndo();

    // The store now holds a copy of the before snapshot; write into it.
    setPlain (p, "bits", 20);
    p.valueTreeState.copyState(); // flushes the value into the store's tree

    p.performRedo();
    EXPECT_EQ (value (p, "bits"), 8.0f);
    p.performUndo();
    EXPECT_EQ (value (p, "bits"), 12.0f);
}

// The host restore empties both undo and redo and drops the transaction opened before it. The
// noise write and commit that follow therefore record no step.
TEST (Undo, HostRestoreClearsHistoryAndOpenTransaction)
{
    QLXAudioProcessor p;
    const auto block = stateBlock (p);
    knobGesture (p, "drive", 6);
    knobGesture (p, "drive", 9);
    p.performUndo();
    ASSERT_TRUE (p.canUndo());
    ASSERT_TRUE (p.canRedo());

    p.beginUndoTransaction ("Edit Noise");
    setPlain (p, "noise", -40);
    restoreBlock (p, block);
    EXPECT_FALSE (p.canUndo());
    EXPECT_FALSE (p.canRedo());

    setPlain (p, "noise", -30);
    p.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (p.canUndo());
}

// The listener calls beginUndoTransaction while undo is writing drive back to 0. That begin is
// ignored, so no transaction is left open once undo returns.
TEST (Undo, BeginDuringUndoIsIgnored)
{
    QLXAudioProcessor p;
    knobGesture (p, "drive", 6);

    // A control that reacts to the restored value by opening a transaction.
    struct Reacting : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Reacting (QLXAudioProcessor& q) : proc (q) {}
        void parameterChanged (const juce::String&, float) override { proc.beginUndoTransaction ("Edit Drive"); }
        QLXAudioProcessor& proc;
    } reacting (p);

    p.valueTreeState.addParameterListener ("drive", &reacting);
    p.performUndo();
    p.valueTreeState.removeParameterListener ("drive", &reacting);

    EXPECT_EQ (value (p, "drive"), 0.0f);
    EXPECT_FALSE (Access::undoTransactionOpen (p));
}

// A changing write from the UI is wrapped in one host begin/end gesture and marks the preset
// modified. Writes that change nothing record no gesture, no change and no mark: the same value, a
// rate that snaps to the current one, an unknown id, or NaN.
TEST (Undo, SetParamValueFromUIIsOneHostGestureAndOnlyForChanges)
{
    QLXAudioProcessor p;
    qlxtest::GestureCounter host;
    p.addListener (&host);

    p.setParamValueFromUI ("character", 3);
    EXPECT_EQ (value (p, "character"), 3.0f);
    EXPECT_EQ (param (p, "character").getCurrentValueAsText(), "16-Bit");
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets *");

    // Unchanged values: before the first write of another parameter, and after a change.
    p.setCurrentPresetInfo ("Default", false, false);
    const auto changesBefore = host.changes;
    p.setParamValueFromUI ("character", 3);
    p.setParamValueFromUI ("quantize", 0);
    p.setParamValueFromUI ("rate", 12000.3f); // snaps to the current 12000
    p.setParamValueFromUI ("nosuchparam", 1);
    // NaN is ignored, so bits keeps 12.
    p.setParamValueFromUI ("bits", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.changes, changesBefore);
    EXPECT_EQ (value (p, "bits"), 12.0f);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Default");

    // Inside a transaction: one step, named by the caller.
    p.beginUndoTransaction ("Change Quantize");
    p.setParamValueFromUI ("quantize", 2);
    p.commitUndoTransactionIfNeeded();
    EXPECT_EQ (Access::undoManager (p).getUndoDescription(), "Change Quantize");

    p.removeListener (&host);
}

// 30001 steps are written through the host-notifying path, and only the newest 30000 are kept, so
// "Step 0" falls off the oldest end.
TEST (Undo, HistoryKeepsTheLatest30000Steps)
{
    QLXAudioProcessor p;
    auto& um = Access::undoManager (p);
    auto& bits = param (p, "bits");

    const int steps = 30001;
    for (int i = 0; i < steps; ++i)
    {
        p.beginUndoTransaction ("Step " + juce::String (i));
        // 1 + i % 24 makes each value differ from the previous one, so every commit records a
        // step. Step 0 moves bits from 12 to 1, and steps 23 and 24 write 24 and then 1.
        bits.setValueNotifyingHost (bits.convertTo0to1 (static_cast<float> (1 + i % 24)));
        p.commitUndoTransactionIfNeeded();
    }

    EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), 30000);
    const auto names = um.getUndoDescriptions();
    ASSERT_EQ (names.size(), 30000);
    EXPECT_EQ (names[0], "Step 30000");            // most recent first
    EXPECT_EQ (names[names.size() - 1], "Step 1"); // "Step 0" is gone
}

TEST (Undo, ReturnToStartAfterRestoringABareStateRecordsNothing)
{
    // The store leaves unchanged parameters out of a restored tree unless the
    // restore writes them: the snapshots would then differ without a change.
    QLXAudioProcessor p;
    stateBlock (p); // a host that saved once, then restores
    restoreBlock (p, blockWithText ("<PARAMETERS uiCurrentPresetName=\"X\" uiCurrentPresetModified=\"1\"/>"));
    ASSERT_EQ (p.getCurrentPresetDisplayName(), "X *");

    p.beginUndoTransaction ("Edit Bits");
    setPlain (p, "bits", 11);
    setPlain (p, "bits", 12);
    p.commitUndoTransactionIfNeeded();
    // Going to 11 and back to 12 leaves the snapshots equal, so no step is recorded.
    EXPECT_FALSE (p.canUndo());

    const auto block = stateBlock (p);
    const auto xml = xmlIn (block);
    ASSERT_NE (xml, nullptr);
    // The saved block holds all 12 parameters, each with a value, including those the bare restore
    // left out.
    EXPECT_EQ (xml->getNumChildElements(), 12);
    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
}
