#include "PresetManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppData data;
        data.fillFrom (AppInfo());
        manager.appData = data;
        manager.getBaseDirectory().deleteRecursively();
    }

    void TearDown() override
    {
        manager.getBaseDirectory().setReadOnly (false, true);
        manager.getBaseDirectory().deleteRecursively();
    }

    juce::File folder() const { return manager.getPresetsDirectory(); }

    void writeFile (const juce::String& fileName, const juce::String& text)
    {
        folder().createDirectory();
        ASSERT_TRUE (folder().getChildFile (fileName).replaceWithText (text));
    }

    static juce::ValueTree tree (const juce::String& marker)
    {
        juce::ValueTree t ("PARAMETERS");
        t.setProperty ("marker", marker, nullptr);
        return t;
    }

    juce::String markerIn (const juce::String& fileName) const
    {
        const auto xml = juce::parseXML (folder().getChildFile (fileName));
        return xml != nullptr ? xml->getStringAttribute ("marker") : juce::String ("<none>");
    }

    PresetManager manager;
};
} // namespace

TEST_F (PresetFiles, FileNameRule)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  My Preset  ", "My Preset.xml" },
        { "Bass/Lead: 2", "BassLead 2.xml" },
        { "Caf\xc3\xa9 2", "Caf 2.xml" },
        { "???", "Preset.xml" },
        { "", "Preset.xml" },
        { "Lead /", "Lead .xml" },
        { "../../etc/passwd", "etcpasswd.xml" },
        { "..", "Preset.xml" },
        { "a_b-c", "a_b-c.xml" },
    };

    for (const auto& [name, fileName] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (PresetManager::fileNameForPreset (juce::CharPointer_UTF8 (name)), fileName);
        EXPECT_EQ (manager.getPresetFile (juce::CharPointer_UTF8 (name)), folder().getChildFile (fileName));
    }

    EXPECT_TRUE (
        folder().getFullPathName().endsWith ("/Library/Application Support/CorvaneAudio/QLX/version_1.0.0/Presets"));
}

TEST_F (PresetFiles, FirstSaveCreatesTheFolderAndInvalidTreeWritesNothing)
{
    ASSERT_FALSE (manager.getBaseDirectory().exists());

    EXPECT_FALSE (manager.savePreset ("Empty", juce::ValueTree()));
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    EXPECT_TRUE (manager.savePreset ("  My Preset  ", tree ("one")));
    EXPECT_EQ (markerIn ("My Preset.xml"), "one");

    // Framework text format: header, empty line, CR LF line ends.
    const auto text = folder().getChildFile ("My Preset.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS"));

    // Saving again replaces the file.
    EXPECT_TRUE (manager.savePreset ("My Preset", tree ("two")));
    EXPECT_EQ (markerIn ("My Preset.xml"), "two");
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ("My Preset"));
}

TEST_F (PresetFiles, ListingIsSortedFilesOnly)
{
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty()); // no folder at all

    writeFile ("b.xml", "<x/>");
    writeFile ("A.xml", "<x/>");
    writeFile ("notes.txt", "not a preset");
    writeFile (".hidden.xml", "<x/>");
    ASSERT_TRUE (folder().getChildFile ("old.xml").createDirectory());
    ASSERT_TRUE (folder().getChildFile ("sub").getChildFile ("deep.xml").create());

    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray (".hidden", "A", "b"));
}

TEST_F (PresetFiles, RenameRefusals)
{
    ASSERT_TRUE (manager.savePreset ("A", tree ("a")));
    ASSERT_TRUE (manager.savePreset ("B", tree ("b")));

    EXPECT_FALSE (manager.renamePreset ("A", "B"));  // would replace a preset
    EXPECT_FALSE (manager.renamePreset ("A", "B?")); // maps onto B's file
    EXPECT_FALSE (manager.renamePreset ("A", "   "));
    EXPECT_FALSE (manager.renamePreset ("Nope", "C"));
    EXPECT_FALSE (manager.renamePreset ("A", "A"));
    EXPECT_FALSE (manager.renamePreset ("A", "A?")); // the same file by the rule

    ASSERT_TRUE (folder().getChildFile ("Dir.xml").createDirectory());
    EXPECT_FALSE (manager.renamePreset ("Dir", "C")); // a folder is no preset

    EXPECT_EQ (markerIn ("A.xml"), "a");
    EXPECT_EQ (markerIn ("B.xml"), "b");

    EXPECT_TRUE (manager.renamePreset ("A", "C: new"));
    EXPECT_FALSE (folder().getChildFile ("A.xml").exists());
    EXPECT_EQ (markerIn ("C new.xml"), "a");
}

TEST_F (PresetFiles, ListedNamesActOnTheirOwnFiles)
{
    ASSERT_TRUE (manager.savePreset ("Lead", tree ("plain")));
    ASSERT_TRUE (manager.savePreset ("Lead /", tree ("spaced")));
    writeFile ("..xml", "<PARAMETERS marker=\"dot\"/>");
    writeFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9.xml"), "<PARAMETERS marker=\"cafe\"/>");

    const auto names = manager.getUserPresetNames();
    ASSERT_TRUE (names.contains ("Lead "));
    ASSERT_TRUE (names.contains ("Lead"));
    ASSERT_TRUE (names.contains ("."));
    ASSERT_TRUE (names.contains (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    EXPECT_EQ (manager.getPresetFile ("Lead "), folder().getChildFile ("Lead .xml"));
    EXPECT_EQ (manager.getPresetFile ("Lead"), folder().getChildFile ("Lead.xml"));
    EXPECT_EQ (manager.getPresetFile ("."), folder().getChildFile ("..xml"));
    EXPECT_EQ (manager.getPresetFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9")),
               folder().getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9.xml")));

    // Saving under the listed name replaces that file, not "Lead.xml".
    ASSERT_TRUE (manager.savePreset ("Lead ", tree ("spaced 2")));
    EXPECT_EQ (markerIn ("Lead .xml"), "spaced 2");
    EXPECT_EQ (markerIn ("Lead.xml"), "plain");

    EXPECT_TRUE (manager.renamePreset ("Lead ", "Pad"));
    EXPECT_EQ (markerIn ("Pad.xml"), "spaced 2");
    EXPECT_EQ (markerIn ("Lead.xml"), "plain");
    EXPECT_FALSE (folder().getChildFile ("Lead .xml").exists());
}

TEST_F (PresetFiles, NamesNeverResolveOutsideTheFolder)
{
    // Decoys one and two levels up, and a sub-folder with a preset-like file.
    writeFile ("A.xml", "<x/>");
    ASSERT_TRUE (manager.getBaseDirectory().getChildFile ("evil.xml").replaceWithText ("<x/>"));
    ASSERT_TRUE (folder().getChildFile ("sub").getChildFile ("x.xml").create());

    for (auto* name : { "../evil", "..", ".", "/etc/passwd", "a/../../evil", "..\\evil", "sub/x", "~/x", "../Presets/A",
                        "....", ".xml" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (manager.getPresetFile (name).getParentDirectory(), folder());

        ASSERT_TRUE (manager.savePreset (name, tree (name)));
        EXPECT_EQ (manager.getPresetFile (name).getParentDirectory(), folder());
    }

    EXPECT_TRUE (folder().getChildFile ("sub").getChildFile ("x.xml").getSize() == 0);
    EXPECT_EQ (manager.getBaseDirectory().getChildFile ("evil.xml").loadFileAsString(), "<x/>");
    EXPECT_EQ (manager.getBaseDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetFiles, UnwritableTargetFailsAndLeavesOtherPresets)
{
    ASSERT_TRUE (manager.savePreset ("Keep", tree ("keep")));

    // A folder where the file should go is never replaced.
    ASSERT_TRUE (folder().getChildFile ("Blocked.xml").getChildFile ("inside").create());
    EXPECT_FALSE (manager.savePreset ("Blocked", tree ("new")));
    EXPECT_TRUE (folder().getChildFile ("Blocked.xml").isDirectory());

    if (geteuid() != 0)
    {
        // Permissions hold for ordinary users only.
        ASSERT_TRUE (folder().setReadOnly (true));
        EXPECT_FALSE (manager.savePreset ("Other", tree ("new")));
        EXPECT_FALSE (manager.renamePreset ("Keep", "Moved"));
        folder().setReadOnly (false);
    }

    EXPECT_EQ (markerIn ("Keep.xml"), "keep");
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ("Keep"));
}

TEST_F (PresetFiles, PresetsPathTakenByAFile)
{
    ASSERT_TRUE (manager.getBaseDirectory().createDirectory());
    ASSERT_TRUE (folder().replaceWithText ("I am not a folder"));

    EXPECT_FALSE (manager.savePreset ("New", tree ("new")));
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
    EXPECT_FALSE (manager.renamePreset ("New", "Other"));
    EXPECT_EQ (folder().loadFileAsString(), "I am not a folder");
}

TEST_F (PresetFiles, OverwriteCheckFromTheListedNames)
{
    ASSERT_TRUE (manager.savePreset ("B", tree ("b")));
    ASSERT_TRUE (manager.savePreset ("MyPreset", tree ("m")));
    ASSERT_TRUE (manager.savePreset ("Lead /", tree ("l"))); // listed as "Lead "
    const auto listed = manager.getUserPresetNames();

    const std::pair<const char*, bool> cases[] = {
        { "B?", true }, // the rule maps it onto B.xml
        { "  b  ", true },  { "mypreset", true }, { "mypreset?", true }, { "Lead ", true }, // the listed name itself
        { "Lead /", true }, { "Lead", false }, // "Lead.xml" is another, absent preset
        { "C", false },     { "???", false },  // "Preset.xml"
    };

    for (const auto& [name, exists] : cases)
        EXPECT_EQ (PresetManager::presetExistsInList (listed, name), exists) << name;

    // Where a save under those names would write.
    EXPECT_TRUE (manager.getPresetFile ("B?").existsAsFile());
    EXPECT_TRUE (manager.getPresetFile ("Lead /").existsAsFile());
    EXPECT_TRUE (manager.getPresetFile ("Lead ").existsAsFile());
    EXPECT_FALSE (manager.getPresetFile ("Lead").existsAsFile());
}
