#include "model/LaunchpadEventBus.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
TEST (LaunchpadEvent, KindsAndDefaults)
{
    const struct
    {
        int constant;
        int kind;
    } table[] {
        { LaunchpadEvent::ignored, 1 },           { LaunchpadEvent::padPressed, 2 },
        { LaunchpadEvent::padReleased, 3 },       { LaunchpadEvent::topButtonPressed, 4 },
        { LaunchpadEvent::topButtonReleased, 5 }, { LaunchpadEvent::sideButtonPressed, 6 },
        { LaunchpadEvent::sideButtonReleased, 7 }, { LaunchpadEvent::keyboardPart, 8 },
        { LaunchpadEvent::reinitialise, 9 },      { LaunchpadEvent::refreshAfterHistory, 16 },
        { LaunchpadEvent::editorToggled, 101 },
    };

    for (const auto& row : table)
        EXPECT_EQ (row.constant, row.kind);

    static_assert (std::is_same_v<decltype (LaunchpadEvent::velocity), juce::uint8>);

    const LaunchpadEvent event;
    EXPECT_EQ (event.type, 0);
    EXPECT_EQ (event.index, 0);
    EXPECT_EQ (event.velocity, 0);
    EXPECT_EQ (event.sampleOffset, 0);
}

//==============================================================================
TEST (LaunchpadEventBus, IdsStartAtZeroOnEachBusAndDoubleUnsubscribeIsHarmless)
{
    LaunchpadEventBus bus;
    LaunchpadEventBus other;
    int calls = 0;

    EXPECT_EQ (bus.subscribe ([&] (LaunchpadEvent&) { ++calls; }), 0);
    EXPECT_EQ (other.subscribe ([] (LaunchpadEvent&) {}), 0);
    EXPECT_EQ (bus.subscribe ([&] (LaunchpadEvent&) { calls += 10; }), 1);

    bus.unsubscribe (1);
    bus.unsubscribe (1);
    bus.emit ({});
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (bus.subscribe ([] (LaunchpadEvent&) {}), 2);
}

TEST (LaunchpadEventBus, ListenersShareOneCopyOfTheEvent)
{
    LaunchpadEventBus bus;
    std::vector<LaunchpadEvent> seen;

    bus.subscribe ([&] (LaunchpadEvent& e) { seen.push_back (e); e.velocity = 0; });
    bus.subscribe ([&] (LaunchpadEvent& e) { seen.push_back (e); });

    LaunchpadEvent press;
    press.type = LaunchpadEvent::padPressed;
    press.index = 63;
    press.velocity = 127;
    press.sampleOffset = 511;
    bus.emit (press);

    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].type, 2);
    EXPECT_EQ (seen[0].index, 63);
    EXPECT_EQ (seen[0].velocity, 127);
    EXPECT_EQ (seen[0].sampleOffset, 511);
    EXPECT_EQ (seen[1].velocity, 0); // the second listener sees the first one's change
    EXPECT_EQ (press.velocity, 127); // the emitter's record is not touched
}

TEST (LaunchpadEventBus, EmittingToEightListenersAllocatesNothing)
{
    LaunchpadEventBus bus;
    int sum = 0;

    for (int i = 0; i < 8; ++i)
        bus.subscribe ([&sum] (LaunchpadEvent& e) { sum += e.index; });

    LaunchpadEvent event;
    event.index = 3;

    AllocationCounter counter;
    bus.emit (event);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (sum, 24);
}

//==============================================================================
// The audio thread emits without pause while the message thread subscribes
// a listener, lets it be called, unsubscribes it and destroys what it points
// to at once. A call after unsubscribe returned would touch a destroyed owner
// (reported by the sanitizer build) and is counted through the gone flags.
TEST (LaunchpadEventBusThreads, NoCallReachesAListenerAfterUnsubscribeReturned)
{
    struct Owner
    {
        std::atomic<int> calls { 0 };
    };

    constexpr int maxRounds = 20000;
    constexpr int minRounds = 100; // run at least this many, however slow the machine
    const auto timeLimit = std::chrono::seconds (2);

    LaunchpadEventBus bus;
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
    bus.subscribe ([&] (LaunchpadEvent&) { busyWork(); });

    std::thread audio ([&]
    {
        LaunchpadEvent event;
        event.type = LaunchpadEvent::padPressed;
        event.index = 1;

        while (! stop.load())
        {
            bus.emit (event);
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

        const int id = bus.subscribe ([o = owner.get(), flag, &lateCalls] (LaunchpadEvent&)
        {
            if (flag->load())
                lateCalls.fetch_add (1);

            o->calls.fetch_add (1);
        });

        const auto waitStart = std::chrono::steady_clock::now();
        for (int attempt = 0; owner->calls.load() == 0 && std::chrono::steady_clock::now() - waitStart < std::chrono::milliseconds (2000); ++attempt)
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
