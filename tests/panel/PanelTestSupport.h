#pragma once

#include "GuiTestSupport.h"
#include "PanelTestAccess.h"
#include "ProcessorTestAccess.h"
#include "RepaintRecorder.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace paneltest
{
inline const char* const knobNames[] = { "Bits", "Rate", "Jitter", "Alias", "Drive", "Noise", "Mix", "Output" };
inline const char* const knobIDs[] = { "bits", "rate", "jitter", "alias", "drive", "noise", "mix", "output" };

using Access = QLXGUITestAccess;
using ProcessorAccess = QLXAudioProcessorTestAccess;

using guitest::attachRecorder;
using guitest::pumpMessages;
using guitest::pumpUntil;
using guitest::RepaintRecorder;
using qlxtest::setPlain;
using qlxtest::value;

inline juce::String undoName (QLXAudioProcessor& p) { return ProcessorAccess::undoManager (p).getUndoDescription(); }

inline int undoSteps (QLXAudioProcessor& p) { return ProcessorAccess::undoManager (p).getUndoDescriptions().size(); }

// A processor and a panel laid out at its design size.
struct PanelFixture : ::testing::Test
{
    QLXAudioProcessor processor;
    QLXGUI panel { processor };

    void SetUp() override
    {
        panel.setSize (1232, 924);
        panel.setVisible (true);
    }
};

// A value label opens its editor by handing it the keyboard focus, which only a component on
// the screen can take, and the framework answers accessibility clients only for components in
// a window. Tests of either show the panel in a window of its own, as a host shows the editor
// (they need an X display).
inline std::unique_ptr<juce::DocumentWindow> showPanel (QLXGUI& panel)
{
    if (panel.getWidth() == 0 || panel.getHeight() == 0)
        panel.setSize (1232, 924);

    auto window = guitest::showInWindow (panel, { 40, 40 });
    EXPECT_TRUE (panel.isShowing());
    return window;
}

// The panel of PanelFixture, shown in a window.
struct ShownPanelFixture : PanelFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    void SetUp() override
    {
        if (! guitest::hasDisplayVariable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        PanelFixture::SetUp();
        window = showPanel (panel);
    }
};

// A mouse event on a component as the framework would deliver it, built by hand for
// tests without a display.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    bool dragged, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPosition,
                             now, clicks, dragged);
}

// Press, drag by (dx, dy) pixels in steps, release: what a user's hand does to a knob.
inline void dragComponent (juce::Component& c, float dx, float dy, int steps = 4)
{
    const auto start = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, start, start, false));

    for (int i = 1; i <= steps; ++i)
        c.mouseDrag (mouseEvent (c, start + juce::Point<float> (dx, dy) * ((float) i / (float) steps), start, true));

    c.mouseUp (mouseEvent (c, start + juce::Point<float> (dx, dy), start, dx != 0.0f || dy != 0.0f));
}

inline void clickComponent (juce::Component& c) { dragComponent (c, 0.0f, 0.0f, 0); }

// A press at the centre that is never released.
inline void pressAtCentre (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, centre, centre, false));
}

// Presses a key in a value label's open editor and lets the editor's message about it
// arrive, which closes the editor (Return keeps the text, Escape throws it away).
inline void closeLabelEditor (juce::Label& label, int keyCode)
{
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->keyPressed (juce::KeyPress (keyCode));
    ASSERT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor() == nullptr; }, 2000));
}

// Types text into a value label the way a user does: open its editor, type, press Return.
inline void typeIntoLabel (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    closeLabelEditor (label, juce::KeyPress::returnKey);
}

} // namespace paneltest
