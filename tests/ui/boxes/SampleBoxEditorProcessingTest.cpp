/*
 * Drives the processing knobs of the sample editor through their whole cycle: a lamp click
 * switches a knob on or off, a new value marks the editor dirty, and Apply or Cancel ends the
 * edit. Apply writes the keys into the box and the last-sample template at once, then leaves the
 * conversion to the loader, so a test has to wait for idle before it reads the new length. Cancel
 * puts knobs and chart back to what the box holds and starts no job. Each test builds its own rig
 * with a tone file, whose known length makes the stretched length predictable.
 */
#include "SampleBoxEditorRig.h"

//==============================================================================
TEST (SampleBoxEditorProcessing, PitchAndFineTuneMakeTheTransposeAndComeBackOnReopening)
{
    namespace ids = sampleBoxEditorTest::ids;

    struct Case
    {
        int pitch, fine;
        // Pitch plus a hundredth of Fine Tune, except that a fine value of 50 or -50 counts as
        // 0.499 or -0.499.
        double transpose;
    };

    // With 2 and 50 the box gets 2 + 0.499 = 2.499, and with -3 and 50 it gets -3 + 0.499 =
    // -2.501. The nearest whole number is then still the pitch that was set: 2.499 leads back to 2
    // and a rest of 49.9, shown as 50. A plain 2.5 would lie halfway between two pitches. The last
    // case, 1 + 0.25, stays as it is.
    const Case cases[] {
        { -3, 50, -2.501 },
        { 5, -50, 4.501 },
        { 2, 50, 2.499 },
        { 0, -50, -0.499 },
        { 1, 25, 1.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pitch) + " " + juce::String (c.fine));
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 0.5);
        auto& e = rig.e();
        rig.render();

        rig.clickLamp (e.processing.transposeKnob);
        ASSERT_TRUE (e.processing.transposeKnob.isKnobEnabled());
        EXPECT_TRUE (e.processing.transposeFineKnob.isKnobEnabled()) << "Fine Tune switches with Pitch";
        e.processing.transposeKnob.setValue (c.pitch, true);
        e.processing.transposeFineKnob.setValue (c.fine, true);
        EXPECT_TRUE (e.dirty);
        EXPECT_FALSE (rig.box (1).hasProperty (ids::transpose)) << "nothing before Apply";
        EXPECT_FALSE (e.processing.applyFiltersBtn.isDisabled());

        sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
        ASSERT_TRUE (rig.waitIdle());
        // The tolerance is far below the 0.001 that separates 2.499 from 2.5, so a value without
        // that offset fails here.
        EXPECT_NEAR ((double) rig.box (1)[ids::transpose], c.transpose, 1.0e-5);
        EXPECT_NEAR ((double) rig.lastSample()[ids::transpose], c.transpose, 1.0e-5);
        EXPECT_TRUE (rig.box (1)[ids::transpose].isDouble());

        // Both knobs are moved off their values without a notice, so the checks after reopening
        // can only pass if the editor reads them back from the box.
        rig.e().processing.transposeKnob.setValue (0, false);
        rig.e().processing.transposeFineKnob.setValue (0, false);
        ASSERT_TRUE (rig.openAndWait (1));
        EXPECT_EQ (e.processing.transposeKnob.value, c.pitch);
        EXPECT_EQ (e.processing.transposeFineKnob.value, c.fine);
        EXPECT_TRUE (e.processing.transposeKnob.isKnobEnabled());
    }
}

TEST (SampleBoxEditorProcessing, TheTempoPercentMakesTheRatioAndStretchesTheAudio)
{
    namespace ids = sampleBoxEditorTest::ids;

    struct Case
    {
        int percent;
        // Length of the new audio divided by the length of the old, which is 100 / percent: a
        // higher tempo gives shorter audio.
        double ratio;
    };

    // 80 percent gives 100 / 80 = 1.25 and 200 percent gives 0.5. 83 has no finite decimal ratio,
    // so it shows that 1.2048... is rounded back to 83 when the box is opened again.
    for (const auto& c : { Case { 80, 1.25 }, Case { 200, 0.5 }, Case { 83, 100.0 / 83.0 } })
    {
        SCOPED_TRACE (c.percent);
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0);
        auto& e = rig.e();
        rig.render();

        rig.clickLamp (e.processing.tempoChangeKnob);
        ASSERT_TRUE (e.processing.tempoChangeKnob.isKnobEnabled());
        e.processing.tempoChangeKnob.setValue (c.percent, true);
        sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
        // Checked before the wait, because the spinner goes up within the click itself.
        EXPECT_TRUE (rig.spinners.contains ("Applying Filters"));
        ASSERT_TRUE (rig.waitIdle());

        EXPECT_NEAR ((double) rig.box (1)[ids::tempoRatio], c.ratio, 1.0e-9);
        EXPECT_NEAR ((double) rig.lastSample()[ids::tempoRatio], c.ratio, 1.0e-9);
        // One second is 48000 frames, so 80 percent should give about 60000 and 200 percent about
        // 24000. The stretch need not hit the frame exactly, hence 480 frames (10 ms) of room.
        EXPECT_NEAR (e.sampleLength, 48000.0 * c.ratio, 480.0) << "the loader stretched the audio";
        EXPECT_EQ (rig.hides, 1);

        ASSERT_TRUE (rig.openAndWait (1));
        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.percent);
    }
}

TEST (SampleBoxEditorProcessing, ApplyWritesAndRemovesTheKeysInOrderAndStartsOneJob)
{
    namespace ids = sampleBoxEditorTest::ids;
    // keysAmong reports the keys in the order the object holds them, not in the order of this
    // list, so comparing its text checks the order of writing too.
    const juce::StringArray processingKeys { "lpf", "hpf", "tempoRatio", "transpose" };

    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0);
    auto& e = rig.e();
    auto& loader = rig.loader();
    rig.render();

    // All four on, in another order than the box takes them.
    for (auto* knob : { &e.processing.transposeKnob, &e.processing.tempoChangeKnob, &e.processing.hiPassKnob, &e.processing.loPassKnob })
        rig.clickLamp (*knob);

    e.processing.loPassKnob.setValue (5000, true);
    e.processing.hiPassKnob.setValue (100, true);
    e.processing.tempoChangeKnob.setValue (80, true);
    e.processing.transposeKnob.setValue (2, true);
    // Counted after the box was opened, so that only files written by Apply make a difference
    // below.
    const auto cacheFilesBefore = loader.getWrittenCacheFiles().size();

    sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    // These four states hold as soon as the click returns, while the conversion is still to come:
    // nothing is left to apply or cancel, but the audio is still being reloaded.
    EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());
    EXPECT_TRUE (e.processing.cancelFiltersBtn.isDisabled());
    EXPECT_FALSE (e.dirty);
    EXPECT_TRUE (e.reloading);
    ASSERT_TRUE (rig.waitIdle());

    EXPECT_EQ (sampleBoxEditorTest::keysAmong (rig.box (1), processingKeys), "lpf,hpf,tempoRatio,transpose");
    EXPECT_EQ (sampleBoxEditorTest::keysAmong (rig.lastSample(), processingKeys), "lpf,hpf,tempoRatio,transpose");
    EXPECT_EQ ((int) rig.box (1)[ids::lpf], 5000);
    EXPECT_EQ ((int) rig.box (1)[ids::hpf], 100);
    EXPECT_TRUE (rig.box (1)[ids::lpf].isInt());
    EXPECT_NEAR ((double) rig.box (1)[ids::tempoRatio], 1.25, 1.0e-9);
    EXPECT_NEAR ((double) rig.box (1)[ids::transpose], 2.0, 1.0e-9);
    EXPECT_EQ (loader.getWrittenCacheFiles().size(), cacheFilesBefore + 1) << "one conversion";
    // 48000 frames times 1.25 is 60000. The transpose of 2 adds nothing to that, as it changes the
    // pitch and not the length.
    EXPECT_NEAR (rig.slotLength (1), 60000.0, 480.0);
    EXPECT_EQ (rig.spinners.joinIntoString ("|"), "Applying Filters");
    EXPECT_EQ (rig.hides, 1);

    // All four off: Apply removes them from both and converts back.
    for (auto* knob : { &e.processing.loPassKnob, &e.processing.hiPassKnob, &e.processing.tempoChangeKnob, &e.processing.transposeKnob })
        rig.clickLamp (*knob);

    sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    ASSERT_TRUE (rig.waitIdle());
    EXPECT_EQ (sampleBoxEditorTest::keysAmong (rig.box (1), processingKeys), "");
    EXPECT_EQ (sampleBoxEditorTest::keysAmong (rig.lastSample(), processingKeys), "");
    // Without keys the slot has its plain length again, so one frame of tolerance is enough here,
    // unlike after a stretch.
    EXPECT_NEAR (rig.slotLength (1), 48000.0, 1.0);
    // The counter runs on from the first Apply, so 2 means one hide for each of the two.
    EXPECT_EQ (rig.hides, 2);
}

TEST (SampleBoxEditorProcessing, ApplyWhileTheLoaderIsBusyConvertsOnceItIsIdle)
{
    namespace ids = sampleBoxEditorTest::ids;

    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0);
    auto& e = rig.e();
    auto& loader = rig.loader();
    rig.render();

    // Another box's long conversion keeps the loader busy.
    const auto other = sampleBoxEditorTest::writeTone (rig.file ("other.wav"), 6.0, 2);
    // The ratio of 1.5 on six seconds of stereo makes this a real conversion, long enough to be
    // running still when Apply is clicked.
    rig.put (2, R"({"type": 5, "name": "Other", "tempoRatio": 1.5})", other.getFullPathName());
    ASSERT_TRUE (loader.startLoadBox (rig.box (2), true));
    // If the loader were already idle here, the rest would pass without any waiting having been
    // tested.
    ASSERT_TRUE (loader.isBusy());
    // Box 2's job is under way but its file is not counted yet, which is why the total at the end
    // rises by 2 and not by 1.
    const auto cacheFilesBefore = loader.getWrittenCacheFiles().size();

    rig.clickLamp (e.processing.tempoChangeKnob);
    e.processing.tempoChangeKnob.setValue (80, true);
    sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);

    // Written at once; the conversion waits for the loader.
    EXPECT_NEAR ((double) rig.box (1)[ids::tempoRatio], 1.25, 1.0e-9);
    EXPECT_TRUE (e.reloading);
    EXPECT_TRUE (loader.isBusy());
    // Box 1 keeps playing its old audio of 48000 frames until its own turn comes.
    EXPECT_NEAR (rig.slotLength (1), 48000.0, 1.0);

    ASSERT_TRUE (rig.waitIdle());
    ASSERT_TRUE (rig.waitForLoader());
    EXPECT_TRUE (rig.context().hasSlot (2));
    EXPECT_NEAR (rig.slotLength (1), 60000.0, 480.0) << "box 1 was converted after box 2";
    // The editor has to take over the length of the converted slot, not the one it had when Apply
    // was clicked.
    EXPECT_NEAR (e.sampleLength, rig.slotLength (1), 0.5);
    EXPECT_EQ (loader.getWrittenCacheFiles().size(), cacheFilesBefore + 2);
    EXPECT_EQ (rig.hides, 1);
    EXPECT_FALSE (e.reloading);
}

TEST (SampleBoxEditorProcessing, CancelRestoresKnobsSwitchesAndChartAndWritesNothing)
{
    namespace ids = sampleBoxEditorTest::ids;

    sampleBoxEditorTest::Rig rig;
    // The ratio of 1.25 shows as 100 / 1.25 = 80 on the tempo knob. There is no transpose key, so
    // Pitch and Fine Tune start at 0 and off.
    sampleBoxEditorTest::openToneBox (rig, 1, R"(, "hpf": 300, "lpf": 5000, "tempoRatio": 1.25)");
    auto& e = rig.e();
    rig.render();

    const auto boxBefore = testSupport::toJson (rig.box (1));
    const auto templateBefore = testSupport::toJson (rig.lastSample());
    const auto chartBefore = testSupport::renderComponent (e.processing.filtersChart);
    // The chart's mode follows the two filters: 3 when both are on and the high-pass lies below
    // the low-pass (300 under 5000), 4 when they have crossed (8000 over 5000), and 2 when the
    // high-pass is on alone.
    ASSERT_EQ (e.processing.filtersChart.mode, 3);
    ASSERT_TRUE (e.processing.filtersChart.hasSpectrum);

    e.processing.hiPassKnob.setValue (8000, true);
    EXPECT_EQ (e.processing.filtersChart.mode, 4);
    rig.clickLamp (e.processing.loPassKnob);
    EXPECT_EQ (e.processing.filtersChart.mode, 2);
    // The lamps toggle, so this click switches the tempo off, while the next one switches the
    // transpose on. Cancel thus has to undo a change in both directions.
    rig.clickLamp (e.processing.tempoChangeKnob);
    rig.clickLamp (e.processing.transposeKnob);
    e.processing.transposeKnob.setValue (3, true);
    e.processing.transposeFineKnob.setValue (-20, true);
    // Proves that the edits are visible in the picture. Without it, the equal pictures after
    // Cancel would say nothing.
    EXPECT_FALSE (testSupport::sameImage (chartBefore, testSupport::renderComponent (e.processing.filtersChart)));
    ASSERT_FALSE (e.processing.cancelFiltersBtn.isDisabled());

    sampleBoxEditorTest::Rig::click (e.processing.cancelFiltersBtn);

    EXPECT_EQ (e.processing.hiPassKnob.value, 300);
    EXPECT_TRUE (e.processing.hiPassKnob.isKnobEnabled());
    EXPECT_EQ (e.processing.loPassKnob.value, 5000);
    EXPECT_TRUE (e.processing.loPassKnob.isKnobEnabled());
    EXPECT_EQ (e.processing.tempoChangeKnob.value, 80);
    EXPECT_TRUE (e.processing.tempoChangeKnob.isKnobEnabled());
    EXPECT_EQ (e.processing.transposeKnob.value, 0);
    EXPECT_EQ (e.processing.transposeFineKnob.value, 0);
    EXPECT_FALSE (e.processing.transposeKnob.isKnobEnabled());
    EXPECT_FALSE (e.processing.transposeFineKnob.isKnobEnabled());
    EXPECT_EQ (e.processing.filtersChart.mode, 3);
    EXPECT_EQ (e.processing.filtersChart.highPassHz, 300);
    EXPECT_EQ (e.processing.filtersChart.lowPassHz, 5000);
    EXPECT_TRUE (testSupport::sameImage (chartBefore, testSupport::renderComponent (e.processing.filtersChart)));
    EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());
    EXPECT_TRUE (e.processing.cancelFiltersBtn.isDisabled());
    EXPECT_FALSE (e.dirty);
    EXPECT_FALSE (e.reloading);
    // Compared as whole JSON texts, so a key that was added, lost or moved shows up as well as a
    // changed value.
    EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore);
    EXPECT_EQ (testSupport::toJson (rig.lastSample()), templateBefore);
    EXPECT_TRUE (rig.spinners.isEmpty());
}
