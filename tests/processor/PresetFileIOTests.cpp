// Preset files against a failing disk, a save that dies half-way, another
// instance racing for the same names, and things in the folder that are no
// presets.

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
// Fixture that gives each test a PresetManager whose presets folder already exists. Its helpers
// read files back by name and set two views side by side: the raw folder from entries() and the
// user-visible names from listing().
class PresetDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppData data;
        data.fillFrom (AppInfo());
        manager.appData = data;
        // The folder must exist before the test starts, because the full-disk test mounts a file
        // system onto this very path.
        ASSERT_TRUE (folder().createDirectory());
    }

    juce::File folder() const { return manager.getPresetsDirectory(); }
    juce::File fileNamed (const juce::String& fileName) const { return folder().getChildFile (fileName); }

    static juce::ValueTree tree (const juce::String& marker)
    {
        juce::ValueTree t ("PARAMETERS");
        t.setProperty ("marker", marker, nullptr);
        return t;
    }

    juce::String markerIn (const juce::String& fileName) const
    {
        const auto xml = juce::parseXML (fileNamed (fileName));
        return xml != nullptr ? xml->getStringAttribute ("marker") : juce::String ("<none>");
    }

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

    // The manager's user-visible names, joined the same way as entries() so the two can be
    // compared to see which files stay hidden.
    juce::String listing() const { return manager.getUserPresetNames().joinIntoString ("|"); }

    PresetManager manager;
};

// A tree whose preset file spans a few disk blocks.
juce::ValueTree bulkyTree (const juce::String& marker)
{
    juce::ValueTree t ("PARAMETERS");
    t.setProperty ("marker", marker, nullptr);
    // The 6000 bytes of padding are more than the single 4096-byte block the full-disk test leaves
    // free, so a new copy of this file cannot fit.
    t.setProperty ("bulk", juce::String::repeatedString ("x", 6000), nullptr);
    return t;
}
} // namespace

// Two write steps each lose content. One reports success after writing only half the bytes; the
// other writes everything but reports failure. A save under an existing name and one under a new
// name must both fail, keep the old bytes and leave no stray file.
TEST_F (PresetDisk, AFailedWriteLeavesTheOldFileAndNothingBehind)
{
    struct Fault
    {
        const char* what;
        bool (*write) (const juce::File&, const juce::MemoryBlock&);
    };

    // These lambdas capture nothing, so they convert to the plain function pointers the write
    // field holds.
    const Fault faults[] = {
        { "short write taken as success", [] (const juce::File& f, const juce::MemoryBlock& b)
          { return Disk::writeWithStream (f, juce::MemoryBlock (b.getData(), b.getSize() / 2)); } },
        { "failed flush",
          [] (const juce::File& f, const juce::MemoryBlock& b)
          {
              Disk::writeWithStream (f, b);
              // The file on disk is complete, yet the step reports failure, so the save must still
              // not move it into place.
              return false;
          } },
    };

    ASSERT_TRUE (manager.savePreset ("Keep", tree ("old")));
    const auto old = bytesOf ("Keep.xml");

    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.what);
        // While this object lives, saves write through the fault and move with the disk's usual
        // no-replace move. When the loop leaves the scope the normal steps return, and the final
        // save below depends on that.
        const ScopedDiskSteps failing ({ fault.write, Disk::disk().moveNoReplace });

        EXPECT_FALSE (manager.savePreset ("Keep", tree ("new")));
        EXPECT_FALSE (manager.savePreset ("Fresh", tree ("new")));

        EXPECT_EQ (bytesOf ("Keep.xml"), old);
        // Only Keep.xml remains, so neither failed save left its partly written file in the
        // folder.
        EXPECT_EQ (entries(), "Keep.xml");
        EXPECT_EQ (listing(), "Keep");
    }

    EXPECT_TRUE (manager.savePreset ("Keep", tree ("new")));
    EXPECT_EQ (markerIn ("Keep.xml"), "new");
}

// The same on a real disk with one block left: the kernel writes what fits and
// the framework's stream reports success.
TEST_F (PresetDisk, AFullDiskLeavesTheOldFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";

    const auto mountPoint = folder().getFullPathName();

    // size=1m caps the tmpfs at one mebibyte, and mounting it over the presets folder puts every
    // save in this test on it.
    if (::mount ("tmpfs", mountPoint.toRawUTF8(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror (errno);

    struct Unmount
    {
        // MNT_DETACH detaches the mount lazily, so it goes away even if an assertion returns early
        // while a file on it is still open.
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
        // Writes 4096-byte blocks until write stops returning a positive count, which happens once
        // the file system is full.
        while (::write (fd, block.data(), block.size()) > 0) {}
        struct stat info = {};
        ASSERT_EQ (::fstat (fd, &info), 0);
        // Cutting the last block off frees exactly 4096 bytes. That is less than the bulky file
        // needs, so the new save can only be partly written.
        ASSERT_EQ (::ftruncate (fd, info.st_size - 4096), 0);
        ::close (fd);
    }

    EXPECT_FALSE (manager.savePreset ("Keep", bulkyTree ("new")));
    EXPECT_EQ (bytesOf ("Keep.xml"), old);
    // The filler is expected in the folder, but no temporary file from the failed save may be.
    EXPECT_EQ (entries(), "filler|Keep.xml");
    EXPECT_EQ (listing(), "Keep");

    // With the filler gone the same save succeeds, which shows that the failure above came from
    // the lack of space alone.
    ASSERT_TRUE (filler.deleteFile());
    EXPECT_TRUE (manager.savePreset ("Keep", bulkyTree ("new")));
    EXPECT_EQ (markerIn ("Keep.xml"), "new");
}

namespace
{
// What the preset list showed while a save was writing its file.
struct ListingDuringWrite
{
    // These are static because the write step is a plain function pointer and cannot carry state.
    // The test sets manager before it saves.
    static inline PresetManager* manager = nullptr;
    static inline juce::StringArray listed;
    static inline int entries = 0;

    static bool write (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const bool ok = Disk::writeWithStream (file, bytes);
        // Taken after the bytes are on disk but before the step returns, while the save's file
        // exists and has not yet been moved to its name.
        listed = manager->getUserPresetNames();
        entries = manager->getPresetsDirectory().getNumberOfChildFiles (juce::File::findFiles);
        return ok;
    }
};
} // namespace

TEST_F (PresetDisk, TemporaryFilesAreNeverListed)
{
    ASSERT_TRUE (manager.savePreset ("A", tree ("a")));

    {
        ListingDuringWrite::manager = &manager;
        const ScopedDiskSteps watching ({ &ListingDuringWrite::write, Disk::disk().moveNoReplace });
        ASSERT_TRUE (manager.savePreset ("B", tree ("b")));
    }

    EXPECT_EQ (ListingDuringWrite::entries, 2); // "A.xml" and the file being written
    // Only A is listed although two files existed at that moment, so the file in progress was
    // hidden from users.
    EXPECT_EQ (ListingDuringWrite::listed.joinIntoString ("|"), "A");

    // What a save killed before its move leaves behind.
    const auto leftover = Disk::createTemporaryFileBeside (fileNamed ("C.xml"));
    ASSERT_TRUE (leftover.existsAsFile());
    ASSERT_TRUE (leftover.replaceWithText ("<PARAMETERS marker=\"c\"/>"));
    // Temporary files sit in the presets folder itself, so the listing must filter them out by
    // more than their location.
    EXPECT_EQ (leftover.getParentDirectory(), folder());

    EXPECT_EQ (listing(), "A|B");
    // Three files on disk against two listed names: the leftover stays in the folder but is never
    // shown.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 3);
}

// The replacement move step writes B.xml just before it moves, so the name is free when the rename
// checks it and taken when the rename moves. The rename must fail, and both files must keep their
// contents.
TEST_F (PresetDisk, ARenameKeepsATargetThatAppearsBeforeTheMove)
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

// Each move step must refuse a target that is a file, a folder or a link whose target is missing.
// Moving onto a free name must succeed and leave the source gone.
TEST_F (PresetDisk, MovesNeverReplaceAnything)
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
        // The folder is rebuilt for each move step because the previous pass moved From.xml away
        // to New.xml.
        folder().deleteRecursively();
        ASSERT_TRUE (folder().createDirectory());
        ASSERT_TRUE (manager.savePreset ("From", tree ("from")));
        ASSERT_TRUE (manager.savePreset ("Taken", tree ("taken")));
        ASSERT_TRUE (fileNamed ("Folder.xml").createDirectory());
        // A check that follows links sees no file at a dangling link, so only a move that refuses
        // any existing entry keeps this one.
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

TEST_F (PresetDisk, OnlySmallRegularFilesAreRead)
{
    const auto text = juce::String ("<PARAMETERS marker=\"m\"/>");
    // Pads the 24-byte element with spaces to exactly size bytes. For a limit L, padded(L) is 24
    // bytes of XML plus L − 24 spaces, and padded(L + 1) is one byte over the limit.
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
        // Filled beforehand so the check below proves that a refused read leaves the output block
        // as it was.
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
        // The token is stored in each saved preset's state, so the end of the test can tell which
        // save a file came from.
        p.valueTreeState.state.setProperty ("stressToken", token, nullptr);
    }

    // Every name either instance uses; anything else in the list is a fault.
    static bool isOurs (const juce::String& name)
    {
        return name == "shared" || name.startsWith ("first-") || name.startsWith ("second-");
    }

    // Loops until the saver sets stop. A rename onto "shared" fails while another file holds that
    // name, and the instance then deletes its own preset so the folder does not keep growing.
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

    // Runs for runTime on the calling thread, then sets stop so the renamer ends. saved is only
    // touched on this thread and is read after the join.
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
        // Checked after every step of both loops, so a foreign name that is visible only briefly
        // can still be caught.
        for (const auto& name : p.getUserPresetNames())
            if (! isOurs (name))
                fault ("listed: " + name);
    }

    void fault (const juce::String& what)
    {
        // Both threads report here, so the list is guarded by the mutex.
        const std::lock_guard<std::mutex> lock (faultsLock);
        faults.add (what);
    }

    // Atomic because the saver thread sets it while the renamer thread polls it.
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
    // More than ten recorded saves show that the loops overlapped often enough for the check below
    // to mean something.
    ASSERT_GT (run.saved.size(), 10u);

    std::set<juce::String> found;
    const auto folder = QLXAudioProcessorTestAccess::presetManager (second).getPresetsDirectory();

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto xml = juce::parseXML (file);
        // Every file left in the folder, temporary or not, must parse as a whole preset, so a torn
        // write fails here before the token check.
        ASSERT_NE (xml, nullptr) << file.getFileName() << " is not a whole preset";
        found.insert (xml->getStringAttribute ("stressToken"));
    }

    // count on a set is 0 or 1, so this requires each recorded token to be present in some file.
    for (const auto& token : run.saved)
        EXPECT_EQ (found.count (token), 1u) << token << " was saved and is gone";
}
