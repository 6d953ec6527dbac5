#pragma once

#include <cstdlib>
#include <cstring>

namespace bench
{
/** Whether this run is the tests' short pass (KORVANI_BENCH_SHORT_PASS=1),
    which only proves that every benchmark still builds and runs. A benchmark
    whose size is fixed by what it measures (e.g. 100,000 blocks for a
    distribution's tail) takes a small size instead; its figures then mean
    nothing, and a real run never sets the variable.
*/
inline bool isShortPass() noexcept
{
    const char* value = std::getenv ("KORVANI_BENCH_SHORT_PASS");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

/** full in a real run, small in the short pass. */
template <typename T>
T sizeFor (T full, T small) noexcept
{
    return isShortPass() ? small : full;
}
} // namespace bench
