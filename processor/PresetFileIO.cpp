#include "PresetFileIO.h"
#include "SameBytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

// Closes a descriptor on every way out.
struct ScopedDescriptor
{
    explicit ScopedDescriptor (int descriptor) : fd (descriptor) {}
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    ScopedDescriptor (const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

    const int fd;
};

bool isSmallRegularFile (const struct stat& info, size_t maxBytes)
{
    return S_ISREG (info.st_mode) && info.st_size >= 0 && static_cast<unsigned long long> (info.st_size) <= maxBytes;
}

// Reads up to one byte past the limit, so a file that grew since it was looked
// at is still caught.
bool readUpToLimit (int fd, size_t maxBytes, juce::MemoryBlock& bytes)
{
    juce::MemoryBlock buffer (maxBytes + 1);
    size_t total = 0;

    while (total < buffer.getSize())
    {
        const auto got = ::read (fd, static_cast<char*> (buffer.getData()) + total, buffer.getSize() - total);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        total += static_cast<size_t> (got);
    }

    if (total > maxBytes)
        return false;

    bytes.replaceAll (buffer.getData(), total);
    return true;
}
} // namespace

PresetFileIO::DiskSteps PresetFileIO::disk { &PresetFileIO::writeWithStream,
                                             &PresetFileIO::moveWithoutReplacingOnDisk };

bool PresetFileIO::replaceWithCompleteCopy (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const auto temporary = createTemporaryFileBeside (target);

    if (temporary == juce::File())
        return false;

    // The framework's stream takes a short write on a full disk as success, so
    // what reached the disk is read back before it may replace anything.
    if (disk.writeBytes (temporary, bytes) && holdsExactly (temporary, bytes)
        && std::rename (pathOf (temporary), pathOf (target)) == 0)
        return true;

    temporary.deleteFile();
    return false;
}

bool PresetFileIO::moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    return disk.moveNoReplace (from, to);
}

bool PresetFileIO::readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    // Looked at before opening: opening a pipe waits for a writer, and opening
    // some devices does things of its own.
    struct stat info = {};

    if (::stat (pathOf (file), &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return false;

    const ScopedDescriptor descriptor (::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    // The name may point elsewhere by now (hence no waiting in the open for a
    // pipe put there): what counts is what was opened.
    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0 || ! isSmallRegularFile (info, maxBytes))
        return false;

    return readUpToLimit (descriptor.fd, maxBytes, bytes);
}

bool PresetFileIO::writeWithStream (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    const bool written = bytes.isEmpty() || out.write (bytes.getData(), bytes.getSize());
    out.flush(); // also asks the disk to keep the bytes
    return written && out.getStatus().wasOk();
}

bool PresetFileIO::moveWithoutReplacingOnDisk (const juce::File& from, const juce::File& to)
{
#if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0)
        return true;

    // Only a file system that cannot refuse a target this way gets another try.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif

    return moveByLinking (from, to);
}

bool PresetFileIO::moveByLinking (const juce::File& from, const juce::File& to)
{
    // A new link never replaces an existing name.
    if (::link (pathOf (from), pathOf (to)) == 0)
    {
        if (::unlink (pathOf (from)) == 0)
            return true;

        ::unlink (pathOf (to));
        return false;
    }

    // A file system without links (FAT) still renames, checking the target
    // first as well as it can.
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)
        return ! to.exists() && std::rename (pathOf (from), pathOf (to)) == 0;

    return false;
}

juce::File PresetFileIO::createTemporaryFileBeside (const juce::File& target)
{
    const auto folder = target.getParentDirectory();

    // Hidden, and not "*.xml": neither a file manager nor the preset list shows
    // it. Created exclusively, so two instances saving at once never share one.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto candidate = folder.getChildFile (".saving-" + juce::Uuid().toString() + ".tmp");
        const int fd = ::open (pathOf (candidate), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd >= 0)
        {
            ::close (fd);
            return candidate;
        }

        if (errno != EEXIST)
            break;
    }

    return {};
}

bool PresetFileIO::holdsExactly (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryBlock onDisk;
    in.readIntoMemoryBlock (onDisk, static_cast<ssize_t> (bytes.getSize()) + 1);
    return sameBytes (onDisk, bytes);
}
