// CPU cost of processBlock: nanoseconds per stereo frame and realtime factor at 48 kHz
// with 512-frame blocks, for the defaults, the ten factory sounds and power off. Each
// figure is the median of several runs and is also given as a ratio to a plain copy of
// the same audio measured in the same run, which is what to compare between machines.
//
// usage: ProcessorBench [seconds per run, default 4] [runs, default 7] [only cases whose name contains TEXT]

#include "FactorySettings.h"
#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int sourceBlocks = 94; // about a second of source audio, looped

struct Source
{
    std::vector<float> left, right;

    Source()
    {
        // Music-like: two sines under a little noise, so every stage has work to do.
        std::mt19937 gen (1);
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        const int n = sourceBlocks * blockSize;
        left.resize (static_cast<size_t> (n));
        right.resize (static_cast<size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            const double t = i / sampleRate;
            left[static_cast<size_t> (i)] =
                static_cast<float> (0.5 * std::sin (2.0 * 3.14159265358979 * 220.0 * t)) + noise (gen);
            right[static_cast<size_t> (i)] =
                static_cast<float> (0.4 * std::sin (2.0 * 3.14159265358979 * 331.0 * t)) + noise (gen);
        }
    }
};

struct Case
{
    std::string name;
    const FactorySetting* setting; // null: pass-through
    bool power;
    bool fresh = false; // parameters left at their defaults
};

// Time one run of `blocks` blocks; returns ns per stereo frame.
double timeRun (const Case& c, const Source& src, int blocks)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::unique_ptr<QLXAudioProcessor> p;

    auto fill = [&] (int block)
    {
        const auto offset = static_cast<size_t> ((block % sourceBlocks) * blockSize);
        std::memcpy (buffer.getWritePointer (0), src.left.data() + offset, sizeof (float) * blockSize);
        std::memcpy (buffer.getWritePointer (1), src.right.data() + offset, sizeof (float) * blockSize);
    };

    if (c.setting != nullptr)
    {
        p = std::make_unique<QLXAudioProcessor>();
        if (! c.fresh)
            applySetting (*p, *c.setting, c.power);
        p->prepareToPlay (sampleRate, blockSize);

        for (int b = 0; b < 200; ++b) // let the smoothers and filters settle
        {
            fill (b);
            p->processBlock (buffer, midi);
        }
    }

    volatile float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (int b = 0; b < blocks; ++b)
    {
        fill (b);

        if (p != nullptr)
            p->processBlock (buffer, midi);

        sink = sink + buffer.getSample (0, b % blockSize);
    }

    const auto end = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano> (end - start).count();
    return ns / (static_cast<double> (blocks) * blockSize);
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 4.0;
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 7;
    const int blocks = std::max (1, static_cast<int> (seconds * sampleRate / blockSize));

    // The processor reads its data folder under $HOME: keep benchmarks away from the real one.
    const auto home = qlxtest::useTemporaryHome ("qlx-bench");

    if (home == juce::File())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    const Source src;

    std::vector<Case> cases;
    cases.push_back ({ "pass-through (copy)", nullptr, true });
    cases.push_back ({ "defaults", &factorySettings[0], true, true });
    for (const auto& s : factorySettings)
        cases.push_back ({ std::string ("preset: ") + s.name, &s, true });
    cases.push_back ({ "power off (defaults)", &factorySettings[0], false });
    cases.push_back ({ "power off (Total Data Loss)", &factorySettings[9], false });

    if (argc > 3)
        cases.erase (std::remove_if (cases.begin() + 1, cases.end(),
                                     [&] (const Case& c) { return c.name.find (argv[3]) == std::string::npos; }),
                     cases.end());

    std::vector<std::vector<double>> results (cases.size());

    // Runs interleaved across cases, so slow drifts of the machine hit every case alike.
    for (int r = 0; r < runs; ++r)
        for (size_t i = 0; i < cases.size(); ++i)
            results[i].push_back (timeRun (cases[i], src, blocks));

    const double floorNs = median (results[0]);
    const double frameBudgetNs = 1.0e9 / sampleRate;

    std::printf ("48 kHz, %d-frame blocks, %d runs of %.1f s audio each; median per case\n", blockSize, runs, seconds);
    std::printf ("%-34s %12s %14s %16s\n", "case", "ns/frame", "x pass-through", "realtime factor");

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const double ns = median (results[i]);
        std::printf ("%-34s %12.2f %14.1f %16.0f\n", cases[i].name.c_str(), ns, ns / floorNs, frameBudgetNs / ns);
    }

    home.deleteRecursively();
    return 0;
}
