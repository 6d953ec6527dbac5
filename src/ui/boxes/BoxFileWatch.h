#pragma once

#include <juce_core/juce_core.h>

/** The watch on the audio file of the box a sample or loop editor shows: a
    changed modification time, looked at every pollEvery ticks of the
    editor's timer, means another program saved the file and the box must be
    loaded again. A file missing when the watch starts, or deleted since,
    never counts as changed.

    The editor says when the file's time is its own (the file was opened
    into the box, or the editor wrote its metadata) so that it is no change.
    Message thread.
*/
class BoxFileWatch
{
public:
    static constexpr int pollEvery = 15;

    /** An existing regular file (a directory counts as missing). */
    static bool isExistingFile (const juce::String& path);

    /** Its modification time, 0 when it is not an existing file. */
    static juce::int64 readFileTime (const juce::String& path);

    /** Watches path afresh: its time now, the tick count from 0. */
    void start (const juce::String& path);

    /** The time path has now is the known one. */
    void takeTimeOf (const juce::String& path);

    /** One tick of the editor's timer: on every pollEvery-th, whether the
        file at path changed since its known time (which then becomes the new one).
    */
    bool tick (const juce::String& path);

    juce::int64 fileTime = 0; ///< the known modification time; 0: the file was missing
    int pollTicks = 0;
};
