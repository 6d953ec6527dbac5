#pragma once

#include <cstdint>
#include <type_traits>

/** One event of the player event bus: starts, stops and per-group actions of
    the loop and beat players.

    Five 32-bit signed integers in this order; fields that an event type does
    not use are 0, and `extra` is 0 in every event the program sends.
    Listeners receive a reference and must not modify it.
*/
struct PlayerEvent
{
    /** The event types in `type`. Players compare these numbers, so they must
        never change. No other type is sent.
    */
    static constexpr int play = 1;               ///< start the transport; value 1
    static constexpr int timingRestarted = 2;    ///< a player (re)computed its timing; value 1
    static constexpr int stopAll = 3;            ///< stop every player; value 1
    static constexpr int stopped = 4;            ///< a player has stopped; value 1
    static constexpr int beatQueued = 6;         ///< value group 1-8, boxId the beat box, page its page
    static constexpr int queuedBeatReplaced = 7; ///< value group, boxId the replaced beat box, page its page
    static constexpr int beatStopping = 8;       ///< value group, boxId the beat box, page its page; stops at the bar start
    static constexpr int loopStarted = 11;       ///< value group; the beat of that group stops
    static constexpr int beatStarted = 12;       ///< value group; the loop of that group stops

    std::int32_t type = 0;
    std::int32_t value = 0;
    std::int32_t boxId = 0;
    std::int32_t extra = 0;
    std::int32_t page = 0;
};

static_assert (std::is_standard_layout_v<PlayerEvent> && sizeof (PlayerEvent) == 5 * sizeof (std::int32_t),
               "PlayerEvent is five packed 32-bit integers");
