/*
 * Drives a SampleBoxEditor on a processor and checks four things together: what the controls show,
 * what they write into the box object, what reaches the slot that plays, and what is painted. A
 * test builds a Rig, stores a box as JSON beside a generated tone file, opens it in the editor,
 * acts on controls and compares the results. Most edits are expected twice, in the box and in the
 * template kept under the lastSample setting; the choke list is expected in the box alone. Loading
 * and some notices arrive later, so a test waits for the loader or delivers posted messages before
 * it reads their results. Tests that compare colours set the theme before they build the rig, so
 * that the editor lives entirely inside that theme.
 */
#include "ui/boxes/SampleBoxEditor.h"

#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorPageRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace sampleBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

// Passed to ScopedTheme by the tests that look at pixels, so each colour expectation is checked in
// both looks.
const std::vector<const char*> themeNames { "Light", "Dark" };

// The host gives its editors (0, 10, W, H - 50) of its 460 x 677.
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;
constexpr double rate = 48000.0;
// One block is 10 ms at 48 kHz. The playhead tests start this many frames early, so that one
// processed block lands on the position they want.
constexpr int blockSize = 480;

// Looks the current theme up on each call, because the tests switch themes while the program runs
// and a kept copy would describe the previous one.
const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

// Gives the colour as hex digits with alpha included, so a failure message also shows a difference
// in transparency alone.
juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}

/** A tone of seconds at 48 kHz: a 220 Hz sine at level, with a decay when
    decaying (a struck sound for the screenshots), on every channel.
*/
juce::File writeTone (const juce::File& file, double seconds, int channels, float level = 0.3f, bool decaying = false)
{
    // Rounded rather than truncated, so a product that falls just below a whole number in floating
    // point does not lose a frame. 1.25 s gives 60000 frames.
    const auto frames = (int) std::lround (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, frames);

    // The frequency is multiplied by the channel number counted from one, so a stereo file holds
    // 220 Hz on the left and 440 Hz on the right.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            // The decay runs from 1 at the first frame to about 0.05 (e to the power -3) at the
            // last, whatever the length of the tone.
            const auto envelope = decaying ? std::exp (-3.0 * i / (double) frames) : 1.0;
            buffer.setSample (c, i,
                              (float) (level * envelope
                                       * std::sin (juce::MathConstants<double>::twoPi * 220.0 * (c + 1) * i / rate)));
        }

    // The parent folder must exist before the file can be written. The check is an EXPECT because
    // ASSERT needs a function that returns nothing, and this one returns the file.
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate)) << file.getFullPathName();
    return file;
}

/** A box object from JSON text. */
juce::var parse (const juce::String& json)
{
    return testSupport::parseJson (json.toRawUTF8());
}

/** The keys of object among wanted, in the object's order. */
juce::String keysAmong (const juce::var& object, const juce::StringArray& wanted)
{
    // The order of the result comes from the object and not from the wanted list, which is what
    // lets a test check the order in which keys were written.
    juce::StringArray keys;

    // A value that is not an object gives an empty string, the same result as an object that holds
    // none of the wanted keys.
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            if (wanted.contains (p.name.toString()))
                keys.add (p.name.toString());

    return keys.joinIntoString (",");
}

/** The shared rig on a device of outputs output channels with the sample editor. */
struct Rig : testSupport::AudioBoxEditorPageRig<SampleBoxEditor>
{
    // The layout is set first, then playback is prepared for it, and only then is the editor
    // attached, so the editor meets the final channel count. The count must be even: 3 would
    // switch on one stereo bus and fail the check of 3 channels below.
    explicit Rig (int outputs = 2) : AudioBoxEditorPageRig ("SampleBoxEditor")
    {
        // A device of outputs channels: the first outputs / 2 stereo buses on.
        auto layout = processor.getBusesLayout();

        // Each bus left on carries two channels. With 8 outputs, buses 0 to 3 are stereo and the
        // rest are disabled; with 2, only bus 0 stays on.
        for (int i = 0; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = i < outputs / 2 ? juce::AudioChannelSet::stereo()
                                                                  : juce::AudioChannelSet::disabled();

        // Failures are recorded with EXPECT because the fatal ASSERT form cannot be used in a
        // constructor. The construction therefore goes on after a refused layout.
        EXPECT_TRUE (processor.setBusesLayout (layout));
        EXPECT_EQ (processor.getTotalNumOutputChannels(), outputs);
        prepare (blockSize);
        attach (editorWidth);
    }

    // The returned var refers to the same object as the setting and is no snapshot. A test that
    // needs the state before an edit has to turn it into text first.
    juce::var lastSample() { return context().settings[ids::lastSample]; }

    bool slotPlays (int id)
    {
        // The lock is held over both calls, so the slot found by hasSlot is still the one that
        // getSlot reads. The length of && also matters: getSlot is not reached for a box without a
        // slot.
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (id) && context().getSlot (id).playing;
    }

    /** Frames of the audio the box's slot plays; 0 without. */
    double slotLength (int id) { return processor.samplePlayer.getBoxSampleLength (id); }

    /** A press on the on-screen grid's pad of the shown page. */
    void press (int pad) { context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, pad, 127, 0 }); }

    /** Types text into a field key by key, then lets the field's posted change arrive. */
    static void type (zet::TextField& field, const juce::String& text)
    {
        // Sending key presses, rather than setting the text, puts each character through the
        // field's own input rules, such as refused letters or a length limit. Text goes in at the
        // caret, so a caller that wants to replace the content must select or delete it first.
        for (int i = 0; i < text.length(); ++i)
            field.editor.keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));

        // The field reports its change through a posted message. Without this step the editor
        // would not yet know about the text when the test reads its state.
        EXPECT_TRUE (testSupport::deliverPosted());
    }

    /** The field loses the keyboard focus; its posted notice arrives. */
    static void leave (zet::TextField& field)
    {
        // Calls the focus handler directly, so no window has to own the keyboard. The cast only
        // selects the base class declaration; the virtual call still runs the field's own handler.
        static_cast<juce::Component&> (field.editor).focusLost (juce::Component::focusChangedDirectly);
        EXPECT_TRUE (testSupport::deliverPosted());
    }
};

/** A sample box of 1 s mono audio at box id, open in the editor and loaded. */
void openToneBox (Rig& rig, int id, const juce::String& keys = {}, double seconds = 1.0, int channels = 1)
{
    // The keys text must begin with a comma, because it is placed right after the name: for box 1
    // with a key the result is {"type": 5, "id": 1, "name": "Tone", "key": 29}. The file name
    // carries the id, so two boxes in one rig do not share a file.
    const auto wav = writeTone (rig.file ("tone" + juce::String (id) + ".wav"), seconds, channels);
    rig.put (id, R"({"type": 5, "id": )" + juce::String (id) + R"(, "name": "Tone")" + keys + "}",
             wav.getFullPathName());
    // A failed ASSERT leaves only this helper. The calling test runs on, so its later failures may
    // merely follow from this one.
    ASSERT_TRUE (rig.openAndWait (id));
    ASSERT_TRUE (rig.e().loaded);
    ASSERT_TRUE (rig.context().hasSlot (id));
}

/** How often each colour occurs in area. */
juce::Colour dominantColour (const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts exact ARGB values and returns the most frequent. On a tie the lowest value wins,
    // because the map is walked in ascending order and only a strictly larger count replaces the
    // best.
    std::map<juce::uint32, int> counts;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    // The area must contain at least one pixel, since the best entry is read after the loop
    // without a test for an empty map.
    auto best = counts.begin();

    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second)
            best = it;

    return juce::Colour (best->first);
}

/** The pixel of area that stands out most from background: the core of the text drawn there. */
juce::Colour strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Smoothed glyph edges are blends of text and ground, so the pixel furthest from the ground
    // comes closest to the real text colour. In an area of one colour the background itself comes
    // back, which gives the lowest contrast and so fails a legibility check.
    auto ink = background;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (testSupport::contrast (pixel, background) > testSupport::contrast (ink, background))
                ink = pixel;
        }

    return ink;
}

/** image's area (an editor rendered at scale) as an image of its own. */
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    // A clipped image still shares its pixels with the source; the copy makes it independent. The
    // area counts in pixels of the rendered image, so a caller that rendered at a scale must
    // multiply its rectangle by it.
    return image.getClippedImage (area).createCopy();
}
} // namespace
} // namespace sampleBoxEditorTest

//==============================================================================
TEST (SampleBoxEditorForm, ControlsSitWhereTheFormPutsThem)
{
    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1);
    auto& e = rig.e();
    const auto w = sampleBoxEditorTest::editorWidth;
    // One toolbar button supplies the width that the others are compared with, so the test does
    // not depend on the theme's button size. A separate check below makes sure that it is not
    // zero.
    const auto tool = e.openFileBtn.getWidth();

    struct Case
    {
        const char* name;
        juce::Component* control;
        int x, y, width, height; ///< -1: not fixed by the form
        const char* tooltip;
    };

    // Controls at the right edge are given as distances from it: with w = 460 the Clear box button
    // stands at 432 and the first debug button at 320. The second checkbox hangs on the height of
    // the first, 4 pixels below it.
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

    EXPECT_GT (tool, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Positions are relative to the parent, so they can be compared with the table only if the
        // control sits directly in the editor. That includes the controls reached through
        // e.processing.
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

        // Knob sizes are not fixed by the table, but they must be square. The cast gives null for
        // other controls, which skips them.
        if (auto* knob = dynamic_cast<zet::Knob*> (c.control))
        {
            EXPECT_EQ (knob->getWidth(), knob->getHeight()) << "a knob is a square";
        }

        if (c.tooltip != nullptr)
        {
            // Tooltips are read through the interface that JUCE itself asks, whatever the
            // control's class. The ASSERT guards the pointer used next and ends the whole test,
            // not just this case.
            auto* tip = dynamic_cast<juce::TooltipClient*> (c.control);
            ASSERT_NE (tip, nullptr);
            EXPECT_EQ (tip->getTooltip(), juce::String (c.tooltip));
        }
    }

    // Stop waits hidden where Play is; the switchable knobs are the four processing ones.
    EXPECT_EQ (e.stopBtn.getParentComponent(), &e);
    EXPECT_FALSE (e.stopBtn.isVisible());
    // Equal bounds let the two buttons trade places by visibility alone when playback starts.
    EXPECT_EQ (e.stopBtn.getBounds(), e.playBtn.getBounds());
    EXPECT_TRUE (e.processing.hiPassKnob.hasToggle && e.processing.loPassKnob.hasToggle && e.processing.tempoChangeKnob.hasToggle
                 && e.processing.transposeKnob.hasToggle);
    // Fine Tune has no switch of its own because it goes on and off together with Pitch.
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

    // Minutes and seconds are padded to two digits. 75.5 s splits into 1 minute and 15.50 s, and
    // 3307500 frames at 44100 Hz are exactly 75 s, which must read 01:15.00 and not slip to
    // 01:14.99.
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
            // Declared before the rig, so the editor is built under this theme and destroyed
            // before the former theme returns.
            const testSupport::ScopedTheme scopedTheme (themeName);
            sampleBoxEditorTest::Rig rig;

            if (c.withFile)
            {
                sampleBoxEditorTest::openToneBox (rig, 1, {}, 1.0, 2);
                ASSERT_TRUE (rig.e().waveform.isReady());
            }
            else
            {
                rig.put (1, R"({"type": 5, "name": "Empty"})");
                rig.open (1);
            }

            const auto image = rig.render();
            const auto background = sampleBoxEditorTest::theme().waveformBackgroundColor;
            const auto w = sampleBoxEditorTest::editorWidth;

            // Between the grid lines, off the waveform, the text and the times.
            const juce::Point<int> points[] { { 16, 72 }, { 130, 72 }, { w - 17, 72 }, { 16, 80 }, { w / 2, 80 }, { w - 17, 80 }, { 130, 196 }, { 300, 196 } };

            // The tolerance of 2 allows for rounding in the colour arithmetic. EXPECT lets the
            // loop report each wrong point instead of stopping at the first.
            for (const auto& p : points)
                EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), background, 2))
                    << p.toString() << ": " << sampleBoxEditorTest::describe (image.getPixelAt (p.x, p.y)) << " against "
                    << sampleBoxEditorTest::describe (background);

            // Something is drawn in the middle: the waveform or "No File Loaded".
            const auto middle = juce::Rectangle<int> (15, 69, w - 30, 135).withSizeKeepingCentre (200, 60);
            // The search covers 200 by 60 pixels around the centre of the waveform area, columns
            // 130 to 329 and rows 106 to 165. One pixel near the waveform colour is enough, and
            // both loops stop there.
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
        // One second at 48 kHz. The later figures rest on it: half the length is frame 24000.
        ASSERT_DOUBLE_EQ (e.sampleLength, 48000.0);

        // The slot plays on to half its length; the editor's tick reads it.
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, 24000 - sampleBoxEditorTest::blockSize, 0, 0, false));
        // Playback started at 24000 - 480 = 23520, so this single block brings it to exactly
        // 24000. More blocks would move the marker off the middle.
        rig.runBlocks (1);
        ASSERT_TRUE (rig.slotPlays (1));
        // Calling the tick by hand makes the editor read the slot now; the test does not depend on
        // when a timer would fire.
        e.timerCallback();
        ASSERT_TRUE (e.playing);
        ASSERT_EQ (e.playPosition, 24000u);
        EXPECT_TRUE (e.stopBtn.isVisible());
        EXPECT_FALSE (e.playBtn.isVisible());

        const auto image = rig.render();
        const auto& t = sampleBoxEditorTest::theme();
        // The waveform area starts at 15 and is 460 - 30 = 430 wide, so its middle is 15 + 215 =
        // 230.
        const auto x = 15 + (sampleBoxEditorTest::editorWidth - 30) / 2;
        ASSERT_EQ (x, 230);

        // The triangle under the area: marker colour over the card at x, the card beside it.
        const auto marker = t.cardColor.overlaidWith (t.waveformMarkerColor);
        // Row 207 lies 3 pixels below the waveform area, which ends at 69 + 135 = 204. The
        // expected colour is the marker blended over the card, so the check also holds for a
        // partly transparent marker.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x, 207), marker, 3))
            << sampleBoxEditorTest::describe (image.getPixelAt (x, 207)) << " against " << sampleBoxEditorTest::describe (marker);

        for (const auto beside : { x - 6, x + 6 })
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (beside, 207), t.cardColor, 2)) << beside;

        // The line up the area, over its background, at x and nowhere near.
        const auto background = t.waveformBackgroundColor;
        // Tells whether a column differs from the plain background at row 76, close under the top
        // edge of the area at 69.
        const auto lineAt = [&] (int column) {
            return ! testSupport::coloursNear (image.getPixelAt (column, 76), background, 2);
        };

        // A thin line centred on a pixel boundary may colour the column on either side of it, so
        // either one counts. Five pixels away nothing may be drawn, which keeps the line narrow.
        EXPECT_TRUE (lineAt (x - 1) || lineAt (x));
        EXPECT_FALSE (lineAt (x - 5));
        EXPECT_FALSE (lineAt (x + 5));
        const auto darkest = t.waveformBackgroundColor.overlaidWith (t.waveformMarkerColor);
        const auto core = lineAt (x) ? image.getPixelAt (x, 76) : image.getPixelAt (x - 1, 76);
        // Smoothing weakens a thin line, so it only has to reach 30 percent of the way from no
        // contrast (1.0) to that of the solid marker. If the solid marker had a contrast of 5, the
        // line would need more than 1 + 0.3 * 4 = 2.2.
        EXPECT_GT (testSupport::contrast (core, background), 1.0 + 0.3 * (testSupport::contrast (darkest, background) - 1.0))
            << "the line is drawn in the marker colour";
    }
}

//==============================================================================
TEST (SampleBoxEditorSetBox, ProcessingKeysShowOnTheKnobs)
{
    namespace ids = sampleBoxEditorTest::ids;
    const auto nan = std::numeric_limits<double>::quiet_NaN();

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

    // The tempo knob shows 100 divided by the ratio, rounded: 0.75 gives 133.3 and so 133. Zero,
    // negative, NaN and text ratios leave the knob at 100 and off. A transpose splits into the
    // nearest semitone and the rest in hundredths, so -1.6 becomes -2 and +40. A filter without
    // its key rests at 640, switched off.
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

    // The cases share one rig on purpose: a key that an earlier case left in the template must
    // disappear when a later case opens without it, as "tempo 0" does after the valid ratios.
    sampleBoxEditorTest::Rig rig;
    const auto wav = sampleBoxEditorTest::writeTone (rig.file ("tone.wav"), 0.5, 1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The comma is added only when there are keys, because a trailing comma would not be valid
        // JSON.
        auto& box = rig.put (1, juce::String (R"({"type": 5, "name": "Tone")") + (juce::String (c.keys).isEmpty() ? "" : ", ") + c.keys + "}",
                             wav.getFullPathName());

        // NaN has no JSON form, so it is set on the parsed object. The other cases carry an empty
        // identifier and skip this.
        if (c.extraKey.isValid())
            box.getDynamicObject()->setProperty (c.extraKey, c.extraValue);

        // clone makes a deep copy. An ordinary copy of the var would refer to the same object, and
        // the comparison below would then compare the box with itself.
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
        // Filling the knobs from the box must not count as an edit, or Apply and Cancel would be
        // offered for an untouched box.
        EXPECT_FALSE (e.dirty);
        EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());
        EXPECT_TRUE (e.processing.cancelFiltersBtn.isDisabled());

        // The box keeps what it holds until a control writes.
        for (const auto& key : { ids::tempoRatio, ids::transpose, ids::hpf, ids::lpf })
        {
            const auto held = before[key];
            const auto now = box[key];
            // Compared as text because NaN does not equal itself, so a direct comparison would
            // fail in the NaN cases even for an untouched value.
            EXPECT_EQ (juce::JSON::toString (now), juce::JSON::toString (held)) << key.toString();
        }

        // The template takes the keys that are on and loses the others.
        const auto templ = rig.lastSample();
        // Only usable values pass into the template. The box keeps its ratio of 0 or its text,
        // while the template gets no key for it.
        EXPECT_EQ (templ.hasProperty (ids::tempoRatio), c.tempoOn);
        EXPECT_EQ (templ.hasProperty (ids::transpose), c.pitchOn);
        EXPECT_EQ (templ.hasProperty (ids::hpf), c.hiPassOn);
        EXPECT_EQ (templ.hasProperty (ids::lpf), c.loPassOn);
    }
}

TEST (SampleBoxEditorSetBox, OutputItemsMarkThePairsTheDeviceLacks)
{
    struct Case
    {
        int outputs;
        int item;
        const char* text;
    };

    // Item n stands for channels 2n + 1 and 2n + 2, counted from item 0. On 8 outputs item 3 is 7
    // / 8, the last real pair, and item 4 is the first to carry the mark.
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
        // The channel count is fixed when the rig is built, so each case needs its own.
        sampleBoxEditorTest::Rig rig (c.outputs);
        rig.put (1, R"({"type": 5, "name": "x", "out": 2})");
        rig.open (1);
        auto& list = rig.e().outCombo.list.list;

        // The list offers 16 pairs whatever the device has; missing ones are marked and not
        // removed.
        ASSERT_EQ (list.getNumRows(), 16);
        EXPECT_EQ (list.getRowId (c.item), c.item);
        ASSERT_NE (list.getRow (c.item), nullptr);
        EXPECT_EQ (list.getRow (c.item)->text, juce::String (c.text));
        // A stored pair stays selected even if the device lacks it: pair 2 needs channels 5 and 6,
        // which the cases with 2 and 4 outputs do not have.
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
        bool saveMeta, external, convert, controls;
    };

    // Saving metadata needs a .wav extension in either letter case, while the other two buttons
    // need only an existing file. The .mp3 and .caf files hold WAV data as well, since writeTone
    // writes nothing else, so these cases turn on the name alone.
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
        juce::String path;

        if (c.fileName != nullptr)
            path = sampleBoxEditorTest::writeTone (rig.file (c.fileName), 0.2, 1).getFullPathName();
        else if (juce::String (c.path).isNotEmpty())
            path = rig.file (c.path).getFullPathName();

        // A folder named like audio is no file.
        if (juce::String (c.name) == "folder")
        {
            // The path now exists but leads to a directory, so a mere test for existence would
            // wrongly enable the buttons.
            ASSERT_TRUE (rig.file (c.path).createDirectory());
        }

        auto& box = rig.put (1, R"({"type": 5, "name": "Kick"})");
        // Set on the object instead of being spliced into the JSON text, where backslashes in a
        // path would need escaping. In the "empty" case the key is present with an empty string.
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

        // Two states are kept apart here: isKnobEnabled is the knob's own on or off switch, and
        // isEnabled says whether the component takes clicks. The first is false in each case
        // because the box has no processing keys; the second follows the file. Fine Tune is
        // missing from the second loop because it has no lamp.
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
        EXPECT_TRUE ((bool) rig.box (1)[sampleBoxEditorTest::ids::error]);
        EXPECT_EQ (e.sampleLength, 0.0);
        EXPECT_FALSE (rig.context().hasSlot (1));
        EXPECT_FALSE (e.waveform.isReady());
        // The loaded flag means that the editor has finished taking in the box, not that there is
        // audio: here it is set while the length is 0 and no slot exists.
        EXPECT_TRUE (e.loaded);
        // A time of 0 means that no file is being watched for changes.
        EXPECT_EQ (e.fileWatch.fileTime, 0);
    }
}

TEST (SampleBoxEditorSetBox, AMissingFileMarksTheBoxOnceItsLoadFailed)
{
    sampleBoxEditorTest::Rig rig;
    rig.put (1, R"({"type": 5, "name": "x"})", rig.file ("gone.wav").getFullPathName());
    rig.open (1);
    // The path is not empty, so the error mark is expected only after the load attempt has ended.
    // The checks below depend on this wait.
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
        double lengthFactor;
    };

    // The first case starts with an error mark left in the box, which a successful load has to
    // remove. The second adds a stretch, which lengthens the audio by the ratio.
    const Case cases[] {
        { "plain, marked before", R"(, "error": true)", 1.0 },
        { "slowed by a quarter", R"(, "tempoRatio": 1.25)", 1.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleBoxEditorTest::Rig rig;
        // Long enough, in stereo, for the loader to be still at work when the checks right after
        // opening run.
        constexpr double seconds = 4.0;
        const auto wav = sampleBoxEditorTest::writeTone (rig.file ("long.wav"), seconds, 2);
        rig.put (7, juce::String (R"({"type": 5, "id": 7, "name": "Long")") + c.keys + "}", wav.getFullPathName());

        rig.open (7);
        auto& e = rig.e();

        // setBox has returned while the loader still works: its busy flag
        // clears on this thread only, after the job's end.
        EXPECT_TRUE (e.loaded);
        EXPECT_TRUE (e.reloading);
        EXPECT_TRUE (rig.loader().isBusy());
        // The length stays 0 until the load is finished, so nothing should be worked out from it
        // before then.
        EXPECT_EQ (e.sampleLength, 0.0);

        // Checked only for the stretched case. A plain load may put its slot in place before this
        // line runs, so no expectation would hold there.
        if (c.lengthFactor != 1.0)
        {
            EXPECT_FALSE (rig.context().hasSlot (7)) << "the stretch takes longer than setBox";
        }

        ASSERT_TRUE (rig.waitIdle());
        EXPECT_FALSE (e.reloading);
        EXPECT_TRUE (rig.context().hasSlot (7));
        // The stretched case expects 4 * 48000 * 1.25 = 240000 frames, with a margin of 1920,
        // because stretching need not hit the exact count.
        EXPECT_NEAR (e.sampleLength, seconds * sampleBoxEditorTest::rate * c.lengthFactor, 0.01 * seconds * sampleBoxEditorTest::rate);
        EXPECT_EQ (e.sampleLength, rig.slotLength (7));
        EXPECT_FALSE (rig.box (7).hasProperty (sampleBoxEditorTest::ids::error));
        EXPECT_TRUE (e.processing.filtersChart.hasSpectrum);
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

    // The first case holds only a name and so shows the defaults: volume 0, pan 0, velocity on,
    // note off ignored. The last goes beyond the limits: 250 becomes 200, -300 becomes -100, and
    // the choke numbers 700 and 0 are dropped while 3 and 12 stay.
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
        // The label is drawn a second time into an empty picture and compared with the editor's
        // own painting, which checks position, font and colour in one go.
        juce::Image expected (juce::Image::ARGB, sampleBoxEditorTest::editorWidth, sampleBoxEditorTest::editorHeight, true,
                              juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            // The ground has to match the editor's card first, because the smoothed edges of the
            // letters blend with it.
            g.fillAll (t.cardColor);
            g.setColour (t.textColor);
            g.setFont (t.fontRegular.withHeight (t.fontSize));
            g.drawText ("Box ID: " + juce::String (c.expectedId),
                        juce::Rectangle<int> (10, 584, sampleBoxEditorTest::editorWidth, 30),
                        juce::Justification::centredLeft, true);
        }
        // A strip inside the 30 pixel high text row. Anything the editor paints outside it cannot
        // disturb the comparison.
        const juce::Rectangle<int> idText (10, 588, 150, 22);
        EXPECT_TRUE (testSupport::sameImage (sampleBoxEditorTest::crop (rig.render(), idText),
                                             sampleBoxEditorTest::crop (expected, idText)));
    }
}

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

    // In the first case the letter x is refused while typing. When the focus leaves, 513 and 0 are
    // dropped for lying outside 1 to 512, and so is the empty entry. The remaining numbers keep
    // the order in which they were typed, so 7 follows 512.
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
        // Kept as text because lastSample hands out the live object, which would change along with
        // any wrong write.
        const auto templateChoke = juce::JSON::toString (rig.lastSample()[sampleBoxEditorTest::ids::choke], true);

        // The field starts with 44 and typing only inserts, so the old text is removed first. In
        // the empty case no key follows, and type() still delivers the change posted by this
        // deletion.
        field.editor.selectAll();
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        sampleBoxEditorTest::Rig::type (field, c.typed);
        EXPECT_EQ (field.getText(), juce::String (c.field));
        // Half-typed lists are held back by this flag. Without it, typing 512 would briefly store
        // 5 and then 51.
        EXPECT_TRUE (e.chokeEditPending);
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[sampleBoxEditorTest::ids::choke], true), "[44]") << "nothing before the focus leaves";

        sampleBoxEditorTest::Rig::leave (field);
        EXPECT_FALSE (e.chokeEditPending);
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[sampleBoxEditorTest::ids::choke], true),
                   juce::JSON::toString (sampleBoxEditorTest::parse (c.stored), true));
        // The field is rewritten from the stored numbers, so it shows what the box really holds.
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
    // Name and field are set by hand, without a notification, so both agree before the key changes
    // and no write by the editor is mixed in.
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

    // The steps build on each other: F#m is replaced by A, then choosing no key takes the A out
    // together with one of its spaces, leaving "Kick Hit". It also removes the key property
    // instead of storing 0.
    for (const auto& c : { Case { 14, "Kick A Hit", true }, Case { 0, "Kick Hit", false } })
    {
        SCOPED_TRACE (c.name);
        // The second argument asks for the change notice, without which the combo would show the
        // new key but the editor would not act on it.
        e.keyScaleCombo.setSelectedId (c.key, true);

        EXPECT_EQ (rig.box (1)[ids::name].toString(), juce::String (c.name));
        EXPECT_EQ (rig.lastSample()[ids::name].toString(), juce::String (c.name));
        EXPECT_EQ (e.nameField.getText(), juce::String (c.name));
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

    // With 8 outputs the pairs 0 to 3 exist, so 3 is the last one that can sound and 4 the first
    // that cannot.
    for (const auto& c : { Case { 3, true }, Case { 4, false } })
    {
        SCOPED_TRACE (c.pair);
        sampleBoxEditorTest::Rig rig (8);
        // Two seconds far outlast the three blocks played here, so a stopped slot can only be due
        // to the new output pair.
        sampleBoxEditorTest::openToneBox (rig, 1, {}, 2.0);
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, 0, 0, 0, false));
        rig.runBlocks (2);
        ASSERT_TRUE (rig.slotPlays (1));

        rig.e().outCombo.setSelectedId (c.pair, true);
        rig.runBlocks (1);

        EXPECT_EQ (rig.slotPlays (1), c.playsOn);
        // The choice is stored even when the device cannot play it; only the running sound is
        // stopped.
        EXPECT_EQ ((int) rig.box (1)[ids::out], c.pair);
        EXPECT_EQ ((int) rig.lastSample()[ids::out], c.pair);
        EXPECT_EQ (rig.e().out, c.pair);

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

    // Volume divided by 100 is the base gain, and pan lowers only the side it turns away from. For
    // 50 and -50 the left stays at 0.5 and the right becomes 0.5 * (1 - 0.5) = 0.25. For 200 and
    // 50 the left is 2 * 0.5 = 1 and the right is 2.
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
            // The gains belong to the slot shared with playback, so they are read under its lock.
            // The inner block releases the lock before the box is checked.
            const juce::ScopedLock lock (rig.context().slotLock);
            const auto& slot = rig.context().getSlot (1);
            EXPECT_NEAR (slot.gainLeft, c.left, 1.0e-6f);
            EXPECT_NEAR (slot.gainRight, c.right, 1.0e-6f);
        }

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
        bool inTemplate;
    };

    // Some cases call a picker's callback directly instead of opening its list, so they check what
    // the editor does with a choice and not how the choice is made. The name case also shows a
    // limit of 12 characters: "Hat Closed Tight" is stored as "Hat Closed T".
    const std::vector<Case> cases {
        { "name", [] (SampleBoxEditor& e) {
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
             // The box starts at 100, the value the reset leads to. Moving away to 30 first makes
             // the return visible.
             e.volKnob.setValue (30, true);
             e.volKnob.updateStyle (true);
             testSupport::MouseDriver mouse (e.volKnob);
             const auto centre = e.volKnob.getLocalBounds().getCentre().toFloat();
             mouse.move (centre);
             // A double click reaches a component as two clicks with the counts 1 and 2; the
             // second one triggers the reset.
             mouse.click (centre, 1);
             mouse.click (centre, 2);
         },
          ids::vol, "100", true },
        { "pan", [] (SampleBoxEditor& e) { e.panKnob.setValue (-30, true); }, ids::pan, "-30", true },
        { "stop on note off", [] (SampleBoxEditor& e) { Rig::click (e.offCheckbox); }, ids::off, "true", true },
        { "enable velocity", [] (SampleBoxEditor& e) { Rig::click (e.velocityCheckbox); }, ids::enableVel, "false", true },
        { "choke", [] (SampleBoxEditor& e) {
             // Typing alone would store nothing; the list is written when the focus leaves.
             Rig::type (e.offBoxesEditor, "4,6");
             Rig::leave (e.offBoxesEditor);
         },
          ids::choke, "[4, 6]", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // The starting values differ from those the cases write, so a control that did nothing
        // would be noticed.
        sampleBoxEditorTest::openToneBox (rig, 1, R"(, "vol": 100, "pan": 0, "color": 5, "icon": 3, "instrument": 1)");
        const auto templateBefore = juce::JSON::toString (rig.lastSample()[c.key], true);

        c.act (rig.e());

        // The expected text is parsed and written out again, so both sides have the same
        // formatting.
        const auto expected = juce::JSON::toString (juce::JSON::fromString (c.value), true);
        EXPECT_EQ (juce::JSON::toString (rig.box (1)[c.key], true), expected);
        EXPECT_EQ (juce::JSON::toString (rig.lastSample()[c.key], true), c.inTemplate ? expected : templateBefore);
    }
}

TEST (SampleBoxEditorProperties, ACommittedChokeListActsOnTheNextPress)
{
    sampleBoxEditorTest::Rig rig;
    auto& processor = rig.processor;
    // Box 2 is opened first so that the editor ends on box 1, whose choke list is edited. Three
    // seconds of sound keep both slots from ending by themselves within a step.
    sampleBoxEditorTest::openToneBox (rig, 2, {}, 3.0);
    sampleBoxEditorTest::openToneBox (rig, 1, {}, 3.0);
    auto& e = rig.e();

    // The panel is closed: pad presses play.
    rig.context().settings.setProperty (sampleBoxEditorTest::ids::boxEdited, false, nullptr);
    processor.controllerPanel.compileBoxes();

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool secondPlays; ///< after box 2 was started and pad 0 (box 1) pressed
    };

    // The steps continue from one another: the text typed in the second is the text committed in
    // the third. Together they show that only leaving the field makes the list effective.
    const std::vector<Step> steps {
        { "no choke list", [] {}, true },
        { "typed, not committed", [&e] { sampleBoxEditorTest::Rig::type (e.offBoxesEditor, "2"); }, true },
        { "committed", [&e] { sampleBoxEditorTest::Rig::leave (e.offBoxesEditor); }, false },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.act();
        // Box 2 is started again in each step, so that every step begins with it playing, whatever
        // the previous press did.
        ASSERT_TRUE (processor.samplePlayer.play (2, 127, 0, 0, 0, false));
        rig.runBlocks (2);
        ASSERT_TRUE (rig.slotPlays (2));

        // Pads count from 0 and boxes from 1, so pad 0 plays box 1.
        rig.press (0);
        rig.runBlocks (2);
        EXPECT_TRUE (rig.slotPlays (1)) << "the press plays box 1";
        EXPECT_EQ (rig.slotPlays (2), s.secondPlays);
    }
}

//==============================================================================
TEST (SampleBoxEditorProcessing, PitchAndFineTuneMakeTheTransposeAndComeBackOnReopening)
{
    namespace ids = sampleBoxEditorTest::ids;

    struct Case
    {
        int pitch, fine;
        double transpose;
    };

    // A fine tune of 50 either way lies exactly between two semitones, so the stored value is
    // moved by 0.001 towards the chosen pitch. 2 and 50 give 2.499, which rounds back to pitch 2
    // and fine 50; 2.5 could come back as 3 and -50. Other values need no shift: 1 and 25 give
    // 1.25.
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
        // Knob changes only mark the editor as dirty. The box is written when Apply is clicked.
        EXPECT_FALSE (rig.box (1).hasProperty (ids::transpose)) << "nothing before Apply";
        EXPECT_FALSE (e.processing.applyFiltersBtn.isDisabled());

        sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
        ASSERT_TRUE (rig.waitIdle());
        EXPECT_NEAR ((double) rig.box (1)[ids::transpose], c.transpose, 1.0e-5);
        EXPECT_NEAR ((double) rig.lastSample()[ids::transpose], c.transpose, 1.0e-5);
        // The value must stay a floating-point number; as an integer it would lose the fine tune.
        EXPECT_TRUE (rig.box (1)[ids::transpose].isDouble());

        // Clears the knobs without a notice, so the values found after reopening must have come
        // from the box and cannot be left over.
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
        double ratio;
    };

    // The ratio is 100 divided by the percentage: 80 gives 1.25 and so 60000 frames from 48000. 83
    // has no short decimal form and checks that the percentage survives the way into the box and
    // back.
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
        EXPECT_TRUE (rig.spinners.contains ("Applying Filters"));
        ASSERT_TRUE (rig.waitIdle());

        EXPECT_NEAR ((double) rig.box (1)[ids::tempoRatio], c.ratio, 1.0e-9);
        EXPECT_NEAR ((double) rig.lastSample()[ids::tempoRatio], c.ratio, 1.0e-9);
        EXPECT_NEAR (e.sampleLength, 48000.0 * c.ratio, 480.0) << "the loader stretched the audio";
        // The spinner shown by Apply has to be taken down exactly once; the later reopening is not
        // part of this count.
        EXPECT_EQ (rig.hides, 1);

        ASSERT_TRUE (rig.openAndWait (1));
        EXPECT_EQ (e.processing.tempoChangeKnob.value, c.percent);
    }
}

TEST (SampleBoxEditorProcessing, ApplyWritesAndRemovesTheKeysInOrderAndStartsOneJob)
{
    namespace ids = sampleBoxEditorTest::ids;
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
    // The number of cache files written serves as a count of conversions. One more after Apply
    // means that four changed settings went through a single job.
    const auto cacheFilesBefore = loader.getWrittenCacheFiles().size();

    sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    // These four hold at once, before the loader has finished: the edit counts as applied as soon
    // as it is written, while the audio is still on its way.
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
    // 48000 * 1.25 = 60000. The pitch change by 2 semitones must not alter the length.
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
    // Without processing the audio keeps its own length, so the margin is one frame instead of the
    // 480 allowed for a stretch.
    EXPECT_NEAR (rig.slotLength (1), 48000.0, 1.0);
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
    // Six seconds of stereo with a stretch keep the loader at work while the edits below are made.
    // If this job ended too early, the busy checks would fail.
    rig.put (2, R"({"type": 5, "name": "Other", "tempoRatio": 1.5})", other.getFullPathName());
    ASSERT_TRUE (loader.startLoadBox (rig.box (2), true));
    ASSERT_TRUE (loader.isBusy());
    // Taken while the job of box 2 is still running, so its file counts too. That is why the final
    // number is higher by 2.
    const auto cacheFilesBefore = loader.getWrittenCacheFiles().size();

    rig.clickLamp (e.processing.tempoChangeKnob);
    e.processing.tempoChangeKnob.setValue (80, true);
    sampleBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);

    // Written at once; the conversion waits for the loader.
    EXPECT_NEAR ((double) rig.box (1)[ids::tempoRatio], 1.25, 1.0e-9);
    EXPECT_TRUE (e.reloading);
    EXPECT_TRUE (loader.isBusy());
    // The old audio of box 1 remains in its slot until the waiting conversion has run, although
    // the box already holds the new ratio.
    EXPECT_NEAR (rig.slotLength (1), 48000.0, 1.0);

    ASSERT_TRUE (rig.waitIdle());
    ASSERT_TRUE (rig.waitForLoader());
    EXPECT_TRUE (rig.context().hasSlot (2));
    EXPECT_NEAR (rig.slotLength (1), 60000.0, 480.0) << "box 1 was converted after box 2";
    EXPECT_NEAR (e.sampleLength, rig.slotLength (1), 0.5);
    EXPECT_EQ (loader.getWrittenCacheFiles().size(), cacheFilesBefore + 2);
    EXPECT_EQ (rig.hides, 1);
    EXPECT_FALSE (e.reloading);
}

TEST (SampleBoxEditorProcessing, CancelRestoresKnobsSwitchesAndChartAndWritesNothing)
{
    namespace ids = sampleBoxEditorTest::ids;

    sampleBoxEditorTest::Rig rig;
    sampleBoxEditorTest::openToneBox (rig, 1, R"(, "hpf": 300, "lpf": 5000, "tempoRatio": 1.25)");
    auto& e = rig.e();
    rig.render();

    // Both are kept as text, because the objects themselves are live and would follow any write.
    const auto boxBefore = testSupport::toJson (rig.box (1));
    const auto templateBefore = testSupport::toJson (rig.lastSample());
    const auto chartBefore = testSupport::renderComponent (e.processing.filtersChart);
    // The chart's mode depends on which filters are on and how they lie: 3 with the high pass
    // below the low pass, here 300 and 5000.
    ASSERT_EQ (e.processing.filtersChart.mode, 3);
    ASSERT_TRUE (e.processing.filtersChart.hasSpectrum);

    e.processing.hiPassKnob.setValue (8000, true);
    // Raising the high pass to 8000 puts it above the low pass at 5000, so the two no longer
    // overlap and the mode becomes 4. Switching the low pass off then leaves only the high pass,
    // which is mode 2.
    EXPECT_EQ (e.processing.filtersChart.mode, 4);
    rig.clickLamp (e.processing.loPassKnob);
    EXPECT_EQ (e.processing.filtersChart.mode, 2);
    rig.clickLamp (e.processing.tempoChangeKnob);
    rig.clickLamp (e.processing.transposeKnob);
    e.processing.transposeKnob.setValue (3, true);
    e.processing.transposeFineKnob.setValue (-20, true);
    // Shows that the edits really changed the picture; otherwise the later match with the first
    // picture would prove nothing.
    EXPECT_FALSE (testSupport::sameImage (chartBefore, testSupport::renderComponent (e.processing.filtersChart)));
    ASSERT_FALSE (e.processing.cancelFiltersBtn.isDisabled());

    sampleBoxEditorTest::Rig::click (e.processing.cancelFiltersBtn);

    EXPECT_EQ (e.processing.hiPassKnob.value, 300);
    EXPECT_TRUE (e.processing.hiPassKnob.isKnobEnabled());
    EXPECT_EQ (e.processing.loPassKnob.value, 5000);
    EXPECT_TRUE (e.processing.loPassKnob.isKnobEnabled());
    // The knob goes back to the stored ratio, 100 / 1.25 = 80, and not to its neutral 100.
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
    EXPECT_EQ (testSupport::toJson (rig.box (1)), boxBefore);
    EXPECT_EQ (testSupport::toJson (rig.lastSample()), templateBefore);
    // No spinner was requested, which together with the clear reloading flag shows that Cancel
    // starts no new conversion.
    EXPECT_TRUE (rig.spinners.isEmpty());
}

//==============================================================================
TEST (SampleBoxEditorLook, TextsContrastWithWhatTheyStandOnInBothThemes)
{
    const auto w = sampleBoxEditorTest::editorWidth;
    constexpr int rowTop = SampleBoxEditor::rowTop;
    constexpr int rowStep = SampleBoxEditor::rowStep;

    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
    };

    // Each area should hold one text on one ground. A border or a neighbouring control inside it
    // could supply the strongest pixel and hide a faint label.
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
            // Glyphs cover less of the area than the ground does, so the most frequent colour is
            // taken as the background, whatever the theme calls it.
            const auto background = sampleBoxEditorTest::dominantColour (image, c.area);
            const auto ink = sampleBoxEditorTest::strongestInk (image, c.area, background);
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
            // The inner block destroys this rig before the next one is built.
            sampleBoxEditorTest::Rig rig;
            rig.put (1, R"({"type": 5, "name": "Empty"})");
            rig.open (1);
            EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.e(), 2),
                                                       "sample-editor-no-file" + suffix));
        }

        sampleBoxEditorTest::Rig rig;
        // A loud, decaying stereo tone gives the pictures a waveform with a visible shape. The
        // name contains the key that the box stores as 29.
        const auto wav = sampleBoxEditorTest::writeTone (rig.file ("Kick F#m Hit.wav"), 1.5, 2, 0.9f, true);
        rig.put (1, R"({"type": 5, "name": "Kick F#m Hit", "key": 29, "color": 9, "icon": 12, "instrument": 1,
                        "vol": 90, "pan": -10, "choke": [2, 3], "hpf": 120, "lpf": 9000, "tempoRatio": 1.25})",
                 wav.getFullPathName());
        ASSERT_TRUE (rig.openAndWait (1));
        auto& e = rig.e();
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2), "sample-editor-loaded" + suffix));

        // Half of the processed length, not of the file: 1.5 s stretched by 1.25 is about 90000
        // frames, so the marker should stand near 45000. Playback again starts one block early.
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

        // Modes 1 and 2 have one filter on, the low pass or the high pass. Modes 3 and 4 have
        // both, with the high pass below the low pass (300 and 6000) or above it (3000 and 300).
        // The cut-off of a filter that is off is not used.
        const Mode modes[] { { 1, 2000, 640, true, false },
                             { 2, 640, 400, false, true },
                             { 3, 6000, 300, true, true },
                             { 4, 300, 3000, true, true } };
        constexpr int scale = 3;
        const juce::Rectangle<int> panel (25, 470, 412, 110);
        // Four panels in a column at three times their size: 412 * 3 = 1236 pixels wide and 110 *
        // 3 * 4 = 1320 high.
        juce::Image sheet (juce::Image::ARGB, panel.getWidth() * scale, panel.getHeight() * scale * 4, true,
                           juce::SoftwareImageType());
        juce::Graphics sheetGraphics (sheet);

        for (int i = 0; i < 4; ++i)
        {
            const auto& m = modes[i];
            // Returns to the stored state with both filters on, at 120 and 9000, so a mode does
            // not depend on the one drawn before it.
            e.revertFilters();

            // A click on the lamp toggles, so it is made only when the present state differs from
            // the wanted one.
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
            // The editor is rendered whole and the panel cut out afterwards, so its rectangle has
            // to be multiplied by the same scale. Panel i goes i * 330 pixels down the sheet.
            sheetGraphics.drawImageAt (sampleBoxEditorTest::crop (whole, panel * scale), 0, i * panel.getHeight() * scale);
        }

        EXPECT_TRUE (testSupport::writeScreenshot (sheet, "sample-editor-chart-modes" + suffix));
        e.revertFilters();
    }
}
