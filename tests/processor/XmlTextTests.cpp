/*
 * Tests of the XmlText helpers used on text from outside. utf8TextFromBytes turns malformed UTF-8
 * into the replacement sequence. parseOutsideXml refuses processing instructions inside or after
 * the root, entity-declaring and other refused doctypes, markup beyond maxOutsideXmlMarkup, and
 * roots that are never closed; closesItsRootElement makes that last check alone. numberFromVar
 * reads numbers from outside values. Host blocks and preset files holding refused text are shown
 * to leave the processor's saved state unchanged.
 */
#include "ProcessorTestAccess.h"
#include "TestHelpers.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// Each malformed byte becomes one replacement sequence. A cut two-byte prefix gives two, a
// surrogate gives three, and a value above the range gives four. Reading stops at the first zero
// byte even when bytes follow it, and every result passes the framework's UTF-8 validator.
TEST (Utf8Text, KeepsWellFormedTextAndReplacesEverythingElse)
{
    const juce::String bad = juce::CharPointer_UTF8 ("\xef\xbf\xbd");

    const std::pair<std::string, juce::String> cases[] = {
        { "plain", "plain" },
        { "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9",
          juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9") },
        { "Caf\xe9", "Caf" + bad },                    // Latin-1
        { "ab\xf0", "ab" + bad },                      // lead byte at the very end
        { "\xe2\x82", bad + bad },                     // cut sequence
        { "\xc0\xaf", bad + bad },                     // overlong
        { "\xed\xa0\x80", bad + bad + bad },           // surrogate
        { "\xf4\x90\x80\x80", bad + bad + bad + bad }, // above U+10FFFF
        { std::string ("ab\0cd", 5), "ab" },           // stops at a zero byte
        { std::string ("\0cd", 3), "" },
    };

    for (const auto& [bytes, expected] : cases)
    {
        const auto text = utf8TextFromBytes (bytes.data(), bytes.size());
        EXPECT_EQ (text, expected) << bytes;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) std::strlen (text.toRawUTF8())));
    }
}

TEST (Utf8Text, HostBlockWithMalformedTextAtItsEndStillApplies)
{
    QLXAudioProcessor p;
    // "é" in Latin-1 inside the name, and a lone lead byte as the very last byte.
    auto block = qlxtest::blockWithBytes (
        "<PARAMETERS uiCurrentPresetName=\"Caf\xe9\"><PARAM id=\"bits\" value=\"4\"/></PARAMETERS>\xf0");
    block.setSize (block.getSize() - 1); // no zero byte after the text

    // The trimmed size is passed directly, so the reader must stop at the block's end rather than
    // at a terminator. The name's Latin-1 byte becomes the replacement sequence, and bits 4 is
    // still applied.
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (qlxtest::value (p, "bits"), 4.0f);
    EXPECT_EQ (p.getCurrentPresetName(), juce::String (juce::CharPointer_UTF8 ("Caf\xef\xbf\xbd")));
}

// Instructions and comments before the root are kept. Escaped "<?" in text or in an attribute is
// not an instruction. Both doctype cases are refused.
TEST (XmlText, ProcessingInstructionsInsideTheRootAreRefused)
{
    // The framework's parser never returns from the first two, nor from the entities.
    const std::pair<const char*, bool> cases[] = {
        { "<a><?x?>b</a>", false },
        { "<?xml version=\"1.0\"?> <PARAMETERS><PARAM id=\"bits\"/> <?pi?> text</PARAMETERS>", false },
        { "<a b=\"1\"/><?trailing?>", false },
        { "<?xml version=\"1.0\"?>\n<?style sheet?>\n<!-- note --><a/>", true },
        { "<a>&lt;?not one?&gt;</a>", true },
        { "<a b=\"&lt;?\"/>", true },
        { "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY v \"8\"><!ENTITY;&v;\">]><a b=\"x&v;\"/>", false },
        { "<!doctype a><a/>", false },
    };

    for (const auto& [text, parses] : cases)
        EXPECT_EQ (parseOutsideXml (text) != nullptr, parses) << text;
}

// The same looping text, given as a host block or as a preset file, leaves the saved block byte
// for byte as it was, and loadUserPreset reports failure.
TEST (XmlText, HostBlockAndPresetWithALoopingInstructionChangeNothing)
{
    const std::string text = "<PARAMETERS><PARAM id=\"bits\" value=\"3\"/><?x?>b</PARAMETERS>";

    QLXAudioProcessor p;
    const auto before = qlxtest::stateBlock (p);
    qlxtest::restoreBlock (p, qlxtest::blockWithBytes (text));
    EXPECT_EQ (qlxtest::stateBlock (p), before);

    auto& manager = QLXAudioProcessorTestAccess::presetManager (p);
    manager.getPresetsDirectory().createDirectory();
    ASSERT_TRUE (manager.getPresetsDirectory().getChildFile ("Loop.xml").replaceWithText (text));
    EXPECT_FALSE (p.loadUserPreset ("Loop"));
    EXPECT_EQ (qlxtest::stateBlock (p), before);
    // The presets directory is removed so Loop.xml does not remain after this test.
    manager.getPresetsDirectory().deleteRecursively();
}

// With repeated attributes, the first one is applied: name "First", id bits and value 5. rate
// keeps its 12000, since the second id is not used.
TEST (XmlText, RepeatedAttributesKeepTheOneThatWasApplied)
{
    QLXAudioProcessor p;
    qlxtest::restoreBlock (
        p, qlxtest::blockWithText ("<PARAMETERS uiCurrentPresetName=\"First\" uiCurrentPresetName=\"Second\">"
                                   "<PARAM id=\"bits\" id=\"rate\" value=\"5\" value=\"9\"/></PARAMETERS>"));
    EXPECT_EQ (p.getCurrentPresetName(), "First");
    EXPECT_EQ (qlxtest::value (p, "bits"), 5.0f);

    // What is saved comes back as it is now.
    QLXAudioProcessor q;
    // Restoring p's saved block into q gives the identical block, so what was applied is exactly
    // what gets saved.
    qlxtest::restoreBlock (q, qlxtest::stateBlock (p));
    EXPECT_EQ (q.getCurrentPresetName(), "First");
    EXPECT_EQ (qlxtest::value (q, "bits"), 5.0f);
    EXPECT_EQ (qlxtest::value (q, "rate"), 12000.0f);
    EXPECT_EQ (qlxtest::stateBlock (q), qlxtest::stateBlock (p));
}

TEST (XmlText, MarkupBeyondTheBoundIsRefused)
{
    auto nested = [] (int levels)
    {
        juce::String text;
        for (int i = 0; i < levels; ++i)
            text << "<a>";
        for (int i = 0; i < levels; ++i)
            text << "</a>";
        return text;
    };

    // Each level adds one opening and one closing tag. half levels therefore stay within the
    // bound, and one level more goes past it.
    const int half = maxOutsideXmlMarkup / 2;
    EXPECT_NE (parseOutsideXml (nested (half)), nullptr);
    EXPECT_EQ (parseOutsideXml (nested (half + 1)), nullptr);

    // A tree is applied only when what it saves can be read back: the
    // parameters the store adds count too.
    QLXAudioProcessor r;
    auto siblings = [] (int n)
    {
        juce::String text ("<PARAMETERS>");
        for (int i = 0; i < n; ++i)
            text << "<X/>";
        return text << "</PARAMETERS>";
    };
    // Saving adds one header tag and the 12 parameters to the root's two tags and its n siblings.
    // With n = fits, the saved markup equals the bound exactly.
    const int fits = maxOutsideXmlMarkup - 1 /* header */ - 2 /* root */ - 12 /* parameters added */;
    auto markupIn = [] (const juce::MemoryBlock& block)
    {
        const auto* bytes = static_cast<const char*> (block.getData());
        // Counts '<' from byte 8 of the block onward.
        return (int) std::count (bytes + 8, bytes + block.getSize(), '<');
    };

    const auto fresh = qlxtest::stateBlock (r);
    // One sibling more would save beyond the bound, so the restore is refused and the fresh state
    // stays.
    qlxtest::restoreBlock (r, qlxtest::blockWithText (siblings (fits + 1)));
    EXPECT_EQ (qlxtest::stateBlock (r), fresh);

    qlxtest::restoreBlock (r, qlxtest::blockWithText (siblings (fits)));
    const auto saved = qlxtest::stateBlock (r);
    // The saved block holds exactly the bound and reads back into an identical block.
    EXPECT_EQ (markupIn (saved), maxOutsideXmlMarkup);
    QLXAudioProcessor again;
    qlxtest::restoreBlock (again, saved);
    EXPECT_EQ (qlxtest::stateBlock (again), saved);

    // Deep enough to overflow the stack in the framework's parser: refused, nothing changes.
    QLXAudioProcessor p;
    const auto before = qlxtest::stateBlock (p);
    std::string deep;
    // 200000 opening tags with none closed.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    qlxtest::restoreBlock (p, qlxtest::blockWithBytes (deep));
    EXPECT_EQ (qlxtest::stateBlock (p), before);
}

// closesItsRootElement and parseOutsideXml agree on every case. Text cut inside a tag, a comment
// or CDATA, a root with no end tag, or text with no root at all is refused. A "</a>" inside a
// comment or CDATA does not close the root, and ">" or "/>" inside quoted attribute values does
// not end a tag.
TEST (XmlText, TextEndingBeforeItsRootIsClosedDoesNotParse)
{
    // The framework's parser returns an element for the first five of the cut ones.
    const std::pair<const char*, bool> cases[] = {
        { "<a b=\"1\"", false },
        { "<a", false },
        { "<a b=", false },
        { "<a/", false },
        { "<a></a", false },
        { "<a><b/></a", false },
        { "<a><b></a>", false },
        { "<a><!-- </a> -->", false },
        { "<a><![CDATA[</a>", false },
        { "<?xml version=\"1.0\"?> ", false },
        { "", false },
        { "<a/>", true },
        { "<?xml version=\"1.0\"?>\n<!-- <b> --><a b=\"x>y\" c='/>'/>\n", true },
        { "<a><![CDATA[</a>]]></a>", true },
        { "<a><!-- </a> --></a>", true },
        { "<a>1 &gt; 0<b c=\"d\"></b></a>  ", true },
    };

    for (const auto& [text, closes] : cases)
    {
        EXPECT_EQ (closesItsRootElement (text), closes) << text;
        EXPECT_EQ (parseOutsideXml (text) != nullptr, closes) << text;
    }
}

// Leading numbers are read as the framework reads them: "12abc" gives 12, and text with no number
// gives 0. Overflowing exponents or digit runs give NaN; for example, "0.00001e315" would be
// 1e310. Underflow gives 0, yet the subnormal 1e-310 is kept exactly.
TEST (XmlText, NumbersFromOutsideText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const std::pair<juce::var, double> cases[] = {
        { juce::var ("12.5"), 12.5 },
        { juce::var ("  +7"), 7.0 },
        { juce::var ("-3e2"), -300.0 },
        { juce::var (".5"), 0.5 },
        { juce::var ("12abc"), 12.0 },
        { juce::var ("abc"), 0.0 },
        { juce::var (""), 0.0 },
        { juce::var (4.25), 4.25 },
        { juce::var (true), 1.0 },
        { juce::var ("1e5555555555555555555555"), nan },  // the framework's reader overflows an int here
        { juce::var ("1e-5555555555555555555555"), 0.0 }, // too small for a double: 0, as the framework reads it
        { juce::var ("1e-400"), 0.0 },
        { juce::var ("-2.5e-400"), 0.0 },
        { juce::var ("0.00000001e-320"), 0.0 },
        { juce::var (juce::String ("0.") + juce::String::repeatedString ("0", 400) + "1"), 0.0 },
        { juce::var ("1e400"), nan },
        { juce::var ("-1e400"), nan },
        { juce::var ("1" + juce::String::repeatedString ("0", 400)), nan },
        { juce::var ("0.00001e315"), nan },
        { juce::var ("1e-310"), 1e-310 },
        { juce::var ("nan"), nan },
    };

    for (const auto& [v, expected] : cases)
    {
        // Every case holds a value, so the fallback -1 never shows up here.
        const auto got = numberFromVar (v, -1.0);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << v.toString();
        else
            EXPECT_EQ (got, expected) << v.toString();
    }

    // Only a void var gives the fallback, and "inf" reads as infinity rather than NaN.
    EXPECT_EQ (numberFromVar (juce::var(), -1.0), -1.0);
    EXPECT_TRUE (std::isinf (numberFromVar (juce::var ("inf"), 0.0)));
}
