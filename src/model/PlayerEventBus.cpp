#include "model/PlayerEventBus.h"

#include "model/EventListenerList.h"

namespace
{
EventListenerList<void (PlayerEvent&)>& playerListeners()
{
    // Built on first use, so subscribers constructed from other static
    // objects find it ready.
    static EventListenerList<void (PlayerEvent&)> list;
    return list;
}
} // namespace

int PlayerEventBus::subscribe (Callback callback)
{
    return playerListeners().subscribe (std::move (callback));
}

void PlayerEventBus::unsubscribe (int id)
{
    playerListeners().unsubscribe (id);
}

void PlayerEventBus::emit (int type, int value, int boxId, int extra, int page)
{
    PlayerEvent event;
    event.type = type;
    event.value = value;
    event.boxId = boxId;
    event.extra = extra;
    event.page = page;

    playerListeners().emit (event);
}
