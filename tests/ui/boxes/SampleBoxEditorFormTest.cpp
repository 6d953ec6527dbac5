/*
 * Pins down the editor's form and its painting: bounds, tooltips and switchable knobs against a
 * table, the time text, the colour of the waveform area and the place of the playhead. The
 * painting tests render the editor to an image and compare single pixels with theme colours, so
 * their points must keep clear of grid lines, text and waveform. For the playhead the order
 * matters: the slot plays, a block runs, timerCallback takes over the position, and only then is
 * the image drawn.
 */
#include "SampleBoxEditorRig.h"

//==============================================================================
TEST (SampleBoxEditorForm, ControlsSitWhereTheFormPutsThem)
{
    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1);
    auto& e = rig.e();
    const auto w = sampleBoxEditorTest::editorWidth;
    // Toolbar rows share this measured width instead of a fixed number, so the table pins their
    // positions and their equal width but not the width itself.
    const auto tool = e.openFileBtn.getWidth();

    struct Case
    {
        const char* name;
        juce::Component* control;
        int x, y, width, height; ///< -1: not fixed by the form
        const char* tooltip;
    };

    // Positions follow a few steps: toolbar buttons sit 28 apart from the left edge and from the
    // right one, the fields from the name downwards also 28 apart (237, 265, 293 and so on), and
    // the processing knobs 80 apart. Moving one control usually means moving its neighbours. The
    // second checkbox is placed from the first one's height plus 4, because that height is not
    // fixed here.
    const std::vector<Case> cases {
        { "DSP panel", &e.processing.dspPanel, 25, 470, 412, 110, nullptr },
        { "filter chart", &e.processing.filtersChart, 36, 481, 149, 20, nullptr },
        { "Apply", &e.processing.applyFiltersBtn, 375, 480, 50, -1, "Apply filters" },
        { "Cancel", &e.processing.cancelFiltersBtn, 320, 480, 50, -1, "Revert changes" },
        { "Hi Pass", &e.processing.hiPassKnob, 120, 510, -1, -1, "High pass filter" },
        { "Lo Pass", &e.processing.loPassKnob, 40, 510, -1, -1, "Low pass filter" },
        { "Tempo", &e.processing.tempoChangeKnob, 200, 510, -1, -1, "Tempo change" },
        { "Pitch", &e.processing.transposeKnob, 280, 510, -1, -1, "Transpose in semitones" },
        { "Fine Tune", &e.processing.transposeFineKnob, 360, 510, -1, -1, "Fine tune transpose" },
        { "key select", &e.keyScaleCombo, 382, 321, 60, -1, "Key / Scale" },
        { "Enable Velocity", &e.velocityCheckbox, 110, 410, 110, -1, "Enable velocity sensitivity" },
        { "Stop on Note Off", &e.offCheckbox, 110, 410 + e.velocityCheckbox.getHeight() + 4, 130, -1,
          "Play full sample or only while key is pressed" },
        { "Clear box", &e.clearBoxBtn, w - 28, 0, tool, -1, "Clear box" },
        { "name", &e.nameField, 110, 237, 150, -1, nullptr },
        { "Load file", &e.openFileBtn, 0, 0, tool, -1, "Load sample file(s)" },
        { "Load folder", &e.openFolderBtn, 28, 0, tool, -1, "Load all samples from folder" },
        { "Convert to loop", &e.convertToLoopBtn, 56, 0, tool, -1, "Convert to loop" },
        { "Open externally", &e.openExternalEditorBtn, 84, 0, tool, -1, "Open in external app (system default)" },
        { "Save metadata", &e.saveMetaBtn, 112, 0, tool, -1, "Save metadata to audio file" },
        { "icon picker", &e.iconPicker, 110, 265, 150, -1, "Icon picker" },
        { "colour picker", &e.colorPicker, 110, 293, 150, -1, "Colour picker" },
        { "output select", &e.outCombo, 110, 321, 150, -1, "Audio output channels" },
        { "instrument select", &e.instrumentTypeCombo, 110, 349, 150, -1, "Instrument type" },
        { "choke field", &e.offBoxesEditor, 110, 377, 150, -1, nullptr },
        { "Volume", &e.volKnob, 290, 234, -1, -1, "Volume" },
        { "Pan", &e.panKnob, 360, 234, -1, -1, "Pan" },
        { "path field", &e.pathField, 40, 40, 415, -1, nullptr },
        { "Play", &e.playBtn, 10, 40, tool, -1, "Play sample" },
        { "debug 1", &e.dbg1Btn, w - 140, 0, tool, -1, "Empty" },
        { "debug 2", &e.dbg2Btn, w - 112, 0, tool, -1, "Sample debug" },
        { "debug 3", &e.dbg3Btn, w - 84, 0, tool, -1, "Empty" },
        { "debug 4", &e.dbg4Btn, w - 56, 0, tool, -1, "Debug box" },
    };

    // With a width of 0 the toolbar rows would still match each other, so this check keeps them
    // from passing on invisible buttons.
    EXPECT_GT (tool, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // getX and getY are relative to the parent, so the table's numbers only mean something if
        // that parent is the editor. This goes for the processing controls as well: they are
        // children of the editor, not of the DSP panel they lie on.
        EXPECT_EQ (c.control->getParentComponent(), &e);
        EXPECT_TRUE (c.control->isVisible());
        EXPECT_EQ (c.control->getX(), c.x);
        EXPECT_EQ (c.control->getY(), c.y);
        EXPECT_GT (c.control->getHeight(), 0);

        if (c.width >= 0)
        {
            EXPECT_EQ (c.control->getWidth(), c.width);
        }
        else
        {
            EXPECT_GT (c.control->getWidth(), 0);
        }

        if (c.height >= 0)
        {
            EXPECT_EQ (c.control->getHeight(), c.height);
        }

        // The cast gives null for other controls, which skips the check. Knob rows leave width and
        // height at -1, so this is where their shape is tested.
        if (auto* knob = dynamic_cast<zet::Knob*> (c.control))
        {
            EXPECT_EQ (knob->getWidth(), knob->getHeight()) << "a knob is a square";
        }

        if (c.tooltip != nullptr)
        {
            auto* tip = dynamic_cast<juce::TooltipClient*> (c.control);
            // The pointer is used on the next line, so a control without tooltip support has to
            // end the test here. Rows with a null tooltip make no claim about one.
            ASSERT_NE (tip, nullptr);
            EXPECT_EQ (tip->getTooltip(), juce::String (c.tooltip));
        }
    }

    // Stop waits hidden where Play is; the switchable knobs are the four processing ones.
    EXPECT_EQ (e.stopBtn.getParentComponent(), &e);
    EXPECT_FALSE (e.stopBtn.isVisible());
    EXPECT_EQ (e.stopBtn.getBounds(), e.playBtn.getBounds());
    EXPECT_TRUE (e.processing.hiPassKnob.hasToggle && e.processing.loPassKnob.hasToggle && e.processing.tempoChangeKnob.hasToggle
                 && e.processing.transposeKnob.hasToggle);
    EXPECT_FALSE (e.processing.transposeFineKnob.hasToggle || e.volKnob.hasToggle || e.panKnob.hasToggle);
    EXPECT_TRUE (e.pathField.editor.isReadOnly());
    EXPECT_EQ (e.pathField.getText(), e.resolvedPath);
    EXPECT_TRUE (e.isOpaque());
    EXPECT_TRUE (e.getWantsKeyboardFocus());
}

TEST (SampleBoxEditorForm, TimesReadAsMinutesSecondsAndHundredths)
{
    struct Case
    {
        double seconds;
        const char* text;
    };

    // 75.5 seconds are 1 minute, 15 seconds and 50 hundredths, hence 01:15.50. The fourth case
    // divides frames by a sample rate, 3307500 / 44100 = 75, and 600 seconds show that minutes
    // fill both digits.
    for (const auto& c : { Case { 3.25, "00:03.25" }, Case { 75.5, "01:15.50" }, Case { 0.0, "00:00.00" },
                           Case { 3307500.0 / 44100.0, "01:15.00" }, Case { 600.0, "10:00.00" } })
    {
        SCOPED_TRACE (c.seconds);
        EXPECT_EQ (SampleBoxEditor::formatTime (c.seconds), juce::String (c.text));
    }
}

TEST (SampleBoxEditorForm, TheWaveformAreaIsPaintedInItsBackgroundColour)
{
    struct Case
    {
        const char* name;
        bool withFile;
    };

    for (const auto& c : { Case { "no file", false }, Case { "loaded", true } })
        for (const auto* themeName : sampleBoxEditorTest::themeNames)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + themeName);
            // The theme is set before the rig is built, so the editor is created and painted under
            // it, and being declared first it is also restored only after the rig has gone.
            const testSupport::ScopedTheme scopedTheme (themeName);
            sampleBoxEditorTest::Rig rig;

            if (c.withFile)
            {
                sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0, 2);
                // Without a ready waveform the loaded case could pass on a picture that does not
                // show one yet.
                ASSERT_TRUE (rig.e().waveform.isReady());
            }
            else
            {
                // Type 5 is the one for which the host test expects this editor. The box names no
                // file, so the area shows its text instead of a waveform.
                rig.put (1, R"({"type": 5, "name": "Empty"})");
                rig.open (1);
            }

            const auto image = rig.render();
            const auto background = sampleBoxEditorTest::theme().waveformBackgroundColor;
            const auto w = sampleBoxEditorTest::editorWidth;

            // Between the grid lines, off the waveform, the text and the times.
            const juce::Point<int> points[] { { 16, 72 }, { 130, 72 }, { w - 17, 72 }, { 16, 80 }, { w / 2, 80 }, { w - 17, 80 }, { 130, 196 }, { 300, 196 } };

            for (const auto& p : points)
                EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), background, 2))
                    << p.toString() << ": " << sampleBoxEditorTest::describe (image.getPixelAt (p.x, p.y)) << " against "
                    << sampleBoxEditorTest::describe (background);

            // Something is drawn in the middle: the waveform or "No File Loaded".
            const auto middle = juce::Rectangle<int> (15, 69, w - 30, 135).withSizeKeepingCentre (200, 60);
            // The scan covers a block of 200 by 60 pixels round the centre and ends at the first
            // hit. At an editor width of 460 it runs from x 130 and y 106. The wide tolerance of
            // 40 also accepts pixels blended with the background at the edges of strokes and
            // letters.
            bool drawn = false;

            for (int y = middle.getY(); y < middle.getBottom() && ! drawn; ++y)
                for (int x = middle.getX(); x < middle.getRight() && ! drawn; ++x)
                    drawn = testSupport::coloursNear (image.getPixelAt (x, y), sampleBoxEditorTest::theme().waveformColor, 40);

            EXPECT_TRUE (drawn);
        }
}

TEST (SampleBoxEditorForm, APlayheadAtHalfTheLengthStandsInTheMiddle)
{
    for (const auto* themeName : sampleBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        sampleBoxEditorTest::Rig rig;
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0, 1);
        auto& e = rig.e();
        ASSERT_DOUBLE_EQ (e.sampleLength, 48000.0);

        // The slot plays on to half its length; the editor's tick reads it.
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, 24000 - sampleBoxEditorTest::blockSize, 0, 0, false));
        // Playback was started one block before the middle, so running exactly one block brings
        // the position to 24000, half of the 48000 frames.
        rig.runBlocks (1);
        ASSERT_TRUE (rig.slotPlays (1));
        // The image is drawn from the editor's own playPosition, and this tick is what copies the
        // slot's position there and swaps the buttons.
        e.timerCallback();
        ASSERT_TRUE (e.playing);
        ASSERT_EQ (e.playPosition, 24000u);
        EXPECT_TRUE (e.stopBtn.isVisible());
        EXPECT_FALSE (e.playBtn.isVisible());

        const auto image = rig.render();
        const auto& t = sampleBoxEditorTest::theme();
        const auto x = 15 + (sampleBoxEditorTest::editorWidth - 30) / 2;
        // The area has a margin of 15 on both sides, so its middle is 15 + (460 - 30) / 2 = 230.
        // The assertion fixes the number because the pixel checks below are made round it.
        ASSERT_EQ (x, 230);

        // The triangle under the area: marker colour over the card at x, the card beside it.
        const auto marker = t.cardColor.overlaidWith (t.waveformMarkerColor);
        // The marker colour is blended over the card before comparing, so the check also holds for
        // a marker colour that is partly transparent.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x, 207), marker, 3))
            << sampleBoxEditorTest::describe (image.getPixelAt (x, 207)) << " against " << sampleBoxEditorTest::describe (marker);

        for (const auto beside : { x - 6, x + 6 })
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (beside, 207), t.cardColor, 2)) << beside;

        // The line up the area, over its background, at x and nowhere near.
        const auto background = t.waveformBackgroundColor;
        // A column counts as part of the line when its pixel in row 76 differs from the plain
        // background by more than the tolerance of 2.
        const auto lineAt = [&] (int column) {
            return ! testSupport::coloursNear (image.getPixelAt (column, 76), background, 2);
        };

        // A thin line centred on x can fall on the pixel to either side of that edge, so one of
        // the two columns is enough. The same choice is made again when its colour is read.
        EXPECT_TRUE (lineAt (x - 1) || lineAt (x));
        EXPECT_FALSE (lineAt (x - 5));
        EXPECT_FALSE (lineAt (x + 5));
        const auto darkest = t.waveformBackgroundColor.overlaidWith (t.waveformMarkerColor);
        const auto core = lineAt (x) ? image.getPixelAt (x, 76) : image.getPixelAt (x - 1, 76);
        // Equal colours have a contrast of 1, so only the part above 1 is scaled. If the full
        // marker colour reached 5 against the background, the line would need more than 1 + 0.3 *
        // 4 = 2.2, which leaves room for smoothing but rules out a faint line of another kind.
        EXPECT_GT (testSupport::contrast (core, background), 1.0 + 0.3 * (testSupport::contrast (darkest, background) - 1.0))
            << "the line is drawn in the marker colour";
    }
}
