/*
 * Runs the note box editor on a real processor and checks what its controls do to the box, to the
 * lastNote template in the settings and to the note bus. Each test builds a rig or paints one,
 * loads a box and then acts through mouse presses, picker calls or direct calls such as setNote.
 * The box is a shared, reference-counted object, so the var a test keeps shows the editor's writes
 * at once. Notes and grid refreshes arrive through recorders that the rig subscribes before a box
 * is loaded. Name edits come later than the call that makes them, so that test has to run the
 * message loop before it looks.
 */
#include "ui/boxes/NoteBoxEditor.h"

#include "engine/players/MidiMapping.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/NoteEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/Contrast.h"
#include "support/ComponentDriver.h"
#include "support/KeyMaps.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace noteBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** One call of the note bus. */
struct Note
{
    // The bus's first argument; the stepping test expects 0 with the press and 1 with the release.
    int first;
    bool on;
    int note;
    // Between 80 and 109 when the play button goes down, 0 when it comes up.
    int velocity;
    int group;
};

/** The key map every group of the rig uses: two crashes of one type, a kick
    of another, and note 60 with no type.
*/
juce::var makeTestKeyMap()
{
    // Each entry gives note, long name, short name and type. The long name shows in the list ("49
    // - Crash 1"), the short one is written to the box ("CR 1"). Type 1 holds 36 and 120 and type
    // 5 holds 49 and 57, so stepping by type has to jump over other notes and wrap round.
    return testSupport::makeKeyMaps ("1", "Test Kit",
                                     { { 36, "Kick 1", "BD 1", 1 }, { 49, "Crash 1", "CR 1", 5 }, { 57, "Crash 2", "CR 2", 5 }, { 60, "Plain", "PL", 0 }, { 120, "Kick 2", "BD 2", 1 } });
}

/** A processor with the test key map, a page holding one note box, the
    editor on it, and recorders of the note bus and the grid refreshes.
*/
struct Rig
{
    // The key map is stored first, then the note tables are rebuilt from the settings, and the
    // editor is made last, so its lists start from the test map.
    Rig()
    {
        processor.getContext().settings.setProperty (ids::keyMaps, makeTestKeyMap(), nullptr);
        processor.midiMapping.rebuildNoteTables();
        editor = std::make_unique<NoteBoxEditor> (processor);
        editor->setBounds (0, 10, 475, 600);
        // The callback holds this rig's address, so a rig must stay where it was built until the
        // destructor has unsubscribed it.
        noteId = NoteEventBus::subscribe ([this] (int first, bool on, int n, int velocity, int g) {
            notes.push_back ({ first, on, n, velocity, g });
        });
        // Other launchpad events pass uncounted, so refreshes tells how often the grid was asked
        // to redraw after an edit.
        refreshId = processor.getContext().launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                ++refreshes;
        });
    }

    // Runs while the members still exist. The note bus is static and outlives the rig, so a
    // callback left on it would write into a destroyed vector.
    ~Rig()
    {
        NoteEventBus::unsubscribe (noteId);
        processor.getContext().launchpadEvents.unsubscribe (refreshId);
    }

    /** Loads a note box with these keys (void values left out). */
    juce::var load (const juce::var& no, const juce::var& grp, const juce::var& name = "BD 1")
    {
        // Nothing owns the raw pointer until the var below takes it; from then on box, the page's
        // entry and the returned var share this one object.
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, 1);
        // A void value leaves the key out altogether, which is how the "missing" case gets a box
        // without a note or a group.
        if (! no.isVoid())
            object->setProperty (ids::no, no);
        if (! grp.isVoid())
            object->setProperty (ids::group, grp);
        object->setProperty (ids::name, name);
        object->setProperty (ids::color, 5);
        object->setProperty (ids::iconPresent, true);
        object->setProperty (ids::iconNo, 12);
        box = juce::var (object);
        page = juce::Array<juce::var> { box };
        editor->loadBox (box, 2, page);
        return box;
    }

    // Hands out the stored object itself, not a snapshot; a test that needs the state before an
    // edit has to turn it into text first.
    juce::var lastNote() { return processor.getContext().settings.getProperty (ids::lastNote); }

    // Declared before the editor because members are destroyed in reverse order: the editor goes
    // while the processor it was built on is still alive.
    TsAudioProcessor processor;
    std::unique_ptr<NoteBoxEditor> editor;
    // Keeps the loaded object alive after the editor has closed it, so a test can still read what
    // was written.
    juce::var box, page;
    std::vector<Note> notes;
    int noteId = -1;
    int refreshId = -1;
    int refreshes = 0;
};

using testSupport::contrast;

// Press and release go through one driver at the same point, 5 px in from the top left corner.
// With release false, only the press is sent from here.
void click (juce::Component& button, bool release = true)
{
    testSupport::MouseDriver mouse (button);
    mouse.press ({ 5.0f, 5.0f });
    if (release)
        mouse.release ({ 5.0f, 5.0f });
}
} // namespace
} // namespace noteBoxEditorTest

// Loading may limit the numbers on show, but it must not play a note or ask for a grid refresh.
TEST (NoteBoxEditor, LoadingClampsWhatItShowsAndWritesNothing)
{
    struct Case
    {
        const char* name;
        juce::var no, group;
        int shownNote, shownGroup;
    };

    // A note out of range moves to the nearer end, 200 to 127 and -5 to 0. A group out of range
    // does not: 12 becomes 0, not 8. Missing keys read as 0 for both.
    const Case cases[] = {
        { "plain", 36, 1, 36, 1 },
        { "last note", 127, 8, 127, 8 },
        { "note above", 200, 3, 127, 3 },
        { "note below", -5, 3, 0, 3 },
        { "group 0", 49, 0, 49, 0 },
        { "group above", 49, 12, 49, 0 },
        { "missing", juce::var(), juce::var(), 0, 0 },
    };

    noteBoxEditorTest::Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto box = rig.load (c.no, c.group);
        const auto before = juce::JSON::toString (box);

        EXPECT_TRUE (rig.editor->loaded);
        EXPECT_EQ (rig.editor->note, c.shownNote);
        EXPECT_EQ (rig.editor->group, c.shownGroup);
        // The text starts with the number and " - "; cutting it there checks the note without
        // depending on the name the list gives it.
        EXPECT_EQ (rig.editor->noteCombo.text.upToFirstOccurrenceOf (" - ", false, false), juce::String (c.shownNote));
        // The pad of group 0 plays on every group: its list warns.
        EXPECT_EQ (rig.editor->noteCombo.text.endsWith ("Group 0!!!"), c.shownGroup == 0) << rig.editor->noteCombo.text;
        EXPECT_EQ (rig.editor->nameField.getText(), "BD 1");
        EXPECT_EQ (juce::JSON::toString (box), before);
        // Both recorders were subscribed before the load, so anything it sent would have been
        // counted here.
        EXPECT_EQ (rig.refreshes, 0);
        EXPECT_TRUE (rig.notes.empty());
    }
}

// Stored numbers come from outside: a double beyond an int (casting it was
// undefined) reads as a missing key, a whole number beyond an int (which
// wrapped) is limited like the note's other values; colour and icon show as
// missing either way, and the box can still be edited.
TEST (NoteBoxEditor, StoredNumbersBeyondAnIntShowAsMissingKeysOrLimitsAndStayEditable)
{
    namespace ids = noteBoxEditorTest::ids;

    struct Case
    {
        const char* name;
        juce::var value;
        int note;
    };

    // The whole numbers are chosen so that wrapping would show: 4294967301 is 2^32 + 5 and
    // -4294967291 is -2^32 + 5, so both would turn into note 5. Limited properly they give 127 and
    // 0. The doubles count as missing and give 0.
    const Case cases[] = {
        { "beyond an int", 1.0e300, 0 },
        { "below an int", -1.0e300, 0 },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 0 },
        { "a text beyond an int", "4294967301", 127 },
        { "a whole number beyond an int", juce::var ((juce::int64) 4294967301), 127 },
        { "a whole number below an int", juce::var ((juce::int64) -4294967291), 0 },
    };

    noteBoxEditorTest::Rig rig;
    auto& editor = *rig.editor;

    struct Shown
    {
        int note, colourCell, iconCell;
    };

    // Builds the box by hand instead of through rig.load, because the same value has to go under
    // the note, colour and icon keys at once. A void value leaves all three out.
    const auto loadWith = [&rig, &editor] (const juce::var& value) {
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, 1);
        object->setProperty (ids::group, 1);
        object->setProperty (ids::name, "BD 1");
        object->setProperty (ids::iconPresent, true);

        if (! value.isVoid())
            for (const auto& key : { ids::no, ids::color, ids::iconNo })
                object->setProperty (key, value);

        // The rig's own box is replaced too, since the checks after the edit read from it.
        rig.box = juce::var (object);
        rig.page = juce::Array<juce::var> { rig.box };
        editor.loadBox (rig.box, 2, rig.page);
        // Plain numbers are copied out, so the result of one load stays valid when the next box is
        // loaded.
        return Shown { editor.note, editor.colourPicker.popup.selectedIndex, editor.iconPicker.popup.grid.selectedIndex };
    };

    // The baseline: which cells the pickers mark when the keys are missing. Later cases compare
    // with it, so the test need not know the cell numbers.
    const auto missing = loadWith ({});
    ASSERT_EQ (missing.note, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shown = loadWith (c.value);
        EXPECT_EQ (shown.note, c.note);
        EXPECT_EQ (editor.noteCombo.text.upToFirstOccurrenceOf (" - ", false, false), juce::String (c.note));
        EXPECT_EQ (shown.colourCell, missing.colourCell);
        EXPECT_EQ (shown.iconCell, missing.iconCell);

        // With true as the second argument a choice is passed on to the box, so the odd stored
        // numbers are replaced by 49 and 22.
        editor.noteCombo.setSelectedId (49, true);
        editor.colourPicker.setSelectedId (22, true);
        EXPECT_EQ ((int) rig.box[ids::no], 49);
        EXPECT_EQ ((int) rig.box[ids::color], 22);
        EXPECT_EQ (editor.noteCombo.text, "49 - Crash 1");
    }
}

// Sets the note directly, without a mouse, and follows it into the box, the name field, the list
// text and the template.
TEST (NoteBoxEditor, SetNoteWritesTheNoteAndItsShortName)
{
    struct Case
    {
        const char* name;
        int start;
        int chosen;
        int expectedNote;
        juce::String expectedName; ///< the box's "name" afterwards
    };

    // Choosing the note already selected changes nothing, so the name stays "BD 1" although the
    // map calls 49 "CR 1". 128 and -1 are ignored rather than limited as in loading. Note 61 has
    // no entry in the map and gets a name made from its pitch, C#4, a semitone above middle C at
    // 60.
    const Case cases[] = {
        { "crash", 36, 49, 49, "CR 1" },
        { "the selected note", 49, 49, 49, "BD 1" },
        { "above the range", 36, 128, 36, "BD 1" },
        { "below the range", 36, -1, 36, "BD 1" },
        { "a note without entry: its default short name", 36, 61, 61, "C#4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        noteBoxEditorTest::Rig rig;
        const auto box = rig.load (c.start, 1);
        // Kept as text, because a var would share the object and change along with it.
        const auto templateBefore = juce::JSON::toString (rig.lastNote());
        rig.editor->setNote (c.chosen);

        EXPECT_EQ (rig.editor->note, c.expectedNote);
        EXPECT_EQ ((int) box[noteBoxEditorTest::ids::no], c.start == c.expectedNote ? c.start : c.expectedNote);
        EXPECT_EQ (box[noteBoxEditorTest::ids::name].toString(), c.expectedName);
        EXPECT_EQ (rig.editor->nameField.getText(), c.expectedName);

        const auto changed = c.expectedNote != c.start;
        // A refused or repeated note must leave the template alone as well, not just the box.
        if (! changed)
            EXPECT_EQ (juce::JSON::toString (rig.lastNote()), templateBefore);
        else
        {
            EXPECT_EQ ((int) rig.lastNote()[noteBoxEditorTest::ids::no], c.expectedNote);
            EXPECT_EQ (rig.lastNote()[noteBoxEditorTest::ids::name].toString(), c.expectedName);
            // Only the number is compared, as the long name of a note without an entry is not part
            // of this case.
            EXPECT_TRUE (rig.editor->noteCombo.text.startsWith (juce::String (c.expectedNote) + " - "));
        }
    }
}

// After closeBox the editor is hidden and has no box to act on, so choosing, playing and stopping
// must all do nothing. The old box keeps its 36 and the bus stays silent.
TEST (NoteBoxEditor, SetNoteNeedsALoadedBox)
{
    noteBoxEditorTest::Rig rig;
    const auto box = rig.load (36, 1);
    rig.editor->closeBox();
    rig.editor->setNote (49);
    rig.editor->playNote();
    rig.editor->stopNote();

    EXPECT_FALSE (rig.editor->isVisible());
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::no], 36);
    EXPECT_TRUE (rig.notes.empty());
}

// A press moves the note and plays the new one; the release ends it.
TEST (NoteBoxEditor, SteppingButtonsPlayWhileHeld)
{
    struct Case
    {
        const char* name;
        int start;
        int button; ///< 0 previous, 1 next, 2 previous of the type, 3 next of the type
        int played;
    };

    // Single steps stop at the ends, so 127 stays 127 and 0 stays 0. Steps within a type go round:
    // after 57 comes 49, and before 36 comes 120. A note of type 0 has nowhere to go and stays. In
    // all these cases the note is still played, even when it did not move.
    const Case cases[] = {
        { "next", 36, 1, 37 },
        { "previous", 36, 0, 35 },
        { "next at the top", 127, 1, 127 },
        { "previous at the bottom", 0, 0, 0 },
        { "next of the type", 49, 3, 57 },
        { "next of the type wraps", 57, 3, 49 },
        { "previous of the type", 57, 2, 49 },
        { "previous of the type wraps", 36, 2, 120 },
        { "next of the type from the last", 120, 3, 36 },
        { "a note of no type", 60, 3, 60 },
        { "a note of no type, back", 60, 2, 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        noteBoxEditorTest::Rig rig;
        rig.load (c.start, 2);
        // The order has to match the meaning of Case::button, which is used as the index.
        juce::Component* buttons[] = { &rig.editor->prevNoteBtn, &rig.editor->nextNoteBtn, &rig.editor->prevNoteTypeBtn,
                                       &rig.editor->nextNoteTypeBtn };

        // One driver serves both halves, so the state can be checked while the button is held.
        testSupport::MouseDriver mouse (*buttons[c.button]);
        mouse.press ({ 5.0f, 5.0f });
        // Stops the test here if nothing was played, as the next lines read the first entry.
        ASSERT_EQ (rig.notes.size(), 1u);
        EXPECT_EQ (rig.notes[0].first, 0);
        EXPECT_TRUE (rig.notes[0].on);
        EXPECT_EQ (rig.notes[0].note, c.played);
        EXPECT_EQ (rig.notes[0].group, 2);
        EXPECT_EQ (rig.editor->note, c.played);
        // The new note is already in the box while the button is down; the release is not needed
        // to store it.
        EXPECT_EQ ((int) rig.box[noteBoxEditorTest::ids::no], c.played);

        mouse.release ({ 5.0f, 5.0f });
        ASSERT_EQ (rig.notes.size(), 2u);
        EXPECT_EQ (rig.notes[1].first, 1);
        EXPECT_FALSE (rig.notes[1].on);
        // The note switched off is the one that was started, not the one the case began with;
        // otherwise it would hang.
        EXPECT_EQ (rig.notes[1].note, c.played);
        EXPECT_EQ (rig.notes[1].velocity, 0);
        EXPECT_EQ (rig.notes[1].group, 2);
    }
}

// Unlike the stepping buttons, play sounds the loaded note and leaves it where it is.
TEST (NoteBoxEditor, PlayHoldsOneNoteOfAVelocityInRange)
{
    noteBoxEditorTest::Rig rig;
    rig.load (49, 4);
    // Repeated because the velocity may be anything from 80 to 109, and a single press shows just
    // one value of that range.
    for (int round = 0; round < 20; ++round)
    {
        // Emptied each round, so entry 0 is this round's press and entry 1 its release.
        rig.notes.clear();
        testSupport::MouseDriver mouse (rig.editor->playBtn);
        mouse.press ({ 5.0f, 5.0f });
        ASSERT_EQ (rig.notes.size(), 1u);
        EXPECT_TRUE (rig.notes[0].on);
        EXPECT_EQ (rig.notes[0].note, 49);
        EXPECT_EQ (rig.notes[0].group, 4);
        EXPECT_GE (rig.notes[0].velocity, 80);
        EXPECT_LE (rig.notes[0].velocity, 109);

        mouse.release ({ 5.0f, 5.0f });
        ASSERT_EQ (rig.notes.size(), 2u);
        EXPECT_FALSE (rig.notes[1].on);
        EXPECT_EQ (rig.notes[1].velocity, 0);
        EXPECT_EQ (rig.notes[1].note, 49);
        EXPECT_EQ (rig.notes[1].group, 4);
    }
    EXPECT_EQ ((int) rig.box[noteBoxEditorTest::ids::no], 49) << "playing changes nothing";
}

// Follows a press from the button through processBlock to the MIDI the plugin sends out, with the
// channel taken from the settings of the box's group.
TEST (NoteBoxEditor, AuditionReachesTheControllerMidiOutputOnTheGroupsChannel)
{
    struct Case
    {
        const char* name;
        int group;
        int groupChannel;
        int expectedChannel; ///< JUCE's 1-16
    };

    // Channels up to 16 are used as they are; 20 is past the last MIDI channel and comes out as
    // 16.
    const Case cases[] = {
        { "group 3 on channel 9", 3, 9, 9 },
        { "group 8 on channel 16", 8, 16, 16 },
        { "a channel above 16 is clamped", 5, 20, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        noteBoxEditorTest::Rig rig;
        auto& processor = rig.processor;
        // The usual host order: layout, sample rate and block size first, then prepareToPlay, and
        // only then blocks.
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (noteBoxEditorTest::ids::panelType, 1, nullptr);
        processor.settings->setProperty (noteBoxEditorTest::ids::notePreview, false, nullptr);
        // Groups count from 1 but the array from 0, so group 3 takes its channel from entry 2.
        processor.settings->setProperty (noteBoxEditorTest::ids::groupChannels[(size_t) c.group - 1], c.groupChannel,
                                         nullptr);
        rig.load (49, c.group);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // Renders one block and returns its messages without SysEx. Both buffers are cleared
        // first, since messages left from the last block would be counted again.
        const auto render = [&] {
            midi.clear();
            buffer.clear();
            processor.processBlock (buffer, midi);
            std::vector<juce::MidiMessage> out;
            for (const auto meta : midi)
                if (! meta.getMessage().isSysEx())
                    out.push_back (meta.getMessage());
            return out;
        };
        // The result is dropped on purpose: whatever the first block sends is out of the way
        // before the press, so the next block can be checked for exactly one message.
        render();

        testSupport::MouseDriver mouse (rig.editor->playBtn);
        mouse.press ({ 5.0f, 5.0f });
        // The press reaches the output with the next rendered block, not at the moment of the
        // click.
        auto out = render();
        ASSERT_EQ (out.size(), 1u);
        EXPECT_TRUE (out[0].isNoteOn());
        EXPECT_EQ (out[0].getChannel(), c.expectedChannel);
        EXPECT_EQ (out[0].getNoteNumber(), 49);
        EXPECT_GE (out[0].getVelocity(), 80);
        EXPECT_LE (out[0].getVelocity(), 109);

        mouse.release ({ 5.0f, 5.0f });
        out = render();
        ASSERT_EQ (out.size(), 1u);
        // JUCE also answers true here for a note-on of velocity 0, so either form of note end
        // passes.
        EXPECT_TRUE (out[0].isNoteOff());
        EXPECT_EQ (out[0].getChannel(), c.expectedChannel);
        EXPECT_EQ (out[0].getNoteNumber(), 49);

        processor.releaseResources();
    }
}

// Types into the name field and expects the same shortened text in the field, the box and the
// template.
TEST (NoteBoxEditor, NameIsCutToFiveCharacters)
{
    struct Case
    {
        const char* name;
        juce::String typed, kept;
    };

    // Eight characters lose the last three, exactly five stay whole, and an empty name is stored
    // as empty rather than refused.
    const Case cases[] = {
        { "eight", "ABCDEFGH", "ABCDE" },
        { "five", "Snare", "Snare" },
        { "empty", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        noteBoxEditorTest::Rig rig;
        rig.load (36, 1);
        auto& field = rig.editor->nameField;
        // JUCE's text editor tells its listeners through a posted message, not inside the insert
        // call; this one counts so the test knows when it has arrived.
        struct Watcher : juce::TextEditor::Listener
        {
            void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
            int changes = 0;
        } watcher;
        field.addListener (&watcher);
        // With everything selected the insert replaces "BD 1" instead of adding to it.
        field.selectAll();
        field.insertTextAtCaret (c.typed);
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return watcher.changes > 0; }));
        // The watcher is a local that dies before the rig, so the field must drop it first.
        field.removeListener (&watcher);

        EXPECT_EQ (field.getText(), c.kept);
        EXPECT_EQ (rig.box[noteBoxEditorTest::ids::name].toString(), c.kept);
        EXPECT_EQ (rig.lastNote()[noteBoxEditorTest::ids::name].toString(), c.kept);
    }
}

// Each choice goes to the box and to the template, and a change of group touches neither the note
// nor the name.
TEST (NoteBoxEditor, PickersAndGroupWriteTheBoxAndTheTemplate)
{
    noteBoxEditorTest::Rig rig;
    const auto box = rig.load (49, 1, "CR 1");
    auto& editor = *rig.editor;

    editor.colourPicker.setSelectedId (22, true);
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::color], 22);
    EXPECT_EQ ((int) rig.lastNote()[noteBoxEditorTest::ids::color], 22);
    EXPECT_EQ (rig.refreshes, 1);

    struct IconCase
    {
        int icon;
        bool present;
        int number;
    };
    // The cases build on each other. Icon 0 clears the present flag but keeps the last number: 12
    // from loading in the first case, 40 from the second in the third.
    for (const auto& c : { IconCase { 0, false, 12 }, IconCase { 40, true, 40 }, IconCase { 0, false, 40 } })
    {
        SCOPED_TRACE (c.icon);
        editor.iconPicker.setSelectedIcon (c.icon, true);
        EXPECT_EQ ((bool) box[noteBoxEditorTest::ids::iconPresent], c.present);
        EXPECT_EQ ((int) box[noteBoxEditorTest::ids::iconNo], c.number);
        EXPECT_EQ ((bool) rig.lastNote()[noteBoxEditorTest::ids::iconPresent], c.present);
    }

    // The name is stored before the list is filled again, so entry 6 can read "6 - Hand Drums".
    rig.processor.getContext().settings.setProperty ("group6name", "Hand Drums", nullptr);
    editor.fillGroupCombo();
    editor.groupCombo.setSelectedId (6, true);
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::group], 6);
    EXPECT_EQ ((int) rig.lastNote()[noteBoxEditorTest::ids::group], 6);
    EXPECT_EQ (editor.group, 6);
    EXPECT_EQ (editor.groupCombo.text, "6 - Hand Drums");
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::no], 49) << "the note stays";
    EXPECT_EQ (box[noteBoxEditorTest::ids::name].toString(), "CR 1") << "the name stays";
    EXPECT_EQ (editor.noteCombo.text, "49 - Crash 1");
}

TEST (NoteBoxEditor, PickersOpenOnTheirOwnGridsAndAPressPicks)
{
    noteBoxEditorTest::Rig rig;
    const auto box = rig.load (49, 1, "CR 1");
    auto& editor = *rig.editor;

    // Colours: four columns over 100 px, centred under the face.
    auto& colours = editor.colourPicker;
    // Columns and width are asserted first, because the point pressed below is worked out from the
    // layout.
    colours.showPopup();
    ASSERT_TRUE (colours.isOpen);
    ASSERT_EQ (colours.popup.columns, 4);
    ASSERT_EQ (colours.popup.getWidth(), 100);
    // The offsets fit a face 50 px wide: (100 - 50) / 2 is 25 here, and (186 - 50) / 2 is 68 for
    // the icons. Left edge plus offset, 60 + 25, gives the 85 at which the controls start.
    EXPECT_EQ (colours.popupXOffset, 25);
    EXPECT_EQ (colours.getBounds().getX(), 60);

    // The second cell is palette position 2.
    testSupport::MouseDriver colourMouse (colours.popup);
    // One and a half cells across is the middle of the second cell; 5 px down is still in the
    // first row.
    const juce::Point<float> secondColour { (float) colours.popup.cellWidth * 1.5f, 5.0f };
    colourMouse.move (secondColour);
    colourMouse.click (secondColour);
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::color], 2);

    // Icons: five columns over 186 px, with the face in the middle above them.
    auto& icons = editor.iconPicker;
    // Replaces the loaded icon 12 without passing the choice on, so the grid opens at its top and
    // the cell positions below hold.
    icons.setSelectedIcon (0, false);
    icons.showPopup();
    ASSERT_TRUE (icons.isOpen);
    ASSERT_EQ (icons.popup.grid.columns, 5);
    ASSERT_EQ (icons.popup.getWidth(), 186);
    EXPECT_EQ (icons.popupXOffset, 68);
    EXPECT_EQ (icons.getBounds().getX(), 72);

    // Scrolled to the top, the second cell is icon 1.
    auto& grid = icons.popup.grid;
    testSupport::MouseDriver iconMouse (grid);
    // Icon cells count from 0, with no icon first, so the second cell is 1; the colour cells above
    // count from 1.
    const juce::Point<float> secondIcon { (float) grid.cellSize * 1.5f, (float) grid.cellSize * 0.5f };
    iconMouse.move (secondIcon);
    iconMouse.click (secondIcon);
    EXPECT_TRUE ((bool) box[noteBoxEditorTest::ids::iconPresent]);
    EXPECT_EQ ((int) box[noteBoxEditorTest::ids::iconNo], 1);
}

// Pressing the button sends the box as text to the code view, through the modal event bus.
TEST (NoteBoxEditor, ImportButtonShowsTheBoxAsJson)
{
    noteBoxEditorTest::Rig rig;
    const auto box = rig.load (49, 1, "CR 1");
    std::vector<juce::var> shown;
    auto& bus = rig.processor.getContext().modalEvents;
    const auto id = bus.subscribe ([&shown] (ModalTypes type, const juce::var& payload) {
        if (type == ModalTypes::ShowCodeView)
            shown.push_back (payload);
    });

    noteBoxEditorTest::click (rig.editor->importBtn);
    // The callback refers to the local vector, so it is removed before that goes out of scope.
    bus.unsubscribe (id);

    ASSERT_EQ (shown.size(), 1u);
    // Parsed back and compared by key, so spacing and key order in the text do not matter.
    const auto parsed = juce::JSON::parse (shown[0].toString());
    EXPECT_EQ ((int) parsed[noteBoxEditorTest::ids::no], 49);
    EXPECT_EQ (parsed[noteBoxEditorTest::ids::name].toString(), "CR 1");
    EXPECT_EQ (rig.editor->importBtn.getTooltip(), "Import/export loop");
}

TEST (NoteBoxEditor, PaintsReadableLabelsInBothThemes)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        // Made before the rig and destroyed after it, so the editor lives its whole life in one
        // theme.
        const testSupport::ScopedTheme theme (name);
        const auto background = zet::Themes::getInstance().theme->backgroundColor;
        noteBoxEditorTest::Rig rig;
        rig.load (36, 1);
        rig.editor->setNote (49);
        ASSERT_EQ (rig.editor->nameField.getText(), "CR 1");

        // The label colour may be partly transparent, so it is laid over the background first and
        // judged as it appears on screen.
        const auto label = background.overlaidWith (NoteBoxEditor::labelColour());
        EXPECT_GE (noteBoxEditorTest::contrast (label, background), 3.0);

        const auto image = testSupport::renderComponent (*rig.editor);
        // A spot without controls must have exactly the background colour that the contrasts are
        // measured against.
        EXPECT_EQ (image.getPixelAt (300, 400), background);
        for (const auto area : { juce::Rectangle<int> (10, 6, 60, 30), juce::Rectangle<int> (10, 43, 60, 30),
                                 juce::Rectangle<int> (10, 81, 60, 30), juce::Rectangle<int> (180, 280, 120, 40) })
        {
            // Equal colours have a contrast of 1, the lowest there is. The scan keeps the
            // strongest pixel, so an area where nothing was drawn stays at 1 and fails the limit
            // of 2.
            double best = 1.0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    best = juce::jmax (best, noteBoxEditorTest::contrast (image.getPixelAt (x, y), background));
            EXPECT_GT (best, 2.0) << area.toString();
        }

        // Saved at double size, one picture per theme, such as note-box-editor-light.png.
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (*rig.editor, 2),
                                                   "note-box-editor-" + juce::String (name).toLowerCase() + ".png"));
    }
}
