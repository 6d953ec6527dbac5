/*
 * Checks that appending events at sample 0 of a MidiBuffer gives the same events as addEvent,
 * without allocating while there is room.
 */
#include "engine/players/MidiBlockAppend.h"

#include "MidiTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
TEST (MidiBlockAppend, MatchesAddEventAndAllocatesNothingWithRoom)
{
    ASSERT_TRUE (MidiBlockAppend::isDirectAppendAvailable());

    const juce::uint8 note[] = { 0x93, 60, 100 };
    const juce::uint8 sysex[] = { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x00, 0xf7 };

    juce::MidiBuffer expected, written;
    // Enough for the 40 events: 240 bytes of messages plus the 6 bytes JUCE stores ahead of each
    // make 480.
    written.ensureSize (1024);

    AllocationCounter counter;

    for (int i = 0; i < 20; ++i)
    {
        MidiBlockAppend::appendAtStart (written, note, 3);
        MidiBlockAppend::appendAtStart (written, sysex, 9);
    }

    EXPECT_EQ (counter.count(), 0u);

    // Built after the count is read, because addEvent may grow its buffer.
    for (int i = 0; i < 20; ++i)
    {
        expected.addEvent (note, 3, 0);
        expected.addEvent (sysex, 9, 0);
    }

    EXPECT_EQ (eventsOf (written), eventsOf (expected));
}

TEST (MidiBlockAppend, OnlyBuffersEndingAtPositionZeroQualify)
{
    juce::MidiBuffer midi;
    EXPECT_TRUE (MidiBlockAppend::canAppendAtStart (midi));

    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 0);
    EXPECT_TRUE (MidiBlockAppend::canAppendAtStart (midi));

    // An event at 0 appended behind this one would break the buffer's order by time.
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1), 5);
    EXPECT_FALSE (MidiBlockAppend::canAppendAtStart (midi));
}
} // namespace
