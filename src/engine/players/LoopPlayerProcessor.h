#pragma once

#include "../../model/Context.h"

#include <array>

/** Plays loop boxes in time, one loop per group, starting and stopping them on
    bar lines.

    For now it holds the per-group records that the pad LED refresh reads: for
    each of the 8 groups what is queued for the next bar line (pending) and what
    plays (active). The clock and the schedule join it with the players.

    Threads: the records are written by the player (audio thread) and by the
    controller's pad actions, and read without a lock by the LED refresh on the
    audio thread; a reader can at worst see a record one block late.
*/
class LoopPlayerProcessor
{
public:
    static constexpr int numGroups = 8;

    /** The state of a group record. */
    static constexpr int stateIdle = 1;
    static constexpr int stateStart = 2;   ///< pending: a start is queued; active: the loop plays
    static constexpr int stateStop = 3;    ///< pending only: a stop is queued

    /** One group's record in pending or active. Page and index always follow
        from the box the slot id belongs to.
    */
    struct GroupSlot
    {
        int state = stateIdle;
        int boxId = 1;            ///< slot id of the loop: box id or arrangement copy id
        double startBeat = 1.0;   ///< clock beat at which the loop's first frame belongs
        int page = 0;             ///< page of the box, 0-7
        int index = 0;            ///< position of the box on its page, 0-63
    };

    /** Every record idle. Never fails. Message thread. */
    explicit LoopPlayerProcessor (Context& context);

    ~LoopPlayerProcessor();

    /** Requests for the next bar line, group g at g - 1. */
    std::array<GroupSlot, numGroups> pending;

    /** What each group plays, group g at g - 1. */
    std::array<GroupSlot, numGroups> active;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopPlayerProcessor)
};
