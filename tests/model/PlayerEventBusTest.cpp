#include "model/PlayerEventBus.h"

#include <gtest/gtest.h>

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
