/*
 * Runs whole blocks through the controller and checks what goes in and out. processMidiBlock()
 * takes the keyboard input out of the buffer, decodes it into received events, and fills the
 * buffer with queued LED messages and notes instead. The tests cover blocked input, device types
 * without decoding, blocks free of allocation, and how many blocks pass between two LED refreshes.
 * A device is selected first in each test that processes blocks, and prepare() sets the refresh
 * interval, which is ten blocks until then.
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelBlockTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
using ControllerPanelBlock = ControllerFixture;

// Of the five input messages only the note-on for 36 and the note-off for 42 are decoded, with
// their sample offsets kept. Program change, controller and note 127 yield nothing, yet they leave
// the buffer as well.
TEST_F (ControllerPanelBlock, DecodesKeyboardInputAndReplacesItWithLedsAndNotes)
{
    selectDevice (4);
    EXPECT_EQ (controller.getLaunchpadType(), 4);

    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (2, 81, (juce::uint8) 5));
    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 82, (juce::uint8) 0));
    controller.addNoteMessage (juce::MidiMessage::noteOn (6, 60, (juce::uint8) 90));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 36, 100), 3);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 4);
    midi.addEvent (juce::MidiMessage (0x80, 42, 64), 7);
    midi.addEvent (juce::MidiMessage (0xb0, 42, 64), 8);
    midi.addEvent (juce::MidiMessage (0x90, 127, 64), 9);

    controller.processMidiBlock (midi);

    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].type, 2);
    EXPECT_EQ (received[0].index, 0);
    EXPECT_EQ (received[0].velocity, 100);
    EXPECT_EQ (received[0].sampleOffset, 3);
    EXPECT_EQ (received[1].type, 4);
    EXPECT_EQ (received[1].index, 0);
    EXPECT_EQ (received[1].velocity, 64);
    EXPECT_EQ (received[1].sampleOffset, 7);

    // LEDs come first in the order queued, then the notes, all at sample 0. JUCE counts channels
    // from 1, so channel 2 becomes status 0x91 and channel 6 becomes 0x95.
    const std::vector<MidiEvent> expected { { { 0x91, 81, 5 }, 0 }, { { 0x90, 82, 0 }, 0 }, { { 0x95, 60, 90 }, 0 } };
    EXPECT_EQ (eventsOf (midi), expected);
    EXPECT_EQ (controller.getNumQueuedNotes(), 0);
    EXPECT_EQ (controller.launchpadOut.getNumQueued(), 0);

    // Nothing is sent twice.
    juce::MidiBuffer next;
    controller.processMidiBlock (next);
    EXPECT_TRUE (next.isEmpty());
}

// Note 63 switches the keyboard part and is not a pad key. The switch has to work while input is
// blocked, or the part would be out of step once the block is lifted.
TEST_F (ControllerPanelBlock, BlockedInputStillSwitchesPartsButEmitsNothing)
{
    selectDevice (4);
    context.blockControllerInput = true;
    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 5));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 63, 100), 0);
    midi.addEvent (juce::MidiMessage (0x90, 36, 100), 1);
    controller.processMidiBlock (midi);

    EXPECT_TRUE (received.empty());
    EXPECT_EQ (controller.inputMap.getKeyboardPart(), 1);
    // Blocking concerns the input only, so queued LED messages still go out.
    EXPECT_EQ (eventsOf (midi), (std::vector<MidiEvent> { { { 0x90, 81, 5 }, 0 } }));
    // The stored setting follows through the message loop, so it is waited for, while the part in
    // the input map is up to date right after the block.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return (int) context.settings[ids::kbdPartNo] == 1; }));

    // Unblocked, the next pad key plays in the lower half.
    context.blockControllerInput = false;
    juce::MidiBuffer second;
    second.addEvent (juce::MidiMessage (0x90, 36, 100), 0);
    second.addEvent (juce::MidiMessage (0x90, 37, 100), 1);
    controller.processMidiBlock (second);

    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].type, 2);
    // Note 36 gives index 0 in the upper half, as in the test above, and 32 in the lower.
    // Afterwards the part is back at 0.
    EXPECT_EQ (received[0].index, 32);
    EXPECT_EQ (received[1].type, 8);
    EXPECT_EQ (received[1].index, 300);
    EXPECT_EQ (controller.inputMap.getKeyboardPart(), 0);
}

TEST_F (ControllerPanelBlock, OtherDeviceTypesDecodeNothing)
{
    for (int type : { 0, 1, 5 })
    {
        selectDevice (type);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage (0x90, 36, 100), 0);
        midi.addEvent (juce::MidiMessage (0x90, 63, 100), 0);
        controller.processMidiBlock (midi);

        // Input is removed even when the device type decodes none of it, so it does not travel on
        // as output.
        EXPECT_TRUE (midi.isEmpty()) << "type " << type;
    }

    EXPECT_TRUE (received.empty());
    EXPECT_EQ (controller.inputMap.getKeyboardPart(), 0);
}

TEST_F (ControllerPanelBlock, SteadyStateBlocksAllocateNothing)
{
    // Keyboard input decoded and emitted, LEDs driven, notes sent, a refresh in every block.
    selectDevice (4);
    // Input is decoded as type 4 while the LED output is driven as type 3, so one block exercises
    // both paths.
    controller.launchpadOut.setDeviceType (3);
    controller.prepare (44100.0, 8192);
    controller.launchpadOut.storePadColour (9, 21);
    // Room for the test's own lists is made beforehand, as their growth would otherwise be counted
    // against the block.
    received.reserve (16);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    // Lets one-time allocations happen before the counting starts. These three blocks are part of
    // the block counter checked at the end.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        controller.processMidiBlock (midi);

    int blocks = 0;

    for (int state : { LoopPlayerProcessor::stateStart, LoopPlayerProcessor::stateIdle })
    {
        // The input of a block and the notes come in before it, as the wrapper
        // and the message thread would hand them over.
        midi.clear();
        midi.addEvent (juce::MidiMessage (0x90, 36, 100), 0);
        controller.addNoteMessage (juce::MidiMessage::noteOn (6, 60, (juce::uint8) 90));
        loops.pending[2] = groupSlot (state, 10, 5.0, 0, 9);

        // Created after the input is set up, so that only the work of the block is counted.
        AllocationCounter counter;
        controller.processMidiBlock (midi);
        EXPECT_EQ (counter.count(), 0u);

        ++blocks;
        EXPECT_EQ (controller.launchpadOut.isFlashing (9), state == LoopPlayerProcessor::stateStart);
        EXPECT_EQ (received.size(), (size_t) blocks);
        EXPECT_EQ (midi.getNumEvents(), blocks); // the note, then also the flash queued by the first refresh
    }

    EXPECT_EQ (controller.getBlockCounter(), 3 + blocks);
}

//==============================================================================
using ControllerPanelRefreshInterval = ControllerFixture;

// The rows follow rate / (block * 20), about twenty refreshes a second: 48000 / (480 * 20) = 5 and
// 96000 / (64 * 20) = 75. Long blocks would give less than 1 and are held at 1. A rate or block
// size of 0 gives the default of 10.
TEST_F (ControllerPanelRefreshInterval, FollowsTheDeviceAndNeverDropsToZero)
{
    const struct
    {
        double rate;
        int block;
        int interval;
    } table[] {
        { 48000.0, 480, 5 },
        { 44100.0, 512, 4 },
        { 44100.0, 8192, 1 },
        { 44100.0, 4410, 1 },
        { 96000.0, 64, 75 },
        { 44100.0, 1 << 20, 1 },
        { 0.0, 512, 10 },
        { 44100.0, 0, 10 },
    };

    for (const auto& row : table)
        EXPECT_EQ (ControllerPanelProcessor::refreshIntervalFor (row.rate, row.block), row.interval)
            << row.rate << " Hz, " << row.block;
}

TEST_F (ControllerPanelRefreshInterval, TenBlocksUntilPrepared)
{
    selectDevice (3);
    EXPECT_EQ (controller.getLedRefreshPeriod(), 10);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 1, 1.0, 0, 0);

    juce::MidiBuffer midi;

    for (int block = 1; block <= 10; ++block)
    {
        controller.processMidiBlock (midi);
        // The queued loop is there from the start, but its pad begins to flash only with the
        // refresh in the tenth block.
        EXPECT_EQ (controller.launchpadOut.isFlashing (0), block == 10) << "block " << block;
    }
}

TEST_F (ControllerPanelRefreshInterval, LongBlocksRefreshEveryBlock)
{
    selectDevice (3);
    controller.prepare (44100.0, 8192);
    EXPECT_EQ (controller.getLedRefreshPeriod(), 1);

    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        // Alternates between queued and idle, so a single skipped refresh would leave the flash in
        // the wrong state.
        const bool queued = block % 2 == 0;
        loops.pending[0] = groupSlot (queued ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle, 1, 1.0, 0, 0);

        controller.processMidiBlock (midi);
        EXPECT_EQ (controller.launchpadOut.isFlashing (0), queued) << "block " << block;
    }
}
} // namespace
} // namespace controllerPanelBlockTest
