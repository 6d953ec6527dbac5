#include "model/PosInfoEventBus.h"

#include "model/EventListenerList.h"

namespace
{
// The spin lock is the writer lock: subscribers are short-lived editors and
// previews, and emitting never takes it.
using PosInfoListenerList = EventListenerList<void (PosInfo&), juce::SpinLock>;

PosInfoListenerList& posInfoListeners()
{
    static PosInfoListenerList list; // built on first use
    return list;
}
} // namespace

int PosInfoEventBus::subscribe (Callback callback)
{
    return posInfoListeners().subscribe (std::move (callback));
}

void PosInfoEventBus::unsubscribe (int id)
{
    posInfoListeners().unsubscribe (id);
}

void PosInfoEventBus::emit (PosInfo info)
{
    posInfoListeners().emit (info);
}
