/*
 * Opens beat boxes of many shapes in a real BoxEditor and checks what the beat panel shows, where
 * its controls sit, and what opening and closing do to the preview, the listeners and the stored
 * template. Rig puts key maps and a one-box project into the processor, then builds the host and
 * selects pad 0, so the box is already open when a test body goes on. The tests call the editor's
 * methods and read its fields directly, without mouse events or audio blocks. Project and editor
 * share box data as reference-counted objects, so some checks compare object identity and others
 * the JSON text.
 */
#include "ui/boxes/BeatBoxEditor.h"

#include "engine/players/MidiMapping.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/PosInfoEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/KeyMaps.h"
#include "support/ProjectPages.h"
#include "ui/boxes/BoxEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace beatBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A key map for every group: notes 36 and 35 share type 1, 38 and 40 type 2. */
juce::var makeTestKeyMap()
{
    // Notes left out here, such as 0, get whatever name the mapping gives them, so the tests read
    // those names from the mapping or from the list instead of spelling them out.
    return testSupport::makeKeyMaps ("7", "Beat Kit",
                                     { { 35, "Kick 2", "Kick 2", 1 }, { 36, "Kick 1", "Kick 1", 1 }, { 38, "Snare 1", "Snare 1", 2 }, { 40, "Snare 2", "Snare 2", 2 }, { 42, "Hat", "Hat", 3 } });
}

/** A beat of trackCount tracks (notes 36, 37, ...) with empty step lists. */
juce::String beatBoxJson (int trackCount, const juce::String& beatKeys = {}, const juce::String& boxKeys = R"("group": 1, )")
{
    // beatKeys and boxKeys are pasted in raw, so text passed there has to end with a comma. An
    // explicit {} for boxKeys drops the default "group": 1 and makes a box without a group.
    juce::StringArray tracks;
    for (int i = 0; i < trackCount; ++i)
        tracks.add (R"({"n": )" + juce::String (36 + i) + R"(, "d": []})");

    return R"({"type": 2, "id": 1, "name": "Beat", "color": 5, )" + boxKeys + R"("data": {)" + beatKeys + R"("g": [)"
         + tracks.joinIntoString (", ") + "]}}";
}

/** The panel open on box 1 (pad 0 of page 0), holding the given box. */
struct Rig
{
    // The key maps are stored and the note tables rebuilt before the BoxEditor exists, because the
    // note list takes its names from the mapping when the box opens. Nothing here processes audio,
    // so the processor is not prepared for playback.
    explicit Rig (const juce::String& boxJson)
    {
        auto& context = processor.getContext();
        context.settings.setProperty (ids::keyMaps, makeTestKeyMap(), nullptr);
        processor.midiMapping.rebuildNoteTables();
        const auto text = boxJson.toStdString();
        context.projectData = testSupport::makePagesProject ({ { 1, text.c_str() } });
        context.settings.setProperty (ids::pageNo, 0, nullptr);
        context.settings.setProperty (ids::boxEdited, true, nullptr);
        host = std::make_unique<BoxEditor> (processor);
        host->setBounds (0, 0, 460, 677);
        host->selectBox (0);
    }

    // The editor works on the processor and must go first. Members are destroyed in reverse order
    // of declaration, so `host` has to stay declared after `processor` as well.
    ~Rig() { host.reset(); }

    BeatBoxEditor& beat() { return host->getBeatEditor(); }
    juce::var box() { return processor.getContext().getBoxData (1); }

    TsAudioProcessor processor;
    std::unique_ptr<BoxEditor> host;
};
} // namespace
} // namespace beatBoxEditorTest

//==============================================================================
TEST (BeatBoxEditorLoad, TheTemplateBeatLoadsWithItsDefaults)
{
    // An empty box filled from the start-up "lastBeat" template.
    beatBoxEditorTest::Rig rig (R"({"type": 0})");
    rig.host->getEmptyEditor().onAddBeat();
    auto& beat = rig.beat();

    // Stops the test here if the empty box did not become a beat, since the checks that follow
    // would read an editor that holds no beat.
    ASSERT_EQ (rig.host->currentType, 2);
    EXPECT_TRUE (beat.isVisible());
    EXPECT_TRUE (beat.loaded);
    EXPECT_EQ (beat.trackCount, 4);
    EXPECT_EQ (beat.steps, 32);
    EXPECT_FLOAT_EQ (beat.stepWidth, 12.0f);
    EXPECT_EQ (beat.settingsRow.beatVelocity.getText(), "100");
    EXPECT_EQ (beat.settingsRow.beatSwing.getText(), "0");
    EXPECT_EQ (beat.settingsRow.beatSwingVel.getText(), "100");
    EXPECT_EQ (beat.settingsRow.beatQuantizationCombo.text, "1/16");
    EXPECT_EQ (beat.settingsRow.beatSwingStepCombo.text, "");
    // An id of -1 means that no entry is chosen, which goes with the empty text above.
    EXPECT_EQ (beat.settingsRow.beatSwingStepCombo.popup.list.getSelectedId(), -1);
    EXPECT_EQ (beat.settingsRow.stepsCombo.text, "32");
    EXPECT_EQ (beat.selectedTrack, -1);
    EXPECT_FALSE (beat.trackPanel.noteCombo.isVisible());
    EXPECT_EQ (beat.getTrackNote (0), 36);
    EXPECT_EQ (beat.getTrackNote (3), 45);
    // The model shares the box's own pattern.
    EXPECT_TRUE (beat.beat.getDynamicObject() == rig.box()[beatBoxEditorTest::ids::data].getDynamicObject());
    EXPECT_EQ (beat.nameField.getText(), rig.box()[beatBoxEditorTest::ids::name].toString());
    EXPECT_TRUE (beat.loopCheckbox.on);
}

TEST (BeatBoxEditorLoad, BeatKeysShowWithTheirDefaults)
{
    // The widths come from a grid of 384 pixels: 384 / 16 = 24, 384 / 5 = 76.8 and 384 / 12 = 32.
    // In the last case "s" 40 is cut to 32 steps and "q" 0 falls back to 1/16. An "st" of 3 leaves
    // the swing step combo without text, just as a beat with no "st" does.
    struct Case
    {
        const char* keys;
        int steps;
        float width;
        const char* velocity;
        const char* swing;
        const char* swingVel;
        const char* quantization;
        const char* swingStep;
    };

    const Case cases[] = {
        { "", 32, 12.0f, "100", "0", "100", "1/16", "" },
        { R"("s": 16, "q": 8, "v": 80, "w": 30, "sv": 120, "st": 2, )", 16, 24.0f, "80", "30", "120", "1/8", "2" },
        { R"("s": 5, "q": 32, "st": 4, )", 5, 76.8f, "100", "0", "100", "1/32", "4" },
        { R"("s": 12, "q": 4, "st": 3, )", 12, 32.0f, "100", "0", "100", "1/4", "" },
        // Outside values read as the beat player reads them.
        { R"("s": 40, "q": 0, )", 32, 12.0f, "100", "0", "100", "1/16", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (2, c.keys));
        auto& beat = rig.beat();
        ASSERT_TRUE (beat.loaded);
        EXPECT_EQ (beat.steps, c.steps);
        EXPECT_FLOAT_EQ (beat.stepWidth, c.width);
        EXPECT_EQ (beat.settingsRow.beatVelocity.getText(), c.velocity);
        EXPECT_EQ (beat.settingsRow.beatSwing.getText(), c.swing);
        EXPECT_EQ (beat.settingsRow.beatSwingVel.getText(), c.swingVel);
        EXPECT_EQ (beat.settingsRow.beatQuantizationCombo.text, c.quantization);
        EXPECT_EQ (beat.settingsRow.beatSwingStepCombo.text, c.swingStep);
    }
}

TEST (BeatBoxEditorLoad, ABoxWithoutTrackArrayIsNotLoaded)
{
    // The three boxes have no data, a number as data, and an object where "g" should be an array.
    // The type alone picks the beat editor, so currentType is 2, but `loaded` stays false and no
    // tracks are counted.
    for (const auto* json : { R"({"type": 2, "group": 1})", R"({"type": 2, "group": 1, "data": 5})",
                              R"({"type": 2, "group": 1, "data": {"g": {"n": 36}}})" })
    {
        SCOPED_TRACE (json);
        beatBoxEditorTest::Rig rig (json);
        EXPECT_EQ (rig.host->currentType, 2);
        EXPECT_FALSE (rig.beat().loaded);
        EXPECT_EQ (rig.beat().trackCount, 0);
    }
}

TEST (BeatBoxEditorLoad, ControlsSitWhereTheLayoutPutsThem)
{
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (4));
    auto& b = rig.beat();

    // A width of -1 leaves the width unchecked. An empty tooltip is an expectation too: a control
    // that is a TooltipClient must then return an empty text. For other controls the cast further
    // down gives null and the tooltip is not compared.
    struct Case
    {
        const char* name;
        juce::Component* control;
        int x, y, width;
        juce::String tooltip;
    };

    const Case cases[] = {
        { "name", &b.nameField, 10, 10, 145, {} },
        { "colour", &b.colourPicker, 160, 10, -1, {} },
        { "group", &b.groupCombo, 215, 10, 100, {} },
        { "loop", &b.loopCheckbox, 320, 10, 110, {} },
        { "load", &b.loadBtn, 380, 10, 25, "Load beat" },
        { "save", &b.saveBtn, 408, 10, 25, "Save beat" },
        { "import", &b.importBtn, 436, 10, 25, "Import/export beat" },
        { "play", &b.playBtn, 10, 40, 25, "Play/stop beat" },
        { "steps", &b.settingsRow.stepsCombo, 85, 40, 65, "Steps" },
        { "velocity", &b.settingsRow.beatVelocity, 155, 40, 35, "Velocity [%]" },
        { "quantization", &b.settingsRow.beatQuantizationCombo, 195, 40, 65, "Quantization" },
        { "swing", &b.settingsRow.beatSwing, 265, 40, 35, "Swing" },
        { "swing velocity", &b.settingsRow.beatSwingVel, 305, 40, 35, "Track swing velocity" },
        { "swing step", &b.settingsRow.beatSwingStepCombo, 345, 40, 60, "Swing step" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.control->getX(), c.x);
        EXPECT_EQ (c.control->getY(), c.y);
        if (c.width >= 0)
        {
            EXPECT_EQ (c.control->getWidth(), c.width);
        }
        if (auto* tip = dynamic_cast<juce::TooltipClient*> (c.control))
        {
            EXPECT_EQ (tip->getTooltip(), c.tooltip);
        }
        EXPECT_TRUE (c.control->isVisible());
    }

    EXPECT_EQ (b.settingsRow.stepsCombo.popup.list.count, 18);
    EXPECT_EQ (b.settingsRow.beatQuantizationCombo.popup.list.count, 4);
    EXPECT_EQ (b.settingsRow.beatSwingStepCombo.popup.list.count, 3);
    // The track's swing step list is one entry longer than the beat's. A track without "st" shows
    // "1", while a beat without it shows no text.
    EXPECT_EQ (b.trackPanel.trackSwingStepCombo.popup.list.count, 4);
    EXPECT_EQ (b.colourPicker.popup.getNumChildComponents() >= 0, true);
}

TEST (BeatBoxEditorTracks, ThePanelFollowsTheTrackCount)
{
    // The panel starts 7 pixels below the last row, with rows 12 high from y 83: 4 tracks give 83
    // + 48 + 7 = 138, and 32 tracks give 83 + 384 + 7 = 474.
    struct Case
    {
        int tracks;
        int select;
        int panelTop;
        int placement; ///< 2 below, 1 centred, 0 above
    };

    // The pairs 18 and 19, and 25 and 26, stand on either side of the counts where the popups
    // change from below to centred and from centred to above.
    const Case cases[] = {
        { 4, 1, 138, 2 },
        { 1, 0, 102, 2 },
        { 18, 3, 306, 2 },
        { 19, 0, 318, 1 },
        { 20, 5, 330, 1 },
        { 25, 0, 390, 1 },
        { 26, 25, 402, 0 },
        { 32, 31, 474, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tracks);
        beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (c.tracks));
        auto& b = rig.beat();
        b.selectTrack (c.select, false);

        EXPECT_EQ (b.selectedTrack, c.select);
        EXPECT_EQ (b.panelTop, c.panelTop);
        EXPECT_EQ (b.trackPanel.noteCombo.getY(), c.panelTop + 3);
        EXPECT_EQ (b.trackPanel.noteCombo.getX(), 13);
        EXPECT_EQ (b.trackPanel.noteCombo.getWidth(), 180);
        EXPECT_EQ (b.trackPanel.noteCombo.placement, c.placement);
        EXPECT_EQ (b.trackPanel.trackSwingStepCombo.placement, c.placement);
        // An item's index is its note number, so items[36 + select] belongs to the selected track.
        // The name is cut from that item, because many of these notes are not in the test key map
        // and have no fixed name to compare with.
        EXPECT_EQ (b.trackPanel.noteCombo.text, juce::String (36 + c.select) + " - " + b.trackPanel.noteCombo.popup.list.items[(size_t) (36 + c.select)].text.fromFirstOccurrenceOf (" - ", false, false));

        // The panel has two rows that hang on panelTop, this one 3 pixels below it and the fields
        // 35 pixels below it, so both move down by 12 for each added track.
        const std::pair<MyButtonBase*, int> buttons[] { { &b.trackPanel.prevNoteBtn, 196 }, { &b.trackPanel.nextNoteBtn, 224 }, { &b.trackPanel.prevNoteTypeBtn, 252 }, { &b.trackPanel.nextNoteTypeBtn, 280 }, { &b.trackPanel.playBtn2, 315 }, { &b.trackPanel.clearTrackBtn, 350 }, { &b.trackPanel.addTrackBtn, 378 }, { &b.trackPanel.removeTrackBtn, 406 } };
        for (const auto& [button, x] : buttons)
        {
            EXPECT_EQ (button->getBounds().getTopLeft(), juce::Point<int> (x, c.panelTop + 3));
            EXPECT_TRUE (button->isVisible());
        }

        const std::pair<juce::Component*, int> fields[] { { &b.trackPanel.trackVelocity, 13 }, { &b.trackPanel.trackHumVel, 50 }, { &b.trackPanel.trackHumTime, 100 }, { &b.trackPanel.trackSwing, 150 }, { &b.trackPanel.trackSwingVel, 190 }, { &b.trackPanel.trackSwingStepCombo, 230 }, { &b.trackPanel.trackShift, 295 }, { &b.trackPanel.trackName, 335 } };
        for (const auto& [field, x] : fields)
        {
            EXPECT_EQ (field->getBounds().getTopLeft(), juce::Point<int> (x, c.panelTop + 35));
            EXPECT_TRUE (field->isVisible());
        }
        EXPECT_EQ (b.trackPanel.trackName.getWidth(), 115);
        EXPECT_EQ (b.trackPanel.trackSwingStepCombo.getWidth(), 60);
    }
}

TEST (BeatBoxEditorTracks, SelectingShowsTheTrackAndAgainHidesIt)
{
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (
        2, {}, R"("group": 1, )"));
    auto& b = rig.beat();
    // This var shares the track object stored in the box. Keys set through it are therefore in
    // place when selectTrack() fills the panel, without loading the beat again.
    auto track = rig.box()[beatBoxEditorTest::ids::data][beatBoxEditorTest::ids::g][1];
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, juce::var>> {
             { "v", 90 },
             { "e", 5 },
             { "u", 6 },
             { "w", 7 },
             { "sv", 110 },
             { "f", -3 },
             { "na", "Snare" },
             { "st", 2 } })
        track.getDynamicObject()->setProperty (key, value);

    // Selecting the selected track again deselects it unless `force` is set, and -1 stands for no
    // track. The sequence ends on -1 for a reason: the selectTrack (1, false) that follows would
    // otherwise risk closing the panel instead of opening it.
    struct Case
    {
        int index;
        bool force;
        int selected;
        bool panelShown;
    };

    // Run in order on one editor.
    const Case steps[] = { { 1, false, 1, true }, { 1, false, -1, false }, { 0, false, 0, true }, { 0, true, 0, true }, { -1, false, -1, false } };

    for (const auto& c : steps)
    {
        SCOPED_TRACE (juce::String (c.index) + (c.force ? " forced" : ""));
        b.selectTrack (c.index, c.force);
        EXPECT_EQ (b.selectedTrack, c.selected);
        EXPECT_EQ (b.trackPanel.noteCombo.isVisible(), c.panelShown);
        EXPECT_EQ (b.trackPanel.trackName.isVisible(), c.panelShown);
        EXPECT_EQ (b.trackPanel.removeTrackBtn.isVisible(), c.panelShown);
    }

    // Track 0 shows what a track without keys falls back to. Its swing reads -1, unlike the beat's
    // own swing, which reads 0 when "w" is absent.
    struct Shown
    {
        int track;
        std::vector<std::pair<juce::TextEditor*, const char*>> fields;
        const char* swingStep;
    };

    auto& panel = b.trackPanel;
    // Track 1 has keys of its own; track 0 has none and shows the defaults.
    const Shown shown[] = {
        { 1,
          { { &panel.trackVelocity, "90" }, { &panel.trackHumVel, "5" }, { &panel.trackHumTime, "6" }, { &panel.trackSwing, "7" }, { &panel.trackSwingVel, "110" }, { &panel.trackShift, "-3" }, { &panel.trackName, "Snare" } },
          "2" },
        { 0,
          { { &panel.trackVelocity, "100" }, { &panel.trackHumVel, "0" }, { &panel.trackSwing, "-1" }, { &panel.trackSwingVel, "100" }, { &panel.trackName, "" } },
          "1" },
    };

    for (const auto& c : shown)
    {
        SCOPED_TRACE (c.track);
        // Each entry names a different track from the one selected before it, so this call selects
        // and does not toggle the panel off.
        b.selectTrack (c.track, false);

        for (const auto& [field, text] : c.fields)
            EXPECT_EQ (field->getText(), text);

        EXPECT_EQ (panel.trackSwingStepCombo.text, c.swingStep);
    }

    // Nothing of selecting writes into the box.
    EXPECT_FALSE (rig.box()[beatBoxEditorTest::ids::data][beatBoxEditorTest::ids::g][0].hasProperty (beatBoxEditorTest::ids::v));
}

TEST (BeatBoxEditorTracks, ABoxWithoutGroupGetsNoPanel)
{
    // The second {} removes "group" from the box. The selection itself still takes place, but the
    // track panel stays hidden.
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (2, {}, {}));
    auto& b = rig.beat();
    b.selectTrack (1, false);
    EXPECT_EQ (b.selectedTrack, 1);
    EXPECT_FALSE (b.trackPanel.noteCombo.isVisible());
}

TEST (BeatBoxEditorLists, TheNoteListNamesTheGroupsNotes)
{
    // Groups outside the range are limited to 1 to 8, so 12 becomes 8 and -4 becomes 1. Group 0 is
    // kept as it is, and then each note carries the name "Group 0!!!".
    struct Case
    {
        const char* boxKeys;
        int group;
        const char* name36;
        const char* name0;
    };

    const Case cases[] = {
        { R"("group": 1, )", 1, "Kick 1", "" },
        { R"("group": 3, )", 3, "Kick 1", "" },
        { R"("group": 0, )", 0, "Group 0!!!", "Group 0!!!" },
        { R"("group": 12, )", 8, "Kick 1", "" },
        { R"("group": -4, )", 1, "Kick 1", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.boxKeys);
        beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (2, {}, c.boxKeys));
        auto& b = rig.beat();
        EXPECT_EQ (b.group, c.group);
        const auto& items = b.trackPanel.noteCombo.popup.list.items;
        ASSERT_EQ (b.trackPanel.noteCombo.popup.list.count, 128);

        // Item n must have id n, because other checks find a note's entry by using its number as
        // the index.
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ (items[(size_t) n].id, n);

        EXPECT_EQ (items[36].text, juce::String ("36 - ") + c.name36);
        // groupNoteNames counts groups from 0, so group 3 is row 2. Group 0 has no row, and its
        // index would wrap to a huge number, which is why the literal from the table is used for
        // it.
        const auto name0 = c.group == 0 ? juce::String (c.name0) : rig.processor.midiMapping.groupNoteNames[(size_t) (c.group - 1)][0];
        EXPECT_EQ (items[0].text, "0 - " + name0);

        if (c.group == 0)
        {
            for (int n = 0; n < 128; ++n)
                ASSERT_EQ (items[(size_t) n].text, juce::String (n) + " - Group 0!!!");
        }
    }
}

TEST (BeatBoxEditorLists, RefillingKeepsTheNoteAndTheGroupListHasEightGroups)
{
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (2, {}, R"("group": 2, )"));
    auto& b = rig.beat();
    b.selectTrack (1, false);
    EXPECT_EQ (b.trackPanel.noteCombo.popup.list.getSelectedId(), 37);

    // The group is set on the editor directly and the list refilled by hand. The names change
    // while the chosen id stays 37. groupCombo is not touched by this, so it still shows group 2
    // at the end of the test.
    b.group = 0;
    b.fillNoteList();
    EXPECT_EQ (b.trackPanel.noteCombo.popup.list.getSelectedId(), 37);
    EXPECT_EQ (b.trackPanel.noteCombo.text, "37 - Group 0!!!");

    EXPECT_EQ (b.groupCombo.popup.list.count, 8);
    // Group numbers start at 1 and list positions at 0, so group i is found at i - 1.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ (b.groupCombo.popup.list.items[(size_t) (i - 1)].text,
                   juce::String (i) + " - " + rig.processor.midiMapping.getGroupName (i));
    EXPECT_EQ (b.groupCombo.text, "2 - " + rig.processor.midiMapping.getGroupName (2));
}

TEST (BeatBoxEditorTracks, StoppingThePreviewGivesBackOnlyWhatTheBoundsAllow)
{
    // With 32 tracks adding stays disabled and with 1 track removing does, while 5 tracks give
    // both buttons back.
    struct Case
    {
        int tracks;
        bool addDisabled, removeDisabled;
    };

    for (const auto& c : { Case { 32, true, false }, Case { 1, false, true }, Case { 5, false, false } })
    {
        SCOPED_TRACE (c.tracks);
        beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (c.tracks));
        auto& b = rig.beat();
        // The controls are disabled by hand and no preview is started. stopPreview() thus has to
        // set each button from the track count: enabling both would fail the cases with 32 and 1
        // tracks, and leaving them alone would fail the case with 5.
        b.trackPanel.addTrackBtn.setDisabled (true);
        b.trackPanel.removeTrackBtn.setDisabled (true);
        b.settingsRow.stepsCombo.setDisabled (true);
        b.stopPreview();
        EXPECT_EQ (b.trackPanel.addTrackBtn.disabled, c.addDisabled);
        EXPECT_EQ (b.trackPanel.removeTrackBtn.disabled, c.removeDisabled);
        EXPECT_FALSE (b.settingsRow.stepsCombo.disabled);
        EXPECT_EQ (b.playBtn.icon, juce::String::charToString ((juce::juce_wchar) 0xe037));
    }
}

//==============================================================================
TEST (BeatBoxEditorHost, OpeningSubscribesAndClosingUndoesIt)
{
    // The keys differ from the defaults on purpose of the checks below: 16 steps instead of 32,
    // 1/8 instead of 1/16, group 3 and the loop off. A default left in place would fail them.
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (3, R"("s": 16, "q": 8, )", R"("group": 3, "loop": false, )"));
    auto& b = rig.beat();
    auto& preview = rig.processor.beatPreview;

    EXPECT_TRUE (b.loaded);
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (b.getTimerInterval(), 50);
    // An id of -1 means not subscribed; closing has to bring both ids back to it.
    EXPECT_NE (b.positionListenerId, -1);
    EXPECT_NE (b.modalListenerId, -1);
    EXPECT_EQ (b.group, 3);
    EXPECT_EQ (b.boxColour, 5);
    EXPECT_FALSE (b.loopCheckbox.on);
    // Opening alone hands the pattern to the preview; nothing has been played yet.
    EXPECT_EQ (preview.beatGroup.load(), 3);
    EXPECT_EQ (preview.stepCount, 16);
    EXPECT_EQ (preview.quantization, 8);
    EXPECT_EQ (preview.trackCount, 3);
    // The template already names this box while it is open, before closing stores it.
    EXPECT_EQ (rig.processor.getContext().settings[beatBoxEditorTest::ids::lastBeat][beatBoxEditorTest::ids::name].toString(), "Beat");

    // The position bus reaches the editor while it is open.
    PosInfoEventBus::emit ({ 1.5 });
    // The editor keeps the bus position doubled, so 1.5 is stored as 3.0.
    EXPECT_FLOAT_EQ (b.playPosition.load(), 3.0f);

    const auto positionId = b.positionListenerId;
    rig.host->closeCurrentEditor();
    EXPECT_FALSE (b.loaded);
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (b.isTimerRunning());
    EXPECT_EQ (b.positionListenerId, -1);
    EXPECT_EQ (b.modalListenerId, -1);
    EXPECT_FLOAT_EQ (b.playPosition.load(), 0.0f);
    EXPECT_FALSE (b.box.isObject());
    // A listener that was still subscribed would store 8.0 here, so the 0.0 below shows that
    // closing cut the connection.
    PosInfoEventBus::emit ({ 4.0 });
    EXPECT_FLOAT_EQ (b.playPosition.load(), 0.0f);
    juce::ignoreUnused (positionId);

    // The closed box is the next template, as a copy of its own.
    const auto lastBeat = rig.processor.getContext().settings[beatBoxEditorTest::ids::lastBeat];
    EXPECT_EQ ((int) lastBeat[beatBoxEditorTest::ids::group], 3);
    // The objects differ while their text, compared next, is the same. If they were one object, a
    // later edit of the box would change the template as well.
    EXPECT_FALSE (lastBeat[beatBoxEditorTest::ids::data].getDynamicObject() == rig.box()[beatBoxEditorTest::ids::data].getDynamicObject());
    EXPECT_EQ (juce::JSON::toString (lastBeat[beatBoxEditorTest::ids::data]), juce::JSON::toString (rig.box()[beatBoxEditorTest::ids::data]));
}

TEST (BeatBoxEditorHost, ClosingAPlayingBeatStopsThePreview)
{
    beatBoxEditorTest::Rig rig (beatBoxEditorTest::beatBoxJson (2));
    auto& preview = rig.processor.beatPreview;
    preview.start (120);
    ASSERT_TRUE (preview.isPlaying);
    // The preview was started directly and not through the play button, so the button is locked by
    // hand to see that closing unlocks it.
    rig.beat().trackPanel.addTrackBtn.setDisabled (true);

    // Deactivating has to stop the sound as well as close the panel, because the preview runs in
    // the processor, which outlives the open box.
    rig.host->deactivate();
    EXPECT_FALSE (preview.isPlaying);
    EXPECT_FALSE (rig.beat().trackPanel.addTrackBtn.disabled);
    EXPECT_EQ (rig.host->currentType, 100);
}
