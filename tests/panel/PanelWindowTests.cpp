#include "GuiTestSupport.h"
#include "PanelTestSupport.h"
#include "PluginEditor.h"

using namespace paneltest;
using guitest::Pointer;
using guitest::pumpMessages;

namespace
{
class PanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        editor.reset (dynamic_cast<QLXAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_GE (editor->getWidth(), 500); // the editor sizes itself to the display
        EXPECT_GE (editor->getHeight(), 408);

        window = std::make_unique<juce::DocumentWindow> ("QLX Crumblix", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        waitForSettledWindow();

        ASSERT_TRUE (editor->isShowing());
        ASSERT_NE (editor->getPeer(), nullptr);

        for (auto* child : editor->getChildren())
            if (auto* p = dynamic_cast<QLXGUI*> (child))
                panel = p;

        ASSERT_NE (panel, nullptr);
    }

    void waitForSettledWindow() { guitest::waitForSettledWindow (*window, *editor); }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
    }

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
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds().withTrimmedTop (panel->getY()));
    EXPECT_EQ (panel->getTimerInterval(), 33);

    auto& knob = Access::knob (*panel, bits);
    Pointer pointer { *editor->getPeer(), *editor->getTopLevelComponent() };
    const auto start = pointer.centreOf (knob);

    pointer.send (start, false);
    pointer.send (start, true);

    for (int step = 1; step <= 8; ++step)
        pointer.send (start + juce::Point<float> (0.0f, -5.0f * (float) step), true); // up: more bits

    pointer.send (start + juce::Point<float> (0.0f, -40.0f), false);

    EXPECT_GT (knob.getValue(), 12.0);
    EXPECT_EQ (rawValue (processor, "bits"), (float) knob.getValue());
    EXPECT_EQ (Access::label (*panel, bits).getText(), juce::String ((int) knob.getValue()) + " bit");
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Edit Bits");

    processor.performUndo();
    pumpMessages (100); // the attachment and the next ticks bring the panel back
    EXPECT_EQ (knob.getValue(), 12.0);
    EXPECT_EQ (Access::label (*panel, bits).getText(), "12 bit");
}

TEST_F (PanelWindow, PowerPressReleasedOutsideChangesNothing)
{
    auto& power = Access::powerButton (*panel);
    Pointer pointer { *editor->getPeer(), *editor->getTopLevelComponent() };
    const auto centre = pointer.centreOf (power);

    int begins = 0, ends = 0;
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

    pointer.send (centre, false);
    pointer.send (centre, true);
    pointer.send (centre + juce::Point<float> (-200.0f, 200.0f), true);
    pointer.send (centre + juce::Point<float> (-200.0f, 200.0f), false);

    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_EQ (rawValue (processor, "power"), 1.0f);
    EXPECT_FALSE (processor.canUndo());

    // A real click toggles it as one step.
    pointer.send (centre, true);
    pointer.send (centre, false);
    EXPECT_FALSE (power.getToggleState());
    EXPECT_EQ (undoName (processor), "Toggle Power");
}

TEST_F (PanelWindow, OneClickOnAValueLabelOpensItsEditorAndReturnAppliesTheText)
{
    auto& label = Access::label (*panel, rate);
    Pointer pointer { *editor->getPeer(), *editor->getTopLevelComponent() };
    const auto centre = pointer.centreOf (label);

    pointer.send (centre, false);
    pointer.send (centre, true);
    pointer.send (centre, false);

    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (textEditor->getHighlightedText(), "12.0 kHz");

    textEditor->insertTextAtCaret ("8 kHz"); // replaces the selection, as typing does
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50); // the editor reports Return through the message queue

    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (rawValue (processor, "rate"), 8000.0f);
    EXPECT_EQ (label.getText(), "8.00 kHz");
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Edit Rate");
}
