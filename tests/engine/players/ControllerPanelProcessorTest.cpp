/*
 * Drives the controller through whole MIDI blocks and through its single refresh steps, and checks
 * the events it emits, the bytes it sends and the flags it keeps. Input in a block's buffer is
 * decoded and replaced by queued LED messages and notes; an LED refresh runs after that drain, so
 * what it queues leaves with the following block. Work that touches the settings or rebuilds boxes
 * is finished by runHandOver(), which tests call by hand. The fixtures build on each other: bare
 * players, then a project with settings, then prepared sample and loop players, then beat events.
 */
#include "engine/players/ControllerPanelProcessor.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "model/NoteEventBus.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/MessageLoop.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
/** A loop-group record with the fields the LED code reads. */
LoopPlayerProcessor::GroupSlot groupSlot (int state, int boxId, double startBeat, int page, int index)
{
    // Fields not named here keep their defaults. Records are stored by group number minus one, so
    // a test that writes entry 2 is speaking of group 3.
    LoopPlayerProcessor::GroupSlot slot;
    slot.state = state;
    slot.boxId = boxId;
    slot.startBeat = startBeat;
    slot.page = page;
    slot.index = index;
    return slot;
}

/** The processor's players, not prepared, with the Launchpad panel on (the
    processor's default); records the pad events the controller emits.
*/
struct ControllerFixture : ::testing::Test
{
    // The rig comes first among the members because the references below bind into it. Members are
    // built in declaration order, so moving it down would bind them to an object that does not
    // exist yet.
    testSupport::ControllerRig rig { { 48000.0, 480, 2, 120.0, false } };
    Context& context = rig.context;
    SamplePlayerProcessor& samples = rig.samples;
    BeatPlayerProcessor& beats = rig.beats;
    LoopPlayerProcessor& loops = rig.loops;
    MidiMapping& keyMaps = rig.keyMaps;
    ControllerPanelProcessor& controller = rig.controller;
    std::vector<LaunchpadEvent> received;
    // Holds -1 while there is no subscription; a test that unsubscribes early puts this value
    // back.
    int subscription = -1;

    ControllerFixture()
    {
        // Stores a copy of each event as it is emitted. The callback runs on the thread that
        // emits, so for device input that is the thread running the block, and the vector may grow
        // there unless a test reserves room.
        subscription = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { received.push_back (e); });
    }

    ~ControllerFixture() override
    {
        // The callback holds this, so it has to be removed while the fixture and its context are
        // still alive.
        context.launchpadEvents.unsubscribe (subscription);
    }

    void selectDevice (int type)
    {
        // Writing the setting is not enough for these tests; the event makes the controller read
        // it. The write comes first, because the new type is expected to be in force as soon as
        // the emit returns.
        context.settings.setProperty (ids::launchpadType, type, nullptr);
        context.modalEvents.emit (ModalTypes::SettingsSaved);
    }

    std::vector<MidiEvent> drainLeds()
    {
        juce::MidiBuffer midi;
        // Takes LED messages straight from the queue. No block runs, so notes stay queued, the
        // block counter stands still and a second call returns just what was queued in between.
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

    // Queued out of turn with the note below to show the output order: LED messages first, in the
    // order they were queued, and then notes. JUCE channels count from 1, so channel 2 becomes
    // status 0x91.
    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (2, 81, (juce::uint8) 5));
    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 82, (juce::uint8) 0));
    controller.addNoteMessage (juce::MidiMessage::noteOn (6, 60, (juce::uint8) 90));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 36, 100), 3);
    // The program change, the controller message and note 127 are mixed in as input that must
    // neither emit an event nor survive in the output buffer.
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 4);
    midi.addEvent (juce::MidiMessage (0x80, 42, 64), 7);
    midi.addEvent (juce::MidiMessage (0xb0, 42, 64), 8);
    midi.addEvent (juce::MidiMessage (0x90, 127, 64), 9);

    controller.processMidiBlock (midi);

    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].type, 2);
    EXPECT_EQ (received[0].index, 0);
    EXPECT_EQ (received[0].velocity, 100);
    // The event keeps the offset of its MIDI message (3, and 7 for the second), while the messages
    // the block sends out are placed at offset 0.
    EXPECT_EQ (received[0].sampleOffset, 3);
    EXPECT_EQ (received[1].type, 4);
    EXPECT_EQ (received[1].index, 0);
    EXPECT_EQ (received[1].velocity, 64);
    EXPECT_EQ (received[1].sampleOffset, 7);

    const std::vector<MidiEvent> expected { { { 0x91, 81, 5 }, 0 }, { { 0x90, 82, 0 }, 0 }, { { 0x95, 60, 90 }, 0 } };
    // Equality of the whole list also proves that none of the five input messages passed through
    // to the output.
    EXPECT_EQ (eventsOf (midi), expected);
    EXPECT_EQ (controller.getNumQueuedNotes(), 0);
    EXPECT_EQ (controller.launchpadOut.getNumQueued(), 0);

    // Nothing is sent twice.
    juce::MidiBuffer next;
    // Both queues were emptied by the first block, so a block without input has to stay empty.
    controller.processMidiBlock (next);
    EXPECT_TRUE (next.isEmpty());
}

TEST_F (ControllerPanelBlock, BlockedInputStillSwitchesPartsButEmitsNothing)
{
    selectDevice (4);
    // Blocking stops the emitted events, but not the keyboard part switch, nor the LED messages
    // that are already queued.
    context.blockControllerInput = true;
    controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 5));

    juce::MidiBuffer midi;
    // Key 63 moves the keyboard to part 1. Key 36 after it would have been a pad press, which is
    // the event that must be missing.
    midi.addEvent (juce::MidiMessage (0x90, 63, 100), 0);
    midi.addEvent (juce::MidiMessage (0x90, 36, 100), 1);
    controller.processMidiBlock (midi);

    EXPECT_TRUE (received.empty());
    EXPECT_EQ (controller.inputMap.getKeyboardPart(), 1);
    EXPECT_EQ (eventsOf (midi), (std::vector<MidiEvent> { { { 0x90, 81, 5 }, 0 } }));
    // The block only changes the part in the input map. The setting follows later through the
    // message loop, so the test has to pump that loop until it arrives.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return (int) context.settings[ids::kbdPartNo] == 1; }));

    // Unblocked, the next pad key plays in the lower half.
    context.blockControllerInput = false;
    juce::MidiBuffer second;
    // In part 1 the same key 36 means pad 32 instead of pad 0, as the lower half starts 32 pads
    // further on.
    second.addEvent (juce::MidiMessage (0x90, 36, 100), 0);
    // In part 1 key 37 goes back to part 0. With input unblocked the switch is also reported, as
    // an event of type 8 with index 300.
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
        // Key 63 would switch the part under type 4, so a part that is still 0 at the end shows
        // that the key was not decoded at all. The input is removed from the buffer all the same.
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
    // Type 4 is needed to decode the keyboard input, while the LED output is set to type 3 on its
    // own so that the refresh queues real messages. Selecting a single type for both would leave
    // one path untested.
    controller.launchpadOut.setDeviceType (3);
    // At 44100 Hz and 8192 samples the refresh interval is 1, so each counted block also includes
    // an LED refresh.
    controller.prepare (44100.0, 8192);
    controller.launchpadOut.storePadColour (9, 21);
    // The recording callback appends during the counted block. Without this room the vector's own
    // growth would be counted as an allocation of the controller.
    received.reserve (16);

    juce::MidiBuffer midi;
    // Room for the output is made beforehand for the same reason: adding events to a small buffer
    // could make it grow inside the counted block.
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
        // Start and then idle make the two refreshes do different work: the first begins a flash
        // on pad 9, the second ends it. The box id is 0 * 64 + 9 + 1 = 10.
        loops.pending[2] = groupSlot (state, 10, 5.0, 0, 9);

        // Counting starts after the input and the records are in place, so the test's own
        // preparations do not add to the figure.
        AllocationCounter counter;
        controller.processMidiBlock (midi);
        EXPECT_EQ (counter.count(), 0u);

        ++blocks;
        EXPECT_EQ (controller.launchpadOut.isFlashing (9), state == LoopPlayerProcessor::stateStart);
        EXPECT_EQ (received.size(), (size_t) blocks);
        // The first block sends 1 event, the note. The second sends 2, since the flash was queued
        // after the first block had drained the LED queue.
        EXPECT_EQ (midi.getNumEvents(), blocks); // the note, then also the flash queued by the first refresh
    }

    // The three warm-up blocks count too, which makes 3 + 2 = 5.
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

    // The expected values fit about 50 ms worth of blocks. 48000 / 480 is 100 blocks a second and
    // gives 5; 96000 / 64 is 1500 and gives 75; 44100 / 512 is about 86 and gives 4. Long blocks
    // would come out below one and are held at 1. A rate or block size of zero gives the default
    // of 10.
    for (const auto& row : table)
        EXPECT_EQ (ControllerPanelProcessor::refreshIntervalFor (row.rate, row.block), row.interval)
            << row.rate << " Hz, " << row.block;
}

TEST_F (ControllerPanelRefreshInterval, TenBlocksUntilPrepared)
{
    selectDevice (3);
    // prepare() has not been called, so there is no block length to derive an interval from and
    // the default of 10 applies.
    EXPECT_EQ (controller.getLedRefreshPeriod(), 10);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 1, 1.0, 0, 0);

    juce::MidiBuffer midi;

    for (int block = 1; block <= 10; ++block)
    {
        controller.processMidiBlock (midi);
        // Checks each block, not just the tenth: a refresh that came early would set the flag in
        // one of blocks 1 to 9.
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
        // The record alternates between start and idle, so the flag must change in each block. A
        // refresh that skipped one would leave the value of the block before.
        loops.pending[0] = groupSlot (queued ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle, 1, 1.0, 0, 0);

        controller.processMidiBlock (midi);
        EXPECT_EQ (controller.launchpadOut.isFlashing (0), queued) << "block " << block;
    }
}

//==============================================================================
struct ControllerPanelLedRefresh : ControllerFixture
{
    // Pad 9 is sent as note 10 * (8 - 1) + 1 + 1 = 72; pads count from the top left, while the
    // notes rise from the bottom row.
    static constexpr int pad = 9;       // row 1, column 1
    static constexpr int note = 72;
    static constexpr int colour = 21;

    void SetUp() override
    {
        selectDevice (3);
        // Stores a colour without the pad being drawn first. This is why the first flash in these
        // tests has no message that clears a static layer before it.
        controller.launchpadOut.storePadColour (pad, colour);
    }

    void setLoop (std::array<LoopPlayerProcessor::GroupSlot, 8>& records, int state, int page = 0)
    {
        // Entry 2 is group 3. Box ids count through the pages from 1, so pad 9 has id 10 on page 0
        // and id 64 + 9 + 1 = 74 on page 1.
        records[2] = groupSlot (state, page * 64 + pad + 1, 5.0, page, pad);
    }
};

TEST_F (ControllerPanelLedRefresh, QueuedLoopFlashesThenPulsesThenReturnsToStatic)
{
    // The three layers are told apart by status: 0x90 is static, 0x91 flashes and 0x92 pulses. A
    // change of layer takes two messages, a zero on the old layer and then the colour on the new
    // one. The rows form one sequence, each starting from the state its predecessor left, so their
    // order matters. Rows with an empty list check that an unchanged state is not sent again.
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
        // Both records are written before the refresh because they are read together: a queued
        // start flashes, but once the active record plays, a queued stop does not end the pulse.
        setLoop (loops.pending, step.pendingState);
        setLoop (loops.active, step.activeState);

        controller.refreshAnimatedPads();

        EXPECT_EQ (drainLeds(), step.leds);
        EXPECT_EQ (controller.launchpadOut.isFlashing (pad), step.flashing);
        EXPECT_EQ (controller.launchpadOut.isPulsing (pad), step.pulsing);
        EXPECT_EQ (controller.launchpadOut.isLit (pad), step.lit);
        // The page model must carry the same flags as the LED output, or the two displays would
        // drift apart.
        EXPECT_EQ (context.pageModel.isFlashing (pad), step.flashing);
        EXPECT_EQ (context.pageModel.isPulsing (pad), step.pulsing);
    }
}

TEST_F (ControllerPanelLedRefresh, OnlyTheCurrentPageIsShown)
{
    // The record belongs to page 1 while page 0 is shown, so the refresh finds nothing to light
    // although the pad index matches.
    setLoop (loops.pending, 2, 1);
    controller.refreshAnimatedPads();
    EXPECT_TRUE (drainLeds().empty());

    // Changing the page alone queues no flash here; the refresh that follows compares the records
    // with the new page.
    controller.setCurrentPage (1);
    controller.refreshAnimatedPads();
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, colour }, 0 } }));

    // Pages run from 0 to 7. A number outside that range keeps the current page instead of being
    // clamped.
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

    // The position is 32, so a start at 24 or 32 is no longer ahead and does not flash, while one
    // at 48 does.
    beats.position = 32.0;

    for (const auto& row : table)
    {
        beats.isRunning = row.running;
        // Slots 4 and 5 belong to group 3, two for each group. The -1.0 at the end means that no
        // stop is planned.
        beats.beatSlots[5] = { pad, 0, true, row.active, row.startPos, -1.0 };

        controller.refreshAnimatedPads();
        // The last row follows on from the flash of the row before it, which explains the clearing
        // 0x91 message ahead of the pulse.
        EXPECT_EQ (drainLeds(), row.leds) << "start " << row.startPos;
    }
}

TEST_F (ControllerPanelLedRefresh, StopPadsOfAStoppingGroupFlash)
{
    // Page 0 and pad 9 are marked directly here, without a group that is stopping, to test the
    // refresh apart from the group states. Setting the mark sends nothing by itself in this test;
    // the refresh turns it into messages.
    controller.setStopPadFlashing (0, pad, true);
    controller.refreshAnimatedPads();
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, colour }, 0 } }));

    controller.setStopPadFlashing (0, pad, false);
    controller.refreshAnimatedPads();
    // Leaving the flash returns the pad to its stored colour on the static layer, so the colour
    // has to survive the flash.
    EXPECT_EQ (drainLeds(), (std::vector<MidiEvent> { { { 0x91, note, 0 }, 0 }, { { 0x90, note, colour }, 0 } }));
}

TEST_F (ControllerPanelLedRefresh, OtherDevicesQueueNothingButTheFlagsFollow)
{
    selectDevice (1);

    setLoop (loops.pending, 2);
    controller.refreshAnimatedPads();
    // The flags are checked although no message goes out, because they are kept for devices
    // without these LEDs too.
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

//==============================================================================
namespace
{
/** 8 pages of 64 empty box objects. */
juce::var makeProject()
{
    // Each pad gets an object of its own. A shared one would make a change through one pad show up
    // on the others.
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
            boxes.add (juce::var (new juce::DynamicObject()));

        pages.add (boxes);
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (ids::pages, pages);
    // The var takes over the reference-counted root object, so it is freed with the last var that
    // refers to it.
    return juce::var (root);
}

void setBox (juce::var& project, int page, int pad, std::initializer_list<std::pair<juce::Identifier, juce::var>> keys)
{
    // A new object replaces the old box, so each call has to name the complete set of keys;
    // nothing is merged.
    auto* box = new juce::DynamicObject();

    for (const auto& key : keys)
        box->setProperty (key.first, key.second);

    // The page must exist, since getArray() returns null for a missing one. Array::set() appends
    // when the pad index is past the end, so a wrong index would not be reported here.
    project[ids::pages][page].getArray()->set (pad, juce::var (box));
}

/** A controller on a fresh context with a project, the defaults the
    processor sets, and a Launchpad ("launchpadType" 3). */
struct ControllerWithProject : ControllerFixture
{
    juce::var project = makeProject();

    void SetUp() override
    {
        // The settings go straight into the context, without the event that selectDevice() emits.
        // Group g gets channel g + 3, which makes the status byte of a note-on 0x90 + g + 2.
        auto& settings = context.settings;
        settings.setProperty (ids::launchpadType, 3, nullptr);
        settings.setProperty (ids::pageNo, 0, nullptr);
        settings.setProperty (ids::ctrlColor, 41, nullptr);
        settings.setProperty (ids::boxEdited, false, nullptr);
        settings.setProperty (ids::notePreview, false, nullptr);

        for (int group = 1; group <= 8; ++group)
            settings.setProperty (ids::groupChannels[(size_t) (group - 1)], group + 3, nullptr);

        applyProject();
    }

    void applyProject()
    {
        // Compiling reads the document in the context, so the replacement has to come first. Until
        // the compile, a block plays the boxes of the document before.
        context.replaceProjectData (project);
        controller.compileBoxes();
    }

    std::vector<MidiEvent> runBlock (juce::MidiBuffer input = {})
    {
        // The buffer is a copy, and the block exchanges its contents for the output. A call
        // without an argument is a block with no device input, which still sends what is queued.
        controller.processMidiBlock (input);
        return eventsOf (input);
    }

    void reinitialise()
    {
        LaunchpadEvent event;
        // Queues a full redraw, which the next runBlock() returns. Tests that look at later
        // changes run that block first and discard it.
        event.type = LaunchpadEvent::reinitialise;
        context.launchpadEvents.emit (event);
    }

    void emitFromGrid (int type, int index, int velocity)
    {
        // The type is a plain int so that tests can also pass raw kinds such as 2 for a press and
        // 3 for a release. A velocity has to lie within 0 to 255, or the cast changes it.
        LaunchpadEvent event;
        event.type = type;
        event.index = index;
        event.velocity = (juce::uint8) velocity;
        context.launchpadEvents.emit (event);
    }
};

MidiEvent at0 (std::vector<int> bytes)
{
    // The controller places its output at sample 0, so expectations made with this helper also
    // check the offset.
    return { std::move (bytes), 0 };
}

//==============================================================================
using ControllerPanelReinitialise = ControllerWithProject;

TEST_F (ControllerPanelReinitialise, NextBlockCarriesExactlyTheFullRedraw)
{
    reinitialise();
    const auto output = runBlock();

    // Rebuilt in sending order, because the comparison is exact. The parts add up to 3 + 64 * 3 +
    // 8 + 1 + 7 = 211 messages; each pad is cleared on its static, flashing and pulsing layer in
    // turn.
    std::vector<MidiEvent> expected;

    for (int i = 0; i < 3; ++i)
        expected.push_back (at0 ({ 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x01, 0xf7 }));

    for (int pad = 0; pad < 64; ++pad)
        for (int status : { 0x90, 0x91, 0x92 })
            expected.push_back (at0 ({ status, 10 * (8 - pad / 8) + pad % 8 + 1, 0 }));

    for (int note = 0x5b; note <= 0x62; ++note)
        expected.push_back (at0 ({ 0x80, note, 0 }));

    expected.push_back (at0 ({ 0x90, 0x59, 0x27 }));

    for (int note : { 0x4f, 0x45, 0x3b, 0x31, 0x27, 0x1d, 0x13 })
        expected.push_back (at0 ({ 0x80, note, 0 }));

    ASSERT_EQ (output.size(), 211u);
    EXPECT_EQ (output, expected);
    // Pad 0 is note 10 * 8 + 0 + 1 = 81 (0x51), and its three clears follow the 3 system exclusive
    // messages. The last clear is pad 63, note 18, at 3 + 63 * 3 + 2 = 194.
    EXPECT_EQ (output[3], at0 ({ 0x90, 0x51, 0 }));
    EXPECT_EQ (output[4], at0 ({ 0x91, 0x51, 0 }));
    EXPECT_EQ (output[5], at0 ({ 0x92, 0x51, 0 }));
    EXPECT_EQ (output[194], at0 ({ 0x92, 0x12, 0 }));
    EXPECT_EQ (controller.launchpadOut.getDeviceType(), 3);

    // A second block has nothing left to send.
    EXPECT_TRUE (runBlock().empty());
}

TEST_F (ControllerPanelReinitialise, LightsThePageBoxesAndTakesThePageFromTheSettings)
{
    setBox (project, 2, 0, { { ids::type, 1 }, { ids::color, 22 }, { ids::group, 1 }, { ids::no, 60 } });
    setBox (project, 2, 1, { { ids::type, 3 }, { ids::group, 1 } });
    setBox (project, 2, 2, { { ids::type, 3 }, { ids::group, 1 }, { ids::active, true } });
    setBox (project, 2, 3, { { ids::type, 7 } });
    setBox (project, 2, 4, { { ids::type, 1 }, { ids::color, 99 } }); // out of range reads as "off"
    applyProject();
    // The page is written to the settings alone; the controller still shows page 0 until the
    // reinitialise event makes it take this value.
    context.settings.setProperty (ids::pageNo, 2, nullptr);

    reinitialise();
    const auto output = runBlock();

    EXPECT_EQ (controller.getCurrentPage(), 2);
    ASSERT_EQ (output.size(), 3u + 192u + 5u + 8u + 8u);
    // Skips 3 messages and 192 clears. Pads 0 to 4 follow with their colours: box colour 22 is
    // sent as 5, a stop box as 7 and an active stop box as 5.
    const std::vector<MidiEvent> pads (output.begin() + 195, output.begin() + 200);
    EXPECT_EQ (pads, (std::vector<MidiEvent> { at0 ({ 0x90, 81, 5 }), at0 ({ 0x90, 82, 7 }), at0 ({ 0x90, 83, 5 }),
                                               at0 ({ 0x90, 84, 1 }), at0 ({ 0x90, 85, 0 }) }));
    // The side buttons start at 195 + 5 + 8 = 208. Button 2 is note 10 * (8 - 2) + 9 = 69, and the
    // control colour 41 is sent as 39.
    EXPECT_EQ (output[208 + 2], at0 ({ 0x90, 69, 39 })); // side button 2 in "Cyan"
}

//==============================================================================
using ControllerPanelNotes = ControllerWithProject;

TEST_F (ControllerPanelNotes, NoteBoxesSendOnTheirGroupsChannel)
{
    setBox (project, 0, 9, { { ids::type, 1 }, { ids::group, 2 }, { ids::no, 60 } });
    // Pad 10 has no group and falls back to channel 4. That is also group 1's channel, so the
    // status 0x93 alone does not tell the two apart.
    setBox (project, 0, 10, { { ids::type, 1 }, { ids::no, 60 } });
    setBox (project, 0, 11, { { ids::type, 4 }, { ids::group, 2 }, { ids::no, 60 } });
    applyProject();

    const struct
    {
        const char* what;
        bool preview;
        std::vector<int> input;
        std::vector<MidiEvent> expected;
    } table[] {
        { "press, group 2", false, { 0x90, 72, 100 }, { at0 ({ 0x94, 0x3c, 0x64 }) } },
        { "release", false, { 0x90, 72, 0 }, { at0 ({ 0x84, 0x3c, 0x00 }) } },
        { "note-off keeps its velocity", false, { 0x80, 72, 64 }, { at0 ({ 0x84, 0x3c, 0x40 }) } },
        { "note preview", true, { 0x90, 72, 100 }, { at0 ({ 0x93, 0x3c, 0x64 }) } },
        { "no group", false, { 0x90, 73, 100 }, { at0 ({ 0x93, 0x3c, 0x64 }) } },
        { "program box", false, { 0x90, 74, 100 }, {} },
        { "empty pad", false, { 0x90, 75, 100 }, {} },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        // The preview changes without a new compile. Pad 9 then sends on channel 4 instead of its
        // group's channel 5, so the setting is looked at when the pad is pressed.
        context.settings.setProperty (ids::notePreview, row.preview, nullptr);

        juce::MidiBuffer midi;
        // The notes 72 to 75 are pads 9 to 12. Offset 40 shows that a note leaves at offset 0,
        // wherever the press lay in the block.
        midi.addEvent (juce::MidiMessage (row.input[0], row.input[1], row.input[2]), 40);
        EXPECT_EQ (runBlock (midi), row.expected);
    }
}

TEST_F (ControllerPanelNotes, NoteEventsFollowTheGroupAndOnlyWhileThePanelShows)
{
    NoteEventBus::emit (0, true, 60, 100, 3);
    // The last argument chooses the channel: group 3 gives channel 6 (0x95), and 0 falls back to
    // channel 4, so the note-off has status 0x83.
    NoteEventBus::emit (1, false, 60, 0, 0);
    EXPECT_EQ (runBlock(), (std::vector<MidiEvent> { at0 ({ 0x95, 60, 100 }), at0 ({ 0x83, 60, 0 }) }));

    // Nothing waits for a panel that is not shown.
    context.panelType = 2;
    NoteEventBus::emit (0, true, 61, 100, 3);
    // The panel is shown again before the block runs, so an event that had been kept back would
    // come out now.
    context.panelType = 1;
    EXPECT_TRUE (runBlock().empty());
}

TEST_F (ControllerPanelNotes, GridPressesRunInTheNextBlockInArrivalOrder)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    setBox (project, 0, 1, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 38 } });
    applyProject();

    emitFromGrid (2, 1, 127);
    emitFromGrid (2, 0, 127);
    emitFromGrid (3, 1, 0);
    EXPECT_EQ (received.size(), 3u); // every listener saw them at once

    juce::MidiBuffer device;
    device.addEvent (juce::MidiMessage (0x90, 81, 90), 3);
    // Events from the grid run first and in the order they came, pad 1 (note 38) before pad 0
    // (note 36). The device's press of pad 0 follows with its own velocity of 90.
    EXPECT_EQ (runBlock (device), (std::vector<MidiEvent> { at0 ({ 0x93, 38, 127 }), at0 ({ 0x93, 36, 127 }),
                                                            at0 ({ 0x83, 38, 0 }), at0 ({ 0x93, 36, 90 }) }));
}

/** A grid edit changes the document in place and ends with kind 16: the
    presses after it play the edited boxes, the ones before it the old ones. */
TEST_F (ControllerPanelNotes, PageRefreshFromTheGridRecompilesTheBoxes)
{
    // Only group 1's note channel: the refresh also sends LED messages.
    const auto notesOnChannel4 = [] (const std::vector<MidiEvent>& events) {
        std::vector<MidiEvent> notes;

        for (const auto& event : events)
            if (! event.bytes.empty() && (event.bytes[0] == 0x93 || event.bytes[0] == 0x83))
                notes.push_back (event);

        return notes;
    };

    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    applyProject();
    runBlock();

    // Changes the document without compiling it. The two presses that follow still play note 36,
    // because pads read the compiled boxes.
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 40 } });
    emitFromGrid (LaunchpadEvent::padPressed, 0, 127);
    emitFromGrid (LaunchpadEvent::padReleased, 0, 0);
    EXPECT_EQ (notesOnChannel4 (runBlock()), (std::vector<MidiEvent> { at0 ({ 0x93, 36, 127 }), at0 ({ 0x83, 36, 0 }) }));

    // Refresh and press are emitted before the same block, so the block has to respect their order
    // for the press to give note 40.
    emitFromGrid (LaunchpadEvent::refreshAfterHistory, 0, 0);
    emitFromGrid (LaunchpadEvent::padPressed, 0, 127);
    EXPECT_EQ (notesOnChannel4 (runBlock()), (std::vector<MidiEvent> { at0 ({ 0x93, 40, 127 }) }));
}

//==============================================================================
using ControllerPanelPages = ControllerWithProject;

TEST_F (ControllerPanelPages, SideButtonFromTheGridSwitchesEverythingAtOnce)
{
    setBox (project, 3, 0, { { ids::type, 1 }, { ids::color, 22 }, { ids::no, 50 } });
    applyProject();
    reinitialise();
    // Takes the full redraw out of the queue, so that the comparison below sees nothing but the
    // page change.
    runBlock();

    emitFromGrid (6, 3, 127);

    // Page, setting and page model are checked before a block has run: an event from the grid does
    // this work during the emit.
    EXPECT_EQ (controller.getCurrentPage(), 3);
    EXPECT_EQ ((int) context.settings[ids::pageNo], 3);
    EXPECT_EQ (context.pageModel.getPadState (0).type, 1);

    for (int button = 0; button < 8; ++button)
        EXPECT_EQ (context.pageModel.getPageButtonColour (button), button == 3 ? 41 : 0);

    const auto output = runBlock();
    // Three messages do for the whole change: side button 0 (89) off, side button 3 (59) on, and
    // page 3's pad 0 in its colour.
    EXPECT_EQ (output, (std::vector<MidiEvent> { at0 ({ 0x80, 89, 0 }), at0 ({ 0x90, 59, 39 }), at0 ({ 0x90, 81, 5 }) }));
}

TEST_F (ControllerPanelPages, SideButtonFromTheDeviceSwitchesNowAndRedrawsOnTheMessageThread)
{
    setBox (project, 5, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 50 } });
    applyProject();

    juce::MidiBuffer midi;
    // Side button 5 is 10 * (8 - 5) + 9 = 39. The page has to change between two messages of one
    // buffer, because page 0 has an empty box at the pad pressed next.
    midi.addEvent (juce::MidiMessage (0xb0, 39, 127), 0); // side button 5
    midi.addEvent (juce::MidiMessage (0x90, 81, 100), 1); // pad 0 of the new page
    EXPECT_EQ (runBlock (midi), (std::vector<MidiEvent> { at0 ({ 0x93, 50, 100 }) }));
    EXPECT_EQ (controller.getCurrentPage(), 5);
    EXPECT_EQ ((int) context.settings[ids::pageNo], 0);

    // Does by hand what the message thread would do later: it brings the settings and the button
    // colours in line with the page that the block has switched to.
    controller.runHandOver();
    EXPECT_EQ ((int) context.settings[ids::pageNo], 5);
    EXPECT_EQ (context.pageModel.getPageButtonColour (5), 41);
}

TEST_F (ControllerPanelPages, OpenBoxEditorGatesPadsButNotButtons)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::no, 50 } });
    applyProject();
    // An open editor is checked at the press, so no compile is needed after the change. The side
    // button in the same buffer still switches the page.
    context.settings.setProperty (ids::boxEdited, true, nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
    midi.addEvent (juce::MidiMessage (0x90, 19, 100), 1); // side button 7
    EXPECT_TRUE (runBlock (midi).empty());
    EXPECT_EQ (controller.getCurrentPage(), 7);

    context.settings.setProperty (ids::boxEdited, false, nullptr);
    // Page 7 has been selected by the button, and its pad 0 is empty; without this call the press
    // below would play nothing.
    controller.setCurrentPage (0);
    juce::MidiBuffer again;
    again.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
    EXPECT_EQ (runBlock (again), (std::vector<MidiEvent> { at0 ({ 0x93, 50, 100 }) }));
}

//==============================================================================
using ControllerPanelGroups = ControllerWithProject;

TEST_F (ControllerPanelGroups, StatesFollowBeatSlotsAndLoopRecords)
{
    using Loop = LoopPlayerProcessor;
    // The last two numbers are the start and stop positions, with -1.0 for no stop. At position
    // 16, a stop at 64 is still ahead, and so is the queued slot's start at 64.
    const BeatPlayerProcessor::BeatSlot playing { 0, 0, true, true, 0.0, -1.0 };
    const BeatPlayerProcessor::BeatSlot stopping { 0, 0, true, true, 0.0, 64.0 };
    const BeatPlayerProcessor::BeatSlot queued { 1, 0, true, false, 64.0, -1.0 };
    const BeatPlayerProcessor::BeatSlot idle {};

    // Group states are 0 for idle, 1 for playing and 2 for stopping. Each row but the one that
    // keeps its state starts from a different value than it expects, so a missing update cannot
    // pass unnoticed. When one slot stops and the other is queued, the group counts as playing,
    // whichever slot is which.
    const struct
    {
        const char* what;
        BeatPlayerProcessor::BeatSlot first, second;
        int activeState, pendingState;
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
        // Group 3 is addressed in three ways: by its number here, by slots 4 and 5 in the beat
        // player, and by entry 2 in the loop records.
        context.pageModel.setGroupState (3, row.before);
        beats.beatSlots[4] = row.first;
        beats.beatSlots[5] = row.second;
        loops.active[2].state = row.activeState;
        loops.pending[2].state = row.pendingState;

        controller.updateGroupStates();
        EXPECT_EQ (context.pageModel.getGroupState (3), row.after);
    }

    // A stopped beat player reads every slot as idle.
    beats.isRunning = false;
    // Slot 4 still holds the queued beat of the last row, yet it reads as 7, the idle code,
    // because the transport is stopped.
    EXPECT_EQ (controller.getBeatSlotCode (4), 7);
}

TEST_F (ControllerPanelGroups, StopBoxesAndTopButtonsShowTheGroupState)
{
    setBox (project, 0, 9, { { ids::type, 3 }, { ids::group, 2 } });
    applyProject();
    reinitialise();
    runBlock();

    using Loop = LoopPlayerProcessor;
    constexpr int note = 72, top = 0x5c; // pad 9; top button 1

    // The rows are one sequence. The stop pad has colour 7 while its group is idle and 5 while it
    // plays; the top button is lit just while the group is busy. On stopping, both move from the
    // static to the flashing layer.
    const struct
    {
        const char* what;
        int activeState, pendingState;
        std::vector<MidiEvent> leds;
        bool stopPadFlashes;
    } steps[] {
        { "plays", Loop::stateStart, Loop::stateIdle,
          { at0 ({ 0x90, note, 5 }), at0 ({ 0x90, top, 7 }) }, false },
        { "plays on", Loop::stateStart, Loop::stateIdle, {}, false },
        { "stopping", Loop::stateStart, Loop::stateStop,
          { at0 ({ 0x80, top, 0 }), at0 ({ 0x91, top, 7 }), at0 ({ 0x90, note, 0 }), at0 ({ 0x91, note, 5 }) }, true },
        // The colour changes on the layer the pad shows, then the flash ends.
        { "idle", Loop::stateIdle, Loop::stateIdle,
          { at0 ({ 0x91, note, 7 }), at0 ({ 0x81, top, 0 }), at0 ({ 0x91, note, 0 }), at0 ({ 0x90, note, 7 }) }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The loop's own pad lies on another page.
        loops.active[1] = groupSlot (step.activeState, 74, 1.0, 1, 9);
        loops.pending[1] = groupSlot (step.pendingState, 74, 1.0, 1, 9);

        // The group state changes in one refresh, the stop pad's flash follows in the next.
        controller.updateGroupStates();
        controller.refreshAnimatedPads();
        EXPECT_EQ (drainLeds(), step.leds);
        EXPECT_EQ (controller.isStopPadFlashing (0, 9), step.stopPadFlashes);
    }
}

//==============================================================================
using ControllerPanelRefresh = ControllerWithProject;

TEST_F (ControllerPanelRefresh, RunsOnBlocks10And20And30AndIsSilentWithoutChange)
{
    // The redraw goes out in block 1, so the loop below counts from 2. Without prepare() the
    // refresh runs every 10 blocks.
    reinitialise();
    runBlock();
    controller.launchpadOut.storePadColour (9, 21);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 10, 1.0, 0, 9);

    std::vector<int> blocksWithLeds;

    for (int block = 2; block <= 35; ++block)
    {
        if (block == 15)
            loops.pending[0].state = LoopPlayerProcessor::stateIdle;

        runBlock();

        // The refresh queues after the drain: its messages leave with the next block.
        if (controller.launchpadOut.getNumQueued() > 0)
            blocksWithLeds.push_back (block);
    }

    // Block 10 starts the flash, 20 stops it, 30 has nothing to change.
    EXPECT_EQ (blocksWithLeds, (std::vector<int> { 10, 20 }));
    EXPECT_EQ (controller.getBlockCounter(), 35);
}

TEST_F (ControllerPanelRefresh, OverflowMarksStaleAndRedrawsOnceDrained)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::color, 22 } });
    applyProject();
    reinitialise();
    runBlock();

    for (int i = 0; i < 5000; ++i)
        controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));

    // The queue keeps 4095 of the 5000 messages. As the rest are lost, the device no longer
    // matches the stored colours, and the output says so with this flag.
    EXPECT_TRUE (controller.launchpadOut.isStale());
    EXPECT_EQ (runBlock().size(), 4095u);

    // The queue has just been drained, so there is room for the redraw. It sends 192 + 1 + 8 + 8 =
    // 209 messages and clears the flag.
    controller.runHandOver();
    EXPECT_FALSE (controller.launchpadOut.isStale());

    // The redraw: no mode messages, 192 clears, the pads, top and side buttons.
    const auto redraw = runBlock();
    ASSERT_EQ (redraw.size(), 192u + 1u + 8u + 8u);
    EXPECT_EQ (redraw[0], at0 ({ 0x90, 81, 0 }));
    // Entry 192 is the first after the clears: pad 0 with box colour 22, sent as 5.
    EXPECT_EQ (redraw[192], at0 ({ 0x90, 81, 5 }));
}

//==============================================================================
using ControllerPanelRealTime = ControllerWithProject;

TEST_F (ControllerPanelRealTime, PressesAndRefreshAllocateNothing)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    applyProject();
    reinitialise();
    controller.prepare (44100.0, 8192); // refresh every block
    // Six blocks of three inputs each stay well within 64 recorded events, so the recording does
    // not allocate inside the counted part.
    received.reserve (64);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    // Sends the full redraw away outside the count, and gives the buffers a first use.
    controller.processMidiBlock (midi);

    for (int block = 0; block < 6; ++block)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0);              // note box
        midi.addEvent (juce::MidiMessage (0x80, 81, 0), 1);
        // Note 89 is side button 0 and note 79 is side button 1, so the page switch is exercised
        // within the counted block as well.
        midi.addEvent (juce::MidiMessage (0xb0, block % 2 ? 89 : 79, 127), 2); // side buttons
        loops.pending[0] = groupSlot (block % 2 ? LoopPlayerProcessor::stateStart : LoopPlayerProcessor::stateIdle, 1, 1.0, 0, 3);

        AllocationCounter counter;
        controller.processMidiBlock (midi);
        EXPECT_EQ (counter.count(), 0u) << "block " << block;
        // At least the note-on and the note-off have to be there, or the zero count would say
        // little.
        EXPECT_GE (midi.getNumEvents(), 2);
        // Even blocks end on page 1, where pad 0 is empty. Going back keeps the next press on the
        // note box.
        controller.setCurrentPage (0);
    }
}

TEST_F (ControllerPanelRealTime, HeldLocksNeverStallABlock)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 36 } });
    applyProject();
    reinitialise();
    runBlock();
    // At 48000 Hz and 256 samples the refresh comes about every 9 blocks, so the 20 blocks below
    // include attempts to refresh while the lock is held.
    controller.prepare (48000.0, 256);
    controller.launchpadOut.storePadColour (3, 21);
    loops.pending[0] = groupSlot (LoopPlayerProcessor::stateStart, 4, 1.0, 0, 3);

    std::atomic<bool> holding { false }, blocksDone { false }, released { false };
    std::thread holder ([&]
    {
        const juce::ScopedLock leds (controller.launchpadOut.getLock());
        const juce::ScopedLock notes (controller.getNoteLock());
        // JUCE's lock can be taken again by the thread that holds it, so the emit does not block.
        // The note is queued, but blocks cannot fetch it before the holder lets go.
        NoteEventBus::emit (0, true, 70, 100, 1); // re-enters the held note lock
        // Set last, so the main thread starts its blocks with both locks held and the note already
        // waiting.
        holding = true;

        // Held until the blocks are done; a block that waited for a lock would
        // only return once this gives up, a minute on (a hang limit only).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        while (! blocksDone && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();

        // Set while both locks are still held. A block that had waited for one of them could go on
        // only after this, and would see the flag as true.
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
        // Output of both phases is gathered, as the queued note and the flash may come out in any
        // block after the release.
        collected.insert (collected.end(), events.begin(), events.end());
    }

    blocksDone = true;
    // The locks are free once the thread has ended, so the next 20 blocks can reach both queues.
    holder.join();

    // The refresh could not take the LED lock, so it must have put the flash off and left the flag
    // unset.
    EXPECT_FALSE (controller.launchpadOut.isFlashing (3));

    for (int block = 0; block < 20; ++block)
        for (const auto& e : runBlock())
            collected.push_back (e);

    // A refresh that was put off is made up for later: pad 3 (note 84) flashes in colour 21, and
    // the held note 70 arrives on group 1's channel.
    EXPECT_TRUE (controller.launchpadOut.isFlashing (3));
    EXPECT_NE (std::find (collected.begin(), collected.end(), at0 ({ 0x91, 84, 21 })), collected.end());
    EXPECT_NE (std::find (collected.begin(), collected.end(), at0 ({ 0x93, 70, 100 })), collected.end());
}
TEST_F (ControllerPanelRealTime, ReplacingTheProjectWhilePressesStreamIsSafe)
{
    // The recording callback would append on the audio thread without a limit and without a lock,
    // so it is removed before that thread starts.
    context.launchpadEvents.unsubscribe (subscription);
    subscription = -1;
    controller.prepare (44100.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, notesOut { 0 };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        while (! stop.load())
        {
            midi.clear();

            // Pads 0 to 7 are pressed in each block, so whichever of them the current document
            // gives a note box is played.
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
        // Each round uses another pad, group and note, so the boxes of one document can be told
        // from those of the next.
        setBox (next, 0, round % 8, { { ids::type, 1 }, { ids::group, 1 + round % 8 }, { ids::no, round % 128 } });
        context.replaceProjectData (next);

        if (round % 2 == 0)
            controller.compileBoxes();
        else
            controller.runHandOver(); // notices the replaced document itself
    }

    // Makes sure that the audio thread has run a fair number of blocks before it is told to stop,
    // even if the rounds finished quickly.
    while (blocks.load() < 10)
        std::this_thread::yield();

    stop = true;
    audio.join();

    // With the audio thread joined, nothing reads the older box records any more, so this call can
    // release what was retired and the count falls to 0.
    controller.runHandOver();
    EXPECT_EQ (controller.boxRecords.getNumRetired(), 0);
    EXPECT_GT (notesOut.load(), 0);

    // The last document is what the pads play now.
    juce::MidiBuffer midi;
    // Round 999 used pad 999 % 8 = 7, which is note 88, group 8 on channel 11 (0x9a), and note
    // number 999 % 128 = 103.
    midi.addEvent (juce::MidiMessage (0x90, 81 + 999 % 8, 100), 0);
    EXPECT_EQ (runBlock (midi), (std::vector<MidiEvent> { at0 ({ 0x90 + (999 % 8) + 3, 999 % 128, 100 }) }));
}

} // namespace

//==============================================================================
/** Pads that act through the sample and loop players: one block is the
    processor's order (sample player, controller, loop player).
*/
struct ControllerPanelPadActions : ControllerWithProject
{
    // Two channels and 512 samples, the same figures that the players are prepared with below.
    juce::AudioBuffer<float> audio { 2, 512 };

    void SetUp() override
    {
        ControllerWithProject::SetUp();
        context.bpm = 120.0;
        samples.prepare (44100.0, 512, 2);
        loops.prepare (44100.0, 512);
    }

    /** A one-second mono buffer of 0.5 in a slot for each box id. */
    void addSlots (std::initializer_list<int> boxIds)
    {
        // Audio is registered under the box id alone, so a slot can exist for an id that has no
        // box in the project, such as 12 and 13 in the choke test.
        for (const auto id : boxIds)
            testSupport::addSampleSlot (context, id, 44100, 44100.0, [] (int) { return 0.5f; });
    }

    void block()
    {
        audio.clear();
        // The sample player renders before the controller handles presses, so a pad pressed now
        // marks its slot at once but is first rendered in the next block. The loop player runs
        // last, so a start queued by the controller can still begin in this block.
        samples.render (audio);
        runBlock();
        // The loop player gets a buffer of its own; the controller's output in this block is not
        // looked at.
        juce::MidiBuffer midi;
        loops.process (audio, midi, nullptr);
    }

    bool sounds (int boxId)
    {
        const auto* slot = samples.findOwnSlot (boxId);
        return slot != nullptr && slot->playing;
    }

    bool fades (int boxId)
    {
        const auto* slot = samples.findOwnSlot (boxId);
        // A stopped slot that still fades is no longer playing, so sounds() and fades() are never
        // both true for one box.
        return slot != nullptr && ! slot->playing && slot->fading;
    }
};

TEST_F (ControllerPanelPadActions, SampleBoxChokesThenPlaysAndStopsOnReleaseOnlyWithOff)
{
    setBox (project, 0, 0, { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "/audio/1.wav" },
                             { ids::choke, juce::Array<juce::var> { 12, 13 } } });
    setBox (project, 0, 1, { { ids::type, 5 }, { ids::id, 2 }, { ids::filePath, "/audio/2.wav" }, { ids::off, true } });
    applyProject();
    addSlots ({ 1, 2, 12, 13 });
    block();

    // Ids 12 and 13 have no pads here and are started directly, so that there is something for pad
    // 0 to choke.
    samples.play (12, 100, 0, 0, 0, false);
    samples.play (13, 100, 0, 0, 0, false);
    block();
    ASSERT_TRUE (sounds (12) && sounds (13));

    emitFromGrid (LaunchpadEvent::padPressed, 0, 64);
    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    block();
    // Choked slots are faded instead of cut. The render of this block came before the presses, so
    // the fade has begun but not yet advanced.
    EXPECT_TRUE (fades (12));
    EXPECT_TRUE (fades (13));
    EXPECT_TRUE (sounds (1));
    EXPECT_TRUE (sounds (2));
    ASSERT_NE (samples.findOwnSlot (1), nullptr);
    // Velocity maps linearly to gain: 64 / 127 is about 0.504.
    EXPECT_FLOAT_EQ (samples.findOwnSlot (1)->velocityGain, 64.0f / 127.0f);

    emitFromGrid (LaunchpadEvent::padReleased, 0, 0);
    emitFromGrid (LaunchpadEvent::padReleased, 1, 0);
    block();
    EXPECT_TRUE (sounds (1));  // no "off": plays on
    EXPECT_TRUE (fades (2));   // "off": stops with a fade
}

TEST_F (ControllerPanelPadActions, SampleBoxInErrorOrWithoutFileDoesNothing)
{
    struct Case
    {
        const char* what;
        // An initializer_list does not own its elements. They live as long as the cases array
        // below, so a Case must not outlive it.
        std::initializer_list<std::pair<juce::Identifier, juce::var>> keys;
    };

    const Case cases[] {
        { "error", { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "/audio/1.wav" }, { ids::error, true } } },
        { "no file", { { ids::type, 5 }, { ids::id, 1 } } },
        { "empty file", { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "" } } },
        { "program box", { { ids::type, 4 }, { ids::id, 1 } } },
    };

    // Box 1 has audio ready in each case, so silence comes from the state of the box and not from
    // a missing sample.
    addSlots ({ 1 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setBox (project, 0, 0, c.keys);
        applyProject();
        emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
        block();
        EXPECT_FALSE (sounds (1));
    }
}

TEST_F (ControllerPanelPadActions, LoopBoxQueuesInItsGroupAndStartsTheTransport)
{
    setBox (project, 0, 3, { { ids::type, 6 }, { ids::id, 4 }, { ids::group, 3 }, { ids::bpm, 100 },
                             { ids::filePath, "/audio/4.wav" } });
    applyProject();
    addSlots ({ 4 });

    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    block();

    // Launched while stopped: the transport starts at the loop's tempo and
    // the loop starts on the first bar line, inside that very block.
    EXPECT_TRUE (loops.running);
    // The context says 120, but the loop box brings its own tempo of 100, and that one wins when
    // the transport starts.
    EXPECT_EQ (loops.bpm, 100);
    // Entry 2 is group 3, and index 3 is the pad that was pressed.
    EXPECT_EQ (loops.active[2].state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (loops.active[2].boxId, 4);
    EXPECT_EQ (loops.active[2].index, 3);

    // Pressed again while it plays: queued for the next bar line.
    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    block();
    // One beat at 100 bpm is 44100 * 60 / 100 = 26460 samples. A block of 512 does not get to the
    // next bar line, so the start is still pending.
    EXPECT_EQ (loops.pending[2].state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (loops.pending[2].boxId, 4);
}

TEST_F (ControllerPanelPadActions, TempoBoxStartsAtItsTempoUnlessItHasNone)
{
    struct Case
    {
        const char* what;
        juce::var bpm;
        bool starts;
    };

    const Case cases[] { { "tempo 90", 90, true }, { "no tempo", juce::var(), false }, { "tempo 0", 0, false },
                         { "negative", -20, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The first case starts the transport; without this reset the later cases would find it
        // running and fail.
        loops.resetTransport();
        setBox (project, 0, 5, { { ids::type, 7 }, { ids::bpm, c.bpm } });
        applyProject();

        emitFromGrid (LaunchpadEvent::padPressed, 5, 100);
        block();

        EXPECT_EQ (loops.running, c.starts);

        if (c.starts)
        {
            EXPECT_EQ (loops.bpm, 90);
        }
    }
}

TEST_F (ControllerPanelPadActions, StopBoxAndTopButtonQueueTheGroupsStop)
{
    setBox (project, 0, 0, { { ids::type, 6 }, { ids::id, 1 }, { ids::group, 2 }, { ids::bpm, 120 },
                             { ids::filePath, "/audio/1.wav" } });
    setBox (project, 0, 1, { { ids::type, 3 }, { ids::group, 2 } });
    setBox (project, 0, 2, { { ids::type, 3 } }); // no group: stops nothing
    applyProject();
    addSlots ({ 1 });

    // The transport runs, so a press is queued for the next bar line.
    loops.applyTempo (-1);
    // Two blocks take the transport past its first bar line. A press before that could start the
    // loop at once and leave nothing pending to check.
    block();
    block();

    // Queued but not started: the top button cancels the start.
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    block();
    ASSERT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStart);
    // Top button 1 belongs to group 2, which is entry 1 of the records. As the loop has not begun,
    // the pending start is dropped instead of being followed by a stop.
    emitFromGrid (LaunchpadEvent::topButtonPressed, 1, 127);
    block();
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateIdle);

    // The stop box queues a stop whatever the group does; one without a group touches no group.
    emitFromGrid (LaunchpadEvent::padPressed, 2, 100);
    block();

    // Checks the groups one by one, because a missing group number must not be taken for some
    // default group.
    for (const auto& record : loops.pending)
        EXPECT_EQ (record.state, LoopPlayerProcessor::stateIdle);

    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    block();
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStop);

    // With a box editor open the pads do nothing, the top buttons still act.
    context.settings.setProperty (ids::boxEdited, true, nullptr);
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    block();
    // If the pad had acted, the queued stop would have been replaced by a start.
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStop);
}

//==============================================================================
/** Beat and stop boxes through the beat player (without kit). */
struct ControllerPanelBeatPads : ControllerPanelPadActions
{
    std::vector<std::vector<int>> beatEvents;
    // Kept for TearDown(), as the bus is shared and the callback would otherwise outlive this
    // fixture.
    int beatSubscription = -1;

    void SetUp() override
    {
        ControllerPanelPadActions::SetUp();
        // The beat player reads the same compiled boxes as the controller, through a pointer that
        // TearDown() resets while the controller still exists.
        beats.setBoxRecords (&controller.boxRecords);
        beatSubscription = PlayerEventBus::subscribe ([this] (PlayerEvent& e)
        {
            // Types 6, 7 and 8 stand for a queued, a replaced and a stopped beat. The recorded
            // numbers are the type, the group, the pad, the slot and the page.
            if (e.type >= 6 && e.type <= 8)
                beatEvents.push_back ({ e.type, e.value, e.boxId, e.extra, e.page });
        });
    }

    void TearDown() override
    {
        PlayerEventBus::unsubscribe (beatSubscription);
        beats.setBoxRecords (nullptr);
    }

    void setBeatBox (int pad, int group, const char* extra)
    {
        setBox (project, 0, pad, { { ids::type, 2 }, { ids::group, group }, { ids::data, juce::JSON::parse (extra) } });
    }
};

TEST_F (ControllerPanelBeatPads, BeatBoxesQueueReplaceAndStopTheirGroupsBeat)
{
    setBeatBox (0, 1, R"({"g": []})");
    setBeatBox (1, 1, R"({"g": []})");
    setBox (project, 0, 2, { { ids::type, 3 }, { ids::group, 1 } });
    setBeatBox (3, 12, R"({"g": []})");
    applyProject();

    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    // Just the controller runs in these tests, not the beat player. Position and active flags
    // therefore stay as the test sets them.
    runBlock();
    EXPECT_TRUE (beats.isRunning);
    EXPECT_TRUE (beats.beatSlots[0].isLoaded);
    EXPECT_EQ (beats.beatSlots[0].startPos, 0.0);
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 6, 1, 0, 0, 0 } }));

    // Slot 0 plays: the next press loads slot 1 and ends slot 0 at the same bar.
    beats.beatSlots[0].isActive = true;
    // Bars are 16 long, so from position 20 the next bar line is 32. The new beat starts where the
    // old one stops, without a gap.
    beats.position = 20.0;
    beatEvents.clear();
    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    runBlock();
    EXPECT_EQ (beats.beatSlots[1].startPos, 32.0);
    EXPECT_EQ (beats.beatSlots[0].stopPos, 32.0);

    // Replaced before its bar: 7 names the previous pad first.
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    runBlock();
    // Slot 0 is still playing, so both presses use slot 1: pad 1 is queued there, then reported as
    // replaced, then pad 0 takes its place.
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 6, 1, 1, 1, 0 }, { 7, 1, 1, 1, 0 }, { 6, 1, 0, 1, 0 } }));

    // The stop box stops the active slot at the next bar; a group outside 1-8 plays in group 8.
    beatEvents.clear();
    // Removes the stop planned by the earlier press, so the value of 32 checked below must come
    // from the stop box.
    beats.beatSlots[0].stopPos = -1.0;
    emitFromGrid (LaunchpadEvent::padPressed, 2, 100);
    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    runBlock();
    EXPECT_EQ (beats.beatSlots[0].launchState, BeatPlayerProcessor::launchStopping);
    EXPECT_EQ (beats.beatSlots[0].stopPos, 32.0);
    // Group g uses slots 2 * (g - 1) and the one after it. Group 12 becomes group 8, so its beat
    // lands in slot 14.
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 8, 1, 2, 0, 0 }, { 6, 8, 3, 14, 0 } }));
}

TEST_F (ControllerPanelBeatPads, NonLoopingBeatsStopAfterTheirStepsAndTopButtonsStopBeats)
{
    struct Case
    {
        const char* data;
        double length;
    };

    // The lengths fit 16 * (s / q) with the quotient cut to a whole number: 32 / 8 gives 64, and
    // 40 / 16 is cut to 2 and gives 32. A q of 0 still gives one bar of 16.
    const Case cases[] = {
        { R"({"s": 32, "q": 8, "g": []})", 64.0 },
        { R"({"s": 32, "q": 32, "g": []})", 16.0 },
        { R"({"s": 16, "q": 0, "g": []})", 16.0 },
        { R"({"s": 40, "q": 16, "g": []})", 32.0 },
    };

    beats.start();

    for (const auto& c : cases)
    {
        setBox (project, 0, 4, { { ids::type, 2 }, { ids::group, 3 }, { ids::loop, false }, { ids::data, juce::JSON::parse (c.data) } });
        applyProject();
        // Position 5 makes 16 the next bar line, so the beat starts there and the stop lies at 16
        // plus the length.
        beats.position = 5.0;
        emitFromGrid (LaunchpadEvent::padPressed, 4, 100);
        runBlock();
        EXPECT_EQ (beats.beatSlots[4].stopPos, 16.0 + c.length) << c.data;
    }

    // A stop box of a group with nothing playing sends nothing but still stops the loop group.
    setBox (project, 0, 5, { { ids::type, 3 }, { ids::group, 4 } });
    applyProject();
    beatEvents.clear();
    emitFromGrid (LaunchpadEvent::padPressed, 5, 100);
    runBlock();
    EXPECT_TRUE (beatEvents.empty());
    // Loop and beat are stopped separately: entry 3, group 4, gets its queued stop even though the
    // beat player had nothing to report.
    EXPECT_EQ (loops.pending[3].state, LoopPlayerProcessor::stateStop);

    // Top button 2 stops group 3's playing beat.
    beats.beatSlots[4].isActive = true;
    emitFromGrid (LaunchpadEvent::topButtonPressed, 2, 127);
    runBlock();
    EXPECT_EQ (beats.beatSlots[4].launchState, BeatPlayerProcessor::launchStopping);
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 8, 3, 4, 4, 0 } }));
}
