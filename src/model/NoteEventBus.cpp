#include "model/NoteEventBus.h"

#include "model/EventListenerList.h"

namespace
{
using NoteListenerList = EventListenerList<void (int, bool, int, int, int)>;

NoteListenerList& listeners()
{
    static NoteListenerList list; // built on first use
    return list;
}
} // namespace

int NoteEventBus::subscribe (Callback callback)
{
    return listeners().subscribe (std::move (callback));
}

void NoteEventBus::unsubscribe (int id)
{
    listeners().unsubscribe (id);
}

void NoteEventBus::emit (int sampleOffset, bool noteOn, int note, int velocity, int group)
{
    listeners().emit (sampleOffset, noteOn, note, velocity, group);
}
