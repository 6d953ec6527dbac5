#pragma once

#include <functional>

/** The process-wide channel for note-on and note-off requests (the note box
    editor's preview), received by the controller and instrument panels,
    which turn them into MIDI messages on the group's channel.

    Emitting never allocates, locks or waits. Callbacks run on the emitting
    thread. Nested emission and subscription changes follow the snapshot rule
    of EventListenerList. The list is created on first use and destroyed at
    exit.
*/
class NoteEventBus
{
public:
    /** (sampleOffset inside the current block, noteOn, note, velocity, group
        1-8 or 0 for any group). Receivers mask the note to 7 bits and limit
        the velocity to 127.
    */
    using Callback = std::function<void (int sampleOffset, bool noteOn, int note, int velocity, int group)>;

    NoteEventBus() = delete;

    /** Adds a listener and returns its id (0 for the first in the process,
        then one more each time; never reused). Not on the audio thread.
    */
    static int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener (it may
        wait for such an emission to end). Not on the audio thread.
    */
    static void unsubscribe (int id);

    /** Calls every listener in subscription order. Any thread; real-time safe. */
    static void emit (int sampleOffset, bool noteOn, int note, int velocity, int group);
};
