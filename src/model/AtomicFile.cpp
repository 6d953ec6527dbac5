#include "model/AtomicFile.h"

#include "model/FolderScan.h"
#include "model/Utf8Text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#if JUCE_WINDOWS
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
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

/** A name without a process id is taken as stale after this long unwritten:
    no writer of ours stays that long between two writes.
*/
constexpr int staleMinutesWithoutProcessId = 10;

/** The longest name a folder entry may have (Linux's file systems, NTFS in UTF-16 units). */
constexpr std::size_t maxNameBytes = 255;

/** The bytes a temporary's name takes beyond its target's name, at most: the
    leading dot, ".", a process id of up to ten digits, "-", 16 random and up
    to 16 counter digits, ".tmp".
*/
constexpr std::size_t temporaryNameOverhead = 1 + 1 + 10 + 1 + 16 + 16 + 4;

/** The target part of the temporaries of a target whose cut name keeps
    nothing: an empty name (the root's), or one that starts with a run of
    continuation bytes (after a lead byte or not) reaching past the cut,
    which is never cut inside. "A" and such a run keep "A". No entry of a
    folder is called ".", so no other target's part is this one.
*/
constexpr const char* nameless = ".";

/** The part of a temporary's name that tells its target: the target's name,
    cut for a long one so that the whole name stays within the limit, and
    never empty, as a sweep for an empty part would take every target's
    temporaries. Writer and sweep must cut alike.
*/
juce::String targetPart (const juce::String& targetName)
{
    const auto part = Utf8Text::leadingBytes (targetName, maxNameBytes - temporaryNameOverhead);
    return part.isEmpty() ? juce::String (nameless) : part;
}

int currentProcessId()
{
#if JUCE_WINDOWS
    return (int) ::_getpid();
#else
    return (int) ::getpid();
#endif
}

/** Whether a process of that id runs on this machine. Where that cannot be
    told, it is taken to run: a temporary kept too long costs only space.
*/
bool isProcessRunning (int processId)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (processId);
    return true;
#else
    // EPERM: it runs, under another user.
    return ::kill ((pid_t) processId, 0) == 0 || errno == EPERM;
#endif
}

bool isLowerHex (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdef");
}

/** Splits a temporary's name into its target's name and the writer's process
    id (0 for the form without one); false for any other name.
*/
bool parseTemporaryName (const juce::String& fileName, juce::String& targetName, int& processId)
{
    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (".tmp"))
        return false;

    const auto core = fileName.substring (1, fileName.length() - 4);
    const auto dot = core.lastIndexOfChar ('.');

    if (dot <= 0)
        return false;

    const auto tag = core.substring (dot + 1);
    const auto dash = tag.indexOfChar ('-');
    const auto digits = dash < 0 ? juce::String() : tag.substring (0, dash);
    const auto unique = tag.substring (dash + 1);

    // 16 random digits and at least one of the counter.
    if (unique.length() < 17 || ! isLowerHex (unique))
        return false;

    processId = 0;

    if (dash >= 0)
    {
        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789") || digits.getIntValue() <= 0)
            return false;

        processId = digits.getIntValue();
    }

    targetName = core.substring (0, dot);
    return true;
}

/** Removes the stale temporaries in folder whose names match wildcard and
    whose target's part isOwnTarget accepts (every one without it).
*/
int removeStale (const juce::File& folder, const juce::String& wildcard,
                 const std::function<bool (const juce::String& targetName)>& isOwnTarget)
{
    if (! folder.isDirectory())
        return 0;

    const auto self = currentProcessId();
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (staleMinutesWithoutProcessId);
    int removed = 0;

    for (const auto& file : FolderScan::files (folder, false, wildcard))
    {
        juce::String targetName;
        int processId = 0;

        if (! parseTemporaryName (file.getFileName(), targetName, processId))
            continue;

        if (isOwnTarget != nullptr && ! isOwnTarget (targetName))
            continue;

        // A writer of this process may be at work on it; one of another
        // process is stale once that process is gone. A name from before
        // names carried the id can only be judged by its age.
        const auto stale = processId != 0 ? processId != self && ! isProcessRunning (processId)
                                          : file.getLastModificationTime() < oldest;

        if (stale && file.deleteFile())
            ++removed;
    }

    return removed;
}

/** Flushes a file's or folder's content to the disk. A file system that
    cannot flush (EINVAL, EROFS) counts as done: there is nothing more to ask.
*/
bool syncToDisk (const juce::File& file, bool isFolder)
{
    if (AtomicFile::onSync != nullptr)
        AtomicFile::onSync (file);

#if JUCE_WINDOWS
    juce::ignoreUnused (isFolder);
    return true;
#else
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));

    if (fd < 0)
        return false;

    int result = 0;

    do
        result = ::fsync (fd);
    while (result != 0 && errno == EINTR);

    const auto ok = result == 0 || errno == EINVAL || errno == EROFS;
    ::close (fd);
    return ok;
#endif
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
        const auto name = "." + targetPart (target.getFileName()) + "." + juce::String (currentProcessId()) + "-" + hex64 (randomBits())
                        + juce::String::toHexString ((juce::int64) number) + ".tmp";
        const auto sibling = target.getSiblingFile (name);

        if (! sibling.exists())
            return sibling;
    }
}

bool AtomicFile::isTemporaryName (const juce::String& fileName, int& processId)
{
    juce::String targetName;
    return parseTemporaryName (fileName, targetName, processId);
}

int AtomicFile::removeStaleTemporaries (const juce::File& folder)
{
    return removeStale (folder, "*.tmp", nullptr);
}

int AtomicFile::removeStaleTemporaries (const juce::File& folder,
                                        const std::function<bool (const juce::String& targetName)>& isOwnTarget)
{
    if (isOwnTarget == nullptr)
        return 0;

    return removeStale (folder, "*.tmp", isOwnTarget);
}

int AtomicFile::removeStaleSiblings (const juce::File& target)
{
    if (target == juce::File())
        return 0;

    const auto part = targetPart (target.getFileName());
    return removeStale (target.getParentDirectory(), "." + part + ".*.tmp",
                        [&part] (const juce::String& targetName) { return targetName == part; });
}

bool AtomicFile::replace (const juce::File& temporary, const juce::File& target)
{
    if (temporary == juce::File() || target == juce::File())
        return false;

    // Without the flush a power loss soon after the rename can leave the
    // target's new name on an empty or partly written file.
    if (! syncToDisk (temporary, false))
        return false;

#if JUCE_WINDOWS
    if (! temporary.replaceFileIn (target))
        return false;
#else
    // Not File::replaceFileIn: when the rename fails it falls back to deleting
    // the target and copying, which is neither atomic nor safe for a folder.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return false;

    // The rename is in place; a folder that cannot be flushed only leaves it
    // less sure to survive a power loss.
    syncToDisk (target.getParentDirectory(), true);
#endif

    // Earlier writers of this target that were killed left their temporaries
    // here, in what may be the user's own folder.
    removeStaleSiblings (target);
    return true;
}

bool AtomicFile::placeIfAbsent (const juce::File& temporary, const juce::File& target)
{
    if (temporary == juce::File())
        return false;

    bool placed = false;

    if (target != juce::File() && syncToDisk (temporary, false))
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
        {
            syncToDisk (target.getParentDirectory(), true);
            removeStaleSiblings (target);
            return true; // the temporary's name is gone with the rename
        }

        // Only a file system (or kernel) without the flag gets the second way.
        tryLink = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
        #endif

        // link() fails with EEXIST when the target is there: the same one-step test.
        if (tryLink)
            placed = ::link (from.toRawUTF8(), to.toRawUTF8()) == 0;
       #endif
    }

    removeIfPresent (temporary);

    if (placed)
        syncToDisk (target.getParentDirectory(), true);

    // Earlier writers of this target that were killed, as replace() sweeps them.
    removeStaleSiblings (target);
    return placed;
}
