#pragma once

#include "TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace qlxtest
{
// The body of a Google Benchmark program that builds plug-in objects: HOME in a folder of
// its own (presets and preferences live there), the framework started for the whole run.
inline int runBenchmarks (int argc, char** argv)
{
    const auto home = useTemporaryHome ("qlx-bench");

    if (home == juce::File())
        return 2;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
} // namespace qlxtest
