/*
 * Hands each call to the listener list; listeners share emit's one event, so changes reach later
 * ones.
 */
#include "model/LaunchpadEventBus.h"

int LaunchpadEventBus::subscribe (Callback callback)
{
    return listeners.subscribe (std::move (callback));
}

void LaunchpadEventBus::unsubscribe (int id)
{
    listeners.unsubscribe (id);
}

void LaunchpadEventBus::emit (LaunchpadEvent event)
{
    listeners.emit (event);
}
