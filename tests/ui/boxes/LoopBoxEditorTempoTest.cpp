/*
 * Drives the loop box editor's tempo controls (the typed field, the source button, the tempo knob,
 * Apply and Cancel) and checks where the result lands. A tempo shows up in up to three places: the
 * box's keys, the lastLoop template in the settings and the editor's own fields, and the tests
 * compare them with one another. Loops are opened at a chosen length in seconds, so the expected
 * tempos and bar counts follow from beats = seconds x tempo / 60. The knob's state decides the
 * path: with the tempo change off a typed tempo is written at once, with it on the new ratio stays
 * pending until Apply.
 */
#include "LoopBoxEditorRig.h"

//==============================================================================
TEST (LoopBoxEditorTempo, ATypedTempoSetsTheBarsFromTheLoadedAudio)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        double seconds;
        int beatsPerBar;
        const char* typed;
        int bars; ///< "length" after; 3 is what the box had
    };

    // Bars in the audio are seconds x tempo / 60 / beatsPerBar. 10 s at 120 are 20 beats or 5 bars
    // and give 4; 18 s are 9 and give 8; 26 s are 13 and give 12; 27.2 s at 150 are 17 and give
    // 16. 28 s are 14 bars, for which the box keeps its 3. 0.9 s is under half a bar and still
    // gives 1, and 6 s at 80 in 3/4 are 2.67 bars and give 2.
    const Case cases[] {
        { 10.0, 4, "120", 4 },
        { 18.0, 4, "120", 8 },
        { 26.0, 4, "120", 12 },
        { 28.0, 4, "120", 3 },
        { 0.9, 4, "120", 1 },
        { 27.2, 4, "150", 16 },
        { 6.0, 3, "80", 2 },
    };

    loopBoxEditorTest::Rig rig;
    auto& e = rig.e();
    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.seconds) + " s, " + c.typed);
        // One rig serves the whole table, so each case takes a new id and no case starts from a
        // box that an earlier one has edited.
        ++id;
        rig.context().settings.setProperty (ids::timeSigNumerator, c.beatsPerBar, nullptr);
        loopBoxEditorTest::openLoop (rig, id, R"(, "bpm": 100, "obpm": 100, "length": 3)", c.seconds);
        ASSERT_DOUBLE_EQ (e.bufferDuration, c.seconds);
        ASSERT_FALSE (e.processing.tempoChangeKnob.isKnobEnabled());

        // The emptied field and the prefixes "1" and "12" of "120" reach the editor too. They have
        // to be passed over, or the 3 bars that the 28 s case expects to keep could be lost on the
        // way.
        loopBoxEditorTest::Rig::clear (e.bpmTextEditor);
        loopBoxEditorTest::Rig::type (e.bpmTextEditor, c.typed);

        const auto tempo = juce::String (c.typed).getIntValue();
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.typed));
        EXPECT_EQ ((int) rig.box (id)[ids::length], c.bars);
        EXPECT_EQ ((int) rig.lastLoop()[ids::length], c.bars);
        EXPECT_EQ (e.lengthBars, c.bars);
        EXPECT_EQ (e.durationCombo.selectedId, c.bars);

        // Tempo change off: the original and the playing tempo both follow.
        EXPECT_TRUE (rig.box (id)[ids::obpm].isDouble());
        EXPECT_DOUBLE_EQ ((double) rig.box (id)[ids::obpm], tempo);
        EXPECT_DOUBLE_EQ ((double) rig.lastLoop()[ids::obpm], tempo);
        EXPECT_EQ ((int) rig.box (id)[ids::bpm], tempo);
        EXPECT_EQ ((int) rig.lastLoop()[ids::bpm], tempo);
        EXPECT_DOUBLE_EQ (e.currentBpm, tempo);
        // The expected duration is counted from the chosen bars, not from the audio: the 10 s file
        // set to 4 bars expects 4 x 4 x 60 / 120 = 8 s.
        EXPECT_NEAR (e.expectedDuration, c.bars * c.beatsPerBar * 60.0 / tempo, 1.0e-9);
        EXPECT_FALSE (e.dirty);
    }
}

TEST (LoopBoxEditorTempo, WithTheTempoChangeOnATypedTempoWaitsForApply)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    // The "tempoRatio" key is what switches the tempo change on, even at 1.0. The 5 s suit the
    // tempo typed below: at 96 BPM they are 8 beats, so 2 bars is the fitting length before and
    // after.
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 2, "tempoRatio": 1.0)", 5.0);
    auto& e = rig.e();
    ASSERT_TRUE (e.processing.tempoChangeKnob.isKnobEnabled());
    ASSERT_EQ (e.processing.tempoChangeKnob.value, 120);
    ASSERT_TRUE (e.processing.applyFiltersBtn.isDisabled());

    loopBoxEditorTest::Rig::clear (e.bpmTextEditor);
    loopBoxEditorTest::Rig::type (e.bpmTextEditor, "96");

    // Only the original tempo is written; the new ratio waits.
    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::obpm], 96.0);
    EXPECT_DOUBLE_EQ ((double) rig.lastLoop()[ids::obpm], 96.0);
    EXPECT_EQ ((int) rig.box (1)[ids::bpm], 120);
    EXPECT_EQ ((int) rig.lastLoop()[ids::bpm], 120);
    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::tempoRatio], 1.0);
    EXPECT_EQ ((int) rig.box (1)[ids::length], 2);
    // The ratio is original over playing tempo: 96 / 120 = 0.8. The playing tempo stays at 120, so
    // the typed value changes how far the audio is stretched and not how fast the loop runs.
    EXPECT_DOUBLE_EQ (e.pending.tempoRatio, 0.8);
    EXPECT_DOUBLE_EQ (e.currentBpm, 120.0);
    EXPECT_TRUE (e.dirty);
    EXPECT_FALSE (e.processing.applyFiltersBtn.isDisabled());
    EXPECT_FALSE (e.processing.cancelFiltersBtn.isDisabled());

    loopBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::tempoRatio], 0.8);
    EXPECT_DOUBLE_EQ ((double) rig.lastLoop()[ids::tempoRatio], 0.8);
    // The type is checked apart from the value because the cast to int in the next check would
    // also accept a double.
    EXPECT_TRUE (rig.box (1)[ids::bpm].isInt());
    EXPECT_EQ ((int) rig.box (1)[ids::bpm], 120);
    EXPECT_EQ ((int) rig.lastLoop()[ids::bpm], 120);
    EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());
    EXPECT_FALSE (e.dirty);
    ASSERT_TRUE (rig.waitIdle());
}

TEST (LoopBoxEditorTempo, TextOutsideTheLimitsChangesNothingAndAFourthDigitIsRefused)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        const char* typed;
        const char* field; ///< what the field shows after
        bool applied; ///< the box took 120
    };

    // Both limits are probed from just outside, with 39 and 201. In "1205" the 5 finds three
    // digits already there, and in "12a0" the letter is dropped while the 0 after it still counts,
    // so both end as 120.
    const Case cases[] {
        { "39", "39", false },
        { "201", "201", false },
        { "", "", false },
        { "0", "0", false },
        { "1205", "120", true },
        { "12a0", "120", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        loopBoxEditorTest::Rig rig;
        loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 100, "obpm": 100, "length": 2)", 4.8);
        auto& e = rig.e();
        // Both snapshots are taken after the box is open, since opening it already fills the
        // template.
        const auto boxBefore = testSupport::toJson (rig.box (1));
        const auto templateBefore = testSupport::toJson (rig.lastLoop());

        loopBoxEditorTest::Rig::clear (e.bpmTextEditor);
        loopBoxEditorTest::Rig::type (e.bpmTextEditor, c.typed);
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.field));

        if (c.applied)
        {
            EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::obpm], 120.0);
            EXPECT_EQ ((int) rig.box (1)[ids::bpm], 120);
        }
        else
        {
            EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore);
            EXPECT_EQ (testSupport::toJson (rig.lastLoop()), templateBefore);
            EXPECT_DOUBLE_EQ (e.originalBpm, 100.0);
            EXPECT_DOUBLE_EQ (e.currentBpm, 100.0);
        }
    }
}

TEST (LoopBoxEditorTempo, TheSourceButtonTakesItsFiveSourcesInTurn)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    // A fractional project tempo, to show that the editor works with the whole number 100. It also
    // differs from the box's 110 and from the 96 that the length gives, so these sources can be
    // told apart.
    rig.context().settings.setProperty (ids::bpm, 100.5, nullptr);
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 110, "obpm": 110, "length": 2)", 5.0);
    auto& e = rig.e();
    ASSERT_EQ (e.projectBpm, 100);
    ASSERT_EQ (e.autoBpmBtn.text, "Auto L");

    // Computed with the resolver itself because its input includes the path shown for the rig's
    // file. The other arguments are the 0 that getMetadataTempo() gives for this file, the
    // project's 100 and the file's 5 s.
    const auto byDefault = (int) FileNameTempo::resolveTempo (e.pathField.getText(), 0, 100, 5.0);

    struct Press
    {
        const char* source;
        int tempo; ///< "obpm" (and "bpm") after the press
        int bars; ///< -1: not checked
        const char* text; ///< shown after the press
        const char* tooltip;
    };

    // The label names the source that the next press will use, so each row holds the result of one
    // source and the label of the following one. Length: 2 bars are 8 beats in 5 s, 8 x 60 / 5 =
    // 96. Initial returns to the 110 read at load, although the presses before it have overwritten
    // the box's "obpm". The sixth press shows that the cycle wraps round.
    const std::vector<Press> presses {
        { "length", 96, 2, "Auto A", "Set BPM based on acidized metadata" },
        { "metadata (none)", 96, 2, "Auto D", "Automatic Set BPM using default algorithm" },
        { "default", byDefault, -1, "Auto P", "Set BPM to project BPM" },
        { "project", 100, 2, "Auto I", "Set BPM to initial loaded value" },
        { "initial", 110, 2, "Auto L", "Set BPM based on sample length" },
        { "length again", 96, 2, "Auto A", "Set BPM based on acidized metadata" },
    };

    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.source);
        const auto boxBefore = testSupport::toJson (rig.box (1));
        loopBoxEditorTest::Rig::click (e.autoBpmBtn);

        EXPECT_EQ (e.autoBpmBtn.text, juce::String (p.text));
        EXPECT_EQ (e.autoBpmBtn.getTooltip(), juce::String (p.tooltip));
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (p.tempo));
        EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::obpm], p.tempo);
        EXPECT_EQ ((int) rig.box (1)[ids::bpm], p.tempo);
        EXPECT_DOUBLE_EQ (e.originalBpm, p.tempo);

        if (p.bars >= 0)
        {
            EXPECT_EQ ((int) rig.box (1)[ids::length], p.bars);
        }

        if (juce::String (p.source) == "metadata (none)")
        {
            EXPECT_EQ (e.getMetadataTempo(), 0);
            EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore) << "only the label moved";
        }
    }
}

TEST (LoopBoxEditorTempo, TheAcidTempoIsTakenWhenTheFileHasOne)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        const char* name;
        const char* acidTempo; ///< nullptr: no acid chunk
        int metadataTempo;
        int afterAcid;
    };

    // Without an acid tempo the second press has nothing to take and the 80 from the first press
    // (8 beats in 6 s) stays. With one, 96 replaces it; 6 s are then 2.4 bars and the length
    // remains 2.
    const Case cases[] {
        { "no acid chunk", nullptr, 0, 80 },
        { "acid tempo 96", "96", 96, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        juce::StringPairArray metadata;

        if (c.acidTempo != nullptr)
        {
            metadata.set ("acid tempo", c.acidTempo);
            metadata.set ("acid numerator", "4");
            metadata.set ("acid denominator", "4");
            metadata.set ("acid beats", "8");
        }

        // 6 s: the length suggests 80 BPM, so the acid tempo shows as its own.
        loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 100, "obpm": 100, "length": 2)", 6.0,
                                     loopBoxEditorTest::Sound::silent, metadata);
        auto& e = rig.e();
        EXPECT_EQ (e.getMetadataTempo(), c.metadataTempo);

        loopBoxEditorTest::Rig::click (e.autoBpmBtn);
        ASSERT_DOUBLE_EQ ((double) rig.box (1)[ids::obpm], 80.0);
        const auto boxBefore = testSupport::toJson (rig.box (1));

        loopBoxEditorTest::Rig::click (e.autoBpmBtn);
        EXPECT_EQ (e.autoBpmBtn.text, "Auto D");
        EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::obpm], c.afterAcid);
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.afterAcid));
        EXPECT_EQ ((int) rig.box (1)[ids::length], 2);

        if (c.metadataTempo == 0)
        {
            EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore);
        }
    }
}

TEST (LoopBoxEditorTempo, LoopTimingFollowsTheTempoAndTheConvertedAudio)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 96, "obpm": 96, "length": 2)", 5.0);
    auto& e = rig.e();

    // 2 bars at 96 BPM are the file's 5 s.
    EXPECT_DOUBLE_EQ (e.fileDuration, 5.0);
    EXPECT_DOUBLE_EQ (e.bufferDuration, 5.0);
    EXPECT_DOUBLE_EQ (e.expectedDuration, 5.0);
    EXPECT_TRUE (e.lengthMatchesBars);
    EXPECT_DOUBLE_EQ (e.durationRatio, 1.0);
    EXPECT_DOUBLE_EQ (e.loopLengthSamples, 5.0 * loopBoxEditorTest::rate);

    // Converted to 120 BPM: the loader's stretch leaves 4 s of audio, which are the 2 bars.
    loopBoxEditorTest::Rig::clickLamp (e.processing.tempoChangeKnob);
    ASSERT_TRUE (e.processing.tempoChangeKnob.isKnobEnabled());
    e.processing.tempoChangeKnob.setValue (120, true);
    loopBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    ASSERT_TRUE (rig.waitIdle());

    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::tempoRatio], 0.8);
    EXPECT_EQ ((int) rig.box (1)[ids::bpm], 120);
    // The ratio 96 / 120 = 0.8 turns 5 s into 4 s. The stretched audio may miss that by 0.01 s,
    // which is 0.0025 of 4 s and so the tolerance of the ratio below.
    EXPECT_NEAR (e.bufferDuration, 4.0, 0.01);
    EXPECT_DOUBLE_EQ (e.expectedDuration, 4.0);
    EXPECT_NEAR (e.durationRatio, 1.0, 0.0025);
    // The loop spans the audio as it really came out of the stretch, so the two lengths are
    // compared with each other and not with an exact 4 s.
    EXPECT_NEAR (e.loopLengthSamples, e.bufferLength, 1.0e-6 * e.bufferLength);
    EXPECT_EQ (rig.hides, 1) << "Apply's spinner went away";
}

TEST (LoopBoxEditorTempo, CancelRestoresTheAppliedTempo)
{
    struct Case
    {
        const char* name;
        const char* keys;
        int turnedTo;
        double expectedTurned; ///< 2 bars at the knob's tempo
        double currentAfter, expectedAfter;
        int knobAfter;
        bool knobOnAfter;
    };

    // Two bars of 4/4 last 480 / tempo seconds: 5 at 96, 4 at 120, 3.2 at 150. The first box has
    // no ratio, so Cancel must also switch the knob off again; the second goes back to its applied
    // 120, not to the original 96.
    const Case cases[] {
        { "tempo change off", R"(, "bpm": 96, "obpm": 96, "length": 2)", 120, 4.0, 96.0, 5.0, 96, false },
        { "tempo change applied", R"(, "bpm": 120, "obpm": 96, "length": 2, "tempoRatio": 0.8)", 150, 3.2, 120.0, 4.0, 120, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        loopBoxEditorTest::openLoop (rig, 1, c.keys, 5.0);
        auto& e = rig.e();
        const auto boxBefore = testSupport::toJson (rig.box (1));
        ASSERT_DOUBLE_EQ (e.expectedDuration, c.expectedAfter);

        // A click on the lamp toggles it, so the case that opens with the knob on must skip it or
        // the tempo change would go off.
        if (! e.processing.tempoChangeKnob.isKnobEnabled())
            loopBoxEditorTest::Rig::clickLamp (e.processing.tempoChangeKnob);

        e.processing.tempoChangeKnob.setValue (c.turnedTo, true);
        // The turned tempo already counts for the timing before Apply, which gives Cancel
        // something to undo.
        e.recomputeLoopTiming();
        ASSERT_DOUBLE_EQ (e.expectedDuration, c.expectedTurned);

        loopBoxEditorTest::Rig::click (e.processing.cancelFiltersBtn);

        EXPECT_DOUBLE_EQ (e.currentBpm, c.currentAfter);
        EXPECT_DOUBLE_EQ (e.expectedDuration, c.expectedAfter);
        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.knobAfter);
        EXPECT_EQ (e.processing.tempoChangeKnob.isKnobEnabled(), c.knobOnAfter);
        EXPECT_FALSE (e.dirty);
        EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore) << "Cancel writes nothing";
    }
}
