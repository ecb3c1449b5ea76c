/*
 * Sets up the processor. It declares stereo buses, builds the parameter store from
 * createParameterLayout and lets the first notices pass. It then registers itself as listener for
 * every ID in parameterIDs and keeps the store's raw atomic values. Last, it seeds the random
 * generator and hands the product facts to the preset manager. The destructor removes the
 * listeners from the same list. Mono or stereo layouts are accepted only when input matches
 * output.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"

namespace
{
// Must name every ID that createParameterLayout adds, twelve in both; an ID missing here never
// reaches parameterChanged.
const char* const parameterIDs[] = { "power", "character", "bits",     "rate",   "jitter", "alias",
                                     "drive", "noise",     "quantize", "dither", "mix",    "output" };
}

QLXAudioProcessor::QLXAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // The store tells its listeners about a parameter's first write even when the
    // value stays the same; let that first notice pass now, before we listen, so
    // later notices are real changes only and never set the modified mark.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    // The destructor walks the same array, so adding and removing listeners stay paired.
    for (auto* id : parameterIDs)
        valueTreeState.addParameterListener (id, this);

    // Each pointer refers to the store's own atomic plain value and stays valid as long as
    // valueTreeState, a member of this object.
    rawPower = valueTreeState.getRawParameterValue ("power");
    rawCharacter = valueTreeState.getRawParameterValue ("character");
    rawBits = valueTreeState.getRawParameterValue ("bits");
    rawRate = valueTreeState.getRawParameterValue ("rate");
    rawJitter = valueTreeState.getRawParameterValue ("jitter");
    rawAlias = valueTreeState.getRawParameterValue ("alias");
    rawDrive = valueTreeState.getRawParameterValue ("drive");
    rawNoise = valueTreeState.getRawParameterValue ("noise");
    rawQuantize = valueTreeState.getRawParameterValue ("quantize");
    rawDither = valueTreeState.getRawParameterValue ("dither");
    rawMix = valueTreeState.getRawParameterValue ("mix");
    rawOutput = valueTreeState.getRawParameterValue ("output");

    // The address is mixed in so two instances made at the same tick get different seeds.
    rngState = seedFromTicksAndAddress (static_cast<uint64_t> (juce::Time::getHighResolutionTicks()),
                                        static_cast<uint64_t> (reinterpret_cast<uintptr_t> (this)));

    // Order matters: presetManager gets appData only after fillFrom has filled it, or it would see
    // empty strings and zeros.
    appData.fillFrom (appInfo);
    presetManager.appData = appData;
}

// Tick count and address together, so two instances made at the same tick differ.
uint32_t QLXAudioProcessor::seedFromTicksAndAddress (uint64_t ticks, uint64_t address) noexcept
{
    // Example: ticks 0x100000002 and address 0x3 give mixed 0x100000001. Its low and high halves
    // are both 1, so the seed XORs to 0 and the fallback constant is used.
    const auto mixed = ticks ^ address;
    const auto seed = static_cast<uint32_t> (mixed) ^ static_cast<uint32_t> (mixed >> 32);

    // The same constant is rngState's initial value in the header.
    return seed != 0 ? seed : 0x5A17C9E3u; // xorshift would stay at 0 for ever
}

QLXAudioProcessor::~QLXAudioProcessor()
{
    for (auto* id : parameterIDs)
        valueTreeState.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout QLXAudioProcessor::createParameterLayout()
{
    using FloatParam = juce::AudioParameterFloat;

    // Linear ranges with no skew, snapped to the given interval.
    auto linear = [] (float start, float end, float interval)
    { return juce::NormalisableRange<float> (start, end, interval); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Every parameter uses version 1 of its ID.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 1 }, "Power", true));
    // Six choices with default index 0, the same count the display clamps to in displayCharacter.
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "character", 1 }, "Character",
        juce::StringArray { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" }, 0));
    // Range 1 to 24 and default 12; lastBits starts at 12 too, so the first block sees no change.
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "bits", 1 }, "Bits", 1, 24, 12));
    // Skew 0.27570963f (bits 0x3E8D29D0) puts 8000 Hz at mid-travel.
    layout.add (std::make_unique<FloatParam> (juce::ParameterID { "rate", 1 }, "Rate",
                                              juce::NormalisableRange<float> (250.0f, 96000.0f, 1.0f, 0.27570963f),
                                              12000.0f));
    // The rate range of 250 to 96000 above matches the clamp in displayStepCount.
    layout.add (
        std::make_unique<FloatParam> (juce::ParameterID { "jitter", 1 }, "Jitter", linear (0.0f, 100.0f, 0.01f), 0.0f));
    layout.add (
        std::make_unique<FloatParam> (juce::ParameterID { "alias", 1 }, "Alias", linear (0.0f, 100.0f, 0.01f), 55.0f));
    layout.add (
        std::make_unique<FloatParam> (juce::ParameterID { "drive", 1 }, "Drive", linear (0.0f, 24.0f, 0.01f), 0.0f));
    layout.add (std::make_unique<FloatParam> (juce::ParameterID { "noise", 1 }, "Noise", linear (-96.0f, -24.0f, 0.01f),
                                              -96.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "quantize", 1 }, "Quantize",
                                                              juce::StringArray { "Round", "Trunc", "Shift" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "dither", 1 }, "Dither", false));
    layout.add (
        std::make_unique<FloatParam> (juce::ParameterID { "mix", 1 }, "Mix", linear (0.0f, 100.0f, 0.01f), 100.0f));
    layout.add (std::make_unique<FloatParam> (juce::ParameterID { "output", 1 }, "Output",
                                              linear (-24.0f, 12.0f, 0.01f), 0.0f));

    return layout;
}

const juce::String QLXAudioProcessor::getName() const { return "QLX Crumblix"; }

void QLXAudioProcessor::releaseResources() {}

// Stereo-to-stereo and mono-to-mono pass; mono in with stereo out, or any wider output, is
// rejected.
bool QLXAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

// Zero tail: output ends as soon as input does.
double QLXAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QLXAudioProcessor::acceptsMidi() const { return false; }
bool QLXAudioProcessor::producesMidi() const { return false; }
bool QLXAudioProcessor::isMidiEffect() const { return false; }

// The caller takes ownership of the editor that comes back.
juce::AudioProcessorEditor* QLXAudioProcessor::createEditor() { return new QLXAudioProcessorEditor (*this); }

bool QLXAudioProcessor::hasEditor() const { return true; }
// A single empty program; presets go through the PresettableProcessor methods instead of host
// programs.
int QLXAudioProcessor::getNumPrograms() { return 1; }
int QLXAudioProcessor::getCurrentProgram() { return 0; }
void QLXAudioProcessor::setCurrentProgram (int) {}
const juce::String QLXAudioProcessor::getProgramName (int) { return {}; }
void QLXAudioProcessor::changeProgramName (int, const juce::String&) {}

// Entry point for the plug-in wrappers.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new QLXAudioProcessor(); }
