/*
 * Follows playback from the editor's buttons and waveform into the sample player and back. Play
 * swaps the buttons on the click, while stopping a sounding slot leaves the swap to a later timer
 * tick. Tests that depend on single ticks stop the timer and call timerCallback themselves; those
 * that change the tempo keep it and run the message loop until the reload has ended. Playback
 * advances only when the rig renders, so positions read without rendering in between are exact.
 */
#include "SampleBoxEditorActionsRig.h"

//==============================================================================
TEST (SampleBoxEditorPlay, PlayWithPendingChangesAppliesThemFirstAndPlaysFromTheStart)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SamplePlayPending");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.render (1);
    auto& editor = *rig.editor;
    ASSERT_DOUBLE_EQ (editor.sampleLength, 48000.0);

    // Tempo 80 %: the audio becomes 1.25 times as long once applied.
    t::switchKnob (editor.processing.tempoChangeKnob);
    ASSERT_TRUE (editor.processing.tempoChangeKnob.isKnobEnabled());
    editor.processing.tempoChangeKnob.setValue (80, true);
    ASSERT_TRUE (editor.dirty);

    t::click (editor.playBtn);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 1);
    // With changes pending the click starts the conversion and not the sound. The new ratio is
    // already in the box, but the slot must stay silent until the converted audio is there.
    EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (7));
    EXPECT_DOUBLE_EQ ((double) rig.box (7)[t::ids::tempoRatio], 1.25);

    // Both conditions are needed, since playing follows from the reload: its end alone would not
    // show that the click was remembered.
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! editor.reloading && rig.processor.samplePlayer.isSlotPlaying (7); }, 60000));
    EXPECT_NEAR (editor.sampleLength, 60000.0, 2.0);
    // Nothing has been rendered since the click, so the position is still the one playback started
    // from.
    EXPECT_EQ (rig.processor.samplePlayer.getSlotPosition (7), 0u);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_TRUE (rig.spinnerHidden());
}

TEST (SampleBoxEditorPlay, ApplyWhilePlayingResumesAtTheSameFractionOfTheNewLength)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleApplyPlaying");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.render (1);
    auto& editor = *rig.editor;
    auto& player = rig.processor.samplePlayer;

    t::click (editor.playBtn);
    ASSERT_TRUE (editor.stopBtn.isVisible());
    rig.render (25, 480); // 12,000 frames: a quarter
    ASSERT_TRUE (player.isSlotPlaying (7));
    // The fraction is kept, not the frame number, because the length is about to change. 25 blocks
    // of 480 are 12000 of 48000 frames, a quarter.
    const auto fraction = (double) player.getSlotPosition (7) / player.getBoxSampleLength (7);
    ASSERT_NEAR (fraction, 0.25, 0.02);

    t::switchKnob (editor.processing.tempoChangeKnob);
    editor.processing.tempoChangeKnob.setValue (80, true);
    // No block is rendered after the position was read, so the slot still stands there when the
    // change is applied.
    t::click (editor.processing.applyFiltersBtn);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 1);
    EXPECT_TRUE (editor.processing.applyFiltersBtn.isDisabled());

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! editor.reloading; }, 60000));
    const auto newLength = player.getBoxSampleLength (7);
    EXPECT_NEAR (newLength, 60000.0, 2.0);
    EXPECT_TRUE (player.isSlotPlaying (7));
    // A quarter of about 60000 frames is near 15000. Keeping the old position of 12000 would
    // resume at a fifth of the new length.
    EXPECT_EQ (player.getSlotPosition (7), (juce::uint32) juce::roundToInt (fraction * newLength));
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_TRUE (rig.spinnerHidden());
}

TEST (SampleBoxEditorPlay, AClickOnTheWaveformPlaysFromThatPoint)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleClick");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    struct Row
    {
        const char* name;
        float x, y;
        double fraction; ///< < 0: no play
    };

    // The rows probe the edges from both sides. The left edge belongs to the area and plays from
    // 0, but the right end, one full width further, does not. Vertically 69 and 204 still count,
    // while 68 and 205 are outside.
    const Row rows[] = {
        { "a quarter", t::waveX + 0.25f * t::waveWidth, 100.0f, 0.25 },
        { "the middle, bottom row", t::waveX + 0.5f * t::waveWidth, 204.0f, 0.5 },
        { "the left edge, top row", t::waveX, 69.0f, 0.0 },
        { "left of the area", t::waveX - 1.0f, 100.0f, -1.0 },
        { "at the right end", t::waveX + t::waveWidth, 100.0f, -1.0 },
        { "above the area", 200.0f, 68.0f, -1.0 },
        { "below the area", 200.0f, 205.0f, -1.0 },
    };

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.editor->stopTimer();
    auto& player = rig.processor.samplePlayer;
    const auto length = rig.editor->sampleLength;
    ASSERT_DOUBLE_EQ (length, 48000.0);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // The slot may still be playing from the previous row. Stopping it and rendering a block
        // gives every row a silent start; otherwise rows that expect no sound would find the old
        // one.
        player.stopSlot (7);
        rig.render (1);
        ASSERT_FALSE (player.isSlotPlaying (7));

        testSupport::MouseDriver mouse (*rig.editor);
        mouse.click ({ row.x, row.y });

        if (row.fraction < 0.0)
        {
            EXPECT_FALSE (player.isSlotPlaying (7));
            continue;
        }

        EXPECT_TRUE (player.isSlotPlaying (7));
        // The start frame is the fraction of the whole length, so a click at a quarter gives 0.25
        // * 48000 = 12000.
        EXPECT_EQ (player.getSlotPosition (7), (juce::uint32) juce::roundToInt (row.fraction * length));
    }
}

TEST (SampleBoxEditorPlay, PlayOnAnOutputPairTheDeviceLacksDoesNothing)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleOut");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 4800));

    struct Row
    {
        // Index of the output pair, counted from 0. Pair 3 takes channels 7 and 8, the last of
        // eight; pair 4 would need 9 and 10, so it is the first to be refused.
        int out;
        bool plays;
    };

    // 8 output channels: pairs 0-3.
    for (const auto row : { Row { 5, false }, Row { 4, false }, Row { 3, true }, Row { 0, true } })
    {
        SCOPED_TRACE (row.out);
        auto box = t::sampleBox (7, tone.getFullPathName());
        box.getDynamicObject()->setProperty (t::ids::out, row.out);
        t::Rig rig ({ { 7, box } }, 0, 8);
        rig.open (7);
        ASSERT_TRUE (rig.settle());
        rig.editor->stopTimer();
        // Taken before the click, so that an unchanged count shows the player was not handed
        // anything, which is more than the buttons staying as they are.
        const auto handOvers = rig.processor.samplePlayer.getNumHandOvers();

        t::click (rig.editor->playBtn);
        EXPECT_EQ (rig.editor->playing, row.plays);
        EXPECT_EQ (rig.editor->stopBtn.isVisible(), row.plays);
        EXPECT_EQ (rig.editor->playBtn.isVisible(), ! row.plays);

        if (! row.plays)
        {
            EXPECT_EQ (rig.processor.samplePlayer.getNumHandOvers(), handOvers);
        }
    }
}

TEST (SampleBoxEditorPlay, StopFadesAndTheTimerSwapsTheButtons)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleStop");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    // With the timer stopped, the buttons can swap back only in the timerCallback calls below,
    // which makes the moment of the swap visible.
    rig.editor->stopTimer();
    rig.render (1);
    auto& editor = *rig.editor;

    t::click (editor.playBtn);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_GT (rig.render (4), 0.1f);
    editor.timerCallback();
    ASSERT_TRUE (editor.playing);

    t::click (editor.stopBtn);

    // Not swapped yet: the slot is still fading out.
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    // The first block after the click still carries sound although the slot no longer counts as
    // playing: fading is a state of its own, and the next tick goes by the playing state without
    // waiting for silence.
    EXPECT_GT (rig.render (1, 128), 0.05f);
    EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (7));
    EXPECT_TRUE (rig.slotFading (7));

    editor.timerCallback();
    EXPECT_FALSE (editor.playing);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());

    // The fade ends within its 10 ms.
    rig.render (4, 128);
    // With the block rendered earlier, 640 frames have passed since the stop. At 48 kHz the fade
    // of 10 ms takes 480, so this further block must be fully silent.
    EXPECT_EQ (rig.render (1, 128), 0.0f);

    // Stop on a silent slot swaps at once.
    editor.playBtn.setVisible (false);
    // The buttons are put into the playing state by hand while nothing sounds. No tick follows, so
    // only the click itself can bring the play button back.
    editor.stopBtn.setVisible (true);
    t::click (editor.stopBtn);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
}
