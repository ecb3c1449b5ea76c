#pragma once

#include "PresetFileIO.h"

// The tests' window into the preset files' disk steps: the real ones, and a way
// to put a failing or racing disk in their place.
struct PresetFileIOTestAccess
{
    using DiskSteps = PresetFileIO::DiskSteps;

    static DiskSteps& disk() { return PresetFileIO::disk; }

    static bool writeWithStream (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        return PresetFileIO::writeWithStream (file, bytes);
    }

    static bool moveWithoutReplacingOnDisk (const juce::File& from, const juce::File& to)
    {
        return PresetFileIO::moveWithoutReplacingOnDisk (from, to);
    }

    static bool moveByLinking (const juce::File& from, const juce::File& to)
    {
        return PresetFileIO::moveByLinking (from, to);
    }

    static juce::File createTemporaryFileBeside (const juce::File& target)
    {
        return PresetFileIO::createTemporaryFileBeside (target);
    }
};

// Other disk steps for as long as it lives; the real ones come back after.
class ScopedDiskSteps
{
public:
    explicit ScopedDiskSteps (PresetFileIOTestAccess::DiskSteps steps) : saved (PresetFileIOTestAccess::disk())
    {
        PresetFileIOTestAccess::disk() = steps;
    }

    ~ScopedDiskSteps() { PresetFileIOTestAccess::disk() = saved; }

    ScopedDiskSteps (const ScopedDiskSteps&) = delete;
    ScopedDiskSteps& operator= (const ScopedDiskSteps&) = delete;

private:
    const PresetFileIOTestAccess::DiskSteps saved;
};
