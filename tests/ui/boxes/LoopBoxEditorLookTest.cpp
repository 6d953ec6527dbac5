/*
 * Renders the loop editor to enlarged PNG files in each theme, once with a box that has no file
 * and once with a loop in the middle of playing. The checks around the pictures make sure that
 * each shows the state its name promises, since the images themselves are not compared with
 * anything.
 */
#include "LoopBoxEditorRig.h"

//==============================================================================
TEST (LoopBoxEditorLook, ScreenshotsForTheReviewer)
{
    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // Declared before the rigs, so the editors are built, drawn and destroyed under this
        // theme.
        const testSupport::ScopedTheme scopedTheme (themeName);
        const juce::String suffix = juce::String ("-") + themeName + ".png";

        {
            loopBoxEditorTest::Rig rig;
            rig.put (1, R"({"type": 6, "name": "Empty"})");
            ASSERT_TRUE (rig.openAndWait (1));
            EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.e(), 2), "loop-editor-no-file" + suffix));
        }

        // 4 bars of 4/4 at 120 BPM, playing from three eighths of the loop on.
        loopBoxEditorTest::Rig rig;
        loopBoxEditorTest::openLoop (rig, 1,
                                     R"(, "bpm": 120, "obpm": 120, "length": 4, "color": 9, "icon": 12, "group": 3,
                                         "vol": 90, "lpf": 9000, "key": 29)",
                                     8.0, loopBoxEditorTest::Sound::hits);
        auto& e = rig.e();
        ASSERT_TRUE (e.waveform.isReady());
        ASSERT_DOUBLE_EQ (e.loopLengthSamples, 8.0 * loopBoxEditorTest::rate);

        // The loop has 384,000 frames, so playing starts at 144,000.
        const auto start = (int) (e.loopLengthSamples * 3.0 / 8.0);
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, start, 0, 0, true));
        rig.runBlocks (20);
        // The tick is called by hand: it brings the slot's state into the editor, and the 20
        // blocks of 480 before it have moved the playhead 9,600 frames on.
        e.timerCallback();
        ASSERT_TRUE (e.playing);
        EXPECT_GT (e.playPosition, (juce::uint32) start) << "the playhead moved on";
        EXPECT_TRUE (e.stopBtn.isVisible());
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2), "loop-editor-playing" + suffix));
    }
}
