/*
 * Checks the messages LaunchpadOut queues for a Launchpad's lights, and the queue itself. Colour
 * calls update what is stored for a pad or button and, with device type 3, enqueue MIDI; drainInto
 * then moves the queue into a MidiBuffer, whose events the tests compare byte by byte. The fixture
 * picks the device through the settings and a SettingsSaved event, so most LED tests begin with
 * that. The queue tests cover order, capacity, batches that reach another thread whole, and the
 * stale mark an overflow leaves until redraw().
 */
#include "engine/players/LaunchpadOut.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "model/NamedColour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
struct LaunchpadOutFixture : ::testing::Test
{
    Context context;
    LaunchpadOut out { context };

    // Sets the property and then announces it: LaunchpadOut keeps the old type until the event
    // comes, as ReinitialiseSendsTheModeBeforeAnyColour shows, where getDeviceType() is still -1
    // after the property alone.
    void selectDevice (int type)
    {
        context.settings.setProperty (ids::launchpadType, type, nullptr);
        context.modalEvents.emit (ModalTypes::SettingsSaved);
    }

    std::vector<MidiEvent> drain()
    {
        juce::MidiBuffer midi;
        out.drainInto (midi);
        return eventsOf (midi);
    }
};

// A message whose two data bytes encode a number below 16384.
juce::MidiMessage numbered (int n)
{
    // Low seven bits first, since a MIDI data byte holds no more: 4094 = 31 * 128 + 126 becomes
    // 126 and 31.
    return juce::MidiMessage::noteOn (1, n & 0x7f, (juce::uint8) ((n >> 7) & 0x7f));
}

/** What clearAll sends: velocity 0 on channels 1, 2 and 3 of every pad, pad by pad. */
std::vector<MidiEvent> clearingMessages()
{
    std::vector<MidiEvent> messages;

    // Pad 9 is in the second row: 10 * (8 - 1) + 1 + 1 = 72. The lists are compared in order, so
    // going through the channels inside the pads is part of what is expected.
    for (int pad = 0; pad < 64; ++pad)
        for (int status : { 0x90, 0x91, 0x92 })
            messages.push_back ({ { status, 10 * (8 - pad / 8) + pad % 8 + 1, 0 }, 0 });

    return messages;
}

int numberOf (const MidiEvent& event)
{
    return event.bytes[1] | (event.bytes[2] << 7);
}

using LaunchpadOutFifo = LaunchpadOutFixture;

TEST_F (LaunchpadOutFifo, KeepsOrderAcrossTheEndOfTheRing)
{
    // 3000 + 3000 messages pass the end of the 4096-slot ring once.
    int next = 0;

    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3000; ++i)
            out.enqueue (numbered (round * 3000 + i));

        EXPECT_EQ (out.getNumQueued(), 3000);

        const auto events = drain();
        ASSERT_EQ (events.size(), 3000u);

        for (const auto& event : events)
        {
            EXPECT_EQ (event.position, 0);
            ASSERT_EQ (numberOf (event), next);
            ++next;
        }

        EXPECT_EQ (out.getNumQueued(), 0);
    }
}

// Of 5000 messages the first 4095, numbers 0 to 4094, stay and the 905 newest are lost: a full
// queue refuses new messages and overwrites none.
TEST_F (LaunchpadOutFifo, HoldsAtMost4095AndDropsTheRest)
{
    for (int i = 0; i < 5000; ++i)
        out.enqueue (numbered (i));

    const auto events = drain();
    ASSERT_EQ (events.size(), 4095u);
    EXPECT_EQ (numberOf (events.front()), 0);
    EXPECT_EQ (numberOf (events.back()), 4094);

    // Room again after the drain.
    out.enqueue (numbered (7));
    const auto after = drain();
    ASSERT_EQ (after.size(), 1u);
    EXPECT_EQ (numberOf (after[0]), 7);
}

// drainInto adds to the buffer without clearing it, so the event put there before must survive.
TEST_F (LaunchpadOutFifo, DrainAppendsAfterWhatTheBufferHolds)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 1, (juce::uint8) 1), 5);
    out.enqueue (numbered (300));
    out.drainInto (midi);

    // 300 = 2 * 128 + 44; the buffer keeps its events ordered by position.
    const std::vector<MidiEvent> expected { { { 0x90, 44, 2 }, 0 }, { { 0x91, 1, 1 }, 5 } };
    EXPECT_EQ (eventsOf (midi), expected);
}

//==============================================================================
using LaunchpadOutLeds = LaunchpadOutFixture;

TEST_F (LaunchpadOutLeds, PadNotesFollowTheProgrammerLayout)
{
    const struct
    {
        int pad, note;
    } table[] { { 0, 81 }, { 7, 88 }, { 8, 71 }, { 9, 72 }, { 56, 11 }, { 63, 18 }, { -1, 0 }, { 64, 0 } };

    for (const auto& row : table)
        EXPECT_EQ (out.getPadNote (row.pad), row.note) << "pad " << row.pad;
}

// Types -1, before any settings event, and 1 send nothing. The colour is cut to its low 8 bits
// first and limited to 127 after that, which is why 0x105 gives 5 while 200 gives 127.
TEST_F (LaunchpadOutLeds, SendsOnlyForTheLaunchpadDevice)
{
    EXPECT_EQ (out.getDeviceType(), -1);

    out.setPadColour (2, 0, 21);
    EXPECT_TRUE (drain().empty());

    selectDevice (3);
    EXPECT_EQ (out.getDeviceType(), 3);

    const struct
    {
        int channel, pad, colour;
        MidiEvent expected;
    } table[] {
        { 1, 0, 21, { { 0x90, 81, 21 }, 0 } },
        { 2, 63, 5, { { 0x91, 18, 5 }, 0 } },
        { 3, 9, 127, { { 0x92, 72, 127 }, 0 } },
        { 0, 9, 7, { { 0x90, 72, 7 }, 0 } },      // channel clamped to 1
        { 17, 9, 7, { { 0x9f, 72, 7 }, 0 } },     // and to 16
        { 1, 9, 200, { { 0x90, 72, 127 }, 0 } },  // above 127 sends 127
        { 1, 9, 0x105, { { 0x90, 72, 5 }, 0 } },  // only the low 8 bits count
        { 1, 9, -1, { { 0x90, 72, 127 }, 0 } },   // no colour yet: 255 sends 127
    };

    for (const auto& row : table)
    {
        out.setPadColour (row.channel, row.pad, row.colour);
        const auto events = drain();
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0], row.expected);
    }

    out.setPadColour (1, 64, 5);
    EXPECT_TRUE (drain().empty());

    selectDevice (1);
    out.setPadColour (1, 0, 21);
    EXPECT_TRUE (drain().empty());
}

TEST_F (LaunchpadOutLeds, StopAndClearSendOnlyForASetFlag)
{
    selectDevice (3);

    out.setFlashing (4, true);
    out.setPulsing (5, true);
    out.setLit (6, true);

    // Nine calls but three messages: each pad has one flag set, and a stop for a flag that is
    // clear sends nothing. The off goes to the layer's own channel, static on 1, flashing on 2 and
    // pulsing on 3.
    for (int pad : { 4, 5, 6 })
    {
        out.stopFlashing (pad);
        out.stopPulsing (pad);
        out.clearStatic (pad);
    }

    const std::vector<MidiEvent> expected { { { 0x91, 85, 0 }, 0 }, { { 0x92, 86, 0 }, 0 }, { { 0x90, 87, 0 }, 0 } };
    EXPECT_EQ (drain(), expected);
    EXPECT_FALSE (out.isFlashing (4));
    EXPECT_FALSE (out.isPulsing (5));
    EXPECT_FALSE (out.isLit (6));

    // Flags clear even when nothing is sent.
    selectDevice (1);
    out.setFlashing (4, true);
    out.stopFlashing (4);
    EXPECT_FALSE (out.isFlashing (4));
    EXPECT_TRUE (drain().empty());
}

//==============================================================================
TEST_F (LaunchpadOutLeds, PadOperationsSendOnlyWhatChanges)
{
    selectDevice (3);
    // constexpr, so that the lambdas below can use pad without capturing it.
    constexpr int pad = 9, note = 72;

    // The steps share one object and build on each other, so their order matters. A static colour
    // is skipped when the pad is already lit in it, and -1 asks for the stored colour. A change of
    // layer first sends 0 on the old channel, then the stored colour on the new one: showFlashing
    // on a pad showing 7 gives 0 on channel 1 and 7 on channel 2. clearAll darkens the pads but
    // keeps flags and colours, so setPadStatic with 5 right after it adds nothing.
    const struct
    {
        const char* what;
        std::function<void (LaunchpadOut&)> action;
        std::vector<MidiEvent> expected;
    } steps[] {
        { "static colour", [] (LaunchpadOut& o) { o.setPadStatic (pad, 5); }, { { { 0x90, note, 5 }, 0 } } },
        { "same colour again", [] (LaunchpadOut& o) { o.setPadStatic (pad, 5); }, {} },
        { "stored colour on a lit pad", [] (LaunchpadOut& o) { o.setPadStatic (pad, -1); }, {} },
        { "clearAll keeps the flags", [] (LaunchpadOut& o) { o.clearAll(); o.setPadStatic (pad, 5); },
          clearingMessages() },
        { "unlit pad resends its stored colour", [] (LaunchpadOut& o) { o.clearStatic (pad); o.setPadStatic (pad, -1); },
          { { { 0x90, note, 0 }, 0 }, { { 0x90, note, 5 }, 0 } } },
        { "animated colour on the static layer", [] (LaunchpadOut& o) { o.setPadColourAnimated (pad, 7); },
          { { { 0x90, note, 7 }, 0 } } },
        { "animated colour unchanged", [] (LaunchpadOut& o) { o.setPadColourAnimated (pad, 7); }, {} },
        { "animated colour while flashing", [] (LaunchpadOut& o) { o.showFlashing (pad); o.setPadColourAnimated (pad, 200); },
          { { { 0x90, note, 0 }, 0 }, { { 0x91, note, 7 }, 0 }, { { 0x91, note, 127 }, 0 } } },
        { "pulsing layer", [] (LaunchpadOut& o) { o.showPulsing (pad); o.setPadColourAnimated (pad, 21); },
          { { { 0x91, note, 0 }, 0 }, { { 0x92, note, 127 }, 0 }, { { 0x92, note, 21 }, 0 } } },
        { "static again stops the animation", [] (LaunchpadOut& o) { o.setPadStatic (pad, 21); },
          { { { 0x92, note, 0 }, 0 }, { { 0x90, note, 21 }, 0 } } },
        { "top button", [] (LaunchpadOut& o) { o.setTopButtonColour (2, 9); o.setTopButtonColour (2, 9); },
          { { { 0x90, 93, 9 }, 0 } } },
        { "top button colour clamped", [] (LaunchpadOut& o) { o.setTopButtonColour (2, 200); },
          { { { 0x90, 93, 127 }, 0 } } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.action (out);
        EXPECT_EQ (drain(), step.expected);
    }
}

// A program box lights nothing: its pad goes dark like an empty one, while a
// note box of the same colour beside it is lit.
TEST_F (LaunchpadOutLeds, AProgramBoxLeavesItsPadUnlit)
{
    selectDevice (3);
    constexpr int notePad = 0, programPad = 1;
    const auto noteNote = out.getPadNote (notePad), programNote = out.getPadNote (programPad);

    // Lit by the page shown before.
    out.setPadStatic (programPad, 5);
    // Drops the message that lit the pad, so the lists below hold what refreshPads() sends.
    drain();

    juce::var page;

    for (int i = 0; i < 64; ++i)
        page.append (juce::JSON::parse (R"({"type": 0})"));

    page[notePad] = juce::JSON::parse (R"({"type": 1, "color": 9, "no": 60, "group": 1})");
    page[programPad] = juce::JSON::parse (R"({"type": 4, "color": 9, "name": "Strings"})");
    context.pageModel.loadPage (page);
    out.refreshPads();

    std::vector<MidiEvent> noteEvents, programEvents;

    for (const auto& event : drain())
    {
        if (event.bytes.size() == 3 && event.bytes[1] == noteNote)
            noteEvents.push_back (event);
        else if (event.bytes.size() == 3 && event.bytes[1] == programNote)
            programEvents.push_back (event);
    }

    const std::vector<MidiEvent> lit { { { 0x90, noteNote, NamedColour::ledIndexOf (9) }, 0 } };
    const std::vector<MidiEvent> dark { { { 0x90, programNote, 0 }, 0 } };
    // With an LED index of 0 the lit pad would look like the dark one and the comparison would
    // prove nothing.
    ASSERT_GT (NamedColour::ledIndexOf (9), 0);
    EXPECT_EQ (noteEvents, lit);
    EXPECT_EQ (programEvents, dark);
    EXPECT_EQ (out.getPadColour (programPad), 5) << "the colour stored for the pad stays; only its light goes";
}

// For type 1 colours are stored but nothing is queued. reinitialise() sets the stored colours back
// to -1, and a colour given after it is kept again.
TEST_F (LaunchpadOutLeds, OtherDevicesKeepTheBookkeepingOnly)
{
    selectDevice (1);
    out.setPadColourAnimated (4, 9);
    out.setPadStatic (5, 3);
    out.setTopButtonColour (0, 9);
    out.clearAll();
    out.reinitialise();

    EXPECT_EQ (out.getPadColour (4), -1); // reinitialise forgot it
    EXPECT_EQ (out.getTopColour (0), -1);
    EXPECT_EQ (out.getNumQueued(), 0);

    out.setPadColourAnimated (4, 9);
    EXPECT_EQ (out.getPadColour (4), 9);
    EXPECT_EQ (out.getNumQueued(), 0);
}

// An unset or -1 colour sends a note-off; a colour that is set sends a note-on, even with LED 0,
// as button 3 does. Button i uses note 89 - 10 * i, and colour 22 gives LED 5. The second refresh
// is silent because nothing changed since the first.
TEST_F (LaunchpadOutLeds, SideButtonsFollowThePageModel)
{
    selectDevice (3);
    context.pageModel.setPageButtonColour (1, 22);
    context.pageModel.setPageButtonColour (2, -1);
    context.pageModel.setPageButtonColour (3, 99); // out of range: "off", LED 0

    out.refreshSideButtons();
    const std::vector<MidiEvent> first { { { 0x80, 89, 0 }, 0 }, { { 0x90, 79, 5 }, 0 }, { { 0x80, 69, 0 }, 0 },
                                         { { 0x90, 59, 0 }, 0 }, { { 0x80, 49, 0 }, 0 }, { { 0x80, 39, 0 }, 0 },
                                         { { 0x80, 29, 0 }, 0 }, { { 0x80, 19, 0 }, 0 } };
    EXPECT_EQ (drain(), first);

    out.refreshSideButtons();
    EXPECT_TRUE (drain().empty());
}

// Just the property is set here; reinitialise() reads it without waiting for the event. It sends
// three mode messages, 192 clearing ones, then eight top and eight side buttons: top button 4 is
// event 3 + 192 + 4 = 199, with note 91 + 4 = 95.
TEST_F (LaunchpadOutLeds, ReinitialiseSendsTheModeBeforeAnyColour)
{
    context.settings.setProperty (ids::launchpadType, 3, nullptr);
    context.pageModel.setTopButtonColour (4, 22);
    EXPECT_EQ (out.getDeviceType(), -1);

    out.reinitialise();
    const auto events = drain();
    ASSERT_EQ (events.size(), 3u + 192u + 8u + 8u);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (events[(size_t) i].bytes, (std::vector<int> { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x01, 0xf7 }));

    EXPECT_EQ (events[3].bytes, (std::vector<int> { 0x90, 81, 0 }));
    EXPECT_EQ (events[195 + 4].bytes, (std::vector<int> { 0x90, 95, 5 }));

    // Leaving programmer mode is queued only for a Launchpad.
    EXPECT_TRUE (out.leaveProgrammerMode());
    EXPECT_EQ (drain()[0].bytes, (std::vector<int> { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x00, 0xf7 }));
    selectDevice (1);
    EXPECT_FALSE (out.leaveProgrammerMode());
}

//==============================================================================
TEST_F (LaunchpadOutFifo, AReaderNeverSeesPartOfABatch)
{
    selectDevice (3);
    constexpr int batches = 300;
    std::atomic<bool> done { false };
    std::vector<int> drained;
    drained.reserve (batches);

    std::thread reader ([&]
    {
        juce::MidiBuffer midi;
        midi.ensureSize (200000);

        // done alone is not enough: batches queued just before it was set must still be drained.
        while (! done.load() || out.getNumQueued() > 0)
        {
            midi.clear();
            out.drainInto (midi);
            drained.push_back (midi.getNumEvents());
        }
    });

    // Each batch is the 192 clearing messages of clearAll.
    for (int i = 0; i < batches; ++i)
    {
        // Waits until a whole batch fits. This thread is the single writer, so the room can only
        // grow between the check and clearAll(), and nothing overflows.
        while (out.getNumQueued() > 4095 - 192)
            std::this_thread::yield();

        out.clearAll();
    }

    done = true;
    reader.join();

    int total = 0;

    for (auto count : drained)
    {
        // One drain may take several batches, and an empty one counts as 0, but a remainder would
        // mean that a batch was split.
        EXPECT_EQ (count % 192, 0);
        total += count;
    }

    EXPECT_EQ (total, batches * 192);
    EXPECT_FALSE (out.isStale());
}

// 4095 messages fill the queue without loss; the next is dropped and leaves the mark. The drain
// makes room before redraw(), which clears it.
TEST_F (LaunchpadOutFifo, OverflowMarksTheLedsStale)
{
    for (int i = 0; i < 4095; ++i)
        out.enqueue (numbered (i));

    EXPECT_FALSE (out.isStale());
    out.enqueue (numbered (1));
    EXPECT_TRUE (out.isStale());

    drain();
    out.redraw();
    EXPECT_FALSE (out.isStale());
}

} // namespace
