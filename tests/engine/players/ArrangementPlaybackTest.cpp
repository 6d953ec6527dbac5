/*
 * Plays small arrangements through the loop player and the sample player and checks when clips and
 * hits start, join, stop and render. A test adds samples to the rig, sets a project of boxes, loop
 * cells and sample items, then either runs blocks after a play event or asks for a render of the
 * whole arrangement. The loop player keeps the clock and starts slots of the sample player, so
 * checks read the active clip of a group on one side and a slot's position and frame offset on the
 * other. Some tests hold the timeline lock or run a callback on a second thread meanwhile.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockFrames = 512;
// One beat is 0.5 s or 22050 frames, and four make 88200. A block of 512 frames is therefore about
// 0.0232 beats.
constexpr int barFrames = 88200; // 4/4 at 120 bpm

/** Both players with the arrangement on, and a project of the given boxes
    and an arrangement of n bars with the given loop cells and sample items.
*/
struct ArrangementRig : testSupport::LoopPlayerRig
{
    // A loop lane's entry in one bar, both counted from 0. A box id starts that box's clip, 0 lets
    // a running clip carry on, and -1 ends it: { 2, 0, 1 } with { 10, 0, -1 } plays box 1 from
    // beat 8 to beat 40.
    struct Cell
    {
        int bar, lane, value;
    };

    // A hit in a sample lane, numbered 8 to 11 after the eight loop lanes. In the JSON, "i" is the
    // box id, "v" the velocity and "s" the start as a fraction of the bar, so bar 2 with "s" 0.25
    // is beat 9.
    struct Item
    {
        int bar, lane;
        const char* json;
    };

    ArrangementRig() : testSupport::LoopPlayerRig ({ rate, blockFrames })
    {
        context.timelineActive = true;
        context.settings.setProperty (ids::timelineActive, true, nullptr);
    }

    // The first frame is 1.0 and the rest hold the given value, which makes a start visible in
    // rendered output.
    void addSample (int slotId, int numFrames, float value)
    {
        testSupport::addSampleSlot (context, slotId, numFrames, rate, [value] (int i) { return i == 0 ? 1.0f : value; });
    }

    // Builds one object per bar from the two lists and puts them into the project as its timeline.
    // Cells and items whose bar is not below numBars match no pass of the loop and are dropped; a
    // later entry for the same bar and lane replaces an earlier one.
    void setProject (std::initializer_list<std::pair<int, const char*>> boxes, int numBars,
                     std::initializer_list<Cell> cells, std::initializer_list<Item> items = {})
    {
        juce::Array<juce::var> bars;

        for (int b = 0; b < numBars; ++b)
        {
            juce::Array<juce::var> loopCells, sampleItems;

            for (int lane = 0; lane < 8; ++lane)
                loopCells.add (0);

            for (int i = 0; i < 4; ++i)
                sampleItems.add (testSupport::parseJson ("{}"));

            for (const auto& c : cells)
                if (c.bar == b)
                    loopCells.set (c.lane, c.value);

            // Lane 8 is index 0 of the bar's sample items, so a lane outside 8 to 11 has no place
            // here.
            for (const auto& item : items)
                if (item.bar == b)
                    sampleItems.set (item.lane - 8, testSupport::parseJson (item.json));

            // The var made from the pointer below takes shared ownership, so the object needs no
            // delete.
            auto* bar = new juce::DynamicObject();
            bar->setProperty (ids::l, loopCells);
            bar->setProperty (ids::s, sampleItems);
            bars.add (juce::var (bar));
        }

        auto project = testSupport::makePagesProject (boxes);
        project.getDynamicObject()->setProperty (ids::timeline, bars);
        // The order matters: the records are published from the context's new project data, and
        // the rebuild turns the timeline in that data into the clip list.
        context.replaceProjectData (project);
        records.publish (context.projectData);
        context.rebuildTimeline();
    }

    /** Starts the transport as the transport's play button does. */
    void play()
    {
        // The event is handled before emit returns, so a test can check the transport's flags
        // right after play() without another block.
        runBlock();
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    }

    void runUntil (double beat)
    {
        // After a block, position is the start of the span just run, so this returns once a block
        // has begun at or after beat, less than one block late. It also returns when the transport
        // stops, which is why tests check running where that matters. A transport that loops back
        // before beat would keep it here for ever.
        while (loops.running && loops.position < beat)
            runBlock();
    }
};

const char* const fourBarLoop = R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav"})";
const char* const sampleBox = R"({"type": 5, "id": 20, "filePath": "s.wav"})";

//==============================================================================
TEST (ArrangementPlayback, StartBarJoinsALoopClipInPhaseAtTheFirstBarLine)
{
    // The clip starts at bar 2, beat 8, and the start bar 5 is beat 20. That is 12 beats or 3 bars
    // into a loop of 4 bars, so the slot has to start at frame 3 x 88200 = 264600.
    ArrangementRig rig;
    rig.addSample (1, 4 * barFrames, 0.25f);
    rig.setProject ({ { 1, fourBarLoop } }, 12, { { 2, 0, 1 }, { 10, 0, -1 } });
    rig.context.timelineStartActive = true;
    rig.context.timelineStart = 5;

    rig.play();
    rig.runBlock();

    EXPECT_EQ (rig.loops.startBar, 5);
    EXPECT_EQ (rig.loops.active[0].boxId, 1);
    EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, 8.0) << "3 bars into the loop at beat 20";
    ASSERT_NE (rig.samples.findOwnSlot (1), nullptr);
    EXPECT_EQ (rig.samples.findOwnSlot (1)->position, 3 * barFrames) << "the first frame of its fourth bar";
    // The transport begins 0.01 beat ahead of the start bar: 0.01 x 22050 = 220.5 frames, rounded
    // to 221. The bar line thus lies inside the first block.
    EXPECT_EQ (rig.samples.findOwnSlot (1)->startOffset, 221);
}

TEST (ArrangementPlayback, TemporaryStartJoinsMidBarThenRunsFromTheBarLines)
{
    ArrangementRig rig;
    rig.addSample (1, 4 * barFrames, 0.25f);
    // Long enough to be still sounding at the join: the hit starts at beat 9 and lasts 6 beats.
    rig.addSample (20, 3 * barFrames / 2, 0.5f); // 1.5 bars
    rig.setProject ({ { 1, fourBarLoop }, { 20, sampleBox } }, 8, { { 0, 0, 1 } },
                    { { 2, 8, R"({"i": 20, "v": 127, "s": 0.25})" } });
    rig.context.timelineTempStartActive = true;
    // Counted in bars, so 2.5 is beat 10; the transport begins 0.01 beat before it.
    rig.context.timelineTempStart = 2.5;
    rig.context.settings.setProperty (ids::timelineTempStartActive, true, nullptr);

    rig.play();
    // A temporary start serves one play only: starting uses it up and clears both the flag and the
    // stored setting, so the next play would begin at the regular start.
    EXPECT_TRUE (rig.loops.tempStartUsed);
    EXPECT_FALSE (rig.context.timelineTempStartActive.load());
    EXPECT_EQ (rig.context.settings[ids::timelineTempStartActive], juce::var (false));

    rig.runBlock();

    // Beat 9.99: the loop from its matching frame to its next bar line, the sample 0.2475 bars in.
    ASSERT_NE (rig.samples.findOwnSlot (1), nullptr);
    EXPECT_TRUE (rig.loops.resyncDone);
    // 9.99 beats x 22050 = 220279.5, rounded to 220280. The slot ends at frame 264600, which is
    // beat 12, where the group takes over at the bar line.
    EXPECT_EQ (rig.samples.findOwnSlot (1)->position, 220280);
    EXPECT_EQ (rig.samples.findOwnSlot (1)->endPosition, 3 * barFrames);
    EXPECT_NEAR (rig.samples.findOwnSlot (20)->position, 0.2475 * barFrames, 1.0);
    EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateIdle) << "the groups wait for the bar line";

    // Just past the bar line at beat 12. The start beat is that of the clip's own beginning at bar
    // 0, not of the join.
    rig.runUntil (12.1);
    EXPECT_EQ (rig.loops.active[0].boxId, 1);
    EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, 0.0) << "in phase with the clip";
}

TEST (ArrangementPlayback, EndStopsOrLoopsTheTransport)
{
    struct Case
    {
        const char* name;
        bool loop;
    };

    for (const auto& c : { Case { "end", false }, Case { "end and loop", true } })
    {
        SCOPED_TRACE (c.name);
        ArrangementRig rig;
        rig.addSample (1, 4 * barFrames, 0.25f);
        rig.setProject ({ { 1, fourBarLoop } }, 12, { { 0, 0, 1 } });
        rig.context.timelineEndActive = true;
        // Bar 8 is beat 32, well before the end of the 12 bars, so the stop comes from the end
        // marker and not from the arrangement running out.
        rig.context.timelineEnd = 8;
        rig.context.timelineLoop = c.loop;

        rig.play();
        rig.runUntil (31.9);
        ASSERT_TRUE (rig.loops.running);
        // Drops the events of the start, so that the first two recorded from here on belong to the
        // end marker.
        rig.events.clear();

        // Eight blocks are about 0.186 beats: enough to get from 31.9 past beat 32, and too few
        // for a restarted transport to reach beat 0.2.
        for (int i = 0; i < 8; ++i)
            rig.runBlock();

        ASSERT_GE (rig.events.size(), 2u);
        // Looping sends the same two events as stopping; the difference is that the transport is
        // running again afterwards.
        EXPECT_EQ (rig.events[0].type, PlayerEvent::stopAll);
        EXPECT_EQ (rig.events[1].type, PlayerEvent::stopped);
        EXPECT_EQ (rig.loops.running, c.loop);

        if (c.loop)
        {
            EXPECT_LT (rig.loops.position, 0.2) << "started again at the start position";
            EXPECT_EQ (rig.loops.active[0].boxId, 1) << "the clip is queued again at bar 0";
        }
    }
}

TEST (ArrangementPlayback, MutedLaneStrictModeAndEndedClips)
{
    struct Case
    {
        const char* name;
        bool laneAudible;
        bool strict;
        int boxGroup;
        int expectedGroup;  ///< 0: no group plays
        // Read only when expectedGroup is not 0.
        int expectedSlot;
    };

    // Lane 0 belongs to group 1. A box of group 5 placed there is played through the slot of its
    // id plus 512, here 513, while strict mode keeps slot 1 and group 5.
    const Case cases[] = {
        { "a clip in its own group", true, false, 1, 1, 1 },
        { "a muted lane is skipped", false, false, 1, 0, 0 },
        { "another group's box plays through its copy in the lane's group", true, false, 5, 1, 1 + 512 },
        { "strict mode plays it in the box's own group", true, true, 5, 5, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ArrangementRig rig;
        rig.addSample (1, 4 * barFrames, 0.25f);
        const auto box = juce::String (R"({"type": 6, "id": 1, "bpm": 120, "length": 1, "group": )") + juce::String (c.boxGroup) + "}";
        rig.context.strictMode = c.strict;
        rig.context.settings.setProperty (ids::strictMode, c.strict, nullptr);
        rig.context.trackAudible[0] = c.laneAudible;
        rig.setProject ({ { 1, box.toRawUTF8() } }, 4, { { 0, 0, 1 }, { 2, 0, -1 } });

        rig.play();
        rig.runUntil (1.0);

        // Groups count from 1 and the active array from 0. Checking all eight also catches a clip
        // that plays in a second group.
        for (int g = 1; g <= 8; ++g)
        {
            const auto& playing = rig.loops.active[(size_t) (g - 1)];
            EXPECT_EQ (playing.state, g == c.expectedGroup ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle) << g;

            if (g == c.expectedGroup)
            {
                EXPECT_EQ (playing.boxId, c.expectedSlot);
            }
        }

        // The empty bar 2 ends the clip in the group it plays in.
        rig.runUntil (8.5);

        for (const auto& playing : rig.loops.active)
            EXPECT_EQ (playing.state, LoopPlayerProcessor::stateIdle);
    }
}

TEST (ArrangementPlayback, CurrentTempoIsTheFirstLoopClipsFromTheStartBar)
{
    struct Case
    {
        const char* name;
        bool active;
        bool startActive;
        int start;
        // Clips stand at bar 1 (90 bpm) and bar 3 (140 bpm). From bar 2 on, the first clip to
        // start is the one at 140; from bar 6 there is none left and the project's 120 applies.
        int expected;
    };

    const Case cases[] = {
        { "arrangement off: the project's", false, false, 0, 120 },
        { "the first loop clip's", true, false, 0, 90 },
        { "the first from the start bar on", true, true, 2, 140 },
        { "no loop clip after the start bar: the project's", true, true, 6, 120 },
        { "a negative start bar reads as 0", true, true, -4, 90 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ArrangementRig rig;

        for (const auto id : { 1, 2, 3 })
            rig.addSample (id, barFrames, 0.25f);

        rig.setProject ({ { 1, R"({"type": 6, "id": 1, "group": 4, "bpm": 90, "length": 1})" },
                          { 2, R"({"type": 6, "id": 2, "group": 2, "bpm": 140, "length": 1})" },
                          { 3, R"({"type": 6, "id": 3, "group": 1, "length": 1})" } },
                        8, { { 1, 3, 1 }, { 2, 3, -1 }, { 3, 1, 2 }, { 4, 1, -1 } });
        // Set after the rig's constructor, which switches the arrangement on. No block runs: the
        // tempo is worked out from the flags as they stand at the call.
        rig.context.timelineActive = c.active;
        rig.context.timelineStartActive = c.startActive;
        rig.context.timelineStart = c.start;

        EXPECT_EQ (rig.loops.currentTempo(), c.expected);
    }
}

TEST (ArrangementPlayback, VelocityZeroHitOnlyStopsItsSlot)
{
    ArrangementRig rig;
    // Four bars long, so at beat 4 only the stop can end it, not the end of the sample.
    rig.addSample (20, 4 * barFrames, 0.5f);
    rig.setProject ({ { 20, R"({"type": 5, "id": 20, "off": true, "filePath": "s.wav"})" } }, 4, {},
                    { { 0, 8, R"({"i": 20, "v": 100})" } });
    ASSERT_EQ (rig.context.clipCount, 2) << "the start and the stop four beats later";

    rig.play();
    rig.runUntil (1.0);
    ASSERT_TRUE (rig.samples.findOwnSlot (20)->playing);

    // The limit of 4.5 beats keeps a missing stop from looping on; the checks below then fail
    // instead.
    while (rig.samples.findOwnSlot (20)->playing && rig.loops.position < 4.5)
        rig.runBlock();

    const auto* slot = rig.samples.findOwnSlot (20);
    EXPECT_FALSE (slot->playing);
    EXPECT_TRUE (slot->fading);
    // The position is the start of the block that holds beat 4, so it is still below 4.0 when the
    // stop has been carried out.
    EXPECT_LT (rig.loops.position, 4.0);
    // Four beats are 88200 frames, less a margin of four blocks (2048). A slot started anew at the
    // stop would be near frame 0.
    EXPECT_GT (slot->fadePosition, 4 * 22050 - 2048) << "faded from where it was, never restarted";
}

//==============================================================================
/** Holds the Context's timeline lock on a thread of its own while asked to. */
struct LockHolder
{
    explicit LockHolder (juce::CriticalSection& lockToHold) : lock (lockToHold) {}

    ~LockHolder()
    {
        // Needed when a failed ASSERT leaves the test early: destroying a std::thread that is
        // still joinable ends the program.
        release();
    }

    /** Takes the lock on a thread of its own until release(); a block that
        waited for it would hang there, so the holder lets go by itself after
        a minute (a hang limit only) and says so through gaveUp.
    */
    void hold()
    {
        // A juce::CriticalSection lets the thread that owns it enter again, so a lock held on the
        // test's own thread would not hold up the blocks run there.
        thread = std::thread ([this]
        {
            const juce::ScopedLock sl (lock);
            held = true;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (60);

            while (! releaseWanted)
            {
                if (std::chrono::steady_clock::now() > limit)
                {
                    gaveUp = true;
                    return;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

        // Returns only when the lock is really taken; otherwise the blocks that follow could run
        // before the holder has it.
        while (! held)
            std::this_thread::yield();
    }

    void release()
    {
        // Neither this flag nor held is ever reset, so a holder serves for one hold. Calling
        // release() again is harmless, since the thread is no longer joinable.
        releaseWanted = true;

        if (thread.joinable())
            thread.join();
    }

    // A reference, so the holder must be declared after the rig that owns the lock and is then
    // destroyed before it.
    juce::CriticalSection& lock;
    std::atomic<bool> held { false };
    std::atomic<bool> releaseWanted { false };
    std::atomic<bool> gaveUp { false };
    std::thread thread;
};

/** Runs blocks up to the one whose span holds beat; returns the frame of beat in it. */
int runToBlockHolding (ArrangementRig& rig, double beat)
{
    // Leaves with the last block run starting before beat and reaching it, so what is due at beat
    // has already been handled. If that block starts at 7.99, beat 8 is 0.01 x 22050 = 220.5
    // frames in, returned as 221. When the block ends exactly on beat, the result is the block's
    // length.
    while (rig.loops.running && rig.loops.position + rig.loops.timing.beatsPerBlock() < beat)
        rig.runBlock();

    return (int) std::llround ((beat - rig.loops.position) * rig.loops.timing.samplesPerBeat());
}

TEST (ArrangementRealTime, HeldTimelineLockDelaysNothing)
{
    ArrangementRig rig;
    rig.addSample (1, barFrames, 0.25f);
    rig.addSample (2, barFrames, 0.25f);
    rig.addSample (20, 2048, 0.5f);
    rig.setProject ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1})" },
                      { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1})" },
                      { 20, sampleBox } },
                    8, { { 0, 0, 1 }, { 2, 0, 2 } }, { { 2, 8, R"({"i": 20, "v": 127})" } });

    rig.play();
    // Stops in bar 1, a beat short of the line at which loop 2 replaces loop 1 in group 1 and the
    // hit of box 20 falls due.
    rig.runUntil (7.0);
    ASSERT_EQ (rig.loops.active[0].boxId, 1);

    // Across the bar line at beat 8 with the lock held: the blocks read the
    // published timeline, so the lane change and the hit come in the block
    // that holds the bar line, at its frame.
    LockHolder holder (rig.context.timelineLock);
    holder.hold();
    const auto frame = runToBlockHolding (rig, 8.0);

    EXPECT_FALSE (holder.gaveUp.load()) << "a block waited for the held lock";
    EXPECT_EQ (rig.loops.arrangementMisses, 0u);
    EXPECT_EQ (rig.loops.active[0].boxId, 2) << "the lane change";
    EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, 8.0);
    ASSERT_TRUE (rig.samples.findOwnSlot (20)->playing) << "the hit";
    EXPECT_EQ (rig.samples.findOwnSlot (20)->startOffset, frame);
    ASSERT_TRUE (rig.samples.findOwnSlot (2)->playing);
    EXPECT_EQ (rig.samples.findOwnSlot (2)->startOffset, frame);

    // Not reached after a failed ASSERT; the holder's destructor then frees the lock.
    holder.release();
}

TEST (ArrangementRealTime, SteadyStateAllocatesNothing)
{
    ArrangementRig rig;
    rig.addSample (1, barFrames, 0.25f);
    rig.addSample (2, barFrames, 0.25f);
    rig.addSample (20, 4096, 0.5f);
    rig.setProject ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1})" },
                      { 2, R"({"type": 6, "id": 2, "group": 2, "bpm": 120, "length": 1})" },
                      { 20, sampleBox } },
                    16, { { 0, 0, 1 }, { 0, 1, 2 }, { 4, 1, -1 }, { 6, 1, 2 }, { 9, 0, -1 }, { 11, 0, 1 } },
                    { { 1, 8, R"({"i": 20, "v": 127})" }, { 5, 9, R"({"i": 20, "v": 90, "s": 0.5})" },
                      { 10, 10, R"({"i": 20, "v": 60})" } });
    // Room for the recorded events is made beforehand, so that the test's own recording does not
    // grow while allocations are counted.
    rig.events.reserve (1024);

    rig.play();
    rig.runUntil (0.5);

    // Counting begins after the start, once the first clips are playing, since only the steady
    // state is under test.
    AllocationCounter counter;
    // Beat 60 of 64: past the last lane change at bar 11 and before the arrangement ends, so the
    // running check below proves that the blocks up to there were really played.
    rig.runUntil (15 * 4.0);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (rig.loops.running);
}

//==============================================================================
namespace
{
const char* const hitOf20 = R"({"i": 20, "v": 127})";
const char* const hitOf21 = R"({"i": 21, "v": 127})";

/** Hits of box 20 at bars 0 and 1 and of box 21 at bar 2, played to beat 6. */
void playPastTwoHits (ArrangementRig& rig)
{
    // At beat 6 the hits of beats 0 and 4 have been played and the one of beat 8 is next, the
    // third of three. A failed ASSERT in here leaves only this helper, not the test that called
    // it.
    rig.addSample (20, 2048, 0.5f);
    rig.addSample (21, barFrames, 0.5f);
    rig.setProject ({ { 20, sampleBox }, { 21, R"({"type": 5, "id": 21, "filePath": "t.wav"})" } }, 4, {},
                    { { 0, 8, hitOf20 }, { 1, 8, hitOf20 }, { 2, 8, hitOf21 } });
    ASSERT_EQ (rig.context.clipCount, 3);

    rig.play();
    rig.runUntil (6.0);
    ASSERT_FALSE (rig.samples.findOwnSlot (21)->playing);
}

/** Empties the first sample lane of a bar, as the arranger does, and rebuilds. */
void removeHit (ArrangementRig& rig, int bar)
{
    // Edits the project's arrays in place and does not rebuild anything itself: the clip list
    // stays as it was until the caller runs rebuildTimeline(), so several bars can be emptied
    // before one rebuild.
    auto* bars = rig.context.projectData[ids::timeline].getArray();
    ASSERT_NE (bars, nullptr);
    auto* items = bars->getReference (bar)[ids::s].getArray();
    ASSERT_NE (items, nullptr);
    items->set (0, testSupport::parseJson ("{}"));
}
} // namespace

TEST (ArrangementRebuild, RemovingHitsBeforeThePlayPositionKeepsTheDueOnes)
{
    ArrangementRig rig;
    playPastTwoHits (rig);

    // Two of three hits go and the due one becomes the first and only entry. A play index of 2
    // carried over from the old list would point past the end of the new one and lose the hit.
    removeHit (rig, 0);
    removeHit (rig, 1);
    rig.context.rebuildTimeline();
    ASSERT_EQ (rig.context.clipCount, 1);

    rig.runUntil (8.5);
    EXPECT_TRUE (rig.samples.findOwnSlot (21)->playing) << "the hit of bar 2 after a shorter list";
}

TEST (ArrangementRebuild, AHitDueWhileTheRebuiltListIsLockedPlaysOnItsFrame)
{
    ArrangementRig rig;
    playPastTwoHits (rig);

    removeHit (rig, 0);
    removeHit (rig, 1);
    rig.context.rebuildTimeline();

    // The blocks up to bar 2 run while the timeline is locked, before any block has read the new list.
    LockHolder holder (rig.context.timelineLock);
    // The lock is taken straight after the rebuild, so the first block to meet the shorter list
    // has to do so without the lock.
    holder.hold();
    const auto frame = runToBlockHolding (rig, 8.0);
    EXPECT_FALSE (holder.gaveUp.load()) << "a block waited for the held lock";
    ASSERT_TRUE (rig.samples.findOwnSlot (21)->playing) << "the hit of bar 2 after a shorter list";
    EXPECT_EQ (rig.samples.findOwnSlot (21)->startOffset, frame);
    holder.release();
}

//==============================================================================
TEST (ArrangementDoubleBarLine, ThousandBarsRepeatNoRestartHitOrEvent)
{
    // At 97 bpm, 48 kHz and 480 frames some bar lines fall exactly on a block boundary.
    ArrangementRig rig;
    constexpr int bars = 1000;
    testSupport::setTempo (rig.context, 97.0);
    // 97 bars at this tempo are 11520000 frames, exactly 24000 blocks of 480. A bar line that
    // meets a block boundary therefore does so again 97 bars later, several times within the 1000
    // bars.
    rig.prepare (48000.0, 480, 2);

    // A bar is 118762.89 frames here; cutting the fraction and adding 1 gives 118763, so a loop's
    // sample is never shorter than its bar.
    const auto frames = (int) (4 * 48000.0 * 60.0 / 97.0) + 1;
    rig.addSample (1, frames, 0.0f);
    rig.addSample (2, frames, 0.0f);
    rig.addSample (20, 64, 0.0f);
    // Passes the boxes with no bars, because the bar lists are fixed in the source; the thousand
    // bars are put into the project below and need a rebuild of their own.
    rig.setProject ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 97, "length": 1})" },
                      { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 97, "length": 1})" },
                      { 20, sampleBox } },
                    0, {});

    // Lane 0 alternates two loops every bar, lane 8 has a hit on every bar line.
    juce::Array<juce::var> barList;

    for (int b = 0; b < bars; ++b)
    {
        auto* bar = new juce::DynamicObject();
        // The box changes at each bar line, so each one has to start a loop; the same box
        // throughout would be one long clip with a single start.
        bar->setProperty (ids::l, juce::Array<juce::var> { b % 2 == 0 ? 1 : 2, 0, 0, 0, 0, 0, 0, 0 });
        bar->setProperty (ids::s, juce::Array<juce::var> { testSupport::parseJson (R"({"i": 20, "v": 127})"),
                                                           testSupport::parseJson ("{}"), testSupport::parseJson ("{}"),
                                                           testSupport::parseJson ("{}") });
        barList.add (juce::var (bar));
    }

    rig.context.projectData.getDynamicObject()->setProperty (ids::timeline, barList);
    rig.context.rebuildTimeline();
    ASSERT_EQ (rig.context.clipCount, bars);

    rig.play();
    rig.events.clear();

    int markers = 0, seenTwice = 0;
    double markerSum = 0.0, lastSeenBar = -1.0;

    // Runs until the arrangement's end stops the transport by itself.
    while (rig.loops.running)
    {
        const auto& rendered = rig.runBlock();

        // The case's precondition: a bar line inside two consecutive blocks.
        const auto bar = std::ceil (rig.loops.position / 4.0) * 4.0;
        const auto seen = rig.loops.position <= bar && bar <= rig.loops.position + rig.loops.timing.beatsPerBlock();
        // Counts a bar line that the previous block also touched, that is, one on the boundary
        // between them. The -1 stored for a block without a bar line equals no bar line.
        seenTwice += seen && bar == lastSeenBar ? 1 : 0;
        lastSeenBar = seen ? bar : -1.0;

        // Every buffer is silent but its first frame, 1.0: each start shows once.
        for (int i = 0; i < rendered.getNumSamples(); ++i)
        {
            const auto value = rendered.getSample (0, i);
            // The count and the sum catch different errors. A loop and a hit on one frame give one
            // marker of 2.0; a hit played twice there raises only the sum, while one of the two a
            // frame late raises only the count.
            markers += value > 0.5f ? 1 : 0;
            markerSum += value;
        }
    }

    int queued = 0;

    for (const auto& e : rig.events.all())
        queued += e.type == PlayerEvent::loopStarted ? 1 : 0;

    // Guards the test itself: without a bar line on a block boundary the checks below would pass
    // without having tried the case.
    EXPECT_GT (seenTwice, 0);
    EXPECT_EQ (queued, bars);
    EXPECT_EQ (markers, bars) << "the loop and the hit of a bar line start on the same frame";
    EXPECT_NEAR (markerSum, 2.0 * bars, 1.0e-3) << "one loop start and one hit per bar line";
}

//==============================================================================
TEST (ArrangementRenderOutputs, EveryOutputPairIsSummedIntoTheStereoResult)
{
    std::vector<float> peaks;

    for (const auto output : { 0, 3 })
    {
        SCOPED_TRACE (output);
        ArrangementRig rig;
        rig.samples.prepare (rate, blockFrames, 32); // 16 stereo buses, as the processor has
        rig.addSample (20, barFrames / 2, 0.5f);

        {
            // The slot just added is the last one, and its output is changed under the lock that
            // guards the slots.
            const juce::ScopedLock sl (rig.context.slotLock);
            rig.context.slots.back().output = output;
        }

        rig.setProject ({ { 20, sampleBox } }, 2, {}, { { 0, 8, R"({"i": 20, "v": 127, "s": 0.0})" } });

        const auto result = rig.loops.renderArrangement();
        // Two bars, although the sample fills only half of the first: the length follows the
        // arrangement, not the sound.
        ASSERT_EQ (result.getNumSamples(), 2 * barFrames);
        peaks.push_back (result.getMagnitude (0, 0, barFrames));
        // Frame 1000 lies past the 1.0 of the first frame, in the part held at 0.5; velocity 127
        // leaves it unscaled.
        EXPECT_NEAR (result.getSample (0, 1000), 0.5f, 1.0e-6f);
        EXPECT_NEAR (result.getSample (1, 1000), 0.5f, 1.0e-6f);
        EXPECT_EQ (result.getMagnitude (0, barFrames, barFrames), 0.0f) << "the hit ended in its bar";
    }

    // Exact equality: output 3 must reach the stereo result at the same level as output 0.
    EXPECT_EQ (peaks[0], peaks[1]);
}

TEST (ArrangementRenderOutputs, CopyOfBox512TakesItsTempoFromBox512)
{
    ArrangementRig rig;
    rig.addSample (512, 4 * barFrames, 0.25f);

    // Box 512 plays in group 2; placed in lane 0 it plays through copy slot 1024.
    rig.setProject ({ { 512, R"({"type": 6, "id": 512, "group": 2, "bpm": 60, "length": 4, "filePath": "z.wav"})" } }, 4,
                    { { 0, 0, 512 } });

    {
        const juce::ScopedLock sl (rig.context.timelineLock);
        // 512 + 512 = 1024, the copy's slot. The lock is held for this look at the bar's clips
        // only and is free again before the render.
        ASSERT_EQ (rig.context.barClips[0][0].slotId, 1024);
    }

    const auto result = rig.loops.renderArrangement();

    // 4 bars of 4 beats at 60 bpm: 16 s. Box 1024 does not exist; read as a
    // tempo of its own the bound would be the project's 120 bpm, 8 s.
    EXPECT_EQ (result.getNumSamples(), 16 * 44100);
    // The length alone would also be right for a silent result.
    EXPECT_GT (result.getMagnitude (0, 0, result.getNumSamples()), 0.2f);
}

TEST (ArrangementRenderOutputs, RenderBesideARunningCallbackEqualsOneWithout)
{
    ArrangementRig rig;
    rig.addSample (1, 4 * barFrames, 0.25f);
    rig.addSample (20, barFrames / 3, 0.5f);
    rig.setProject ({ { 1, fourBarLoop }, { 20, sampleBox } }, 6, { { 0, 0, 1 }, { 4, 0, -1 } },
                    { { 1, 8, R"({"i": 20, "v": 100, "s": 0.5})" }, { 5, 9, R"({"i": 20, "v": 127, "s": 0.25})" } });

    // The reference, rendered before the second thread exists. From that thread's start to its
    // join no ASSERT may be used, as leaving early would destroy a joinable thread.
    const auto alone = rig.loops.renderArrangement();
    ASSERT_GT (alone.getNumSamples(), 0);

    // A stand-in for the processor's callback: counted in before its silence
    // check, it mixes and runs the clock whenever the output is not suspended.
    std::atomic<bool> stop { false };
    std::atomic<int> callbacks { 0 };
    std::thread callback ([&]
    {
        juce::AudioBuffer<float> block (2, blockFrames);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            // Counting in comes before the check: a callback that found the output not suspended
            // is then already counted, so a count of 0 seen after suspending means that none is
            // still mixing.
            ++rig.context.audioCallbacksInside;

            if (! rig.context.outputSuspended.load())
            {
                block.clear();
                rig.samples.render (block);
                rig.loops.process (block, midi, nullptr);
                ++callbacks;
            }

            --rig.context.audioCallbacksInside;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // Makes sure the callback is really going before the transport is started.
    while (callbacks.load() < 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // The transport is running live when the render begins.
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    // Time for the callback to run some blocks with the transport playing, so the render meets
    // live state and not a stopped player.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));

    const auto beside = rig.loops.renderArrangement();
    const auto after = callbacks.load();

    // Twenty more callbacks can come only if the render has lifted the suspension again; otherwise
    // the test would wait here.
    while (callbacks.load() < after + 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    stop = true;
    callback.join();

    ASSERT_EQ (beside.getNumSamples(), alone.getNumSamples());

    // Compared frame by frame without tolerance: any trace of the live transport in the render,
    // such as a shifted clip or a left-over slot, counts as a failure.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < alone.getNumSamples(); ++i)
            ASSERT_EQ (beside.getSample (channel, i), alone.getSample (channel, i)) << "channel " << channel << ", frame " << i;
}
} // namespace
