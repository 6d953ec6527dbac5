/*
 * Checks how empty boxes are filled from the templates in the settings, how edited boxes become
 * the next templates, and how clearing returns a box to empty. A press on a pad opens its box, and
 * an action of the empty editor then builds the new one and opens the matching editor. Opening a
 * note box or closing a beat box updates the template of that kind, so the order of presses
 * decides what the next new box contains. Boxes and templates hold reference-counted objects,
 * which is why the tests also look for edits leaking from one to another.
 */
#include "BoxEditorRig.h"

//==============================================================================
TEST (BoxEditorNewBoxes, TheAddTilesFillTheBoxFromItsTemplate)
{
    namespace ids = boxEditorTest::ids;

    struct Case
    {
        const char* name;
        int tile; // 0 note, 1 sample, 2 loop, 3 beat
        int type;
        const juce::Identifier* templateKey;
        // The same factory function that makes the box also makes the expected one, so this test
        // covers the choice of template, box number and editor, while the values have a test of
        // their own.
        bool (*build) (const juce::var&, const juce::var&, int);
        const char* shown;
    };

    const std::vector<Case> cases {
        { "note", 0, 1, &ids::lastNote, &BoxFactory::createNoteBox, "note" },
        { "sample", 1, 5, &ids::lastSample, &BoxFactory::createSampleBox, "sample" },
        { "loop", 2, 6, &ids::lastLoop, &BoxFactory::createLoopBox, "loop" },
        { "beat", 3, 2, &ids::lastBeat, &BoxFactory::createBeatBox, "beat" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Box 130 is pad 1 of page 2.
        boxEditorTest::Rig rig ({}, 2);
        // A page has 64 pads, so pad index 1 of page index 2 is box 2 * 64 + 1 + 1 = 130.
        rig.press (1);
        ASSERT_EQ (rig.shownEditor(), "empty");

        juce::var expected (new juce::DynamicObject());
        // Built before the click, because opening the new box can change the template: a note box
        // becomes the next note template as soon as it is opened.
        ASSERT_TRUE (c.build (expected, rig.context().settings[*c.templateKey], 130));

        auto& empty = rig.editor->getEmptyEditor();
        zet::Button* const tiles[] { &empty.noteBtn, &empty.sampleBtn, &empty.loopBtn, &empty.beatBtn };
        testSupport::MouseDriver mouse (*tiles[c.tile]);
        mouse.click ({ 5.0f, 5.0f });

        // The sample and loop editors mark a box without a file as failed.
        if (c.type == 5 || c.type == 6)
            expected.getDynamicObject()->setProperty (ids::error, true);

        EXPECT_EQ (boxEditorTest::json (rig.box (130)), boxEditorTest::json (expected));
        EXPECT_EQ ((int) rig.box (130)[ids::type], c.type);
        EXPECT_EQ (rig.editor->currentType, c.type);
        EXPECT_EQ (rig.shownEditor(), c.shown);
        EXPECT_TRUE (rig.editor->active);
        EXPECT_EQ (rig.processor.getContext().pageModel.getPadState (1).type, c.type) << "the grid shows it";
    }
}

TEST (BoxEditorNewBoxes, InitialTemplatesGiveTheirDocumentedValues)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig ({}, 2);
    rig.press (1);
    // Calls the action directly; the path from a mouse click to it is covered by the test above.
    rig.editor->getEmptyEditor().onAddLoop();
    EXPECT_EQ ((int) rig.box (130)[ids::id], 130);
    EXPECT_EQ ((int) rig.box (130)[ids::bpm], 100);
    EXPECT_EQ ((int) rig.box (130)[ids::obpm], 100);

    rig.press (2);
    rig.editor->getEmptyEditor().onAddNote();
    const auto& note = rig.box (131);
    EXPECT_EQ (note[ids::name].toString(), "CR 1");
    EXPECT_EQ ((int) note[ids::no], 49);
    EXPECT_EQ ((int) note[ids::group], 1);
    EXPECT_EQ ((int) note[ids::color], 14);
    EXPECT_EQ ((int) note[ids::preset], 1);
    // A void value is accepted whether the key is missing or present without a value. The id below
    // is checked more strictly: a note box must not have the key at all.
    EXPECT_TRUE (note[ids::iconPresent].isVoid());
    EXPECT_TRUE (note[ids::iconNo].isVoid());
    EXPECT_FALSE (note.hasProperty (ids::id));
}

TEST (BoxEditorNewBoxes, OpeningANoteBoxMakesItTheNextNoteTemplate)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig ({ { 1, R"({"type": 1, "name": "KICK", "no": 36, "iconPresent": true, "iconNo": 7, "color": 30, "group": 4, "preset": 2})" } });
    // Opening box 1 is enough to store its name, number and icon as the template; the press on pad
    // 1 then opens the empty box 2.
    rig.press (0);
    rig.press (1);
    rig.editor->getEmptyEditor().onAddNote();

    const auto& fresh = rig.box (2);
    EXPECT_EQ (fresh[ids::name].toString(), "KICK");
    EXPECT_EQ ((int) fresh[ids::no], 36);
    EXPECT_TRUE ((bool) fresh[ids::iconPresent]);
    EXPECT_EQ ((int) fresh[ids::iconNo], 7);
    // The template's own colour, preset and group.
    EXPECT_EQ ((int) fresh[ids::color], 14);
    EXPECT_EQ ((int) fresh[ids::preset], 1);
    EXPECT_EQ ((int) fresh[ids::group], 1);
}

TEST (BoxEditorNewBoxes, BeatBoxesNeverShareTheirPatternWithTheTemplate)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig;
    const auto templateBefore = boxEditorTest::json (rig.context().settings[ids::lastBeat]);

    rig.press (0);
    rig.editor->getEmptyEditor().onAddBeat();
    ASSERT_EQ ((int) rig.box (1)[ids::type], 2);
    // Copying the var copies the array but not the objects in it, so the edit of track 0 below
    // reaches the box itself. A template sharing that object would change with it.
    auto tracks = rig.box (1)[ids::data][ids::g];
    ASSERT_TRUE (tracks.isArray());
    tracks[0].getDynamicObject()->setProperty (ids::n, 99);
    EXPECT_EQ (boxEditorTest::json (rig.context().settings[ids::lastBeat]), templateBefore);

    // Closing the beat box makes it the template: a new beat box copies it, and its edits stay its own.
    rig.box (1).getDynamicObject()->setProperty (ids::name, "Groove");
    // Leaving box 1 stores it as the template, with the new name and the 99 written above.
    rig.press (1);
    EXPECT_EQ (rig.context().settings[ids::lastBeat][ids::name].toString(), "Groove");
    rig.editor->getEmptyEditor().onAddBeat();
    EXPECT_EQ (rig.box (2)[ids::name].toString(), "Groove");
    EXPECT_EQ ((int) rig.box (2)[ids::data][ids::g][0][ids::n], 99);
    // The id is not taken from the template: the copy gets the number of its own box.
    EXPECT_EQ ((int) rig.box (2)[ids::id], 2);

    // Edits the copy in turn. Box 1 and the template must both keep 99, which fails if any two of
    // the three share a track object.
    rig.box (2)[ids::data][ids::g][0].getDynamicObject()->setProperty (ids::n, 12);
    EXPECT_EQ ((int) rig.box (1)[ids::data][ids::g][0][ids::n], 99);
    EXPECT_EQ ((int) rig.context().settings[ids::lastBeat][ids::data][ids::g][0][ids::n], 99);
}

TEST (BoxEditorNewBoxes, ClearingOpensTheEmptyEditorOnTheSameBox)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig ({ { 70, R"({"type": 5, "id": 70, "name": "Hit", "filePath": "/x/hit.wav"})" },
                              { 71, R"({"type": 7, "bpm": 99})" } },
                            1);
    testSupport::addSampleSlot (rig.context(), 70, 100, 44100.0, [] (int) { return 0.1f; });

    // Pad index 5 on page index 1 is box 64 + 5 + 1 = 70.
    rig.press (5);
    ASSERT_EQ (rig.editor->currentType, 5);
    rig.heard.clear();
    rig.editor->onClearBox();

    // Clearing replaces the whole content, so no name, path or id is left behind, and the loaded
    // slot goes with it.
    EXPECT_EQ (boxEditorTest::json (rig.box (70)), R"({"type": 0})");
    EXPECT_FALSE (rig.context().hasSlot (70));
    EXPECT_EQ (rig.shownEditor(), "empty");
    EXPECT_EQ (rig.editor->getEmptyEditor().boxId, 70);
    EXPECT_EQ (rig.editor->currentType, 0);
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh" }));
    EXPECT_EQ (rig.context().pageModel.getPadState (5).type, 0);

    // On the empty box it does nothing.
    rig.heard.clear();
    rig.editor->onClearBox();
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_EQ (rig.shownEditor(), "empty");

    // Before anything was opened it does nothing either.
    rig.editor->deactivate();
    rig.editor->onClearBox();
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_EQ (boxEditorTest::json (rig.box (71)), R"({"type": 7, "bpm": 99})");
    EXPECT_EQ (rig.shownEditor(), "none");
}
