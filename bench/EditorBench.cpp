// Opening the editor (construction, first layout, first paint into an image), cold and warm,
// and the message-thread cost of an open editor left alone: the panel's 30 ticks and the menu
// bar's 8 ticks a second, each menu bar tick repainting the preset button. With a display, the
// same is also measured for real: an editor in a window, its message thread's CPU time over
// one second of idling.

#include "BenchmarkMain.h"
#include "DesktopTestSupport.h"
#include "EditorTestAccess.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using EditorAccess = QLXAudioProcessorEditorTestAccess;
using qlxtest::openEditor;

// Everything a first open pays for: the editor, its layout at its opening size, one full paint.
void openAndPaint (QLXAudioProcessor& processor)
{
    auto editor = openEditor (processor);
    editor->setSize (958, 781); // the 100 % default of a 1920 x 1055 display
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    benchmark::DoNotOptimize (image.getPixelAt (10, 10));
}

// Cold: the framework's image and typeface caches emptied before each open, as in a fresh process.
void OpenEditorCold (benchmark::State& state)
{
    QLXAudioProcessor processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        juce::Typeface::clearTypefaceCache();
        state.ResumeTiming();

        openAndPaint (processor);
    }
}

void OpenEditorWarm (benchmark::State& state)
{
    QLXAudioProcessor processor;
    openAndPaint (processor);

    for (auto _ : state)
        openAndPaint (processor);
}

// One second of an idle editor's timers, without a window: each iteration is one second's
// worth of ticks; the preset button repaints on each menu bar tick, so it is painted too.
void IdleSecondOfTicks (benchmark::State& state)
{
    QLXAudioProcessor processor;
    auto editor = openEditor (processor);
    editor->setSize (958, 781);

    auto& panel = EditorAccess::controlPanel (*editor);
    auto& bar = EditorAccess::menuBar (*editor);
    auto& presetButton = MenuBarTestAccess::presetButton (bar);
    panel.stopTimer(); // ticks are driven by the benchmark alone

    juce::Image buttonImage (juce::Image::ARGB, presetButton.getWidth(), presetButton.getHeight(), true);

    for (auto _ : state)
    {
        for (int tick = 0; tick < 30; ++tick)
            panel.timerCallback();

        for (int tick = 0; tick < 8; ++tick)
        {
            MenuBarTestAccess::tick (bar);
            juce::Graphics g (buttonImage);
            presetButton.paintEntireComponent (g, false);
        }
    }
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// The same for real: the editor shown in a window, the message loop left running for a second.
void IdleSecondInAWindow (benchmark::State& state)
{
    if (! guitest::hasDisplayVariable())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    QLXAudioProcessor processor;
    auto editor = openEditor (processor);
    const auto window = guitest::showInWindow (*editor, { 40, 40 });

    // The framework's own step, which polls and dispatches only what is ready: the loop adds
    // less of its own time to what is measured than the tests' pump, which calls every
    // descriptor's callback each time round.
    const auto pump = [] (double seconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    };

    pump (1.0); // mapped, painted once, settled

    for (auto _ : state)
    {
        const auto before = threadCpuSeconds();
        pump (1.0);
        state.SetIterationTime (threadCpuSeconds() - before);
    }

    window->clearContentComponent();
}
} // namespace

BENCHMARK (OpenEditorCold)->Unit (benchmark::kMillisecond);
BENCHMARK (OpenEditorWarm)->Unit (benchmark::kMillisecond);
BENCHMARK (IdleSecondOfTicks)->Unit (benchmark::kMicrosecond);
BENCHMARK (IdleSecondInAWindow)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv) { return qlxtest::runBenchmarks (argc, argv); }
