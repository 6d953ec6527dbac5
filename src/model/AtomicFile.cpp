#include "model/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
/** 64 random bits per call. Each thread has its own generator: juce::Random's
    shared generator is not safe to use from several threads.
*/
juce::uint64 randomBits()
{
    thread_local std::mt19937_64 generator { [] {
        std::random_device device;
        return (static_cast<juce::uint64> (device()) << 32) ^ device();
    }() };

    return generator();
}

juce::String hex64 (juce::uint64 value)
{
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16);
}

bool removeIfPresent (const juce::File& file)
{
   #if JUCE_WINDOWS
    return ! file.existsAsFile() || file.deleteFile();
   #else
    return ::unlink (file.getFullPathName().toRawUTF8()) == 0 || errno == ENOENT;
   #endif
}
} // namespace

//==============================================================================
std::unique_ptr<juce::OutputStream> AtomicFile::openForWriting (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);

    if (stream->failedToOpen())
        return {};

    // A file stream opens at the end of an existing file: start it empty.
    if (! stream->setPosition (0) || stream->truncate().failed())
        return {};

    return stream;
}

juce::File AtomicFile::uniqueSibling (const juce::File& target)
{
    if (target == juce::File())
        return {};

    // The counter alone separates the threads of this process; the random part
    // separates processes (and earlier runs whose leftovers may still be there).
    static std::atomic<juce::uint64> counter { 0 };

    for (;;)
    {
        const auto number = counter.fetch_add (1, std::memory_order_relaxed);
        const auto name = "." + target.getFileName() + "." + hex64 (randomBits())
                          + juce::String::toHexString ((juce::int64) number) + ".tmp";
        const auto sibling = target.getSiblingFile (name);

        if (! sibling.exists())
            return sibling;
    }
}

bool AtomicFile::replace (const juce::File& temporary, const juce::File& target)
{
    if (temporary == juce::File() || target == juce::File())
        return false;

   #if JUCE_WINDOWS
    return temporary.replaceFileIn (target);
   #else
    // Not File::replaceFileIn: when the rename fails it falls back to deleting
    // the target and copying, which is neither atomic nor safe for a folder.
    return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}

bool AtomicFile::placeIfAbsent (const juce::File& temporary, const juce::File& target)
{
    if (temporary == juce::File())
        return false;

    bool placed = false;

    if (target != juce::File())
    {
       #if JUCE_WINDOWS
        // The C runtime's rename never replaces an existing file.
        placed = ::_wrename (temporary.getFullPathName().toWideCharPointer(),
                             target.getFullPathName().toWideCharPointer()) == 0;
       #else
        const auto from = temporary.getFullPathName();
        const auto to = target.getFullPathName();
        bool tryLink = true;

        #if defined (RENAME_NOREPLACE)
        if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return true; // the temporary's name is gone with the rename

        // Only a file system (or kernel) without the flag gets the second way.
        tryLink = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
        #endif

        // link() fails with EEXIST when the target is there: the same one-step test.
        if (tryLink)
            placed = ::link (from.toRawUTF8(), to.toRawUTF8()) == 0;
       #endif
    }

    removeIfPresent (temporary);
    return placed;
}
