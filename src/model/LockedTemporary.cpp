#include "model/LockedTemporary.h"

#include "model/AtomicFile.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace
{
#if ! JUCE_WINDOWS
/** flock(), not fcntl() locks: it belongs to the open file, so the writer's
    other descriptors of it (the stream that fills it, the flush before the
    rename) can open and close it without dropping the lock.
*/
bool lockWithoutWaiting (int fd)
{
    return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
}

/** The temporary at path, created and locked; -1 when it cannot be created. */
int createLocked (const juce::File& file)
{
    const auto path = file.getFullPathName();

#if defined(O_TMPFILE)
    // Made without a name, locked, and only then named: no sweep can see it
    // unlocked while its writer lives, so none needs to spare young files.
    auto fd = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);

    if (fd >= 0)
    {
        const auto self = "/proc/self/fd/" + std::to_string (fd);

        if (lockWithoutWaiting (fd) && ::linkat (AT_FDCWD, self.c_str(), AT_FDCWD, path.toRawUTF8(), AT_SYMLINK_FOLLOW) == 0)
            return fd;

        ::close (fd);
    }
#endif

    // Without unnamed files (an older kernel, a file system without them, no
    // /proc): named first and locked at once. A sweep that comes between the
    // two calls takes the file for a dead writer's; this writer's placing
    // then fails and is reported, and the target stays as it was. Sparing
    // young files would close that gap only by keeping a killed writer's
    // temporary past the next start's sweep.
    fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

    // A file system without locks leaves it unlocked: sweeps then judge it by its age.
    if (fd >= 0)
        lockWithoutWaiting (fd);

    return fd;
}
#endif
} // namespace

LockedTemporary::LockedTemporary (const juce::File& target) : file (AtomicFile::uniqueSibling (target))
{
    if (file == juce::File())
        return;

#if JUCE_WINDOWS
    file.create();
#else
    descriptor = createLocked (file);
#endif
}

LockedTemporary::~LockedTemporary()
{
    // The name goes while the lock is still held. After a placing the name is
    // the target's, and this one names nothing.
    if (file != juce::File())
    {
#if JUCE_WINDOWS
        file.deleteFile();
#else
        ::unlink (file.getFullPathName().toRawUTF8());
#endif
    }

#if ! JUCE_WINDOWS
    if (descriptor >= 0)
        ::close (descriptor);
#endif
}

LockedTemporary::Sweep LockedTemporary::removeIfUnlocked (const juce::File& temporary)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (temporary);
    return Sweep::cannotTell;
#else
    const auto path = temporary.getFullPathName();
    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);

    if (fd < 0)
        return errno == ENOENT ? Sweep::kept : Sweep::cannotTell;

    auto result = Sweep::kept;

    if (lockWithoutWaiting (fd))
    {
        // Removed while this lock is held. No writer takes the name again: a
        // writer's name is new, and its creation fails on one that exists.
        if (::unlink (path.toRawUTF8()) == 0)
            result = Sweep::removed;
    }
    else if (errno != EWOULDBLOCK)
    {
        result = Sweep::cannotTell;
    }

    ::close (fd);
    return result;
#endif
}
