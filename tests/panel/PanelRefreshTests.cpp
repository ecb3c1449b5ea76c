/*
 * Checks that a timer tick repaints only what changed on the panel. Observed attaches a
 * RepaintRecorder to the panel and to each control. The tests then change parameters with
 * setPlain, call timerCallback by hand, and compare the controls and panel rectangles that asked
 * to repaint. Construct Observed once the panel exists, and clear it before each tick being
 * measured. Its destructor detaches the recorders. Other tests cover the timer period for each
 * resolution mode, the dimmed colours when power is off, and the threshold at which a tick
 * rewrites a label.
 */
#include "PanelTestSupport.h"

#include <map>

using namespace paneltest;

namespace
{
// Recorders on the panel and all 27 controls.
struct Observed
{
    explicit Observed (QLXGUI& g) : panel (g)
    {
        whole = &attachRecorder (panel);

        // Eight knobs and eight labels make 16; with six character buttons, three quantize
        // buttons, power and dither that is 27, the count the power-off test expects.
        for (int i = 0; i < 8; ++i)
        {
            add (Access::knob (panel, i));
            add (Access::label (panel, i));
        }

        for (int i = 0; i < 6; ++i)
            add (Access::characterButton (panel, i));

        for (int i = 0; i < 3; ++i)
            add (Access::quantizeButton (panel, i));

        add (Access::powerButton (panel));
        add (Access::ditherSwitch (panel));

        clear(); // attaching a cached image repaints its component once
    }

    ~Observed()
    {
        // Passing nullptr makes each component drop its recorder, so the pointers in whole and
        // recorders must not be used after this.
        panel.setCachedComponentImage (nullptr);

        for (auto& entry : recorders)
            entry.first->setCachedComponentImage (nullptr);
    }

    // Keyed by the component's address, so one control keeps one entry.
    void add (juce::Component& c) { recorders[&c] = &attachRecorder (c); }

    void clear()
    {
        // Only the recorded state is reset; the recorders stay attached.
        whole->clear();

        for (auto& entry : recorders)
            entry.second->clear();
    }

    // The controls that were asked to repaint.
    std::vector<juce::Component*> repaintedControls() const
    {
        std::vector<juce::Component*> result;

        for (auto& entry : recorders)
            if (! entry.second->nothingRecorded())
                result.push_back (entry.first);

        // Sorted by address so the result can be compared with a list passed through sorted().
        std::sort (result.begin(), result.end());
        return result;
    }

    // Every area the panel was asked to repaint lies inside one of these.
    bool panelRepaintsLieWithin (std::initializer_list<juce::Rectangle<int>> allowed) const
    {
        // Every recorded area must lie wholly inside at least one allowed rectangle. With no areas
        // recorded this returns true, so tests that need a repaint check it separately with
        // panelRepainted.
        for (auto& area : whole->areas)
        {
            bool inside = false;

            for (auto& a : allowed)
                inside = inside || a.contains (area);

            if (! inside)
                return false;
        }

        return true;
    }

    bool panelRepainted (juce::Rectangle<int> area) const
    {
        // Looks for an exact rectangle match, not containment.
        return std::find (whole->areas.begin(), whole->areas.end(), area) != whole->areas.end();
    }

    QLXGUI& panel;
    RepaintRecorder* whole = nullptr;
    std::map<juce::Component*, RepaintRecorder*> recorders;
};

// Puts an expected list in the same address order that repaintedControls returns.
std::vector<juce::Component*> sorted (std::vector<juce::Component*> v)
{
    std::sort (v.begin(), v.end());
    return v;
}
} // namespace

TEST_F (PanelFixture, IdleTicksChangeAndRepaintNothing)
{
    Observed observed (panel);

    for (int tick = 0; tick < 3; ++tick) // the first tick after construction included
        panel.timerCallback();

    // With unchanged parameters, three ticks produce no panel area and no control repaint at all.
    EXPECT_TRUE (observed.whole->nothingRecorded());
    EXPECT_TRUE (observed.repaintedControls().empty());
}

TEST_F (PanelFixture, OutsideKnobChangesRepaintOnlyWhatChanged)
{
    // Rounded to whole pixels so it can equal the integer rectangles the recorder stores.
    const auto display = Access::displayArea (panel).toNearestInt();
    Observed observed (panel);

    // Automation of Mix rewrites the Mix label only (the knob moves with it).
    setPlain (processor, "mix", 40.0f);
    panel.timerCallback();
    EXPECT_EQ (Access::label (panel, mix).getText(), "40 %");
    EXPECT_EQ (observed.repaintedControls(), sorted ({ &Access::knob (panel, mix), &Access::label (panel, mix) }));
    EXPECT_TRUE (observed.panelRepaintsLieWithin (
        { Access::knob (panel, mix).getBounds(), Access::label (panel, mix).getBounds() }));
    EXPECT_FALSE (observed.panelRepainted (display));
    // wholeRepaints counts repaints of the entire panel, which an ordinary knob change must not
    // cause.
    EXPECT_EQ (observed.whole->wholeRepaints, 0);

    // Automation of Rate also repaints the waveform display.
    observed.clear();
    setPlain (processor, "rate", 8000.0f);
    panel.timerCallback();
    EXPECT_EQ (Access::label (panel, rate).getText(), "8.00 kHz");
    EXPECT_EQ (observed.repaintedControls(), sorted ({ &Access::knob (panel, rate), &Access::label (panel, rate) }));
    EXPECT_TRUE (observed.panelRepainted (display));
    EXPECT_TRUE (observed.panelRepaintsLieWithin (
        { Access::knob (panel, rate).getBounds(), Access::label (panel, rate).getBounds(), display }));
    EXPECT_EQ (observed.whole->wholeRepaints, 0);

    // The tick after the change has nothing left to do but the display.
    observed.clear();
    setPlain (processor, "jitter", 20.0f);
    // This second clear discards whatever setPlain itself triggered, so only the tick's own
    // repaints are checked. For Jitter that leaves exactly one area, the display.
    observed.clear();
    panel.timerCallback();
    EXPECT_TRUE (observed.repaintedControls().empty());
    EXPECT_EQ (observed.whole->areas, std::vector<juce::Rectangle<int>> { display });
}

TEST_F (PanelFixture, OutsideSelectorChangesReachTheButtonsWithinOneTick)
{
    const auto display = Access::displayArea (panel).toNearestInt();
    Observed observed (panel);

    setPlain (processor, "character", 5.0f);
    setPlain (processor, "quantize", 1.0f);
    EXPECT_TRUE (observed.repaintedControls().empty()); // polled, not listened to

    panel.timerCallback();
    EXPECT_TRUE (Access::characterButton (panel, 5).getToggleState());
    EXPECT_FALSE (Access::characterButton (panel, 0).getToggleState());
    EXPECT_TRUE (Access::quantizeButton (panel, 1).getToggleState());
    EXPECT_FALSE (Access::quantizeButton (panel, 0).getToggleState());
    // Only the buttons whose lit state flipped repaint: the old selections (character 0, quantize
    // 0) and the new ones (5 and 1).
    EXPECT_EQ (observed.repaintedControls(),
               sorted ({ &Access::characterButton (panel, 0), &Access::characterButton (panel, 5),
                         &Access::quantizeButton (panel, 0), &Access::quantizeButton (panel, 1) }));
    EXPECT_TRUE (observed.panelRepainted (display));
    EXPECT_EQ (observed.whole->wholeRepaints, 0);

    observed.clear();
    panel.timerCallback();
    // The state was adopted on the previous tick, so this tick finds nothing to repaint.
    EXPECT_TRUE (observed.whole->nothingRecorded());
    EXPECT_TRUE (observed.repaintedControls().empty());
}

TEST_F (PanelFixture, PowerOffDimsTheLabelsAndRepaintsEverythingOnce)
{
    const juce::Colour onText (0xffffc54eu), onBackground (0xf0080a0eu), onOutline (0x4cc4d8eeu);
    const juce::Colour offText (0x80747e8bu), none (0x00000000u);

    auto expectLabels = [this] (juce::Colour text, juce::Colour background, juce::Colour outline)
    {
        for (int i = 0; i < 8; ++i)
        {
            auto& label = Access::label (panel, i);
            EXPECT_EQ (label.findColour (juce::Label::textColourId), text) << knobNames[i];
            EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), background) << knobNames[i];
            EXPECT_EQ (label.findColour (juce::Label::outlineColourId), outline) << knobNames[i];
        }
    };

    // The powered label colours hold before any change is made.
    expectLabels (onText, onBackground, onOutline);

    Observed observed (panel);
    setPlain (processor, "power", 0.0f);
    panel.timerCallback();

    expectLabels (offText, none, none);
    EXPECT_EQ (observed.repaintedControls().size(), 27u); // every control
    // The whole-panel repaint happens once, not once per control.
    EXPECT_EQ (observed.whole->wholeRepaints, 1);         // then the whole panel, once

    observed.clear();
    panel.timerCallback();
    EXPECT_TRUE (observed.whole->nothingRecorded());
    EXPECT_TRUE (observed.repaintedControls().empty());

    setPlain (processor, "power", 1.0f);
    panel.timerCallback();
    // Restoring power brings back all three powered colours after one tick.
    expectLabels (onText, onBackground, onOutline);
}

TEST (PanelRefresh, NewPanelOnABypassedProcessorStartsDimmed)
{
    QLXAudioProcessor processor;
    // Both parameters are set before the panel exists, so the constructor must show them without
    // waiting for a tick.
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "character", 2.0f);

    QLXGUI panel (processor);
    EXPECT_EQ (Access::label (panel, bits).findColour (juce::Label::textColourId), juce::Colour (0x80747e8bu));
    EXPECT_TRUE (Access::characterButton (panel, 2).getToggleState());
    EXPECT_FALSE (Access::powerButton (panel).getToggleState());
}

TEST (PanelRefresh, TimerPeriodPerResolutionMode)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    panel.setSize (1232, 924);
    panel.setVisible (true);

    EXPECT_TRUE (panel.isTimerRunning());
    // Before any setResolutionMode call the timer runs at 41 ms.
    EXPECT_EQ (panel.getTimerInterval(), 41);

    auto& recorder = attachRecorder (panel);

    // The order is chosen so that every call changes the period, ending back at standard's 41 ms.
    const std::pair<ResolutionMode, int> modes[] = {
        { ResolutionMode::high, 33 },
        { ResolutionMode::low, 83 },
        { ResolutionMode::medium, 50 },
        { ResolutionMode::standard, 41 },
    };

    for (auto [mode, period] : modes)
    {
        recorder.clear();
        panel.setResolutionMode (mode);
        EXPECT_EQ (panel.getTimerInterval(), period) << (int) mode;
        EXPECT_EQ (recorder.wholeRepaints, 1) << (int) mode; // the panel repaints at the new rate's start
    }

    // Removes the recorder before the panel is destroyed at the end of the test.
    panel.setCachedComponentImage (nullptr);
}

TEST (PanelRefresh, TickCatchesAKnobThatMovedWithoutTellingItsLabel)
{
    QLXAudioProcessor processor;
    QLXGUI panel (processor);
    auto& knob = Access::knob (panel, drive);

    // dontSendNotification bypasses any value listener, so the label keeps its old text until the
    // tick compares the knob with lastKnobValue.
    knob.setValue (5.0, juce::dontSendNotification);
    EXPECT_EQ (Access::label (panel, drive).getText(), "+0.0 dB");

    panel.timerCallback();
    EXPECT_EQ (Access::label (panel, drive).getText(), "+5.0 dB");
    // The tick also records the value the label now shows.
    EXPECT_EQ (Access::lastKnobValue (panel, drive), 5.0);
}

// A tick rewrites a label when its knob moved by more than 1e-9 since the label last
// showed it, and leaves it alone for less.
TEST (PanelRefresh, TickThresholdIsOneBillionth)
{
    // Each row gives the distance between the knob and the remembered value, and whether the label
    // should be rewritten. 1e-6 and 2e-9 exceed 1e-9; 1e-10 does not.
    const std::pair<double, bool> rows[] = { { 1.0e-6, true }, { 2.0e-9, true }, { 1.0e-10, false } };

    for (auto [moved, rewritten] : rows)
    {
        SCOPED_TRACE (moved);

        QLXAudioProcessor processor;
        // A fresh processor and panel for each row, so earlier rows leave no state.
        QLXGUI panel (processor);
        auto& knob = Access::knob (panel, drive);

        knob.setValue (5.0, juce::dontSendNotification); // the label still shows "+0.0 dB"
        // Sets the remembered value so that the difference the tick sees is exactly moved. For
        // 1e-10, the label keeps "+0.0 dB" and lastKnobValue stays 5.0 - 1e-10.
        Access::lastKnobValue (panel, drive) = 5.0 - moved;

        panel.timerCallback();
        EXPECT_EQ (Access::label (panel, drive).getText(), rewritten ? "+5.0 dB" : "+0.0 dB");
        EXPECT_EQ (Access::lastKnobValue (panel, drive), rewritten ? 5.0 : 5.0 - moved);
    }
}
