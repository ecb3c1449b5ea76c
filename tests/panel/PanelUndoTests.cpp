#include "PanelTestSupport.h"

using namespace paneltest;

namespace
{
int litButton (QLXGUI& panel, bool character)
{
    int lit = -1, count = 0;

    for (int i = 0; i < (character ? 6 : 3); ++i)
    {
        auto& b = character ? Access::characterButton (panel, i) : Access::quantizeButton (panel, i);

        if (b.getToggleState())
        {
            lit = i;
            ++count;
        }
    }

    return count == 1 ? lit : -1;
}
} // namespace

// Each gesture: one step under its name; undo brings back the value before, redo the one after.
TEST (PanelUndo, EveryChangingGestureIsOneNamedStep)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)"; // for typing into a label

    struct Gesture
    {
        const char* stepName;
        const char* parameterID;
        float before, after;
        std::function<void (QLXGUI&)> perform;
        std::function<void (QLXAudioProcessor&)> setUp = nullptr;
    };

    const Gesture gestures[] = {
        { "Edit Bits", "bits", 12.0f, 7.0f, [] (QLXGUI& g) { dragComponent (Access::knob (g, bits), 0.0f, 40.0f); } },
        { "Edit Mix", "mix", 100.0f, 0.0f, [] (QLXGUI& g) { dragComponent (Access::knob (g, mix), -300.0f, 0.0f); } },
        { "Edit Rate", "rate", 8000.0f, 12000.0f, // a double-click returns the knob to its default
          [] (QLXGUI& g)
          {
              auto& k = Access::knob (g, rate);
              const auto c = k.getLocalBounds().getCentre().toFloat();
              k.mouseDoubleClick (mouseEvent (k, c, c, false, 2));
          },
          [] (QLXAudioProcessor& p) { setPlain (p, "rate", 8000.0f); } },
        { "Change Character", "character", 0.0f, 3.0f,
          [] (QLXGUI& g) { clickComponent (Access::characterButton (g, 3)); } },
        { "Change Quantize", "quantize", 0.0f, 2.0f,
          [] (QLXGUI& g) { clickComponent (Access::quantizeButton (g, 2)); } },
        { "Toggle Power", "power", 1.0f, 0.0f, [] (QLXGUI& g) { clickComponent (Access::powerButton (g)); } },
        { "Toggle Dither", "dither", 0.0f, 1.0f, [] (QLXGUI& g) { clickComponent (Access::ditherSwitch (g)); } },
        { "Edit Output", "output", 0.0f, -6.0f,
          [] (QLXGUI& g) { typeIntoLabel (Access::label (g, output), "-6 dB"); } },
    };

    for (const auto& gesture : gestures)
    {
        SCOPED_TRACE (gesture.stepName);

        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        const auto window = showPanel (panel);

        if (gesture.setUp)
            gesture.setUp (processor);

        ASSERT_FALSE (processor.canUndo());
        gesture.perform (panel);

        const float before = gesture.before, after = gesture.after;

        ASSERT_TRUE (processor.canUndo());
        EXPECT_EQ (undoSteps (processor), 1);
        EXPECT_EQ (undoName (processor), gesture.stepName);
        EXPECT_NEAR (value (processor, gesture.parameterID), after, 0.5f);

        processor.performUndo();
        EXPECT_NEAR (value (processor, gesture.parameterID), before, 0.5f);
        EXPECT_TRUE (processor.canRedo());

        processor.performRedo();
        EXPECT_NEAR (value (processor, gesture.parameterID), after, 0.5f);
        EXPECT_FALSE (processor.canRedo());
    }
}

TEST (PanelUndo, GesturesThatChangeNothingRecordNoStep)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)"; // for typing into a label

    const std::function<void (QLXGUI&)> gestures[] = {
        [] (QLXGUI& g) { clickComponent (Access::knob (g, bits)); },              // press without move
        [] (QLXGUI& g) { dragComponent (Access::knob (g, drive), 0.0f, 60.0f); }, // already at its minimum
        [] (QLXGUI& g) { clickComponent (Access::characterButton (g, 0)); },      // the lit button
        [] (QLXGUI& g) { clickComponent (Access::quantizeButton (g, 0)); },
        [] (QLXGUI& g) { typeIntoLabel (Access::label (g, mix), "100"); },   // the value it has
        [] (QLXGUI& g) { typeIntoLabel (Access::label (g, bits), "12.4"); }, // snaps back to 12
        [] (QLXGUI& g) { typeIntoLabel (Access::label (g, drive), "nan"); },
        [] (QLXGUI& g) { typeIntoLabel (Access::label (g, drive), "1e999"); }, // would clamp to 24 dB
    };

    int row = 0;

    for (const auto& gesture : gestures)
    {
        SCOPED_TRACE (row++);

        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        const auto window = showPanel (panel);

        gesture (panel);

        EXPECT_FALSE (processor.canUndo());
        EXPECT_FALSE (ProcessorAccess::currentPresetModified (processor).load());
        EXPECT_FALSE (ProcessorAccess::undoTransactionOpen (processor));
        EXPECT_EQ (litButton (panel, true), 0);
        EXPECT_EQ (litButton (panel, false), 0);
    }
}

TEST (PanelUndo, SegmentClickLightsExactlyTheChosenButtonAndUndoFollowsAtTheNextTick)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    panel.setSize (1232, 924);

    clickComponent (Access::characterButton (panel, 4));
    EXPECT_EQ (litButton (panel, true), 4); // at once, not at the next tick
    EXPECT_EQ (value (processor, "character"), 4.0f);

    clickComponent (Access::characterButton (panel, 4)); // clicking the lit one again keeps it lit
    EXPECT_EQ (litButton (panel, true), 4);
    EXPECT_EQ (undoSteps (processor), 1);

    processor.performUndo();
    EXPECT_EQ (litButton (panel, true), 4); // the panel polls ...
    panel.timerCallback();
    EXPECT_EQ (litButton (panel, true), 0); // ... and follows within one tick
    EXPECT_FALSE (processor.canUndo());     // following wrote nothing and recorded nothing
    EXPECT_EQ (value (processor, "character"), 0.0f);
}

TEST (PanelUndo, ButtonGestureCallbacksBracketTheToggle)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    auto& power = Access::powerButton (panel);

    std::vector<juce::String> events;
    power.onGestureBegin = [&] { events.push_back ("begin " + juce::String (value (processor, "power"))); };
    power.onGestureEnd = [&] { events.push_back ("end " + juce::String (value (processor, "power"))); };

    const auto c = power.getLocalBounds().getCentre().toFloat();
    power.mouseDown (mouseEvent (power, c, c, false));
    events.push_back (power.isDown() ? "down" : "up");
    power.mouseUp (mouseEvent (power, c, c, false));

    const std::vector<juce::String> expected { "begin 1", "down", "end 0" };
    EXPECT_EQ (events, expected);

    // Host automation reaches the button through its attachment and runs neither callback.
    events.clear();
    setPlain (processor, "power", 1.0f);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_TRUE (events.empty());
}

// Return on a focused button clicks it through a message that arrives after the key; the
// toggle it brings is one step under the mouse gesture's name.
TEST (PanelUndo, ReturnOnAButtonTogglesItAsOneStep)
{
    struct Row
    {
        const char* stepName;
        const char* parameterID;
        float before, after;
        std::function<juce::Component&(QLXGUI&)> button;
    };

    const Row rows[] = {
        { "Toggle Power", "power", 1.0f, 0.0f, [] (QLXGUI& g) -> juce::Component& { return Access::powerButton (g); } },
        { "Toggle Dither", "dither", 0.0f, 1.0f,
          [] (QLXGUI& g) -> juce::Component& { return Access::ditherSwitch (g); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stepName);

        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        auto& button = row.button (panel); // keys reach the focused component through this face
        const auto returnKey = juce::KeyPress (juce::KeyPress::returnKey);

        EXPECT_TRUE (button.keyPressed (returnKey));
        EXPECT_EQ (value (processor, row.parameterID), row.before); // the click is still on its way
        ASSERT_TRUE (pumpUntil ([&] { return processor.canUndo(); }, 2000));

        EXPECT_EQ (value (processor, row.parameterID), row.after);
        EXPECT_EQ (undoSteps (processor), 1);
        EXPECT_EQ (undoName (processor), row.stepName);
        EXPECT_FALSE (ProcessorAccess::undoTransactionOpen (processor));

        processor.performUndo();
        EXPECT_EQ (value (processor, row.parameterID), row.before);
        pumpMessages (20);
        EXPECT_EQ (dynamic_cast<juce::Button&> (button).getToggleState(), row.before >= 0.5f);

        // Two quick presses, both clicks queued before either arrives: two steps.
        button.keyPressed (returnKey);
        button.keyPressed (returnKey);
        ASSERT_TRUE (pumpUntil ([&] { return undoSteps (processor) == 2; }, 2000));
        EXPECT_EQ (value (processor, row.parameterID), row.before);
        processor.performUndo();
        EXPECT_EQ (value (processor, row.parameterID), row.after);
    }
}

// An accessibility client's press clicks through a message, its toggle sets the state at once;
// either is one step under the mouse gesture's name, and the button still reads as the
// framework's checkable button.
TEST (PanelUndo, AccessibilityPressAndToggleAreOneStepEach)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    struct Row
    {
        const char* stepName;
        const char* parameterID;
        float before, after;
        std::function<juce::Button&(QLXGUI&)> button;
        juce::AccessibilityActionType action;
    };

    const auto power = [] (QLXGUI& g) -> juce::Button& { return Access::powerButton (g); };
    const auto dither = [] (QLXGUI& g) -> juce::Button& { return Access::ditherSwitch (g); };
    using Action = juce::AccessibilityActionType;

    const Row rows[] = {
        { "Toggle Power", "power", 1.0f, 0.0f, power, Action::press },
        { "Toggle Power", "power", 1.0f, 0.0f, power, Action::toggle },
        { "Toggle Dither", "dither", 0.0f, 1.0f, dither, Action::press },
        { "Toggle Dither", "dither", 0.0f, 1.0f, dither, Action::toggle },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.stepName) + (row.action == Action::press ? " by press" : " by toggle"));

        QLXAudioProcessor processor;
        QLXGUI panel (processor);
        const auto window = showPanel (panel);
        auto& button = row.button (panel);

        auto* handler = button.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
        EXPECT_TRUE (handler->getCurrentState().isCheckable());
        EXPECT_EQ (handler->getCurrentState().isChecked(), row.before >= 0.5f);
        ASSERT_NE (handler->getValueInterface(), nullptr);
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), row.before >= 0.5f ? "On" : "Off");

        ASSERT_TRUE (handler->getActions().invoke (row.action));
        ASSERT_TRUE (pumpUntil ([&] { return processor.canUndo(); }, 2000)) << "no step";

        EXPECT_EQ (value (processor, row.parameterID), row.after);
        EXPECT_EQ (undoSteps (processor), 1);
        EXPECT_EQ (undoName (processor), row.stepName);
        EXPECT_FALSE (ProcessorAccess::undoTransactionOpen (processor));
        EXPECT_EQ (handler->getCurrentState().isChecked(), row.after >= 0.5f);

        processor.performUndo();
        EXPECT_EQ (value (processor, row.parameterID), row.before);
        EXPECT_FALSE (ProcessorAccess::currentPresetModified (processor).load());
        EXPECT_EQ (button.getToggleState(), row.before >= 0.5f);
    }
}

// The editor closes while the mouse still holds a knob or a button: no release comes. The
// host then moves a parameter, and the next edit, in a new panel, is a step of its own, so
// undoing it leaves the host's change alone.
TEST (PanelUndo, GestureCutShortByClosingThePanelEndsItsStepThere)
{
    struct Row
    {
        const char* cutShort;
        std::function<void (QLXGUI&)> press; // down (and moved), never released
        int stepsBeforeTheEdit;              // the cut gesture's own step, if it changed anything
        const char* cutStepName;
    };

    const Row rows[] = {
        { "knob drag",
          [] (QLXGUI& g)
          {
              auto& k = Access::knob (g, bits);
              const auto c = k.getLocalBounds().getCentre().toFloat();
              k.mouseDown (mouseEvent (k, c, c, false));
              k.mouseDrag (mouseEvent (k, c + juce::Point<float> (0.0f, 40.0f), c, true));
          },
          1, "Edit Bits" },
        { "power press", [] (QLXGUI& g) { pressAtCentre (Access::powerButton (g)); }, 0, nullptr },
        { "dither press", [] (QLXGUI& g) { pressAtCentre (Access::ditherSwitch (g)); }, 0, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.cutShort);

        QLXAudioProcessor processor;
        qlxtest::GestureCounter hostSees;
        processor.addListener (&hostSees);
        float bitsAfterTheCutGesture = 0.0f;
        {
            QLXGUI closing (processor);
            closing.setSize (1232, 924);
            row.press (closing);
            bitsAfterTheCutGesture = value (processor, "bits");
        }

        processor.removeListener (&hostSees);
        EXPECT_EQ (hostSees.ends, hostSees.begins); // no parameter left held for the host
        EXPECT_FALSE (ProcessorAccess::undoTransactionOpen (processor));
        EXPECT_EQ (undoSteps (processor), row.stepsBeforeTheEdit);

        if (row.cutStepName != nullptr)
        {
            EXPECT_EQ (undoName (processor), row.cutStepName);
            EXPECT_LT (bitsAfterTheCutGesture, 12.0f);
        }

        setPlain (processor, "rate", 8000.0f); // the host, with no editor open

        QLXGUI reopened (processor);
        reopened.setSize (1232, 924);
        clickComponent (Access::characterButton (reopened, 3));

        EXPECT_EQ (undoSteps (processor), row.stepsBeforeTheEdit + 1);
        EXPECT_EQ (undoName (processor), "Change Character");

        processor.performUndo();
        EXPECT_EQ (value (processor, "character"), 0.0f);
        EXPECT_EQ (value (processor, "rate"), 8000.0f); // the host's change stays
        EXPECT_EQ (value (processor, "bits"), bitsAfterTheCutGesture);
    }
}
