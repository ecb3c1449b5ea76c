#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>
#include <functional>

namespace
{
struct Expected
{
    const char* name;
    float defaultNormalised;
};

// Twelve parameters in host order with their defaults, normalised as a host sees them.
std::vector<Expected> expectedParameters()
{
    const juce::NormalisableRange<float> rate (250.0f, 96000.0f, 1.0f, 0.27570963f);
    return {
        { "Power", 1.0f },         { "Character", 0.0f },
        { "Bits", 11.0f / 23.0f }, { "Rate", rate.convertTo0to1 (12000.0f) },
        { "Jitter", 0.0f },        { "Alias", 0.55f },
        { "Drive", 0.0f },         { "Noise", 0.0f },
        { "Quantize", 0.0f },      { "Dither", 0.0f },
        { "Mix", 1.0f },           { "Output", 24.0f / 36.0f },
    };
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& id)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, id);

    if (types.isEmpty())
        return nullptr;

    EXPECT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "QLX Crumblix");
    EXPECT_EQ (types[0]->manufacturerName, "Corvane Audio");
    EXPECT_FALSE (types[0]->isInstrument);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// Both wrappers add one bypass parameter of their own. The VST3 host keeps our
// order; JUCE's LV2 host lists parameters sorted by URI, so there the order is
// checked in the bundle's description instead (lv2info_check.sh).
void checkParameters (juce::AudioPluginInstance& plugin, bool hostKeepsOrder)
{
    const auto expected = expectedParameters();
    const auto& params = plugin.getParameters();

    ASSERT_EQ (params.size(), (int) expected.size() + 1);

    auto find = [&] (const juce::String& name) -> juce::AudioProcessorParameter*
    {
        for (auto* p : params)
            if (p->getName (100) == name)
                return p;
        return nullptr;
    };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = hostKeepsOrder ? params[(int) i] : find (expected[i].name);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), expected[i].name);

        // LV2 carries plain ranges without our skew, so its host normalises Rate linearly.
        auto normalised = expected[i].defaultNormalised;
        if (! hostKeepsOrder && juce::String (expected[i].name) == "Rate")
            normalised = (12000.0f - 250.0f) / (96000.0f - 250.0f);

        EXPECT_NEAR (p->getDefaultValue(), normalised, 1.0e-5f);
        EXPECT_NEAR (p->getValue(), normalised, 1.0e-5f);
    }

    auto* bypass = find ("Bypass");
    ASSERT_NE (bypass, nullptr);
    if (hostKeepsOrder)
        EXPECT_EQ (bypass, params.getLast());
}

// One stereo block of a sine through the plug-in: it must come back finite and not silent.
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin.setBusesLayout (stereo));

    plugin.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (block * 512 + i)));

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const auto s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                peak = std::max (peak, std::abs (s));
            }
    }

    EXPECT_GT (peak, 0.05f);
    plugin.releaseResources();
}
std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    const juce::File bundle (QLX_VST3_BUNDLE);
    EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    return load (format, bundle.getFullPathName());
}

// JUCE's LV2 host only searches ~/.lv2 and the system folders: link our bundle
// into the test's own HOME before the format is created.
std::unique_ptr<juce::AudioPluginInstance> loadLv2()
{
    const juce::File bundle (QLX_LV2_BUNDLE);
    EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    const auto lv2Dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2");
    lv2Dir.createDirectory();
    const auto link = lv2Dir.getChildFile (bundle.getFileName());

    if (! link.exists())
        EXPECT_TRUE (bundle.createSymbolicLink (link, true));

    juce::LV2PluginFormat format;
    return load (format, QLX_LV2_URI);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

void runSilentBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

using Loader = std::function<std::unique_ptr<juce::AudioPluginInstance>()>;

// The state a host saves, after one block has run with the edits made.
juce::MemoryBlock savedState (juce::AudioPluginInstance& plugin)
{
    runSilentBlock (plugin);
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// A fresh instance given a saved state, as a host reopens a session; null when none loads.
std::unique_ptr<juce::AudioPluginInstance> reopenedWith (const Loader& loader, const juce::MemoryBlock& state)
{
    auto restored = loader();

    if (restored != nullptr)
    {
        restored->prepareToPlay (48000.0, 256);
        restored->setStateInformation (state.getData(), (int) state.getSize());
        runSilentBlock (*restored);
    }

    return restored;
}

// Edits a few parameters, saves the state as a host would, and restores it into
// a fresh instance of the same format.
void checkStateRoundTrip (const Loader& loader)
{
    const std::pair<const char*, float> edits[] = {
        { "Character", 3.0f / 5.0f }, { "Bits", 7.0f / 23.0f }, { "Mix", 0.25f },
        { "Dither", 1.0f },           { "Power", 0.0f },        { "Noise", 0.5f },
    };

    auto original = loader();
    ASSERT_NE (original, nullptr);
    original->prepareToPlay (48000.0, 256);

    for (const auto& [name, value] : edits)
    {
        auto* p = findParameter (*original, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (value);
    }

    const auto state = savedState (*original);
    ASSERT_GT (state.getSize(), 9u);

    auto restored = reopenedWith (loader, state);
    ASSERT_NE (restored, nullptr);

    for (auto* p : original->getParameters())
    {
        const auto name = p->getName (100);
        auto* q = findParameter (*restored, name);
        ASSERT_NE (q, nullptr) << name;
        EXPECT_NEAR (q->getValue(), p->getValue(), 1.0e-6f) << name;
    }

    EXPECT_NEAR (findParameter (*restored, "Character")->getValue(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (findParameter (*restored, "Power")->getValue(), 0.0f, 1.0e-6f);
}
} // namespace

TEST (Host, Vst3BundleLoadsWithItsParametersAndProcessesAudio)
{
    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "QLX Crumblix");
    checkParameters (*plugin, true);
    processOneBlock (*plugin);
}

TEST (Host, Lv2BundleLoadsWithItsParametersAndProcessesAudio)
{
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "QLX Crumblix");
    checkParameters (*plugin, false);
    processOneBlock (*plugin);
}

TEST (Host, Vst3StateRestoresIntoAFreshInstance) { checkStateRoundTrip (loadVst3); }

TEST (Host, Lv2StateRestoresIntoAFreshInstance) { checkStateRoundTrip (loadLv2); }

// An LV2 host builds its lists from the bundle's scale points: each item's text must
// name the value that selects it, and choosing an item must select it in the plug-in
// (checked through the state it saves, restored into a fresh instance).
TEST (Host, Lv2ListItemsSelectWhatTheyName)
{
    const std::pair<const char*, juce::StringArray> lists[] = {
        { "Character", { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" } },
        { "Quantize", { "Round", "Trunc", "Shift" } },
    };

    for (const auto& [name, items] : lists)
    {
        for (int item = 0; item < items.size(); ++item)
        {
            SCOPED_TRACE (items[item]);
            auto plugin = loadLv2();
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (48000.0, 256);

            auto* parameter = findParameter (*plugin, name);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getAllValueStrings().joinIntoString (","), items.joinIntoString (","));

            parameter->setValueNotifyingHost (parameter->getValueForText (items[item]));

            auto restored = reopenedWith (loadLv2, savedState (*plugin));
            ASSERT_NE (restored, nullptr);

            auto* restoredParameter = findParameter (*restored, name);
            ASSERT_NE (restoredParameter, nullptr);
            EXPECT_EQ (restoredParameter->getCurrentValueAsText(), items[item]);
            EXPECT_NEAR (restoredParameter->getValue(), (float) item / (float) (items.size() - 1), 1.0e-6f);
        }
    }
}

namespace
{
using guitest::pumpMessages;

// The framework's X11 embedding of a plug-in's view answers each resize of the view with a
// callback that holds a plain pointer to the embedding; one delivered after the embedding is gone
// crashes the host. So the embeddings let go of their views first (no callback is posted after
// that) and the callbacks posted until then are delivered while the embeddings still exist.
void releaseEmbeddedViews (juce::Component& editor)
{
    std::function<void (juce::Component&)> release = [&] (juce::Component& c)
    {
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&c))
            embedding->removeClient();

        for (auto* child : c.getChildren())
            release (*child);
    };

    release (editor);
    EXPECT_TRUE (guitest::deliverMessagesPostedSoFar()) << "the message loop never got through its queue";
}

// The host's editor for an instance, shown in a desktop window as a host shows it.
struct HostWindow
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;

    explicit HostWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        window = guitest::showInWindow (*editor, { 60, 60 });
        guitest::waitForSettledWindow (*window, *editor);
    }

    ~HostWindow()
    {
        if (editor != nullptr)
            releaseEmbeddedViews (*editor);

        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editor.reset();
    }
};

// The user resizes the editor in one instance; the host saves the state, and a fresh instance
// restored from it opens its editor at that size.
void checkWindowSizeRoundTrip (const Loader& loader)
{
    if (! guitest::hasDisplayVariable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    ASSERT_TRUE (guitest::waitForWindowManager()) << "no window manager runs on the display";

    juce::MemoryBlock state;
    juce::Rectangle<int> resized;
    {
        auto original = loader();
        ASSERT_NE (original, nullptr);
        original->prepareToPlay (48000.0, 256);
        HostWindow shown (*original);
        ASSERT_NE (shown.editor, nullptr);

        const auto opened = shown.editor->getBounds();
        ASSERT_NE (opened.getWidth(), 1104);
        shown.editor->setSize (1104, 900); // of the editor's aspect ratio, so no constrainer changes it
        pumpMessages (600);
        resized = shown.editor->getLocalBounds();
        ASSERT_NE (resized.getWidth(), opened.getWidth());

        state = savedState (*original);
    }

    auto restored = reopenedWith (loader, state);
    ASSERT_NE (restored, nullptr);

    HostWindow reopened (*restored);
    ASSERT_NE (reopened.editor, nullptr);
    EXPECT_EQ (reopened.editor->getLocalBounds(), resized);
}
} // namespace

TEST (Host, Vst3WindowSizeComesBackWithTheState) { checkWindowSizeRoundTrip (loadVst3); }

TEST (Host, Lv2WindowSizeComesBackWithTheState) { checkWindowSizeRoundTrip (loadLv2); }
