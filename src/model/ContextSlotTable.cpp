/*
 * Answers a slot look-up by forwarding it to the Context under its slotLock.
 */
#include "model/ContextSlotTable.h"

#include "model/Context.h"

ContextSlotTable::ContextSlotTable (Context& contextToUse)
    : context (contextToUse)
{
}

bool ContextSlotTable::hasSlot (int id) const
{
    const juce::ScopedLock lock (context.slotLock);
    return context.hasSlot (id);
}
