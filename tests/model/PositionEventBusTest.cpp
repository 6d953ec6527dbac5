/*
 * Exercises a bus that keeps the last transport record and calls its listeners when a compared
 * value changes. The record is shared by the whole process, so tests first emit a known baseline
 * and then measure what emitIfChanged does with a variation of it. Storing and notifying are
 * checked separately: a store can succeed without a call, and emit can call listeners without
 * storing while another thread holds the record lock. Listeners are subscribed after the baseline
 * so that it does not count, and they unsubscribe before the next test.
 */
#include "model/PositionEventBus.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using Info = PositionEventBus::PositionInfo;

// Exact comparison of doubles is fine here because the defaults are assigned, not computed. The
// sample time takes no part in the check.
bool isDefaultTransport (const Info& i)
{
    return i.bpm == 120.0 && i.timeSigNumerator == 4 && i.timeSigDenominator == 4 && i.ppqPosition == 0.0
        && i.timeInSeconds == 0.0 && ! i.isPlaying && ! i.isRecording && ! i.isLooping
        && i.ppqLoopStart == 0.0 && i.ppqLoopEnd == 0.0;
}

/** A playing transport that differs from the default in every compared field. */
Info baseline()
{
    Info i;
    i.bpm = 97.0;
    i.timeSigNumerator = 3;
    i.timeSigDenominator = 4;
    i.timeInSamples = 44100;
    i.timeInSeconds = 1.0;
    i.ppqPosition = 1.6;
    i.isPlaying = true;
    i.isRecording = false;
    i.ppqLoopStart = 4.0;
    i.ppqLoopEnd = 12.0;
    i.isLooping = true;
    return i;
}

// Collects copies of what it is sent. The callback captures this, so an instance has to stay where
// it was built; received is declared before id so that the vector exists by the time the
// constructor subscribes.
struct Listener
{
    Listener() : id (PositionEventBus::subscribe ([this] (Info& i) { received.push_back (i); })) {}
    ~Listener() { PositionEventBus::unsubscribe (id); }

    std::vector<Info> received;
    const int id;
};

//==============================================================================
TEST (PositionEventBus, FreshProcessHoldsTheDefaultTransport)
{
    // The threadsafe style starts the test binary again for the child, which runs just this test.
    // Its record is therefore untouched by emissions from other tests, which a plain check in this
    // process could not guarantee. Exit code 0 reports a match.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (isDefaultTransport (PositionEventBus::getLastPosition()) ? 0 : 1),
                 ::testing::ExitedWithCode (0), "");

    EXPECT_TRUE (isDefaultTransport (PositionEventBus::defaultPosition()));
}

// Each row applies one edit to the baseline and states whether listeners hear of it. A change from
// 3/4 to 7/8 alone, for example, returns false and calls nobody, yet the new record is stored.
TEST (PositionEventBus, EmitsOnlyWhenAComparedTransportValueChanges)
{
    const struct
    {
        const char* change;
        std::function<void (Info&)> apply;
        bool emits;
    } table[] {
        { "tempo", [] (Info& i) { i.bpm = 98.0; }, true },
        { "ppq position", [] (Info& i) { i.ppqPosition = 1.7; }, true },
        { "seconds", [] (Info& i) { i.timeInSeconds = 1.01; }, true },
        { "stopped", [] (Info& i) { i.isPlaying = false; }, true },
        { "recording", [] (Info& i) { i.isRecording = true; }, true },
        { "loop start", [] (Info& i) { i.ppqLoopStart = 0.0; }, true },
        { "loop end", [] (Info& i) { i.ppqLoopEnd = 16.0; }, true },
        { "nothing", [] (Info&) {}, false },
        { "time signature only", [] (Info& i) { i.timeSigNumerator = 7; i.timeSigDenominator = 8; }, false },
        { "sample time only", [] (Info& i) { i.timeInSamples = 99; }, false },
        { "looping flag", [] (Info& i) { i.isLooping = false; }, true },
    };

    for (const auto& row : table)
    {
        // Resets the shared record, since the row before left its own changed values there.
        PositionEventBus::emit (baseline());

        Info changed = baseline();
        row.apply (changed);

        // Subscribed after the baseline went out, so received holds just what emitIfChanged sends.
        const Listener listener;
        EXPECT_EQ (PositionEventBus::emitIfChanged (changed), row.emits) << row.change;

        if (row.emits)
        {
            ASSERT_EQ (listener.received.size(), 1u) << row.change;
            EXPECT_EQ (listener.received[0], changed) << row.change;
            EXPECT_EQ (PositionEventBus::getLastPosition(), changed) << row.change;

            // The same values again are no change.
            EXPECT_FALSE (PositionEventBus::emitIfChanged (changed)) << row.change;
            EXPECT_EQ (listener.received.size(), 1u) << row.change;
        }
        else
        {
            EXPECT_TRUE (listener.received.empty()) << row.change;
            // Stored all the same, without calling anybody.
            EXPECT_EQ (PositionEventBus::getLastPosition(), changed) << row.change;
        }
    }
}

TEST (PositionEventBus, RepeatedNaNTempoIsNoChange)
{
    // NaN compares unequal even to itself, so a plain != on the tempo would report a change on
    // each repeated call. Here the repeat returns false, the return to 97.0 returns true, and the
    // listener ends with one record.
    Info odd = baseline();
    odd.bpm = std::numeric_limits<double>::quiet_NaN();
    PositionEventBus::emit (odd);

    const Listener listener;
    EXPECT_FALSE (PositionEventBus::emitIfChanged (odd));
    EXPECT_TRUE (PositionEventBus::emitIfChanged (baseline()));
    EXPECT_EQ (listener.received.size(), 1u);
}

TEST (PositionEventBus, ListenerChangesDoNotReachTheStoredRecord)
{
    PositionEventBus::emit (baseline());

    // Callbacks take a non-const reference and may write to it. This one sets the tempo to 1.0
    // while the move from 1.6 to 2.0 is emitted; the record must still read 97.0, so it cannot
    // share the object the listeners get.
    const int id = PositionEventBus::subscribe ([] (Info& i) { i.bpm = 1.0; });
    Info next = baseline();
    next.ppqPosition = 2.0;
    EXPECT_TRUE (PositionEventBus::emitIfChanged (next));
    PositionEventBus::unsubscribe (id);

    EXPECT_EQ (PositionEventBus::getLastPosition().bpm, 97.0);
}

// The change check and the stored record on top of the shared emission.
TEST (PositionEventBus, EmittingAChangeToEightListenersAllocatesNothing)
{
    PositionEventBus::emit (baseline());

    int calls = 0;
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back (PositionEventBus::subscribe ([&calls] (Info&) { ++calls; }));

    Info next = baseline();
    next.ppqPosition = 3.0;

    // Counting starts after the subscriptions, because filling ids allocates. The count is read
    // straight after the emission, before further test code can add to it.
    AllocationCounter counter;
    EXPECT_TRUE (PositionEventBus::emitIfChanged (next));
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (calls, 8);

    for (int id : ids)
        PositionEventBus::unsubscribe (id);
}

//==============================================================================
/** A reader holds the record lock on one thread while another stores: the
    store must come back without waiting for the lock and leave the previous
    record in place. */
TEST (PositionEventBus, AStoreWhileAReaderHoldsTheLockKeepsThePreviousRecordWithoutWaiting)
{
    using Store = std::function<bool (const Info&)>;

    // The two ways to store differ when the lock is taken: emitIfChanged gives up and returns
    // false without calling anybody, while emit still calls its listeners. The second lambda
    // returns a fixed true so that both fit one signature.
    const struct
    {
        const char* what;
        Store store;
        bool emits;
    } stores[] {
        { "emitIfChanged", [] (const Info& i) { return PositionEventBus::emitIfChanged (i); }, false },
        { "emit", [] (const Info& i) { PositionEventBus::emit (i); return true; }, true },
    };

    for (const auto& row : stores)
    {
        SCOPED_TRACE (row.what);
        PositionEventBus::emit (baseline());

        Info next = baseline();
        next.bpm = 133.0;
        next.ppqPosition = 9.0;

        std::atomic<bool> held { false }, release { false }, stored { false };
        std::atomic<int> calls { 0 };
        const int id = PositionEventBus::subscribe ([&calls] (Info&) { ++calls; });

        std::thread reader ([&] {
            // Held until release is set, which keeps the lock taken for the whole of the store
            // under test.
            const juce::SpinLock::ScopedLockType lock (PositionEventBus::getRecordLock());
            held = true;

            while (! release)
                std::this_thread::yield();
        });

        // The store may start only once the lock is really held; otherwise it could slip in first
        // and succeed.
        while (! held)
            std::this_thread::yield();

        bool emitted = false;
        std::thread audio ([&] { emitted = row.store (next); stored = true; });

        // A store that waited for the lock would still be inside after this
        // (a hang limit only: the store takes microseconds).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! stored && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        // Taken before the lock is released, because a store that had been waiting would finish
        // soon afterwards and look the same.
        const bool returnedWhileHeld = stored;
        // Must come before the joins: the reader loops until it sees this, and a store stuck on
        // the lock would never end, turning a failed check into a hang.
        release = true;
        reader.join();
        audio.join();
        // Comes after both joins, so the callback, which refers to the local calls, is no longer
        // running on the other thread.
        PositionEventBus::unsubscribe (id);

        EXPECT_TRUE (returnedWhileHeld);
        EXPECT_EQ (emitted, row.emits);
        EXPECT_EQ (calls.load(), row.emits ? 1 : 0);
        EXPECT_EQ (PositionEventBus::getLastPosition(), baseline());

        // Once the reader has let go, the next block's store goes through.
        EXPECT_TRUE (PositionEventBus::emitIfChanged (next));
        EXPECT_EQ (PositionEventBus::getLastPosition(), next);
    }
}
} // namespace
