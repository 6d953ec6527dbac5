// The listener-list contract that every event bus shares (ids, order,
// unsubscribing, nested emission, real-time emission, emission racing
// subscription changes), run over each bus. Each bus's own payload is tested
// in its own file.
#include "model/LaunchpadEventBus.h"
#include "model/ModalEventBus.h"
#include "model/NoteEventBus.h"
#include "model/PlayerEventBus.h"
#include "model/PosInfoEventBus.h"
#include "model/PositionEventBus.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Listener = std::function<void (int tag)>;

// Each bus behind the same three calls: emit (tag) carries the tag in the
// bus's own payload and every listener gets it back.

struct LaunchpadBusCalls
{
    static constexpr const char* name = "LaunchpadEventBus";
    LaunchpadEventBus bus;

    int subscribe (Listener l)  { return bus.subscribe ([l] (LaunchpadEvent& e) { l (e.index); }); }
    void unsubscribe (int id)   { bus.unsubscribe (id); }

    void emit (int tag)
    {
        LaunchpadEvent event;
        event.type = LaunchpadEvent::padPressed;
        event.index = tag;
        bus.emit (event);
    }
};

struct ModalBusCalls
{
    static constexpr const char* name = "ModalEventBus";
    ModalEventBus bus;

    int subscribe (Listener l)  { return bus.subscribe ([l] (ModalTypes type, juce::var) { l (static_cast<int> (type)); }); }
    void unsubscribe (int id)   { bus.unsubscribe (id); }
    void emit (int tag)         { bus.emit (static_cast<ModalTypes> (tag)); }
};

struct NoteBusCalls
{
    static constexpr const char* name = "NoteEventBus";

    int subscribe (Listener l)  { return NoteEventBus::subscribe ([l] (int, bool, int note, int, int) { l (note); }); }
    void unsubscribe (int id)   { NoteEventBus::unsubscribe (id); }
    void emit (int tag)         { NoteEventBus::emit (0, true, tag, 100, 1); }
};

struct PlayerBusCalls
{
    static constexpr const char* name = "PlayerEventBus";

    int subscribe (Listener l)  { return PlayerEventBus::subscribe ([l] (PlayerEvent& e) { l (e.type); }); }
    void unsubscribe (int id)   { PlayerEventBus::unsubscribe (id); }
    void emit (int tag)         { PlayerEventBus::emit (tag, 1, 0, 0, 0); }
};

struct PosInfoBusCalls
{
    static constexpr const char* name = "PosInfoEventBus";

    int subscribe (Listener l)  { return PosInfoEventBus::subscribe ([l] (PosInfo& info) { l ((int) info.position); }); }
    void unsubscribe (int id)   { PosInfoEventBus::unsubscribe (id); }
    void emit (int tag)         { PosInfoEventBus::emit ({ (double) tag }); }
};

struct PositionBusCalls
{
    static constexpr const char* name = "PositionEventBus";

    int subscribe (Listener l)
    {
        return PositionEventBus::subscribe ([l] (PositionEventBus::PositionInfo& info) { l ((int) info.ppqPosition); });
    }

    void unsubscribe (int id)   { PositionEventBus::unsubscribe (id); }

    void emit (int tag)
    {
        auto info = PositionEventBus::defaultPosition();
        info.ppqPosition = tag;
        PositionEventBus::emit (info);
    }
};

/** A bus as one test uses it. The process-wide buses outlive the test, so
    whatever it subscribed is removed when it goes (a second removal is
    harmless). Subscribe from one thread at a time.
*/
template <typename Calls>
class TestBus
{
public:
    static constexpr const char* name = Calls::name;

    TestBus() = default;

    ~TestBus()
    {
        for (const int id : subscribed)
            calls.unsubscribe (id);
    }

    int subscribe (Listener listener)
    {
        const int id = calls.subscribe (std::move (listener));
        subscribed.push_back (id);
        return id;
    }

    void unsubscribe (int id)  { calls.unsubscribe (id); }
    void emit (int tag)        { calls.emit (tag); }

private:
    Calls calls;
    std::vector<int> subscribed;

    JUCE_DECLARE_NON_COPYABLE (TestBus)
};

struct BusNames
{
    template <typename Bus>
    static std::string GetName (int) { return Bus::name; }
};

template <typename Bus>
class EventBusContract : public ::testing::Test
{
};

using AllBuses = ::testing::Types<TestBus<LaunchpadBusCalls>, TestBus<ModalBusCalls>, TestBus<NoteBusCalls>,
                                  TestBus<PlayerBusCalls>, TestBus<PosInfoBusCalls>, TestBus<PositionBusCalls>>;
TYPED_TEST_SUITE (EventBusContract, AllBuses, BusNames);

/** The buses that are objects: each one counts its own ids. */
template <typename Bus>
class EventBusInstances : public ::testing::Test
{
};

using InstanceBuses = ::testing::Types<TestBus<LaunchpadBusCalls>, TestBus<ModalBusCalls>>;
TYPED_TEST_SUITE (EventBusInstances, InstanceBuses, BusNames);

//==============================================================================
TYPED_TEST (EventBusContract, FirstIdOfAFreshBusIsZero)
{
    // The child is a new process running only this test, so even a
    // process-wide bus is new there.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (TypeParam().subscribe ([] (int) {}) == 0 ? 0 : 1), ::testing::ExitedWithCode (0), "");
}

TYPED_TEST (EventBusInstances, EachBusCountsItsOwnIds)
{
    TypeParam bus;
    TypeParam other;
    int calls = 0;

    EXPECT_EQ (bus.subscribe ([&] (int) { ++calls; }), 0);
    EXPECT_EQ (other.subscribe ([] (int) {}), 0);
    EXPECT_EQ (bus.subscribe ([&] (int) { calls += 10; }), 1);

    bus.unsubscribe (1);
    bus.unsubscribe (1);
    bus.emit (0);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (bus.subscribe ([] (int) {}), 2);
}

TYPED_TEST (EventBusContract, IdsCountUpByOneAndUnsubscribeRemovesOnlyThatListener)
{
    TypeParam bus;
    std::string calls;

    const int a = bus.subscribe ([&] (int) { calls += 'A'; });
    const int b = bus.subscribe ([&] (int) { calls += 'B'; });
    const int c = bus.subscribe ([&] (int) { calls += 'C'; });
    EXPECT_EQ (b, a + 1);
    EXPECT_EQ (c, a + 2);

    bus.emit (1);
    EXPECT_EQ (calls, "ABC");

    bus.unsubscribe (a);
    bus.unsubscribe (a);        // a second time is harmless
    bus.unsubscribe (c + 42);   // ids never given out are ignored
    bus.unsubscribe (-1);
    calls.clear();
    bus.emit (2);
    EXPECT_EQ (calls, "BC");

    bus.unsubscribe (b);
    bus.unsubscribe (c);
    calls.clear();
    bus.emit (3);
    EXPECT_EQ (calls, "");
    EXPECT_EQ (bus.subscribe ([] (int) {}), a + 3) << "ids are never reused";
}

TYPED_TEST (EventBusContract, EmittingToEightListenersAllocatesNothing)
{
    TypeParam bus;
    int sum = 0;

    for (int i = 0; i < 8; ++i)
        bus.subscribe ([&sum] (int tag) { sum += tag; });

    AllocationCounter counter;
    bus.emit (3);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (sum, 24);
}

//==============================================================================
// Three emissions nested inside each other, each level changing the list.
// The expected trace is written out by hand from the snapshot rule: every
// emission calls exactly the listeners present when it started.
TYPED_TEST (EventBusContract, NestedEmissionsFollowTheSnapshotRule)
{
    TypeParam bus;
    std::vector<std::string> trace;
    int idB = -1, idC = -1, idD = -1, idF = -1;

    const auto logger = [&trace] (const char* name)
    {
        return [&trace, name] (int tag) { trace.push_back (name + std::to_string (tag)); };
    };

    // A: on 22 emits 24.
    const int idA = bus.subscribe ([&] (int tag)
    {
        trace.push_back ("A" + std::to_string (tag));
        if (tag == 22)
            bus.emit (24);
    });

    // B: on 24 removes C, adds D and emits 26.
    idB = bus.subscribe ([&] (int tag)
    {
        trace.push_back ("B" + std::to_string (tag));
        if (tag == 24)
        {
            bus.unsubscribe (idC);
            idD = bus.subscribe (logger ("D"));
            bus.emit (26);
        }
    });

    idC = bus.subscribe (logger ("C"));

    // E: on 26 removes B and adds F.
    const int idE = bus.subscribe ([&] (int tag)
    {
        trace.push_back ("E" + std::to_string (tag));
        if (tag == 26)
        {
            bus.unsubscribe (idB);
            idF = bus.subscribe (logger ("F"));
        }
    });

    bus.emit (22);

    const std::vector<std::string> expected {
        "A22",                  // level 1 on [A B C E]
        "A24", "B24",           // level 2 on [A B C E]
        "A26", "B26", "E26",    // level 3 on [A B E D]: C already gone, D just added
        "D26",
        "C24", "E24",           // back in level 2: C was removed after it started
        "B22", "C22", "E22",    // back in level 1: B too
    };
    EXPECT_EQ (trace, expected);

    EXPECT_EQ (idD, idA + 4);
    EXPECT_EQ (idF, idA + 5);

    // The next emission sees the final list: B and C never again, F from now on.
    trace.clear();
    bus.emit (29);
    EXPECT_EQ (trace, (std::vector<std::string> { "A29", "E29", "D29", "F29" }));

    for (int id : { idA, idB, idC, idD, idE, idF })
        bus.unsubscribe (id);

    trace.clear();
    bus.emit (29);
    EXPECT_TRUE (trace.empty());
}

TYPED_TEST (EventBusContract, ListenerRemovingItselfAndALaterOneFinishesTheEmission)
{
    TypeParam bus;
    std::string calls;
    int self = -1, later = -1;

    self = bus.subscribe ([&] (int)
    {
        calls += 'S';
        bus.unsubscribe (self);
        bus.unsubscribe (later);
    });
    later = bus.subscribe ([&] (int) { calls += 'L'; });

    bus.emit (6);
    bus.emit (6);

    EXPECT_EQ (calls, "SL");
}

//==============================================================================
// The audio thread emits without pause while the message thread subscribes
// a listener, lets it be called, unsubscribes it and destroys what it points
// to at once. A call after unsubscribe returned would touch a destroyed owner
// (reported by the sanitizer build) and is counted through the gone flags.
TYPED_TEST (EventBusContract, NoCallReachesAListenerAfterUnsubscribeReturned)
{
    struct Owner
    {
        std::atomic<int> calls { 0 };
    };

    constexpr int maxRounds = 20000;
    constexpr int minRounds = 100; // run at least this many, however slow the machine
    const auto timeLimit = std::chrono::seconds (2);

    TypeParam bus;
    std::unique_ptr<std::atomic<bool>[]> gone (new std::atomic<bool>[maxRounds] {});
    std::atomic<int> lateCalls { 0 };
    std::atomic<bool> stop { false };
    std::atomic<long> emissions { 0 };

    const auto busyWork = []
    {
        volatile int spin = 0;
        for (int i = 0; i < 200; ++i)
            spin = spin + 1;
    };

    // Makes every emission last a little, so unsubscribe often meets one.
    bus.subscribe ([&] (int) { busyWork(); });

    std::thread audio ([&]
    {
        while (! stop.load())
        {
            bus.emit (1);
            emissions.fetch_add (1);
            busyWork(); // the rest of the block, outside any emission
        }
    });

    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    int calledBeforeUnsubscribe = 0;

    for (; rounds < maxRounds && (rounds < minRounds || std::chrono::steady_clock::now() - start < timeLimit); ++rounds)
    {
        auto owner = std::make_unique<Owner>();
        auto* flag = &gone[(size_t) rounds];

        const int id = bus.subscribe ([o = owner.get(), flag, &lateCalls] (int)
        {
            if (flag->load())
                lateCalls.fetch_add (1);

            o->calls.fetch_add (1);
        });

        // The emitter calls the new listener within microseconds; the limit only catches a hang.
        const auto waitStart = std::chrono::steady_clock::now();
        for (int attempt = 0; owner->calls.load() == 0 && std::chrono::steady_clock::now() - waitStart < std::chrono::seconds (30); ++attempt)
        {
            if (attempt < 100)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for (std::chrono::microseconds (20));
        }

        if (owner->calls.load() > 0)
            ++calledBeforeUnsubscribe;

        bus.unsubscribe (id);
        flag->store (true);
        owner.reset();
    }

    stop = true;
    audio.join();

    EXPECT_EQ (lateCalls.load(), 0);
    EXPECT_EQ (calledBeforeUnsubscribe, rounds); // each round really raced a running emitter
    EXPECT_GT (emissions.load(), (long) rounds);
}
} // namespace
