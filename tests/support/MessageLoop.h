#pragma once

#include <functional>

namespace testSupport
{
/** The limit of a wait for a state that only a hang reaches: what a test
    waits for takes at most a tenth of it in the sanitizer tree on two busy
    cores. Work that takes longer there waits with a limit of its own, ten
    times what it takes.
*/
constexpr int hangLimitMs = 60000;

/** Runs the JUCE message loop on the calling (message) thread until the
    condition holds or the timeout passes. Returns whether the condition held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = hangLimitMs);

/** Runs the message loop until every message posted before the call has been
    delivered (messages arrive in the order posted), so that a test can tell
    that a posted notification did not come. Returns whether they were
    delivered within the timeout.
*/
bool deliverPosted (int timeoutMs = hangLimitMs);
} // namespace testSupport
