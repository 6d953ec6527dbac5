#include "engine/players/LaunchpadOut.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

namespace
{
struct LaunchpadOutFixture : ::testing::Test
{
    Context context;
    LaunchpadOut out { context };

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
    return juce::MidiMessage::noteOn (1, n & 0x7f, (juce::uint8) ((n >> 7) & 0x7f));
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

} // namespace
