/*
 * Drives the beat box editor through its real controls on a live audio processor, then checks the
 * JSON stored in the box, the state the controls show and the MIDI that comes out. Each case
 * builds a Rig from a JSON box, acts through text fields, combos, button callbacks or mouse
 * positions, and reads the result back from the project data. Sound is checked by running audio
 * blocks by hand, so timing is counted in frames and nothing sounds until a block is run. The
 * Rig's processor, editor and recorders share one context, and a fresh Rig is used wherever a case
 * must not inherit edits from another.
 */
#include "ui/boxes/BeatBoxEditor.h"

#include "engine/players/MidiMapping.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/BlockRecorder.h"
#include "support/ComponentDriver.h"
#include "support/KeyMaps.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "ui/boxes/BoxEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace beatBoxEditorControlsTest
{
namespace
{
namespace ids = projectIdentifiers;

// At 48 kHz one block lasts 10 ms, so run (100) moves the transport on by 48000 frames, or one
// second.
constexpr int blockSize = 480;

/** Every group's key map: 35 and 36 share type 1, 38 and 40 type 2, 60 has none. */
juce::var makeTestKeyMap()
{
    return testSupport::makeKeyMaps ("kit-7", "Beat Kit",
                                     { { 35, "Kick 2", "Kick 2", 1 }, { 36, "Kick 1", "Kick 1", 1 }, { 38, "Snare 1", "Snare 1", 2 }, { 40, "Snare 2", "Snare 2", 2 }, { 60, "Plain", "Plain", 0 } });
}

// Wraps tracks in a box with id 1, the id Rig::box() asks for, in group 1. The beatKeys text is
// spliced in directly before "g", so when it isn't empty it must end in a comma, as in "s": 16,
// followed by the track list.
juce::String beatJson (const juce::String& tracks, const juce::String& beatKeys = {})
{
    return R"({"type": 2, "id": 1, "name": "Beat", "color": 5, "group": 1, "loop": true, "data": {)" + beatKeys + R"("g": [)" + tracks + "]}}";
}

// Builds tracks on consecutive notes, joined by commas for beatJson: a count of 3 gives notes 36,
// 37 and 38. The differing notes let a test tell which track moved or was removed.
juce::String emptyTracks (int count, int firstNote = 36)
{
    juce::StringArray tracks;
    for (int i = 0; i < count; ++i)
        tracks.add (R"({"n": )" + juce::String (firstNote + i) + R"(, "d": []})");
    return tracks.joinIntoString (", ");
}

/** The panel open on a beat box, on a processor at 48 kHz in 480-frame
    blocks with its kit loaded, whose blocks the test drives; modal codes,
    refreshes, MIDI notes and the kit's first pair are recorded.
*/
struct Rig
{
    // Sets up settings, project and audio before the editor exists, because the editor is created
    // on that state and selectBox then opens the box from it. Subscribing before the editor is
    // built also means nothing it sends during construction is missed.
    explicit Rig (const juce::String& boxJson)
    {
        auto& context = processor.getContext();
        context.settings.setProperty (ids::keyMaps, makeTestKeyMap(), nullptr);
        // The new key map was only written as a setting, so the note tables are rebuilt from it
        // before anything looks up names or types.
        processor.midiMapping.rebuildNoteTables();
        // Held in a named string because c_str() points into it and must stay valid while the
        // project is made.
        const auto text = boxJson.toStdString();
        context.projectData = testSupport::makePagesProject ({ { 1, text.c_str() } });
        context.settings.setProperty (ids::pageNo, 0, nullptr);
        context.settings.setProperty (ids::boxEdited, true, nullptr);
        processor.setPlayConfigDetails (0, 4, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        // Waits for the kit here, so tests that look for audible sound don't depend on how long
        // loading takes.
        processor.kitSynth.finishLoading();
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        // At 120 bpm a sixteenth is 48000 * 60 / 120 / 4 = 6000 frames, the step length behind the
        // frame numbers in the sound tests.
        processor.settings->setProperty (ids::bpm, 120, nullptr);

        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            modal.push_back ({ (int) type, payload });
        });
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                ++refreshes;
        });

        host = std::make_unique<BoxEditor> (processor);
        host->setBounds (0, 0, 460, 677);
        host->selectBox (0);
    }

    ~Rig()
    {
        // The editor goes first, while the processor and context it was built on are still whole.
        // The two subscriptions go next, since their lambdas capture this Rig.
        host.reset();
        processor.getContext().modalEvents.unsubscribe (modalId);
        processor.getContext().launchpadEvents.unsubscribe (launchpadId);
        processor.releaseResources();
    }

    BeatBoxEditor& beat() { return host->getBeatEditor(); }
    // Fetched afresh on every call, so a read after an edit sees the box as stored then, even if
    // the edit replaced its data.
    juce::var box() { return processor.getContext().getBoxData (1); }
    juce::var data() { return box()[ids::data]; }
    juce::var track (int i) { return data()[ids::g][i]; }
    juce::var lastBeat() { return processor.getContext().settings[ids::lastBeat]; }

    /** Types into a field as a user would; the editor hears it on the message loop. */
    void type (juce::TextEditor& field, const juce::String& text)
    {
        struct Watcher : juce::TextEditor::Listener
        {
            void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
            int changes = 0;
        } watcher;

        field.addListener (&watcher);
        field.selectAll();
        field.insertTextAtCaret (text);
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&watcher] { return watcher.changes > 0; }));
        // The watcher is a local, so the field must let go of it before this function returns.
        field.removeListener (&watcher);
    }

    // Calls the handler directly without looking at the button's disabled flag. That lets tests
    // prove that the handler itself refuses an action, not just the button. A failed assertion
    // leaves only this helper, and the calling test goes on.
    void release (MyButtonBase& button)
    {
        ASSERT_TRUE (button.onRelease != nullptr);
        button.onRelease();
    }

    void press (MyButtonBase& button)
    {
        ASSERT_TRUE (button.onClick != nullptr);
        button.onClick();
    }

    // Declared first so that it is destroyed last: the editor and the block recorder below are
    // both built on it.
    TsAudioProcessor processor;
    std::unique_ptr<BoxEditor> host;
    std::vector<std::pair<int, juce::var>> modal;
    int refreshes = 0;
    int modalId = -1, launchpadId = -1;
    testSupport::BlockRecorder blocks { processor, blockSize };
};
} // namespace
} // namespace beatBoxEditorControlsTest

//==============================================================================
TEST (BeatBoxEditorControls, NumberFieldsClampWhatIsTypedAndStoreIt)
{
    using beatBoxEditorControlsTest::Rig;

    struct Case
    {
        const char* field;
        const char* typed;
        const char* shown;
        int stored;
    };

    // Typed text is read as a leading number: blanks and a plus sign are skipped, reading stops at
    // the first other character, so "  42x7" gives 42, and text without digits gives 0. The result
    // is then clamped. The lower limit differs by field: track v and track w go down to -1, track
    // f to -100, and the others tried below zero stop at 0.
    const Case cases[] = {
        { "beat v", "250", "200", 200 },
        { "beat v", "-5", "0", 0 },
        { "beat v", "abc", "0", 0 },
        { "beat v", "  42x7", "42", 42 },
        { "beat w", "-5", "0", 0 },
        { "beat w", "101", "100", 100 },
        { "beat sv", "+150", "150", 150 },
        { "track v", "-5", "-1", -1 },
        { "track v", "-", "0", 0 },
        { "track e", "55", "55", 55 },
        { "track e", "300", "100", 100 },
        { "track u", "-1", "0", 0 },
        { "track w", "-5", "-1", -1 },
        { "track w", "60", "60", 60 },
        { "track sv", "999", "200", 200 },
        { "track f", "-150", "-100", -100 },
        { "track f", "77", "77", 77 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.field) + " " + c.typed);
        Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
        auto& b = rig.beat();
        // Edits go to the second track, which leaves the first as a control that must not gain the
        // key.
        b.selectTrack (1, false);

        const std::pair<const char*, juce::TextEditor*> fields[] {
            { "beat v", &b.settingsRow.beatVelocity },
            { "beat w", &b.settingsRow.beatSwing },
            { "beat sv", &b.settingsRow.beatSwingVel },
            { "track v", &b.trackPanel.trackVelocity },
            { "track e", &b.trackPanel.trackHumVel },
            { "track u", &b.trackPanel.trackHumTime },
            { "track w", &b.trackPanel.trackSwing },
            { "track sv", &b.trackPanel.trackSwingVel },
            { "track f", &b.trackPanel.trackShift },
        };

        juce::TextEditor* field = nullptr;
        for (const auto& [name, f] : fields)
            if (juce::String (name) == c.field)
                field = f;
        ASSERT_NE (field, nullptr);

        rig.type (*field, c.typed);
        // The part after the space is the JSON key itself, so "track sv" checks "sv" on the track
        // and "beat sv" checks it on the beat's data.
        const auto key = juce::String (c.field).fromFirstOccurrenceOf (" ", false, false);
        const auto target = juce::String (c.field).startsWith ("beat") ? rig.data() : rig.track (1);
        EXPECT_EQ (field->getText(), c.shown);
        EXPECT_EQ ((int) target[juce::Identifier (key)], c.stored);
        // A value kept as text or as a double would pass the comparison above through the cast, so
        // the type is checked on its own.
        EXPECT_TRUE (target[juce::Identifier (key)].isInt());
        // The other track is untouched.
        EXPECT_FALSE (rig.track (0).hasProperty (juce::Identifier (key)));
    }
}

// Defaults, not clamped values, are expected: clamping 1e300 would show 200 for a velocity, as
// typing 250 does, yet the field must show 100. Likewise the shift must show 0 and not its lower
// limit of -100.
TEST (BeatBoxEditorControls, StoredNumbersBeyondAnIntShowTheFieldsDefaults)
{
    // A project's numbers come from outside: casting these to int would be
    // undefined (doubles) or wrap (texts), so they read as missing keys.
    const auto tracks = juce::String (R"({"n": 36, "d": [], "v": 1e300, "e": -1e300, "w": 5e9, "sv": "99999999999", "f": "-99999999999"}, )")
                      + R"({"n": 37, "d": []})";
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (tracks, R"("v": 1e300, "w": -3e9, )"));
    auto& b = rig.beat();
    b.selectTrack (0, false);

    EXPECT_EQ (b.settingsRow.beatVelocity.getText(), "100");
    EXPECT_EQ (b.settingsRow.beatSwing.getText(), "0");
    EXPECT_EQ (b.trackPanel.trackVelocity.getText(), "100");
    EXPECT_EQ (b.trackPanel.trackHumVel.getText(), "0");
    // A track's swing falls back to -1, while the beat's own swing above falls back to 0.
    EXPECT_EQ (b.trackPanel.trackSwing.getText(), "-1");
    EXPECT_EQ (b.trackPanel.trackSwingVel.getText(), "100");
    EXPECT_EQ (b.trackPanel.trackShift.getText(), "0");
}

// No track is selected here, so every control that edits a track must leave the box exactly as it
// was, including the add button, which inserts relative to the selection.
TEST (BeatBoxEditorControls, TrackControlsNeedASelectedTrack)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
    auto& b = rig.beat();
    // Kept as text, because a copied juce::var shares its object with the original and would
    // change along with it.
    const auto before = juce::JSON::toString (rig.box());

    rig.type (b.trackPanel.trackVelocity, "50");
    b.trackPanel.noteCombo.setSelectedId (40, true);
    b.trackPanel.trackSwingStepCombo.setSelectedId (2, true);
    rig.press (b.trackPanel.nextNoteBtn);
    rig.release (b.trackPanel.addTrackBtn);
    rig.release (b.trackPanel.removeTrackBtn);
    rig.release (b.trackPanel.clearTrackBtn);
    EXPECT_EQ (juce::JSON::toString (rig.box()), before);
}

// Unlike the box name, which is cut to 12 characters, a track name is stored at full length.
// Choosing a note from the combo writes it silently, whereas the note stepping buttons also play
// it.
TEST (BeatBoxEditorControls, TheTrackNameAndComboWriteTheTrack)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
    auto& b = rig.beat();
    b.selectTrack (0, false);

    rig.type (b.trackPanel.trackName, "A rather long track name");
    EXPECT_EQ (rig.track (0)[beatBoxEditorControlsTest::ids::na].toString(), "A rather long track name");

    // -1 is a real choice in this combo and is stored as it stands, not dropped as a missing
    // value.
    for (const auto id : { -1, 4, 1 })
    {
        b.trackPanel.trackSwingStepCombo.setSelectedId (id, true);
        EXPECT_EQ ((int) rig.track (0)[beatBoxEditorControlsTest::ids::st], id);
    }

    b.trackPanel.noteCombo.setSelectedId (60, true);
    EXPECT_EQ ((int) rig.track (0)[beatBoxEditorControlsTest::ids::n], 60);
    // 0x93 is a note-on for the fourth MIDI channel, the one group 1 plays on. It is checked
    // before and after running blocks, since an audition could be queued and only come out with
    // the next block.
    EXPECT_TRUE (rig.blocks.withStatus (0x93).empty()); // nothing auditioned
    rig.blocks.run (2);
    EXPECT_TRUE (rig.blocks.withStatus (0x93).empty());
}

// Name, colour, loop and group are written twice: to the box itself and to the lastBeat setting.
// Colour and loop changes each also send one refresh event, counted from a baseline because
// earlier edits may have sent some.
TEST (BeatBoxEditorControls, BoxKeysGoToTheBoxAndTheTemplate)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
    auto& b = rig.beat();
    namespace ids = beatBoxEditorControlsTest::ids;

    rig.type (b.nameField, "Twenty characters!!!");
    // The field itself is cut to 12 characters, so what is shown, what the box stores and what the
    // template stores all agree.
    EXPECT_EQ (b.nameField.getText(), "Twenty chara");
    EXPECT_EQ (rig.box()[ids::name].toString(), "Twenty chara");
    EXPECT_EQ (rig.lastBeat()[ids::name].toString(), "Twenty chara");

    const auto refreshes = rig.refreshes;
    b.colourPicker.setSelectedId (13, true);
    EXPECT_EQ ((int) rig.box()[ids::color], 13);
    EXPECT_EQ ((int) rig.lastBeat()[ids::color], 13);
    EXPECT_EQ (rig.refreshes, refreshes + 1);

    rig.release (b.loopCheckbox);
    EXPECT_FALSE ((bool) rig.box()[ids::loop]);
    EXPECT_FALSE ((bool) rig.lastBeat()[ids::loop]);
    // The flag must stay a boolean in the JSON; a 0 would pass the check above just as well.
    EXPECT_TRUE (rig.box()[ids::loop].isBool());
    EXPECT_EQ (rig.refreshes, refreshes + 2);
    rig.release (b.loopCheckbox);
    EXPECT_TRUE ((bool) rig.box()[ids::loop]);

    b.groupCombo.setSelectedId (6, true);
    EXPECT_EQ ((int) rig.box()[ids::group], 6);
    EXPECT_EQ ((int) rig.lastBeat()[ids::group], 6);
    // The new group has to reach the editor, the running preview and the note names, not just the
    // stored box.
    EXPECT_EQ (b.group, 6);
    EXPECT_EQ (rig.processor.beatPreview.beatGroup.load(), 6);
    // The list has an item per note starting at 0, so index 36 is note 36, and its label carries
    // the name from the group's key map.
    EXPECT_EQ (b.trackPanel.noteCombo.popup.list.items[36].text, "36 - Kick 1");
}

// Checks that the pattern settings reach the stored data and the preview even while nothing is
// playing.
TEST (BeatBoxEditorControls, StepsQuantizationAndSwingStepWriteThePattern)
{
    struct Case
    {
        int steps;
        float width;
    };

    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (1)));
    auto& b = rig.beat();
    namespace ids = beatBoxEditorControlsTest::ids;

    // The grid keeps a width of 384 whatever the step count, so a step is 384 / steps wide: 12
    // steps give 32 and 5 steps give 76.8.
    for (const auto& c : { Case { 12, 32.0f }, Case { 5, 76.8f }, Case { 16, 24.0f }, Case { 32, 12.0f } })
    {
        SCOPED_TRACE (c.steps);
        b.settingsRow.stepsCombo.setSelectedId (c.steps, true);
        EXPECT_EQ (b.steps, c.steps);
        EXPECT_FLOAT_EQ (b.stepWidth, c.width);
        EXPECT_EQ ((int) rig.data()[ids::s], c.steps);
        EXPECT_EQ (rig.processor.beatPreview.stepCount, c.steps);
    }

    // The default is not written again.
    EXPECT_FALSE (rig.data().hasProperty (ids::q));
    b.settingsRow.beatQuantizationCombo.setSelectedId (16, true);
    EXPECT_FALSE (rig.data().hasProperty (ids::q));
    // A value other than the 16 in effect does create the key.
    b.settingsRow.beatQuantizationCombo.setSelectedId (8, true);
    EXPECT_EQ ((int) rig.data()[ids::q], 8);
    EXPECT_EQ (rig.processor.beatPreview.quantization, 8);

    b.settingsRow.beatSwingStepCombo.setSelectedId (4, true);
    EXPECT_EQ ((int) rig.data()[ids::st], 4);
}

// The plain buttons move by one and wrap round at 0 and 127. The type buttons look for another
// note of the same type and wrap as well: with 35 and 36 as the only notes of type 1, both
// directions from 36 end on 35. From 38 they skip 39 and land on 40.
TEST (BeatBoxEditorControls, NoteSteppingWrapsAndFollowsTypes)
{
    struct Case
    {
        const char* button;
        int from, to;
    };

    const Case cases[] = {
        { "next", 127, 0 },
        { "prev", 0, 127 },
        { "next", 36, 37 },
        { "prev", 36, 35 },
        { "nextType", 36, 35 },
        { "prevType", 36, 35 },
        { "nextType", 38, 40 },
        { "prevType", 38, 40 },
        { "nextType", 60, 60 },
        { "prevType", 61, 61 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button) + " from " + juce::String (c.from));
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": )" + juce::String (c.from) + R"(, "d": []})"));
        auto& b = rig.beat();
        b.selectTrack (0, false);

        const std::pair<const char*, MyButtonBase*> buttons[] {
            { "next", &b.trackPanel.nextNoteBtn },
            { "prev", &b.trackPanel.prevNoteBtn },
            { "nextType", &b.trackPanel.nextNoteTypeBtn },
            { "prevType", &b.trackPanel.prevNoteTypeBtn }
        };
        for (const auto& [name, button] : buttons)
            if (juce::String (name) == c.button)
                rig.press (*button);

        // The stored note, the note shown and the note sounded must all agree. Exactly one note-on
        // is expected even where the type buttons had nowhere to go, so the audition doesn't
        // depend on the note having changed.
        EXPECT_EQ ((int) rig.track (0)[beatBoxEditorControlsTest::ids::n], c.to);
        EXPECT_EQ (b.trackPanel.noteCombo.popup.list.getSelectedId(), c.to);
        // Each step auditions the note at once.
        rig.blocks.run (1);
        const auto ons = rig.blocks.withStatus (0x93);
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].bytes[1], c.to);
    }
}

// A new track goes in right after the selected one and becomes the selection. The handlers
// themselves hold the count between 1 and 32, and the disabled flags follow it.
TEST (BeatBoxEditorControls, AddingAndRemovingTracksKeepsOneToThirtyTwo)
{
    namespace ids = beatBoxEditorControlsTest::ids;

    {
        SCOPED_TRACE ("add after the selection, copying its note unless 36");
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "d": [100]}, {"n": 38, "d": []})"));
        auto& b = rig.beat();
        b.selectTrack (0, false);
        rig.release (b.trackPanel.addTrackBtn);
        EXPECT_EQ (b.trackCount, 3);
        EXPECT_EQ (b.selectedTrack, 1);
        // Note 36 is what a track without "n" plays, so a copy of such a track leaves the key out
        // instead of storing it.
        EXPECT_EQ (juce::JSON::toString (rig.track (1), true), R"({"d": []})");
        EXPECT_EQ ((int) rig.track (2)[ids::n], 38);
        EXPECT_EQ (b.getNumTracks(), 3);
        // The track panel sits below the rows: three rows of 12 plus 90 puts it at 126, so adding
        // a track pushes it down.
        EXPECT_EQ (b.panelTop, 3 * 12 + 90);

        b.selectTrack (2, true);
        rig.release (b.trackPanel.addTrackBtn);
        EXPECT_EQ (juce::JSON::toString (rig.track (3), true), R"({"d": [], "n": 38})");
        EXPECT_EQ (rig.processor.beatPreview.trackCount, 4);
    }

    {
        SCOPED_TRACE ("32 tracks");
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (31, 0)));
        auto& b = rig.beat();
        b.selectTrack (30, false);
        rig.release (b.trackPanel.addTrackBtn);
        EXPECT_EQ (b.trackCount, 32);
        EXPECT_TRUE (b.trackPanel.addTrackBtn.disabled);
        // This bypasses the disabled button and reaches the handler, which must refuse a
        // thirty-third track by itself.
        rig.release (b.trackPanel.addTrackBtn);
        EXPECT_EQ (rig.data()[ids::g].size(), 32);

        rig.release (b.trackPanel.removeTrackBtn);
        EXPECT_EQ (b.trackCount, 31);
        EXPECT_FALSE (b.trackPanel.addTrackBtn.disabled);
        // The last was removed: the new last is selected.
        EXPECT_EQ (b.selectedTrack, 30);
    }

    {
        SCOPED_TRACE ("remove down to one");
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (3)));
        auto& b = rig.beat();
        b.selectTrack (0, false);
        rig.release (b.trackPanel.removeTrackBtn);
        EXPECT_EQ (b.selectedTrack, 0);
        // The next track moves up into the removed one's place and stays selected, so the first
        // track now has note 37. A second removal leaves only note 38.
        EXPECT_EQ ((int) rig.track (0)[ids::n], 37);
        rig.release (b.trackPanel.removeTrackBtn);
        EXPECT_EQ (b.trackCount, 1);
        EXPECT_TRUE (b.trackPanel.removeTrackBtn.disabled);
        // The last track can't be removed, even when the handler is called directly.
        rig.release (b.trackPanel.removeTrackBtn);
        EXPECT_EQ (rig.data()[ids::g].size(), 1);
        EXPECT_EQ ((int) rig.track (0)[ids::n], 38);
    }
}

TEST (BeatBoxEditorControls, AddAndRemoveFollowTheTrackCountOfEveryLoadedBeat)
{
    struct Case
    {
        int tracks;
        bool addDisabled, removeDisabled;
    };

    const Case cases[] = { { 32, true, false }, { 1, false, true }, { 5, false, false } };

    // Each count opened with the box, then chosen from the library over a
    // box whose count set the buttons the other way.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tracks);
        {
            // This Rig lives in its own scope, so it is gone before the next one is built.
            beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (c.tracks, 0)));
            EXPECT_EQ (rig.beat().trackPanel.addTrackBtn.disabled, c.addDisabled);
            EXPECT_EQ (rig.beat().trackPanel.removeTrackBtn.disabled, c.removeDisabled);
        }

        const auto other = c.tracks == 1 ? 32 : 1;
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (other, 0)));
        const auto preset = juce::JSON::parse (R"({"g": [)" + beatBoxEditorControlsTest::emptyTracks (c.tracks, 0) + "]}");
        // The results are read straight after this call without running the message loop, so the
        // editor must take in the chosen beat during emit itself.
        rig.processor.getContext().modalEvents.emit (ModalTypes::BeatLoaded, preset);
        ASSERT_EQ (rig.beat().trackCount, c.tracks);
        EXPECT_EQ (rig.beat().trackPanel.addTrackBtn.disabled, c.addDisabled);
        EXPECT_EQ (rig.beat().trackPanel.removeTrackBtn.disabled, c.removeDisabled);
    }
}

// A stored note can be out of range or text. The combo, the audition and the stepping buttons must
// all resolve it the same way, so the user hears the note that is shown.
TEST (BeatBoxEditorControls, TheNoteShownAndPlayedIsTheOneThePlayerPlays)
{
    namespace ids = beatBoxEditorControlsTest::ids;

    // The stored field is raw JSON, so the escaped quotes make a text value: "40" in quotes reads
    // as 40, while a text without a number reads as 0 and not as the default 36.
    struct Case
    {
        const char* stored;
        int played;
    };

    // Beyond 0-127: the player plays the default 36; text reads as its number.
    for (const auto& c : { Case { "300", 36 }, Case { "-1", 36 }, Case { "\"x\"", 0 }, Case { "\"40\"", 40 }, Case { "38", 38 } })
    {
        SCOPED_TRACE (c.stored);
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (juce::String (R"({"n": )") + c.stored + R"(, "d": []})"));
        auto& b = rig.beat();
        b.selectTrack (0, false);

        const auto played = c.played;
        EXPECT_EQ (b.trackPanel.noteCombo.popup.list.getSelectedId(), played);

        b.playTrackNote();
        rig.blocks.run (1);
        const auto ons = rig.blocks.withStatus (0x93);
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].bytes[1], played);

        // The next note steps on from the one shown.
        rig.press (b.trackPanel.nextNoteBtn);
        // The first press replaces the odd value with a plain number: 300 is shown as 36 and
        // becomes 37, and the text "40" becomes 41.
        EXPECT_EQ ((int) rig.track (0)[ids::n], played + 1);
    }
}

// A stored group beyond an int (casting it was undefined, or wrapped) reads
// as the editor shows it: the track's note sounds on the shown group.
TEST (BeatBoxEditorControls, AStoredGroupBeyondAnIntAuditionsOnTheGroupShown)
{
    // 4294967299 is 2^32 + 3, so a wrapping cast would give group 3, which looks valid. Expecting
    // group 1 catches that, both for a number and for text.
    for (const auto* stored : { "1e300", "-1e300", "4294967299", "\"4294967299\"" })
    {
        SCOPED_TRACE (stored);
        // Written out in full because beatJson fixes the group at 1.
        const auto box = juce::String (R"({"type": 2, "id": 1, "name": "Beat", "color": 5, "group": )") + stored
                       + R"(, "data": {"g": [{"n": 38, "d": []}]}})";
        beatBoxEditorControlsTest::Rig rig (box);
        auto& b = rig.beat();
        b.selectTrack (0, false);
        EXPECT_EQ (b.group, 1);
        EXPECT_EQ (b.groupCombo.popup.list.getSelectedId(), 1);

        b.playTrackNote();
        rig.blocks.run (1);
        const auto ons = rig.blocks.withStatus (0x93); // group 1's channel
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].bytes[1], 38);
    }
}

// Clearing empties the stored step list and the editor's own step table together, and must not
// touch neighbouring tracks.
TEST (BeatBoxEditorControls, ClearingATrackEmptiesOnlyItsSteps)
{
    namespace ids = beatBoxEditorControlsTest::ids;
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "d": [100, 0, 127]}, {"n": 38, "d": [90]}, {"n": 40})"));
    auto& b = rig.beat();

    b.selectTrack (0, false);
    rig.release (b.trackPanel.clearTrackBtn);
    EXPECT_EQ (juce::JSON::toString (rig.track (0)[ids::d], true), "[]");
    EXPECT_EQ (b.trackSteps[0][0], 0);
    EXPECT_EQ (juce::JSON::toString (rig.track (1)[ids::d], true), "[90]");

    b.selectTrack (2, false);
    rig.release (b.trackPanel.clearTrackBtn);
    // The third track was stored without a step list, and clearing it must not add an empty one.
    EXPECT_FALSE (rig.track (2).hasProperty (ids::d));
}

// Follows the save, code view and load buttons in turn. Save and load both stop the preview, so it
// is started before each of them to show that they do.
TEST (BeatBoxEditorControls, WindowsAndCodeViewArePosted)
{
    namespace ids = beatBoxEditorControlsTest::ids;
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 38, "d": [100]})", R"("s": 16, "x": "id1", )"));
    auto& b = rig.beat();

    rig.release (b.playBtn);
    ASSERT_TRUE (rig.processor.beatPreview.isPlaying);
    rig.release (b.saveBtn);
    EXPECT_FALSE (rig.processor.beatPreview.isPlaying);
    ASSERT_EQ (rig.modal.size(), 1u);
    EXPECT_EQ (rig.modal[0].first, (int) ModalTypes::OpenBeatSave);
    // The window gets its own copy of the beat, with the group's key map id added as "m" and "x"
    // taken out. The box's own data must show neither change: it gains no "m" and still has its
    // "x" at the end.
    const auto saved = rig.modal[0].second;
    EXPECT_EQ (saved[ids::m].toString(), rig.processor.midiMapping.getGroupKeyMapId (1));
    EXPECT_EQ ((int) saved[ids::s], 16);
    EXPECT_EQ ((int) saved[ids::g][0][ids::n], 38);
    EXPECT_FALSE (saved.hasProperty (ids::x));
    EXPECT_FALSE (rig.data().hasProperty (ids::m));
    // Saving also notes the box's group in the settings, which is where a beat chosen later takes
    // its group from.
    EXPECT_EQ ((int) rig.processor.getContext().settings[ids::beatGroup], 1);

    rig.release (b.importBtn);
    ASSERT_EQ (rig.modal.size(), 2u);
    EXPECT_EQ (rig.modal[1].first, (int) ModalTypes::ShowCodeView);
    const auto text = rig.modal[1].second.toString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With every CR LF pair removed no line feed may be left, so the text never mixes the two
    // kinds of line ending.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    const auto shown = juce::JSON::parse (text);
    EXPECT_EQ ((int) shown[ids::data][ids::s], 16);
    EXPECT_EQ (juce::JSON::toString (shown[ids::data][ids::g], true), R"([{"n": 38, "d": [100]}])");
    EXPECT_FALSE (shown[ids::data].hasProperty (ids::x));
    EXPECT_EQ (shown[ids::name].toString(), "Beat");
    EXPECT_TRUE (rig.data().hasProperty (ids::x));

    rig.release (b.playBtn);
    rig.release (b.loadBtn);
    EXPECT_FALSE (rig.processor.beatPreview.isPlaying);
    ASSERT_EQ (rig.modal.size(), 3u);
    EXPECT_EQ (rig.modal[2].first, (int) ModalTypes::OpenBeatLoad);
    EXPECT_TRUE (b.loadPending);

    // While a load is pending positions are ignored; a closed window ends it.
    rig.processor.getContext().modalEvents.emit (ModalTypes::BeatWindowClosed);
    EXPECT_FALSE (b.loadPending);
}

// The chosen beat replaces the box's data as a deep copy, and the group comes from the beatGroup
// setting. A missing value, 0, 9 or a number beyond an int falls back to group 1; 4294967300 is
// 2^32 + 4 and would wrap to a plausible 4.
TEST (BeatBoxEditorControls, AChosenBeatBecomesTheBoxsOwn)
{
    namespace ids = beatBoxEditorControlsTest::ids;

    struct Case
    {
        const char* name;
        juce::var beatGroup; ///< void: not set
        int group;
    };

    const Case cases[] = { { "group 4", 4, 4 },
                           { "missing", {}, 1 },
                           { "zero", 0, 1 },
                           { "nine", 9, 1 },
                           { "beyond an int", 1.0e300, 1 },
                           { "below an int", -1.0e300, 1 },
                           { "a text beyond an int", "4294967300", 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
        auto& b = rig.beat();
        auto& settings = rig.processor.getContext().settings;
        // A void row stands for a setting that doesn't exist, so the property is removed and not
        // set to an empty value.
        if (c.beatGroup.isVoid())
            settings.removeProperty (ids::beatGroup, nullptr);
        else
            settings.setProperty (ids::beatGroup, c.beatGroup, nullptr);

        const auto preset = juce::JSON::parse (R"({"s": 16, "sv": 90, "g": [{"n": 38, "d": [100]}, {"n": 42, "d": []}, {"n": 40, "d": []}]})");
        rig.processor.getContext().modalEvents.emit (ModalTypes::BeatLoaded, preset);

        EXPECT_EQ (juce::JSON::toString (rig.data()), juce::JSON::toString (preset));
        // Equal text but a different object: sharing it would let later edits in the box change
        // the library's beat.
        EXPECT_FALSE (rig.data().getDynamicObject() == preset.getDynamicObject());
        EXPECT_EQ (b.group, c.group);
        EXPECT_EQ ((int) rig.box()[ids::group], c.group);
        EXPECT_EQ (b.trackCount, 3);
        EXPECT_EQ (b.steps, 16);
        EXPECT_EQ (b.settingsRow.beatSwingVel.getText(), "90");

        // A step edit stays in the box.
        testSupport::MouseDriver mouse (b);
        // The grid starts at x 39 and y 83, with rows 12 high and, at 16 steps, steps 24 wide.
        // This point is therefore the first step of the first track, which holds 100 in the
        // preset.
        mouse.press ({ 50.0f, 90.0f });
        mouse.release ({ 50.0f, 90.0f });
        EXPECT_EQ (juce::JSON::toString (preset[ids::g][0][ids::d], true), "[100]");
        EXPECT_NE (juce::JSON::toString (rig.track (0)[ids::d], true), "[100]");
    }

    // A payload that isn't an object is ignored and leaves the whole box as it was.
    for (const auto& payload : { juce::var(), juce::var (5), juce::var ("text") })
    {
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (beatBoxEditorControlsTest::emptyTracks (2)));
        const auto before = juce::JSON::toString (rig.box());
        rig.processor.getContext().modalEvents.emit (ModalTypes::BeatLoaded, payload);
        EXPECT_EQ (juce::JSON::toString (rig.box()), before);
    }
}

//==============================================================================
TEST (BeatBoxEditorSound, PlayLoopsThePatternOnTheKitAndMidi)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "e": 0, "d": [100, 134, 100, 134, 100, 134, 100]})", R"("s": 16, )"));
    auto& b = rig.beat();

    rig.release (b.playBtn);
    EXPECT_EQ (b.playBtn.icon, juce::String::charToString ((juce::juce_wchar) 0xe047));
    // Controls that change the number of tracks or steps are locked while the preview runs.
    EXPECT_TRUE (b.trackPanel.addTrackBtn.disabled);
    EXPECT_TRUE (b.trackPanel.removeTrackBtn.disabled);
    EXPECT_TRUE (b.settingsRow.stepsCombo.disabled);

    // 220 blocks are 105600 frames, enough to pass the fifth hit at 96000 but not to reach a sixth
    // at 120000.
    rig.blocks.run (220);
    const auto ons = rig.blocks.withStatus (0x93);
    ASSERT_GE (ons.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto expected = (juce::int64) i * 24000;
        // 48 frames are 1 ms, the tolerance for both the MIDI event and the start of the audible
        // sound.
        EXPECT_NEAR ((double) ons[i].frame, (double) expected, 48.0);
        EXPECT_EQ (ons[i].bytes, (std::array<int, 3> { 0x93, 0x24, 0x64 }));
        const auto sound = rig.blocks.firstSound (expected - 48);
        EXPECT_GE (sound, expected - 48);
        EXPECT_LE (sound, expected + 48);
    }

    rig.release (b.playBtn);
    EXPECT_FALSE (rig.processor.beatPreview.isPlaying);
    EXPECT_EQ (b.playBtn.icon, juce::String::charToString ((juce::juce_wchar) 0xe037));
    const auto stoppedAt = rig.blocks.frame;
    rig.blocks.run (100);
    for (const auto& n : rig.blocks.withStatus (0x93))
        EXPECT_LT (n.frame, stoppedAt);
    // Each note-on needs its note-off, or a note would hang after stopping.
    EXPECT_EQ (rig.blocks.withStatus (0x83).size(), rig.blocks.withStatus (0x93).size());
}

// The preview plays at the project tempo the players take: one beyond an int
// (casting it was undefined) is no tempo, and the preview plays at the default.
TEST (BeatBoxEditorSound, ThePreviewPlaysAtTheProjectTempoOrTheDefault)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        int tempo;
    };

    // A fraction is cut, not rounded, so 87.5 plays at 87. 4294967416 is 2^32 + 120 and would wrap
    // to a believable 120, and zero counts as no tempo; both give the default of 100.
    const Case cases[] = { { "whole", 90, 90 },
                           { "a fraction", 87.5, 87 },
                           { "a text", "132", 132 },
                           { "beyond an int", 1.0e300, 100 },
                           { "just beyond an int", 3.0e9, 100 },
                           { "a text beyond an int", "4294967416", 100 },
                           { "zero", 0, 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "d": [100]})", R"("s": 16, )"));
        // Replaces the 120 the Rig set, and must come before play is pressed, since the tempo is
        // checked right after that.
        rig.processor.settings->setProperty (beatBoxEditorControlsTest::ids::bpm, c.stored, nullptr);

        rig.release (rig.beat().playBtn);
        ASSERT_TRUE (rig.processor.beatPreview.isPlaying);
        EXPECT_EQ (rig.processor.beatPreview.bpm.load(), c.tempo);
        rig.release (rig.beat().playBtn);
        EXPECT_FALSE (rig.processor.beatPreview.isPlaying);
    }
}

// Sets a step that the running pattern hasn't reached yet and expects it to sound in the same
// pass, with the other hits staying on time.
TEST (BeatBoxEditorSound, AStepSetWhilePlayingIsHeardWithoutRestart)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "e": 0, "d": [100, 134, 100, 134, 100, 134, 100]})", R"("s": 16, )"));
    auto& b = rig.beat();
    rig.release (b.playBtn);

    // Into the first half of step 1 (a step is 6000 frames at 120 bpm in 16ths).
    rig.blocks.run (14);
    testSupport::MouseDriver mouse (b);
    mouse.press ({ 39.0f + 2 * 24.0f + 2.0f, 90.0f });
    mouse.release ({ 39.0f + 2 * 24.0f + 2.0f, 90.0f });
    // Each step takes two entries in the table, one for each half, so the first half of step 2 is
    // entry 4.
    EXPECT_EQ (b.trackSteps[0][4], 100);
    rig.blocks.run (40);

    // Within 1 ms of the step.
    const auto ons = rig.blocks.withStatus (0x93);
    // The new hit falls at 2 * 6000 = 12000, between the two that were already there. The run ends
    // at 54 * 480 = 25920 frames, before the next stored hit at 48000.
    const double expected[] { 0, 12000, 24000 };
    ASSERT_EQ (ons.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR ((double) ons[i].frame, expected[i], 48.0) << i;
}

TEST (BeatBoxEditorSound, APreviewClickAuditionsTheTrack)
{
    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (R"({"n": 36, "d": []}, {"n": 38, "d": []})"));
    auto& b = rig.beat();
    ASSERT_FALSE (rig.processor.beatPreview.isPlaying);

    testSupport::MouseDriver mouse (b);
    // Left of the grid, which starts at 39, a click auditions the row instead of setting a step.
    // With rows of 12 from y 83, 100 lies in the second row, so note 38 is expected.
    mouse.press ({ 15.0f, 100.0f });
    rig.blocks.run (1);
    const auto ons = rig.blocks.withStatus (0x93);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].frame, 0);
    EXPECT_EQ (ons[0].bytes[1], 38);
    // The velocity is only held to a range of 80 to 109, so no exact value can be relied on.
    EXPECT_GE (ons[0].bytes[2], 80);
    EXPECT_LE (ons[0].bytes[2], 109);
    const auto sound = rig.blocks.firstSound (0);
    EXPECT_GE (sound, 0);
    EXPECT_LT (sound, 480);
    mouse.release ({ 15.0f, 100.0f });

    // Half a step later at the preview's timing (its tempo, 16ths).
    rig.blocks.run (20);
    const auto offs = rig.blocks.withStatus (0x83);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].bytes[1], 38);
    // A sixteenth lasts 15 / bpm seconds and half of it 7.5 / bpm; at 100 bpm that is 3600 frames.
    // The tolerance of 480 allows the note-off to land up to a block away.
    const auto halfStep = 48000.0 * 7.5 / rig.processor.beatPreview.bpm;
    EXPECT_NEAR ((double) offs[0].frame, halfStep, 480.0);
}

// Runs a full 32-track pattern for 400 blocks, 4 seconds of audio, while steps are edited and
// tracks auditioned, and counts allocations made in processBlock alone. Allocating there could
// stall the audio thread.
TEST (BeatBoxEditorSound, EditsAndAuditionsWhilePlayingAllocateNothingOnTheAudioSide)
{
    juce::StringArray tracks;
    for (int i = 0; i < 32; ++i)
        tracks.add (R"({"n": )" + juce::String (35 + i) + R"(, "d": [100, 128, 90, 129, 127]})");

    beatBoxEditorControlsTest::Rig rig (beatBoxEditorControlsTest::beatJson (tracks.joinIntoString (", ")));
    auto& b = rig.beat();
    rig.release (b.playBtn);
    rig.blocks.run (50); // past the first pass's set-up

    testSupport::MouseDriver mouse (b);
    std::size_t allocations = 0;

    for (int block = 0; block < 400; ++block)
    {
        // The message thread's side, not counted: step edits republished, auditions.
        if (block % 9 == 0)
        {
            // Aims 5 pixels into a 12-pixel row, and the row moves on with the block number so
            // that edits spread over all the tracks.
            const auto y = 83.0f + 12.0f * (float) (block % 32) + 5.0f;
            mouse.press ({ 40.0f + 12.0f * (float) (block % 32), y });
            mouse.release ({ 40.0f + 12.0f * (float) (block % 32), y });
        }

        if (block % 7 == 0)
        {
            mouse.press ({ 15.0f, 83.0f + 12.0f * (float) (block % 32) + 5.0f });
            mouse.release ({ 15.0f, 83.0f + 12.0f * (float) (block % 32) + 5.0f });
        }

        rig.blocks.buffer.clear();
        // Created after the clicks and the buffer clear, so only the call below is counted.
        // processBlock is called directly instead of through the recorder's run, which keeps the
        // recorder's own bookkeeping out of the count.
        const AllocationCounter counter;
        rig.processor.processBlock (rig.blocks.buffer, rig.blocks.midi);
        allocations += counter.count();
        rig.blocks.midi.clear();
    }

    // A preview that had stopped could also report zero allocations, so the count only means
    // something if it is still playing.
    EXPECT_TRUE (rig.processor.beatPreview.isPlaying);
    EXPECT_EQ (allocations, 0u);
}
