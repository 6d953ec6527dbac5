#pragma once

#include <juce_core/juce_core.h>

/** A writer's temporary sibling of a target (AtomicFile::uniqueSibling's
    name), created empty and locked for as long as this object lives.

    The lock is how a sweep in any process tells that the writer is at work,
    also across PID namespaces, where a process id in the name would mean
    nothing: the kernel drops it when the writer's process ends, however it
    ends. Fill the file through its name, then hand the name to
    AtomicFile::replace() or placeIfAbsent() while this object still lives.

    Any thread; blocking file-system I/O.
*/
class LockedTemporary
{
public:
    /** Creates and locks the temporary of target. When it cannot be created
        (folder missing, no access) getFile() still names it, and writing to
        it fails as it would have.
    */
    explicit LockedTemporary (const juce::File& target);

    /** Removes the file, unless it has been moved into place, then drops the lock. */
    ~LockedTemporary();

    /** The temporary; juce::File() for juce::File(). */
    const juce::File& getFile() const noexcept { return file; }

    /** What removeIfUnlocked() did. */
    enum class Sweep
    {
        removed, ///< no writer held it
        kept, ///< a writer holds it, or it is gone
        cannotTell ///< it could not be opened or its file system takes no locks
    };

    /** Removes a temporary of this form whose writer is gone: one whose lock
        this call can take. Never waits for a lock.
    */
    static Sweep removeIfUnlocked (const juce::File& temporary);

private:
    juce::File file;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (LockedTemporary)
};
