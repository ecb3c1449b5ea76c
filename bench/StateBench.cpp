// Costs of the whole-state undo and the host state: one knob gesture (begin,
// one parameter write, commit), saving and restoring the host block, saving a
// user preset, and the memory that a full undo history holds.

#include "BenchmarkMain.h"
#include "PluginProcessor.h"
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace
{
// A drive gesture whose value differs from the last one's.
void knobGesture (QLXAudioProcessor& p, int step)
{
    qlxtest::knobGesture (p, "drive", static_cast<float> (step % 2400) * 0.01f + 0.01f, "Edit Drive");
}

// History kept short (cleared every 1000 steps, outside the timing).
void BM_KnobGesture (benchmark::State& state)
{
    QLXAudioProcessor p;
    auto& history = QLXAudioProcessorTestAccess::undoManager (p);
    int step = 0;

    for (auto _ : state)
    {
        knobGesture (p, step);

        if (++step % 1000 == 0)
        {
            state.PauseTiming();
            history.clearUndoHistory();
            state.ResumeTiming();
        }
    }
}
BENCHMARK (BM_KnobGesture)->Unit (benchmark::kMicrosecond);

// History full at 30000 steps: every gesture also drops the oldest step.
void BM_KnobGestureFullHistory (benchmark::State& state)
{
    QLXAudioProcessor p;
    int step = 0;

    for (int i = 0; i < 30000; ++i)
        knobGesture (p, step++);

    for (auto _ : state)
        knobGesture (p, step++);
}
BENCHMARK (BM_KnobGestureFullHistory)->Unit (benchmark::kMicrosecond);

// A press without a move: two snapshots and a comparison, no step.
void BM_PressWithoutMove (benchmark::State& state)
{
    QLXAudioProcessor p;

    for (auto _ : state)
    {
        p.beginUndoTransaction ("Edit Drive");
        p.commitUndoTransactionIfNeeded();
    }
}
BENCHMARK (BM_PressWithoutMove)->Unit (benchmark::kMicrosecond);

void BM_GetStateInformation (benchmark::State& state)
{
    QLXAudioProcessor p;
    p.applyFactoryPreset ("Vintage Sampler");
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        p.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["bytes"] = static_cast<double> (block.getSize());
}
BENCHMARK (BM_GetStateInformation)->Unit (benchmark::kMicrosecond);

void BM_SetStateInformation (benchmark::State& state)
{
    QLXAudioProcessor source, p;
    juce::MemoryBlock a, b;
    source.applyFactoryPreset ("Vintage Sampler");
    source.getStateInformation (a);
    source.applyFactoryPreset ("Total Data Loss");
    source.getStateInformation (b);
    bool flip = false;

    // Alternating blocks, so every restore changes all parameters.
    for (auto _ : state)
    {
        const auto& block = (flip = ! flip) ? a : b;
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
}
BENCHMARK (BM_SetStateInformation)->Unit (benchmark::kMicrosecond);

// A user preset saved over its own file again and again: what the Save dialog's
// confirmation costs on this disk (the file is flushed to it every time).
void BM_SaveUserPresetOverItself (benchmark::State& state)
{
    QLXAudioProcessor p;
    p.applyFactoryPreset ("Vintage Sampler");

    for (auto _ : state)
        if (! p.saveUserPreset ("Bench"))
            state.SkipWithError ("the preset could not be saved");
}
BENCHMARK (BM_SaveUserPresetOverItself)->Unit (benchmark::kMicrosecond);

// Heap held by 30000 recorded steps (each changes one parameter).
void BM_HistoryMemory30000 (benchmark::State& state)
{
    for (auto _ : state)
    {
        QLXAudioProcessor p;
        knobGesture (p, 0);
        QLXAudioProcessorTestAccess::undoManager (p).clearUndoHistory();

        malloc_trim (0);
        const auto before = mallinfo2().uordblks;

        for (int i = 1; i <= 30000; ++i)
            knobGesture (p, i);

        const auto after = mallinfo2().uordblks;
        const auto held = static_cast<double> (after - before);
        state.counters["MiB"] = held / (1024.0 * 1024.0);
        state.counters["bytes_per_step"] = held / 30000.0;
        state.counters["steps"] =
            QLXAudioProcessorTestAccess::undoManager (p).getNumberOfUnitsTakenUpByStoredCommands();
    }
}
BENCHMARK (BM_HistoryMemory30000)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv) { return qlxtest::runBenchmarks (argc, argv); }
