#include "model/Context.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using testSupport::parseJson;

/** 64 bars with loops in every loop lane and items in every sample lane; boxes 1 to 16 are loops of group 1, 17 to 32 samples. */
juce::var makeBusyProject (int variant)
{
    // 8 pages of 64 boxes give the ids 1 to 512, counted through the pages in order.
    juce::Array<juce::var> pages;

    for (int p = 0; p < 8; ++p)
    {
        juce::Array<juce::var> boxes;

        for (int i = 0; i < 64; ++i)
        {
            const auto id = p * 64 + i + 1;
            auto* box = new juce::DynamicObject();
            box->setProperty (projectIdentifiers::type, id <= 16 ? 6 : (id <= 32 ? 5 : 0));
            box->setProperty (projectIdentifiers::group, 1);
            box->setProperty (projectIdentifiers::name, "Box number " + juce::String (id));
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    juce::Array<juce::var> bars;

    for (int b = 0; b < 64; ++b)
    {
        juce::Array<juce::var> loops, samples;

        // Loops start in every fourth bar, in all 8 lanes, and variant moves those bars: 0 gives
        // bars 0, 4, 8 and so on, 2 gives 2, 6, 10. The ids stay within 1 to 16, the loop boxes.
        for (int lane = 0; lane < 8; ++lane)
            loops.add ((b + variant) % 4 == 0 ? 1 + (b + lane) % 16 : 0);

        // The remainder keeps the ids within 17 to 32, the sample boxes, whatever the bar and the
        // variant.
        for (int i = 0; i < 4; ++i)
            samples.add (parseJson (("{\"i\": " + juce::String (17 + (b + i + variant) % 16) + ", \"s\": 0.25}").toRawUTF8()));

        auto* bar = new juce::DynamicObject();
        bar->setProperty (projectIdentifiers::l, loops);
        bar->setProperty (projectIdentifiers::s, samples);
        bars.add (juce::var (bar));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    object->setProperty (projectIdentifiers::timeline, bars);
    return juce::var (object);
}
} // namespace

TEST (TimelineConcurrency, RebuildsSlotWalksAndProjectReplacementsDoNotDeadlock)
{
    Context context;
    context.replaceProjectData (makeBusyProject (0));

    {
        // The 32 slots carry the box ids that the project's bars use and share buffer 0, one
        // second of audio at 48 kHz.
        const juce::ScopedLock sl (context.slotLock);
        LoadedSample audio;
        audio.sampleRate = 48000.0;
        audio.numSamples = 48000;
        context.loadedSamples.push_back (audio);

        for (int id = 1; id <= 32; ++id)
        {
            SampleSlot slot;
            slot.boxId = id;
            slot.bufferIndex = 0;
            context.slots.push_back (slot);
        }
    }

    // A full timeline must be published before the audio task starts. Otherwise its first blocks
    // would find fewer than 64 bars and the comparison of playerBlocks with blocks would fail.
    context.rebuildTimeline();
    std::atomic<bool> stop { false };
    std::atomic<int> rebuilds { 0 }, blocks { 0 }, playerBlocks { 0 }, replacements { 0 };

    auto rebuilder = std::async (std::launch::async, [&]
    {
        while (! stop)
        {
            context.rebuildTimeline();
            ++rebuilds;

            // Other threads want the lock too.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // The audio thread: slotLock every block for the mix, the arrangement from
    // the published timeline without a lock, whole in every block.
    auto audio = std::async (std::launch::async, [&]
    {
        while (! stop)
        {
            {
                const juce::ScopedLock sl (context.slotLock);
                int sum = 0;

                for (const auto& slot : context.slots)
                    sum += slot.boxId + slot.bufferIndex;

                EXPECT_GT (sum, 0);
            }

            {
                // The reference may be used only until endRead. That pair tells the publisher that
                // a block is still reading this timeline, so it is not freed meanwhile.
                const auto& played = context.playedTimeline.beginRead();
                const auto& list = played.clipList;

                for (size_t i = 0; i < list.size(); ++i)
                {
                    EXPECT_GT (list[i].slotId, 0);
                    // Clips must be in order of position; equal positions are allowed, as several
                    // lanes can start together.
                    EXPECT_TRUE (i == 0 || list[i - 1].position <= list[i].position);
                }

                EXPECT_EQ (played.entries.size(), (size_t) played.numBars * PlayedTimeline::lanesPerBar);

                // Both project variants hold 4 sample items in each of 64 bars, and the edits
                // touch loop cells only. A complete timeline therefore always lists 256 clips, and
                // a block that finds another number is not counted.
                if (played.numBars == 64 && list.size() == 64 * 4)
                    ++playerBlocks;

                context.playedTimeline.endRead();
            }

            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // The arranger edits and the project is replaced on this thread (the
    // message thread, the only one that writes the project) meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    for (int i = 1; std::chrono::steady_clock::now() < end; ++i)
    {
        // Whether a write lands depends on the document in place; only safety is tested here.
        juce::ignoreUnused (context.timeline.setLoopCell (1, 2, 5, 2));
        juce::ignoreUnused (context.timeline.clearLoopCell (1, 2));

        // i % 4 is 2 or 0 for even i, so the two variants take turns and each replacement really
        // moves the loops.
        if (i % 2 == 0)
        {
            context.replaceProjectData (makeBusyProject (i % 4));
            ++replacements;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;

    const auto deadline = std::chrono::seconds (10);

    // A future from std::async waits for its task when it is destroyed. After a deadlock, leaving
    // the test would hang for ever, so the process is ended instead.
    for (auto* task : { &rebuilder, &audio })
    {
        if (task->wait_for (deadline) != std::future_status::ready)
        {
            ADD_FAILURE() << "a thread did not finish: deadlock";
            std::terminate();
        }
    }

    EXPECT_GT (rebuilds.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (playerBlocks.load(), blocks.load()) << "a block found the arrangement partly built";
    EXPECT_GT (replacements.load(), 0);

    // The tasks have ended, so this rebuild finds no reader that could hold an older timeline.
    context.rebuildTimeline();
    EXPECT_EQ (context.playedTimeline.getNumKept(), 1) << "no block runs: the older timelines are freed";
    EXPECT_EQ (context.barClips.size(), 64);
    EXPECT_EQ (context.clipCount, (int) context.clipList.size());
    EXPECT_EQ (context.clipCount, 64 * 4);
}
