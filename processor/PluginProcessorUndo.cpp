#include "PluginProcessor.h"
#include "ScopedRestoringState.h"

#include <cmath>

// One undo step: the whole state before and after a change.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (QLXAudioProcessor& p, const juce::ValueTree& before, const juce::ValueTree& after)
        : processor (p),
          beforeState (before.createCopy()),
          afterState (after.createCopy())
    {}

    bool perform() override
    {
        if (firstPerform)
        {
            firstPerform = false;

            // When the step is recorded the processor is in the after state already.
            if (afterState.isValid() && processor.createFullState().isEquivalentTo (afterState))
                return true;
        }

        if (! afterState.isValid())
            return false;

        restore (afterState);
        return true;
    }

    bool undo() override
    {
        if (beforeState.isValid())
            restore (beforeState);

        return beforeState.isValid();
    }

    int getSizeInUnits() override { return 1; }

private:
    void restore (const juce::ValueTree& state)
    {
        const ScopedRestoringState restoring (processor.isRestoringState, ScopedRestoringState::Afterwards::putBack);
        processor.restoreFullState (state, true);
    }

    QLXAudioProcessor& processor;
    juce::ValueTree beforeState;
    juce::ValueTree afterState;
    bool firstPerform = true;

    JUCE_DECLARE_NON_COPYABLE (FullStateUndoAction)
};

void QLXAudioProcessor::beginUndoTransaction (const juce::String& transactionName)
{
    const juce::ScopedLock sl (undoLock);

    // An open transaction keeps its name and its snapshot.
    if (isInUndoRedo.load() || undoTransactionOpen)
        return;

    undoManager.beginNewTransaction (transactionName);
    undoBeforeState = createFullState().createCopy();
    undoTransactionOpen = true;
}

void QLXAudioProcessor::commitUndoTransactionIfNeeded()
{
    const juce::ScopedLock sl (undoLock);

    if (! undoTransactionOpen)
        return;

    const auto before = undoBeforeState.createCopy();
    undoBeforeState = {};
    undoTransactionOpen = false;

    if (! before.isValid())
        return;

    const auto after = createFullState().createCopy();

    // The preset information and window size take part: a change of the
    // modified mark alone is a step.
    if (after.isValid() && before.isEquivalentTo (after))
        return;

    undoManager.perform (new FullStateUndoAction (*this, before, after));
}

void QLXAudioProcessor::abandonUndoTransaction()
{
    const juce::ScopedLock sl (undoLock);
    undoBeforeState = {};
    undoTransactionOpen = false;
}

bool QLXAudioProcessor::canUndo() const
{
    const juce::ScopedLock sl (undoLock);
    return undoManager.canUndo();
}

bool QLXAudioProcessor::canRedo() const
{
    const juce::ScopedLock sl (undoLock);
    return undoManager.canRedo();
}

void QLXAudioProcessor::performUndo() { moveThroughHistory (false); }

void QLXAudioProcessor::performRedo() { moveThroughHistory (true); }

void QLXAudioProcessor::moveThroughHistory (bool forward)
{
    const juce::ScopedLock sl (undoLock);

    if (! (forward ? undoManager.canRedo() : undoManager.canUndo()))
        return;

    if (isInUndoRedo.exchange (true))
        return;

    // Whatever was begun before the undo or redo records nothing.
    abandonUndoTransaction();

    {
        const ScopedRestoringState restoring (isRestoringState);

        if (forward)
            undoManager.redo();
        else
            undoManager.undo();
    }

    isInUndoRedo = false;
}

void QLXAudioProcessor::setParamValueFromUI (const juce::String& parameterID, float plainValue)
{
    auto* parameter = valueTreeState.getParameter (parameterID);

    if (parameter == nullptr || ! std::isfinite (plainValue))
        return;

    const auto v = parameter->convertTo0to1 (plainValue);

    // A write that leaves the value where it is opens no host gesture and
    // marks nothing (compared after the parameter's own snapping).
    if (parameter->convertTo0to1 (parameter->convertFrom0to1 (v)) == parameter->getValue())
        return;

    parameter->beginChangeGesture();
    parameter->setValue (v);
    parameter->sendValueChangedMessageToListeners (v);
    parameter->endChangeGesture();
}
