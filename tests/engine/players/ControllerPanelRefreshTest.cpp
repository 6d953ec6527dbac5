/*
 * Checks how the periodic refresh turns loop, beat and stop-pad state into pad lights. The tests
 * write state straight into the fixture's slots, run a refresh, then compare the drained LED
 * messages and the flags kept for the pad. A refresh sends only differences from what the pad
 * already shows, so the steps within a test build on each other and their order matters. The last
 * two tests go through whole blocks instead, covering the refresh interval and the recovery from a
 * full LED queue.
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelRefreshTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
struct ControllerPanelLedRefresh : ControllerFixture
{
    static constexpr int pad = 9; // row 1, column 1
    // Notes start at 81 for pad 0, go up by one per column and down by ten per row: 81 - 10 + 1 =
    // 72.
    static constexpr int note = 72;
    static constexpr int colour = 21;

    void SetUp() override
    {
        // Device 3 is one that gets LED messages; with device 1 the queue stays empty, as a later
        // test shows.
        selectDevice (3);
        controller.launchpadOut.storePadColour (pad, colour);
    }

    void setLoop (std::array<LoopPlayerProcessor::GroupSlot, 8>& records, int state, int page = 0)
    {
        // The second argument numbers the box across pages of 64 pads, from 1: pad 9 is 10 on page
        // 0 and 74 on page 1.
        records[2] = groupSlot (state, page * 64 + pad + 1, 5.0, page, pad);
    }
};

TEST_F (ControllerPanelLedRefresh, QueuedLoopFlashesThenPulsesThenReturnsToStatic)
{
    // Pending 2 over active 1 is a queued start, active 2 is playing, and pending 3 over active 2
    // is a queued stop. In the messages 0x90 is static, 0x91 flashes and 0x92 pulses. Leaving a
    // mode first sends colour 0 on its old channel, then the colour on the new one.
    const struct
    {
        const char* what;
        int pendingState;
        int activeState;
        std::vector<MidiEvent> leds;
        bool flashing, pulsing, lit;
    } steps[] {
        { "queued", 2, 1, { { { 0x91, note, colour }, 0 } }, true, false, false },
        { "still queued", 2, 1, {}, true, false, false },
        { "plays", 1, 2, { { { 0x91, note, 0 }, 0 }, { { 0x92, note, colour }, 0 } }, false, true, false },
        { "plays on", 1, 2, {}, false, true, false },
        { "stop queued: keeps pulsing", 3, 2, {}, false, true, false },
        { "stopped", 1, 1, { { { 0x92, note, 0 }, 0 }, { { 0x90, note, colour }, 0 } }, false, false, true },
        { "idle", 1, 1, {}, false, false, true },
        { "queued again", 2, 1, { { { 0x90, note, 0 }, 0 }, { { 0x91, note, colour }, 0 } }, true, false, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        setLoop (loops.pending, step.pendingState);
        setLoop (loops.active, step.activeState);

        controller.refreshAnimatedPads();

        EXPECT_EQ (drainLeds(), step.leds);
        EXPECT_EQ (controller.launchpadOut.isFlashing (pad), step.flashing);
        EXPECT_EQ (controller.launchpadOut.isPulsing (pad), step.pulsing);
        EXPECT_EQ (controller.launchpadOut.isLit (pad), step.lit);
        // The page model has to agree with the output's flags after each refresh.
        EXPECT_EQ (context.pageModel.isFlashing (pad), step.flashing);
        EXPECT_EQ (context.pageModel.isPulsing (pad), step.pulsing);
    }
}

TEST_F (ControllerPanelLedRefresh, OnlyTheCurrentPageIsShown)
{
    // The loop is queued on page 1 while page 0 is showing, so nothing may be sent yet.
    setLoop (loops.pending, 2, 1);
    controller.refreshAnimatedPads();
    EXPECT_TRUE (drainLeds().empty());

    controller.setCurrentPage (1);
    controller.refreshAnimatedPads();
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, colour }, 0 } }));

    controller.setCurrentPage (8); // ignored
    EXPECT_EQ (controller.getCurrentPage(), 1);
}

TEST_F (ControllerPanelLedRefresh, QueuedBeatFlashesOnlyBeforeItsStart)
{
    // The first three rows must leave the pad static, or the fourth would not send a lone flash
    // message. The fifth relies on that flash, which it has to switch off before pulsing.
    const struct
    {
        bool running;
        double startPos;
        bool active;
        std::vector<MidiEvent> leds;
    } table[] {
        { true, 24.0, false, {} }, // start before the position
        { true, 32.0, false, {} }, // start at the position
        { false, 48.0, false, {} }, // transport stopped
        { true, 48.0, false, { { { 0x91, note, colour }, 0 } } }, // start after it
        { true, 48.0, true, { { { 0x91, note, 0 }, 0 }, { { 0x92, note, colour }, 0 } } },
    };

    beats.position = 32.0;

    for (const auto& row : table)
    {
        beats.isRunning = row.running;
        beats.beatSlots[5] = { pad, 0, true, row.active, row.startPos, -1.0 };

        controller.refreshAnimatedPads();
        EXPECT_EQ (drainLeds(), row.leds) << "start " << row.startPos;
    }
}

TEST_F (ControllerPanelLedRefresh, StopPadsOfAStoppingGroupFlash)
{
    controller.setStopPadFlashing (0, pad, true);
    controller.refreshAnimatedPads();
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, colour }, 0 } }));

    // Clearing the flag brings back the static colour, not a dark pad.
    controller.setStopPadFlashing (0, pad, false);
    controller.refreshAnimatedPads();
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, 0 }, 0 }, { { 0x90, note, colour }, 0 } }));
}

TEST_F (ControllerPanelLedRefresh, OtherDevicesQueueNothingButTheFlagsFollow)
{
    selectDevice (1);

    setLoop (loops.pending, 2);
    controller.refreshAnimatedPads();
    EXPECT_TRUE (controller.launchpadOut.isFlashing (pad));

    setLoop (loops.pending, 1);
    setLoop (loops.active, 2);
    controller.refreshAnimatedPads();
    EXPECT_FALSE (controller.launchpadOut.isFlashing (pad));
    EXPECT_TRUE (controller.launchpadOut.isPulsing (pad));

    setLoop (loops.active, 1);
    controller.refreshAnimatedPads();
    EXPECT_FALSE (controller.launchpadOut.isPulsing (pad));
    EXPECT_TRUE (controller.launchpadOut.isLit (pad));

    // Nothing is drained in this test, so the zero covers all three refreshes.
    EXPECT_EQ (controller.launchpadOut.getNumQueued(), 0);
}

//==============================================================================
using ControllerPanelRefresh = ControllerWithProject;

TEST_F (ControllerPanelRefresh, RunsOnBlocks10And20And30AndIsSilentWithoutChange)
{
    reinitialise();
    // This is block 1 and sends out what the start queued, so the loop below counts from 2.
    runBlock();
    controller.launchpadOut.storePadColour (9, 21);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 10, 1.0, 0, 9);

    std::vector<int> blocksWithLeds;

    for (int block = 2; block <= 35; ++block)
    {
        // The change falls between two refreshes, so it must stay unnoticed until block 20.
        if (block == 15)
            loops.pending[0].state = LoopPlayerProcessor::stateIdle;

        runBlock();

        // The refresh queues after the drain: its messages leave with the next block.
        if (controller.launchpadOut.getNumQueued() > 0)
            blocksWithLeds.push_back (block);
    }

    // Block 10 starts the flash, 20 stops it, 30 has nothing to change.
    EXPECT_EQ (blocksWithLeds, (std::vector<int> { 10, 20 }));
    // One block before the loop and 34 in it.
    EXPECT_EQ (controller.getBlockCounter(), 35);
}

TEST_F (ControllerPanelRefresh, OverflowMarksStaleAndRedrawsOnceDrained)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::color, 22 } });
    applyProject();
    reinitialise();
    runBlock();

    // More than the queue holds: 4095 messages come out below and the other 905 are lost, which is
    // what marks the output stale.
    for (int i = 0; i < 5000; ++i)
        controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));

    EXPECT_TRUE (controller.launchpadOut.isStale());
    EXPECT_EQ (runBlock().size(), 4095u);

    // The queue is empty again by now, so the hand-over has room for the full redraw and can clear
    // the stale mark.
    controller.runHandOver();
    EXPECT_FALSE (controller.launchpadOut.isStale());

    // The redraw: no mode messages, 192 clears, the pads, top and side buttons.
    const auto redraw = runBlock();
    ASSERT_EQ (redraw.size(), 192u + 1u + 8u + 8u);
    EXPECT_EQ (redraw[0], at0 ({ 0x90, 81, 0 }));
    // The first message after the clears lights pad 0, whose box colour 22 is sent as 5.
    EXPECT_EQ (redraw[192], at0 ({ 0x90, 81, 5 }));
}
} // namespace
} // namespace controllerPanelRefreshTest
