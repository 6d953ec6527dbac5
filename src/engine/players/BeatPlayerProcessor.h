#pragma once

#include "../../model/Context.h"

#include <array>

/** Plays beat boxes: 16 beat slots, two per group, so a group can hold the
    beat that plays and the one that replaces it at the next bar.

    For now it holds the transport flag, the position and the per-slot records
    that the pad LED refresh reads. Loading, scheduling and note generation
    join it with the players.

    Threads: written by the player (audio thread) and the controller's pad
    actions, read without a lock by the LED refresh on the audio thread.
*/
class BeatPlayerProcessor
{
public:
    static constexpr int numSlots = 16;

    /** The display state of one beat slot; slot i belongs to group i / 2 + 1. */
    struct BeatSlot
    {
        int padIndex = -1;      ///< pad 0-63 of the launching box on its page; -1 = none
        int boxPage = -1;       ///< page of the launching box; -1 = none
        bool isLoaded = false;  ///< a pattern is loaded (queued or playing)
        bool isActive = false;  ///< the slot plays
        double startPos = 0.0;  ///< position, in 16ths, from which the slot plays
        double stopPos = -1.0;  ///< position at which it stops; -1 = plays until stopped
    };

    /** Transport stopped, position -1, every slot empty. Never fails. Message thread. */
    explicit BeatPlayerProcessor (Context& context);

    ~BeatPlayerProcessor();

    bool isRunning = false;     ///< the player's transport runs
    double position = -1.0;     ///< player position in 16ths
    std::array<BeatSlot, numSlots> beatSlots;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPlayerProcessor)
};
