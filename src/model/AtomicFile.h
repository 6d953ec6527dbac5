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
    remove those whose writer is gone.

    Functions of the file system; any thread. Failures are return values.
*/
struct AtomicFile
{
    AtomicFile() = delete;

    /** A sibling of target that does not exist yet, named
        ".<target name>.<process id>-<random hex>.tmp", for writing the new
        content. The name carries a process-wide counter and a random part, so
        two writers (threads or processes) never get the same one, and the
        writing process's id, which tells a sweep whether the writer may still
        be at work. A target name too long for the whole to fit the 255
        bytes a name may take is cut at a character (Utf8Text::leadingBytes)
        in the temporary's; one of which nothing is left stands as ".",
        which names no target.
        Nothing is created on disk. Gives juce::File() for juce::File().
    */
    static juce::File uniqueSibling (const juce::File& target);

    /** Whether fileName is a name uniqueSibling() gives, or gave before names
        carried the process id (".<target name>.<17 or more hex digits>.tmp").
        processId is set to the id the name carries, 0 for the older form.
    */
    [[nodiscard]] static bool isTemporaryName (const juce::String& fileName, int& processId);

    /** Removes the stale temporaries directly inside folder: files with one of
        isTemporaryName()'s names whose writer is gone. A name with a process
        id is stale when no process of that id runs (never one of this
        process: its writers may be at work); one without is stale when it has
        not been written for 10 minutes. Nothing else is touched, and no
        subfolder. Returns the number of files removed. Any thread.
    */
    static int removeStaleTemporaries (const juce::File& folder);

    /** removeStaleTemporaries() for the temporaries whose target's name
        isOwnTarget accepts: a writer's own, in a folder others may write to.
    */
    static int removeStaleTemporaries (const juce::File& folder,
                                       const std::function<bool (const juce::String& targetName)>& isOwnTarget);

    /** removeStaleTemporaries() for the temporaries of target only, in
        target's folder, which may be the user's: only what a writer of target
        left there is looked at.
    */
    static int removeStaleSiblings (const juce::File& target);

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
        of target beside it are removed (removeStaleSiblings()).
    */
    [[nodiscard]] static bool replace (const juce::File& temporary, const juce::File& target);

    /** Puts temporary in place of target only when target does not exist, with
        the test and the placing as one step, so of two writers racing for one
        target exactly one succeeds and the other's file is dropped.

        Returns true when this call placed the file; false when target already
        existed, the flush failed or the file system refused. In every case
        temporary no longer exists afterwards, and the stale temporaries of
        target beside it are removed, as replace() removes them. Flushes like
        replace().
    */
    [[nodiscard]] static bool placeIfAbsent (const juce::File& temporary, const juce::File& target);
};
