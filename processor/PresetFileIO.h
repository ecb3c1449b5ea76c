#pragma once

#include <juce_core/juce_core.h>

// The disk work behind user presets, done so that nothing a user saved is lost
// whatever the disk, another plug-in instance or a crash does: a file is
// replaced only by a complete copy, a move never replaces a file, and a read
// takes only a small regular file, so it can neither hang on a pipe nor fill
// memory from a device.
class PresetFileIO
{
public:
    // Writes the bytes to a new file beside target under a name that no "*.xml"
    // listing shows (also when the save is killed half-way), checks that the disk
    // holds exactly those bytes, and only then moves it over target. On any
    // failure the new file is removed and target is left as it was.
    static bool replaceWithCompleteCopy (const juce::File& target, const juce::MemoryBlock& bytes);

    // Moves from to a name that must not exist yet: fails, moving nothing, when
    // it does, also when it appears while the move runs.
    static bool moveWithoutReplacing (const juce::File& from, const juce::File& to);

    // The bytes of a regular file (or a link to one) of at most maxBytes.
    // Anything else (missing, a folder, a pipe, a device, a larger file) is
    // refused at once, without reading.
    static bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

private:
    // The two steps where a disk or another process can let a save or a rename
    // down; tests put failing or racing ones in their place.
    struct DiskSteps
    {
        // Writes the bytes into an empty file that exists already; true when the
        // stream reported no error.
        bool (*writeBytes) (const juce::File& file, const juce::MemoryBlock& bytes);

        // The file system's move that refuses an existing target.
        bool (*moveNoReplace) (const juce::File& from, const juce::File& to);
    };

    static bool writeWithStream (const juce::File& file, const juce::MemoryBlock& bytes);
    static bool moveWithoutReplacingOnDisk (const juce::File& from, const juce::File& to);
    static bool moveByLinking (const juce::File& from, const juce::File& to);
    static juce::File createTemporaryFileBeside (const juce::File& target);
    static bool holdsExactly (const juce::File& file, const juce::MemoryBlock& bytes);

    static DiskSteps disk;

    friend struct PresetFileIOTestAccess;
};
