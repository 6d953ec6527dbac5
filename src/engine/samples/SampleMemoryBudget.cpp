#include "engine/samples/SampleMemoryBudget.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr double bytesPerSample = (double) sizeof (float);

// The parts of every refusal that no size or rule changes.
constexpr const char* refusalStart = "it would take ";
constexpr const char* refusalMiddle = " of memory, more than the ";

/** A size as the program shows file sizes; one beyond any int64 shows as the largest. */
juce::String sizeText (double bytes)
{
    const auto largest = (double) std::numeric_limits<juce::int64>::max();
    return juce::File::descriptionOfSizeInBytes (bytes < largest ? (juce::int64) bytes : std::numeric_limits<juce::int64>::max());
}
} // namespace

//==============================================================================
double SampleMemoryBudget::bytesToLoad (const Steps& steps)
{
    const auto frameBytes = bytesPerSample * (double) juce::jmax (0, steps.channels);

    // The audio in memory after the first step, and the most held so far.
    double frames = 0.0, peak = 0.0;

    if (steps.tempoRatio > 0.0)
    {
        frames = std::trunc (steps.frames * steps.tempoRatio);
        peak = 2.0 * frames;
    }
    else
    {
        frames = steps.frames;
        peak = steps.throughBlocks ? 2.0 * frames : frames;
    }

    if (steps.stretch > 0.0)
    {
        const auto stretched = std::trunc (frames / steps.stretch);
        peak = juce::jmax (peak, frames + stretched);
        frames = stretched;
    }

    if (steps.bandStop)
        peak = juce::jmax (peak, 2.0 * frames);

    if (steps.fileRate > 0.0 && steps.deviceRate > 0.0 && steps.fileRate != steps.deviceRate)
        peak = juce::jmax (peak, frames + std::ceil (frames * steps.deviceRate / steps.fileRate));

    return peak * frameBytes;
}

SampleMemoryBudget::Budget SampleMemoryBudget::budgetFor (std::optional<AvailableMemory::Reading> available,
                                                          juce::int64 reservedNow)
{
    if (! available.has_value())
        return { juce::jmax ((juce::int64) 0, unreportedBudgetBytes - reservedNow), false };

    return { juce::jlimit ((juce::int64) 0, ceilingBytes, (available->bytes - reservedNow) / 2), true, available->limit };
}

std::optional<AvailableMemory::Reading> SampleMemoryBudget::availableBytes()
{
    if (availableBytesSource != nullptr)
        return availableBytesSource();

    return AvailableMemory::ofThisProcess().read();
}

//==============================================================================
SampleMemoryBudget::Reservation::Reservation (Reservation&& other) noexcept
    : bytes (std::exchange (other.bytes, 0))
{
}

SampleMemoryBudget::Reservation::~Reservation()
{
    if (bytes == 0)
        return;

    {
        const std::lock_guard<std::mutex> held (lock);
        reservedTotal -= bytes;
    }

    released.notify_all();
}

std::optional<SampleMemoryBudget::Reservation> SampleMemoryBudget::reserve (double bytes, juce::String& refusal,
                                                                            const std::function<bool()>& shouldStop, Wait wait)
{
    // A holder may take as long as its file's mount: the window must not wait for it.
    const auto mayWait = wait == Wait::offMessageThread && ! juce::MessageManager::existsAndIsCurrentThread();

    // How long a wait goes before it looks at the stop test again.
    constexpr auto stopLook = std::chrono::milliseconds (20);

    for (;;)
    {
        // Read before the lock: it reads a file of the system.
        const auto available = availableBytes();
        std::unique_lock<std::mutex> held (lock);
        const auto budget = budgetFor (available, 0);

        if (bytes <= (double) budgetFor (available, reservedTotal).bytes)
        {
            const auto own = (juce::int64) std::ceil (bytes);
            reservedTotal += own;
            return Reservation (own);
        }

        // Refused alone, or beyond what any machine may give one sample; any
        // other waits for the loads beside it, which hold memory that the
        // system does not count as taken yet, and is weighed again.
        const auto cap = budget.reported ? ceilingBytes : unreportedBudgetBytes;

        if (reservedTotal == 0 || ! (bytes <= (double) cap))
        {
            refusal = refusalText (bytes, budget);
            return std::nullopt;
        }

        if (! mayWait)
        {
            refusal = refusalText (bytes, budgetFor (available, reservedTotal), reservedTotal);
            return std::nullopt;
        }

        released.wait_for (held, stopLook);
        held.unlock();

        if (shouldStop != nullptr && shouldStop())
            return std::nullopt;
    }
}

juce::int64 SampleMemoryBudget::reservedBytes()
{
    const std::lock_guard<std::mutex> held (lock);
    return reservedTotal;
}

juce::String SampleMemoryBudget::refusalText (double bytes, const Budget& budget, juce::int64 heldByOthers)
{
    const auto half = budget.limit == AvailableMemory::Limit::cgroup ? "half the memory the program's memory cgroup leaves below its limit"
                                                                     : "half the memory available";
    const auto rule = budget.reported ? "now (" + juce::String (half) + ", at most " + sizeText ((double) ceilingBytes) + ")"
                                      : juce::String ("where the system reports no available memory");

    auto bytesText = sizeText (bytes);
    auto budgetText = sizeText ((double) budget.bytes);

    // Sizes just apart that round alike are told in bytes.
    if (bytesText == budgetText)
    {
        bytesText = juce::String ((juce::int64) std::ceil (bytes)) + " bytes";
        budgetText = juce::String (budget.bytes) + " bytes";
    }

    const auto held = heldByOthers > 0 ? ", while other loads under way hold " + sizeText ((double) heldByOthers)
                                       : juce::String();

    return refusalStart + bytesText + refusalMiddle + budgetText + " a sample may take " + rule + held;
}

bool SampleMemoryBudget::isRefusal (const juce::String& why)
{
    return why.startsWith (refusalStart) && why.contains (refusalMiddle);
}
