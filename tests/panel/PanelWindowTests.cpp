/*
 * Runs the full plugin editor in a real desktop window and drives it with synthetic input through
 * the X server's XTEST extension. It checks end to end that knob drags, power-button presses,
 * Return on a focused button and clicks on value labels each leave exactly one named undo step, or
 * none. A press released off the button leaves no step, and the editor's tooltip window shows the
 * panel's tips. The fixture needs a display, XTEST and a running window manager. It parks the
 * pointer, shows the editor at (40, 40), waits for the window manager to settle the window and
 * then finds the QLXGUI among the editor's children.
 */
#include "GuiTestSupport.h"
#include "PanelTestSupport.h"
#include "PluginEditor.h"

using namespace paneltest;
using guitest::Pointer;
using guitest::RealInput;

namespace
{
class PanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ASSERT_TRUE (input.isAvailable()) << "needs the X server's XTEST extension";
        ASSERT_TRUE (guitest::waitForWindowManager()) << "no window manager runs on the display";
        pointer.park();

        editor.reset (dynamic_cast<QLXAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        // Only lower bounds are checked, since the size the editor picks depends on the display.
        EXPECT_GE (editor->getWidth(), 500); // the editor sizes itself to the display
        EXPECT_GE (editor->getHeight(), 408);

        window = guitest::showInWindow (*editor, { 40, 40 });
        ASSERT_TRUE (guitest::waitForSettledWindow (*window, *editor)) << "the window manager never settled the window";

        ASSERT_TRUE (editor->isShowing());
        ASSERT_NE (editor->getPeer(), nullptr);

        for (auto* child : editor->getChildren())
            if (auto* p = dynamic_cast<QLXGUI*> (child))
                panel = p;

        ASSERT_NE (panel, nullptr);
    }

    void TearDown() override
    {
        // The editor is taken out of the window first, and the window is destroyed before the
        // editor it showed.
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
    }

    // Declaration order matters: pointer is built from input, and members are constructed in
    // declaration order.
    RealInput input;
    Pointer pointer { input };
    QLXAudioProcessor processor;
    std::unique_ptr<QLXAudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    QLXGUI* panel = nullptr;
};
} // namespace

TEST_F (PanelWindow, MouseDragOnAKnobIsOneUndoStep)
{
    // The window manager may have resized the window by now; the panel still fills it below
    // the menu bar.
    EXPECT_GT (panel->getY(), 0);
    // The panel must fill the editor from its own top edge down, even after the window manager has
    // resized the window.
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds().withTrimmedTop (panel->getY()));
    EXPECT_EQ (panel->getTimerInterval(), 33);

    auto& knob = Access::knob (*panel, bits);
    const auto start = Pointer::centreOf (knob);
    // Dragging 40 pixels upward in 8 steps.
    pointer.drag (start, start + juce::Point<int> (0, -40), 8); // up: more bits

    EXPECT_GT (knob.getValue(), 12.0);
    EXPECT_EQ (value (processor, "bits"), (float) knob.getValue());
    EXPECT_EQ (Access::label (*panel, bits).getText(), juce::String ((int) knob.getValue()) + " bit");
    // The whole drag, however many steps it moved through, must make a single undo step.
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Edit Bits");

    processor.performUndo();
    // Undo only changes the parameter; the knob and label follow once messages have been pumped.
    pumpMessages (100); // the attachment and the next ticks bring the panel back
    EXPECT_EQ (knob.getValue(), 12.0);
    EXPECT_EQ (Access::label (*panel, bits).getText(), "12 bit");
}

TEST_F (PanelWindow, PowerPressReleasedOutsideChangesNothing)
{
    auto& power = Access::powerButton (*panel);
    const auto centre = Pointer::centreOf (power);

    int begins = 0, ends = 0;
    // The original callbacks are copied and called from the counting wrappers, so the button still
    // behaves as before while each gesture is counted.
    auto begin = power.onGestureBegin, end = power.onGestureEnd;
    power.onGestureBegin = [&]
    {
        ++begins;
        begin();
    };
    power.onGestureEnd = [&]
    {
        ++ends;
        end();
    };

    // Releasing far off the button still opens and closes one gesture, but it neither toggles the
    // button nor leaves an undo step.
    pointer.drag (centre, Pointer::centreOf (*panel), 1); // released over the display, far off the button

    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_EQ (value (processor, "power"), 1.0f);
    EXPECT_FALSE (processor.canUndo());

    // A real click toggles it as one step, even when it follows the press closely enough
    // to count as a double-click.
    pointer.click (centre);
    EXPECT_FALSE (power.getToggleState());
    EXPECT_EQ (undoName (processor), "Toggle Power");
    EXPECT_EQ (begins, 2);
    EXPECT_EQ (ends, 2);
}

TEST_F (PanelWindow, OneClickOnAValueLabelOpensItsEditorAndReturnAppliesTheText)
{
    auto& label = Access::label (*panel, rate);
    pointer.click (Pointer::centreOf (label));

    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (textEditor->getHighlightedText(), "12.0 kHz");

    // Inserting at the caret replaces the selected "12.0 kHz", so the editor holds "8 kHz" alone.
    textEditor->insertTextAtCaret ("8 kHz"); // replaces the selection, as typing does
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor reports Return through the message queue.
    EXPECT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor() == nullptr; }, 5000));

    EXPECT_EQ (value (processor, "rate"), 8000.0f);
    EXPECT_EQ (label.getText(), "8.00 kHz");
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Edit Rate");
}

TEST_F (PanelWindow, ReturnOnTheFocusedPowerButtonIsOneUndoStep)
{
    auto& power = Access::powerButton (*panel);
    power.grabKeyboardFocus();
    ASSERT_TRUE (power.hasKeyboardFocus (false));

    // The Return comes from the X server, so the test pumps messages for up to 10 s until an undo
    // step shows that it arrived.
    input.tapReturnKey();
    input.flush();
    ASSERT_TRUE (pumpUntil ([&] { return processor.canUndo(); }, 10000)) << "no step after Return";

    EXPECT_FALSE (power.getToggleState());
    EXPECT_EQ (value (processor, "power"), 0.0f);
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Toggle Power");

    processor.performUndo();
    EXPECT_EQ (value (processor, "power"), 1.0f);
    EXPECT_TRUE (power.getToggleState());
}

TEST_F (PanelWindow, TheEditorsTooltipWindowShowsThePanelsTips)
{
    juce::TooltipWindow* tooltipWindow = nullptr;

    // The tooltip window is looked up among the editor's own children, not the panel's.
    for (auto* child : editor->getChildren())
        if (auto* t = dynamic_cast<juce::TooltipWindow*> (child))
            tooltipWindow = t;

    ASSERT_NE (tooltipWindow, nullptr) << "the editor has no tooltip window among its children";

    const std::pair<juce::Component*, const char*> tips[] = {
        { &Access::powerButton (*panel), "Power / bypass QLX" },
        { &Access::ditherSwitch (*panel), "Enable TPDF dither before quantization" },
        { &Access::label (*panel, mix), "Double-click to enter a value" },
    };

    for (auto [component, tip] : tips)
        EXPECT_EQ (tooltipWindow->getTipFor (*component), tip);

    // Resting on the power button brings its tip up.
    EXPECT_FALSE (tooltipWindow->isVisible());
    pointer.hover (Pointer::centreOf (Access::powerButton (*panel)));
    // Showing the tip needs the hover delay and a pumped message loop, so the test waits up to 5
    // s.
    EXPECT_TRUE (pumpUntil ([&] { return tooltipWindow->isVisible(); }, 5000));
}
