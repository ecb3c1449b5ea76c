// A host may save or restore the state on a thread of its own while the editor
// applies presets on the message thread: every whole state taken must be one
// state, never the values of one with the preset name of another.

#include "ProcessorTestAccess.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace qlxtest;
using Access = QLXAudioProcessorTestAccess;

namespace
{
using Values = std::vector<float>;

const juce::Identifier presetNameKey ("uiCurrentPresetName");

// The parameter values of a state tree in parameter order (a host block, a
// preset file or a full state all hold them the same way).
Values valuesIn (const juce::ValueTree& tree, const juce::StringArray& ids)
{
    Values values;

    for (const auto& id : ids)
        values.push_back (static_cast<float> (tree.getChildWithProperty ("id", id).getProperty ("value")));

    return values;
}

juce::StringArray parameterIds (QLXAudioProcessor& p)
{
    juce::StringArray ids;

    for (auto* parameter : p.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID);

    return ids;
}

juce::ValueTree treeFromBlock (const juce::MemoryBlock& block)
{
    const auto xml = xmlIn (block);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// Two host states that differ in every parameter and in name, user flag and mark.
juce::MemoryBlock hostState (bool first)
{
    QLXAudioProcessor source;
    const std::pair<const char*, float> writes[] = {
        { "power", first ? 0.0f : 1.0f },    { "character", first ? 4.0f : 1.0f },
        { "bits", first ? 5.0f : 19.0f },    { "rate", first ? 3000.0f : 44000.0f },
        { "jitter", first ? 30.0f : 2.0f },  { "alias", first ? 90.0f : 10.0f },
        { "drive", first ? 20.0f : 1.5f },   { "noise", first ? -30.0f : -90.0f },
        { "quantize", first ? 2.0f : 1.0f }, { "dither", first ? 1.0f : 0.0f },
        { "mix", first ? 33.0f : 88.0f },    { "output", first ? -12.0f : 6.0f },
    };

    for (const auto& [id, plain] : writes)
        setPlain (source, id, plain);

    source.setCurrentPresetInfo (first ? "Alpha" : "Beta", first, first);
    return stateBlock (source);
}

struct Tally
{
    int snapshots = 0;
    int mixed = 0;
    std::map<juce::String, int> seen;
};

// One thread restores the two host states in turn while this one calls
// takeAndCheck, which takes a state in its own way and reports whether it
// mixes them. Runs for about a fifth of a second, and on until both states
// have been seen (with a generous cap, for a loaded machine).
Tally restoreWhileTaking (QLXAudioProcessor& p, const std::function<bool (Tally&)>& takeAndCheck)
{
    const juce::MemoryBlock states[] = { hostState (true), hostState (false) };
    std::atomic<bool> stop { false };
    juce::WaitableEvent firstRestoreDone;

    std::thread host (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                restoreBlock (p, states[i % 2]);
                firstRestoreDone.signal();
            }
        });

    // From here on every state taken carries one of the two names.
    firstRestoreDone.wait();
    Tally tally;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        const bool bothSeen = tally.seen["Alpha"] > 0 && tally.seen["Beta"] > 0;

        if ((elapsed > 200.0 && bothSeen) || elapsed > 20000.0)
            break;

        ++tally.snapshots;

        if (takeAndCheck (tally))
            ++tally.mixed;
    }

    stop = true;
    host.join();
    return tally;
}

class StateAcrossThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ids = parameterIds (p);

        // What each name's state holds, taken from a processor on one thread.
        for (bool first : { true, false })
        {
            QLXAudioProcessor reference;
            restoreBlock (reference, hostState (first));
            expected[reference.getCurrentPresetName()] = valuesIn (reference.createFullState(), ids);
        }

        for (auto* name : factoryNames)
        {
            QLXAudioProcessor reference;
            reference.applyFactoryPreset (name);
            expected[name] = valuesIn (reference.createFullState(), ids);
        }
    }

    // Whether a state tree's values are not those its preset name stands for.
    bool isMixed (const juce::ValueTree& tree, Tally& tally)
    {
        const auto name = tree.getProperty (presetNameKey).toString();
        ++tally.seen[name];
        const auto known = expected.find (name);
        return known == expected.end() || valuesIn (tree, ids) != known->second;
    }

    void expectNoMixedState (const Tally& tally)
    {
        EXPECT_EQ (tally.mixed, 0) << "of " << tally.snapshots << " states taken";
        EXPECT_GT (tally.seen.at ("Alpha"), 0);
        EXPECT_GT (tally.seen.at ("Beta"), 0);
    }

    static constexpr const char* factoryNames[] = { "Broken Clock", "Early Digital" };

    QLXAudioProcessor p;
    juce::StringArray ids;
    std::map<juce::String, Values> expected;
};
} // namespace

TEST_F (StateAcrossThreads, FullStatesAndHostBlocksAreNeverMixed)
{
    const std::pair<const char*, std::function<juce::ValueTree()>> takers[] = {
        { "createFullState", [this] { return p.createFullState(); } },
        { "getStateInformation", [this] { return treeFromBlock (stateBlock (p)); } },
    };

    for (const auto& taker : takers)
    {
        SCOPED_TRACE (taker.first);
        const auto& take = taker.second;
        expectNoMixedState (restoreWhileTaking (p, [&] (Tally& tally) { return isMixed (take(), tally); }));
    }
}

TEST_F (StateAcrossThreads, SavedPresetIsTheStateThatBecomesCurrent)
{
    // The file holds one state; while its name stays current, so do its values.
    const auto file = Access::presetManager (p).getPresetsDirectory().getChildFile ("Mine.xml");

    const auto result =
        restoreWhileTaking (p,
                            [&] (Tally& tally)
                            {
                                if (! p.saveUserPreset ("Mine"))
                                    return true;

                                const auto now = p.createFullState();
                                const auto xml = juce::parseXML (file);
                                const auto saved = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();

                                // The file carries the restored name it was taken under.
                                if (isMixed (saved, tally))
                                    return true;

                                if (now.getProperty (presetNameKey) == "Mine")
                                    return valuesIn (now, ids) != valuesIn (saved, ids);

                                return isMixed (now, tally);
                            });
    expectNoMixedState (result);
}

TEST_F (StateAcrossThreads, PresetsAreAppliedWhole)
{
    // A user preset whose values differ from both host states and both factory rows.
    p.applyFactoryPreset ("Drum Machine");
    setPlain (p, "mix", 12);
    ASSERT_TRUE (p.saveUserPreset ("Mine"));
    expected["Mine"] = valuesIn (p.createFullState(), ids);

    int next = 0;
    using Apply = std::function<void()>;
    const std::pair<const char*, Apply> presets[] = {
        { "applyFactoryPreset", [&] { p.applyFactoryPreset (factoryNames[next++ % 2]); } },
        { "loadUserPreset", [&] { p.loadUserPreset ("Mine"); } },
    };

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.first);
        const auto& apply = preset.second;

        expectNoMixedState (restoreWhileTaking (p,
                                                [&] (Tally& tally)
                                                {
                                                    apply();
                                                    return isMixed (p.createFullState(), tally);
                                                }));
    }
}

TEST_F (StateAcrossThreads, WholeStateOperationsWaitWhileAStateIsApplied)
{
    // Mixing needs an unlucky moment; this shows each operation waiting for the
    // state lock outright. None may finish while another thread holds it.
    const auto block = hostState (true);
    ASSERT_TRUE (p.saveUserPreset ("Mine"));

    using Operation = std::function<void()>;
    const std::pair<const char*, Operation> operations[] = {
        { "createFullState", [this] { p.createFullState(); } },
        { "getStateInformation", [this] { stateBlock (p); } },
        { "setStateInformation", [this, &block] { restoreBlock (p, block); } },
        { "saveUserPreset", [this] { p.saveUserPreset ("Mine"); } },
        { "loadUserPreset", [this] { p.loadUserPreset ("Mine"); } },
        { "applyFactoryPreset", [this] { p.applyFactoryPreset ("Broken Clock"); } },
        { "setCurrentPresetInfo", [this] { p.setCurrentPresetInfo ("Other", false, false); } },
    };

    for (const auto& [what, operation] : operations)
    {
        SCOPED_TRACE (what);
        juce::WaitableEvent done { true }; // stays signalled once the operation is done
        std::thread caller;

        {
            const juce::ScopedLock wholeState (Access::stateLock (p));
            caller = std::thread (
                [&done, op = operation]
                {
                    op();
                    done.signal();
                });

            EXPECT_FALSE (done.wait (50)); // an operation that ignores the lock is done by then
        }

        EXPECT_TRUE (done.wait (20000));
        caller.join();
    }
}

TEST_F (StateAcrossThreads, AudioNeverWaitsForAWholeState)
{
    // The audio thread takes only the callback lock: a block runs while another
    // thread holds the state lock.
    p.prepareToPlay (48000.0, 64);
    juce::WaitableEvent blockDone;
    std::thread audio;

    {
        const juce::ScopedLock wholeState (Access::stateLock (p));

        audio = std::thread (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                buffer.clear();
                juce::MidiBuffer midi;
                const juce::ScopedLock callback (p.getCallbackLock());
                p.processBlock (buffer, midi);
                blockDone.signal();
            });

        EXPECT_TRUE (blockDone.wait (20000));
    }

    audio.join();
}
