/*
 * Static forwarders to the processor's private state: the random generator, sample rate, filter
 * and crossfade memories, parameter smoothers, undo bookkeeping, lock and flags. Each returns a
 * reference or a raw pointer to the live member. A test can therefore set a member before
 * processing, such as a countdown or a flag, or read it afterwards. A write takes effect the next
 * time the processor reads that member.
 */
#pragma once

#include "PluginProcessor.h"

// The one window into the processor's private state that the tests use.
struct QLXAudioProcessorTestAccess
{
    using P = QLXAudioProcessor;

    // A reference, so a test can set the generator to a known state before processing.
    static uint32_t& rngState (P& p) { return p.rngState; }
    static double& sampleRate (P& p) { return p.sampleRate; }
    static double& holdCountdown (P& p) { return p.holdCountdown; }
    static float& dcBlockerCoefficient (P& p) { return p.dcBlockerCoefficient; }
    static int& crossfadeLength (P& p) { return p.crossfadeLength; }
    static int& crossfadeRemaining (P& p) { return p.crossfadeRemaining; }
    // Raw pointers to the processor's own arrays, so their length is the processor's and a test
    // must keep its indices within it.
    static float* preLowpass1 (P& p) { return p.preLowpass1; }
    static float* preLowpass2 (P& p) { return p.preLowpass2; }
    static float* postLowpass (P& p) { return p.postLowpass; }
    static float* noiseLowpass (P& p) { return p.noiseLowpass; }
    static float* heldSample (P& p) { return p.heldSample; }
    static float* dcBlockerInput (P& p) { return p.dcBlockerInput; }
    static float* dcBlockerOutput (P& p) { return p.dcBlockerOutput; }
    static float* lastWetSample (P& p) { return p.lastWetSample; }
    static float* crossfadeFrom (P& p) { return p.crossfadeFrom; }

    // auto& keeps each smoother's own type, which this struct never has to name.
    static auto& rateSmoother (P& p) { return p.rateSmoother; }
    static auto& jitterSmoother (P& p) { return p.jitterSmoother; }
    static auto& aliasSmoother (P& p) { return p.aliasSmoother; }
    static auto& driveGainSmoother (P& p) { return p.driveGainSmoother; }
    static auto& noiseGainSmoother (P& p) { return p.noiseGainSmoother; }
    static auto& mixSmoother (P& p) { return p.mixSmoother; }
    static auto& outputGainSmoother (P& p) { return p.outputGainSmoother; }
    static auto& powerSmoother (P& p) { return p.powerSmoother; }

    static PresetManager& presetManager (P& p) { return p.presetManager; }
    static juce::UndoManager& undoManager (P& p) { return p.undoManager; }
    static bool& undoTransactionOpen (P& p) { return p.undoTransactionOpen; }
    static juce::ValueTree& undoBeforeState (P& p) { return p.undoBeforeState; }
    static std::atomic<bool>& isRestoringState (P& p) { return p.isRestoringState; }
    static std::atomic<bool>& isInUndoRedo (P& p) { return p.isInUndoRedo; }
    static std::atomic<bool>& currentPresetModified (P& p) { return p.currentPresetModified; }
    // The processor's own lock, so a test that holds it blocks any processor code that takes the
    // same lock.
    static juce::CriticalSection& stateLock (P& p) { return p.stateLock; }
    static const AppData& appData (P& p) { return p.appData; }
    static const AppInfo& appInfo (P& p) { return p.appInfo; }

    static const auto& derivedCache (P& p) { return p.derivedCache; }
    // Static and depends only on its arguments, so a test can check the seed for chosen ticks and
    // addresses.
    static uint32_t seedFromTicksAndAddress (uint64_t ticks, uint64_t address)
    {
        return P::seedFromTicksAndAddress (ticks, address);
    }
    static qlx::dsp::ChainKernel useChainKernel (qlx::dsp::ChainKernel kernel) { return P::useChainKernel (kernel); }
};
