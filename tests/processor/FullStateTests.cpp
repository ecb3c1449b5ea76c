/*
 * Tests the processor's full state save and restore through its block format: a four-byte mark, a
 * four-byte little-endian byte count, the XML text and a closing zero byte. Each test builds
 * processors, saves with stateBlock or restores with restoreBlock or setStateInformation, then
 * compares parameter values, preset info, window size, undo history or whole saved blocks. Refused
 * or cut blocks must leave both the saved block and the undo history as they were. Accepted ones
 * must replace every parameter, falling back to defaults, and clear the history. Several tests
 * read private flags through the test access class, which sees the modified mark and the restoring
 * guard.
 */
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace qlxtest;
using Access = QLXAudioProcessorTestAccess;

namespace
{
// The twelve parameter IDs, matching the twelve PARAM children a saved block holds; tests loop
// over them to compare every parameter at once.
const char* const ids[] = { "power", "character", "bits",     "rate",   "jitter", "alias",
                            "drive", "noise",     "quantize", "dither", "mix",    "output" };

// Reads a four-byte count from a saved block; the caller must make sure offset + 4 lies within the
// block.
uint32_t readU32 (const juce::MemoryBlock& block, size_t offset)
{
    uint32_t v = 0;
    // memcpy instead of a cast avoids an unaligned read, since offset 4 need not be aligned for
    // the block's data.
    std::memcpy (&v, static_cast<const char*> (block.getData()) + offset, 4);
    // The count is stored little-endian, so it is swapped only on big-endian machines.
    return juce::ByteOrder::swapIfBigEndian (v);
}

// Sets every parameter away from its default, a user preset with its mark and a window size.
void makeDistinctState (QLXAudioProcessor& p)
{
    // Each value differs from the default and sits on the parameter's grid, so a round trip can
    // detect any parameter that is lost or reset.
    setPlain (p, "power", 0);
    setPlain (p, "character", 4);
    setPlain (p, "bits", 7);
    setPlain (p, "rate", 8000);
    setPlain (p, "jitter", 12.34f);
    setPlain (p, "alias", 3.5f);
    setPlain (p, "drive", 17.25f);
    setPlain (p, "noise", -50.5f);
    setPlain (p, "quantize", 2);
    setPlain (p, "dither", 1);
    setPlain (p, "mix", 61.5f);
    setPlain (p, "output", -7.75f);
    // Name "My Bass", user preset, modified: the display name gains " *" from the third flag.
    p.setCurrentPresetInfo ("My Bass", true, true);
    p.uiSavedWindowWidth = 1400.0f;
    p.uiSavedWindowHeight = 987.5f;
    p.uiSavedWindowSizeSet = true;
}
} // namespace

// Checks the exact byte layout of a fresh processor's block and the attributes it carries.
TEST (FullState, FreshBlockLayout)
{
    QLXAudioProcessor p;
    const auto block = stateBlock (p);

    // Nine bytes of framing: four for the mark, four for the count and one for the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    // The count covers only the text, not the mark, the count field or the closing zero; for a
    // 400-byte block it is 391.
    EXPECT_EQ (readU32 (block, 4), block.getSize() - 9);
    // The final byte is the zero that ends the text.
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
    // If the text held an inner zero byte, the UTF-8 read would stop there and come out shorter
    // than the count.
    EXPECT_EQ (static_cast<size_t> (text.getNumBytesAsUTF8()), block.getSize() - 9); // no zero byte inside
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumChildElements(), 12);

    for (auto* child : xml->getChildIterator())
        EXPECT_EQ (child->getTagName(), "PARAM");

    EXPECT_EQ (xml->getStringAttribute ("uiCurrentPresetName"), "Presets");
    EXPECT_EQ (xml->getStringAttribute ("uiCurrentPresetIsUser"), "0");
    EXPECT_EQ (xml->getStringAttribute ("uiCurrentPresetModified"), "0");
    // A fresh processor reports the default window size of 1136 x 800 with the set flag off.
    EXPECT_EQ (xml->getDoubleAttribute ("uiSavedWindowWidth"), 1136.0);
    EXPECT_EQ (xml->getDoubleAttribute ("uiSavedWindowHeight"), 800.0);
    EXPECT_EQ (xml->getStringAttribute ("uiSavedWindowSizeSet"), "0");

    // The six properties come last, in order, after whatever the tree carries.
    const int n = xml->getNumAttributes();
    // Guards the n - 6 index below against a negative attribute position.
    ASSERT_GE (n, 6);
    const char* const order[] = { "uiCurrentPresetName", "uiCurrentPresetIsUser", "uiCurrentPresetModified",
                                  "uiSavedWindowWidth",  "uiSavedWindowHeight",   "uiSavedWindowSizeSet" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (xml->getAttributeName (n - 6 + i), order[i]);

    // An earlier content of the destination is replaced, not appended to.
    juce::MemoryBlock reused (5000, true);
    // The 5000 zero bytes already in the destination must vanish, so the block ends up equal to
    // the one from an empty start.
    p.getStateInformation (reused);
    EXPECT_EQ (reused, block);
}

// Saves the distinct state, restores it into a new processor and expects every value, flag and
// size to carry over.
TEST (FullState, RoundTripIntoFreshInstance)
{
    QLXAudioProcessor source;
    makeDistinctState (source);
    const auto block = stateBlock (source);

    QLXAudioProcessor target;
    restoreBlock (target, block);

    for (auto* id : ids)
        EXPECT_EQ (value (target, id), value (source, id)) << id;

    EXPECT_EQ (target.getCurrentPresetName(), "My Bass");
    EXPECT_TRUE (target.isCurrentPresetUser());
    // The modified flag is restored too, so the display name carries the star.
    EXPECT_EQ (target.getCurrentPresetDisplayName(), "My Bass *");
    EXPECT_EQ (target.uiSavedWindowWidth.load(), 1400.0f);
    EXPECT_EQ (target.uiSavedWindowHeight.load(), 987.5f);
    EXPECT_TRUE (target.uiSavedWindowSizeSet.load());
    // A restore clears the undo and redo history rather than recording itself as an edit.
    EXPECT_FALSE (target.canUndo());
    EXPECT_FALSE (target.canRedo());

    // The restored instance saves the very same block.
    EXPECT_EQ (stateBlock (target), block);
}

// The target is modified before the restore; afterwards its mark must be the source's unmodified
// one.
TEST (FullState, RestoredMarkIsTheStoredOneNotTheRestoresOwn)
{
    QLXAudioProcessor source;
    setPlain (source, "bits", 5);
    source.setCurrentPresetInfo ("Clean Up", false, false);
    const auto block = stateBlock (source);

    QLXAudioProcessor target;
    // Any real parameter change on a fresh processor sets the modified mark on the placeholder
    // name "Presets".
    setPlain (target, "drive", 3); // marks target modified
    ASSERT_EQ (target.getCurrentPresetDisplayName(), "Presets *");

    restoreBlock (target, block);
    EXPECT_EQ (value (target, "bits"), 5.0f);
    // drive was 3 in the target, but the block holds drive at its default 0, and the restore
    // writes it too.
    EXPECT_EQ (value (target, "drive"), 0.0f);
    EXPECT_EQ (target.getCurrentPresetDisplayName(), "Clean Up");
}

// Every malformed block is refused as a whole: the saved block stays byte-identical and the undo
// history survives.
TEST (FullState, RefusedBlocksChangeNothingAndKeepHistory)
{
    const auto good = blockWithText ("<?xml version=\"1.0\"?> <PARAMETERS/>");

    auto withMagic = [] (juce::MemoryBlock b, const char* magic)
    {
        std::memcpy (b.getData(), magic, 4);
        return b;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    // Covers too-short blocks, a wrong or reversed mark, counts of zero or with the top bit set,
    // text that is not XML, an unclosed element, an empty text and a text that begins with a zero
    // byte.
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", withMagic (good, "VC3!") },
        { "magic reversed", withMagic (good, "!2CV") },
        { "count zero", blockWithText ("<PARAMETERS/>", 0) },
        { "count negative", blockWithText ("<PARAMETERS/>", 0x80000000LL) },
        { "count minus one", blockWithText ("<PARAMETERS/>", 0xFFFFFFFFLL) },
        { "not xml", blockWithText ("bits=8, rate=1000") },
        { "unclosed element", blockWithText ("<PARAMETERS><PARAM id=\"bits\" value=\"3\"") },
        { "count zero, no text", blockWithText (juce::String()) },
        { "zero byte first", blockWithBytes (std::string ("\0<PARAMETERS/>", 14)) }, // text ends before it starts
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        QLXAudioProcessor p;
        makeDistinctState (p);
        knobGesture (p, "bits", 9);
        ASSERT_TRUE (p.canUndo());
        // Taken after the knob gesture, so the comparison also covers the gesture's value of 9 for
        // bits.
        const auto before = stateBlock (p);

        p.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));

        EXPECT_EQ (stateBlock (p), before);
        // A refused restore must not clear the history the gesture created.
        EXPECT_TRUE (p.canUndo());
    }

    QLXAudioProcessor p;
    const auto before = stateBlock (p);
    // A null pointer with a nonzero size is refused without reading.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateBlock (p), before);
}

// A count larger than the block is cut down to the bytes actually there, and the text still
// applies.
TEST (FullState, CountLargerThanBlockIsCutToTheBytesPresent)
{
    QLXAudioProcessor source;
    makeDistinctState (source);
    auto block = stateBlock (source);

    // Count far beyond the block and no trailing zero byte.
    block.setSize (block.getSize() - 1);
    // 0x7FFFFFF0 is far past the block's size but stays below the top bit, which the refused cases
    // treat as negative.
    const uint32_t huge = juce::ByteOrder::swapIfBigEndian (0x7FFFFFF0u);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &huge, 4);

    QLXAudioProcessor target;
    restoreBlock (target, block);
    // bits 7 and rate 8000 come from makeDistinctState in the source, showing the cut text was
    // applied.
    EXPECT_EQ (value (target, "bits"), 7.0f);
    EXPECT_EQ (value (target, "rate"), 8000.0f);
    EXPECT_EQ (target.getCurrentPresetName(), "My Bass");
}

// A root with no PARAM children, whatever its tag, resets every parameter and the preset info to
// their defaults.
TEST (FullState, RootWithoutParamsSetsDefaultsAndKeepsWindowSize)
{
    for (auto* root : { "<PARAMETERS/>", "<SomethingElse foo=\"1\"/>" })
    {
        SCOPED_TRACE (root);
        QLXAudioProcessor p;
        makeDistinctState (p);

        // The target was set to distinct values first, so any value equal to a fresh processor's
        // proves it was reset.
        restoreBlock (p, blockWithText (root));

        QLXAudioProcessor fresh;
        for (auto* id : ids)
            EXPECT_EQ (value (p, id), value (fresh, id)) << id;

        EXPECT_EQ (p.getCurrentPresetName(), "Presets");
        EXPECT_FALSE (p.isCurrentPresetUser());
        EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets");

        // Absent size properties keep the size, flag included.
        EXPECT_TRUE (p.uiSavedWindowSizeSet.load());
        EXPECT_EQ (p.uiSavedWindowWidth.load(), 1400.0f);
        EXPECT_EQ (p.uiSavedWindowHeight.load(), 987.5f);

        // The store's tree now carries all twelve parameters again.
        EXPECT_EQ (p.valueTreeState.copyState().getNumChildren(), 12);
    }
}

TEST (FullState, MissingParamTakesItsDefaultOthersApply)
{
    QLXAudioProcessor p;
    setPlain (p, "drive", 20);
    restoreBlock (p, blockWithText ("<PARAMETERS><PARAM id=\"bits\" value=\"3\"/></PARAMETERS>"));
    EXPECT_EQ (value (p, "bits"), 3.0f);
    EXPECT_EQ (value (p, "drive"), 0.0f);
}

// Window size is taken only when the stored width and height are both usable; the set flag follows
// the stored flag, and any bad number clears it.
TEST (FullState, WindowSizeFromStoredState)
{
    struct Case
    {
        const char* attributes;
        bool flag;
        float width, height;
    };

    // Starting from a set size of 1400 x 987.5.
    const Case cases[] = {
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1200\" uiSavedWindowHeight=\"845\"", true, 1200, 845 },
        { "uiSavedWindowSizeSet=\"0\" uiSavedWindowWidth=\"1200\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"0\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1200\" uiSavedWindowHeight=\"-3\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"wide\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"nan\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1e999\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1e300\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1e-300\" uiSavedWindowHeight=\"845\"", false, 1400, 987.5f },
        { "uiSavedWindowSizeSet=\"1\"", true, 1400, 987.5f },
        { "uiSavedWindowWidth=\"1200\" uiSavedWindowHeight=\"845\"", true, 1200, 845 },
    };

    // Each case starts from 1400 x 987.5 with the flag set, so a kept size shows as those numbers.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        QLXAudioProcessor p;
        makeDistinctState (p);

        restoreBlock (p, blockWithText (juce::String ("<PARAMETERS ") + c.attributes + "/>"));

        // Zero, negative, non-numeric, NaN, overflowing, huge (1e300) and tiny (1e-300) widths all
        // clear the flag and keep 1400 x 987.5. An absent flag with a good size keeps the flag and
        // takes 1200 x 845.
        EXPECT_EQ (p.uiSavedWindowSizeSet.load(), c.flag);
        EXPECT_EQ (p.uiSavedWindowWidth.load(), c.width);
        EXPECT_EQ (p.uiSavedWindowHeight.load(), c.height);
    }
}

// The modified mark is set only by a real value change, including one made on another thread.
TEST (FullState, ModifiedMarkFollowsRealChangesOnly)
{
    QLXAudioProcessor p;

    // A host writing every parameter's current value for the first time marks nothing.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue());
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets");

    p.setCurrentPresetInfo ("Vintage Sampler", false, false);
    setPlain (p, "jitter", 40);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Vintage Sampler *");
    EXPECT_EQ (p.getCurrentPresetName(), "Vintage Sampler");

    // A restore's own parameter changes leave the stored mark.
    QLXAudioProcessor other;
    other.setCurrentPresetInfo ("Vintage Sampler", false, false);
    // The restore changes jitter from 40 back to 0, yet the stored unmodified mark wins over that
    // change.
    restoreBlock (p, stateBlock (other));
    EXPECT_EQ (value (p, "jitter"), 0.0f);
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Vintage Sampler");

    // From another thread, as host automation would.
    std::thread automation ([&p] { setPlain (p, "mix", 20); });
    // Joining first means the atomic flag is read only after the other thread's write has
    // finished.
    automation.join();
    EXPECT_TRUE (Access::currentPresetModified (p).load());
}

// An empty name falls back to "Presets" without a star, while the user flag is still stored as
// given.
TEST (FullState, EmptyPresetNameMeansNone)
{
    QLXAudioProcessor p;
    p.setCurrentPresetInfo ("Lead", true, true);
    p.setCurrentPresetInfo ({}, true, false);
    EXPECT_EQ (p.getCurrentPresetName(), "Presets");
    EXPECT_EQ (p.getCurrentPresetDisplayName(), "Presets");
    EXPECT_TRUE (p.isCurrentPresetUser());
}

// The audio lock is tried from a separate thread, because a critical section can be entered again
// on the thread that already holds it.
TEST (FullState, RestoreHoldsTheCallbackLock)
{
    // An audio thread that tries the callback lock while the restore changes a
    // parameter finds it taken, and free again once the restore is done.
    QLXAudioProcessor source;
    setPlain (source, "bits", 5);
    const auto block = stateBlock (source);

    QLXAudioProcessor p;

    // Returns true only if another thread could take the callback lock at this moment; it releases
    // the lock at once if it got it.
    auto audioThreadFindsLockFree = [&p]
    {
        bool entered = false;
        std::thread audio (
            [&]
            {
                entered = p.getCallbackLock().tryEnter();
                if (entered)
                    p.getCallbackLock().exit();
            });
        audio.join();
        return entered;
    };

    // Parameter listener that records, for each change of bits, whether the lock was free at that
    // moment.
    struct Probe : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Probe (std::function<bool()> f) : lockIsFree (std::move (f)) {}
        void parameterChanged (const juce::String&, float) override { seenFree.push_back (lockIsFree()); }
        std::function<bool()> lockIsFree;
        std::vector<bool> seenFree;
    } probe (audioThreadFindsLockFree);

    p.valueTreeState.addParameterListener ("bits", &probe);
    restoreBlock (p, block);
    p.valueTreeState.removeParameterListener ("bits", &probe);

    EXPECT_EQ (value (p, "bits"), 5.0f);
    // Exactly one change of bits was seen (12 to 5), and the lock was held during it.
    EXPECT_EQ (probe.seenFree, std::vector<bool> { false });
    EXPECT_TRUE (audioThreadFindsLockFree());
}

// NaN, infinities and overflowing numbers are treated as absent, so each parameter takes its
// default instead.
TEST (FullState, NonFiniteParameterValuesNeverReachTheParameters)
{
    QLXAudioProcessor p;
    restoreBlock (
        p, blockWithText ("<PARAMETERS><PARAM id=\"rate\" value=\"nan\"/><PARAM id=\"bits\" value=\"inf\"/>"
                          "<PARAM id=\"drive\" value=\"-1e999\"/><PARAM id=\"output\" value=\"1e999\"/></PARAMETERS>"));

    for (auto* id : ids)
        EXPECT_TRUE (std::isfinite (value (p, id))) << id;

    for (auto* parameter : p.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));

    // Such a value counts as absent: the parameter takes its default.
    EXPECT_EQ (value (p, "rate"), 12000.0f);
    // rate's default is 12000 and bits' default is 12; only these defaults show the bad values
    // were dropped.
    EXPECT_EQ (value (p, "bits"), 12.0f);
    EXPECT_EQ (value (p, "drive"), 0.0f);
    EXPECT_EQ (value (p, "output"), 0.0f);
}

// Stored values are clamped and snapped to the grid: "040" gives 1 for power, 7.6 gives 8, 1e300
// gives the maximum 96000, -5 gives 0, text gives 0 and 2.4 gives 2.
TEST (FullState, StoredValuesAreTheValuesTheParametersTake)
{
    // Out of range, off the grid, text: each block saved after a restore holds
    // the values the parameters took, so saving again gives the same block.
    QLXAudioProcessor p;
    // The state is saved once before the restore; the result is not used.
    stateBlock (p);
    restoreBlock (
        p, blockWithText ("<PARAMETERS><PARAM id=\"power\" value=\"040\"/><PARAM id=\"bits\" value=\"7.6\"/>"
                          "<PARAM id=\"rate\" value=\"1e300\"/><PARAM id=\"drive\" value=\"-5\"/>"
                          "<PARAM id=\"mix\" value=\"lots\"/><PARAM id=\"character\" value=\"2.4\"/></PARAMETERS>"));

    EXPECT_EQ (value (p, "power"), 1.0f);
    EXPECT_EQ (value (p, "bits"), 8.0f);
    EXPECT_EQ (value (p, "rate"), 96000.0f);
    EXPECT_EQ (value (p, "drive"), 0.0f);
    EXPECT_EQ (value (p, "mix"), 0.0f);
    EXPECT_EQ (value (p, "character"), 2.0f);

    const auto saved = stateBlock (p);
    const auto xml = xmlIn (saved);
    ASSERT_NE (xml, nullptr);

    // Each saved PARAM value equals the value the parameter holds, not the text that was read in.
    for (auto* child : xml->getChildIterator())
        EXPECT_EQ ((float) child->getDoubleAttribute ("value"), value (p, child->getStringAttribute ("id")))
            << child->getStringAttribute ("id");

    QLXAudioProcessor q;
    restoreBlock (q, saved);
    EXPECT_EQ (stateBlock (q), saved);
}

// With a repeated ID, only the last child counts, and an overflowing earlier value must not
// disturb the result.
TEST (FullState, RepeatedParameterKeepsOnlyTheLastOne)
{
    // The store binds the last child with an ID but parses every earlier one too:
    // the earlier ones are dropped before the store sees them.
    QLXAudioProcessor p;
    restoreBlock (p, blockWithText ("<PARAMETERS><PARAM id=\"mix\" value=\"61888888888888888888e888888888888\"/>"
                                    "<PARAM id=\"bits\" value=\"3\"/><PARAM id=\"mix\" value=\"40\"/></PARAMETERS>"));

    EXPECT_EQ (value (p, "mix"), 40.0f);
    EXPECT_EQ (value (p, "bits"), 3.0f);

    const auto saved = stateBlock (p);
    const auto xml = xmlIn (saved);
    ASSERT_NE (xml, nullptr);
    // The save still writes exactly twelve children, so the duplicate mix is not carried along.
    EXPECT_EQ (xml->getNumChildElements(), 12);

    int mixChildren = 0;
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "mix")
            ++mixChildren;

    EXPECT_EQ (mixChildren, 1);
}

// Underflow to zero reads as 0, overflow counts as absent and gives mix's default of 100, and
// ordinary numbers apply as given.
TEST (FullState, StoredNumbersBeyondADouble)
{
    // Too small reads as 0, as the framework reads it; too large is no number,
    // so the parameter takes its default.
    struct Case
    {
        const char* stored;
        float mix;
    };

    const Case cases[] = {
        { "1e-400", 0.0f },  { "-1e-400", 0.0f },  { "0.5e-330", 0.0f },
        { "1e400", 100.0f }, { "-1e400", 100.0f }, { "1e-310", 0.0f }, // within a double's range, just tiny
        { "25", 25.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        QLXAudioProcessor p;
        // Starting mix at 50 separates both outcomes from the old value: 0 for underflow and 100
        // for the default.
        setPlain (p, "mix", 50);

        restoreBlock (p, blockWithText (juce::String ("<PARAMETERS><PARAM id=\"mix\" value=\"") + c.stored
                                        + "\"/></PARAMETERS>"));
        EXPECT_EQ (value (p, "mix"), c.mix);
    }
}

// Every path that applies a whole state must lower its guard afterwards, so the next user edit
// marks the preset again.
TEST (FullState, EditsAfterAnAppliedStateMarkThePreset)
{
    // Applying a state or preset keeps its own changes from marking the preset,
    // and only those: the next edit marks it.
    using Apply = std::function<void (QLXAudioProcessor&)>;
    const std::pair<const char*, Apply> applies[] = {
        { "factory preset", [] (QLXAudioProcessor& q) { q.applyFactoryPreset ("Vintage Sampler"); } },
        { "user preset",
          [] (QLXAudioProcessor& q)
          {
              ASSERT_TRUE (q.saveUserPreset ("Mine"));
              setPlain (q, "drive", 3);
              ASSERT_TRUE (q.loadUserPreset ("Mine"));
          } },
        { "undo",
          [] (QLXAudioProcessor& q)
          {
              knobGesture (q, "drive", 3);
              q.performUndo();
          } },
        { "redo",
          [] (QLXAudioProcessor& q)
          {
              knobGesture (q, "drive", 3);
              q.performUndo();
              q.performRedo();
          } },
        { "host restore", [] (QLXAudioProcessor& q) { restoreBlock (q, stateBlock (q)); } },
    };

    for (const auto& [what, apply] : applies)
    {
        SCOPED_TRACE (what);
        QLXAudioProcessor p;
        apply (p);
        // The mark is cleared by hand so that only the following edit can set it.
        Access::currentPresetModified (p) = false;

        setPlain (p, "jitter", 40);
        EXPECT_TRUE (Access::currentPresetModified (p).load());
        // A restoring flag left on would hide later edits from the mark.
        EXPECT_FALSE (Access::isRestoringState (p).load());
    }
}

// Tries every prefix length of a saved block: each one either applies the full state or leaves the
// processor and its history untouched.
TEST (FullState, ABlockCutAtAnyLengthAppliesInFullOrChangesNothing)
{
    QLXAudioProcessor source;
    makeDistinctState (source);
    const auto block = stateBlock (source);

    const auto prepare = [] (QLXAudioProcessor& p) { knobGesture (p, "bits", 9); };

    QLXAudioProcessor whole;
    prepare (whole);
    restoreBlock (whole, block);
    const auto applied = stateBlock (whole);

    auto p = std::make_unique<QLXAudioProcessor>();
    prepare (*p);
    const auto before = stateBlock (*p);

    // The text ends with the root's end tag, then comes the zero byte.
    const auto rootEnd = block.getSize() - 1;

    // Length 0 to the full size, inclusive; the final length includes the closing zero byte.
    for (size_t length = 0; length <= block.getSize(); ++length)
    {
        p->setStateInformation (block.getData(), static_cast<int> (length));

        // Any prefix shorter than the whole text cuts the root's end tag, so the XML is incomplete
        // and is refused. The "Edit Knob" entry shows the history is intact.
        if (length < rootEnd)
        {
            ASSERT_EQ (stateBlock (*p), before) << "cut at " << length;
            ASSERT_EQ (QLXAudioProcessorTestAccess::undoManager (*p).getUndoDescription(), "Edit Knob")
                << "cut at " << length;
            continue;
        }

        // From size - 1 on, the full text is present even without its zero byte, because the count
        // is cut to the bytes present.
        ASSERT_EQ (stateBlock (*p), applied) << "cut at " << length;
        ASSERT_FALSE (p->canUndo());
        // A fresh, prepared processor lets the next length start again from the gesture state,
        // since this one was changed.
        p = std::make_unique<QLXAudioProcessor>();
        prepare (*p);
    }
}

// Text longer than maxOutsideTextBytes, or text whose save would exceed it, is refused. The limit
// itself is inclusive, and bytes after an ending zero do not count.
TEST (FullState, TextBeyondTheLimitOrSavingBeyondItIsIgnored)
{
    QLXAudioProcessor source;
    makeDistinctState (source);
    const auto own = stateBlock (source);
    const auto text = std::string (static_cast<const char*> (own.getData()) + 8, own.getSize() - 9);
    // Pads the processor's own text with spaces to exactly size bytes, so the size lands right at
    // the limit or one byte past it.
    const auto paddedTo = [&] (size_t size) { return blockWithBytes (text + std::string (size - text.size(), ' ')); };

    // A '>' in a value is written back as "&gt;": four times its own size.
    const auto withGreaterThans = [] (size_t count)
    { return blockWithBytes ("<PARAMETERS junk=\"" + std::string (count, '>') + "\"/>"); };

    // Twice the limit of trailing 'x' bytes follows the zero, but only the text before the zero is
    // measured.
    auto zeroEndedInHugeBlock =
        blockWithBytes (text + std::string (1, '\0') + std::string (2 * maxOutsideTextBytes, 'x'));

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool applies;
    };

    // Limit / 8 '>' characters save as about limit / 2 bytes, within the limit. Limit / 3 saves as
    // about 4/3 of the limit, past it, even though the text read in is under the limit.
    const Case cases[] = {
        { "text at the limit", paddedTo (maxOutsideTextBytes), true },
        { "text one byte past it", paddedTo (maxOutsideTextBytes + 1), false },
        { "a short text ended by a zero byte in a huge block", zeroEndedInHugeBlock, true },
        { "text that saves within the limit", withGreaterThans (maxOutsideTextBytes / 8), true },
        { "text that would save past the limit", withGreaterThans (maxOutsideTextBytes / 3), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QLXAudioProcessor p;
        knobGesture (p, "bits", 9);
        const auto before = stateBlock (p);

        restoreBlock (p, c.block);
        // An applied block changes the saved state and clears the history; a refused one does
        // neither.
        EXPECT_EQ (stateBlock (p) != before, c.applies);
        EXPECT_EQ (p.canUndo(), ! c.applies);

        // Whatever was applied comes back from what it saves.
        QLXAudioProcessor again;
        // Whatever the outcome, what p saves must reproduce itself through another restore and
        // save.
        const auto saved = stateBlock (p);
        restoreBlock (again, saved);
        EXPECT_EQ (stateBlock (again), saved);
    }
}
