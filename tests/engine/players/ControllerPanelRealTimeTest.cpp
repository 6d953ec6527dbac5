/*
 * Checks what processMidiBlock owes a real-time caller: no allocation, no waiting for a lock that
 * another thread holds, and the right notes while the project document is swapped underneath. Each
 * test puts presses into a MIDI buffer, passes it through the controller and reads the results
 * from the same buffer. The threaded tests signal through atomics and join their thread before the
 * final checks.
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelRealTimeTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
using ControllerPanelRealTime = ControllerWithProject;

TEST_F (ControllerPanelRealTime, PressesAndRefreshAllocateNothing)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    applyProject();
    reinitialise();
    controller.prepare (44100.0, 8192); // refresh every block
    // Growth up to 64 entries must not count as an allocation in the measured blocks.
    received.reserve (64);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    // An uncounted first block takes any one-time work out of the measurement.
    controller.processMidiBlock (midi);

    for (int block = 0; block < 6; ++block)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0); // note box
        midi.addEvent (juce::MidiMessage (0x80, 81, 0), 1);
        midi.addEvent (juce::MidiMessage (0xb0, block % 2 ? 89 : 79, 127), 2); // side buttons
        // Alternating the state gives the refresh something to change: idle in even blocks, a
        // queued start on pad 3 in odd ones.
        loops.pending[0] = groupSlot (block % 2 ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle, 1, 1.0, 0, 3);

        // Counting starts after the events are added, so only the controller's own work is
        // measured.
        AllocationCounter counter;
        controller.processMidiBlock (midi);
        EXPECT_EQ (counter.count(), 0u) << "block " << block;
        EXPECT_GE (midi.getNumEvents(), 2);
        controller.setCurrentPage (0);
    }
}

TEST_F (ControllerPanelRealTime, HeldLocksNeverStallABlock)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    applyProject();
    reinitialise();
    runBlock();
    controller.prepare (48000.0, 256);
    // Flash messages carry the stored colour, hence 0x91, 84, 21 for pad 3 below.
    controller.launchpadOut.storePadColour (3, 21);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 4, 1.0, 0, 3);

    std::atomic<bool> holding { false }, blocksDone { false }, released { false };
    std::thread holder ([&] {
        const juce::ScopedLock leds (controller.launchpadOut.getLock());
        const juce::ScopedLock notes (controller.getNoteLock());
        NoteEventBus::emit (0, true, 70, 100, 1); // re-enters the held note lock
        // Set last, so the blocks start with both locks held and note 70 already emitted.
        holding = true;

        // Held until the blocks are done; a block that waited for a lock would
        // only return once this gives up, a minute on (a hang limit only).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        while (! blocksDone && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();

        // Set while both locks are still held, as they unlock only when the lambda ends. A block
        // that had waited for one would therefore find this true.
        released = true;
    });

    while (! holding)
        std::this_thread::yield();

    std::vector<MidiEvent> collected;

    // How long such a block takes is bench/HeldLockBlockBench.cpp's figure.
    for (int block = 0; block < 20; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
        controller.processMidiBlock (midi);
        EXPECT_FALSE (released.load()) << "block " << block << " waited for a held lock";

        // The device press goes out at once, whatever is held.
        const auto events = eventsOf (midi);
        EXPECT_NE (std::find (events.begin(), events.end(), at0 ({ 0x93, 36, 100 })), events.end());
        collected.insert (collected.end(), events.begin(), events.end());
    }

    // Must come before the join, or the holder would keep its locks until the 60 second limit.
    blocksDone = true;
    holder.join();

    EXPECT_FALSE (controller.launchpadOut.isFlashing (3));

    // With the locks free, these blocks must deliver what was put off: the flash of pad 3 and the
    // emitted note 70.
    for (int block = 0; block < 20; ++block)
        for (const auto& e : runBlock())
            collected.push_back (e);

    EXPECT_TRUE (controller.launchpadOut.isFlashing (3));
    EXPECT_NE (std::find (collected.begin(), collected.end(), at0 ({ 0x91, 84, 21 })), collected.end());
    EXPECT_NE (std::find (collected.begin(), collected.end(), at0 ({ 0x93, 70, 100 })), collected.end());
}
TEST_F (ControllerPanelRealTime, ReplacingTheProjectWhilePressesStreamIsSafe)
{
    context.launchpadEvents.unsubscribe (subscription);
    subscription = -1;
    controller.prepare (44100.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, notesOut { 0 };

    std::thread audio ([&] {
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        while (! stop.load())
        {
            midi.clear();

            for (int pad = 0; pad < 8; ++pad)
                midi.addEvent (juce::MidiMessage (0x90, 81 + pad, 100), pad);

            controller.processMidiBlock (midi);
            notesOut += midi.getNumEvents();
            ++blocks;
        }
    });

    for (int round = 0; round < 1000; ++round)
    {
        auto next = makeProject();
        setBox (next, 0, round % 8, { { ids::type, 1 }, { ids::group, 1 + round % 8 }, { ids::no, round % 128 } });
        context.replaceProjectData (next);

        if (round % 2 == 0)
            controller.compileBoxes();
        else
            controller.runHandOver(); // notices the replaced document itself
    }

    // The rounds can end before the thread has done much, so wait until some blocks have really
    // run.
    while (blocks.load() < 10)
        std::this_thread::yield();

    stop = true;
    audio.join();

    // No block can still be reading old records once the thread has joined, so this hand-over must
    // leave none retired.
    controller.runHandOver();
    EXPECT_EQ (controller.boxRecords.getNumRetired(), 0);
    EXPECT_GT (notesOut.load(), 0);

    // The last document is what the pads play now.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 81 + 999 % 8, 100), 0);
    // Round 999 put group 8 and note 103 on pad 7, so pressing 88 gives 0x9a, 103, 100.
    EXPECT_EQ (runBlock (midi), (std::vector<MidiEvent> { at0 ({ 0x90 + (999 % 8) + 3, 999 % 128, 100 }) }));
}
} // namespace
} // namespace controllerPanelRealTimeTest
