// Cost of the control panel's refresh tick: idle, and right after a parameter moved.
// The panel is not on screen, so a repaint stops at the panel; what is measured is the
// tick's own work (reads, compares, label text, repaint requests).

#include "QLXGUI.h"
#include "TestHelpers.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
struct Setup
{
    QLXAudioProcessor processor;
    QLXGUI panel { processor };

    Setup()
    {
        panel.setSize (1232, 924);
        panel.setVisible (true);
        panel.stopTimer(); // ticks are driven by the benchmark alone
    }

    void set (const char* id, float plain) { qlxtest::setPlain (processor, id, plain); }
};

void idleTick (benchmark::State& state)
{
    Setup s;
    s.panel.timerCallback();

    for (auto _ : state)
        s.panel.timerCallback();
}

// A host write alone (the attachment moves the knob and its label at once), for reference.
void parameterChangeOnly (benchmark::State& state, const char* id, float a, float b)
{
    Setup s;
    bool flip = false;

    for (auto _ : state)
    {
        s.set (id, flip ? a : b);
        flip = ! flip;
    }
}

// The same write followed by the tick that shows it.
void parameterChangeThenTick (benchmark::State& state, const char* id, float a, float b)
{
    Setup s;
    bool flip = false;

    for (auto _ : state)
    {
        s.set (id, flip ? a : b);
        s.panel.timerCallback();
        flip = ! flip;
    }
}

// Only the tick, with the tick's own work prepared outside the timing: the character button
// row and power flip are polled, so all their work happens in the tick.
void tickAfterPolledChange (benchmark::State& state, const char* id, float a, float b)
{
    Setup s;
    bool flip = false;

    for (auto _ : state)
    {
        state.PauseTiming();
        s.set (id, flip ? a : b);
        flip = ! flip;
        state.ResumeTiming();
        s.panel.timerCallback();
    }
}
} // namespace

BENCHMARK (idleTick);
BENCHMARK_CAPTURE (parameterChangeOnly, mix, "mix", 20.0f, 80.0f);
BENCHMARK_CAPTURE (parameterChangeThenTick, mix, "mix", 20.0f, 80.0f);
BENCHMARK_CAPTURE (parameterChangeThenTick, rate, "rate", 8000.0f, 22050.0f);
BENCHMARK_CAPTURE (tickAfterPolledChange, character, "character", 1.0f, 4.0f);
BENCHMARK_CAPTURE (tickAfterPolledChange, power, "power", 0.0f, 1.0f);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
