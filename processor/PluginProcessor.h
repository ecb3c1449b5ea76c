/*
 * Declares the plug-in processor. It is a juce AudioProcessor that also serves the
 * PresettableProcessor preset calls and privately listens to its own parameter store. Public raw
 * atomic pointers let the editor read parameter values without locks. Signal-chain fields belong
 * to the audio thread and prepareToPlay. Preset, undo and state fields are guarded by locks taken
 * in the documented order. The saved window size sits in public atomics that the editor reads and
 * writes.
 */
#pragma once

#include "AppData.h"
#include "AppInfo.h"
#include "PresetManager.h"
#include "PresettableProcessor.h"
#include "dsp/ChainBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// Private inheritance from Listener keeps parameterChanged reachable only through the store it is
// registered with.
class QLXAudioProcessor : public juce::AudioProcessor,
                          public PresettableProcessor,
                          private juce::AudioProcessorValueTreeState::Listener
{
public:
    QLXAudioProcessor();
    ~QLXAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void performUndo() override;
    void performRedo() override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    float quantizeSample (float sample, int bits, int mode, bool dither);

    juce::ValueTree createFullState();
    void restoreFullState (const juce::ValueTree& state, bool applyPresetInfo);
    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified);

    void beginUndoTransaction (const juce::String& transactionName);
    void commitUndoTransactionIfNeeded();
    void setParamValueFromUI (const juce::String& parameterID, float plainValue);

    //==============================================================================
    juce::AudioProcessorValueTreeState valueTreeState;

    // Null until the constructor sets all twelve; they point into valueTreeState, so they must not
    // be read after the processor is destroyed.
    std::atomic<float>* rawPower = nullptr;
    std::atomic<float>* rawCharacter = nullptr;
    std::atomic<float>* rawBits = nullptr;
    std::atomic<float>* rawRate = nullptr;
    std::atomic<float>* rawJitter = nullptr;
    std::atomic<float>* rawAlias = nullptr;
    std::atomic<float>* rawDrive = nullptr;
    std::atomic<float>* rawNoise = nullptr;
    std::atomic<float>* rawQuantize = nullptr;
    std::atomic<float>* rawDither = nullptr;
    std::atomic<float>* rawMix = nullptr;
    std::atomic<float>* rawOutput = nullptr;

private:
    // Called by the store for each ID the constructor registered.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void moveThroughHistory (bool forward);
    void abandonUndoTransaction();
    juce::StringArray parameterIDList() const;
    // Never returns 0, because a zero mix is replaced by a fixed constant.
    static uint32_t seedFromTicksAndAddress (uint64_t ticks, uint64_t address) noexcept;

    // Test access and the undo action reach private state through these friendships.
    friend struct QLXAudioProcessorTestAccess;
    friend class FullStateUndoAction;

    //==============================================================================
    // Signal-chain state (audio thread and prepareToPlay only).
    double sampleRate = 44100.0;

    // Two slots per array are enough: isBusesLayoutSupported allows only mono or stereo.
    float preLowpass1[2] {};
    float preLowpass2[2] {};
    float postLowpass[2] {};
    float noiseLowpass[2] {};
    float heldSample[2] {};
    float dcBlockerInput[2] {};
    float dcBlockerOutput[2] {};

    float dcBlockerCoefficient = 0.999f;

    float lastWetSample[2] {};
    float crossfadeFrom[2] {};

    // Counters for the crossfade, sized in samples.
    int crossfadeLength = 0;
    int crossfadeRemaining = 0;

    // These start at the parameter defaults (character 0, bits 12, quantize 0, dither off), so the
    // first block sees no discrete change.
    int lastCharacter = 0;
    int lastBits = 12;
    int lastQuantize = 0;
    bool lastDither = false;

    double holdCountdown = 0.0;

    // Overwritten in the constructor with seedFromTicksAndAddress.
    uint32_t rngState = 0x5A17C9E3u;

    // The multiplicative smoothers start at 1 because multiplicative ramps cannot reach or leave
    // zero; the linear ones start at 0.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> rateSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> jitterSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> aliasSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> driveGainSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> noiseGainSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGainSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerSmoother { 0.0f };

    //==============================================================================
    // Audio-thread cache of the per-sample values derived from the smoothers (filter
    // coefficients, alias shape, drive compensation, hold period...).
    using DerivedCache = qlx::dsp::DerivedCache;
    // Recomputed from the smoothers on the audio thread, and never from the UI.
    DerivedCache derivedCache;

    qlx::dsp::ChainSmoothers chainSmoothers() noexcept;
    void rememberDiscreteSettings (const qlx::dsp::DiscreteSettings& settings) noexcept;

    // Which build of the chain's loop every processor runs (tests compare them); returns
    // the one it replaces.
    static qlx::dsp::ChainKernel useChainKernel (qlx::dsp::ChainKernel kernel) noexcept;

    //==============================================================================
    PresetManager presetManager;
    // Holds the full-state undo actions.
    juce::UndoManager undoManager;

    juce::CriticalSection presetInfoLock;
    juce::CriticalSection undoLock;

    // Held while a whole state is taken or applied, so a snapshot never mixes two
    // states. Order: undoLock, stateLock, the callback lock, then the store's lock
    // or presetInfoLock. Never taken on the audio thread.
    juce::CriticalSection stateLock;

    // The current preset's name when none is chosen (the presets folder has its own).
    static constexpr const char* noPresetName = "Presets";

    // Starts as noPresetName until a preset is applied.
    juce::String currentPresetName { noPresetName };
    bool currentPresetIsUser = false;
    // Atomic so these flags can be read without taking presetInfoLock or undoLock.
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> isRestoringState { false };
    std::atomic<bool> isInUndoRedo { false };
    // undoBeforeState holds the state captured when a transaction opened, while
    // undoTransactionOpen is true.
    bool undoTransactionOpen = false;
    juce::ValueTree undoBeforeState;

public:
    // Written and read by the editor, saved with the host state.
    std::atomic<bool> uiSavedWindowSizeSet { false };
    // The defaults hold until the editor writes a size.
    std::atomic<float> uiSavedWindowWidth { 1136.0f };
    std::atomic<float> uiSavedWindowHeight { 800.0f };

private:
    // Declared after presetManager, but all members are built before the constructor body, so
    // fillFrom there reads a fully built appInfo.
    AppData appData;
    AppInfo appInfo;

    // Copying is disabled, and leaked instances are reported in debug builds.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessor)
};
