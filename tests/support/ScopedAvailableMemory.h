#pragma once

#include "engine/samples/SampleMemoryBudget.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace testSupport
{
/** States the memory available to the sample loads that start while it
    lives (nothing: a system that reports nothing) and the limit that gives
    it, so that a test of the memory budget does not depend on the machine.
    Set while no load runs.
*/
class ScopedAvailableMemory
{
public:
    explicit ScopedAvailableMemory (std::optional<juce::int64> bytes,
                                    AvailableMemory::Limit limit = AvailableMemory::Limit::system)
    {
        SampleMemoryBudget::availableBytesSource = [bytes, limit]() -> std::optional<AvailableMemory::Reading> {
            if (! bytes.has_value())
                return std::nullopt;

            return AvailableMemory::Reading { *bytes, limit };
        };
    }

    ~ScopedAvailableMemory() { SampleMemoryBudget::availableBytesSource = nullptr; }

    ScopedAvailableMemory (const ScopedAvailableMemory&) = delete;
    ScopedAvailableMemory& operator= (const ScopedAvailableMemory&) = delete;
};
} // namespace testSupport
