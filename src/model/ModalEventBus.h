#pragma once

#include "model/EventListenerList.h"
#include "model/ModalTypes.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The channel for application commands and notices: a code and a payload.

    One instance lives in the context. Components subscribe one callback that
    switches on the code and ignores the others, keep the id and unsubscribe
    in their destructor. Emitted on the message thread; callbacks run on the
    emitting thread and may subscribe, unsubscribe and emit again.

    Every emission runs on a snapshot of the listeners: one unsubscribed
    during the emission is still called later in it if it comes later in the
    snapshot, one subscribed during it is first called by the next emission.
    Thread rules are those of EventListenerList.
*/
class ModalEventBus
{
public:
    using Callback = std::function<void (ModalTypes, juce::var)>;

    ModalEventBus() = default;

    /** Adds a listener and returns its id (0 for the first on this bus, then
        one more each time; never reused). Any thread.
    */
    int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener. Any thread.
    */
    void unsubscribe (int id);

    /** Calls every listener in subscription order with the code and its own
        copy of the payload (an object or array payload is shared, not cloned).
        Runs synchronously on the calling thread.
    */
    void emit (ModalTypes type, juce::var payload = {});

private:
    EventListenerList<void (ModalTypes, juce::var)> listeners;

    JUCE_DECLARE_NON_COPYABLE (ModalEventBus)
};
