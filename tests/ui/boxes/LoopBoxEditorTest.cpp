/*
 * Tests the loop box editor from the outside in: layout, control ranges, painting, reading a box's
 * keys, tempo editing and playback display. The helpers write a small WAV, put a box that points
 * to it into the project, open it in the editor and wait for the loader; Rig adds field typing and
 * views of the template and of the loaded slot. Tests then act on the controls and compare the
 * box's keys, the lastLoop template and the editor's fields. Settings such as the time signature
 * and the theme have to be in place before the box is opened or drawn. File lengths are chosen so
 * that durations, bars and grid columns come out as whole or short numbers.
 */
#include "ui/boxes/LoopBoxEditor.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/FileNameTempo.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxFactory.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorPageRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace loopBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };

// The host gives its editors (0, 10, W, H - 50) of its 460 x 677.
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;
// Turns seconds into the loop lengths the tests expect in samples: 5 s are 240000.
constexpr double rate = 48000.0;
// At 48 kHz one block is 10 ms.
constexpr int blockSize = 480;

// The test files are mono at 8 kHz: small and quick to load, and the loader's
// resampling to 48 kHz multiplies their lengths by exactly 6, so the loaded
// durations stay exact.
constexpr double fileRate = 8000.0;

// Looks the theme up at each call, so a test takes the reference after its ScopedTheme is set; one
// taken earlier would belong to the theme before.
const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

// Used in failure messages; the alpha is included, so a translucent pixel can be told from an
// opaque one of the same colour.
juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}

// Silence leaves the waveform area free for reading grid pixels, while the hits give the
// screenshots something to draw.
enum class Sound
{
    silent,
    hits ///< a decaying noise hit on every beat of 120 BPM (a drum loop to look at)
};

/** A mono 16-bit WAV of seconds at 8 kHz, with metadata (such as "acid tempo"). */
juce::File writeLoop (const juce::File& file, double seconds, Sound sound = Sound::silent,
                      const juce::StringPairArray& metadata = {})
{
    // Rounded rather than cut: a product such as 27.2 * 8000 may land a hair below 217600, and a
    // cut would then lose a frame and the exact duration.
    const auto frames = (int) std::lround (seconds * fileRate);
    juce::AudioBuffer<float> buffer (1, frames);
    // A new AudioBuffer holds undefined samples, so without this the silent files would not be
    // silent.
    buffer.clear();

    if (sound == Sound::hits)
    {
        // Half a second, which is 4000 frames at 8 kHz.
        const auto beat = (int) (fileRate / 2.0);
        // Seeded with the length, so files of the same length get the same noise and the
        // screenshots can be compared between runs.
        juce::Random random (frames);

        for (int i = 0; i < frames; ++i)
        {
            // The first of every four beats is louder, which makes the bars of a 4/4 loop visible.
            const auto accent = (i / beat) % 4 == 0 ? 0.9f : 0.5f;
            // The noise is centred on zero and stays within half the accent. It falls by a factor
            // of e every tenth of a beat (400 frames or 50 ms), so it has all but died away when
            // the next hit starts.
            buffer.setSample (0, i, accent * (random.nextFloat() - 0.5f) * std::exp (-(float) (i % beat) / (beat / 10.0f)));
        }
    }

    // Callers may name a file in a folder that does not exist yet, such as "songs/loops/a.wav".
    file.getParentDirectory().createDirectory();
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns the file.
    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, fileRate, metadata)) << file.getFullPathName();
    return file;
}

/** The shared rig at 120 bpm in 4/4 with a loop editor width wide. */
struct Rig : testSupport::AudioBoxEditorPageRig<LoopBoxEditor>
{
    // The project's tempo and time signature are set before attach. A test may still change them
    // between building the rig and opening a box: the grid test sets 3 beats here and finds them
    // in the editor once the box is open.
    explicit Rig (int width = editorWidth) : AudioBoxEditorPageRig ("LoopBoxEditor")
    {
        prepare (blockSize);
        context().settings.setProperty (ids::bpm, 120, nullptr);
        context().settings.setProperty (ids::timeSigNumerator, 4, nullptr);
        attach (width);
    }

    // The template that new loop boxes are made from. It is fetched from the settings on each
    // call, so call it again after an edit instead of keeping an earlier result.
    juce::var lastLoop() { return context().settings[ids::lastLoop]; }

    /** The source file of the audio in the box's slot; empty without. */
    juce::String slotFile (int id)
    {
        // Held across both reads: the slot's index has meaning only against the list of loaded
        // samples as it stands at that moment.
        const juce::ScopedLock lock (context().slotLock);

        if (! context().hasSlot (id))
            return {};

        // The index is checked at both ends before use, so a slot that points at no loaded sample
        // gives an empty string and not a read outside the list.
        const auto index = context().getSlot (id).bufferIndex;
        return index >= 0 && index < (int) context().loadedSamples.size() ? context().loadedSamples[(size_t) index].filePath
                                                                          : juce::String();
    }

    /** Empties the field as a person does: select all, Delete. */
    static void clear (zet::TextField& field)
    {
        field.editor.selectAll();
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        // The editor hears of the change by a posted message. Without delivering it here, the
        // emptied field and the first typed key could reach the editor as one change.
        EXPECT_TRUE (testSupport::deliverPosted());
    }

    /** Types text key by key; each key's posted change arrives before the next. */
    static void type (zet::TextField& field, const juce::String& text)
    {
        for (int i = 0; i < text.length(); ++i)
        {
            // With a delivery after each key the editor sees every prefix: "120" arrives as "1",
            // "12" and "120". A refused key simply leaves the text as it was.
            field.editor.keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));
            EXPECT_TRUE (testSupport::deliverPosted());
        }
    }
};

/** A loop box of a silent (or hits) file of seconds at box id, open in the editor and loaded. */
void openLoop (Rig& rig, int id, const juce::String& keys, double seconds, Sound sound = Sound::silent,
               const juce::StringPairArray& metadata = {})
{
    // The file is named after the id, so boxes opened with different ids in one rig do not
    // overwrite each other's audio.
    const auto file = writeLoop (rig.file ("loop" + juce::String (id) + ".wav"), seconds, sound, metadata);
    // The keys are pasted into the JSON text behind the name, so they must start with a comma or
    // be empty: ", \"length\": 2" closes to a valid object, the same text without the comma does
    // not.
    rig.put (id, R"({"type": 6, "name": "Loop")" + keys + "}", file.getFullPathName());
    // A failed ASSERT here leaves openLoop but not the test that called it. Passing all three
    // means that the editor has read the box and that its audio has reached the slot.
    ASSERT_TRUE (rig.openAndWait (id));
    ASSERT_TRUE (rig.e().loaded);
    ASSERT_TRUE (rig.context().hasSlot (id));
}

// getClippedImage shares its pixels with the source; the copy gives the crop pixels of its own.
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}

/** The share t (0-1) of over in pixel, taken as under.interpolatedWith (over, t),
    on the channel where the two differ most; -1 when the other channels do not
    agree with it within tolerance.
*/
double blendShare (juce::Colour pixel, juce::Colour under, juce::Colour over, int tolerance)
{
    const int p[] { pixel.getRed(), pixel.getGreen(), pixel.getBlue() };
    const int u[] { under.getRed(), under.getGreen(), under.getBlue() };
    const int o[] { over.getRed(), over.getGreen(), over.getBlue() };
    // The channel with the largest difference gives the finest reading: where the colours lie 160
    // levels apart, one level of rounding shifts the share by about 0.006. On a tie the earlier
    // channel stays.
    int widest = 0;

    for (int c = 1; c < 3; ++c)
        if (std::abs (o[c] - u[c]) > std::abs (o[widest] - u[widest]))
            widest = c;

    // Equal colours have no share to measure, and the division below would be by zero.
    if (o[widest] == u[widest])
        return -1.0;

    // For example 40 under, 200 over and a pixel of 80 give 40 / 160 = 0.25. The result is not
    // clamped, so a pixel beyond either colour gives a value outside 0-1.
    const auto t = (double) (p[widest] - u[widest]) / (double) (o[widest] - u[widest]);

    // One channel alone could match by chance. Each channel must lie where the same share puts it,
    // so a pixel of some other hue gives -1 and not a plausible number.
    for (int c = 0; c < 3; ++c)
        if (std::abs (p[c] - (u[c] + t * (o[c] - u[c]))) > tolerance)
            return -1.0;

    return t;
}
} // namespace
} // namespace loopBoxEditorTest

//==============================================================================
TEST (LoopBoxEditorForm, ControlsSitWhereTheFormPutsThem)
{
    loopBoxEditorTest::Rig rig;
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 120, "obpm": 120, "length": 1)", 2.0);
    auto& e = rig.e();
    const auto w = loopBoxEditorTest::editorWidth;
    const auto tool = e.openFileBtn.getWidth();
    const auto fieldHeight = e.bpmTextEditor.getHeight();
    // The button is lower or higher than the field by a font-dependent amount, so its top is
    // derived from both heights around the field's top at 377.
    const auto sourceY = 377 + (fieldHeight - e.autoBpmBtn.getHeight()) / 2;

    struct Case
    {
        const char* name;
        juce::Component* control;
        int x, y, width; ///< width -1: the control's own
        const char* tooltip;
    };

    // The form's rows are 28 pixels apart, from the name at 237 to the key at 321, the group at
    // 349, the tempo at 377 and the loop toggle at 405. The knobs stand 80 apart from x 40 on. The
    // right-hand tool buttons are placed from the editor's width, 460 - 140 = 320 and 460 - 84 =
    // 376.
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

    EXPECT_GT (fieldHeight, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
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

        // The cast gives null for the other controls, which skips them.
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
    EXPECT_FALSE (e.stopBtn.isVisible());
    // Play and Stop share one place, so just one of them may be visible at a time.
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

    const std::vector<Items> selects {
        { "duration", &e.durationCombo, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32 }, 1 },
        { "group", &e.groupCombo, { 1, 2, 3, 4, 5, 6, 7, 8 }, 1 },
    };

    for (const auto& s : selects)
    {
        SCOPED_TRACE (s.name);
        auto& list = s.select->list.list;
        // Must end the test on a mismatch, because the loop below uses the row number as an index
        // into the expected ids.
        ASSERT_EQ (list.getNumRows(), (int) s.ids.size());

        for (int i = 0; i < list.getNumRows(); ++i)
        {
            EXPECT_EQ (list.getRowId (i), s.ids[(size_t) i]);
            ASSERT_NE (list.getRow (i), nullptr);
            EXPECT_EQ (list.getRow (i)->text, juce::String (s.ids[(size_t) i]));
        }

        EXPECT_EQ (s.select->selectedId, s.selected);
    }

    // Ties the public item list to the rows of the select. It has no 13, 14 or 15, so a bar count
    // of 14 has no row to select.
    EXPECT_EQ (std::vector<int> (LoopBoxEditor::durationItems.begin(), LoopBoxEditor::durationItems.end()),
               selects[0].ids);

    struct Range
    {
        const char* name;
        zet::Knob* knob;
        int minValue, maxValue, reset;
        bool logarithmic, switchable;
        const char* unit;
        const char* label;
    };

    // Fine Tune has no switch of its own. Hi Pass resets to 640 and Lo Pass to the top of its
    // range; both run logarithmically over 20 to 20000, where a linear knob would squeeze the low
    // frequencies into a sliver of its travel.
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
    // The rectangles below are written as plain numbers. This check stops the test if the row
    // constants move and the numbers no longer describe the form.
    ASSERT_EQ (rowTop + 5 * rowStep, 375);

    struct Case
    {
        const char* text;
        juce::Rectangle<int> box; ///< where the form paints it
        juce::Rectangle<int> compared; ///< the stretch of the box no control covers
    };

    // The compared part ends one pixel short of the control: 15 + 94 = 109 before the tempo field
    // at 110, and 272 + 109 = 381 before the selects at 382. The boxes themselves reach further or
    // right up to the control, so comparing them whole would compare the control too.
    const Case cases[] {
        { "Original Tempo:", { 15, 375, 120, 25 }, { 15, 378, 94, 20 } },
        { "Duration [bars]:", { 272, 375, 110, 25 }, { 272, 378, 109, 20 } },
        { "Group No:", { 272, 347, 110, 25 }, { 272, 350, 109, 20 } },
    };

    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // Set before the rig is built, so the editor is created and painted in this theme.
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
                // The inner braces end the Graphics before the image is compared.
                juce::Graphics g (expected);
                // The card colour has to be there first, as the smoothed edges of the letters
                // blend with whatever lies beneath them.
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
                // The shift is two pixels, not a row of the form. The same area is cropped again,
                // so a blank crop or a comparison too loose to notice two pixels would fail here.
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
    // Leaves an area of 630 - 30 = 600 pixels. Two bars of 3 beats make 12 half beats, so the grid
    // lines fall exactly 50 pixels apart.
    constexpr int width = 630;

    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        loopBoxEditorTest::Rig rig (width);
        // Replaces the rig's 4 before the box is opened; the 3 s below are 2 x 3 x 60 / 120.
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
        constexpr int y = 95; // between two of the horizontal lines

        // Column 315: the middle bar line, whole; column 65: the first half-beat line, faint; column 90: none.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (315, y), grid, 3))
            << loopBoxEditorTest::describe (image.getPixelAt (315, y)) << " against " << loopBoxEditorTest::describe (grid);
        // Half a pixel wide at opacity 0.5: a quarter of the grid colour.
        const auto share = loopBoxEditorTest::blendShare (image.getPixelAt (65, y), background, grid, 3);
        // blendShare gives -1 for a pixel that is no mix of the two colours, so this check refuses
        // a wrong hue as well as a wrong strength.
        EXPECT_NEAR (share, 0.25, 0.08) << loopBoxEditorTest::describe (image.getPixelAt (65, y));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (90, y), background, 2))
            << loopBoxEditorTest::describe (image.getPixelAt (90, y));

        // The grid draws 13 lines, every 50 pixels from the area's left edge;
        // the closing bar line, whose place is the area's right edge (x 615),
        // stands on the area's last column (614) so that the editor shows it.
        const juce::Rectangle<int> area (15, 69, width - 30, 136);
        ASSERT_TRUE (e.waveform.drawOverlay != nullptr);
        // The overlay is drawn once more on a bare image, so that the lines it produces can be
        // told from those that survive inside the editor.
        juce::Image overlay (juce::Image::ARGB, width, 300, true, juce::SoftwareImageType());
        {
            juce::Graphics g (overlay);
            g.fillAll (background);
            e.waveform.drawOverlay (g, area.toFloat());
        }

        // Lists the columns on row y that differ from the background. A coloured column right
        // after a recorded one belongs to the same line, so a line spread over two columns is
        // counted once, at its left one.
        const auto findLines = [&] (const juce::Image& drawn, int first, int last) {
            juce::Array<int> found;

            for (int x = first; x <= last; ++x)
                if (! testSupport::coloursNear (drawn.getPixelAt (x, y), background, 2)
                    && (found.isEmpty() || found.getLast() < x - 1))
                    found.add (x);

            return found;
        };

        // The bare overlay is searched over its full width, which would also catch a line outside
        // the area. The editor's picture is searched inside the area alone, because beyond it
        // other parts of the editor are painted.
        for (const auto& [name, lines, count] : { std::tuple { "drawn", findLines (overlay, 0, width - 1), 13 },
                                                  std::tuple { "shown", findLines (image, area.getX(), area.getRight() - 1), 13 } })
        {
            SCOPED_TRACE (name);
            // Ends the test if a line is missing or extra, since from there on the numbering would
            // be off by one.
            ASSERT_EQ (lines.size(), count);

            for (int i = 0; i < lines.size(); ++i)
                EXPECT_EQ (lines[i], juce::jmin (15 + 50 * i, area.getRight() - 1)) << i;
        }
    }
}

//==============================================================================
TEST (LoopBoxEditorSetBox, TempoAndProcessingKeysShowOnTheControls)
{
    namespace ids = loopBoxEditorTest::ids;

    // The field shows the original tempo and the knob the playing one, hence two columns for
    // tempo.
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

    // Without "obpm" the original tempo is taken from "bpm". "tempoRatio" switches the tempo knob
    // on: 90 / 120 = 0.75. A transpose of -2.3 splits into -2 semitones and -30 on the fine knob,
    // both with the same sign.
    const std::vector<Case> cases {
        // Without "lpf" the inactive Lo Pass rests at 640 Hz, as Hi Pass does
        // (only its double-click reset goes to 20 kHz).
        { "bpm without obpm", R"("bpm": 90)", "90", 90, false, 0, 0, false, 640, false },
        { "obpm and ratio", R"("bpm": 120, "obpm": 90, "tempoRatio": 0.75)", "90", 120, true, 0, 0, false, 640, false },
        { "transpose", R"("bpm": 120, "obpm": 120, "transpose": -2.3)", "120", 120, false, -2, -30, true, 640, false },
        { "no lpf", R"("bpm": 120, "obpm": 120)", "120", 120, false, 0, 0, false, 640, false },
        { "lpf", R"("bpm": 120, "obpm": 120, "lpf": 5000)", "120", 120, false, 0, 0, false, 5000, true },
    };

    // One rig and one box id for the whole table: a knob or switch left over from the case before,
    // such as the tempo change or the pitch, would show up as a wrong value in the next.
    loopBoxEditorTest::Rig rig;
    const auto wav = loopBoxEditorTest::writeLoop (rig.file ("loop.wav"), 2.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // "length" comes first and ends in a comma, so the keys of this table start without one,
        // unlike those given to openLoop.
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
        EXPECT_EQ (rig.lastLoop().hasProperty (ids::lpf), c.loPassOn);
        EXPECT_FALSE (e.dirty);
        EXPECT_TRUE (e.processing.applyFiltersBtn.isDisabled());

        // Every load starts the source button over, also after a press moved it on.
        EXPECT_EQ (e.autoBpmBtn.text, "Auto L");
        EXPECT_EQ (e.tempoSourceMode, 0);
        // Moves the button on, so that "Auto L" in the next case can only come from the new load.
        loopBoxEditorTest::Rig::click (e.autoBpmBtn);
        EXPECT_EQ (e.autoBpmBtn.text, "Auto A");
    }
}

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

    // A tempo of 0 or text reads as 100, which is not the project's tempo, as the rig runs at 120.
    // A bad "obpm" falls back to "bpm", a time signature of 0 to 4 beats, and group is held within
    // 1 to 8. A ratio of 0 counts as no tempo change. The last two rows show that only the knob
    // stops at its limits: at "bpm" 240 it rests on 200 while the editor keeps 240.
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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The time signature differs between cases, so each starts with fresh settings.
        loopBoxEditorTest::Rig rig;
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
        // A tempo, bar count or ratio of 0 that slipped through would show here as an infinite or
        // undefined number.
        EXPECT_TRUE (std::isfinite (e.durationRatio));
        EXPECT_TRUE (std::isfinite (e.loopLengthSamples));
        EXPECT_GT (e.loopLengthSamples, 0.0);
    }
}

TEST (LoopBoxEditorSetBox, ARelativePathReachesTheTemplateAbsoluteAndStaysValidInAnotherProject)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    auto& settings = rig.context().settings;
    const auto documents = rig.file ("songs");
    const auto wav = loopBoxEditorTest::writeLoop (documents.getChildFile ("loops/a.wav"), 1.0);
    // Both settings are needed before opening, as "loops/a.wav" means something only together with
    // the document folder.
    settings.setProperty (ids::relativePaths, true, nullptr);
    settings.setProperty (ids::docFolder, documents.getFullPathName(), nullptr);

    rig.put (1, R"({"type": 6, "name": "A", "bpm": 120, "obpm": 120, "length": 1, "filePath": "loops/a.wav"})");
    ASSERT_TRUE (rig.openAndWait (1));
    auto& e = rig.e();

    EXPECT_EQ (juce::File (e.resolvedPath), wav);
    EXPECT_EQ (rig.box (1)[ids::filePath].toString(), "loops/a.wav") << "the box keeps its stored form";
    // The template outlives the project it was filled from, so it has to carry the full path while
    // the box keeps the relative one.
    const auto templatePath = rig.lastLoop()[ids::filePath].toString();
    EXPECT_TRUE (juce::File::isAbsolutePath (templatePath)) << templatePath;
    EXPECT_EQ (juce::File (templatePath), wav);
    EXPECT_EQ (juce::File (rig.slotFile (1)), wav);

    // Another project, in another folder: a loop box made from the template names the same file.
    const auto otherDocuments = rig.file ("other");
    // The new folder is left without a loops/a.wav, so a relative path taken from the template
    // would lead nowhere.
    ASSERT_TRUE (otherDocuments.createDirectory());
    settings.setProperty (ids::docFolder, otherDocuments.getFullPathName(), nullptr);
    // Swapped before put, so that box 5 belongs to the new project.
    rig.context().projectData = testSupport::makePagesProject();
    auto& made = rig.put (5, R"({"type": 0})");
    ASSERT_TRUE (BoxFactory::createLoopBox (made, rig.lastLoop(), 5));
    EXPECT_EQ (juce::File (made[ids::filePath].toString()), wav);

    // Loads the new box through the loader directly, without opening it in the editor, so the path
    // in the box itself is what gets tested.
    ASSERT_TRUE (rig.loader().startLoadBox (made, false));
    ASSERT_TRUE (rig.waitForLoader());
    EXPECT_EQ (juce::File (rig.slotFile (5)), wav) << "the new box plays the template's file";
}

TEST (LoopBoxEditorSetBox, AnEmptyPathMarksTheBoxAMissingFileLeavesIt)
{
    namespace ids = loopBoxEditorTest::ids;

    // "error" has three states here, because a key that is absent and one that is false are
    // different results.
    struct Case
    {
        const char* name;
        const char* path; ///< "missing": a file of the test folder that does not exist
        int error; ///< "error" before: -1 absent, 0 false, 1 true
        int errorAfter;
    };

    // An empty path sets the mark to true, even over a stored false. A path to a file that does
    // not exist leaves the key exactly as it was, absent, false or true.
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
        box.getDynamicObject()->setProperty (ids::filePath, path);

        // Skipped for -1, so the key stays absent instead of being stored as false.
        if (c.error >= 0)
            box.getDynamicObject()->setProperty (ids::error, c.error == 1);

        ASSERT_TRUE (rig.openAndWait (1));

        EXPECT_EQ (rig.box (1).hasProperty (ids::error), c.errorAfter >= 0);

        if (c.errorAfter >= 0)
        {
            EXPECT_TRUE (rig.box (1)[ids::error].isBool());
            EXPECT_EQ ((bool) rig.box (1)[ids::error], c.errorAfter == 1);
        }

        EXPECT_FALSE (rig.context().hasSlot (1));
        // The editor's loaded flag means that the box has been read, not that audio was found.
        EXPECT_TRUE (rig.e().loaded);
        EXPECT_TRUE (rig.e().convertToSampleBtn.isDisabled());
        EXPECT_FALSE (rig.e().waveform.isReady());

        if (path.isEmpty())
        {
            EXPECT_EQ (rig.e().expectedDuration, 0.0);
        }
    }
}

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

    // The typed tempo puts 5, 9, 13 and 17 bars into the audio of the 10, 18, 26 and 27.2 s files,
    // and the length becomes 4, 8, 12 and 16. The 28 s file would need 14, which the duration
    // select does not offer, and keeps its 3. The 0.9 s file holds 0.45 of a bar and is given the
    // minimum of 1; 6 s at 80 hold 8 beats, 2.67 bars of three, and get 2.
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
        // A new id also means a new file name, so the audio of an earlier case is not written over
        // while the rig still holds it.
        ++id;
        rig.context().settings.setProperty (ids::timeSigNumerator, c.beatsPerBar, nullptr);
        loopBoxEditorTest::openLoop (rig, id, R"(, "bpm": 100, "obpm": 100, "length": 3)", c.seconds);
        ASSERT_DOUBLE_EQ (e.bufferDuration, c.seconds);
        // The checks on "bpm" below rest on this: with the knob on, a typed tempo would leave the
        // playing tempo alone.
        ASSERT_FALSE (e.processing.tempoChangeKnob.isKnobEnabled());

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
        // Bars, not audio, set this value: 12 bars for the 26 s file are 24 s.
        EXPECT_NEAR (e.expectedDuration, c.bars * c.beatsPerBar * 60.0 / tempo, 1.0e-9);
        EXPECT_FALSE (e.dirty);
    }
}

TEST (LoopBoxEditorTempo, WithTheTempoChangeOnATypedTempoWaitsForApply)
{
    namespace ids = loopBoxEditorTest::ids;
    loopBoxEditorTest::Rig rig;
    // A ratio of 1.0 changes nothing in the sound, yet its presence turns the knob on and sends
    // the typed tempo down the pending path.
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
    // 96 / 120: the audio must shrink to 0.8 of its length for a 96 BPM loop to play at 120. Apply
    // and Cancel become available because this differs from the box's 1.0.
    EXPECT_DOUBLE_EQ (e.pending.tempoRatio, 0.8);
    EXPECT_DOUBLE_EQ (e.currentBpm, 120.0);
    EXPECT_TRUE (e.dirty);
    EXPECT_FALSE (e.processing.applyFiltersBtn.isDisabled());
    EXPECT_FALSE (e.processing.cancelFiltersBtn.isDisabled());

    loopBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    // The keys are checked before the loader is waited for, so Apply has to write them itself and
    // not leave it to the finished load.
    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::tempoRatio], 0.8);
    EXPECT_DOUBLE_EQ ((double) rig.lastLoop()[ids::tempoRatio], 0.8);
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

    // The rejected texts stay visible in the field while the box, the template and the editor's
    // tempos keep their old values. The accepted ones pass through "1" and "12" first and end at
    // 120.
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
        // A rig per case, so that the snapshots below start from an untouched box at 100 BPM,
        // where 4.8 s are exactly 2 bars.
        loopBoxEditorTest::Rig rig;
        loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 100, "obpm": 100, "length": 2)", 4.8);
        auto& e = rig.e();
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
    rig.context().settings.setProperty (ids::bpm, 100.5, nullptr);
    loopBoxEditorTest::openLoop (rig, 1, R"(, "bpm": 110, "obpm": 110, "length": 2)", 5.0);
    auto& e = rig.e();
    ASSERT_EQ (e.projectBpm, 100);
    ASSERT_EQ (e.autoBpmBtn.text, "Auto L");

    // Taken before the first press, from the path the editor shows, and compared later as a whole
    // number since the field holds whole tempos. The bars for it are left unchecked because they
    // depend on this result.
    const auto byDefault = (int) FileNameTempo::resolveTempo (e.pathField.getText(), 0, 100, 5.0);

    struct Press
    {
        const char* source;
        int tempo; ///< "obpm" (and "bpm") after the press
        int bars; ///< -1: not checked
        const char* text; ///< shown after the press
        const char* tooltip;
    };

    // Five different sources, then the first again. From length, 2 bars in 5 s give 96; the file
    // has no acid tempo, so the second press moves the label and nothing else; project gives 100
    // and initial the 110 the box was opened with. The text and tooltip in a row already describe
    // the source after it.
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

    const Case cases[] {
        { "no acid chunk", nullptr, 0, 80 },
        { "acid tempo 96", "96", 96, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loopBoxEditorTest::Rig rig;
        juce::StringPairArray metadata;

        // These are the keys under which JUCE's WAV format keeps the acid chunk; 8 beats in 4/4
        // agree with the box's 2 bars.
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
        // Taken between the two presses, so that the final comparison covers the metadata press
        // alone and not the change from 100 to 80.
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
    // The original stays at 96 while the knob asks for 120, which makes the ratio 96 / 120 = 0.8.
    e.processing.tempoChangeKnob.setValue (120, true);
    loopBoxEditorTest::Rig::click (e.processing.applyFiltersBtn);
    // The audio figures below belong to the reloaded, stretched sample, so they can be read only
    // after the loader has finished.
    ASSERT_TRUE (rig.waitIdle());

    EXPECT_DOUBLE_EQ ((double) rig.box (1)[ids::tempoRatio], 0.8);
    EXPECT_EQ ((int) rig.box (1)[ids::bpm], 120);
    EXPECT_NEAR (e.bufferDuration, 4.0, 0.01);
    EXPECT_DOUBLE_EQ (e.expectedDuration, 4.0);
    EXPECT_NEAR (e.durationRatio, 1.0, 0.0025);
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

    // At 480 / tempo seconds for the 2 bars, turning the knob moves the first case from 5 to 4 s
    // and the second from 4 to 3.2 s. Cancel has to bring back the tempo, the knob's value and its
    // switch.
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
        // The duration before the turn is also the one expected after Cancel, which is why one
        // column serves both checks.
        ASSERT_DOUBLE_EQ (e.expectedDuration, c.expectedAfter);

        if (! e.processing.tempoChangeKnob.isKnobEnabled())
            loopBoxEditorTest::Rig::clickLamp (e.processing.tempoChangeKnob);

        e.processing.tempoChangeKnob.setValue (c.turnedTo, true);
        // Called by hand so that the timing is surely worked out from the turned knob before it is
        // compared.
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

//==============================================================================
TEST (LoopBoxEditorLook, ScreenshotsForTheReviewer)
{
    for (const auto* themeName : loopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const juce::String suffix = juce::String ("-") + themeName + ".png";

        {
            // The block closes this rig before the next one is built. A box without a path shows
            // the editor with no waveform.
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

        // The loop has 384000 samples, so this is 144000, or 3 s into the 8.
        const auto start = (int) (e.loopLengthSamples * 3.0 / 8.0);
        ASSERT_TRUE (rig.processor.samplePlayer.play (1, 127, start, 0, 0, true));
        // 20 blocks of 480 samples carry the playhead 9600 samples on, a fifth of a second.
        rig.runBlocks (20);
        // Called directly instead of waiting for the timer: this is where the editor picks up the
        // player's state, so the checks on playing, playPosition and the Stop button have to
        // follow it.
        e.timerCallback();
        ASSERT_TRUE (e.playing);
        EXPECT_GT (e.playPosition, (juce::uint32) start) << "the playhead moved on";
        EXPECT_TRUE (e.stopBtn.isVisible());
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2), "loop-editor-playing" + suffix));
    }
}
