/*
 * Checks that a ContextSlotTable answers hasSlot from the live slot list of its Context, so a slot
 * removed later is gone from the answers too, and that the look-up waits for slotLock.
 */
#include "model/Context.h"
#include "support/SampleSlots.h"
#include "model/ContextSlotTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (ContextSlotTable, AnswersFromTheContextsSlotList)
{
    Context context;
    testSupport::addSlotFor (context, 3, -1, 0);
    testSupport::addSlotFor (context, 512, -1, 0);
    testSupport::addSlotFor (context, Context::previewSlotId, -1, 0);
    const ContextSlotTable table (context);
    const MissingSampleReloader::SlotTable& seen = table;

    const std::pair<int, bool> cases[] = { { 3, true }, { 512, true }, { Context::previewSlotId, true }, { 1, false }, { 4, false }, { 0, false }, { -1, false } };

    for (const auto& [id, present] : cases)
        EXPECT_EQ (seen.hasSlot (id), present) << id;

    context.removeSlot (3);
    EXPECT_FALSE (seen.hasSlot (3));
}

TEST (ContextSlotTable, LooksUpUnderTheSlotLock)
{
    Context context;
    testSupport::addSlotFor (context, 7, -1, 0);
    const ContextSlotTable table (context);
    std::atomic<bool> answered { false };
    std::thread reader;

    {
        const juce::ScopedLock lock (context.slotLock);
        // The look-up needs a thread of its own: JUCE's CriticalSection is re-entrant and would
        // let the thread that holds it straight through.
        reader = std::thread ([&] {
            EXPECT_TRUE (table.hasSlot (7));
            answered = true;
        });

        // Held by this thread, the lock keeps the look-up waiting.
        juce::Thread::sleep (50);
        EXPECT_FALSE (answered.load());
    }

    // Joining has to wait until the scope above has released the lock, or both threads would wait
    // for each other.
    reader.join();
    EXPECT_TRUE (answered.load());
}
