// Preset names and files, also against a failing disk, a save that dies
// half-way, another instance racing for the same names, and things in the
// folder that are no presets.

#include "PresetFileIOTestAccess.h"
#include "PresetManager.h"
#include "ProcessorTestAccess.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Disk = PresetFileIOTestAccess;

namespace
{
// Fixture that starts and ends each test with no base folder at all, so tests can observe what a
// first save creates. Its helpers read back markers, raw bytes and the full folder contents by
// file name, and set them against the manager's listing.
class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppData data;
        data.fillFrom (AppInfo());
        manager.appData = data;
        // Deleting the base folder, not just the presets folder, lets the first-save test check
        // that a missing parent is created too.
        manager.getBaseDirectory().deleteRecursively();
    }

    void TearDown() override
    {
        // Read-only is cleared through the whole tree first, because a test that made the folder
        // read-only and stopped early would otherwise leave it undeletable.
        manager.getBaseDirectory().setReadOnly (false, true);
        manager.getBaseDirectory().deleteRecursively();
    }

    juce::File folder() const { return manager.getPresetsDirectory(); }

    void writeFile (const juce::String& fileName, const juce::String& text)
    {
        // The folder is created on demand, since SetUp removed it.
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

    juce::File fileNamed (const juce::String& fileName) const { return folder().getChildFile (fileName); }

    juce::MemoryBlock bytesOf (const juce::String& fileName) const
    {
        juce::MemoryBlock bytes;
        fileNamed (fileName).loadFileAsData (bytes);
        return bytes;
    }

    // Every entry of the folder, hidden ones included, sorted and joined by "|".
    juce::String entries() const
    {
        juce::StringArray names;

        for (const auto& entry : folder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        names.sort (true);
        return names.joinIntoString ("|");
    }

    // The manager's names joined by "|", for comparison with entries() and with expected strings.
    juce::String listing() const { return manager.getUserPresetNames().joinIntoString ("|"); }

    PresetManager manager;
};
} // namespace

TEST_F (PresetFiles, FileNameRule)
{
    // Per these cases, the name is trimmed first, then slashes, colons, question marks, dots and
    // the escaped non-ASCII bytes are dropped, while letters, digits, spaces, '_' and '-' stay. An
    // empty result becomes Preset. Example: "Lead /" keeps its space through trimming because the
    // slash is last, then loses the slash, giving "Lead .xml"; ".." loses both dots and falls back
    // to Preset.xml.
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
        // For names that match no listed file, getPresetFile agrees with the rule.
        EXPECT_EQ (manager.getPresetFile (juce::CharPointer_UTF8 (name)), folder().getChildFile (fileName));
    }

    // The presets folder sits under the user's Library/Application Support tree, inside a
    // per-version folder.
    EXPECT_TRUE (
        folder().getFullPathName().endsWith ("/Library/Application Support/CorvaneAudio/QLX/version_1.0.0/Presets"));
}

TEST_F (PresetFiles, FirstSaveCreatesTheFolderAndInvalidTreeWritesNothing)
{
    ASSERT_FALSE (manager.getBaseDirectory().exists());

    // An invalid tree returns false, yet the folder is still created and nothing is written into
    // it.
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
    // A single listed name after two saves shows that the second save replaced the file and left
    // no second one.
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ("My Preset"));
}

TEST_F (PresetFiles, ListingIsSortedFilesOnly)
{
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty()); // no folder at all

    writeFile ("b.xml", "<x/>");
    writeFile ("A.xml", "<x/>");
    writeFile ("C.xml", "<x/>"); // sorted with case, "C" would come before "a2" and "b"
    writeFile ("a2.xml", "<x/>");
    writeFile ("notes.txt", "not a preset");
    writeFile (".hidden.xml", "<x/>");
    ASSERT_TRUE (folder().getChildFile ("old.xml").createDirectory());
    ASSERT_TRUE (folder().getChildFile ("sub").getChildFile ("deep.xml").create());

    // Only regular .xml files directly in the folder are listed, with the extension cut and sorted
    // without regard to case. The .txt file, the old.xml folder and the file in sub are left out,
    // and the hidden file is listed under its own name.
    EXPECT_EQ (listing(), ".hidden|A|a2|b|C");
}

// A rename must refuse a target whose file already exists or is the source's own file, a blank
// target, a missing source and a source that is a folder. Both presets must stay unchanged.
TEST_F (PresetFiles, RenameRefusals)
{
    ASSERT_TRUE (manager.savePreset ("A", tree ("a")));
    ASSERT_TRUE (manager.savePreset ("B", tree ("b")));

    EXPECT_FALSE (manager.renamePreset ("A", "B"));  // would replace a preset
    EXPECT_FALSE (manager.renamePreset ("A", "B?")); // maps onto B's file
    // This trims to nothing, which the rule would turn into Preset.xml, a file that does not
    // exist; the rename is still refused.
    EXPECT_FALSE (manager.renamePreset ("A", "   "));
    EXPECT_FALSE (manager.renamePreset ("Nope", "C"));
    EXPECT_FALSE (manager.renamePreset ("A", "A"));
    EXPECT_FALSE (manager.renamePreset ("A", "A?")); // the same file by the rule

    ASSERT_TRUE (folder().getChildFile ("Dir.xml").createDirectory());
    EXPECT_FALSE (manager.renamePreset ("Dir", "C")); // a folder is no preset

    EXPECT_EQ (markerIn ("A.xml"), "a");
    EXPECT_EQ (markerIn ("B.xml"), "b");

    // The colon is dropped, so "C: new" lands in "C new.xml".
    EXPECT_TRUE (manager.renamePreset ("A", "C: new"));
    EXPECT_FALSE (folder().getChildFile ("A.xml").exists());
    EXPECT_EQ (markerIn ("C new.xml"), "a");
}

// A listed name resolves to the file it came from, even where the rule would map it elsewhere. By
// the rule "Lead " would trim to Lead.xml and "." would become Preset.xml, yet each acts on its
// own file.
TEST_F (PresetFiles, ListedNamesActOnTheirOwnFiles)
{
    ASSERT_TRUE (manager.savePreset ("Lead", tree ("plain")));
    ASSERT_TRUE (manager.savePreset ("Lead /", tree ("spaced")));
    // "..xml" is listed as "." because only the extension is cut from the file name.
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

    // Renaming by the listed name moves its own file and leaves Lead.xml alone.
    EXPECT_TRUE (manager.renamePreset ("Lead ", "Pad"));
    EXPECT_EQ (markerIn ("Pad.xml"), "spaced 2");
    EXPECT_EQ (markerIn ("Lead.xml"), "plain");
    EXPECT_FALSE (folder().getChildFile ("Lead .xml").exists());
}

// Each name must resolve inside the folder before and after a save under it. The second check
// matters because the save creates a file that the listed-name lookup may then find.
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

    // The file in sub is still empty, so "sub/x" was never resolved into the sub-folder.
    EXPECT_TRUE (folder().getChildFile ("sub").getChildFile ("x.xml").getSize() == 0);
    EXPECT_EQ (manager.getBaseDirectory().getChildFile ("evil.xml").loadFileAsString(), "<x/>");
    // Only the entries set up before the loop remain, so no save landed one level up.
    EXPECT_EQ (manager.getBaseDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetFiles, UnwritableTargetFailsAndLeavesOtherPresets)
{
    ASSERT_TRUE (manager.savePreset ("Keep", tree ("keep")));

    // A folder where the file should go is never replaced.
    ASSERT_TRUE (folder().getChildFile ("Blocked.xml").getChildFile ("inside").create());
    // A folder at Blocked.xml makes the save fail, and the folder is not replaced.
    EXPECT_FALSE (manager.savePreset ("Blocked", tree ("new")));
    EXPECT_TRUE (folder().getChildFile ("Blocked.xml").isDirectory());

    // Root ignores permission bits, so this part only runs for other users.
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

// With a regular file at the presets path, save, list and rename all fail, and the file's text
// stays untouched.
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
    // A save under "Lead" would create a new Lead.xml, which agrees with the false answer above.
    EXPECT_FALSE (manager.getPresetFile ("Lead").existsAsFile());
}

namespace
{
// A tree whose preset file spans a few disk blocks.
juce::ValueTree bulkyTree (const juce::String& marker)
{
    juce::ValueTree t ("PARAMETERS");
    t.setProperty ("marker", marker, nullptr);
    t.setProperty ("bulk", juce::String::repeatedString ("x", 6000), nullptr);
    return t;
}
} // namespace

// Two write steps each lose content: a half write reported as success, and a full write reported
// as failure. A save over Keep and a save of a new name must both fail, keep Keep's old bytes and
// leave nothing else in the folder.
TEST_F (PresetFiles, AFailedWriteLeavesTheOldFileAndNothingBehind)
{
    struct Fault
    {
        const char* what;
        bool (*write) (const juce::File&, const juce::MemoryBlock&);
    };

    // Captureless lambdas, so they convert to the function pointers in Fault.
    const Fault faults[] = {
        { "short write taken as success", [] (const juce::File& f, const juce::MemoryBlock& b)
          { return Disk::writeWithStream (f, juce::MemoryBlock (b.getData(), b.getSize() / 2)); } },
        { "failed flush",
          [] (const juce::File& f, const juce::MemoryBlock& b)
          {
              Disk::writeWithStream (f, b);
              return false;
          } },
    };

    ASSERT_TRUE (manager.savePreset ("Keep", tree ("old")));
    const auto old = bytesOf ("Keep.xml");

    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.what);
        // For the life of this object, saves write through fault.write and move with the disk's
        // usual no-replace move. The normal steps come back at the end of each pass, which the
        // last save relies on.
        const ScopedDiskSteps failing ({ fault.write, Disk::disk().moveNoReplace });

        EXPECT_FALSE (manager.savePreset ("Keep", tree ("new")));
        EXPECT_FALSE (manager.savePreset ("Fresh", tree ("new")));

        EXPECT_EQ (bytesOf ("Keep.xml"), old);
        // Only Keep.xml is present: a failed save may leave neither its partial file nor a
        // temporary one.
        EXPECT_EQ (entries(), "Keep.xml");
        EXPECT_EQ (listing(), "Keep");
    }

    EXPECT_TRUE (manager.savePreset ("Keep", tree ("new")));
    EXPECT_EQ (markerIn ("Keep.xml"), "new");
}

// The same on a real disk with one block left: the kernel writes what fits and
// the framework's stream reports success.
TEST_F (PresetFiles, AFullDiskLeavesTheOldFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";

    // SetUp removed the folder, so it is made here before it becomes the mount point.
    ASSERT_TRUE (folder().createDirectory());
    const auto mountPoint = folder().getFullPathName();

    // A one-mebibyte tmpfs mounted over the presets folder, so every write in this test competes
    // for its space.
    if (::mount ("tmpfs", mountPoint.toRawUTF8(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror (errno);

    struct Unmount
    {
        // A lazy detach, so the mount is removed even when an assertion returns while a file on it
        // is open.
        ~Unmount() { ::umount2 (path.toRawUTF8(), MNT_DETACH); }
        juce::String path;
    } unmount { mountPoint };

    ASSERT_TRUE (manager.savePreset ("Keep", bulkyTree ("old")));
    const auto old = bytesOf ("Keep.xml");

    // Fill the disk, then free one block.
    const auto filler = fileNamed ("filler");
    {
        const int fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE (fd, 0);
        const std::string block (4096, 'f');
        // Appends 4096-byte blocks until write no longer returns a positive count, that is, until
        // the file system is full.
        while (::write (fd, block.data(), block.size()) > 0) {}
        struct stat info = {};
        ASSERT_EQ (::fstat (fd, &info), 0);
        // Truncating by one block leaves 4096 bytes free. That is fewer than the bulky file needs,
        // so the new copy can only be partly written.
        ASSERT_EQ (::ftruncate (fd, info.st_size - 4096), 0);
        ::close (fd);
    }

    EXPECT_FALSE (manager.savePreset ("Keep", bulkyTree ("new")));
    EXPECT_EQ (bytesOf ("Keep.xml"), old);
    // The filler remains, but no partial copy of the new save may.
    EXPECT_EQ (entries(), "filler|Keep.xml");
    EXPECT_EQ (listing(), "Keep");

    // Once space is freed the same save succeeds, showing that nothing else blocked it.
    ASSERT_TRUE (filler.deleteFile());
    EXPECT_TRUE (manager.savePreset ("Keep", bulkyTree ("new")));
    EXPECT_EQ (markerIn ("Keep.xml"), "new");
}

namespace
{
// What the preset list showed while a save was writing its file.
struct ListingDuringWrite
{
    // Static state, because a plain function pointer step cannot capture the manager or hold
    // results.
    static inline PresetManager* manager = nullptr;
    static inline juce::StringArray listed;
    static inline int entries = 0;

    static bool write (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const bool ok = Disk::writeWithStream (file, bytes);
        // Taken while the written file is on disk and not yet moved, the point at which a careless
        // listing would show it.
        listed = manager->getUserPresetNames();
        entries = manager->getPresetsDirectory().getNumberOfChildFiles (juce::File::findFiles);
        return ok;
    }
};
} // namespace

TEST_F (PresetFiles, TemporaryFilesAreNeverListed)
{
    ASSERT_TRUE (manager.savePreset ("A", tree ("a")));

    {
        ListingDuringWrite::manager = &manager;
        const ScopedDiskSteps watching ({ &ListingDuringWrite::write, Disk::disk().moveNoReplace });
        ASSERT_TRUE (manager.savePreset ("B", tree ("b")));
    }

    EXPECT_EQ (ListingDuringWrite::entries, 2); // "A.xml" and the file being written
    // Only A is listed, so the file still being written stayed hidden.
    EXPECT_EQ (ListingDuringWrite::listed.joinIntoString ("|"), "A");

    // What a save killed before its move leaves behind.
    const auto leftover = Disk::createTemporaryFileBeside (fileNamed ("C.xml"));
    ASSERT_TRUE (leftover.existsAsFile());
    ASSERT_TRUE (leftover.replaceWithText ("<PARAMETERS marker=\"c\"/>"));
    // The leftover shares the presets folder, so the listing cannot exclude it by location.
    EXPECT_EQ (leftover.getParentDirectory(), folder());

    EXPECT_EQ (listing(), "A|B");
    // Three files against two listed names: the leftover stays but is never shown.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 3);
}

// The move step creates B.xml just before moving, after the rename found the name free. The rename
// must report failure, and neither file may be changed.
TEST_F (PresetFiles, ARenameKeepsATargetThatAppearsBeforeTheMove)
{
    ASSERT_TRUE (manager.savePreset ("A", tree ("a")));

    // Another instance saves "B" after the rename has found no "B".
    const ScopedDiskSteps racing ({ Disk::disk().writeBytes, [] (const juce::File& from, const juce::File& to)
                                    {
                                        to.replaceWithText ("<PARAMETERS marker=\"other instance\"/>");
                                        return Disk::moveWithoutReplacingOnDisk (from, to);
                                    } });

    EXPECT_FALSE (manager.renamePreset ("A", "B"));
    EXPECT_EQ (markerIn ("A.xml"), "a");
    EXPECT_EQ (markerIn ("B.xml"), "other instance");
}

// Each move variant must refuse an existing file, a folder and a dangling link. A free name must
// succeed and remove the source.
TEST_F (PresetFiles, MovesNeverReplaceAnything)
{
    struct Move
    {
        const char* what;
        bool (*move) (const juce::File&, const juce::File&);
    };

    const Move moves[] = {
        { "the system's move", &Disk::moveWithoutReplacingOnDisk },
        { "link and unlink", &Disk::moveByLinking },
    };

    for (const auto& m : moves)
    {
        SCOPED_TRACE (m.what);
        // Rebuilt each pass because the previous pass moved From.xml to New.xml.
        folder().deleteRecursively();
        ASSERT_TRUE (folder().createDirectory());
        ASSERT_TRUE (manager.savePreset ("From", tree ("from")));
        ASSERT_TRUE (manager.savePreset ("Taken", tree ("taken")));
        ASSERT_TRUE (fileNamed ("Folder.xml").createDirectory());
        // A link to nothing: checks that follow links see no entry here, so only a move that
        // refuses any existing name leaves it in place.
        ASSERT_EQ (::symlink ("/nowhere/at/all", fileNamed ("Dangling.xml").getFullPathName().toRawUTF8()), 0);

        for (auto* target : { "Taken.xml", "Folder.xml", "Dangling.xml" })
        {
            SCOPED_TRACE (target);
            EXPECT_FALSE (m.move (fileNamed ("From.xml"), fileNamed (target)));
            EXPECT_EQ (markerIn ("From.xml"), "from");
        }

        EXPECT_EQ (markerIn ("Taken.xml"), "taken");
        EXPECT_TRUE (fileNamed ("Folder.xml").isDirectory());
        EXPECT_TRUE (fileNamed ("Dangling.xml").isSymbolicLink());

        EXPECT_TRUE (m.move (fileNamed ("From.xml"), fileNamed ("New.xml")));
        EXPECT_FALSE (fileNamed ("From.xml").exists());
        EXPECT_EQ (markerIn ("New.xml"), "from");
    }
}

TEST_F (PresetFiles, OnlySmallRegularFilesAreRead)
{
    // SetUp removed the folder, so it is created before any file is placed in it.
    ASSERT_TRUE (folder().createDirectory());
    const auto text = juce::String ("<PARAMETERS marker=\"m\"/>");
    // Builds a file of exactly size bytes: the 24-byte element plus size − 24 spaces. With limit
    // L, Largest.xml is L bytes and Larger.xml is L + 1.
    const auto padded = [&] (size_t size)
    { return text + juce::String::repeatedString (" ", (int) (size - (size_t) text.length())); };

    ASSERT_TRUE (fileNamed ("Plain.xml").replaceWithText (text));
    ASSERT_TRUE (fileNamed ("Largest.xml").replaceWithText (padded (maxOutsideTextBytes)));
    ASSERT_TRUE (fileNamed ("Larger.xml").replaceWithText (padded (maxOutsideTextBytes + 1)));
    ASSERT_EQ (::symlink (fileNamed ("Plain.xml").getFullPathName().toRawUTF8(),
                          fileNamed ("Linked.xml").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (::mkfifo (fileNamed ("Pipe.xml").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (::symlink ("/dev/zero", fileNamed ("Zero.xml").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (fileNamed ("Folder.xml").createDirectory());

    const std::pair<const char*, size_t> readable[] = { { "Plain.xml", (size_t) text.length() },
                                                        { "Linked.xml", (size_t) text.length() },
                                                        { "Largest.xml", maxOutsideTextBytes } };

    for (const auto& [name, size] : readable)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (PresetFileIO::readSmallRegularFile (fileNamed (name), maxOutsideTextBytes, bytes)) << name;
        EXPECT_EQ (bytes.getSize(), size) << name;
    }

    // A pipe would wait for a writer here; the device would never end.
    for (auto* name : { "Larger.xml", "Pipe.xml", "Zero.xml", "Folder.xml", "Missing.xml" })
    {
        // Pre-filled so the check below shows that a refused read does not touch the output.
        juce::MemoryBlock bytes ("left alone", 10);
        EXPECT_FALSE (PresetFileIO::readSmallRegularFile (fileNamed (name), maxOutsideTextBytes, bytes)) << name;
        EXPECT_EQ (bytes.toString(), "left alone") << name;
    }
}

namespace
{
// Two plug-in instances on two threads in one presets folder. The second saves
// "shared" and moves it to a name of its own; the first renames its own
// presets onto "shared" and moves them on. Every preset the second reported as
// saved must still be somewhere at the end: only a rename could have lost it.
struct TwoInstances
{
    static constexpr auto runTime = std::chrono::seconds (3);

    static void setToken (QLXAudioProcessor& p, const juce::String& token)
    {
        // The token rides in each saved state and is read back from the files at the end to match
        // files to saves.
        p.valueTreeState.state.setProperty ("stressToken", token, nullptr);
    }

    // Every name either instance uses; anything else in the list is a fault.
    static bool isOurs (const juce::String& name)
    {
        return name == "shared" || name.startsWith ("first-") || name.startsWith ("second-");
    }

    // Polls stop, set by the saver. Renaming onto "shared" fails while another file holds it, and
    // the preset is then deleted so the folder stays small.
    void renamer (QLXAudioProcessor& p)
    {
        for (int i = 0; ! stop; ++i)
        {
            const auto own = "first-" + juce::String (i);
            setToken (p, own);

            if (! p.saveUserPreset (own))
                fault ("first instance could not save");

            if (p.renameUserPreset (own, "shared"))
                p.renameUserPreset ("shared", "first-kept-" + juce::String (i));
            else if (! p.deleteUserPreset (own))
                fault ("first instance could not delete its own preset");

            checkListing (p);
        }
    }

    // Drives the run for runTime on the calling thread, then sets stop. saved is written only here
    // and read after the join.
    void saver (QLXAudioProcessor& p)
    {
        const auto end = std::chrono::steady_clock::now() + runTime;

        for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
        {
            const auto token = "second-" + juce::String (i);
            setToken (p, token);

            if (! p.saveUserPreset ("shared"))
                fault ("second instance could not save");

            saved.push_back (token);
            p.renameUserPreset ("shared", "second-kept-" + juce::String (i));
            checkListing (p);
        }

        stop = true;
    }

    void checkListing (QLXAudioProcessor& p)
    {
        for (const auto& name : p.getUserPresetNames())
            if (! isOurs (name))
                fault ("listed: " + name);
    }

    void fault (const juce::String& what)
    {
        // The faults list is written from both threads, so every addition takes the lock.
        const std::lock_guard<std::mutex> lock (faultsLock);
        faults.add (what);
    }

    // Atomic because it is written by one thread and polled by the other.
    std::atomic<bool> stop { false };
    std::vector<juce::String> saved;
    std::mutex faultsLock;
    juce::StringArray faults;
};
} // namespace

TEST (PresetInstances, TwoInstancesInOneFolderLoseNoSavedPreset)
{
    QLXAudioProcessor first, second;
    TwoInstances run;

    std::thread other ([&] { run.renamer (first); });
    run.saver (second);
    other.join();

    EXPECT_TRUE (run.faults.isEmpty()) << run.faults.joinIntoString ("; ");
    // More than ten saves means the two loops interleaved enough for the result to be meaningful.
    ASSERT_GT (run.saved.size(), 10u);

    std::set<juce::String> found;
    const auto folder = QLXAudioProcessorTestAccess::presetManager (second).getPresetsDirectory();

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto xml = juce::parseXML (file);
        // Every remaining file must parse, so any torn or partial file fails here.
        ASSERT_NE (xml, nullptr) << file.getFileName() << " is not a whole preset";
        found.insert (xml->getStringAttribute ("stressToken"));
    }

    // A set count is 0 or 1, so this checks each recorded token survives in some file.
    for (const auto& token : run.saved)
        EXPECT_EQ (found.count (token), 1u) << token << " was saved and is gone";
}

namespace
{
// Two instances saving one name at the same instants, one a state that spans a few disk
// blocks and one a small state, while a third thread reads the file as a load does.
struct SameNameSaves
{
    // 200 saves per instance give the reader many chances to catch a file mid-replacement.
    static constexpr int savesPerInstance = 200;

    void save (PresetManager& instance, const juce::ValueTree& state)
    {
        for (int i = 0; i < savesPerInstance; ++i)
            if (! instance.savePreset ("shared", state))
                fault ("a save returned false");
    }

    // Every read must be one whole copy: the bytes of one save or of the other.
    void read (const juce::File& file, const juce::MemoryBlock& large, const juce::MemoryBlock& small)
    {
        // Keeps reading until both writers have counted themselves done. writersDone is atomic
        // because all three threads touch it.
        while (writersDone < 2)
        {
            juce::MemoryBlock bytes;

            if (! PresetFileIO::readSmallRegularFile (file, maxOutsideTextBytes, bytes))
                fault ("the preset could not be read");
            else if (bytes != large && bytes != small)
                fault ("read " + juce::String (bytes.getSize()) + " bytes that are neither save");

            ++reads;
        }
    }

    void fault (const juce::String& what)
    {
        const std::lock_guard<std::mutex> lock (faultsLock);

        // Deduplicated because the reader can hit the same fault thousands of times.
        if (! faults.contains (what))
            faults.add (what);
    }

    std::atomic<int> writersDone { 0 };
    // Only the reader thread changes this, and it is read after the join.
    int reads = 0;
    std::mutex faultsLock;
    juce::StringArray faults;
};
} // namespace

TEST_F (PresetFiles, TwoSavesOfOneNameAtOnceEachLeaveOneWholeCopy)
{
    PresetManager other;
    // Copying appData gives the second manager the same presets folder, which the byte captures
    // below rely on.
    other.appData = manager.appData;

    const auto large = bulkyTree ("large"), small = tree ("small");
    ASSERT_TRUE (manager.savePreset ("shared", large));
    const auto largeBytes = bytesOf ("shared.xml");
    // The small save replaces the large one in the same file, so the two captures are the exact
    // bytes each save writes.
    ASSERT_TRUE (other.savePreset ("shared", small));
    const auto smallBytes = bytesOf ("shared.xml");
    // The reader can only tell the two saves apart if their bytes differ.
    ASSERT_NE (largeBytes, smallBytes);

    SameNameSaves run;
    std::thread reader ([&] { run.read (fileNamed ("shared.xml"), largeBytes, smallBytes); });
    std::thread otherWriter (
        [&]
        {
            run.save (other, small);
            // Counted after the last save, so the reader stops only once no writer is active.
            ++run.writersDone;
        });
    run.save (manager, large);
    ++run.writersDone;
    otherWriter.join();
    reader.join();

    EXPECT_TRUE (run.faults.isEmpty()) << run.faults.joinIntoString ("; ");
    EXPECT_GT (run.reads, 0);
    // No temporary file from either instance remains once both finish.
    EXPECT_EQ (entries(), "shared.xml");
    const auto last = bytesOf ("shared.xml");
    // The final file is one whole save, whichever instance finished last.
    EXPECT_TRUE (last == largeBytes || last == smallBytes);
}
