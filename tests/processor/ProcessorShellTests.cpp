/*
 * Tests of what the processor reports to the host: its name, program and MIDI answers, bus names
 * and accepted layouts, the parameter list with types, ranges and defaults, the rate parameter's
 * skew, and the raw value pointers. The last tests reach, through the test access class, the
 * random generator state and the function that derives a seed from a tick count and an address.
 * Each test builds its own processor.
 */
#include "PluginProcessor.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST (ProcessorShell, ReportsProductFactsToTheHost)
{
    QLXAudioProcessor p;

    EXPECT_EQ (p.getName(), "QLX Crumblix");
    // One program with an empty name, so the host shows no program list of its own.
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getLatencySamples(), 0);

    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, FreshProcessorHasNoPresetAndAnUnsetWindowSize)
{
    QLXAudioProcessor p;

    // "Presets" is the name shown before any preset has been applied or loaded.
    EXPECT_EQ (p.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (p.isCurrentPresetUser());
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (p.uiSavedWindowSizeSet.load());
    // The size is unset, and these are the width and height in use until a size is saved.
    EXPECT_EQ (p.uiSavedWindowWidth.load(), 1136.0f);
    EXPECT_EQ (p.uiSavedWindowHeight.load(), 800.0f);
}

// One expected parameter: id, display name, plain range, step interval and default.
struct ParamRow
{
    const char* id;
    const char* name;
    float min, max, interval, defaultValue;
};

TEST (ProcessorShell, ParametersInOrderWithRangesAndDefaults)
{
    // The table's order is the parameter index order, which the loop below checks position by
    // position.
    const ParamRow rows[] = {
        { "power", "Power", 0, 1, 1, 1 },         { "character", "Character", 0, 5, 1, 0 },
        { "bits", "Bits", 1, 24, 1, 12 },         { "rate", "Rate", 250, 96000, 1, 12000 },
        { "jitter", "Jitter", 0, 100, 0.01f, 0 }, { "alias", "Alias", 0, 100, 0.01f, 55 },
        { "drive", "Drive", 0, 24, 0.01f, 0 },    { "noise", "Noise", -96, -24, 0.01f, -96 },
        { "quantize", "Quantize", 0, 2, 1, 0 },   { "dither", "Dither", 0, 1, 1, 0 },
        { "mix", "Mix", 0, 100, 0.01f, 100 },     { "output", "Output", -24, 12, 0.01f, 0 },
    };

    QLXAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);

        EXPECT_EQ (ranged->getParameterID(), rows[i].id);
        // A length limit of 100 is long enough that no name is shortened.
        EXPECT_EQ (ranged->getName (100), rows[i].name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->getLabel().isEmpty());
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, rows[i].min);
        EXPECT_FLOAT_EQ (range.end, rows[i].max);
        EXPECT_FLOAT_EQ (range.interval, rows[i].interval);
        // The default is checked in plain units through the parameter's own conversion and again
        // through the raw atomic value.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), rows[i].defaultValue);
        EXPECT_FLOAT_EQ (p.valueTreeState.getRawParameterValue (rows[i].id)->load(), rows[i].defaultValue);
    }

    // The Bool, Choice and Int types are checked at indices 0, 1, 2, 8 and 9.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[0]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (params[1]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (params[2]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (params[8]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[9]), nullptr);

    const juce::StringArray characters { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" };
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (params[1])->choices, characters);
    const juce::StringArray modes { "Round", "Trunc", "Shift" };
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (params[8])->choices, modes);
}

TEST (ProcessorShell, RateSkewPutsEightKilohertzAtMidTravel)
{
    QLXAudioProcessor p;
    auto* rate = p.valueTreeState.getParameter ("rate");
    ASSERT_NE (rate, nullptr);

    float skew = rate->getNormalisableRange().skew;
    uint32_t bits = 0;
    std::memcpy (&bits, &skew, sizeof (bits));
    // The skew is compared bit for bit rather than within a float tolerance.
    EXPECT_EQ (bits, 0x3E8D29D0u);
    EXPECT_FALSE (rate->getNormalisableRange().symmetricSkew);

    EXPECT_FLOAT_EQ (rate->convertFrom0to1 (0.0f), 250.0f);
    // The skew puts 8000 Hz at half travel between 250 and 96000.
    EXPECT_FLOAT_EQ (rate->convertFrom0to1 (0.5f), 8000.0f);
    EXPECT_FLOAT_EQ (rate->convertFrom0to1 (1.0f), 96000.0f);

    // Plain values snap to whole hertz.
    for (float n : { 0.1234f, 0.377f, 0.61f, 0.999f })
    {
        const auto hz = rate->convertFrom0to1 (n);
        EXPECT_EQ (hz, std::round (hz)) << n;
    }

    rate->setValueNotifyingHost (0.3377f);
    // The raw value that processing reads is also whole after a host-style set.
    const auto raw = p.rawRate->load();
    EXPECT_EQ (raw, std::round (raw));
}

TEST (ProcessorShell, RawValuePointersFollowTheParameters)
{
    QLXAudioProcessor p;
    std::atomic<float>* raws[] = { p.rawPower, p.rawCharacter, p.rawBits,     p.rawRate,   p.rawJitter, p.rawAlias,
                                   p.rawDrive, p.rawNoise,     p.rawQuantize, p.rawDither, p.rawMix,    p.rawOutput };

    for (int i = 0; i < 12; ++i)
    {
        ASSERT_NE (raws[i], nullptr);
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[i]);
        // Each pointer is the same atomic the value tree state hands out for that parameter's id,
        // in parameter order.
        EXPECT_EQ (raws[i], p.valueTreeState.getRawParameterValue (param->getParameterID()));
    }

    p.valueTreeState.getParameter ("character")
        ->setValueNotifyingHost (p.valueTreeState.getParameter ("character")->convertTo0to1 (4.0f));
    EXPECT_FLOAT_EQ (p.rawCharacter->load(), 4.0f);
}

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };

    // Only mono to mono and stereo to stereo are accepted. Mismatched sides, other channel sets
    // and disabled buses are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::stereo(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    QLXAudioProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, EveryInstanceStartsFromItsOwnNonZeroSeed)
{
    // Seeds mix the tick count with the instance's address: instances alive at
    // the same time never share a random sequence.
    std::vector<std::unique_ptr<QLXAudioProcessor>> instances;
    std::set<uint32_t> seeds;

    for (int i = 0; i < 8; ++i)
    {
        instances.push_back (std::make_unique<QLXAudioProcessor>());
        const auto seed = QLXAudioProcessorTestAccess::rngState (*instances.back());
        // A zero seed is checked for separately, since zero is never allowed as a seed.
        EXPECT_NE (seed, 0u);
        seeds.insert (seed);
    }

    // Eight live instances give eight different seeds.
    EXPECT_EQ (seeds.size(), instances.size());
}

TEST (ProcessorShell, SeedFoldsTicksAndAddressAndIsNeverZero)
{
    struct Case
    {
        uint64_t ticks, address;
        uint32_t seed;
    };

    // The seed is the exclusive-or of both 32-bit halves of ticks and address. For example,
    // 0x0000000300000005 folds to 3 ^ 5 = 6. A fold of zero is replaced by a fixed non-zero value.
    const Case cases[] = {
        { 0x0000000300000005u, 0, 0x00000006u },                                 // ticks alone: high half folded in
        { 0, 0x0000000300000005u, 0x00000006u },                                 // address alone
        { 0x00000000000000FFu, 0x000000000000000Fu, 0x000000F0u },               // exclusive-or, not or or sum
        { 0x1234567800000000u, 0x0000000087654321u, 0x12345678u ^ 0x87654321u }, // high of one, low of the other
        { 0xDEADBEEFDEADBEEFu, 0, 0x5A17C9E3u },                                 // folds to 0
        { 0x0123456789ABCDEFu, 0x0123456789ABCDEFu, 0x5A17C9E3u },               // same tick and address
        { 0, 0, 0x5A17C9E3u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QLXAudioProcessorTestAccess::seedFromTicksAndAddress (c.ticks, c.address), c.seed)
            << std::hex << c.ticks << " " << c.address;
}

TEST (ProcessorShell, ConstructorSeedsFromItsTickCountAndItsOwnAddress)
{
    // The tick readings on either side of construction bound the tick count the constructor could
    // have read.
    const auto before = static_cast<uint64_t> (juce::Time::getHighResolutionTicks());
    QLXAudioProcessor p;
    const auto after = static_cast<uint64_t> (juce::Time::getHighResolutionTicks());

    const auto address = static_cast<uint64_t> (reinterpret_cast<uintptr_t> (&p));
    const auto seed = QLXAudioProcessorTestAccess::rngState (p);
    bool matchesATick = false;

    // Tries every tick in the bounds with this instance's address, and stops at the first that
    // gives the stored seed.
    for (auto ticks = before; ticks <= after && ! matchesATick; ++ticks)
        matchesATick = QLXAudioProcessorTestAccess::seedFromTicksAndAddress (ticks, address) == seed;

    EXPECT_TRUE (matchesATick) << "no tick between " << before << " and " << after << " gives seed " << seed;
}
