// The arrangement edited while it plays: an audio-thread stand-in plays
// 256-frame blocks at 48 kHz, 100 us apart, while this thread, as the arranger
// does after every edit, rebuilds the 999-bar timeline and walks it for the
// warning every 10 ms. The figure is the longest time the audio thread was
// kept from the arrangement: from the start of a block that ran without it
// to the end of the last block in that row (longest_kept_ms), with the row's
// length in blocks and the count of such blocks over the run. The goal is 0.
#include "ShortPass.h"
#include "engine/players/LoopPlayerProcessor.h"
#include "model/PlayerEventBus.h"
#include "support/LiveEditArrangement.h"
#include "ui/timeline/TimelineWarningCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace arrangementLiveEditBench
{
namespace
{
using Arrangement = testSupport::LiveEditArrangement;
using Clock = std::chrono::steady_clock;

constexpr int blockFrames = 256;

void arrangementKeptFromAudioThread (benchmark::State& state)
{
    const auto numBlocks = bench::sizeFor (10000, 2000);
    testSupport::LoopPlayerRig rig ({ Arrangement::rate, blockFrames });
    auto& context = rig.context;
    Arrangement::setUp (rig, Arrangement::numBars);

    double longestKept = 0.0;
    juce::uint64 longestRow = 0, missed = 0, edits = 0;

    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        const auto runStart = Clock::now();

        std::thread audio ([&] {
            rig.runBlock();
            PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

            auto rowStart = Clock::now();
            juce::uint64 row = 0;

            for (int b = 0; b < numBlocks; ++b)
            {
                // A device's pace, much faster, as in the test of this case.
                std::this_thread::sleep_for (std::chrono::microseconds (100));

                const auto before = rig.loops.arrangementMisses;
                const auto blockStart = Clock::now();
                rig.runBlock();

                if (rig.loops.arrangementMisses == before)
                {
                    row = 0;
                    continue;
                }

                if (row++ == 0)
                    rowStart = blockStart;

                ++missed;
                longestRow = std::max (longestRow, row);
                longestKept = std::max (longestKept, std::chrono::duration<double> (Clock::now() - rowStart).count());
            }

            PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
            rig.runBlock();
            done = true;
        });

        while (! done.load())
        {
            ++edits;
            Arrangement::toggleLastBarItem (context, edits % 2 == 0);
            context.rebuildTimeline();

            {
                const juce::ScopedLock sl (context.timelineLock);
                auto warning = TimelineWarningCheck::check (context.barClips, context.timeline, 120);
                benchmark::DoNotOptimize (warning);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        audio.join();
        const auto seconds = std::chrono::duration<double> (Clock::now() - runStart).count();
        state.SetIterationTime (seconds);
    }

    state.counters["longest_kept_ms"] = 1.0e3 * longestKept;
    state.counters["longest_row_blocks"] = (double) longestRow;
    state.counters["missed_blocks"] = (double) missed;
    state.counters["blocks"] = (double) numBlocks * (double) state.iterations();
    state.counters["edits"] = (double) edits;
}
} // namespace

BENCHMARK (arrangementKeptFromAudioThread)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);
} // namespace arrangementLiveEditBench
