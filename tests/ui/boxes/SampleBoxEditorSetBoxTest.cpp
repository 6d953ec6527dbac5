/*
 * Opens boxes with all sorts of content in the sample editor and checks what its controls, the
 * box, the template and the slot hold afterwards. Values that are absent, out of range or of the
 * wrong kind must lead to defaults or clamped knobs. Opening happens in two stages: the controls
 * are filled at once, while the audio comes from the loader, which reports back later. Tests that
 * need the audio or the error mark of a failed load therefore wait for idle, and those about the
 * stage in between look before they wait.
 */
#include "SampleBoxEditorRig.h"

//==============================================================================
TEST (SampleBoxEditorSetBox, ProcessingKeysShowOnTheKnobs)
{
    namespace ids = sampleBoxEditorTest::ids;
    // JSON has no way to write NaN, so it is put into the box object after parsing.
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // What the box holds, followed by the value and the on state expected of each knob. Fine Tune
    // has no state of its own here, as it shares that of Pitch.
    struct Case
    {
        const char* name;
        const char* keys;
        juce::Identifier extraKey; ///< set after parsing (values JSON cannot hold)
        juce::var extraValue;
        int tempo;
        bool tempoOn;
        int pitch, fine;
        bool pitchOn;
        int hiPass;
        bool hiPassOn;
        int loPass;
        bool loPassOn;
    };

    // The tempo knob shows 100 / ratio, rounded: 0.75 gives 133.3 and so 133. Ratios that are
    // zero, negative, NaN or text leave it at 100 and off. Transpose splits at the nearest whole
    // number: -1.6 becomes a pitch of -2 and a fine value of 40, since -2 + 0.40 = -1.6. A filter
    // without a key rests at 640 and off.
    const std::vector<Case> cases {
        { "tempo 0.5", R"("tempoRatio": 0.5)", {}, {}, 200, true, 0, 0, false, 640, false, 640, false },
        { "tempo 0.8", R"("tempoRatio": 0.8)", {}, {}, 125, true, 0, 0, false, 640, false, 640, false },
        { "tempo 0.75", R"("tempoRatio": 0.75)", {}, {}, 133, true, 0, 0, false, 640, false, 640, false },
        { "tempo 100/83", R"("tempoRatio": 1.2048192771084338)", {}, {}, 83, true, 0, 0, false, 640, false, 640, false },
        { "tempo 0", R"("tempoRatio": 0)", {}, {}, 100, false, 0, 0, false, 640, false, 640, false },
        { "tempo -1", R"("tempoRatio": -1)", {}, {}, 100, false, 0, 0, false, 640, false, 640, false },
        { "tempo NaN", "", ids::tempoRatio, nan, 100, false, 0, 0, false, 640, false, 640, false },
        { "tempo text", R"("tempoRatio": "fast")", {}, {}, 100, false, 0, 0, false, 640, false, 640, false },
        { "transpose 2.3", R"("transpose": 2.3)", {}, {}, 100, false, 2, 30, true, 640, false, 640, false },
        { "transpose -1.6", R"("transpose": -1.6)", {}, {}, 100, false, -2, 40, true, 640, false, 640, false },
        { "transpose NaN", "", ids::transpose, nan, 100, false, 0, 0, false, 640, false, 640, false },
        { "no keys", "", {}, {}, 100, false, 0, 0, false, 640, false, 640, false },
        { "filters", R"("hpf": 300, "lpf": 5000)", {}, {}, 100, false, 0, 0, false, 300, true, 5000, true },
    };

    // One rig serves all cases, so the template still carries keys from the case before. Tempo 0,
    // for example, follows a valid ratio, and its template must lose that key again.
    sampleBoxEditorTest::Rig rig;
    const auto wav = sampleBoxEditorTest::writeTone (rig.file ("tone.wav"), 0.5, 1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The comma may only be there when keys follow, otherwise the text would not be valid
        // JSON.
        auto& box = rig.put (1, juce::String (R"({"type": 5, "name": "Tone")") + (juce::String (c.keys).isEmpty() ? "" : ", ") + c.keys + "}",
                             wav.getFullPathName());

        // An empty identifier marks the cases that have nothing to add.
        if (c.extraKey.isValid())
            box.getDynamicObject()->setProperty (c.extraKey, c.extraValue);

        // A deep copy is needed, because a plain copy of the var would share the object and change
        // along with the box.
        const auto before = box.clone();
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.tempo);
        EXPECT_EQ (e.processing.tempoChangeKnob.isKnobEnabled(), c.tempoOn);
        EXPECT_EQ (e.processing.transposeKnob.value, c.pitch);
        EXPECT_EQ (e.processing.transposeFineKnob.value, c.fine);
        EXPECT_EQ (e.processing.transposeKnob.isKnobEnabled(), c.pitchOn);
        EXPECT_EQ (e.processing.transposeFineKnob.isKnobEnabled(), c.pitchOn) << "Fine Tune follows Pitch";
        EXPECT_EQ (e.processing.hiPassKnob.value, c.hiPass);
        EXPECT_EQ (e.processing.hiPassKnob.isKnobEnabled(), c.hiPassOn);
        EXPECT_EQ (e.processing.loPassKnob.value, c.loPass);
        EXPECT_EQ (e.processing.loPassKnob.isKnobEnabled(), c.loPassOn);
        EXPECT_EQ (e.processing.filtersChart.highPassOn, c.hiPassOn);
        EXPECT_EQ (e.processing.filtersChart.lowPassOn, c.loPassOn);
        EXPECT_FALSE (e.dirty);
        EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());
        EXPECT_TRUE (e.processing.cancelFiltersBtn.isDisabled());

        // The box keeps what it holds until a control writes.
        for (const auto& key : { ids::tempoRatio, ids::transpose, ids::hpf, ids::lpf })
        {
            // Compared as text further down because NaN is not equal to itself, so comparing the
            // values directly would fail for a box that was left alone.
            const auto held = before[key];
            const auto now = box[key];
            EXPECT_EQ (juce::JSON::toString (now), juce::JSON::toString (held)) << key.toString();
        }

        // The template takes the keys that are on and loses the others.
        const auto templ = rig.lastSample();
        // Unlike the box, the template does not keep an unusable value: a ratio of 0 or NaN counts
        // as off and its key is missing there.
        EXPECT_EQ (templ.hasProperty (ids::tempoRatio), c.tempoOn);
        EXPECT_EQ (templ.hasProperty (ids::transpose), c.pitchOn);
        EXPECT_EQ (templ.hasProperty (ids::hpf), c.hiPassOn);
        EXPECT_EQ (templ.hasProperty (ids::lpf), c.loPassOn);
    }
}

// The list offers the same 16 pairs on every device tested, and only the mark depends on the
// number of channels.
TEST (SampleBoxEditorSetBox, OutputItemsMarkThePairsTheDeviceLacks)
{
    struct Case
    {
        int outputs;
        int item;
        const char* text;
    };

    // Item n stands for the channels 2n + 1 and 2n + 2, and gets the mark once n reaches half the
    // number of outputs. With 8 outputs, item 3 is "7 / 8" and item 4 is "9 / 10 !". With 4
    // outputs, the mark starts at item 2.
    const Case cases[] {
        { 8, 0, "1 / 2" },
        { 8, 3, "7 / 8" },
        { 8, 4, "9 / 10 !" },
        { 8, 15, "31 / 32 !" },
        { 2, 0, "1 / 2" },
        { 2, 1, "3 / 4 !" },
        { 4, 1, "3 / 4" },
        { 4, 2, "5 / 6 !" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.outputs) + " outputs, item " + juce::String (c.item));
        sampleBoxEditorTest::Rig rig (c.outputs);
        rig.put (1, R"({"type": 5, "name": "x", "out": 2})");
        // No wait is needed, as the list and the selection do not depend on any audio.
        rig.open (1);
        auto& list = rig.e().outCombo.list.list;

        ASSERT_EQ (list.getNumRows(), 16);
        EXPECT_EQ (list.getRowId (c.item), c.item);
        // Has to be an ASSERT, since the next line follows the pointer.
        ASSERT_NE (list.getRow (c.item), nullptr);
        EXPECT_EQ (list.getRow (c.item)->text, juce::String (c.text));
        // The box's pair stays selected even on the device with two outputs, where pair 2 is one
        // of those marked.
        EXPECT_EQ (rig.e().outCombo.selectedId, 2);
        EXPECT_EQ (rig.e().out, 2);
    }
}

TEST (SampleBoxEditorSetBox, TheFileDecidesWhichFileButtonsWork)
{
    struct Case
    {
        const char* name;
        const char* fileName; ///< written as a WAV under this name; nullptr: none
        const char* path; ///< the box's "filePath" when no file is written
        // Whether each button works, in the order of the checks below; controls stands for the
        // property controls and the lamps.
        bool saveMeta, external, convert, controls;
    };

    // Saving metadata works for WAV files only, whatever the case of the extension. The other two
    // buttons take any of the audio files written here. A path that leads to no file disables all
    // three and the controls with them.
    const std::vector<Case> cases {
        { "wav upper case", "Kick.WAV", nullptr, true, true, true, true },
        { "wav", "kick.wav", nullptr, true, true, true, true },
        { "mp3", "kick.mp3", nullptr, false, true, true, true },
        { "caf", "kick.caf", nullptr, false, true, true, true },
        { "missing", nullptr, "missing.wav", false, false, false, false },
        { "folder", nullptr, "folder.wav", false, false, false, false },
        { "empty", nullptr, "", false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleBoxEditorTest::Rig rig;
        // Stays empty in the last case, where the box is given an empty path.
        juce::String path;

        if (c.fileName != nullptr)
            path = sampleBoxEditorTest::writeTone (rig.file (c.fileName), 0.2, 1).getFullPathName();
        else if (juce::String (c.path).isNotEmpty())
            path = rig.file (c.path).getFullPathName();

        // A folder named like audio is no file.
        if (juce::String (c.name) == "folder")
        {
            // The folder's name ends in .wav, so the extension alone would pass it as audio.
            ASSERT_TRUE (rig.file (c.path).createDirectory());
        }

        auto& box = rig.put (1, R"({"type": 5, "name": "Kick"})");
        // Set as a property, the path needs no escaping as it would inside the JSON text.
        box.getDynamicObject()->setProperty (sampleBoxEditorTest::ids::filePath, path);
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        EXPECT_EQ (! e.saveMetaBtn.isDisabled(), c.saveMeta);
        EXPECT_EQ (! e.openExternalEditorBtn.isDisabled(), c.external);
        EXPECT_EQ (! e.convertToLoopBtn.isDisabled(), c.convert);

        // The property and processing controls follow the file.
        EXPECT_EQ (e.volKnob.isKnobEnabled(), c.controls);
        EXPECT_EQ (e.panKnob.isKnobEnabled(), c.controls);
        EXPECT_EQ (! e.velocityCheckbox.isDisabled(), c.controls);
        EXPECT_EQ (! e.offCheckbox.isDisabled(), c.controls);

        // isKnobEnabled tells whether the lamp is on, and isEnabled whether the knob reacts to the
        // mouse at all. These boxes have no processing keys, so all lamps are off, yet with a file
        // they can still be switched on.
        for (auto* knob : { &e.processing.hiPassKnob, &e.processing.loPassKnob, &e.processing.tempoChangeKnob, &e.processing.transposeKnob, &e.processing.transposeFineKnob })
            EXPECT_FALSE (knob->isKnobEnabled()) << "off without keys, and always without a file";

        // The lamps take clicks only on a box with a file.
        for (auto* knob : { &e.processing.hiPassKnob, &e.processing.loPassKnob, &e.processing.tempoChangeKnob, &e.processing.transposeKnob })
            EXPECT_EQ (knob->isEnabled(), c.controls);
    }
}

TEST (SampleBoxEditorSetBox, ABoxWithoutFileIsMarkedAndShowsNoAudio)
{
    struct Case
    {
        const char* name;
        const char* box;
        bool error;
    };

    // A path that is absent and one that is empty must come out alike.
    const Case cases[] {
        { "no path", R"({"type": 5, "name": "x"})", true },
        { "empty path", R"({"type": 5, "name": "x", "filePath": ""})", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleBoxEditorTest::Rig rig;
        rig.put (1, c.box);
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();

        EXPECT_EQ (rig.box (1).hasProperty (sampleBoxEditorTest::ids::error), c.error);
        // The key has to hold true; its mere presence is checked above.
        EXPECT_TRUE ((bool) rig.box (1)[sampleBoxEditorTest::ids::error]);
        EXPECT_EQ (e.sampleLength, 0.0);
        EXPECT_FALSE (rig.context().hasSlot (1));
        EXPECT_FALSE (e.waveform.isReady());
        // Loaded means that the editor has finished setting up the box, not that there is audio.
        EXPECT_TRUE (e.loaded);
        // A time of 0 means that there is no file to watch.
        EXPECT_EQ (e.fileWatch.fileTime, 0);
    }
}

// Here the box does name a file, so it is the loader that finds it gone, and the mark arrives with
// the result of that load.
TEST (SampleBoxEditorSetBox, AMissingFileMarksTheBoxOnceItsLoadFailed)
{
    sampleBoxEditorTest::Rig rig;
    rig.put (1, R"({"type": 5, "name": "x"})", rig.file ("gone.wav").getFullPathName());
    rig.open (1);
    // The load must have ended before the mark can be expected.
    ASSERT_TRUE (rig.waitIdle());

    EXPECT_TRUE ((bool) rig.box (1)[sampleBoxEditorTest::ids::error]);
    EXPECT_FALSE (rig.context().hasSlot (1));
    EXPECT_EQ (rig.e().sampleLength, 0.0);
    EXPECT_EQ (rig.e().fileWatch.fileTime, 0);
    EXPECT_TRUE (rig.e().convertToLoopBtn.isDisabled());
}

TEST (SampleBoxEditorSetBox, ASlotlessBoxLoadsAfterSetBoxHasReturned)
{
    struct Case
    {
        const char* name;
        const char* keys;
        // Length of the loaded audio relative to the file.
        double lengthFactor;
    };

    // The first box carries an error mark from the start, which a load that succeeds must take
    // away. The second has to be converted before it can play, which keeps its slot away for
    // longer.
    const Case cases[] {
        { "plain, marked before", R"(, "error": true)", 1.0 },
        { "slowed by a quarter", R"(, "tempoRatio": 1.25)", 1.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleBoxEditorTest::Rig rig;
        constexpr double seconds = 4.0;
        const auto wav = sampleBoxEditorTest::writeTone (rig.file ("long.wav"), seconds, 2);
        rig.put (7, juce::String (R"({"type": 5, "id": 7, "name": "Long")") + c.keys + "}", wav.getFullPathName());

        // Opened without waiting, because the checks that follow are about the time before the
        // loader has reported back.
        rig.open (7);
        auto& e = rig.e();

        // setBox has returned while the loader still works: its busy flag
        // clears on this thread only, after the job's end.
        EXPECT_TRUE (e.loaded);
        EXPECT_TRUE (e.reloading);
        EXPECT_TRUE (rig.loader().isBusy());
        EXPECT_EQ (e.sampleLength, 0.0);

        // Only the stretched box is checked for a slot that is still absent. A plain load may be
        // quick enough to have filled the slot already, although its end has not been reported on
        // this thread.
        if (c.lengthFactor != 1.0)
        {
            EXPECT_FALSE (rig.context().hasSlot (7)) << "the stretch takes longer than setBox";
        }

        ASSERT_TRUE (rig.waitIdle());
        EXPECT_FALSE (e.reloading);
        EXPECT_TRUE (rig.context().hasSlot (7));
        // Four seconds are 192000 frames, or 240000 with the ratio of 1.25. The tolerance is one
        // percent of the plain length, 1920 frames.
        EXPECT_NEAR (e.sampleLength, seconds * sampleBoxEditorTest::rate * c.lengthFactor, 0.01 * seconds * sampleBoxEditorTest::rate);
        // No tolerance here: the editor must show the very length the slot has, whatever the
        // stretch made of it.
        EXPECT_EQ (e.sampleLength, rig.slotLength (7));
        EXPECT_FALSE (rig.box (7).hasProperty (sampleBoxEditorTest::ids::error));
        EXPECT_TRUE (e.processing.filtersChart.hasSpectrum);
        // The file's time is known now, so later changes to the file can be noticed.
        EXPECT_GT (e.fileWatch.fileTime, 0);
    }
}

TEST (SampleBoxEditorSetBox, BoxIdAndPropertiesShowWithTheirDefaults)
{
    struct Case
    {
        const char* name;
        int boxId;
        const char* keys;
        int expectedId, volume, pan;
        bool enableVel, noteOff;
        const char* choke;
        const char* boxName;
    };

    // The first box has no property keys and shows the defaults: volume 0, pan 0, velocity on,
    // stop on note off not set. In the last, 250 is limited to 200 and -300 to -100, while 700 and
    // 0 are left out of the choke list because they are no box numbers. A box without a name shows
    // an empty field.
    const Case cases[] {
        { "index 5 on page 2", 134, R"("name": "Far")", 134, 0, 0, true, false, "", "Far" },
        { "choke list", 1, R"("choke": [3, 17], "vol": 80, "pan": -20, "enableVel": false, "off": true)", 1, 80, -20,
          false, true, "3,17", "" },
        { "choke outside", 2, R"("choke": [3, 700, 0, 12], "vol": 250, "pan": -300)", 2, 200, -100, true, false, "3,12", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleBoxEditorTest::Rig rig;
        const auto wav = sampleBoxEditorTest::writeTone (rig.file ("t.wav"), 0.2, 1);
        // The JSON text carries no id, so the expected one comes from the place where the box was
        // put.
        rig.put (c.boxId, juce::String (R"({"type": 5, )") + c.keys + "}", wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (c.boxId));
        auto& e = rig.e();

        EXPECT_EQ (e.boxId, c.expectedId);
        EXPECT_EQ (e.volKnob.value, c.volume);
        EXPECT_EQ (e.panKnob.value, c.pan);
        EXPECT_EQ (e.velocityCheckbox.isSelected(), c.enableVel);
        EXPECT_EQ (e.offCheckbox.isSelected(), c.noteOff);
        EXPECT_EQ (e.offBoxesEditor.getText(), juce::String (c.choke));
        EXPECT_EQ (e.nameField.getText(), juce::String (c.boxName));
        EXPECT_EQ (e.pathField.getText(), wav.getFullPathName());

        // The id is painted where the form says, in the label font and colour.
        const auto& t = sampleBoxEditorTest::theme();
        // A picture drawn by hand, of the editor's size, so that the same rectangle can be cut out
        // of both.
        juce::Image expected (juce::Image::ARGB, sampleBoxEditorTest::editorWidth, sampleBoxEditorTest::editorHeight, true,
                              juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            // The background has to come first, as the smoothed edges of the letters blend with
            // it.
            g.fillAll (t.cardColor);
            g.setColour (t.textColor);
            g.setFont (t.fontRegular.withHeight (t.fontSize));
            g.drawText ("Box ID: " + juce::String (c.expectedId),
                        juce::Rectangle<int> (10, 584, sampleBoxEditorTest::editorWidth, 30),
                        juce::Justification::centredLeft, true);
        }
        // Lies within the text row, which runs from 584 to 614, and covers the id only. The rest
        // of the hand-drawn picture is bare background and would not match the editor.
        const juce::Rectangle<int> idText (10, 588, 150, 22);
        EXPECT_TRUE (testSupport::sameImage (sampleBoxEditorTest::crop (rig.render(), idText),
                                             sampleBoxEditorTest::crop (expected, idText)));
    }
}
