/*
 * Judges rendered pictures of the editor under each listed theme. The first test measures
 * legibility: in each text's rectangle it takes the dominant colour as background, finds the ink
 * that stands out most and compares their contrast. The second writes screenshots for a person to
 * look at, taking the editor through no file, loaded, playing and four filter chart modes, and
 * checks on the way that the playing state and the modes were really reached.
 */
#include "SampleBoxEditorRig.h"

//==============================================================================
TEST (SampleBoxEditorLook, TextsContrastWithWhatTheyStandOnInBothThemes)
{
    const auto w = sampleBoxEditorTest::editorWidth;
    // The label rectangles are built from the editor's own row constants, so they move along when
    // the form's rows do. The rectangles for the box ID, the times and the panel title are fixed
    // pixels and need changing by hand.
    constexpr int rowTop = SampleBoxEditor::rowTop;
    constexpr int rowStep = SampleBoxEditor::rowStep;

    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
    };

    // A rectangle may be larger than its text, and should be: the background is found as the
    // dominant colour, so the ink must cover less of it than the ground does.
    const std::vector<Case> cases {
        { "Name", { 15, rowTop, 70, 25 } },
        { "Icon", { 15, rowTop + rowStep, 90, 25 } },
        { "Color", { 15, rowTop + 2 * rowStep, 90, 25 } },
        { "Outputs", { 15, rowTop + 3 * rowStep, 90, 25 } },
        { "Instr. type", { 15, rowTop + 4 * rowStep, 90, 25 } },
        { "Choke samples", { 15, rowTop + 5 * rowStep, 90, 25 } },
        { "Key", { 272, rowTop + 3 * rowStep, 100, 25 } },
        { "Box ID", { 10, 584, 120, 30 } },
        { "time left", { 19, 190, 90, 16 } },
        { "time right", { w - 120, 190, 100, 16 } },
        { "D S P", { 200, 480, 60, 25 } },
    };

    for (const auto* themeName : sampleBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 75.0 / 60.0);
        const auto image = rig.render();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto background = sampleBoxEditorTest::dominantColour (image, c.area);
            const auto ink = sampleBoxEditorTest::strongestInk (image, c.area, background);
            // Identical colours give 1, so a text that is missing or painted in its background
            // colour fails here too, not just a pale one.
            EXPECT_GE (testSupport::contrast (ink, background), 3.0)
                << sampleBoxEditorTest::describe (ink) << " on " << sampleBoxEditorTest::describe (background);
        }
    }
}

TEST (SampleBoxEditorLook, ScreenshotsForTheReviewer)
{
    for (const auto* themeName : sampleBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const juce::String suffix = juce::String ("-") + themeName + ".png";

        {
            // The inner scope destroys this rig before the next one is built, so the two never
            // exist side by side.
            sampleBoxEditorTest::Rig rig;
            rig.put (1, R"({"type": 5, "name": "Empty"})");
            rig.open (1);
            EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.e(), 2),
                                                       "sample-editor-no-file" + suffix));
        }

        sampleBoxEditorTest::Rig rig;
        const auto wav = sampleBoxEditorTest::writeTone (rig.file ("Kick F#m Hit.wav"), 1.5, 2, 0.9f, true);
        // Nearly every setting has a value here, so that the picture shows the controls filled in.
        // The two cut-offs also mean that the box starts with filter settings of its own, to which
        // revertFilters returns.
        rig.put (1, R"({"type": 5, "name": "Kick F#m Hit", "key": 29, "color": 9, "icon": 12, "instrument": 1,
                        "vol": 90, "pan": -10, "choke": [2, 3], "hpf": 120, "lpf": 9000, "tempoRatio": 1.25})",
                 wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2), "sample-editor-loaded" + suffix));

        // The half is taken from the loaded length and not from the written file, because the
        // tempoRatio of 1.25 makes the sample longer. Starting one block early and running one
        // block then lands on it.
        const auto half = (int) (e.sampleLength / 2.0);
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, half - sampleBoxEditorTest::blockSize, 0, 0, false));
        rig.runBlocks (1);
        e.timerCallback();
        ASSERT_TRUE (e.playing);
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2), "sample-editor-playing" + suffix));

        // The D S P panel with the chart in modes 1 to 4 over the sample's spectrum, one above the other.
        struct Mode
        {
            int mode;
            int lowPass, highPass;
            bool lowOn, highOn;
        };

        // One filter alone gives mode 1 for low pass and 2 for high pass. With both on, the order
        // of the cut-offs decides: low pass 6000 above high pass 300 is mode 3, low pass 300 below
        // high pass 3000 is mode 4.
        const Mode modes[] { { 1, 2000, 640, true, false },
                             { 2, 640, 400, false, true },
                             { 3, 6000, 300, true, true },
                             { 4, 300, 3000, true, true } };
        constexpr int scale = 3;
        // These are the DSP panel's bounds from the form test, so they have to follow if the panel
        // moves. At scale 3 the sheet becomes 1236 by 1320 pixels, four strips of 330.
        const juce::Rectangle<int> panel (25, 470, 412, 110);
        juce::Image sheet (juce::Image::ARGB, panel.getWidth() * scale, panel.getHeight() * scale * 4, true,
                           juce::SoftwareImageType());
        juce::Graphics sheetGraphics (sheet);

        for (int i = 0; i < 4; ++i)
        {
            const auto& m = modes[i];
            // Each mode starts from the box's stored filters, so nothing set for the previous one
            // carries over.
            e.revertFilters();

            // A click on the lamp toggles it, so it is clicked only if the current state differs
            // from the wanted one.
            if (e.processing.loPassKnob.isKnobEnabled() != m.lowOn)
                rig.clickLamp (e.processing.loPassKnob);

            if (e.processing.hiPassKnob.isKnobEnabled() != m.highOn)
                rig.clickLamp (e.processing.hiPassKnob);

            // Only a knob that is on turns; setting a cut-off switches the chart's filter on.
            if (m.lowOn)
                e.processing.loPassKnob.setValue (m.lowPass, true);

            if (m.highOn)
                e.processing.hiPassKnob.setValue (m.highPass, true);

            EXPECT_EQ (e.processing.filtersChart.mode, m.mode);
            EXPECT_TRUE (e.processing.filtersChart.hasSpectrum);

            const auto whole = testSupport::renderEnlarged (e, scale);
            // The panel's bounds are scaled like the rendering before cropping. Strip i begins at
            // i * 330, so mode 3, at index 2, is drawn from y 660.
            sheetGraphics.drawImageAt (sampleBoxEditorTest::crop (whole, panel * scale), 0, i * panel.getHeight() * scale);
        }

        EXPECT_TRUE (testSupport::writeScreenshot (sheet, "sample-editor-chart-modes" + suffix));
        e.revertFilters();
    }
}
