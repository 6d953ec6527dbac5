#pragma once

#include <functional>

namespace testSupport
{
/** Runs the JUCE message loop on the calling (message) thread until the
    condition holds or the timeout passes. Returns whether the condition held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop until every message posted before the call has been
    delivered (messages arrive in the order posted), so that a test can tell
    that a posted notification did not come. Returns whether they were
    delivered within the timeout.
*/
bool deliverPosted (int timeoutMs = 5000);
} // namespace testSupport
