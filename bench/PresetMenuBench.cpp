// How long the preset menu takes to build and to open with 10, 100 and 1000 user presets.
// Building: the processor's factory and user lists (the presets folder read afresh) and the menu
// with one submenu per user preset. Opening: the preset button's whole action, building included,
// until the menu's window stands laid out at the button (it needs a display).

#include "PluginEditor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The menu's building step is private; this program reaches it the way the tests do.
struct MenuBarTestAccess
{
    static auto buildPresetMenu (MenuBar& m) { return m.buildPresetMenu(); }
};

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

void pumpUntilNoMenuIsOpen()
{
    while (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void OpenPresetMenu (benchmark::State& state)
{
    const char* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    ProcessorWithPresets presets ((int) state.range (0));
    MenuBar bar;
    bar.setSize (1136, 74);
    bar.setProcessor (&presets.processor);

    juce::DocumentWindow window ("QLX Crumblix", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (&bar, true);
    window.setVisible (true);

    for (auto _ : state)
    {
        bar.showPresetMenu();

        state.PauseTiming();
        benchmark::DoNotOptimize (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntilNoMenuIsOpen();
        state.ResumeTiming();
    }

    window.clearContentComponent();
}
} // namespace

BENCHMARK (BuildPresetMenu)->Arg (10)->Arg (100)->Arg (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (OpenPresetMenu)->Arg (10)->Arg (100)->Arg (1000)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Presets are written under $HOME: keep the real one out of it.
    char homeTemplate[] = "/tmp/qlx-bench-home-XXXXXX";

    if (mkdtemp (homeTemplate) == nullptr)
        return 2;

    setenv ("HOME", homeTemplate, 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    juce::File (homeTemplate).deleteRecursively();
    return 0;
}
