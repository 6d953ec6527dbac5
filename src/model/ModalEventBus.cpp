/*
 * Forwards to the listener list; emit owns its payload, so it can move it on without another copy.
 */
#include "model/ModalEventBus.h"

int ModalEventBus::subscribe (Callback callback)
{
    return listeners.subscribe (std::move (callback));
}

void ModalEventBus::unsubscribe (int id)
{
    listeners.unsubscribe (id);
}

void ModalEventBus::emit (ModalTypes type, juce::var payload)
{
    listeners.emit (type, std::move (payload));
}
