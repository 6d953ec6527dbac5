/*
 * Draws bounded picks from rand(), seeding it first while an atomic flag is set.
 */
#include "model/RandomSeed.h"

#include <cstdlib>
#include <ctime>

std::atomic<bool> RandomSeed::randomSeedPending { true };

bool RandomSeed::seedOnce() noexcept
{
    auto expected = true;

    // Of several racing callers, only one swaps true for false.
    if (! randomSeedPending.compare_exchange_strong (expected, false))
        return false;

    std::srand ((unsigned int) std::time (nullptr));
    return true;
}

int RandomSeed::pick (int count) noexcept
{
    seedOnce();

    // A zero count would make the modulo below undefined.
    if (count <= 0)
        return 0;

    return std::rand() % count;
}
