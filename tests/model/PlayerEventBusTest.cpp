#include "model/PlayerEventBus.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
/** Unsubscribes on destruction, as components do. */
struct Subscription
{
    explicit Subscription (PlayerEventBus::Callback callback) : id (PlayerEventBus::subscribe (std::move (callback))) {}
    ~Subscription() { PlayerEventBus::unsubscribe (id); }

    Subscription (const Subscription&) = delete;
    Subscription& operator= (const Subscription&) = delete;

    const int id;
};

TEST (PlayerEvent, CodesAndFieldOrderNeverChange)
{
    const struct
    {
        int constant;
        int code;
    } table[] {
        { PlayerEvent::play, 1 },         { PlayerEvent::timingRestarted, 2 },
        { PlayerEvent::stopAll, 3 },      { PlayerEvent::stopped, 4 },
        { PlayerEvent::beatQueued, 6 },   { PlayerEvent::queuedBeatReplaced, 7 },
        { PlayerEvent::beatStopping, 8 }, { PlayerEvent::loopStarted, 11 },
        { PlayerEvent::beatStarted, 12 },
    };

    for (const auto& row : table)
        EXPECT_EQ (row.constant, row.code);

    const PlayerEvent event { 1, 2, 3, 4, 5 };
    EXPECT_EQ (event.type, 1);
    EXPECT_EQ (event.value, 2);
    EXPECT_EQ (event.boxId, 3);
    EXPECT_EQ (event.extra, 4);
    EXPECT_EQ (event.page, 5);

    const PlayerEvent empty;
    EXPECT_EQ (empty.type + empty.value + empty.boxId + empty.extra + empty.page, 0);
}

//==============================================================================
TEST (PlayerEventBus, FirstIdInAFreshProcessIsZero)
{
    // The child is a new process running only this test, so the bus is new.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (PlayerEventBus::subscribe ([] (PlayerEvent&) {}) == 0 ? 0 : 1),
                 ::testing::ExitedWithCode (0), "");
}

TEST (PlayerEventBus, IdsIncreaseByOneAndDoubleUnsubscribeIsHarmless)
{
    std::vector<int> calls;

    const int first = PlayerEventBus::subscribe ([&] (PlayerEvent& e) { calls.push_back (e.type); });
    const int second = PlayerEventBus::subscribe ([&] (PlayerEvent& e) { calls.push_back (100 + e.type); });
    const int third = PlayerEventBus::subscribe ([] (PlayerEvent&) {});

    EXPECT_EQ (second, first + 1);
    EXPECT_EQ (third, first + 2);

    PlayerEventBus::unsubscribe (first);
    PlayerEventBus::unsubscribe (first);
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    EXPECT_EQ (calls, (std::vector<int> { 103 }));

    PlayerEventBus::unsubscribe (second);
    PlayerEventBus::unsubscribe (third);
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    EXPECT_EQ (calls, (std::vector<int> { 103 }));
    EXPECT_EQ (PlayerEventBus::subscribe ([] (PlayerEvent&) {}), first + 3);
    PlayerEventBus::unsubscribe (first + 3);
}

TEST (PlayerEventBus, ListenersReceiveTheFiveFieldsInOrder)
{
    std::vector<PlayerEvent> received;
    const Subscription s ([&] (PlayerEvent& e) { received.push_back (e); });

    PlayerEventBus::emit (PlayerEvent::beatQueued, 2, 17, 0, 3);
    PlayerEventBus::emit (PlayerEvent::loopStarted, 8, 0, 0, 0);

    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].type, 6);
    EXPECT_EQ (received[0].value, 2);
    EXPECT_EQ (received[0].boxId, 17);
    EXPECT_EQ (received[0].extra, 0);
    EXPECT_EQ (received[0].page, 3);
    EXPECT_EQ (received[1].type, 11);
    EXPECT_EQ (received[1].value, 8);
    EXPECT_EQ (received[1].boxId, 0);
}

TEST (PlayerEventBus, EmittingToEightListenersAllocatesNothing)
{
    int sum = 0;
    std::vector<std::unique_ptr<Subscription>> subscriptions;

    for (int i = 0; i < 8; ++i)
        subscriptions.push_back (std::make_unique<Subscription> ([&sum] (PlayerEvent& e) { sum += e.value; }));

    AllocationCounter counter;
    PlayerEventBus::emit (PlayerEvent::beatStarted, 2, 0, 0, 0);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (sum, 16);
}

//==============================================================================
/** Stands in for the beat or loop player: on "stop all" it stops while it runs
    and announces it by emitting 3 and then 4 from inside its handler.
*/
struct FakePlayer
{
    FakePlayer()
        : subscription ([this] (PlayerEvent& e)
                        {
                            if (e.type != PlayerEvent::stopAll || ! running)
                                return;

                            running = false;
                            ++stops;
                            PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
                            PlayerEventBus::emit (PlayerEvent::stopped, 1, 0, 0, 0);
                        })
    {
    }

    bool running = true;
    int stops = 0;
    Subscription subscription;
};

TEST (PlayerEventBusPlayers, StopAllStopsEachPlayerExactlyOnce)
{
    FakePlayer beatPlayer; // subscribed first, as it is constructed first
    FakePlayer loopPlayer;
    std::vector<int> seenLast;
    const Subscription observer ([&] (PlayerEvent& e) { seenLast.push_back (e.type); });

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

    EXPECT_EQ (beatPlayer.stops, 1);
    EXPECT_EQ (loopPlayer.stops, 1);
    EXPECT_FALSE (beatPlayer.running);
    EXPECT_FALSE (loopPlayer.running);

    // Beat stops, its 3 stops the loop player (which sends 3 and 4), then the
    // beat player's 4 and finally the outer 3; the loop player's turn in the
    // outer emission finds it stopped and sends nothing.
    EXPECT_EQ (seenLast, (std::vector<int> { 3, 4, 3, 4, 3 }));

    // A further stop finds both stopped.
    seenLast.clear();
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    EXPECT_EQ (beatPlayer.stops + loopPlayer.stops, 2);
    EXPECT_EQ (seenLast, (std::vector<int> { 3 }));
}
} // namespace
