/*
 * Feeds pad presses, note events and box edits into a controller that holds a project, runs one
 * MIDI block and compares the bytes that come out. Presses arrive as device MIDI in the block's
 * buffer or as events emitted on the context, and both play the boxes as last compiled, not as
 * they stand in the document. The fixture gives group g the channel g + 3, so group 1 sounds with
 * status 0x93 and group 2 with 0x94.
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelNotesTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
using ControllerPanelNotes = ControllerWithProject;

TEST_F (ControllerPanelNotes, NoteBoxesSendOnTheirGroupsChannel)
{
    setBox (project, 0, 9, { { ids::type, 1 }, { ids::group, 2 }, { ids::no, 60 } });
    // A box without a group plays on channel 4 (0x93), which is also group 1's channel and the one
    // the note preview row expects for pad 9.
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
        context.settings.setProperty (ids::notePreview, row.preview, nullptr);

        juce::MidiBuffer midi;
        // Pad 9 is note 10 * (8 - 9 / 8) + 9 % 8 + 1 = 72. The input offset of 40 is lost on
        // purpose in the expected rows: notes leave at offset 0.
        midi.addEvent (juce::MidiMessage (row.input[0], row.input[1], row.input[2]), 40);
        EXPECT_EQ (runBlock (midi), row.expected);
    }
}

TEST_F (ControllerPanelNotes, NoteEventsFollowTheGroupAndOnlyWhileThePanelShows)
{
    NoteEventBus::emit (0, true, 60, 100, 3);
    NoteEventBus::emit (1, false, 60, 0, 0);
    // The last argument picks the group: 3 gives channel 6 (0x95), and 0 falls back to channel 4
    // (0x83).
    EXPECT_EQ (runBlock(), (std::vector<MidiEvent> { at0 ({ 0x95, 60, 100 }), at0 ({ 0x83, 60, 0 }) }));

    // Nothing waits for a panel that is not shown.
    context.panelType = 2;
    NoteEventBus::emit (0, true, 61, 100, 3);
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
    // Queued events run before the device's own press, so pad 0 sounds twice: first with velocity
    // 127, then with 90 from the buffer.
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

    // No applyProject() here: the document now says 40, but the compiled boxes still say 36 until
    // the refresh event.
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 40 } });
    emitFromGrid (LaunchpadEvent::padPressed, 0, 127);
    emitFromGrid (LaunchpadEvent::padReleased, 0, 0);
    EXPECT_EQ (notesOnChannel4 (runBlock()), (std::vector<MidiEvent> { at0 ({ 0x93, 36, 127 }), at0 ({ 0x83, 36, 0 }) }));

    emitFromGrid (LaunchpadEvent::refreshAfterHistory, 0, 0);
    emitFromGrid (LaunchpadEvent::padPressed, 0, 127);
    EXPECT_EQ (notesOnChannel4 (runBlock()), (std::vector<MidiEvent> { at0 ({ 0x93, 40, 127 }) }));
}
} // namespace
} // namespace controllerPanelNotesTest
