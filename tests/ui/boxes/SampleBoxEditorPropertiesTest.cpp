/*
 * Checks that the property controls of the sample editor reach the places that depend on them: the
 * box, the last-sample template, and the slot that is playing. Most controls write to box and
 * template as soon as they change, while the choke list is held back until its field loses the
 * focus and then goes to the box alone. The tests act on the controls or call their callbacks,
 * then read the stored keys, the slot's gains and output, or whether a slot still plays after some
 * audio blocks.
 */
#include "SampleBoxEditorRig.h"

//==============================================================================
TEST (SampleBoxEditorProperties, AChokeListTypedKeyByKeyKeepsOnlyBoxNumbers)
{
    struct Case
    {
        const char* typed;
        const char* field; ///< after typing: "x" is refused
        const char* stored; ///< "choke" after the focus left, as JSON
        const char* shown;
    };

    // Box numbers run from 1 to 512. In the first case x is refused while typing, and on leaving
    // the field 513, the empty entry and 0 are dropped, so [5, 512, 7, 9] remains in the order
    // typed. The empty text stores an empty list, which replaces the [44] the box started with.
    const Case cases[] {
        { "5,512,513,x7,,0,9", "5,512,513,7,,0,9", "[5, 512, 7, 9]", "5,512,7,9" },
        { "3,,700,0,12", "3,,700,0,12", "[3, 12]", "3,12" },
        { "", "", "[]", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, R"(, "choke": [44])");
        auto& e = rig.e();
        auto& field = e.offBoxesEditor;
        // Read before the edit, to show afterwards that the template's value was not touched.
        const auto templateChoke = juce::JSON::toString (rig.lastSample()[sampleBoxEditorTest::ids::choke], true);

        // The field opens with the box's own list in it, so that has to go before the typed text
        // can stand alone.
        field.editor.selectAll();
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        // For the empty text no key is pressed, but type still delivers the posted change of the
        // deletion above, and that deletion is what makes the edit pending.
        sampleBoxEditorTest::Rig::type (field, c.typed);
        EXPECT_EQ (field.getText(), juce::String (c.field));
        EXPECT_TRUE (e.chokeEditPending);
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[sampleBoxEditorTest::ids::choke], true), "[44]") << "nothing before the focus leaves";

        sampleBoxEditorTest::Rig::leave (field);
        EXPECT_FALSE (e.chokeEditPending);
        // Both sides pass through the JSON writer, so the spacing in the expected text does not
        // matter.
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[sampleBoxEditorTest::ids::choke], true),
                   juce::JSON::toString (sampleBoxEditorTest::parse (c.stored), true));
        // The field is rewritten from the stored list, so entries that were dropped vanish from
        // view too.
        EXPECT_EQ (field.getText(), juce::String (c.shown));
        EXPECT_EQ (juce::JSON::toString (rig.lastSample()[sampleBoxEditorTest::ids::choke], true), templateChoke)
            << "the choke list belongs to the box alone";
    }
}

TEST (SampleBoxEditorProperties, AKeyChangeRenamesTheBoxWhereTheKeyStandsInItsName)
{
    namespace ids = sampleBoxEditorTest::ids;

    // F#m is 29, A is 14, "-" is 0.
    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1, R"(, "key": 29)");
    auto& e = rig.e();
    // openToneBox names the box "Tone". The name with the key in it is set by hand in both box and
    // field, the latter without a notice, so that no edit of the name runs before the key changes.
    rig.box (1).getDynamicObject()->setProperty (ids::name, "Kick F#m Hit");
    e.nameField.editor.setText ("Kick F#m Hit", false);
    ASSERT_EQ (e.keyScaleCombo.selectedId, 29);
    EXPECT_EQ (e.keyScaleCombo.text, "F#m");

    struct Case
    {
        int key;
        const char* name;
        bool keyKept;
    };

    // The cases build on each other: the first turns "Kick F#m Hit" into "Kick A Hit", and the
    // second starts from there. Key 0 takes the key out of the name together with one space, so
    // that "Kick Hit" has no gap.
    for (const auto& c : { Case { 14, "Kick A Hit", true }, Case { 0, "Kick Hit", false } })
    {
        SCOPED_TRACE (c.name);
        e.keyScaleCombo.setSelectedId (c.key, true);

        EXPECT_EQ (rig.box (1)[ids::name].toString(), juce::String (c.name));
        // The template was not given the name by hand, so it has to receive the whole new name and
        // not just the changed part.
        EXPECT_EQ (rig.lastSample()[ids::name].toString(), juce::String (c.name));
        EXPECT_EQ (e.nameField.getText(), juce::String (c.name));
        // Choosing 0 removes the property instead of storing a 0.
        EXPECT_EQ (rig.box (1).hasProperty (ids::key), c.keyKept);
        EXPECT_EQ (rig.lastSample().hasProperty (ids::key), c.keyKept);

        if (c.keyKept)
        {
            EXPECT_EQ ((int) rig.box (1)[ids::key], c.key);
            EXPECT_EQ ((int) rig.lastSample()[ids::key], c.key);
        }
    }
}

TEST (SampleBoxEditorProperties, AnOutputPairTheDeviceLacksStopsTheSlot)
{
    namespace ids = sampleBoxEditorTest::ids;

    struct Case
    {
        int pair;
        bool playsOn;
    };

    // Pairs count from 0, so eight channels give the pairs 0 to 3. Pair 3 is the last one the
    // device has, and pair 4 is the first it lacks.
    for (const auto& c : { Case { 3, true }, Case { 4, false } })
    {
        SCOPED_TRACE (c.pair);
        sampleBoxEditorTest::Rig rig (8);
        // Two seconds are 96000 frames, while the three blocks run here take 1440. A slot that has
        // stopped can therefore not simply have reached its end.
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 2.0);
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, 0, 0, 0, false));
        rig.runBlocks (2);
        ASSERT_TRUE (rig.slotPlays (1));

        rig.e().outCombo.setSelectedId (c.pair, true);
        rig.runBlocks (1);

        EXPECT_EQ (rig.slotPlays (1), c.playsOn);
        // The choice is stored even if the device lacks the pair; only the playing stops.
        EXPECT_EQ ((int) rig.box (1)[ids::out], c.pair);
        EXPECT_EQ ((int) rig.lastSample()[ids::out], c.pair);
        EXPECT_EQ (rig.e().out, c.pair);

        // The slots may only be read under this lock, which slotPlays takes for itself in the
        // checks above.
        const juce::ScopedLock lock (rig.context().slotLock);
        EXPECT_EQ (rig.context().getSlot (1).output, c.pair);
    }
}

TEST (SampleBoxEditorProperties, VolumeAndPanSetTheSlotGains)
{
    struct Case
    {
        int volume, pan;
        float left, right;
    };

    // Volume / 100 is the base gain for both sides, and pan lowers only the side it moves away
    // from. For 200 and 50, the left is 2.0 * (1 - 0.5) = 1.0 and the right stays at 2.0. For 50
    // and -50, the left stays at 0.5 and the right drops to 0.25. In the centre both sides keep
    // the full base gain.
    const Case cases[] {
        { 50, -50, 0.5f, 0.25f },
        { 100, 0, 1.0f, 1.0f },
        { 100, 100, 0.0f, 1.0f },
        { 0, 0, 0.0f, 0.0f },
        { 200, 50, 1.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.volume) + " / " + juce::String (c.pan));
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, R"(, "vol": 100, "pan": 0)");
        auto& e = rig.e();

        e.volKnob.setValue (c.volume, true);
        e.panKnob.setValue (c.pan, true);

        {
            const juce::ScopedLock lock (rig.context().slotLock);
            const auto& slot = rig.context().getSlot (1);
            EXPECT_NEAR (slot.gainLeft, c.left, 1.0e-6f);
            EXPECT_NEAR (slot.gainRight, c.right, 1.0e-6f);
        }

        // Box and template hold the knob's whole numbers; the gains exist only in the slot.
        EXPECT_EQ ((int) rig.box (1)[sampleBoxEditorTest::ids::vol], c.volume);
        EXPECT_EQ ((int) rig.box (1)[sampleBoxEditorTest::ids::pan], c.pan);
        EXPECT_EQ ((int) rig.lastSample()[sampleBoxEditorTest::ids::vol], c.volume);
        EXPECT_EQ ((int) rig.lastSample()[sampleBoxEditorTest::ids::pan], c.pan);
    }
}

TEST (SampleBoxEditorProperties, EachControlWritesItsKeyIntoBoxAndTemplate)
{
    namespace ids = sampleBoxEditorTest::ids;
    using Rig = sampleBoxEditorTest::Rig;

    struct Case
    {
        const char* name;
        std::function<void (SampleBoxEditor&)> act;
        juce::Identifier key;
        const char* value; ///< JSON
        // False for a key that belongs to the box alone; the template must then still hold what it
        // held before.
        bool inTemplate;
    };

    // Each case gets a fresh box, so none depends on the one before. The two checkboxes toggle
    // from their defaults: stop on note off starts off and becomes true, while velocity starts on
    // and becomes false.
    const std::vector<Case> cases {
        { "name", [] (SampleBoxEditor& e) {
             // With all text selected, the first typed character replaces the old name. The field
             // takes 12 characters, so "Hat Closed Tight" ends after its first T.
             e.nameField.editor.selectAll();
             Rig::type (e.nameField, "Hat Closed Tight");
         },
          ids::name, R"("Hat Closed T")", true },
        { "colour", [] (SampleBoxEditor& e) { e.colorPicker.onChange (22, juce::Colours::red, "Red"); }, ids::color, "22", true },
        { "icon", [] (SampleBoxEditor& e) { e.iconPicker.onSelect (12, {}, "Icon"); }, ids::icon, "12", true },
        { "output", [] (SampleBoxEditor& e) { e.outCombo.setSelectedId (1, true); }, ids::out, "1", true },
        { "key", [] (SampleBoxEditor& e) { e.keyScaleCombo.setSelectedId (21, true); }, ids::key, "21", true },
        { "instrument", [] (SampleBoxEditor& e) { e.instrumentTypeCombo.onChange (2, "Snare"); }, ids::instrument, "2", true },
        { "volume", [] (SampleBoxEditor& e) { e.volKnob.setValue (150, true); }, ids::vol, "150", true },
        { "volume reset", [] (SampleBoxEditor& e) {
             // The box opens with a volume of 100, the very value the reset returns to, so the
             // knob is moved to 30 first to make the reset visible.
             e.volKnob.setValue (30, true);
             e.volKnob.updateStyle (true);
             testSupport::MouseDriver mouse (e.volKnob);
             const auto centre = e.volKnob.getLocalBounds().getCentre().toFloat();
             mouse.move (centre);
             mouse.click (centre, 1);
             mouse.click (centre, 2);
         },
          ids::vol, "100", true },
        { "pan", [] (SampleBoxEditor& e) { e.panKnob.setValue (-30, true); }, ids::pan, "-30", true },
        { "stop on note off", [] (SampleBoxEditor& e) { Rig::click (e.offCheckbox); }, ids::off, "true", true },
        { "enable velocity", [] (SampleBoxEditor& e) { Rig::click (e.velocityCheckbox); }, ids::enableVel, "false", true },
        { "choke", [] (SampleBoxEditor& e) {
             // Typing alone would leave the box unchanged. The list is written when the field
             // loses the focus, so both calls are needed.
             Rig::type (e.offBoxesEditor, "4,6");
             Rig::leave (e.offBoxesEditor);
         },
          ids::choke, "[4, 6]", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // The starting values differ from those the cases write, so a control that does nothing
        // cannot pass by chance.
        sampleBoxEditorTest::openToneBox (rig, 1, R"(, "vol": 100, "pan": 0, "color": 5, "icon": 3, "instrument": 1)");
        const auto templateBefore = juce::JSON::toString (rig.lastSample()[c.key], true);

        c.act (rig.e());

        // Parsing and printing the expected text brings it into the form the writer gives the
        // stored value.
        const auto expected = juce::JSON::toString (juce::JSON::fromString (c.value), true);
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[c.key], true), expected);
        EXPECT_EQ (juce::JSON::toString (rig.lastSample()[c.key], true), c.inTemplate ? expected : templateBefore);
    }
}

TEST (SampleBoxEditorProperties, ACommittedChokeListActsOnTheNextPress)
{
    sampleBoxEditorTest::Rig rig;
    auto& processor = rig.processor;
    // The box opened last is the one in the editor, so box 2 has to come first for the choke field
    // to belong to box 1. Three seconds of tone outlast all the blocks run below, which means that
    // a stopped slot was choked and did not run out.
    sampleBoxEditorTest::openToneBox (rig, 2, {}, 3.0);
    sampleBoxEditorTest::openToneBox (rig, 1, {}, 3.0);
    auto& e = rig.e();

    // The panel is closed: pad presses play.
    rig.context().settings.setProperty (sampleBoxEditorTest::ids::boxEdited, false, nullptr);
    // Called after the setting was changed, since it can only take account of what is set when it
    // runs.
    processor.controllerPanel.compileBoxes();

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool secondPlays; ///< after box 2 was started and pad 0 (box 1) pressed
    };

    // The steps share one editor and run in order: the "2" typed in the second is still waiting in
    // the field when the third commits it. Only then does pressing box 1 stop box 2.
    const std::vector<Step> steps {
        { "no choke list", [] {}, true },
        { "typed, not committed", [&e] { sampleBoxEditorTest::Rig::type (e.offBoxesEditor, "2"); }, true },
        { "committed", [&e] { sampleBoxEditorTest::Rig::leave (e.offBoxesEditor); }, false },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.act();
        // Box 2 is started again in each step, before the press, because a choke can only be seen
        // on a slot that plays.
        ASSERT_TRUE (processor.samplePlayer.play (2, 127, 0, 0, 0, false));
        rig.runBlocks (2);
        ASSERT_TRUE (rig.slotPlays (2));

        rig.press (0);
        rig.runBlocks (2);
        // Without this, a press that was lost would look like a box without a choke list.
        EXPECT_TRUE (rig.slotPlays (1)) << "the press plays box 1";
        EXPECT_EQ (rig.slotPlays (2), s.secondPlays);
    }
}
