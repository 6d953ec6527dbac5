#include "model/AtomicFile.h"

#include "model/FolderScan.h"
#include "model/LockedTemporary.h"
#include "model/Utf8Text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>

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

/** A temporary whose writer cannot be told is taken as stale after this long
    unwritten: no writer of ours stays that long between two writes.
*/
constexpr int staleMinutesUnwritten = 10;

/** What tells a temporary of uniqueSibling() from one of earlier versions. */
constexpr const char* lockedMark = "locked";

/** The longest name a folder entry may have (Linux's file systems, NTFS in UTF-16 units). */
constexpr std::size_t maxNameBytes = 255;

/** The bytes a temporary's name takes beyond its target's name, at most: the
    leading dot, ".", a process id of up to ten digits (earlier versions'
    names; "locked" is shorter), "-", 16 random and up to 16 counter digits,
    ".tmp". Kept at the longest form, so that earlier versions' temporaries of
    a long target are cut alike.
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
    id (0 for the forms without one).
*/
AtomicFile::NameForm parseTemporaryName (const juce::String& fileName, juce::String& targetName, int& processId)
{
    using Form = AtomicFile::NameForm;

    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (".tmp"))
        return Form::none;

    const auto core = fileName.substring (1, fileName.length() - 4);
    const auto dot = core.lastIndexOfChar ('.');

    if (dot <= 0)
        return Form::none;

    const auto tag = core.substring (dot + 1);
    const auto dash = tag.indexOfChar ('-');
    const auto prefix = dash < 0 ? juce::String() : tag.substring (0, dash);
    const auto unique = tag.substring (dash + 1);

    // 16 random digits and at least one of the counter.
    if (unique.length() < 17 || ! isLowerHex (unique))
        return Form::none;

    processId = 0;
    auto form = Form::plain;

    if (prefix == lockedMark)
    {
        form = Form::locked;
    }
    else if (dash >= 0)
    {
        if (prefix.isEmpty() || prefix.length() > 9 || ! prefix.containsOnly ("0123456789") || prefix.getIntValue() <= 0)
            return Form::none;

        processId = prefix.getIntValue();
        form = Form::processId;
    }

    targetName = core.substring (0, dot);
    return form;
}

/** Whether the writer of a temporary of that form is gone. May remove the
    file itself: a locked one is removed while the sweep holds its lock.
*/
bool isStale (const juce::File& file, AtomicFile::NameForm form, int processId, juce::Time oldest, bool& removed)
{
    using Form = AtomicFile::NameForm;
    removed = false;

    if (form == Form::locked)
    {
        const auto sweep = LockedTemporary::removeIfUnlocked (file);
        removed = sweep == LockedTemporary::Sweep::removed;

        if (sweep != LockedTemporary::Sweep::cannotTell)
            return removed;
    }
    else if (form == Form::processId)
    {
        // This process's writers lock theirs, so its own id in this form is
        // an earlier process's, such as a namespace's PID 1 before a restart.
        if (processId == currentProcessId() || ! isProcessRunning (processId))
            return true;
    }

    // The id may be of a writer in another PID namespace, where a process of
    // that id here says nothing; what cannot be told is judged by its age.
    return file.getLastModificationTime() < oldest;
}

/** Removes the stale temporaries in folder whose names match wildcard and
    whose target's part isOwnTarget accepts (every one without it).
*/
int removeStale (const juce::File& folder, const juce::String& wildcard,
                 const std::function<bool (const juce::String& targetName)>& isOwnTarget)
{
    if (! folder.isDirectory())
        return 0;

    if (AtomicFile::onSweep != nullptr)
        AtomicFile::onSweep (folder);

    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (staleMinutesUnwritten);
    int removed = 0;

    for (const auto& file : FolderScan::files (folder, false, wildcard))
    {
        juce::String targetName;
        int processId = 0;
        const auto form = parseTemporaryName (file.getFileName(), targetName, processId);

        if (form == AtomicFile::NameForm::none)
            continue;

        if (isOwnTarget != nullptr && ! isOwnTarget (targetName))
            continue;

        bool removedByCheck = false;

        if (isStale (file, form, processId, oldest, removedByCheck) && (removedByCheck || file.deleteFile()))
            ++removed;
    }

    return removed;
}

/** Records that this process sweeps folder for scope; false when it already
    did, or swept the whole folder (the empty scope).
*/
bool firstSweep (const juce::File& folder, const juce::String& scope)
{
    // Never destroyed: a sweep may come while statics are being torn down.
    static auto* mutex = new std::mutex();
    static auto* swept = new std::set<juce::String>();

    const auto path = folder.getFullPathName() + "\n";
    const std::lock_guard<std::mutex> lock (*mutex);

    if (swept->count (path) != 0)
        return false;

    return swept->insert (path + scope).second;
}

/** The scope of a sweep of one target's temporaries: "/" and its part, which
    no other scope is.
*/
juce::String siblingScope (const juce::String& part)
{
    return "/" + part;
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
        const auto name = "." + targetPart (target.getFileName()) + "." + lockedMark + "-" + hex64 (randomBits())
                        + juce::String::toHexString ((juce::int64) number) + ".tmp";
        const auto sibling = target.getSiblingFile (name);

        if (! sibling.exists())
            return sibling;
    }
}

AtomicFile::NameForm AtomicFile::nameForm (const juce::String& fileName, int& processId)
{
    juce::String targetName;
    processId = 0;
    return parseTemporaryName (fileName, targetName, processId);
}

int AtomicFile::removeStaleTemporaries (const juce::File& folder)
{
    if (folder.isDirectory())
        firstSweep (folder, {});

    return removeStale (folder, "*.tmp", nullptr);
}

int AtomicFile::removeStaleTemporariesOnce (const juce::File& folder, const juce::String& scope,
                                            const std::function<bool (const juce::String& targetName)>& isOwnTarget)
{
    jassert (! scope.startsWithChar ('/'));

    // A folder that is not there yet is swept when it is.
    if (isOwnTarget == nullptr || ! folder.isDirectory() || ! firstSweep (folder, scope))
        return 0;

    return removeStale (folder, "*.tmp", isOwnTarget);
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
    if (firstSweep (target.getParentDirectory(), siblingScope (targetPart (target.getFileName()))))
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

    return placed;
}
