/*
 * Checks how a sample load is weighed: the peak memory its steps hold, the budget left by the
 * available memory and the loads under way, and whether the load is then granted, refused or made
 * to wait. The tests that reserve first state the available memory through ScopedAvailableMemory,
 * so their figures do not depend on the machine. The reserved total is shared between threads and
 * falls when a reservation ends, so each test must let go of what it took. Loads expected to wait
 * run on their own threads, as nothing waits on the message thread.
 */
#include "engine/samples/SampleMemoryBudget.h"

#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sampleMemoryBudgetTest
{
namespace
{
using testSupport::ScopedAvailableMemory;
using Steps = SampleMemoryBudget::Steps;

constexpr juce::int64 mebibyte = (juce::int64) 1 << 20;
constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;

// The fields not set here keep the defaults of Steps; a case that needs blocks, a tempo, a stretch
// or the filter sets them on the result.
Steps steps (double frames, int channels, double fileRate, double deviceRate)
{
    Steps s;
    s.frames = frames;
    s.channels = channels;
    s.fileRate = fileRate;
    s.deviceRate = deviceRate;
    return s;
}

TEST (SampleMemoryBudget, ALoadTakesTheMostItsStepsHoldAtOnce)
{
    struct Case
    {
        const char* name;
        Steps steps;
        double bytes;
    };

    // 40 million frames at 1000 Hz last 40000 seconds, and 44100 Hz takes 44.1 times as many
    // frames. The resampled audio therefore outweighs the decoded: 1804 million frames are held
    // while resampling, against 80 million for a copy through blocks.
    auto elevenHours = steps (40000000, 2, 1000, 44100);
    elevenHours.throughBlocks = true;
    auto elevenHoursToATempo = elevenHours;
    elevenHoursToATempo.throughBlocks = false;
    elevenHoursToATempo.tempoRatio = 0.75;

    // 28.8 million frames at 48000 Hz are 600 seconds. Resampling holds 28.8 + 26.46 = 55.26
    // million frames, but decoding through blocks holds 57.6 million, so that flag moves the peak
    // to the decoding.
    const auto tenMinutes = steps (28800000, 2, 48000, 44100);
    auto tenMinutesThroughBlocks = tenMinutes;
    tenMinutesThroughBlocks.throughBlocks = true;
    auto tenMinutesToATempo = tenMinutes;
    // 28.8 million frames times 100 / 120 leaves 24 million. Two copies of those, 48 million,
    // outweigh the 24 + 22.05 million held while resampling.
    tenMinutesToATempo.tempoRatio = 100.0 / 120.0;

    // A stretch of 0.5 doubles the length, so 1000 frames become 2000. The filter's copy makes
    // 4000, and resampling gives 2000 * 48000 / 44100 = 2176.9, counted as 2177, so the peak is
    // 4177 frames. At the device rate the filter's 4000 are the peak.
    auto everyStep = steps (1000, 1, 44100, 48000);
    everyStep.stretch = 0.5;
    everyStep.bandStop = true;
    auto atTheDeviceRate = everyStep;
    atTheDeviceRate.deviceRate = 44100;

    // Frames held at once, times 4 bytes a sample.
    const std::vector<Case> cases {
        // Decoded 40 million frames, resampled 1.764 billion.
        { "40 million frames at 1 kHz to 44.1 kHz", elevenHours, (40e6 + 1764e6) * 8 },
        // Stretched to 30 million, resampled 1.323 billion.
        { "the same to a tempo", elevenHoursToATempo, (30e6 + 1323e6) * 8 },
        { "10 minutes at 48 kHz to 44.1 kHz", tenMinutes, (28.8e6 + 26.46e6) * 8 },
        // The blocks and the buffer they are copied into.
        { "the same decoded through blocks", tenMinutesThroughBlocks, 2 * 28.8e6 * 8 },
        // The stretcher's result and the copy read back from its cache file.
        { "the same to a tempo", tenMinutesToATempo, 2 * 24e6 * 8 },
        // 1000 frames "stretch"ed to 2000, filtered through a copy, resampled to 2177.
        { "every step", everyStep, (2000 + 2177) * 4 },
        { "every step but the resampling", atTheDeviceRate, 4000 * 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_DOUBLE_EQ (SampleMemoryBudget::bytesToLoad (c.steps), c.bytes);
    }
}

TEST (SampleMemoryBudget, IsHalfTheMemoryAvailableLessWhatLoadsUnderWayReservedAtMostTheCeiling)
{
    struct Case
    {
        std::optional<juce::int64> available;
        juce::int64 reserved;
        juce::int64 budget;
        bool reported;
    };

    // Half of 16 GiB is 8, cut to the ceiling of 4. With 1 of 3 GiB reserved, half of the
    // remaining 2 is 1. Without a reading the budget starts from 1 GiB and reservations come off
    // it whole, not halved: 1024 - 256 = 768 MiB. More reserved than there is gives 0, never a
    // negative budget.
    const Case cases[] = {
        { 16 * gibibyte, 0, 4 * gibibyte, true },
        { 2 * gibibyte, 0, gibibyte, true },
        { 3 * gibibyte, gibibyte, gibibyte, true },
        { gibibyte, 2 * gibibyte, 0, true },
        { std::nullopt, 0, gibibyte, false },
        { std::nullopt, 256 * mebibyte, 768 * mebibyte, false },
        { std::nullopt, 2 * gibibyte, 0, false },
    };

    for (const auto& c : cases)
    {
        // The kind of limit is carried through to the budget but must not change its bytes, so
        // each case runs with both.
        for (const auto limit : { AvailableMemory::Limit::system, AvailableMemory::Limit::cgroup })
        {
            SCOPED_TRACE (juce::String (c.available.value_or (-1)) + " available, " + juce::String (c.reserved) + " reserved");
            const auto available = c.available.has_value() ? std::optional (AvailableMemory::Reading { *c.available, limit })
                                                           : std::nullopt;
            const auto budget = SampleMemoryBudget::budgetFor (available, c.reserved);
            EXPECT_EQ (budget.bytes, c.budget);
            EXPECT_EQ (budget.reported, c.reported);
            // Without a reading there is no limit to carry, and the budget names the system's.
            EXPECT_EQ (budget.limit, c.reported ? limit : AvailableMemory::Limit::system);
        }
    }
}

TEST (SampleMemoryBudget, ReadsWhatThisProcessMayTake)
{
    // This system's own report, as a load reads it.
    const auto reported = SampleMemoryBudget::availableBytes();
    // Memory use can change between the two readings, so only their limits are compared, not their
    // bytes.
    const auto direct = AvailableMemory::ofThisProcess().read();
    ASSERT_TRUE (reported.has_value() && direct.has_value());
    EXPECT_GT (reported->bytes, 0);
    EXPECT_EQ (reported->limit, direct->limit);

    // While this lives, availableBytes gives the stated figure and limit instead of the system's.
    const ScopedAvailableMemory stated (5 * gibibyte, AvailableMemory::Limit::cgroup);
    const auto seam = SampleMemoryBudget::availableBytes();
    ASSERT_TRUE (seam.has_value());
    EXPECT_EQ (seam->bytes, 5 * gibibyte);
    EXPECT_EQ (seam->limit, AvailableMemory::Limit::cgroup);
}

TEST (SampleMemoryBudget, ALoadAboveItsBudgetIsRefusedWithWhatItWouldTakeAndTheBudget)
{
    struct Case
    {
        std::optional<juce::int64> available;
        double bytes;
        const char* refusal;
        AvailableMemory::Limit limit = AvailableMemory::Limit::system;
    };

    // Sizes are told in units of 1024 with one decimal: 14.432e9 bytes are 13.44 GiB, told as 13.4
    // GB. The 8589934592 GB told for 1.0e300 are 2^63 bytes, so a size beyond the 64-bit range is
    // capped before it is told.
    const Case cases[] = {
        // Below the host's available memory, a memory cgroup's limit gives the budget.
        { 3 * gibibyte, 1.7 * gibibyte,
          "it would take 1.7 GB of memory, more than the 1.5 GB a sample may take now (half the memory the program's memory cgroup leaves below its limit, at most 4.0 GB)",
          AvailableMemory::Limit::cgroup },
        { 64 * gibibyte, 14.432e9,
          "it would take 13.4 GB of memory, more than the 4.0 GB a sample may take now (half the memory available, at most 4.0 GB)" },
        { 3 * gibibyte, 1.7 * gibibyte,
          "it would take 1.7 GB of memory, more than the 1.5 GB a sample may take now (half the memory available, at most 4.0 GB)" },
        { 100 * mebibyte, 60.0 * mebibyte,
          "it would take 60.0 MB of memory, more than the 50.0 MB a sample may take now (half the memory available, at most 4.0 GB)" },
        { std::nullopt, 1.5 * gibibyte,
          "it would take 1.5 GB of memory, more than the 1.0 GB a sample may take where the system reports no available memory" },
        // Just over the ceiling: told in bytes rather than as the same 4.0 GB.
        { 64 * gibibyte, 4.32e9,
          "it would take 4320000000 bytes of memory, more than the 4294967296 bytes a sample may take now (half the memory available, at most 4.0 GB)" },
        { 64 * gibibyte, 1.0e300, "it would take 8589934592.0 GB of memory, more than the 4.0 GB a sample may take now (half the memory available, at most 4.0 GB)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.refusal);
        // Declared inside the loop so that it ends before the next case states its own memory.
        const ScopedAvailableMemory stated (c.available, c.limit);
        juce::String refusal;
        EXPECT_FALSE (SampleMemoryBudget::reserve (c.bytes, refusal, {}).has_value());
        EXPECT_EQ (refusal, c.refusal);
        EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
    }

    // Within the budget: reserved while it lives.
    const ScopedAvailableMemory stated (2 * gibibyte);
    juce::String refusal;
    {
        // Half of 2 GiB is exactly the 1 GiB asked for: a load equal to its budget is granted. The
        // inner block ends the reservation before the total is read again.
        const auto reservation = SampleMemoryBudget::reserve ((double) gibibyte, refusal, {});
        EXPECT_TRUE (reservation.has_value());
        EXPECT_EQ (refusal, "");
        EXPECT_EQ (SampleMemoryBudget::reservedBytes(), gibibyte);
    }
    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
}

TEST (SampleMemoryBudget, ALoadThatDoesNotFitBesideTheLoadsUnderWayWaitsForThemToBeWeighedAlone)
{
    // With 1 GiB available a load may take 512 MiB alone; 300 MiB fits,
    // and once one holds 300 MiB a second fits ((1024 - 300) / 2 = 362 MiB)
    // but a third does not ((1024 - 600) / 2 = 212 MiB): it waits, as does
    // one of 600 MiB, which is refused once it is alone.
    const ScopedAvailableMemory stated (gibibyte);
    constexpr double load = 300.0 * mebibyte;
    const juce::String alone = " a sample may take now (half the memory available, at most 4.0 GB)";
    juce::String refusal;
    auto first = SampleMemoryBudget::reserve (load, refusal, {});
    auto second = SampleMemoryBudget::reserve (load, refusal, {});
    ASSERT_TRUE (first.has_value() && second.has_value());

    // Beyond what any machine gives one sample: refused at once.
    EXPECT_FALSE (SampleMemoryBudget::reserve (5.0 * gibibyte, refusal, {}).has_value());
    // The refusal quotes the 512 MB a load may take alone, not the 212 MB left beside the two
    // held.
    EXPECT_EQ (refusal, "it would take 5.0 GB of memory, more than the 512.0 MB" + alone);

    // A stop ends a wait with nothing and no refusal (off the message
    // thread: on it nothing waits).
    refusal = {};
    bool stoppedWait = false;
    std::thread stopped ([&] { stoppedWait = ! SampleMemoryBudget::reserve (load, refusal, [] { return true; }).has_value(); });
    // The join must come before the plain bool and the refusal are read, as the other thread
    // writes both.
    stopped.join();
    EXPECT_TRUE (stoppedWait);
    EXPECT_EQ (refusal, "");

    // Each flag is set before its reservation is let go, so a load answered too early still reads
    // false and fails the test.
    std::atomic<bool> firstGone { false }, secondGone { false };
    bool thirdGrantedAfterFirst = false, largeRefusedAfterBoth = false;
    juce::String largeRefusal;

    std::thread third ([&] {
        juce::String why;
        // This reservation ends with the lambda, so after the join only the second load's 300 MiB
        // are held.
        const auto reservation = SampleMemoryBudget::reserve (load, why, {});
        thirdGrantedAfterFirst = reservation.has_value() && firstGone.load();
    });
    std::thread large ([&] {
        const auto reservation = SampleMemoryBudget::reserve (600.0 * mebibyte, largeRefusal, {});
        largeRefusedAfterBoth = ! reservation.has_value() && secondGone.load();
    });

    firstGone = true;
    first.reset();
    third.join();
    EXPECT_TRUE (thirdGrantedAfterFirst);

    // With the second load gone, 600 MiB is weighed alone against 512 MiB and refused.
    secondGone = true;
    second.reset();
    large.join();
    EXPECT_TRUE (largeRefusedAfterBoth);
    EXPECT_EQ (largeRefusal, "it would take 600.0 MB of memory, more than the 512.0 MB" + alone);
    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
}

TEST (SampleMemoryBudget, ALoadThatMustNotWaitIsWeighedOnceBesideTheLoadsUnderWay)
{
    // Another load holds 300 MiB of the 1 GiB available, and never lets go
    // while the loads below are weighed: 362 MiB fits beside it.
    const ScopedAvailableMemory stated (gibibyte);
    // Held to the end of the test, so a load that waited for it would not be answered by its
    // going.
    const testSupport::HeldReservation other (300 * mebibyte);
    ASSERT_TRUE (other.isHeld());
    // A precondition of the cases run here: with offMessageThread, a load on any other thread
    // would wait.
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    // The cases keep raw pointers into this text, so it must outlive them.
    const juce::String refused = "it would take 400.0 MB of memory, more than the 362.0 MB a sample may take now "
                                 "(half the memory available, at most 4.0 GB), while other loads under way hold 300.0 MB";

    struct Case
    {
        const char* name;
        bool onMessageThread;
        SampleMemoryBudget::Wait wait;
        double bytes;
        const char* refusal; ///< nullptr: granted
    };

    const Case cases[] = {
        { "the message thread, fitting beside it", true, SampleMemoryBudget::Wait::offMessageThread, 350.0 * mebibyte, nullptr },
        { "the message thread, fitting only alone", true, SampleMemoryBudget::Wait::offMessageThread, 400.0 * mebibyte, refused.toRawUTF8() },
        { "a thread that must not wait, fitting beside it", false, SampleMemoryBudget::Wait::never, 350.0 * mebibyte, nullptr },
        { "a thread that must not wait, fitting only alone", false, SampleMemoryBudget::Wait::never, 400.0 * mebibyte, refused.toRawUTF8() },
        // Alone it would not fit either: refused as without the other load.
        { "the message thread, beyond any machine", true, SampleMemoryBudget::Wait::offMessageThread, 5.0 * gibibyte,
          "it would take 5.0 GB of memory, more than the 512.0 MB a sample may take now (half the memory available, at most 4.0 GB)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String refusal;
        bool granted = false;
        const auto weigh = [&] {
            const auto reservation = SampleMemoryBudget::reserve (c.bytes, refusal, {}, c.wait);
            granted = reservation.has_value();
            // Read while the reservation lives: 650 MiB when 350 is granted, 300 when refused. It
            // ends with the lambda, so the next case again meets only the other load.
            EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 300 * mebibyte + (granted ? (juce::int64) c.bytes : 0));
        };

        if (c.onMessageThread)
            weigh();
        else
            std::thread (weigh).join();

        EXPECT_EQ (granted, c.refusal == nullptr);
        EXPECT_EQ (refusal, c.refusal == nullptr ? juce::String() : juce::String (c.refusal));
        EXPECT_FALSE (other.gaveUp()) << "the load waited for the other one";
    }
}

TEST (SampleMemoryBudget, LoadsOnManyThreadsNeverHoldMoreTogetherThanTheBudgetAllows)
{
    // 300 MiB loads with 1 GiB available: two at a time at most, whatever
    // the order the threads meet in; every one of them loads.
    const ScopedAvailableMemory stated (gibibyte);
    constexpr int threads = 16;
    std::atomic<bool> go { false };
    std::atomic<int> granted { 0 };
    std::atomic<juce::int64> mostHeld { 0 };
    std::vector<std::thread> loads;

    for (int t = 0; t < threads; ++t)
        loads.emplace_back ([&] {
            // Holds the threads back until all have been created, so that they ask at about the
            // same time.
            while (! go.load())
                std::this_thread::yield();

            juce::String refusal;
            const auto reservation = SampleMemoryBudget::reserve (300.0 * mebibyte, refusal, {});

            // A refused load is not counted, so the check of the granted total catches it.
            if (! reservation.has_value())
                return;

            ++granted;
            // The total includes this thread's own reservation, which lives until the lambda
            // returns.
            const auto held = SampleMemoryBudget::reservedBytes();
            auto most = mostHeld.load();

            // Keeps the highest total seen by any thread. A failed exchange reloads most, so the
            // loop tries again only while held is still higher.
            while (held > most && ! mostHeld.compare_exchange_weak (most, held))
            {
            }

            // Gives other threads a chance to ask while this reservation is still held.
            std::this_thread::yield();
        });

    go = true;

    for (auto& load : loads)
        load.join();

    EXPECT_EQ (granted.load(), threads);
    // Two loads hold 600 MiB; a third beside them would have been granted against a budget of only
    // 212 MiB.
    EXPECT_LE (mostHeld.load(), 600 * mebibyte);
    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
}
} // namespace
} // namespace sampleMemoryBudgetTest
