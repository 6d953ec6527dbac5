/*
 * Checks the group stops and the published transport of LoopPlayerProcessor. postGroupStop()
 * queues a request, which the next block carries out in the order posted: one kind silences the
 * group's box and idles its states, the other resets the group's records if the given box is
 * playing. Each block ends by publishing a copy of the clock, which getPublishedTransport()
 * returns to other threads. RunningGroups supplies the common start, two sounding groups with a
 * box queued in the first, and the last test posts from one thread while another runs blocks.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/PlayingHost.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>

namespace
{
using Kind = LoopPlayerProcessor::GroupStopKind;
using Slot = LoopPlayerProcessor::GroupSlot;

// A record is idle when every field compared here equals that of a default-built slot. The state
// alone is not enough, since stopAndIdleStates leaves the other fields as they were. A field added
// to the slot has to be added here too.
bool isIdleRecord (const Slot& slot)
{
    const Slot idle;
    return slot.state == idle.state && slot.boxId == idle.boxId && slot.startBeat == idle.startBeat
        && slot.endBeat == idle.endBeat && slot.loop == idle.loop && slot.page == idle.page
        && slot.index == idle.index && slot.bpm == idle.bpm;
}

/** A running clock: group 1 plays box 1 with box 2 queued after it, group 2
    plays box 3; every box has a slot of its own. */
struct RunningGroups
{
    testSupport::LoopPlayerRig rig { { 44100.0, 512, 2, 120.0 } };

    RunningGroups()
    {
        rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav"})" },
                        { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1, "filePath": "b.wav"})" },
                        { 3, R"({"type": 6, "id": 3, "group": 2, "bpm": 120, "length": 1, "filePath": "c.wav"})" } });

        // 88200 frames at 44100 Hz are 2 seconds, or 4 beats at 120 bpm, so a slot holds 16 beats,
        // well past the bar line at beat 4 that one test runs to.
        for (const auto id : { 1, 2, 3 })
            testSupport::addSampleSlot (rig.context, id, 4 * 88200, 44100.0, [] (int) { return 0.25f; });

        rig.runBlock();
        rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
        rig.loops.toggleLoop (rig.box (3), -1, -1, 0.0);
        rig.runBlock();
        rig.runBlock();
        // Pressed last, while box 1 already plays in the same group, so box 2 goes to pending[0]
        // instead of starting.
        rig.loops.toggleLoop (rig.box (2), -1, -1, 0.0);
    }

    /** The starting point every test relies on. */
    void expectStarted() const
    {
        EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateStart);
        EXPECT_EQ (rig.loops.active[0].boxId, 1);
        EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateStart);
        EXPECT_EQ (rig.loops.pending[0].boxId, 2);
        EXPECT_EQ (rig.loops.active[1].state, LoopPlayerProcessor::stateStart);
        EXPECT_EQ (rig.loops.active[1].boxId, 3);
        EXPECT_TRUE (sounds (1));
        EXPECT_TRUE (sounds (3));
    }

    // A fading slot still counts as sounding, and a box without a slot counts as silent.
    bool sounds (int boxId) const
    {
        const auto* slot = rig.samples.findOwnSlot (boxId);
        return slot != nullptr && (slot->playing || slot->fading);
    }
};

// Each test gets freshly started groups, and SetUp() checks them, so that a bad start is reported
// as such and not blamed on the stop. running is declared first because rig refers into it.
struct LoopPlayerGroupStops : ::testing::Test
{
    RunningGroups running;
    testSupport::LoopPlayerRig& rig = running.rig;

    void SetUp() override { running.expectStarted(); }
    bool sounds (int boxId) const { return running.sounds (boxId); }
};

/** What one group's records hold after the request's block. */
struct GroupAfter
{
    int currentState;
    int currentBox;
    int targetState;
    int targetBox;
};

struct StopCase
{
    const char* what;
    Kind kind;
    int group;
    int boxId;
    // What postGroupStop() returns: true means queued, which does not say whether the stop finds
    // anything to do.
    bool accepted;
    GroupAfter group1;
    GroupAfter group2;
    bool box1Sounds;
    bool box3Sounds;
    bool group1Reset; ///< group 1's records are the idle record in every field
};

constexpr int idle = LoopPlayerProcessor::stateIdle;
constexpr int plays = LoopPlayerProcessor::stateStart;

TEST (LoopPlayerGroupStopKinds, CarriedOutAtTheNextBlockAndNotBefore)
{
    const GroupAfter group1Untouched { plays, 1, plays, 2 };
    // The idle record has box id 1, so group 2's idle pending record shows box 1 without having
    // queued it.
    const GroupAfter group2Untouched { plays, 3, idle, 1 };

    // stopAndIdleStates silences the box and keeps the ids: group 1 ends idle with boxes 1 and 2.
    // resetIfPlayingBox puts both records back to the idle one, so the 2 in pending[0] turns into
    // 1, but leaves the sample sounding; it changes nothing if the box is merely queued or plays
    // in another group. Group 5 is accepted though it plays nothing, while 0, 9 and -1 are
    // refused.
    const StopCase cases[] = {
        { "hotspot: stops the box, idles only the states", Kind::stopAndIdleStates, 1, 0, true, { idle, 1, idle, 2 }, group2Untouched, false, true, false },
        { "hotspot on the other group", Kind::stopAndIdleStates, 2, 0, true, group1Untouched, { idle, 3, idle, 1 }, true, false, false },
        { "hotspot on an idle group", Kind::stopAndIdleStates, 5, 0, true,
          group1Untouched, group2Untouched, true, true, false },
        { "box stop of the playing box resets both records", Kind::resetIfPlayingBox, 1, 1, true, { idle, 1, idle, 1 }, group2Untouched, true, true, true },
        { "box stop of the queued box", Kind::resetIfPlayingBox, 1, 2, true,
          group1Untouched, group2Untouched, true, true, false },
        { "box stop of a box another group plays", Kind::resetIfPlayingBox, 2, 1, true,
          group1Untouched, group2Untouched, true, true, false },
        { "box stop in group 2", Kind::resetIfPlayingBox, 2, 3, true, group1Untouched, { idle, 1, idle, 1 }, true, true, false },
        { "group 0", Kind::stopAndIdleStates, 0, 0, false, group1Untouched, group2Untouched, true, true, false },
        { "group 9", Kind::resetIfPlayingBox, 9, 1, false, group1Untouched, group2Untouched, true, true, false },
        { "group -1", Kind::stopAndIdleStates, -1, 0, false, group1Untouched, group2Untouched, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Built anew for every case, since a stop in one case would spoil the start of the next.
        RunningGroups running;
        running.expectStarted();
        auto& rig = running.rig;
        const auto sounds = [&running] (int boxId) { return running.sounds (boxId); };

        const auto group1Before = rig.loops.active[0];

        EXPECT_EQ (rig.loops.postGroupStop (c.kind, c.group, c.boxId), c.accepted);

        // The posting thread owns the voices here too: still nothing before the block.
        EXPECT_EQ (rig.loops.active[0].state, plays);
        EXPECT_EQ (rig.loops.pending[0].state, plays);
        EXPECT_EQ (rig.loops.active[1].state, plays);

        rig.runBlock();
        rig.runBlock(); // the mix that follows the stop

        for (const auto& [index, expected] : { std::pair<size_t, GroupAfter> { 0, c.group1 }, { 1, c.group2 } })
        {
            SCOPED_TRACE (index + 1);
            EXPECT_EQ (rig.loops.active[index].state, expected.currentState);
            EXPECT_EQ (rig.loops.active[index].boxId, expected.currentBox);
            EXPECT_EQ (rig.loops.pending[index].state, expected.targetState);
            EXPECT_EQ (rig.loops.pending[index].boxId, expected.targetBox);
        }

        EXPECT_EQ (sounds (1), c.box1Sounds);
        EXPECT_EQ (sounds (3), c.box3Sounds);

        // The box id cannot show a reset of active[0], where 1 is both the playing box and the
        // idle value, so the whole record is compared.
        if (c.group1Reset)
        {
            EXPECT_TRUE (isIdleRecord (rig.loops.active[0]));
            EXPECT_TRUE (isIdleRecord (rig.loops.pending[0]));
        }
        else if (c.group1.currentState == idle)
        {
            // Only the state field changed.
            EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, group1Before.startBeat);
            EXPECT_DOUBLE_EQ (rig.loops.active[0].endBeat, group1Before.endBeat);
            EXPECT_EQ (rig.loops.active[0].bpm, group1Before.bpm);
        }

        // Groups 3 and up were not started, so a stop that wrote to one of their records would
        // show here.
        for (size_t g = 2; g < (size_t) LoopPlayerProcessor::numGroups; ++g)
        {
            EXPECT_TRUE (isIdleRecord (rig.loops.active[g])) << g;
            EXPECT_TRUE (isIdleRecord (rig.loops.pending[g])) << g;
        }
    }
}

TEST_F (LoopPlayerGroupStops, AStoppedGroupStaysIdleAtItsNextBarLine)
{
    rig.loops.postGroupStop (Kind::stopAndIdleStates, 1);
    rig.loops.postGroupStop (Kind::resetIfPlayingBox, 2, 3);

    // A block is 512 / 44100 * 2 = 0.0232 beats, so this takes about 170 blocks. The loop ends
    // only because the transport goes on after both groups have stopped.
    while (rig.loops.position <= 4.0)
        rig.runBlock();

    rig.runBlock();

    EXPECT_EQ (rig.loops.active[0].state, idle) << "the queued box 2 was idled too";
    EXPECT_EQ (rig.loops.active[1].state, idle);
    EXPECT_FALSE (sounds (1));
    EXPECT_FALSE (sounds (2));
    EXPECT_TRUE (rig.loops.running) << "the transport goes on";
}

TEST_F (LoopPlayerGroupStops, RequestsKeepTheirOrder)
{
    // The box check happens when the block runs: after the hotspot stop group 1 plays nothing.
    rig.loops.postGroupStop (Kind::stopAndIdleStates, 1);
    rig.loops.postGroupStop (Kind::resetIfPlayingBox, 1, 1);
    rig.runBlock();

    EXPECT_EQ (rig.loops.active[0].state, idle);
    // The id tells the two kinds apart: a reset would have written the idle record's 1 over the 2.
    EXPECT_EQ (rig.loops.pending[0].boxId, 2) << "the box stop found nothing playing";
}

TEST_F (LoopPlayerGroupStops, AFullQueueDropsFurtherRequestsUntilTheNextBlock)
{
    // Group 3 plays nothing, so these requests fill the queue without changing a record.
    for (int i = 0; i < LoopPlayerProcessor::maxWaitingGroupStops; ++i)
        ASSERT_TRUE (rig.loops.postGroupStop (Kind::resetIfPlayingBox, 3, 7)) << i;

    EXPECT_FALSE (rig.loops.postGroupStop (Kind::stopAndIdleStates, 1));
    rig.runBlock();
    EXPECT_EQ (rig.loops.active[0].state, plays) << "the dropped stop did nothing";

    EXPECT_TRUE (rig.loops.postGroupStop (Kind::stopAndIdleStates, 1));
    rig.runBlock();
    EXPECT_EQ (rig.loops.active[0].state, idle);
}

TEST_F (LoopPlayerGroupStops, PostingAndBlocksWithRequestsAllocateNothing)
{
    // Room is reserved and a few blocks run before the counting starts, so that growth of the
    // rig's event list is not taken for an allocation by the stops.
    rig.events.reserve (1024);

    for (int i = 0; i < 4; ++i)
        rig.runBlock();

    AllocationCounter counter;
    rig.loops.postGroupStop (Kind::stopAndIdleStates, 1);
    rig.loops.postGroupStop (Kind::resetIfPlayingBox, 2, 3);
    rig.loops.postGroupStop (Kind::resetIfPlayingBox, 4, 9);
    rig.loops.postGroupStop (Kind::stopAndIdleStates, 12);
    rig.runBlock();
    rig.runBlock();

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (rig.loops.active[0].state, idle);
    EXPECT_EQ (rig.loops.active[1].state, idle);
}

//==============================================================================
void expectPublished (const LoopPlayerProcessor& loops)
{
    // The copy equals the live fields right after a block. A press or stopAll() between blocks
    // makes them differ until the next one, so call this after a block, with no other thread
    // running blocks.
    const auto shown = loops.getPublishedTransport();
    EXPECT_EQ (shown.running, loops.running);
    EXPECT_EQ (shown.followingHost, loops.followingHost);
    EXPECT_EQ (shown.hostTempoDiffers, loops.hostTempoDiffers);
    EXPECT_EQ (shown.bpm, loops.bpm);
    EXPECT_DOUBLE_EQ (shown.position, loops.position);
}

// The published tempo goes from the rig's 120 to the box's 96 with the block after the press, not
// with the press itself.
TEST (LoopPlayerTransport, PublishedAtTheEndOfEveryBlock)
{
    testSupport::LoopPlayerRig rig ({ 44100.0, 512, 2, 120.0 });
    rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 96, "length": 1, "filePath": "a.wav"})" } });
    rig.runBlock();
    expectPublished (rig.loops);
    EXPECT_FALSE (rig.loops.getPublishedTransport().running);

    // The press starts the clock at once on the owner thread; others see it after the block.
    rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
    ASSERT_TRUE (rig.loops.running);
    EXPECT_FALSE (rig.loops.getPublishedTransport().running);
    EXPECT_EQ (rig.loops.getPublishedTransport().bpm, 120);

    rig.runBlock();
    expectPublished (rig.loops);
    EXPECT_TRUE (rig.loops.getPublishedTransport().running);
    EXPECT_EQ (rig.loops.getPublishedTransport().bpm, 96);

    const auto before = rig.loops.getPublishedTransport().position;

    for (int i = 0; i < 10; ++i)
        rig.runBlock();

    expectPublished (rig.loops);
    // At 96 bpm a block is 512 / 44100 * 1.6 = 0.0186 beats, so ten blocks move the position by
    // about 0.186.
    EXPECT_NEAR (rig.loops.getPublishedTransport().position - before, 10 * rig.loops.timing.beatsPerBlock(), 1e-9);

    // A block of 0 frames publishes too.
    rig.loops.stopAll();
    EXPECT_TRUE (rig.loops.getPublishedTransport().running);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    rig.loops.process (empty, midi, nullptr);
    expectPublished (rig.loops);
    EXPECT_FALSE (rig.loops.getPublishedTransport().running);
}

TEST (LoopPlayerTransport, HostPlayingAndTempoPendingArePublished)
{
    testSupport::LoopPlayerRig rig ({ 44100.0, 512, 2, 120.0 });
    testSupport::PlayingHost host;

    // 0.0232 beats is one 512-frame block at 120 bpm, so the host position moves on block by
    // block.
    for (const auto ppq : { 0.0, 0.0232, 0.0464 })
    {
        SCOPED_TRACE (ppq);
        host.ppq = ppq;
        rig.runBlock (&host);
        expectPublished (rig.loops);
        EXPECT_TRUE (rig.loops.getPublishedTransport().followingHost);
        EXPECT_TRUE (rig.loops.getPublishedTransport().running);
    }

    EXPECT_TRUE (rig.loops.getPublishedTransport().hostTempoDiffers) << "the host plays at 133, the player at 120";
    EXPECT_TRUE (rig.loops.getPublishedTransport().loopsRun());

    // A stop of every loop stops the own transport; the host still drives the clock.
    rig.loops.stopAll();
    host.ppq = 0.0696;
    rig.runBlock (&host);
    expectPublished (rig.loops);
    ASSERT_FALSE (rig.loops.getPublishedTransport().running);
    ASSERT_TRUE (rig.loops.getPublishedTransport().followingHost);
    EXPECT_TRUE (rig.loops.getPublishedTransport().loopsRun());

    // Run without a host, so followingHost falls; the own transport is stopped as well, and no
    // loop runs any more.
    rig.runBlock();
    expectPublished (rig.loops);
    EXPECT_FALSE (rig.loops.getPublishedTransport().followingHost);
    EXPECT_FALSE (rig.loops.getPublishedTransport().loopsRun());
}

TEST (LoopPlayerTransport, LoopsRunWithTheOwnTransportOrAPlayingHost)
{
    const std::tuple<bool, bool, bool> cases[] = {
        { false, false, false },
        { true, false, true },
        { false, true, true },
        { true, true, true }
    };

    // The flags are set by hand on a bare snapshot, so the rule is checked without a processor:
    // either one is enough.
    for (const auto& [running, followingHost, loopsRun] : cases)
    {
        LoopPlayerProcessor::TransportSnapshot shown;
        shown.running = running;
        shown.followingHost = followingHost;
        EXPECT_EQ (shown.loopsRun(), loopsRun) << running << followingHost;
    }
}

//==============================================================================
/** A poster thread (the message thread's role) posts stops and reads the
    published transport while the audio thread runs blocks and launches
    loops: for the sanitizer trees. */
TEST (LoopPlayerGroupStopThreads, StopsPostedWhileBlocksRun)
{
    testSupport::LoopPlayerRig rig ({ 44100.0, 64, 2, 120.0 });
    rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1, "filePath": "a.wav"})" },
                    { 2, R"({"type": 6, "id": 2, "group": 2, "bpm": 120, "length": 1, "filePath": "a.wav"})" },
                    { 3, R"({"type": 6, "id": 3, "group": 3, "bpm": 120, "length": 1, "filePath": "a.wav"})" } });

    for (const auto id : { 1, 2, 3 })
        testSupport::addSampleSlot (rig.context, id, 8820, 44100.0, [] (int) { return 0.25f; });

    rig.runBlock();
    // Copied before the thread starts, so that the audio thread need not ask the rig for a box.
    const BoxRecord records[] = { rig.box (1), rig.box (2), rig.box (3) };

    std::atomic<bool> posterDone { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        // The voices belong to one thread at a time, so the audio thread takes them over before
        // its first block.
        rig.samples.claimOwnership();

        while (! posterDone.load())
        {
            // Every 16 blocks the next box is toggled: block 0 takes box 1, block 16 box 2, block
            // 32 box 3 and block 48 box 1 again.
            if (blocks.load() % 16 == 0)
                rig.loops.toggleLoop (records[(size_t) (blocks.load() / 16) % 3], -1, -1, 0.0);

            rig.runBlock();
            ++blocks;
        }
    });

    auto accepted = 0;
    auto badReads = 0;
    // Limits both the posting and the waits for a block, so that a slow run ends too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < deadline; ++i)
    {
        const auto group = i % 10; // 0 and 9 are refused
        // Kind and group both follow i, so even groups get stopAndIdleStates and odd ones
        // resetIfPlayingBox.
        const auto kind = i % 2 == 0 ? Kind::stopAndIdleStates : Kind::resetIfPlayingBox;
        accepted += rig.loops.postGroupStop (kind, group, i % 4) ? 1 : 0;

        const auto shown = rig.loops.getPublishedTransport();
        // The rig and its boxes all use 120 bpm, so another tempo or a position that is not finite
        // would mean a broken read.
        badReads += shown.bpm != 120 || ! std::isfinite (shown.position) ? 1 : 0;

        if (i % 64 == 0)
        {
            // Let some blocks run, so that the ring drains as well as fills.
            const auto seen = blocks.load();

            // blocks goes up after runBlock() returns, so a new value means that a block has
            // finished since seen was read.
            while (blocks.load() == seen && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
    }

    posterDone = true;
    audio.join();

    EXPECT_GT (accepted, 0);
    EXPECT_EQ (badReads, 0);
    EXPECT_GT (blocks.load(), 0);

    // This thread owns the voices again: one block carries out whatever waits.
    rig.samples.claimOwnership();
    // Empties the queue, so that the full number of posts below is accepted.
    rig.runBlock();

    // 1 + i % 8 goes round groups 1 to 8, starting again at group 1 when i reaches 8.
    for (int i = 0; i < LoopPlayerProcessor::maxWaitingGroupStops; ++i)
        ASSERT_TRUE (rig.loops.postGroupStop (Kind::stopAndIdleStates, 1 + i % 8)) << i;

    rig.runBlock();

    for (size_t g = 0; g < (size_t) LoopPlayerProcessor::numGroups; ++g)
        EXPECT_EQ (rig.loops.active[g].state, idle) << g;

    expectPublished (rig.loops);
}
} // namespace
