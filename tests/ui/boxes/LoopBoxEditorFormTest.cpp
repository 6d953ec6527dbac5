/*
 * Checks the loop editor's form against fixed expectations: where controls sit, which items,
 * ranges and values they start with, and what is painted around them. Tables of cases are walked
 * in loops, with a trace naming the row that fails. The first two tests read the components
 * directly; the other two render the editor under each listed theme and compare pixels, with the
 * theme set before the rig is built. Boxes are opened from a JSON fragment with tempo and length,
 * plus a duration in seconds.
 */
#include "LoopBoxEditorRig.h"

//==============================================================================
TEST (LoopBoxEditorForm, ControlsSitWhereTheFormPutsThem)
{
    loopBoxEditorTest::Rig rig;
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 1)", 2.0);
    auto& e = rig.e();
    const auto w = loopBoxEditorTest::editorWidth;
    // Load file sets the width that the other toolbar buttons and Play are measured against, so
    // the table checks that they share one size, whatever it is.
    const auto tool = e.openFileBtn.getWidth();
    const auto fieldHeight = e.bpmTextEditor.getHeight();
    // Half the height difference centres the button on the field, whose top is 377: heights of 24
    // and 20 would give 379. The division drops an odd pixel, hence the tolerance of 1 in the
    // centre check below.
    const auto sourceY = 377 + (fieldHeight - e.autoBpmBtn.getHeight()) / 2;

    struct Case
    {
        const char* name;
        juce::Component* control;
        int x, y, width; ///< width -1: the control's own
        // Null leaves the tooltip unchecked.
        const char* tooltip;
    };

    // The debug buttons are placed from the right edge, so their x follows the editor's width.
    // Debug 1 and 3 are 56 apart, two of the 28-pixel steps that separate the buttons on the left.
    const std::vector<Case> cases {
        { "tempo field", &e.bpmTextEditor, 110, 377, 60, nullptr },
        { "tempo source", &e.autoBpmBtn, 176, sourceY, 85, "Set BPM based on sample length" },
        { "loop toggle", &e.loopCheckbox, 110, 405, -1, "Sample looping" },
        { "group select", &e.groupCombo, 382, 349, 60, "Sample group number" },
        { "duration select", &e.durationCombo, 382, 377, 60, "Loop duration" },
        { "key select", &e.keyScaleCombo, 382, 321, 60, "Key / Scale" },
        { "instrument select", &e.instrumentTypeCombo, 110, 349, 150, "Instrument type" },
        { "name", &e.nameField, 110, 237, 150, nullptr },
        { "Tempo", &e.processing.tempoChangeKnob, 200, 510, -1, "Tempo change" },
        { "Lo Pass", &e.processing.loPassKnob, 40, 510, -1, "Low pass filter" },
        { "Hi Pass", &e.processing.hiPassKnob, 120, 510, -1, "High pass filter" },
        { "Pitch", &e.processing.transposeKnob, 280, 510, -1, "Transpose in semitones" },
        { "Fine Tune", &e.processing.transposeFineKnob, 360, 510, -1, "Fine tune transpose" },
        { "Load file", &e.openFileBtn, 0, 0, tool, "Load loop file(s)" },
        { "Load folder", &e.openFolderBtn, 28, 0, tool, "Load loops from folder" },
        { "Convert to sample", &e.convertToSampleBtn, 56, 0, tool, "Convert loop to single-shot sample" },
        { "debug 1", &e.dbg1Btn, w - 140, 0, tool, "Loop info test" },
        { "debug 3", &e.dbg3Btn, w - 84, 0, tool, "Test all metas" },
        { "Play", &e.playBtn, 10, 40, tool, "Play loop" },
    };

    // The source button's expected y is worked out from this height, so a field that was never
    // laid out has to fail here.
    EXPECT_GT (fieldHeight, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // getX and getY are relative to the parent, so the table's numbers are editor coordinates
        // only while the editor is the direct parent.
        EXPECT_EQ (c.control->getParentComponent(), &e);
        EXPECT_TRUE (c.control->isVisible());
        EXPECT_EQ (c.control->getX(), c.x);
        EXPECT_EQ (c.control->getY(), c.y);
        EXPECT_GT (c.control->getHeight(), 0);

        // A control with its own width must still have one; otherwise a control that was never
        // sized would pass.
        if (c.width >= 0)
        {
            EXPECT_EQ (c.control->getWidth(), c.width);
        }
        else
        {
            EXPECT_GT (c.control->getWidth(), 0);
        }

        if (auto* knob = dynamic_cast<zet::Knob*> (c.control))
        {
            EXPECT_EQ (knob->getWidth(), knob->getHeight()) << "a knob is a square";
        }

        if (c.tooltip != nullptr)
        {
            auto* tip = dynamic_cast<juce::TooltipClient*> (c.control);
            ASSERT_NE (tip, nullptr);
            EXPECT_EQ (tip->getTooltip(), juce::String (c.tooltip));
        }
    }

    // The source button is centred on the field's height.
    EXPECT_LE (std::abs (e.autoBpmBtn.getBounds().getCentreY() - e.bpmTextEditor.getBounds().getCentreY()), 1);
    // Stop has exactly Play's bounds, so the two must not show together; with nothing playing,
    // Stop is the hidden one.
    EXPECT_FALSE (e.stopBtn.isVisible());
    EXPECT_EQ (e.stopBtn.getBounds(), e.playBtn.getBounds());
}

TEST (LoopBoxEditorForm, ControlsStartWithTheirItemsRangesAndState)
{
    loopBoxEditorTest::Rig rig;
    auto& e = rig.e();

    // Before any box.
    EXPECT_EQ (e.autoBpmBtn.text, "Auto A");
    EXPECT_EQ (e.autoBpmBtn.getTooltip(), "Set BPM based on sample length");
    EXPECT_FALSE (e.stopBtn.isVisible());
    EXPECT_TRUE (e.playBtn.isVisible());
    EXPECT_FALSE (e.loaded);
    EXPECT_EQ (e.loopCheckbox.text, "Loop");

    struct Items
    {
        const char* name;
        zet::Select* select;
        std::vector<int> ids;
        int selected;
    };

    // The durations run without a gap to 12 and then jump, so a row's index does not give its
    // bars: row 12, counted from 0, has id 16.
    const std::vector<Items> selects {
        { "duration", &e.durationCombo, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32 }, 1 },
        { "group", &e.groupCombo, { 1, 2, 3, 4, 5, 6, 7, 8 }, 1 },
    };

    for (const auto& s : selects)
    {
        SCOPED_TRACE (s.name);
        auto& list = s.select->list.list;
        // This has to stop the test, because the loop uses the row number as an index into ids and
        // extra rows would read past its end.
        ASSERT_EQ (list.getNumRows(), (int) s.ids.size());

        for (int i = 0; i < list.getNumRows(); ++i)
        {
            EXPECT_EQ (list.getRowId (i), s.ids[(size_t) i]);
            ASSERT_NE (list.getRow (i), nullptr);
            EXPECT_EQ (list.getRow (i)->text, juce::String (s.ids[(size_t) i]));
        }

        EXPECT_EQ (s.select->selectedId, s.selected);
    }

    // The editor's public list must hold the same ids in the same order as the rows just checked.
    EXPECT_EQ (std::vector<int> (LoopBoxEditor::durationItems.begin(), LoopBoxEditor::durationItems.end()),
               selects[0].ids);

    struct Range
    {
        const char* name;
        zet::Knob* knob;
        // The reset value is checked twice, as the knob's default and as the value it holds before
        // a box is opened.
        int minValue, maxValue, reset;
        bool logarithmic, switchable;
        const char* unit;
        const char* label;
    };

    // Both filters span 20 to 20,000 on a logarithmic scale, but Lo Pass rests at the very top
    // while Hi Pass rests at 640, inside the range. Fine Tune, unlike Pitch, has no lamp.
    const std::vector<Range> knobs {
        { "Tempo", &e.processing.tempoChangeKnob, 50, 200, 120, false, true, "BPM", "Tempo" },
        { "Lo Pass", &e.processing.loPassKnob, 20, 20000, 20000, true, true, "Hz", "Lo Pass" },
        { "Hi Pass", &e.processing.hiPassKnob, 20, 20000, 640, true, true, "Hz", "Hi Pass" },
        { "Pitch", &e.processing.transposeKnob, -12, 12, 0, false, true, "", "Pitch" },
        { "Fine Tune", &e.processing.transposeFineKnob, -50, 50, 0, false, false, "", "Fine Tune" },
        { "Vol", &e.volKnob, 0, 200, 100, false, false, "%", "Vol" },
        { "Pan", &e.panKnob, -100, 100, 0, false, false, "%", "Pan" },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.name);
        EXPECT_EQ (k.knob->minValue, k.minValue);
        EXPECT_EQ (k.knob->maxValue, k.maxValue);
        EXPECT_EQ (k.knob->defaultValue, k.reset);
        EXPECT_EQ (k.knob->value, k.reset) << "each knob starts at its reset value";
        EXPECT_EQ (k.knob->logarithmic, k.logarithmic);
        EXPECT_EQ (k.knob->hasToggle, k.switchable);
        EXPECT_EQ (k.knob->unit, juce::String (k.unit));
        EXPECT_EQ (k.knob->label, juce::String (k.label));
    }

    // A box loaded: the source button starts over at "Auto L"; Stop stays hidden.
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 1)", 1.0);
    EXPECT_EQ (e.autoBpmBtn.text, "Auto L");
    EXPECT_EQ (e.autoBpmBtn.getTooltip(), "Set BPM based on sample length");
    EXPECT_FALSE (e.stopBtn.isVisible());
    EXPECT_TRUE (e.playBtn.isVisible());
}

TEST (LoopBoxEditorForm, TheTempoAndDurationLabelsArePaintedBesideTheirControls)
{
    constexpr int rowTop = LoopBoxEditor::rowTop;
    constexpr int rowStep = LoopBoxEditor::rowStep;
    // Ties the form's row constants to the pixel numbers below. The tempo and duration labels
    // start at 375, 2 above their controls at 377; the group label is one row up at 347, with its
    // control at 349.
    ASSERT_EQ (rowTop + 5 * rowStep, 375);

    struct Case
    {
        const char* text;
        juce::Rectangle<int> box; ///< where the form paints it
        juce::Rectangle<int> compared; ///< the stretch of the box no control covers
    };

    // The compared stretch stops short of the control beside it. The tempo label's box reaches x
    // 135 and so runs under the field that starts at 110, which is why only 15 to 109 is compared;
    // the other two stop at 381, just before the selects at 382.
    const Case cases[] {
        { "Original Tempo:", { 15, 375, 120, 25 }, { 15, 378, 94, 20 } },
        { "Duration [bars]:", { 272, 375, 110, 25 }, { 272, 378, 109, 20 } },
        { "Group No:", { 272, 347, 110, 25 }, { 272, 350, 109, 20 } },
    };

    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // Declared before the rig, so the editor is built under this theme and is gone again
        // before the theme's scope ends.
        const testSupport::ScopedTheme scopedTheme (themeName);
        loopBoxEditorTest::Rig rig;
        loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 1)", 1.0);
        const auto image = rig.render();
        const auto& t = loopBoxEditorTest::theme();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);

            // The text in the label font and colour on the card, left-aligned in the form's box.
            juce::Image expected (juce::Image::ARGB, loopBoxEditorTest::editorWidth, loopBoxEditorTest::editorHeight, true,
                                  juce::SoftwareImageType());
            {
                // The inner block ends the Graphics before the pixels are read. The image has the
                // editor's full size, so the same crop rectangle fits both pictures.
                juce::Graphics g (expected);
                g.fillAll (t.cardColor);
                g.setColour (t.textColor);
                g.setFont (t.fontRegular.withHeight (t.fontSize));
                g.drawText (c.text, c.box, juce::Justification::centredLeft, true);
            }

            EXPECT_TRUE (testSupport::sameImage (loopBoxEditorTest::crop (image, c.compared),
                                                 loopBoxEditorTest::crop (expected, c.compared)));

            // The same text a row higher is not what is there: the comparison sees the place.
            juce::Image shifted (juce::Image::ARGB, loopBoxEditorTest::editorWidth, loopBoxEditorTest::editorHeight, true,
                                 juce::SoftwareImageType());
            {
                juce::Graphics g (shifted);
                g.fillAll (t.cardColor);
                g.setColour (t.textColor);
                g.setFont (t.fontRegular.withHeight (t.fontSize));
                // Two pixels are enough. If the crop held nothing but bare card, this picture
                // would match as well, and the equality above would prove nothing.
                g.drawText (c.text, c.box.translated (0, -2), juce::Justification::centredLeft, true);
            }

            EXPECT_FALSE (testSupport::sameImage (loopBoxEditorTest::crop (image, c.compared),
                                                  loopBoxEditorTest::crop (shifted, c.compared)));
        }
    }
}

TEST (LoopBoxEditorForm, TheGridMarksBarsAndHalfBeatsOverTheWaveform)
{
    namespace ids = loopBoxEditorTest::ids;
    // With this width the area is 600 pixels wide. Two bars of three beats make 12 half beats of
    // exactly 50 pixels, so each expected line falls on a whole column.
    constexpr int width = 630;

    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        loopBoxEditorTest::Rig rig (width);
        // Set before the box is opened, so that the editor takes up three beats to the bar;
        // beatsPerBar is checked below, because a wrong count would move the lines.
        rig.context().settings.setProperty (ids::timeSigNumerator, 3, nullptr);

        // Two bars of 3/4 at 120 BPM: 3 s of silence.
        loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 2)", 3.0);
        auto& e = rig.e();
        ASSERT_TRUE (e.waveform.isReady());
        ASSERT_EQ (e.beatsPerBar, 3);
        ASSERT_EQ (e.lengthBars, 2);

        const auto& t = loopBoxEditorTest::theme();
        const auto background = t.waveformBackgroundColor;
        const auto grid = t.waveformGridColor;
        const auto image = rig.render();
        // The row is also far from the area's middle, 69 + 136 / 2 = 137, so the silent waveform
        // does not colour it.
        constexpr int y = 95; // between two of the horizontal lines

        // Column 315: the middle bar line, whole; column 65: the first half-beat line, faint; column 90: none.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (315, y), grid, 3))
            << loopBoxEditorTest::describe (image.getPixelAt (315, y)) << " against " << loopBoxEditorTest::describe (grid);
        // Half a pixel wide at opacity 0.5: a quarter of the grid colour.
        const auto share = loopBoxEditorTest::blendShare (image.getPixelAt (65, y), background, grid, 3);
        // The tolerance admits shares from 0.17 to 0.33, which shuts out both bare background (0)
        // and a full-pixel line at half opacity (0.5).
        EXPECT_NEAR (share, 0.25, 0.08) << loopBoxEditorTest::describe (image.getPixelAt (65, y));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (90, y), background, 2))
            << loopBoxEditorTest::describe (image.getPixelAt (90, y));

        // The grid draws 13 lines, every 50 pixels from the area's left edge;
        // the closing bar line, whose place is the area's right edge (x 615),
        // stands on the area's last column (614) so that the editor shows it.
        const juce::Rectangle<int> area (15, 69, width - 30, 136);
        ASSERT_TRUE (e.waveform.drawOverlay != nullptr);
        juce::Image overlay (juce::Image::ARGB, width, 300, true, juce::SoftwareImageType());
        {
            // The overlay is drawn alone on plain background, in an image wider than the area, so
            // a line placed outside the area would show up here.
            juce::Graphics g (overlay);
            g.fillAll (background);
            e.waveform.drawOverlay (g, area.toFloat());
        }

        // Returns the left column of each line on row y. A coloured column counts only if the last
        // one found is more than one column back: after 314 is added, 315 is skipped because 314 <
        // 314 is false. This relies on scanning from left to right and on lines at most two
        // columns wide.
        const auto findLines = [&] (const juce::Image& drawn, int first, int last) {
            juce::Array<int> found;

            for (int x = first; x <= last; ++x)
                if (! testSupport::coloursNear (drawn.getPixelAt (x, y), background, 2)
                    && (found.isEmpty() || found.getLast() < x - 1))
                    found.add (x);

            return found;
        };

        // The overlay is searched over its whole width, the editor's picture only inside the area,
        // since the form's own colours outside it would be taken for lines. Twelve half beats and
        // the closing line make 13.
        for (const auto& [name, lines, count] : { std::tuple { "drawn", findLines (overlay, 0, width - 1), 13 },
                                                  std::tuple { "shown", findLines (image, area.getX(), area.getRight() - 1), 13 } })
        {
            SCOPED_TRACE (name);
            ASSERT_EQ (lines.size(), count);

            for (int i = 0; i < lines.size(); ++i)
                EXPECT_EQ (lines[i], juce::jmin (15 + 50 * i, area.getRight() - 1)) << i;
        }
    }
}
