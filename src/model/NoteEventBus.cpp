/*
 * Forwards subscribe, unsubscribe and emit to one function-local list shared by the whole process,
 * so senders and receivers meet at the same listeners without passing an object around.
 */
#include "model/NoteEventBus.h"

#include "model/EventListenerList.h"

namespace
{
using NoteListenerList = EventListenerList<void (int, bool, int, int, int)>;

NoteListenerList& noteListeners()
{
    static NoteListenerList list; // built on first use
    return list;
}
} // namespace

int NoteEventBus::subscribe (Callback callback)
{
    return noteListeners().subscribe (std::move (callback));
}

void NoteEventBus::unsubscribe (int id)
{
    noteListeners().unsubscribe (id);
}

void NoteEventBus::emit (int sampleOffset, bool noteOn, int note, int velocity, int group)
{
    noteListeners().emit (sampleOffset, noteOn, note, velocity, group);
}
