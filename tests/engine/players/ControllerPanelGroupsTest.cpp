/*
 * Checks how a group's state is derived from its players and then shown on the pads.
 * updateGroupStates() combines two beat slots with the active and pending loop record into 0 for
 * idle, 1 for playing or 2 for stopping. From a changed state the controller queues LEDs for the
 * group's top button and its stop box, and refreshAnimatedPads() then adds the flashing of the
 * stop pad. The tests write the player records directly and read back the page model or the queued
 * messages.
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelGroupsTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
using ControllerPanelGroups = ControllerWithProject;

TEST_F (ControllerPanelGroups, StatesFollowBeatSlotsAndLoopRecords)
{
    using Loop = LoopPlayerProcessor;
    // The position is set to 16 below, so a start or end at 64 is still to come, and -1 means that
    // no end is set.
    const BeatPlayerProcessor::BeatSlot playing { 0, 0, true, true, 0.0, -1.0 };
    const BeatPlayerProcessor::BeatSlot stopping { 0, 0, true, true, 0.0, 64.0 };
    const BeatPlayerProcessor::BeatSlot queued { 1, 0, true, false, 64.0, -1.0 };
    const BeatPlayerProcessor::BeatSlot idle {};

    const struct
    {
        const char* what;
        BeatPlayerProcessor::BeatSlot first, second;
        int activeState, pendingState;
        // The state before differs from the one after in all rows but "only queued", where keeping
        // the old state is the point.
        int before, after;
    } table[] {
        { "all idle", idle, idle, Loop::stateIdle, Loop::stateIdle, 1, 0 },
        { "beat plays", playing, idle, Loop::stateIdle, Loop::stateIdle, 0, 1 },
        { "second slot plays", idle, playing, Loop::stateIdle, Loop::stateIdle, 0, 1 },
        { "beat hands over (8, 6)", stopping, queued, Loop::stateIdle, Loop::stateIdle, 0, 1 },
        { "beat hands over (6, 8)", queued, stopping, Loop::stateIdle, Loop::stateIdle, 0, 1 },
        { "beat stopping", stopping, idle, Loop::stateIdle, Loop::stateIdle, 0, 2 },
        { "loop plays", idle, idle, Loop::stateStart, Loop::stateIdle, 0, 1 },
        { "loop plays, start queued", idle, idle, Loop::stateStart, Loop::stateStart, 0, 1 },
        { "loop stop queued", idle, idle, Loop::stateStart, Loop::stateStop, 0, 2 },
        { "only queued: keeps its state", queued, idle, Loop::stateIdle, Loop::stateIdle, 2, 2 },
        { "loop stop queued beside a queued beat", queued, idle, Loop::stateStart, Loop::stateStop, 1, 2 },
    };

    beats.isRunning = true;
    beats.position = 16.0;

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        context.pageModel.setGroupState (3, row.before);
        // Group 3 is fed by beat slots 4 and 5 and by loop record 2, so group n uses slots 2n - 2
        // and 2n - 1 and record n - 1.
        beats.beatSlots[4] = row.first;
        beats.beatSlots[5] = row.second;
        loops.active[2].state = row.activeState;
        loops.pending[2].state = row.pendingState;

        controller.updateGroupStates();
        EXPECT_EQ (context.pageModel.getGroupState (3), row.after);
    }

    // A stopped beat player reads every slot as idle.
    beats.isRunning = false;
    EXPECT_EQ (controller.getBeatSlotCode (4), 7);
}

TEST_F (ControllerPanelGroups, StopBoxesAndTopButtonsShowTheGroupState)
{
    setBox (project, 0, 9, { { ids::type, 3 }, { ids::group, 2 } });
    applyProject();
    reinitialise();
    // The steps below compare exact LED lists, so messages from the setup must have left the queue
    // by then.
    runBlock();

    using Loop = LoopPlayerProcessor;
    constexpr int note = 72, top = 0x5c; // pad 9; top button 1

    // The steps build on each other: each list holds only the changes from the step before, so
    // "plays on" is empty, and their order must be kept. Status 0x90 addresses the steady layer
    // and 0x91 the flashing one.
    const struct
    {
        const char* what;
        int activeState, pendingState;
        std::vector<MidiEvent> leds;
        bool stopPadFlashes;
    } steps[] {
        { "plays", Loop::stateStart, Loop::stateIdle, { at0 ({ 0x90, note, 5 }), at0 ({ 0x90, top, 7 }) }, false },
        { "plays on", Loop::stateStart, Loop::stateIdle, {}, false },
        { "stopping", Loop::stateStart, Loop::stateStop, { at0 ({ 0x80, top, 0 }), at0 ({ 0x91, top, 7 }), at0 ({ 0x90, note, 0 }), at0 ({ 0x91, note, 5 }) }, true },
        // The colour changes on the layer the pad shows, then the flash ends.
        { "idle", Loop::stateIdle, Loop::stateIdle, { at0 ({ 0x91, note, 7 }), at0 ({ 0x81, top, 0 }), at0 ({ 0x91, note, 0 }), at0 ({ 0x90, note, 7 }) }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The loop's own pad lies on another page.
        loops.active[1] = groupSlot (step.activeState, 74, 1.0, 1, 9);
        // Both records carry pad number 9, like the stop box, but on page 1, so the LEDs expected
        // for page 0 come from the group alone.
        loops.pending[1] = groupSlot (step.pendingState, 74, 1.0, 1, 9);

        // The group state changes in one refresh, the stop pad's flash follows in the next.
        controller.updateGroupStates();
        controller.refreshAnimatedPads();
        // Draining empties the queue, so the next step sees only its own messages.
        EXPECT_EQ (drainLeds(), step.leds);
        EXPECT_EQ (controller.isStopPadFlashing (0, 9), step.stopPadFlashes);
    }
}
} // namespace
} // namespace controllerPanelGroupsTest
