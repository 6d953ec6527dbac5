// The arrangement edited while it plays: an audio-thread stand-in plays
// blocks back to back while the test thread, as the arranger does after
// every edit, rebuilds the timeline and walks it for the warning every 10 ms.
// Every block must read the arrangement, and every hit and lane start must
// sound at the frame the offline render of the same arrangement puts it.
#include "engine/players/LoopPlayerProcessor.h"
#include "model/PlayerEventBus.h"
#include "support/HangGuard.h"
#include "support/LiveEditArrangement.h"
#include "ui/timeline/TimelineWarningCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace arrangementLiveEditTest
{
namespace
{
using Arrangement = testSupport::LiveEditArrangement;

constexpr int blockFrames = 256;
constexpr int numBlocks = 10000;
constexpr int playedBars = 28; // the end marker: past the 10,000 blocks, so the render stays small

struct Onset
{
    int frame;
    float value;
};

std::vector<Onset> onsetsOf (const juce::AudioBuffer<float>& audio, int numFrames)
{
    std::vector<Onset> onsets;

    for (int i = 0; i < juce::jmin (numFrames, audio.getNumSamples()); ++i)
        if (const auto value = audio.getSample (0, i); value != 0.0f)
            onsets.push_back ({ i, value });

    return onsets;
}
} // namespace

TEST (ArrangementLiveEdit, EveryBlockReadsTheArrangementAndEveryStartLandsOnItsFrame)
{
    testSupport::LoopPlayerRig rig ({ Arrangement::rate, blockFrames });
    auto& context = rig.context;
    Arrangement::setUp (rig, playedBars);

    juce::AudioBuffer<float> live (2, numBlocks * blockFrames);
    live.clear();
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> stopped { false };
    int edits = 0;

    {
        const testSupport::HangGuard guard ("the live run", std::chrono::seconds (300));

        std::thread audio ([&] {
            rig.runBlock();
            PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

            for (int b = 0; b < numBlocks && rig.loops.running; ++b)
            {
                const auto& block = rig.runBlock();

                for (int channel = 0; channel < 2; ++channel)
                    live.copyFrom (channel, b * blockFrames, block, channel, 0, blockFrames);

                blocksDone.store (b + 1);

                // A device's pace, much faster: the edits below meet blocks all through the run.
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }

            stopped.store (! rig.loops.running);
            blocksDone.store (numBlocks);
        });

        while (blocksDone.load() < numBlocks)
        {
            ++edits;
            Arrangement::toggleLastBarItem (context, edits % 2 == 0);
            context.rebuildTimeline();

            {
                // As the lanes walk the clips for the warning after every edit.
                const juce::ScopedLock sl (context.timelineLock);
                const auto warning = TimelineWarningCheck::check (context.barClips, context.timeline, 120);
                EXPECT_FALSE (warning.isError) << warning.message;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        audio.join();
    }

    ASSERT_FALSE (stopped.load()) << "the transport stopped before the last block";
    EXPECT_GT (edits, 1);
    EXPECT_EQ (rig.loops.arrangementMisses, 0u) << "blocks ran without the arrangement";

    // The live clock runs clockEpsilon beats behind the block grid the render
    // keeps, and a live callback mixes before it schedules: what a block
    // starts sounds from the next one on.
    const auto shift = (int) std::lround (rig.loops.clockEpsilon * rig.loops.timing.samplesPerBeat()) + blockFrames;
    const auto rendered = rig.loops.renderArrangement();
    ASSERT_GE (rendered.getNumSamples(), live.getNumSamples());

    const auto liveOnsets = onsetsOf (live, live.getNumSamples());
    const auto expected = onsetsOf (rendered, live.getNumSamples() - shift);

    // Every beat of the 26 bars played has a start.
    ASSERT_GT (expected.size(), (size_t) 4 * 26);

    for (size_t i = 0; i < juce::jmax (expected.size(), liveOnsets.size()); ++i)
    {
        ASSERT_LT (i, liveOnsets.size()) << "the live run lacks the start at render frame " << expected[i].frame;
        ASSERT_LT (i, expected.size()) << "the live run has an extra start at frame " << liveOnsets[i].frame;
        ASSERT_EQ (liveOnsets[i].frame, expected[i].frame + shift) << "start " << i << " of " << expected.size();
        ASSERT_FLOAT_EQ (liveOnsets[i].value, expected[i].value) << "start " << i << " at render frame " << expected[i].frame;
    }
}
} // namespace arrangementLiveEditTest
