// Cost of drawing the control panel: one full paint with every control, the waveform display
// on its own, and one frame of a knob drag. The panel refreshes at 30 Hz, so a frame has
// 33 ms; these figures say how much of it drawing takes.
//
// Paints go into an opaque RGB image, as a window's back buffer is, through the same
// software renderer the framework uses on screen. A repaint of some areas is one paint of
// the whole component tree clipped to those areas, as the framework's peer does it.

#include "BenchmarkMain.h"
#include "PanelTestAccess.h"
#include "QLXGUI.h"
#include "RepaintRecorder.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using namespace paneltest;
using Access = QLXGUITestAccess;

struct Setup
{
    QLXAudioProcessor processor;
    QLXGUI panel { processor };
    juce::Image backBuffer;

    explicit Setup (float scale)
    {
        panel.setSize (juce::roundToInt (1232.0f * scale), juce::roundToInt (924.0f * scale));
        panel.setVisible (true);
        panel.stopTimer(); // nothing but the benchmark touches the panel
        backBuffer = juce::Image (juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
    }

    void paint (const juce::RectangleList<int>& areas)
    {
        juce::Graphics g (backBuffer);
        g.reduceClipRegion (areas);
        panel.paintEntireComponent (g, true);
    }

    // The areas of the panel that a change asks to repaint, in panel pixels.
    juce::RectangleList<int> areasRepaintedBy (const std::function<void()>& change)
    {
        auto& recorder = guitest::attachRecorder (panel);
        recorder.clear(); // attaching the recorder repaints the whole panel
        change();

        juce::RectangleList<int> areas;

        if (recorder.wholeRepaints > 0)
            areas.add (panel.getLocalBounds());

        for (const auto& area : recorder.areas)
            areas.add (area);

        panel.setCachedComponentImage (nullptr);
        return areas;
    }
};

void fullPaint (benchmark::State& state, float scale)
{
    Setup s (scale);

    for (auto _ : state)
        s.paint (s.panel.getLocalBounds());
}

// What a Bits, Rate or Jitter change repaints besides the knob and its label.
void displayOnly (benchmark::State& state, float scale)
{
    Setup s (scale);
    auto& knob = Access::knob (s.panel, bits);
    auto areas = s.areasRepaintedBy ([&knob] { knob.setValue (3.0, juce::sendNotificationSync); });
    areas.subtract (knob.getBounds());
    areas.subtract (Access::label (s.panel, bits).getBounds());

    for (auto _ : state)
        s.paint (areas);
}

// One frame of a drag: the knob moves, then the areas the move asked to repaint are painted
// (the knob, its label, and the display for the knobs that shape it).
void knobDragFrame (benchmark::State& state, float scale, Knob k)
{
    Setup s (scale);
    auto& knob = Access::knob (s.panel, k);
    const double low = knob.proportionOfLengthToValue (0.3);
    const double high = knob.proportionOfLengthToValue (0.7);
    const auto areas = s.areasRepaintedBy ([&] { knob.setValue (high, juce::sendNotificationSync); });
    bool flip = false;

    for (auto _ : state)
    {
        knob.setValue (flip ? high : low, juce::sendNotificationSync);
        flip = ! flip;
        s.paint (areas);
    }
}
} // namespace

BENCHMARK_CAPTURE (fullPaint, at100, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, at150, 1.5f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (displayOnly, at100, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (displayOnly, at150, 1.5f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (knobDragFrame, bitsAt100, 1.0f, bits)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (knobDragFrame, bitsAt150, 1.5f, bits)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (knobDragFrame, mixAt100, 1.0f, mix)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv) { return qlxtest::runBenchmarks (argc, argv); }
