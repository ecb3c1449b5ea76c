// How long the preset menu takes to build and to open with 10, 100 and 1000 user presets.
// Building: the processor's factory and user lists (the presets folder read afresh) and the menu
// with one submenu per user preset. Opening: the preset button's whole action, building included,
// until the menu's window stands laid out at the button (it needs a display).

#include "BenchmarkMain.h"
#include "DesktopTestSupport.h"
#include "EditorTestAccess.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
// A processor whose presets folder holds exactly the given number of user presets.
struct ProcessorWithPresets
{
    QLXAudioProcessor processor;

    explicit ProcessorWithPresets (int count)
    {
        folder().deleteRecursively();

        for (int i = 0; i < count; ++i)
            processor.saveUserPreset ("Preset " + juce::String (i).paddedLeft ('0', 4));

        processor.applyFactoryPreset ("Default");
    }

    ~ProcessorWithPresets() { folder().deleteRecursively(); }

    static juce::File folder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile ("Library/Application Support/CorvaneAudio/QLX/version_1.0.0/Presets");
    }
};

void BuildPresetMenu (benchmark::State& state)
{
    ProcessorWithPresets presets ((int) state.range (0));
    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&presets.processor);

    for (auto _ : state)
    {
        auto built = MenuBarTestAccess::buildPresetMenu (bar);
        benchmark::DoNotOptimize (built.menu.getNumItems());
    }
}

void OpenPresetMenu (benchmark::State& state)
{
    if (! guitest::hasDisplayVariable())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    ProcessorWithPresets presets ((int) state.range (0));
    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&presets.processor);

    const auto window = guitest::showInWindow (bar, { 40, 40 });

    for (auto _ : state)
    {
        bar.showPresetMenu();

        state.PauseTiming();
        const juce::Component::SafePointer<juce::Component> menuWindow (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        juce::PopupMenu::dismissAllActiveMenus();

        // A menu leaves the modal state at once, but its window is deleted later.
        if (! guitest::pumpUntil ([&] { return menuWindow == nullptr; }, 10000))
        {
            state.SkipWithError ("the menu's window was never deleted");
            break;
        }

        state.ResumeTiming();
    }

    window->clearContentComponent();
}
} // namespace

BENCHMARK (BuildPresetMenu)->Arg (10)->Arg (100)->Arg (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (OpenPresetMenu)->Arg (10)->Arg (100)->Arg (1000)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return qlxtest::runBenchmarks (argc, argv); }
