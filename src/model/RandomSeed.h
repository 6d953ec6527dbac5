#pragma once

#include <atomic>

/** The one seeding of the C library generator that every random pick of notes
    and beats shares: whichever pick runs first seeds rand() with the current
    time in whole seconds, and every later pick continues that sequence.

    Thread-safe: the flag is atomic and exactly one caller seeds. rand() itself
    is only meant for the message thread. Nothing here fails.
*/
struct RandomSeed
{
    RandomSeed() = delete;

    /** True until the first pick of the process has seeded the generator. */
    static std::atomic<bool> randomSeedPending;

    /** Seeds with srand (time (nullptr)) and clears randomSeedPending when it
        is still set; does nothing otherwise. Returns true for the call that
        seeded. Any thread.
    */
    static bool seedOnce() noexcept;

    /** seedOnce(), then a value of rand() below count (0 when count is not
        positive). Message thread.
    */
    static int pick (int count) noexcept;
};
