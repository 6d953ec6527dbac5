#pragma once

#include "support/SanitizerBuild.h"

namespace testSupport
{
/** Whether wall-clock budgets (a block within its time, a cancel within a
    second) are checked. ThreadSanitizer instruments every memory access and
    runs the code many times slower, so in its tree a step can overrun a
    budget without ever waiting; the tests still run there for their races,
    and every other tree checks the budgets.
*/
constexpr bool checksTimingBudgets() noexcept
{
#if defined(KORVANI_TEST_THREAD_SANITIZER)
    return false;
#else
    return true;
#endif
}
} // namespace testSupport
