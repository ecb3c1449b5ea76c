#include "GuiTestSupport.h"
#include "PanelTestSupport.h"
#include "PluginEditor.h"
#include "RealInput.h"

#include <cstdlib>

using namespace paneltest;

namespace
{
// Gestures of the real pointer on the screen. Each gesture goes to the X server as one
// batch and returns once the toolkit has seen all of it.
struct Pointer
{
    RealInput& input;

    static juce::Point<int> centreOf (juce::Component& c)
    {
        return c.localPointToGlobal (c.getLocalBounds().getCentre());
    }

    void click (juce::Point<int> at)
    {
        moveTo (at);
        input.pressButton();
        input.releaseButton();
        waitUntilSeen (at);
    }

    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        moveTo (from);
        input.pressButton();

        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * step / steps);

        input.releaseButton();
        waitUntilSeen (to);
    }

    void hover (juce::Point<int> at)
    {
        moveTo (at);
        input.flush();
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const bool seen = pumpUntil ([&] { return mouse.getScreenPosition().roundToInt() == at; }, 10000);
        ASSERT_TRUE (seen) << "the window never saw the pointer arrive at " << at.toString();
    }

    // Out of the way: a window that opens under the pointer gets crossing events for it.
    void park()
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        moveTo (screen.getBottomRight() - juce::Point<int> (1, 1));
        input.flush();
    }

private:
    void moveTo (juce::Point<int> logical)
    {
        const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical);
        input.moveTo (physical.x, physical.y);
    }

    // The toolkit has seen a gesture once it counted its press, the button is up again and
    // the pointer rests where the gesture ended.
    void waitUntilSeen (juce::Point<int> end)
    {
        auto& desktop = juce::Desktop::getInstance();
        auto mouse = desktop.getMainMouseSource();
        const int pressesBefore = desktop.getMouseButtonClickCounter();

        input.flush();
        const bool seen = pumpUntil (
            [&]
            {
                return desktop.getMouseButtonClickCounter() > pressesBefore && ! mouse.isDragging()
                       && mouse.getScreenPosition().roundToInt() == end;
            },
            10000);

        ASSERT_TRUE (seen) << "the window never saw the gesture end at " << end.toString();
    }
};

class PanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ASSERT_TRUE (input.isAvailable()) << "needs the X server's XTEST extension";
        pointer.park();

        editor.reset (dynamic_cast<QLXAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_GE (editor->getWidth(), 500); // the editor sizes itself to the display
        EXPECT_GE (editor->getHeight(), 408);

        // The native window is made only once its size and place are final: one made at the
        // default size first can be mapped by a busy window manager at that size.
        window = std::make_unique<juce::DocumentWindow> ("QLX Crumblix", juce::Colours::black, 0, false);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (40, 40);
        window->addToDesktop();
        window->setVisible (true);
        window->toFront (true);
        ASSERT_TRUE (waitForSettledWindow()) << "the window manager never settled the window";

        ASSERT_TRUE (editor->isShowing());
        ASSERT_NE (editor->getPeer(), nullptr);

        for (auto* child : editor->getChildren())
            if (auto* p = dynamic_cast<QLXGUI*> (child))
                panel = p;

        ASSERT_NE (panel, nullptr);
    }

    // The window manager maps, places, may resize and then focuses the window some time
    // after it is shown (later on a loaded machine). Positions are only taken once the
    // window has the keyboard focus and its screen bounds have stayed put for a while.
    bool waitForSettledWindow()
    {
        auto last = window->getScreenBounds();
        auto stableSince = juce::Time::getMillisecondCounter();

        return pumpUntil (
            [&]
            {
                const auto now = window->getScreenBounds();

                if (now != last)
                {
                    last = now;
                    stableSince = juce::Time::getMillisecondCounter();
                    return false;
                }

                return editor->isShowing() && juce::Process::isForegroundProcess()
                       && juce::Time::getMillisecondCounter() - stableSince >= 300;
            },
            10000);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
    }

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
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds().withTrimmedTop (panel->getY()));
    EXPECT_EQ (panel->getTimerInterval(), 33);

    auto& knob = Access::knob (*panel, bits);
    const auto start = Pointer::centreOf (knob);
    pointer.drag (start, start + juce::Point<int> (0, -40), 8); // up: more bits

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
    const auto centre = Pointer::centreOf (power);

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

    pointer.drag (centre, Pointer::centreOf (*panel), 1); // released over the display, far off the button

    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_EQ (rawValue (processor, "power"), 1.0f);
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

    textEditor->insertTextAtCaret ("8 kHz"); // replaces the selection, as typing does
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor reports Return through the message queue.
    EXPECT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor() == nullptr; }, 5000));

    EXPECT_EQ (rawValue (processor, "rate"), 8000.0f);
    EXPECT_EQ (label.getText(), "8.00 kHz");
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Edit Rate");
}

TEST_F (PanelWindow, ReturnOnTheFocusedPowerButtonIsOneUndoStep)
{
    auto& power = Access::powerButton (*panel);
    power.grabKeyboardFocus();
    ASSERT_TRUE (power.hasKeyboardFocus (false));

    input.tapReturnKey();
    input.flush();
    ASSERT_TRUE (pumpUntil ([&] { return processor.canUndo(); }, 10000)) << "no step after Return";

    EXPECT_FALSE (power.getToggleState());
    EXPECT_EQ (rawValue (processor, "power"), 0.0f);
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (undoName (processor), "Toggle Power");

    processor.performUndo();
    EXPECT_EQ (rawValue (processor, "power"), 1.0f);
    EXPECT_TRUE (power.getToggleState());
}

TEST_F (PanelWindow, TheEditorsTooltipWindowShowsThePanelsTips)
{
    juce::TooltipWindow* tooltipWindow = nullptr;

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
    EXPECT_TRUE (pumpUntil ([&] { return tooltipWindow->isVisible(); }, 5000));
}
