#include "engine/players/ControllerPanelProcessor.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
struct ControllerFixture : ::testing::Test
{
    Context context;
    BeatPlayerProcessor beats { context };
    LoopPlayerProcessor loops { context };
    ControllerPanelProcessor controller { context, beats, loops };
    std::vector<LaunchpadEvent> received;
    int subscription = -1;

    ControllerFixture()
    {
        subscription = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { received.push_back (e); });
    }

    ~ControllerFixture() override
    {
        context.launchpadEvents.unsubscribe (subscription);
    }

    void selectDevice (int type)
    {
        context.settings.setProperty (ids::launchpadType, type, nullptr);
        context.modalEvents.emit (ModalTypes::SettingsSaved);
    }

    std::vector<MidiEvent> drainLeds()
    {
        juce::MidiBuffer midi;
        controller.launchpadOut.drainInto (midi);
        return eventsOf (midi);
    }
};

//==============================================================================
using ControllerPanelBlock = ControllerFixture;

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

    const std::vector<MidiEvent> expected { { { 0x91, 81, 5 }, 0 }, { { 0x90, 82, 0 }, 0 }, { { 0x95, 60, 90 }, 0 } };
    EXPECT_EQ (eventsOf (midi), expected);
    EXPECT_EQ (controller.getNumQueuedNotes(), 0);
    EXPECT_EQ (controller.launchpadOut.getNumQueued(), 0);

    // Nothing is sent twice.
    juce::MidiBuffer next;
    controller.processMidiBlock (next);
    EXPECT_TRUE (next.isEmpty());
}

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
    EXPECT_EQ (eventsOf (midi), (std::vector<MidiEvent> { { { 0x90, 81, 5 }, 0 } }));
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return (int) context.settings[ids::kbdPartNo] == 1; }));

    // Unblocked, the next pad key plays in the lower half.
    context.blockControllerInput = false;
    juce::MidiBuffer second;
    second.addEvent (juce::MidiMessage (0x90, 36, 100), 0);
    second.addEvent (juce::MidiMessage (0x90, 37, 100), 1);
    controller.processMidiBlock (second);

    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].type, 2);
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

        EXPECT_TRUE (midi.isEmpty()) << "type " << type;
    }

    EXPECT_TRUE (received.empty());
    EXPECT_EQ (controller.inputMap.getKeyboardPart(), 0);
}

TEST_F (ControllerPanelBlock, SteadyStateBlocksAllocateNothing)
{
    // Keyboard input decoded and emitted, LEDs driven, notes sent, a refresh in every block.
    selectDevice (4);
    controller.launchpadOut.setDeviceType (3);
    controller.prepare (44100.0, 8192);
    controller.launchpadOut.storePadColour (9, 21);
    received.reserve (16);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);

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
        loops.pending[2] = { state, 10, 5.0, 0, 9 };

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

TEST_F (ControllerPanelRefreshInterval, FollowsTheDeviceAndNeverDropsToZero)
{
    const struct
    {
        double rate;
        int block;
        int interval;
    } table[] {
        { 48000.0, 480, 5 }, { 44100.0, 512, 4 }, { 44100.0, 8192, 1 }, { 44100.0, 4410, 1 },
        { 96000.0, 64, 75 }, { 44100.0, 1 << 20, 1 }, { 0.0, 512, 10 }, { 44100.0, 0, 10 },
    };

    for (const auto& row : table)
        EXPECT_EQ (ControllerPanelProcessor::refreshIntervalFor (row.rate, row.block), row.interval)
            << row.rate << " Hz, " << row.block;
}

TEST_F (ControllerPanelRefreshInterval, TenBlocksUntilPrepared)
{
    selectDevice (3);
    EXPECT_EQ (controller.getLedRefreshPeriod(), 10);
    loops.pending[0] = { LoopPlayerProcessor::stateStart, 1, 1.0, 0, 0 };

    juce::MidiBuffer midi;

    for (int block = 1; block <= 10; ++block)
    {
        controller.processMidiBlock (midi);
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
        const bool queued = block % 2 == 0;
        loops.pending[0] = { queued ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle, 1, 1.0, 0, 0 };

        controller.processMidiBlock (midi);
        EXPECT_EQ (controller.launchpadOut.isFlashing (0), queued) << "block " << block;
    }
}

//==============================================================================
struct ControllerPanelLedRefresh : ControllerFixture
{
    static constexpr int pad = 9;       // row 1, column 1
    static constexpr int note = 72;
    static constexpr int colour = 21;

    void SetUp() override
    {
        selectDevice (3);
        controller.launchpadOut.storePadColour (pad, colour);
    }

    void setLoop (std::array<LoopPlayerProcessor::GroupSlot, 8>& records, int state, int page = 0)
    {
        records[2] = { state, page * 64 + pad + 1, 5.0, page, pad };
    }
};

TEST_F (ControllerPanelLedRefresh, QueuedLoopFlashesThenPulsesThenReturnsToStatic)
{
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
        EXPECT_EQ (context.pageModel.isFlashing (pad), step.flashing);
        EXPECT_EQ (context.pageModel.isPulsing (pad), step.pulsing);
    }
}

TEST_F (ControllerPanelLedRefresh, OnlyTheCurrentPageIsShown)
{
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
    const struct
    {
        bool running;
        double startPos;
        bool active;
        std::vector<MidiEvent> leds;
    } table[] {
        { true, 24.0, false, {} },                                  // start before the position
        { true, 32.0, false, {} },                                  // start at the position
        { false, 48.0, false, {} },                                 // transport stopped
        { true, 48.0, false, { { { 0x91, note, colour }, 0 } } },   // start after it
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

    EXPECT_EQ (controller.launchpadOut.getNumQueued(), 0);
}
} // namespace
