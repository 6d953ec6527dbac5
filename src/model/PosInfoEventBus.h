#pragma once

#include <functional>

/** The step position of a beat preview: its listeners keep twice `position`
    as their step position.
*/
struct PosInfo
{
    double position = 0.0;
};

/** The process-wide channel for beat-preview step positions. The processor
    emits on it from its poll on the message thread while the beat preview
    plays (TsAudioProcessor::emitPreviewPosition); the beat preview and the
    beat box editor listen.

    Subscription changes are serialised by the bus's own spin lock. Emitting
    never allocates, locks or waits; callbacks run on the emitting thread and
    follow the snapshot rule of EventListenerList. Created on first use,
    destroyed at exit.
*/
class PosInfoEventBus
{
public:
    using Callback = std::function<void (PosInfo&)>;

    PosInfoEventBus() = delete;

    /** Adds a listener and returns its id (0 for the first in the process,
        then one more each time; never reused). Not on the audio thread.
    */
    static int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener (it may
        wait for such an emission to end). Not on the audio thread.
    */
    static void unsubscribe (int id);

    /** Calls every listener in subscription order with a reference to this
        copy of the record. Any thread; real-time safe.
    */
    static void emit (PosInfo info);
};
