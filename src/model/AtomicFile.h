#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The one place where a finished temporary file is put in place of its target.

    Every file the program writes is first written completely to a uniquely
    named sibling of its target (same folder, so the final step is a rename on
    one file system), then moved over the target in one step. A reader sees the
    old file or the new one, never a half-written one, and a failed write never
    costs the old file.

    Before the rename the temporary is flushed to the disk, and after it the
    folder, so that after a power loss the target is the old file or the new
    one. A writer killed midway leaves its temporary behind: the sweeps below
    remove those whose writer is gone. Its writer holds a lock on it
    (LockedTemporary) from before it has its name until it is placed or
    removed, and a sweep removes only one whose lock it can take itself.

    Functions of the file system; any thread. Failures are return values.
*/
struct AtomicFile
{
    AtomicFile() = delete;

    /** A sibling of target that does not exist yet, named
        ".<target name>.locked-<random hex>.tmp", for LockedTemporary to
        create. The name carries a process-wide counter and a random part, so
        two writers (threads or processes) never get the same one. A target
        name too long for the whole to fit the 255 bytes a name may take is
        cut at a character (Utf8Text::leadingBytes) in the temporary's; one
        of which nothing is left stands as ".", which names no target.
        Nothing is created on disk. Gives juce::File() for juce::File().
    */
    static juce::File uniqueSibling (const juce::File& target);

    /** The forms of the temporaries' names, each with its sign that the
        writer is gone. The unique part is 17 or more lowercase hex digits.
    */
    enum class NameForm
    {
        none, ///< not a temporary's
        locked, ///< ".<target name>.locked-<unique>.tmp": uniqueSibling()'s
        processId, ///< ".<target name>.<process id>-<unique>.tmp": earlier versions'
        plain ///< ".<target name>.<unique>.tmp": the versions before those
    };

    /** The form of fileName; processId is set to the id it carries, 0 when
        it carries none.
    */
    [[nodiscard]] static NameForm nameForm (const juce::String& fileName, int& processId);

    /** Removes the stale temporaries directly inside folder: files with one of
        nameForm()'s names whose writer is gone. A locked one is stale when
        its lock can be taken (where it cannot be tried, when it has not been
        written for 10 minutes); one with a process id when no process of that
        id runs here, when the id is this process's own (its writers name
        theirs the locked way, so it is an earlier process's, such as a
        namespace's PID 1 before a restart), or when it has not been written
        for 10 minutes (its writer may be in another PID namespace, where the
        id means something else); a plain one when it has not been written
        for 10 minutes. Nothing else is touched, and no subfolder. Returns the
        number of files removed. Any thread.

        The folder counts as swept for removeStaleTemporariesOnce().
    */
    static int removeStaleTemporaries (const juce::File& folder);

    /** removeStaleTemporaries() for the temporaries whose target's name
        isOwnTarget accepts: a writer's own, in a folder others may write to.
    */
    static int removeStaleTemporaries (const juce::File& folder,
                                       const std::function<bool (const juce::String& targetName)>& isOwnTarget);

    /** removeStaleTemporaries (folder, isOwnTarget) once per run: only the
        first call of this process for folder and scope (a name for what
        isOwnTarget accepts, never starting with "/") sweeps; later ones, and
        every one after removeStaleTemporaries (folder), return 0 at once. So
        a write into a folder of thousands of files does not list them all.
        What a writer killed later in the run leaves stays for the next run.
        Thread-safe.
    */
    static int removeStaleTemporariesOnce (const juce::File& folder, const juce::String& scope,
                                           const std::function<bool (const juce::String& targetName)>& isOwnTarget);

    /** removeStaleTemporaries() for the temporaries of target only, in
        target's folder, which may be the user's: only what a writer of target
        left there is looked at.
    */
    static int removeStaleSiblings (const juce::File& target);

    /** Test hook: called with each folder a sweep lists. */
    static inline std::function<void (const juce::File&)> onSweep;

    /** Test hook: called with each file and folder flushed to the disk. */
    static inline std::function<void (const juce::File&)> onSync;

    /** Opens how a writer's sibling is opened: tests hand in failing streams. */
    using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

    /** Opens file for writing from its start (a file that exists is emptied),
        buffered; nullptr when it cannot be opened.
    */
    static std::unique_ptr<juce::OutputStream> openForWriting (const juce::File& file);

    /** Moves temporary over target in one step (a rename), replacing a target
        that exists, with temporary flushed to the disk first and the folder
        after. Returns false and leaves both files as they were when the flush
        or the rename fails (target's folder missing, another file system, no
        access, a failing disk). Once target is in place, the stale temporaries
        of target beside it are removed (removeStaleSiblings()), the first
        time in this run only, as removeStaleTemporariesOnce() sweeps.
    */
    [[nodiscard]] static bool replace (const juce::File& temporary, const juce::File& target);

    /** Puts temporary in place of target only when target does not exist, with
        the test and the placing as one step, so of two writers racing for one
        target exactly one succeeds and the other's file is dropped.

        Returns true when this call placed the file; false when target already
        existed, the flush failed or the file system refused. In every case
        temporary no longer exists afterwards. Flushes like replace(). Sweeps
        nothing: its targets are many new files of one folder, which their
        writer sweeps once (removeStaleTemporariesOnce()).
    */
    [[nodiscard]] static bool placeIfAbsent (const juce::File& temporary, const juce::File& target);
};
