/*
 * Drives the loop player block by block through a test rig and checks its clock, its per-group
 * records and the rendered audio. A test defines boxes as JSON, usually gives their slots
 * hand-made buffers, calls the player or emits an event, and then runs blocks. A start or stop is
 * first queued in a group's pending record and takes effect at a bar line, where the active record
 * changes. Calls from the owning thread act at once, while those from another thread wait for the
 * next block. The later tests cover out-of-range values, following a host, and reading or driving
 * the player across threads.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/EngineRig.h"
#include "support/JsonHelpers.h"
#include "support/PlayingHost.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
/** Both players at the given device and tempo in 4/4, owned by the test
    thread; boxes, buffers and slots made by hand.
*/
struct LoopRig : testSupport::LoopPlayerRig
{
    LoopRig (double rate, int blockSize, int tempo = 120)
        : testSupport::LoopPlayerRig ({ rate, blockSize, 2, (double) tempo })
    {
    }

    /** A slot playing a mono buffer whose frame i is fill (i). */
    void addSample (int slotId, int numFrames, const std::function<float (int)>& fill, double rate)
    {
        // The helper takes the rate before the fill function, the reverse of this method's order.
        testSupport::addSampleSlot (context, slotId, numFrames, rate, fill);
    }

    /** Runs blocks and appends channel 0 of each to out. */
    void record (int numBlocks, std::vector<float>& out)
    {
        // Frames are appended and never cleared here, so a test that wants frame 0 to be the first
        // one after a press has to clear out itself before recording on.
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto& rendered = runBlock();
            const auto* data = rendered.getReadPointer (0);
            out.insert (out.end(), data, data + rendered.getNumSamples());
        }
    }
};

// Root mean square of length frames from start, summed in double so that long windows keep their
// precision. The caller must keep start + length within audio and length above 0, since a length
// of 0 would divide zero by zero.
double rmsOf (const std::vector<float>& audio, size_t start, size_t length)
{
    double sum = 0.0;

    for (size_t i = start; i < start + length; ++i)
        sum += (double) audio[i] * audio[i];

    return std::sqrt (sum / (double) length);
}

// One bar in 4/4 at 120 bpm is 4 beats of 22050 frames at 44100 Hz, so this loop lasts 88200
// frames. The tests that play it use a buffer of exactly that length, which lets every restart
// begin at the buffer's first frame.
const char* const oneBarLoop = R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "loop": true, "length": 1, "filePath": "a.wav"})";
// The marker has to stay above 0.5 and the body below it, because the timing test finds restarts
// by comparing each frame with 0.5.
constexpr float markerValue = 1.0f;
constexpr float bodyValue = 0.25f;

float markerAtFrameZero (int i)
{
    return i == 0 ? markerValue : bodyValue;
}

//==============================================================================
TEST (LoopPlayerTiming, IssueExampleStartsAtFrame733AndRestartsEveryBar)
{
    // The press is made between two blocks. The first block after it sets the slot up with start
    // offset 221, and the sound arrives in the mix of the block after that, so the first marker
    // lies at 512 + 221 = 733.
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 1, oneBarLoop } });
    rig.addSample (1, 88200, markerAtFrameZero, 44100.0);

    std::vector<float> out;
    rig.record (1, out);                    // the block whose callback handles the press
    out.clear();

    rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
    // This block is run by hand rather than through record so that the timing and the slot's
    // offset can be checked right after the block that handles the start.
    const auto& firstBlock = rig.runBlock();
    out.insert (out.end(), firstBlock.getReadPointer (0), firstBlock.getReadPointer (0) + 512);

    // 512 frames per block divided by 22050 frames per beat.
    EXPECT_DOUBLE_EQ (rig.loops.timing.beatsPerBlock(), 0.023219954648526078);
    EXPECT_DOUBLE_EQ (rig.loops.timing.samplesPerBeat(), 22050.0);
    EXPECT_DOUBLE_EQ (rig.loops.timing.samplesPerBar(), 88200.0);
    // Has to be an ASSERT, since the next line dereferences the slot.
    ASSERT_NE (rig.samples.findOwnSlot (1), nullptr);
    EXPECT_EQ (rig.samples.findOwnSlot (1)->startOffset, 221);
    EXPECT_TRUE (rig.loops.running);

    // The integer division gives 17398, so 17402 more blocks follow the first one, 8910336 frames
    // in all. Restart 100 falls at 733 + 8820000 = 8820733, well inside the recording.
    rig.record (101 * 88200 / 512 + 4, out);

    std::vector<size_t> markers;

    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] > 0.5f)
            markers.push_back (i);

    ASSERT_GE (markers.size(), 101u);
    EXPECT_EQ (markers[0], 733u);

    // The tolerance is one frame from the ideal position and does not grow with n, so a rounding
    // error that added up from bar to bar would fail here even if each single step were tiny.
    for (size_t n = 0; n <= 100; ++n)
        EXPECT_NEAR ((double) markers[n], 733.0 + (double) n * 88200.0, 1.0) << "restart " << n;

    // Between the markers the loop sounds at constant gain: no frame is lost or faded.
    for (size_t i = 733; i < markers[100]; ++i)
    {
        // Skips the markers themselves; every other frame has to be exactly the body level.
        if (out[i] <= 0.5f)
        {
            ASSERT_NEAR (out[i], bodyValue, 1.0e-6f) << "frame " << i;
        }
    }
}

TEST (LoopPlayerTiming, SteadyToneKeepsItsLevelAcrossBarLinesAndEndsWithTheFade)
{
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 1, oneBarLoop } });
    // 1 kHz fits 2000 whole periods into the bar, so the loop itself is seamless.
    rig.addSample (1, 88200, [] (int i) { return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 44100.0); },
                   44100.0);

    std::vector<float> out;
    rig.record (1, out);
    out.clear();
    rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
    rig.record (101 * 88200 / 512 + 20, out);

    // The RMS of a sine is its amplitude divided by the square root of 2, here about 0.354.
    const auto steady = 0.5 / std::sqrt (2.0);
    // 441 frames also hold exactly ten periods of 1 kHz, so the RMS of a window does not depend on
    // the phase at which it starts.
    constexpr size_t window = 441; // 10 ms

    for (size_t n = 1; n <= 100; ++n)
    {
        const auto barLine = 733 + n * 88200;

        // Ten windows per bar line, from the one that ends on it to the one that begins on it. A
        // linear fade to zero across one window would bring its RMS down to about 58 percent, far
        // outside the 1 percent allowed.
        for (size_t start = barLine - window; start <= barLine; start += 49)
            ASSERT_NEAR (rmsOf (out, start, window), steady, steady * 0.01) << "bar line " << n << " window at " << start;
    }

    // A stop ends the loop at its next bar line with the 10 ms end fade.
    rig.loops.stopGroup (1);
    // Frame 8997133. The recording is then extended by 158 whole blocks, which leaves 1779 frames
    // after the stop for the silence check.
    const auto stopBar = 733 + 102 * (size_t) 88200;
    rig.record ((int) ((stopBar + 2048 - out.size()) / 512), out);

    for (size_t i = 0; i < window; ++i)
    {
        // The fade lies before the bar line, not after it: its gain is 1 at stopBar - 441 and
        // 1/441 on the last frame, so the bar line itself is already silent.
        const auto frame = stopBar - window + i;
        // The phase can be counted from frame 733 across all restarts, because each bar holds a
        // whole number of periods.
        const auto tone = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (frame - 733) / 44100.0);
        ASSERT_NEAR (out[frame], tone * (1.0 - (double) i / (double) window), 2.0e-3) << "fade frame " << i;
    }

    for (size_t i = stopBar; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "frame " << i;

    // The records are indexed by group number minus one, so entry 0 is group 1.
    EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateIdle);
}

//==============================================================================
/** A running rig with box 1 (group 1, 120 bpm) looping since the first bar line. */
struct LoopPlayerGroups : ::testing::Test
{
    LoopRig rig { 44100.0, 512 };

    void SetUp() override
    {
        rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav"})" },
                        { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1, "filePath": "b.wav"})" },
                        { 3, R"({"type": 6, "id": 3, "group": 2, "bpm": 90, "length": 1, "filePath": "c.wav"})" },
                        { 4, R"({"type": 6, "id": 4, "group": 3, "bpm": 120, "loop": false, "length": 2, "filePath": "d.wav"})" },
                        { 10, R"({"type": 5, "id": 10, "filePath": "e.wav"})" } });

        // Every buffer is four bars long at 120 bpm, so a slot that falls silent within the first
        // bars was stopped by the player and did not run out of audio.
        for (const auto id : { 1, 2, 3, 4, 10, Context::previewSlotId })
            rig.addSample (id, 4 * 88200, [] (int) { return bodyValue; }, 44100.0);

        rig.runBlock();
        rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
        // Two blocks are needed: the first handles the bar line at beat 0 and makes the loop
        // active, the second mixes its first frames.
        rig.runBlock();
        rig.runBlock();
    }

    /** Runs blocks until the clock has passed beat. */
    void runPast (double beat)
    {
        while (rig.loops.position <= beat)
            rig.runBlock();

        rig.runBlock(); // the mix of the block that handled the bar line
    }
};

TEST_F (LoopPlayerGroups, SecondLoopReplacesTheFirstAtTheBarLine)
{
    rig.loops.toggleLoop (rig.box (2), -1, -1, 0.0);

    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (rig.loops.pending[0].boxId, 2);
    // The loop was set up for 4 * 88200 frames. Queuing its successor shortens it right away to
    // one bar, 88200 frames, so that it ends where box 2 begins.
    EXPECT_EQ (rig.samples.findOwnSlot (1)->endPosition, 88200) << "the 4-bar loop's end is cut to its next bar line";

    runPast (4.0);

    EXPECT_EQ (rig.loops.active[0].boxId, 2);
    EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, 4.0);
    EXPECT_FALSE (rig.samples.findOwnSlot (1)->playing);
    EXPECT_TRUE (rig.samples.findOwnSlot (2)->playing);
    // Two blocks are 1024 frames, so a smaller position shows that the slot began at this bar
    // line.
    EXPECT_LT (rig.samples.findOwnSlot (2)->position, 1024);
}

TEST_F (LoopPlayerGroups, LoopOfAnotherTempoStopsTheOtherGroupsAndChangesTheTempoAtTheBarLine)
{
    // One clock serves all groups, so a loop made for 90 bpm cannot run beside one at 120. Group 1
    // gets a stop queued, and the new tempo is held in pendingBpm while the old one goes on until
    // the bar line.
    rig.loops.toggleLoop (rig.box (3), -1, -1, 0.0);

    EXPECT_EQ (rig.loops.pendingBpm, 90);
    EXPECT_EQ (rig.loops.bpm, 120);
    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateStop);
    EXPECT_EQ (rig.loops.pending[1].state, LoopPlayerProcessor::stateStart);

    runPast (4.0);

    EXPECT_EQ (rig.loops.bpm, 90);
    // 44100 * 60 / 90 = 29400 frames per beat.
    EXPECT_DOUBLE_EQ (rig.loops.timing.samplesPerBeat(), 29400.0);
    EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateIdle);
    EXPECT_EQ (rig.loops.active[1].boxId, 3);
    EXPECT_EQ (rig.loops.active[1].bpm, 90);
    // One block is about 0.0232 beats at 120 bpm and less at 90, so the margin covers the two
    // blocks that runPast may go beyond the bar line.
    EXPECT_NEAR (rig.loops.position, 4.0, 2 * 0.0233) << "the clock goes on from the bar line";
}

TEST_F (LoopPlayerGroups, PressingThePlayingLoopRestartsItFromItsFirstFrame)
{
    // Moves to the middle of the bar, so that the press has to wait for beat 4 and does not
    // coincide with a bar line.
    runPast (1.0);
    rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
    EXPECT_EQ (rig.loops.pending[0].boxId, 1);

    runPast (4.0);

    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateIdle);
    EXPECT_DOUBLE_EQ (rig.loops.active[0].startBeat, 4.0);
    EXPECT_TRUE (rig.samples.findOwnSlot (1)->playing);
    // Without a restart the four-bar loop would be about 88200 frames in by now.
    EXPECT_LT (rig.samples.findOwnSlot (1)->position, 1024);
}

TEST_F (LoopPlayerGroups, StopAllFadesEverythingButThePreviewAndEmitsThreeThenFour)
{
    rig.samples.play (10, 127, 0, 0, 0, false);
    rig.samples.play (Context::previewSlotId, 127, 0, 0, 0, false);
    rig.runBlock();
    // Drops what the set-up and the two plays have emitted, so that only the events of stopAll are
    // counted.
    rig.events.clear();

    rig.loops.stopAll();

    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_EQ (rig.events[0].type, PlayerEvent::stopAll);
    EXPECT_EQ (rig.events[1].type, PlayerEvent::stopped);
    EXPECT_FALSE (rig.loops.running);

    // Box 10 belongs to no group and is stopped all the same. A released slot has playing false
    // and fading true at once, so playing alone does not tell whether a slot has gone silent.
    for (const auto id : { 1, 10 })
    {
        EXPECT_FALSE (rig.samples.findOwnSlot (id)->playing) << id;
        EXPECT_TRUE (rig.samples.findOwnSlot (id)->fading) << id;
    }

    EXPECT_TRUE (rig.samples.findOwnSlot (Context::previewSlotId)->playing);
    EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateIdle);
}

TEST_F (LoopPlayerGroups, StopQueuedForAnIdleGroupReleasesNothing)
{
    // The idle record names box 1, which group 1 plays; box 10 sounds on its own.
    rig.samples.play (10, 127, 0, 0, 0, false);
    // The stop is queued even though group 2 plays nothing. At the bar line it must only clear
    // itself and must not act on the box named in the idle record.
    rig.loops.forceStopGroup (2);
    EXPECT_EQ (rig.loops.pending[1].state, LoopPlayerProcessor::stateStop);

    runPast (4.0);

    EXPECT_EQ (rig.loops.pending[1].state, LoopPlayerProcessor::stateIdle);
    EXPECT_TRUE (rig.samples.findOwnSlot (1)->playing) << "group 1 goes on";
    EXPECT_TRUE (rig.samples.findOwnSlot (10)->playing) << "box 10 belongs to no group";
}

TEST_F (LoopPlayerGroups, BeatStartedInAGroupStopsItsLoop)
{
    // The first argument selects the group: the stop turns up in pending[0], the record of group
    // 1, and waits for the bar line like any other stop.
    PlayerEventBus::emit (PlayerEvent::beatStarted, 1, 0, 0, 0);
    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateStop);

    runPast (4.0);
    EXPECT_EQ (rig.loops.active[0].state, LoopPlayerProcessor::stateIdle);
}

TEST (LoopPlayerTiming, OneShotLoopPlaysItsTwoBarsAndItsGroupGoesIdle)
{
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 4, R"({"type": 6, "id": 4, "group": 3, "bpm": 120, "loop": false, "length": 2})" } });
    // Four bars of audio for a two-bar loop, so the silence checked below comes from the loop's
    // end and not from the end of the buffer.
    rig.addSample (4, 4 * 88200, [] (int) { return bodyValue; }, 44100.0);

    std::vector<float> out;
    rig.record (1, out);
    out.clear();
    rig.loops.toggleLoop (rig.box (4), -1, -1, 0.0);
    rig.record (3 * 88200 / 512, out);

    EXPECT_EQ (rig.loops.active[2].state, LoopPlayerProcessor::stateIdle);
    EXPECT_EQ (rig.loops.pending[2].state, LoopPlayerProcessor::stateIdle);
    EXPECT_FALSE (rig.samples.findOwnSlot (4)->playing);

    // Full level up to the last block before its end, silence one fade after it.
    const size_t end = 733 + 2 * 88200;

    for (size_t i = 733; i < end - 1024; ++i)
        ASSERT_EQ (out[i], bodyValue) << "frame " << i;

    for (size_t i = end + 441; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "frame " << i;
}

TEST (LoopPlayerOutsideValues, TheLongestLoopPlaysFromItsFrameWithoutLeavingTheIntRange)
{
    // 2^31 - 1 bars of 88200 frames: frame positions far beyond any int.
    const struct
    {
        const char* name;
        double barsIntoLoop;
        bool sounds;
    } cases[] = {
        { "from its start, the whole buffer", 0.0, true },
        { "a billion bars in, past the buffer: silence", 1.0e9, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopRig rig (44100.0, 512);
        rig.setBoxes ({ { 4, R"({"type": 6, "id": 4, "group": 3, "bpm": 120, "loop": true, "length": 2147483647})" } });
        // Half a bar of audio, so the buffer runs out while the loop itself is still going.
        rig.addSample (
            4, 44100, [] (int) { return bodyValue; }, 44100.0);

        std::vector<float> out;
        rig.record (1, out);
        out.clear();
        rig.loops.toggleLoop (rig.box (4), -1, -1, c.barsIntoLoop);
        rig.record (2 * 88200 / 512, out);

        EXPECT_EQ (rig.loops.active[2].state, LoopPlayerProcessor::stateStart) << "the loop has not ended";
        // Holds in both cases: starting inside the loop moves startBeat and endBeat together and
        // leaves the length at 4 beats per bar.
        EXPECT_DOUBLE_EQ (rig.loops.active[2].endBeat - rig.loops.active[2].startBeat, 4.0 * 2147483647.0);

        // The buffer from frame 733 (the first bar line) on, then silence.
        const size_t end = 733 + 44100;

        for (size_t i = 733; i < end - 1024; ++i)
            ASSERT_EQ (out[i], c.sounds ? bodyValue : 0.0f) << "frame " << i;

        for (size_t i = end; i < out.size(); ++i)
            ASSERT_EQ (out[i], 0.0f) << "frame " << i;
    }
}

//==============================================================================
struct OutsideCase
{
    const char* name;
    const char* box;
    // -1 takes the group from the box; other values are clamped to 1-8.
    int group;
    // -1 leaves the choice of slot to the box's own id, so a box without an id is refused.
    int slotId;
    double barsIntoLoop;
    int expectedGroup;      ///< 0: nothing queued
    double expectedBeats;   ///< endBeat - startBeat
    double expectedStart;   ///< startBeat (the first bar line is beat 0)
    // The tempo stored in the queued record, which is the clock's 120 for a box that has no usable
    // one.
    int expectedBpm;
};

// In rows with expectedGroup 0 the last three columns are not read. Starting 3 bars into a
// four-bar loop puts startBeat at 0 - 3 * 4 = -12 and the end at beat 4, so the length stays 16
// beats.
const OutsideCase outsideCases[] = {
    { "group 0 reads as 1", R"({"type": 6, "id": 5, "group": 3, "bpm": 120, "length": 1})", 0, -1, 0.0, 1, 4.0, 0.0, 120 },
    { "group 12 reads as 8", R"({"type": 6, "id": 5, "group": 3, "bpm": 120, "length": 1})", 12, -1, 0.0, 8, 4.0, 0.0, 120 },
    { "the box's group", R"({"type": 6, "id": 5, "group": 3, "bpm": 120, "length": 2})", -1, -1, 0.0, 3, 8.0, 0.0, 120 },
    { "a box group outside 1-8 is clamped", R"({"type": 6, "id": 5, "group": 40, "bpm": 120, "length": 1})", -1, -1, 0.0, 8, 4.0, 0.0, 120 },
    { "length 0 reads as 1", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "length": 0})", -1, -1, 0.0, 2, 4.0, 0.0, 120 },
    { "negative length reads as 1", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "length": -7})", -1, -1, 0.0, 2, 4.0, 0.0, 120 },
    { "no bpm: made for the tempo in effect", R"({"type": 6, "id": 5, "group": 2, "length": 1})", -1, -1, 0.0, 2, 4.0, 0.0, 120 },
    { "bpm 0: made for the tempo in effect", R"({"type": 6, "id": 5, "group": 2, "bpm": 0, "length": 1})", -1, -1, 0.0, 2, 4.0, 0.0, 120 },
    { "negative bpm: made for the tempo in effect", R"({"type": 6, "id": 5, "group": 2, "bpm": -90, "length": 1})", -1, -1, 0.0, 2, 4.0, 0.0, 120 },
    { "bars into the loop", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "length": 4})", -1, -1, 3.0, 2, 16.0, -12.0, 120 },
    { "NaN bars into the loop read as 0", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "length": 4})", -1, -1, std::nan (""), 2, 16.0, 0.0, 120 },
    { "negative bars into the loop read as 0", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "length": 4})", -1, -1, -2.0, 2, 16.0, 0.0, 120 },
    { "an error box is not queued", R"({"type": 6, "id": 5, "group": 2, "bpm": 120, "error": true})", -1, -1, 0.0, 0, 0.0, 0.0, 0 },
    { "slot id 0 is not queued", R"({"type": 6, "id": 5, "group": 2, "bpm": 120})", -1, 0, 0.0, 0, 0.0, 0.0, 0 },
    { "slot id beyond the copies is not queued", R"({"type": 6, "id": 5, "group": 2, "bpm": 120})", -1, 5000, 0.0, 0, 0.0, 0.0, 0 },
    { "a box without id is not queued", R"({"type": 6, "group": 2, "bpm": 120})", -1, -1, 0.0, 0, 0.0, 0.0, 0 },
};

TEST (LoopPlayerOutsideValues, ToggleLoopClampsOrRefuses)
{
    for (const auto& c : outsideCases)
    {
        SCOPED_TRACE (c.name);
        LoopRig rig (44100.0, 512);
        rig.setBoxes ({ { 5, c.box } });
        rig.runBlock();

        rig.loops.toggleLoop (rig.box (5), c.group, c.slotId, c.barsIntoLoop);

        EXPECT_EQ (rig.loops.bpm, 120) << "the clock's tempo never takes a box tempo of 0 or below";
        EXPECT_EQ (rig.context.settings[ids::bpm], juce::var (120));

        // A refused press must have no side effect: no record is queued in any group, and the
        // clock does not start.
        if (c.expectedGroup == 0)
        {
            EXPECT_FALSE (rig.loops.running);

            for (const auto& slot : rig.loops.pending)
                EXPECT_EQ (slot.state, LoopPlayerProcessor::stateIdle);

            continue;
        }

        const auto& queued = rig.loops.pending[(size_t) (c.expectedGroup - 1)];
        EXPECT_EQ (queued.state, LoopPlayerProcessor::stateStart);
        EXPECT_DOUBLE_EQ (queued.startBeat, c.expectedStart);
        EXPECT_DOUBLE_EQ (queued.endBeat - queued.startBeat, c.expectedBeats);
        EXPECT_EQ (queued.bpm, c.expectedBpm);
        EXPECT_EQ (queued.boxId, 5);
        // Page and index come from the box id counted from 0. Box 5 gives 4, which is index 4 on
        // page 0; box 75, used further down, gives 74 = 64 + 10, which is index 10 on page 1.
        EXPECT_EQ (queued.page, 0);
        EXPECT_EQ (queued.index, 4);
        EXPECT_TRUE (rig.loops.running);
    }
}

TEST (LoopPlayerOutsideValues, SettingsAndArgumentsOutsideTheirRanges)
{
    struct Case
    {
        const char* name;
        int numerator;
        double tempo;
        double expectedBeatsPerBar;
        int expectedTempo;
    };

    const Case cases[] = {
        { "numerator 3", 3, 120.0, 3.0, 120 },
        { "numerator 0 reads as 4", 0, 120.0, 4.0, 120 },
        { "negative numerator reads as 4", -5, 120.0, 4.0, 120 },
        { "tempo 0 reads as 100", 4, 0.0, 4.0, 100 },
        { "negative tempo reads as 100", 4, -60.0, 4.0, 100 },
        { "NaN tempo reads as 100", 4, std::nan (""), 4.0, 100 },
        { "infinite tempo reads as 100", 4, std::numeric_limits<double>::infinity(), 4.0, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopRig rig (44100.0, 512);
        rig.context.timeSigNumerator = c.numerator;
        rig.context.bpm = c.tempo;
        // The player takes over the two changed values on this event. It is emitted on the owning
        // thread, so the results can be checked without running a block.
        rig.context.modalEvents.emit (ModalTypes::SettingsSaved);

        EXPECT_DOUBLE_EQ (rig.loops.timing.getBeatsPerBar(), c.expectedBeatsPerBar);
        EXPECT_EQ (rig.loops.currentTempo(), c.expectedTempo);

        // Groups outside 1-8 and tempos of 0 or below change nothing.
        rig.loops.stopGroup (0);
        rig.loops.stopGroup (9);
        rig.loops.forceStopGroup (-1);
        rig.loops.forceStopGroup (100);
        rig.loops.stopOtherGroups (0);
        rig.loops.stopOtherGroups (-120);
        rig.loops.cutSlotToBars (0);
        rig.loops.cutSlotToBars (99999);

        for (const auto& slot : rig.loops.pending)
            EXPECT_EQ (slot.state, LoopPlayerProcessor::stateIdle);

        // Neither 0 nor -120 from the refused stopOtherGroups calls has reached the pending tempo.
        EXPECT_EQ (rig.loops.pendingBpm, 80);

        // Blocks of 0 samples change nothing either.
        juce::AudioBuffer<float> empty (2, 0);
        rig.loops.process (empty, rig.midi, nullptr);
        EXPECT_EQ (rig.loops.timing.getBlockSize(), 512);
    }
}

//==============================================================================
TEST (LoopPlayerEvents, TransportEventsFromAnyThreadActAtTheNextBlock)
{
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 1, oneBarLoop } });
    rig.runBlock();

    // Start, on the owner thread: at once.
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    EXPECT_TRUE (rig.loops.running);
    // The player announces its start with the same event type it listens to. A count of 2 also
    // shows that it does not take its own announcement for a new request.
    EXPECT_EQ (rig.events.count (PlayerEvent::play), 2) << "the request and the player's own start";
    EXPECT_EQ (rig.events.count (PlayerEvent::timingRestarted), 1);

    // Stop all and a new time signature from another thread: handed over.
    rig.context.timeSigNumerator = 3;
    std::thread other ([&rig]
    {
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        rig.context.modalEvents.emit (ModalTypes::SettingsSaved);
    });
    // Joining first makes the checks below deterministic: both events have been emitted by then,
    // and still nothing has changed, because the work is done by the next block on the owning
    // thread.
    other.join();

    EXPECT_TRUE (rig.loops.running);
    EXPECT_DOUBLE_EQ (rig.loops.timing.getBeatsPerBar(), 4.0);

    rig.runBlock();

    EXPECT_FALSE (rig.loops.running);
    EXPECT_DOUBLE_EQ (rig.loops.timing.getBeatsPerBar(), 3.0);
    EXPECT_EQ (rig.events.count (PlayerEvent::stopped), 1);
}

TEST (LoopPlayerEvents, GroupCallsFromAnotherThreadAreHandedOver)
{
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 1, oneBarLoop } });
    rig.runBlock();
    const auto box = rig.box (1);

    std::thread other ([&rig, box] { rig.loops.toggleLoop (box, -1, -1, 0.0); });
    other.join();

    // Nothing is queued yet, since the whole call was handed over and not just its last step.
    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateIdle);
    EXPECT_FALSE (rig.loops.running);

    rig.runBlock();

    EXPECT_TRUE (rig.loops.running);
    EXPECT_EQ (rig.loops.active[0].boxId, 1) << "queued and started at the first bar line of the block";
    EXPECT_EQ (rig.events.count (PlayerEvent::loopStarted), 1);
}

TEST (LoopPlayerEvents, IgnoredWhileFollowingTheHost)
{
    LoopRig rig (44100.0, 512);
    testSupport::PlayingHost host;
    rig.runBlock (&host);

    EXPECT_TRUE (rig.loops.followingHost);
    EXPECT_TRUE (rig.loops.running);
    EXPECT_EQ (rig.loops.hostBpm, 133);

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    EXPECT_TRUE (rig.loops.running);

    host.ppq = 0.0232;
    rig.runBlock (&host);
    EXPECT_NEAR (rig.loops.position, 0.0232 + rig.loops.timing.beatsPerBlock(), 1e-12) << "latency compensation adds a block";
    // The host runs at 133 bpm and the project at 120.
    EXPECT_TRUE (rig.loops.hostTempoDiffers);
}

TEST (LoopPlayerEvents, HostWithoutPositionOrTempoKeepsCounting)
{
    // A host that reports only that it is playing. Position and tempo are optional values in JUCE
    // and stay empty here, so the player has to fall back on its own clock and tempo.
    struct SparseHost : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            return info;
        }
    };

    LoopRig rig (44100.0, 512);
    SparseHost host;
    rig.runBlock (&host);
    rig.runBlock (&host);

    EXPECT_EQ (rig.loops.hostBpm, 120) << "no tempo from the host: the own one";
    // Taken after two blocks, so that the start does not enter the measured distance.
    const auto first = rig.loops.position;

    for (int i = 0; i < 10; ++i)
        rig.runBlock (&host);

    EXPECT_NEAR (rig.loops.position - first, 10 * rig.loops.timing.beatsPerBlock(), 1e-9);
    EXPECT_TRUE (rig.loops.running) << "counting on is no jump";
}

TEST (LoopPlayerEvents, AHostTempoBeyondTheProjectsRangeIsNotTaken)
{
    // Converting a double outside the int range to int is undefined in C++, so such tempos must be
    // refused before the conversion. 2147483648 is the first whole number too large for an int,
    // and 0.5 lies below 1.
    const double tempos[] = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 1e300, 2147483648.0, 0.5 };

    for (const auto tempo : tempos)
    {
        SCOPED_TRACE (tempo);
        LoopRig rig (44100.0, 512);
        testSupport::PlayingHost host;
        host.tempo = tempo;
        rig.runBlock (&host);

        EXPECT_TRUE (rig.loops.followingHost);
        EXPECT_EQ (rig.loops.hostBpm, 120) << "the own tempo stays";
    }

    // The largest tempo an int holds is still the host's.
    LoopRig rig (44100.0, 512);
    testSupport::PlayingHost host;
    // The upper limit itself is accepted, and a double holds this number exactly.
    host.tempo = 2147483647.0;
    rig.runBlock (&host);
    EXPECT_EQ (rig.loops.hostBpm, 2147483647);
}

TEST (LoopPlayerEvents, TempoStartOnTheAudioThreadLeavesTheSettingsToTheMessageThread)
{
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 7, R"({"type": 6, "id": 7, "group": 1, "bpm": 96, "length": 1})" } });
    const auto box = rig.box (7);
    int notifications = 0;

    // Counts changes of the tempo property only, so other settings written in the meantime do not
    // disturb the result.
    struct Counter : juce::ValueTree::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { count += id == ids::bpm ? 1 : 0; }
    } counter (notifications);

    rig.context.settings.addListener (&counter);

    std::thread audio ([&rig, box]
    {
        // Makes this thread the owner, so toggleLoop acts directly and is not handed over to a
        // later block.
        rig.samples.claimOwnership();
        rig.loops.toggleLoop (box, -1, -1, 0.0);
    });
    audio.join();

    EXPECT_EQ (rig.loops.bpm, 96) << "the clock takes the tempo at once";
    EXPECT_TRUE (rig.loops.running);
    EXPECT_EQ (rig.context.settings[ids::bpm], juce::var (120)) << "the audio thread writes no setting";
    // The current tempo already follows the clock while the stored setting still says 120, so the
    // two may differ until the follow-ups have run.
    EXPECT_EQ (rig.loops.currentTempo(), 96);

    // Runs the work the audio thread left behind. Listeners of a ValueTree are called on the
    // thread that writes the property, which is why the write has to wait for this call.
    rig.loops.runFollowUps();

    EXPECT_EQ (rig.context.settings[ids::bpm], juce::var (96));
    EXPECT_DOUBLE_EQ (rig.context.bpm.load(), 96.0);
    EXPECT_EQ (notifications, 1);
    // The tree keeps a plain pointer to its listener, and counter is destroyed before rig, so it
    // has to be removed here.
    rig.context.settings.removeListener (&counter);
}

/** Another thread (the LED refresh, a view) reads the group records while the
    audio thread runs the blocks: it sees whole records as a block left them.
*/
TEST (LoopPlayerEvents, AnotherThreadReadsTheGroupRecordsAsTheLastBlockLeftThem)
{
    // Box 75 is pad 10 of page 1.
    LoopRig rig (44100.0, 512);
    rig.setBoxes ({ { 75, R"({"type": 6, "id": 75, "group": 1, "bpm": 120, "loop": true, "length": 1, "filePath": "a.wav"})" } });
    rig.addSample (75, 88200, markerAtFrameZero, 44100.0);
    rig.runBlock();
    const auto box = rig.box (75);

    std::atomic<bool> owned { false }, stop { false };
    std::thread audio ([&] {
        rig.samples.claimOwnership();
        // Set only after ownership has been claimed, and the reading loop waits for it, so the
        // reads overlap with a thread that already owns the player.
        owned = true;
        rig.loops.toggleLoop (box, -1, -1, 0.0);

        while (! stop.load())
            rig.runBlock();
    });

    while (! owned.load())
        std::this_thread::yield();

    LoopPlayerProcessor::ShownGroup playing;
    auto torn = 0;
    // Ends the wait if the loop never becomes active, so that a failure shows up in the checks
    // below and not as a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while (playing.state != LoopPlayerProcessor::stateStart && std::chrono::steady_clock::now() < deadline)
    {
        // Both records are read through getShownGroup, the second argument choosing the pending
        // one. Reading pending or active directly here would race with the audio thread.
        const auto queued = rig.loops.getShownGroup (0, true);
        playing = rig.loops.getShownGroup (0, false);

        // A record of the loop that names another pad was read half-written.
        for (const auto& record : { queued, playing })
            torn += record.state != LoopPlayerProcessor::stateIdle && (record.page != 1 || record.index != 10) ? 1 : 0;
    }

    // The thread has to be stopped and joined before any check: destroying a std::thread that is
    // still joinable terminates the program.
    stop = true;
    audio.join();

    EXPECT_EQ (playing.state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (playing.page, 1);
    EXPECT_EQ (playing.index, 10);
    EXPECT_EQ (torn, 0);

    // With the audio thread gone, what it published is the record itself.
    for (const auto pendingRecord : { true, false })
    {
        const auto shown = rig.loops.getShownGroup (0, pendingRecord);
        // Direct access is allowed only now that the join has ended all writes.
        const auto& live = pendingRecord ? rig.loops.pending[0] : rig.loops.active[0];
        EXPECT_EQ (shown.state, live.state);
        EXPECT_EQ (shown.page, live.page);
        EXPECT_EQ (shown.index, live.index);
    }
}
} // namespace
