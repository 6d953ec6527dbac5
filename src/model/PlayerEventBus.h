#pragma once

#include "model/PlayerEvent.h"

#include <functional>

/** The process-wide channel between the transport controls, the pad logic
    and the loop and beat players (start, stop, per-group actions).

    Emitted on the message thread and on the audio thread; emitting never
    allocates, locks or waits. Callbacks run on the emitting thread and may
    emit again (a player re-announces its stop from inside its handler).
    Nested emission and subscription changes follow the snapshot rule of
    EventListenerList. The list is created on first use and destroyed at exit.
*/
class PlayerEventBus
{
public:
    using Callback = std::function<void (PlayerEvent&)>;

    PlayerEventBus() = delete;

    /** Adds a listener and returns its id (0 for the first in the process,
        then one more each time; never reused). Not on the audio thread.
    */
    static int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener (it may
        wait for such an emission to end). Not on the audio thread.
    */
    static void unsubscribe (int id);

    /** Builds the event and calls every listener in subscription order with
        a reference to it. Any thread; real-time safe.
    */
    static void emit (int type, int value, int boxId, int extra, int page);
};
