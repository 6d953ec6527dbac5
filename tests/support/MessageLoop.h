#pragma once

#include <functional>

namespace testSupport
{
/** Runs the JUCE message loop on the calling (message) thread until the
    condition holds or the timeout passes. Returns whether the condition held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);
} // namespace testSupport
