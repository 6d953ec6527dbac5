/*
 * Checks how LaunchpadInputMap turns MIDI messages into events with a type, an index, a velocity
 * and the sample offset passed in. In the keyboard decoding white keys are pads in one of two
 * 32-pad parts, and black keys are buttons or part switches; a switch works in the map at once and
 * reaches the settings through the message loop. In decodeMessage, tested second, note and
 * controller numbers stand for 64 pads and two sets of eight buttons, and the notes LaunchpadOut
 * lights must decode back to the same pads.
 */
#include "engine/players/LaunchpadInputMap.h"
#include "engine/players/LaunchpadOut.h"

#include "model/Identifiers.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace ids = projectIdentifiers;

namespace
{
struct LaunchpadKeyboard : ::testing::Test
{
    // Declared before map, which is built from it and so has to be destroyed first.
    Context context;
    LaunchpadInputMap map { context };
};

juce::MidiMessage message (int status, int data1, int data2)
{
    return juce::MidiMessage (status, data1, data2);
}

// Pads count the white keys from note 36 and add 32 in part 1: note 60 is two octaves up, 2 * 7 =
// 14, and 14 + 32 = 46. The buttons are black keys, top from 42 to 58 and side from 66 to 82. A
// note-off on a pad is a release even with a velocity, while on a button a note-off with velocity
// 64 is a press.
TEST_F (LaunchpadKeyboard, DecodesKeysOfBothParts)
{
    const struct
    {
        const char* what;
        int part;
        juce::MidiMessage input;
        // 2 and 3 are a pad pressed and released, 4 and 5 a top button, 6 and 7 a side button.
        int kind;
        int index;
        int velocity;
    } table[] {
        { "first white key", 0, message (0x90, 36, 100), 2, 0, 100 },
        { "last white key", 0, message (0x90, 89, 90), 2, 31, 90 },
        { "middle C, part 1", 1, message (0x90, 60, 90), 2, 46, 90 },
        { "last white key, part 1", 1, message (0x90, 89, 90), 2, 63, 90 },
        { "any channel", 0, message (0x9f, 48, 5), 2, 7, 5 },
        { "note-on velocity 0 releases", 0, message (0x90, 36, 0), 3, 0, 0 },
        { "note-off with release velocity on a pad", 1, message (0x80, 48, 64), 3, 39, 64 },
        { "top button press", 0, message (0x90, 42, 100), 4, 0, 100 },
        { "top button release", 0, message (0x90, 58, 0), 5, 7, 0 },
        { "note-off with release velocity presses a button", 0, message (0x80, 49, 64), 4, 3, 64 },
        { "side button press", 0, message (0x90, 66, 1), 6, 0, 1 },
        { "side button note-off", 0, message (0x80, 82, 0), 7, 7, 0 },
        { "note-off with release velocity, side button", 0, message (0x81, 73, 64), 6, 3, 64 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        map.setKeyboardPart (row.part);

        const auto event = map.decodeKeyboardMessage (row.input, 17);
        EXPECT_EQ (event.type, row.kind);
        EXPECT_EQ (event.index, row.index);
        EXPECT_EQ (event.velocity, row.velocity);
        EXPECT_EQ (event.sampleOffset, 17);
    }
}

// The keyboard spans notes 36 to 89, so 35 and 90 are the first ones outside it.
TEST_F (LaunchpadKeyboard, IgnoresUnmappedKeysAndOtherMessages)
{
    const struct
    {
        const char* what;
        juce::MidiMessage input;
    } table[] {
        { "below the keyboard", message (0x90, 35, 100) },
        { "above the keyboard", message (0x90, 90, 100) },
        { "note 126", message (0x90, 126, 100) },
        { "note 127", message (0x90, 127, 100) },
        { "note-off 127", message (0x80, 127, 64) },
        { "controller", message (0xb0, 36, 127) },
        { "poly aftertouch", message (0xa0, 36, 127) },
        { "pitch bend", message (0xe0, 0, 64) },
        { "program change", juce::MidiMessage::programChange (1, 36) },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (map.decodeKeyboardMessage (row.input, 3).type, LaunchpadEvent::ignored);
    }

    EXPECT_EQ (map.keyboardButtonId (127), -1);
    EXPECT_EQ (map.keyboardButtonId (128), -1);
    EXPECT_EQ (map.keyboardButtonId (-1), -1);
    EXPECT_EQ (map.getKeyboardPart(), 0);
}

// Keys 37, 61 and 85 choose part 0, and 39, 63 and 87 part 1; a release switches like a press. The
// event has 300 plus the part as its index, and getKeyboardPart() must agree before the message
// loop has run, because the next key may come first.
TEST_F (LaunchpadKeyboard, PartKeysSwitchAtOnceAndWriteTheSettingLater)
{
    const struct
    {
        juce::MidiMessage input;
        int part;
    } table[] {
        { message (0x90, 63, 100), 1 },
        { message (0x90, 37, 100), 0 },
        { message (0x80, 87, 0), 1 },   // a release switches as well
        { message (0x90, 61, 0), 0 },
        { message (0x90, 39, 1), 1 },
        { message (0x90, 85, 1), 0 },
    };

    for (const auto& row : table)
    {
        const auto event = map.decodeKeyboardMessage (row.input, 0);
        EXPECT_EQ (event.type, 8);
        EXPECT_EQ (event.index, 300 + row.part);
        EXPECT_EQ (map.getKeyboardPart(), row.part);

        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&]
                                                       { return context.settings.hasProperty (ids::kbdPartNo)
                                                                && (int) context.settings[ids::kbdPartNo] == row.part; }));

        // The next pad key already plays in the new part.
        EXPECT_EQ (map.decodeKeyboardMessage (message (0x90, 36, 100), 0).index, 32 * row.part);
    }
}

TEST_F (LaunchpadKeyboard, RepeatedPartKeyLeavesTheSettingQuiet)
{
    map.decodeKeyboardMessage (message (0x90, 63, 100), 0);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return (int) context.settings[ids::kbdPartNo] == 1; }));

    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& key) override
        {
            changes += key == ids::kbdPartNo ? 1 : 0;
        }
    } counter;

    context.settings.addListener (&counter);
    const auto event = map.decodeKeyboardMessage (message (0x90, 63, 100), 0);
    // The predicate stays false, so the loop runs to its limit and a late write would still reach
    // the counter.
    testSupport::runMessageLoopUntil ([] { return false; }, 100);
    // counter is a local object, so it must leave the tree before it goes out of scope.
    context.settings.removeListener (&counter);

    EXPECT_EQ (event.type, 8);
    EXPECT_EQ (event.index, 301);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ ((int) context.settings[ids::kbdPartNo], 1);
}

TEST_F (LaunchpadKeyboard, StartsInThePartOfTheSettings)
{
    context.settings.setProperty (ids::kbdPartNo, 1, nullptr);
    // The part is read when a map is built, so each value needs a new map; the fixture's own was
    // made before the property was set.
    LaunchpadInputMap second (context);
    EXPECT_EQ (second.getKeyboardPart(), 1);

    context.settings.setProperty (ids::kbdPartNo, 7, nullptr); // out of range reads as 0
    LaunchpadInputMap third (context);
    EXPECT_EQ (third.getKeyboardPart(), 0);
}
} // namespace

//==============================================================================
namespace
{
struct LaunchpadProgrammer : ::testing::Test
{
    Context context;
    LaunchpadInputMap map { context };
};

// Pad notes go by tens from the bottom row up: pad = 8 * (8 - note / 10) + note % 10 - 1, so 71
// gives 8 and 0x12, which is 18, gives 63. Side button 7 answers to 19 both as a note and as a
// controller. Unlike in the keyboard decoding, a pressed button reports velocity 0 here.
TEST_F (LaunchpadProgrammer, DecodesPadsAndButtons)
{
    const struct
    {
        const char* what;
        int status, data1, data2;
        int kind, index, velocity;
    } table[] {
        { "note-on velocity 0 on a pad releases", 0x90, 0x51, 0x00, 3, 0, 0 },
        { "note-off keeps its release velocity", 0x80, 0x12, 0x40, 3, 63, 64 },
        { "note-off with velocity presses a side button", 0x80, 0x59, 0x40, 6, 0, 0 },
        { "older top-row controller", 0xb0, 0x68, 0x7f, 4, 0, 0 },
        { "top-row controller 98 released", 0xb0, 0x62, 0x00, 5, 7, 0 },
        { "side-button controller", 0xb0, 0x13, 0x7f, 6, 7, 0 },
        { "any channel", 0x9f, 0x51, 0x64, 2, 0, 100 },
        { "top-row controller 91", 0xb5, 91, 1, 4, 0, 0 },
        { "older top-row controller 111", 0xb0, 111, 0, 5, 7, 0 },
        { "side-button note released", 0x90, 19, 0, 7, 7, 0 },
        { "pad 8", 0x90, 71, 1, 2, 8, 1 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.what);
        const auto event = map.decodeMessage (juce::MidiMessage (row.status, row.data1, row.data2), 123);
        EXPECT_EQ (event.type, row.kind);
        EXPECT_EQ (event.index, row.index);
        EXPECT_EQ (event.velocity, row.velocity);
        EXPECT_EQ (event.sampleOffset, 123);
    }
}

// Controllers 99, 103 and 112 lie just outside the two top-row ranges, 91 to 98 and 104 to 111.
// The pad number 0x51 is refused as a controller, as aftertouch and as pitch bend, so the status
// counts as well as the number.
TEST_F (LaunchpadProgrammer, UnmappedNumbersGiveNothing)
{
    const struct
    {
        int status, data1, data2;
    } table[] {
        { 0x90, 0x5a, 0x64 }, { 0x90, 0x63, 0x64 }, { 0xb0, 0x51, 0x7f }, { 0xa0, 0x51, 0x40 },
        { 0x90, 0x7f, 0x7f }, { 0xb0, 0x7f, 0x7f }, { 0x80, 0x7f, 0x00 }, { 0x90, 10, 1 },
        { 0xe0, 0x51, 0x40 }, { 0xb0, 99, 127 }, { 0xb0, 103, 127 }, { 0xb0, 112, 127 },
    };

    for (const auto& row : table)
        EXPECT_EQ (map.decodeMessage (juce::MidiMessage (row.status, row.data1, row.data2), 0).type,
                   LaunchpadEvent::ignored) << std::hex << row.status << " " << row.data1;

    EXPECT_EQ (map.decodeMessage (juce::MidiMessage::programChange (1, 0x51), 0).type, LaunchpadEvent::ignored);
    EXPECT_EQ (map.programmerNoteId (127), -1);
    EXPECT_EQ (map.programmerControllerId (127), -1);
    EXPECT_EQ (map.programmerNoteId (128), -1);
}

TEST_F (LaunchpadProgrammer, EveryPadsLedNoteDecodesBackToThatPad)
{
    LaunchpadOut out (context);

    for (int pad = 0; pad < 64; ++pad)
    {
        // Velocity 1, since a note-on with velocity 0 would decode as a release.
        const auto event = map.decodeMessage (juce::MidiMessage (0x90, out.getPadNote (pad), 1), 0);
        EXPECT_EQ (event.type, LaunchpadEvent::padPressed);
        EXPECT_EQ (event.index, pad);
    }

    // Side buttons answer on the notes their LEDs use: 89 - 10 j.
    for (int button = 0; button < 8; ++button)
        EXPECT_EQ (map.programmerNoteId (89 - 10 * button), 200 + button);
}
} // namespace
