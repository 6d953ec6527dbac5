/*
 * Opens stored loop boxes in the editor and checks what loading makes of them: the values on the
 * controls, the timing worked out from them, the resolved file and the template kept as the last
 * loop. The box is written as JSON first, then openAndWait() loads it, and only then are the
 * editor's fields read. Values that make no sense are replaced or limited on reading, so that the
 * timing stays finite. Most tests build a new rig for each case, because project settings and
 * loaded slots would otherwise carry over.
 */
#include "LoopBoxEditorRig.h"

//==============================================================================
TEST (LoopBoxEditorSetBox, TempoAndProcessingKeysShowOnTheControls)
{
    namespace ids = loopBoxEditorTest::ids;

    // What the box holds and what the controls show for it. The text field shows the original
    // tempo, the tempo knob the current one; each On flag says whether its knob is enabled.
    struct Case
    {
        const char* name;
        const char* keys;
        const char* field;
        int tempo;
        bool tempoOn;
        int pitch, fine;
        bool pitchOn;
        int loPass;
        bool loPassOn;
    };

    // The tempo knob is on when the two tempos differ, as in 90 / 120 = 0.75. A transpose of -2.3
    // splits into -2 on the main knob and -30 hundredths on the fine one, both with the same sign.
    const std::vector<Case> cases {
        // Without "lpf" the inactive Lo Pass rests at 640 Hz, as Hi Pass does
        // (only its double-click reset goes to 20 kHz).
        { "bpm without obpm", R"("bpm": 90)", "90", 90, false, 0, 0, false, 640, false },
        { "obpm and ratio", R"("bpm": 120, "obpm": 90, "tempoRatio": 0.75)", "90", 120, true, 0, 0, false, 640, false },
        { "transpose", R"("bpm": 120, "obpm": 120, "transpose": -2.3)", "120", 120, false, -2, -30, true, 640, false },
        { "no lpf", R"("bpm": 120, "obpm": 120)", "120", 120, false, 0, 0, false, 640, false },
        { "lpf", R"("bpm": 120, "obpm": 120, "lpf": 5000)", "120", 120, false, 0, 0, false, 5000, true },
    };

    // One rig serves all the cases here, so each load must also clear what the one before it left
    // on the controls.
    loopBoxEditorTest::Rig rig;
    const auto wav = loopBoxEditorTest::writeLoop (rig.file ("loop.wav"), 2.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.put (1, juce::String (R"({"type": 6, "name": "Loop", "length": 1, )") + c.keys + "}", wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.field));
        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.tempo);
        EXPECT_EQ (e.processing.tempoChangeKnob.isKnobEnabled(), c.tempoOn);
        EXPECT_EQ (e.processing.transposeKnob.value, c.pitch);
        EXPECT_EQ (e.processing.transposeFineKnob.value, c.fine);
        EXPECT_EQ (e.processing.transposeKnob.isKnobEnabled(), c.pitchOn);
        EXPECT_EQ (e.processing.loPassKnob.value, c.loPass);
        EXPECT_EQ (e.processing.loPassKnob.isKnobEnabled(), c.loPassOn);
        // The template gets the key only with an active filter; the resting 640 on the knob is not
        // stored.
        EXPECT_EQ (rig.lastLoop().hasProperty (ids::lpf), c.loPassOn);
        // Filling the controls from the box must not count as an edit.
        EXPECT_FALSE (e.dirty);
        EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());

        // Every load starts the source button over, also after a press moved it on.
        EXPECT_EQ (e.autoBpmBtn.text, "Auto L");
        EXPECT_EQ (e.tempoSourceMode, 0);
        // Also prepares the next case: its load finds the button moved on and has to bring it back
        // to "Auto L".
        loopBoxEditorTest::Rig::click (e.autoBpmBtn);
        EXPECT_EQ (e.autoBpmBtn.text, "Auto A");
    }
}

// Each case spoils one value, mostly beside good ones, and states what the editor uses in its
// place.
TEST (LoopBoxEditorSetBox, OutsideValuesReadAsTheEditorStatesThem)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        const char* name;
        const char* keys;
        int timeSigNumerator;
        double currentBpm, originalBpm;
        const char* field;
        int beatsPerBar, lengthBars, group;
        int tempo;
        bool tempoOn;
    };

    // An unusable bpm becomes 100, and an unusable obpm follows the bpm, as 90 does for -5. The
    // numerator falls back to 4 and the length to 1, and the group is held within 1 to 8. The knob
    // stops at 50 and 200 while currentBpm keeps the stored 30 or 240.
    const std::vector<Case> cases {
        { "bpm 0", R"("bpm": 0, "length": 1)", 4, 100, 100, "100", 4, 1, 1, 100, false },
        { "bpm text", R"("bpm": "fast", "length": 1)", 4, 100, 100, "100", 4, 1, 1, 100, false },
        { "obpm -5", R"("bpm": 90, "obpm": -5, "length": 1)", 4, 90, 90, "90", 4, 1, 1, 90, false },
        { "timeSigNumerator 0", R"("bpm": 120, "obpm": 120, "length": 1)", 0, 120, 120, "120", 4, 1, 1, 120, false },
        { "length -2", R"("bpm": 120, "obpm": 120, "length": -2)", 4, 120, 120, "120", 4, 1, 1, 120, false },
        { "group 9", R"("bpm": 120, "obpm": 120, "length": 1, "group": 9)", 4, 120, 120, "120", 4, 1, 8, 120, false },
        { "group 0", R"("bpm": 120, "obpm": 120, "length": 1, "group": 0)", 4, 120, 120, "120", 4, 1, 1, 120, false },
        { "tempoRatio 0", R"("bpm": 120, "obpm": 120, "length": 1, "tempoRatio": 0)", 4, 120, 120, "120", 4, 1, 1, 120, false },
        { "knob above 200", R"("bpm": 240, "obpm": 120, "length": 1, "tempoRatio": 0.5)", 4, 240, 120, "120", 4, 1, 1, 200, true },
        { "knob below 50", R"("bpm": 30, "obpm": 120, "length": 1, "tempoRatio": 4)", 4, 30, 120, "120", 4, 1, 1, 50, true },
        // A tempo beyond an int is none, as the loop player reads it.
        { "bpm beyond an int", R"("bpm": 1e300, "length": 1)", 4, 100, 100, "100", 4, 1, 1, 100, false },
        { "obpm beyond an int", R"("bpm": 90, "obpm": 1e300, "length": 1)", 4, 90, 90, "90", 4, 1, 1, 90, false },
        { "bpm just beyond an int", R"("bpm": 3e9, "length": 1)", 4, 100, 100, "100", 4, 1, 1, 100, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        // Set before the box is opened, since the editor takes the beats per bar from the project
        // while loading.
        rig.context().settings.setProperty (ids::timeSigNumerator, c.timeSigNumerator, nullptr);
        const auto wav = loopBoxEditorTest::writeLoop (rig.file ("loop.wav"), 2.0);
        rig.put (1, juce::String (R"({"type": 6, "name": "Loop", )") + c.keys + "}", wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        EXPECT_DOUBLE_EQ (e.currentBpm, c.currentBpm);
        EXPECT_DOUBLE_EQ (e.originalBpm, c.originalBpm);
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.field));
        EXPECT_EQ (e.beatsPerBar, c.beatsPerBar);
        EXPECT_EQ (e.lengthBars, c.lengthBars);
        EXPECT_EQ (e.durationCombo.selectedId, c.lengthBars);
        EXPECT_EQ (e.group, c.group);
        EXPECT_EQ (e.groupCombo.selectedId, c.group);
        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.tempo);
        EXPECT_EQ (e.processing.tempoChangeKnob.isKnobEnabled(), c.tempoOn);

        // The loop's timing from what was read: bars x beats x 60 / tempo.
        EXPECT_NEAR (e.expectedDuration, c.lengthBars * c.beatsPerBar * 60.0 / c.currentBpm, 1.0e-9);
        // A tempo or length of 0 let through would show up here as an infinite or undefined ratio.
        // With the fallback of 100 bpm, one bar of four beats lasts 2.4 s.
        EXPECT_TRUE (std::isfinite (e.durationRatio));
        EXPECT_TRUE (std::isfinite (e.loopLengthSamples));
        EXPECT_GT (e.loopLengthSamples, 0.0);
    }
}

// "Auto P" takes the project tempo the players play: one beyond an int
// (casting it was undefined) is none, and the players' default shows.
TEST (LoopBoxEditorSetBox, TheProjectTempoSourceTakesTheTempoThePlayersPlay)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        const char* name;
        juce::var stored;
        const char* field;
    };

    // The fraction is cut, not rounded: 87.5 shows as 87. The text is 2^32 + 120, so a conversion
    // that wrapped around would show 120 instead of the default 100.
    const Case cases[] = { { "whole", 90, "90" },
                           { "a fraction", 87.5, "87" },
                           { "beyond an int", 1.0e300, "100" },
                           { "a text beyond an int", "4294967416", "100" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        rig.context().settings.setProperty (ids::bpm, c.stored, nullptr);
        const auto wav = loopBoxEditorTest::writeLoop (rig.file ("loop.wav"), 2.0);
        // The box's own 120 differs from every expected field, so a press that changed nothing
        // cannot pass.
        rig.put (1, R"({"type": 6, "name": "Loop", "bpm": 120, "obpm": 120, "length": 1})", wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        // The label names the source the next press will take. Three presses bring it to "Auto P",
        // and the fourth one uses the project tempo.
        for (int i = 0; i < 3; ++i)
            loopBoxEditorTest::Rig::click (e.autoBpmBtn);

        ASSERT_EQ (e.autoBpmBtn.text, "Auto P");
        loopBoxEditorTest::Rig::click (e.autoBpmBtn);
        EXPECT_EQ (e.bpmTextEditor.getText(), juce::String (c.field));
    }
}

// A relative path only means something next to its project's folder. The template outlives the
// project, so loading has to write the full path into it while the box keeps the short one.
TEST (LoopBoxEditorSetBox, ARelativePathReachesTheTemplateAbsoluteAndStaysValidInAnotherProject)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    auto& settings = rig.context().settings;
    const auto documents = rig.file ("songs");
    const auto wav = loopBoxEditorTest::writeLoop (documents.getChildFile ("loops/a.wav"), 1.0);
    settings.setProperty (ids::relativePaths, true, nullptr);
    settings.setProperty (ids::docFolder, documents.getFullPathName(), nullptr);

    rig.put (1, R"({"type": 6, "name": "A", "bpm": 120, "obpm": 120, "length": 1, "filePath": "loops/a.wav"})");
    ASSERT_TRUE (rig.openAndWait (1));
    auto& e = rig.e();

    // Paths are compared as File objects, so a difference in how the same path is written does not
    // matter.
    EXPECT_EQ (juce::File (e.resolvedPath), wav);
    EXPECT_EQ (rig.box (1)[ids::filePath].toString(), "loops/a.wav") << "the box keeps its stored form";
    const auto templatePath = rig.lastLoop()[ids::filePath].toString();
    EXPECT_TRUE (juce::File::isAbsolutePath (templatePath)) << templatePath;
    EXPECT_EQ (juce::File (templatePath), wav);
    EXPECT_EQ (juce::File (rig.slotFile (1)), wav);

    // Another project, in another folder: a loop box made from the template names the same file.
    const auto otherDocuments = rig.file ("other");
    ASSERT_TRUE (otherDocuments.createDirectory());
    // From here a relative "loops/a.wav" would point into the new folder, where no such file
    // exists, so only an absolute template path can still find the audio.
    settings.setProperty (ids::docFolder, otherDocuments.getFullPathName(), nullptr);
    rig.context().projectData = testSupport::makePagesProject();
    auto& made = rig.put (5, R"({"type": 0})");
    ASSERT_TRUE (BoxFactory::createLoopBox (made, rig.lastLoop(), 5));
    EXPECT_EQ (juce::File (made[ids::filePath].toString()), wav);

    // Loading proves more than the path text: the slot must end up with audio from the first
    // project's file.
    ASSERT_TRUE (rig.loader().startLoadBox (made, false));
    ASSERT_TRUE (rig.waitForLoader());
    EXPECT_EQ (juce::File (rig.slotFile (5)), wav) << "the new box plays the template's file";
}

// An empty path can never load, so opening the box records the error in it. A file that is missing
// now may come back, so the box's mark is left exactly as it was, absent, false or true.
TEST (LoopBoxEditorSetBox, AnEmptyPathMarksTheBoxAMissingFileLeavesIt)
{
    namespace ids = loopBoxEditorTest::ids;

    struct Case
    {
        const char* name;
        const char* path; ///< "missing": a file of the test folder that does not exist
        int error; ///< "error" before: -1 absent, 0 false, 1 true
        int errorAfter;
    };

    const Case cases[] {
        { "empty path", "", -1, 1 },
        { "empty path, marked false", "", 0, 1 },
        { "missing, unmarked", "missing", -1, -1 },
        { "missing, marked", "missing", 1, 1 },
        { "missing, marked false", "missing", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        auto& box = rig.put (1, R"({"type": 6, "name": "x", "bpm": 120, "obpm": 120, "length": 1})");
        const auto path = juce::String (c.path) == "missing" ? rig.file ("gone.wav").getFullPathName() : juce::String();
        // Changes the stored box itself, as the var and the project share one object; this has to
        // happen before the editor opens it.
        box.getDynamicObject()->setProperty (ids::filePath, path);

        if (c.error >= 0)
            box.getDynamicObject()->setProperty (ids::error, c.error == 1);

        ASSERT_TRUE (rig.openAndWait (1));

        // Absent and false are different results here: the unmarked box with a missing file must
        // not gain the key at all.
        EXPECT_EQ (rig.box (1).hasProperty (ids::error), c.errorAfter >= 0);

        if (c.errorAfter >= 0)
        {
            EXPECT_TRUE (rig.box (1)[ids::error].isBool());
            EXPECT_EQ ((bool) rig.box (1)[ids::error], c.errorAfter == 1);
        }

        EXPECT_FALSE (rig.context().hasSlot (1));
        // Loading counts as finished even without audio, but there is no slot, no waveform and
        // nothing to convert.
        EXPECT_TRUE (rig.e().loaded);
        EXPECT_TRUE (rig.e().convertToSampleBtn.isDisabled());
        EXPECT_FALSE (rig.e().waveform.isReady());

        if (path.isEmpty())
        {
            // The stored 120 bpm and one bar would give 2 s; without a path the editor does not
            // get as far as working that out.
            EXPECT_EQ (rig.e().expectedDuration, 0.0);
        }
    }
}
