/*
 * Emits notes on the static NoteEventBus and checks what an InstrumentPanelProcessor hands out as
 * MIDI when a block is taken. The panel queues events that suit the panel type, group and channel
 * in the context's settings, and takePendingMidi() replaces the block's contents with them. Since
 * the bus is static, an event reaches each listening panel, and queued events wait until a block
 * takes them.
 */
#include "engine/players/InstrumentPanelProcessor.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "model/NoteEventBus.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
struct InstrumentPanelNotes : ::testing::Test
{
    Context context;
    // Built from the context, so it must be declared after it; members are destroyed in reverse
    // order.
    InstrumentPanelProcessor panel { context };

    void SetUp() override
    {
        context.settings.setProperty (ids::panelType, 2, nullptr);
        context.settings.setProperty (ids::groupNo, 1, nullptr);
        // Channel 10 appears as 9 in the status byte, hence 0x99 for note-on and 0x89 for note-off
        // in the expected events.
        context.settings.setProperty (ids::channelNo, 10, nullptr);
    }

    std::vector<MidiEvent> takeBlock()
    {
        juce::MidiBuffer midi;
        // If it got through, this note would show up as an extra event in each comparison.
        midi.addEvent (juce::MidiMessage::noteOn (1, 99, (juce::uint8) 1), 2); // input is always dropped
        panel.takePendingMidi (midi);
        return eventsOf (midi);
    }
};

TEST_F (InstrumentPanelNotes, QueuesTheNotesOfItsGroupOnItsChannel)
{
    const struct
    {
        const char* what;
        // These two go into the settings; the offset, on, note, velocity and group below are what
        // is emitted.
        int panelType, groupNo;
        int offset;
        bool on;
        int note, velocity, group;
        // Three MIDI bytes, then the frame. Velocity 300 is limited to 127 and offset -4 to 0, but
        // note 128 is dropped. Group 0 matches on either side.
        std::vector<MidiEvent> expected;
    } table[] {
        { "note-on of the panel's group", 2, 1, 5, true, 36, 90, 1, { { { 0x99, 0x24, 0x5a }, 5 } } },
        { "note-off", 2, 1, 0, false, 36, 0, 1, { { { 0x89, 0x24, 0 }, 0 } } },
        { "another group", 2, 1, 5, true, 36, 90, 2, {} },
        { "any group for group 0", 2, 0, 5, true, 36, 90, 7, { { { 0x99, 0x24, 0x5a }, 5 } } },
        { "event of group 0", 2, 3, 5, true, 36, 90, 0, { { { 0x99, 0x24, 0x5a }, 5 } } },
        { "velocity limited", 2, 1, 1, true, 60, 300, 1, { { { 0x99, 60, 127 }, 1 } } },
        { "negative offset", 2, 1, -4, true, 60, 1, 1, { { { 0x99, 60, 1 }, 0 } } },
        { "note outside MIDI", 2, 1, 0, true, 128, 90, 1, {} },
        { "controller panel shown", 1, 1, 5, true, 36, 90, 1, {} },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        context.settings.setProperty (ids::panelType, row.panelType, nullptr);
        context.settings.setProperty (ids::groupNo, row.groupNo, nullptr);

        NoteEventBus::emit (row.offset, row.on, row.note, row.velocity, row.group);

        EXPECT_EQ (takeBlock(), row.expected);
    }
}

TEST_F (InstrumentPanelNotes, ABlockTakesEverythingQueuedOnce)
{
    NoteEventBus::emit (0, true, 36, 90, 1);
    NoteEventBus::emit (3, false, 36, 0, 1);
    EXPECT_EQ (panel.getNumPendingEvents(), 2);

    const std::vector<MidiEvent> expected { { { 0x99, 36, 90 }, 0 }, { { 0x89, 36, 0 }, 3 } };
    EXPECT_EQ (takeBlock(), expected);
    EXPECT_TRUE (takeBlock().empty());
    EXPECT_EQ (panel.getNumPendingEvents(), 0);
}

TEST_F (InstrumentPanelNotes, TakingABlockNeverAllocates)
{
    juce::MidiBuffer midi;
    // Reserved ahead so that growing the buffer does not count against takePendingMidi().
    midi.ensureSize (1024);

    for (int block = 0; block < 3; ++block)
    {
        NoteEventBus::emit (0, true, 36 + block, 90, 1);
        midi.addEvent (juce::MidiMessage::noteOn (1, 99, (juce::uint8) 1), 0);

        // Emitting and adding the input come before the counter, and eventsOf(), which builds a
        // vector, after it has been read; only the take is measured.
        AllocationCounter counter;
        panel.takePendingMidi (midi);
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_EQ (eventsOf (midi), (std::vector<MidiEvent> { { { 0x99, 36 + block, 90 }, 0 } }));
    }
}

TEST_F (InstrumentPanelNotes, NotesFromAnotherThreadArriveOnceAndInOrder)
{
    // 2000 notes from a second thread while this one takes blocks: when the
    // queue is busy a block goes out empty and the notes follow later.
    constexpr int total = 2000;
    std::atomic<bool> done { false };

    std::thread sender ([&]
                        {
                            // The index is packed into note and velocity: 1999 becomes note 79,
                            // velocity 16, and is read back as 79 + 128 * 15. Adding 1 avoids
                            // velocity 0, which MIDI treats as note-off.
                            for (int i = 0; i < total; ++i)
                                NoteEventBus::emit (0, true, i % 128, i / 128 + 1, 1);

                            done = true;
                        });

    std::vector<int> seen;

    for (;;)
    {
        // Read before the take: once it is true nothing more will be emitted, so an empty queue
        // afterwards means the last note has been taken.
        const bool finished = done.load();
        juce::MidiBuffer midi;
        panel.takePendingMidi (midi);

        for (const auto metadata : midi)
            seen.push_back (metadata.data[1] + 128 * (metadata.data[2] - 1));

        if (finished && panel.getNumPendingEvents() == 0)
            break;
    }

    // Joined before the assertions, because a failing ASSERT returns and destroying a joinable
    // std::thread ends the program.
    sender.join();

    ASSERT_EQ (seen.size(), (size_t) total);

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (seen[(size_t) i], i);
}

TEST_F (InstrumentPanelNotes, StopsListeningWhenDestroyed)
{
    {
        // Shares the context, so both panels queue note 40. The fixture's panel then gets 41 as
        // well, which makes its 2 pending events.
        InstrumentPanelProcessor second (context);
        NoteEventBus::emit (0, true, 40, 90, 1);
        EXPECT_EQ (second.getNumPendingEvents(), 1);
    }

    NoteEventBus::emit (0, true, 41, 90, 1); // must not reach the destroyed panel
    EXPECT_EQ (panel.getNumPendingEvents(), 2);
}
} // namespace
