#pragma once

#include "engine/samples/SampleMemoryBudget.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace testSupport
{
/** States what the system reports available to the sample loads that start
    while it lives (nothing: a system that reports nothing), so that a test of
    the memory budget does not depend on the machine. Set while no load runs.
*/
class ScopedAvailableMemory
{
public:
    explicit ScopedAvailableMemory (std::optional<juce::int64> bytes)
    {
        SampleMemoryBudget::availableBytesSource = [bytes] { return bytes; };
    }

    ~ScopedAvailableMemory() { SampleMemoryBudget::availableBytesSource = nullptr; }

    ScopedAvailableMemory (const ScopedAvailableMemory&) = delete;
    ScopedAvailableMemory& operator= (const ScopedAvailableMemory&) = delete;
};
} // namespace testSupport
