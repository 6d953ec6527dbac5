#pragma once

#include "model/EventListenerList.h"
#include "model/LaunchpadEvent.h"

#include <functional>

/** Carries pad and button events: from the controller (audio thread), from
    the on-screen grid and from undo and redo (message thread).

    One instance lives in the context. Emitting never allocates, locks or
    waits, so the audio thread may emit while the message thread subscribes
    or unsubscribes. Callbacks run on the emitting thread. Nested emission
    and subscription changes from inside a listener follow the snapshot rule
    of EventListenerList.
*/
class LaunchpadEventBus
{
public:
    using Callback = std::function<void (LaunchpadEvent&)>;

    LaunchpadEventBus() = default;

    /** Adds a listener and returns its id (0 for the first on this bus, then
        one more each time; never reused). Any thread except the audio thread
        (it allocates).
    */
    int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener (it may
        wait for such an emission to end). Not on the audio thread.
    */
    void unsubscribe (int id);

    /** Calls every listener in subscription order with a reference to this
        copy of the event. Any thread; real-time safe.
    */
    void emit (LaunchpadEvent event);

private:
    EventListenerList<void (LaunchpadEvent&)> listeners;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadEventBus)
};
