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

    Pure functions of the file system; any thread. Failures are return values.
*/
struct AtomicFile
{
    AtomicFile() = delete;

    /** A sibling of target that does not exist yet, named
        ".<target name>.<random hex>.tmp", for writing the new content. The name
        carries a process-wide counter and a random part, so two writers (threads
        or processes) never get the same one. Nothing is created on disk.
        Gives juce::File() for juce::File().
    */
    static juce::File uniqueSibling (const juce::File& target);

    /** Opens how a writer's sibling is opened: tests hand in failing streams. */
    using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

    /** Opens file for writing from its start (a file that exists is emptied),
        buffered; nullptr when it cannot be opened.
    */
    static std::unique_ptr<juce::OutputStream> openForWriting (const juce::File& file);

    /** Moves temporary over target in one step (a rename), replacing a target
        that exists. Returns false and leaves both files as they were when the
        rename fails (target's folder missing, another file system, no access).
    */
    [[nodiscard]] static bool replace (const juce::File& temporary, const juce::File& target);

    /** Puts temporary in place of target only when target does not exist, with
        the test and the placing as one step, so of two writers racing for one
        target exactly one succeeds and the other's file is dropped.

        Returns true when this call placed the file; false when target already
        existed or the file system refused. In every case temporary no longer
        exists afterwards.
    */
    [[nodiscard]] static bool placeIfAbsent (const juce::File& temporary, const juce::File& target);
};
