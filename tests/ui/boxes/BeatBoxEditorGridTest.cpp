/*
 * Drives the beat panel's step grid with clicks, audio blocks and timer calls, then checks the
 * stored box JSON, the editor's fields and single pixels of a painted image. Rig builds a
 * processor and a BoxEditor and opens pad 0, so a click passes through the real editor into the
 * box that steps() reads back. Time belongs to the test: `now` feeds the click clock and run()
 * moves the preview by whole blocks. A preview position reaches the painted playhead in a fixed
 * order: run(), emitPreviewPosition(), timerCallback(), paint(). ThemeScope switches the shared
 * theme for one scope while colours are sampled.
 */
#include "ui/boxes/BeatBoxEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/NamedColour.h"
#include "model/PosInfoEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/ProjectPages.h"
#include "ui/boxes/BoxEditor.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace beatBoxEditorGridTest
{
namespace
{
namespace ids = projectIdentifiers;

// 480 frames at 48000 Hz last 10 ms, so run (100) plays one second.
constexpr int blockSize = 480;

// Track i gets note 36 + i and an empty step list. beatKeys and trackKeys are pasted in raw before
// "g" and "d", so text passed there has to end with a comma, as in R"("s": 16, )", or the JSON
// does not parse.
juce::String beatJson (int trackCount, const juce::String& beatKeys = {}, const juce::String& trackKeys = {})
{
    juce::StringArray tracks;
    for (int i = 0; i < trackCount; ++i)
        tracks.add (R"({"n": )" + juce::String (36 + i) + ", " + trackKeys + R"("d": []})");

    return R"({"type": 2, "id": 1, "name": "Beat", "color": 5, "group": 1, "data": {)" + beatKeys + R"("g": [)"
         + tracks.joinIntoString (", ") + "]}}";
}

/** The panel open on a beat box (box 1), on a processor at 48 kHz in
    480-frame blocks whose blocks the test drives; the editor's click clock
    is the test's.
*/
struct Rig
{
    // The settings and the project go in before the BoxEditor is built, because selectBox (0)
    // opens the box from them. Pad 0 of page 0 holds box 1, the id that box() reads.
    explicit Rig (const juce::String& boxJson)
    {
        auto& context = processor.getContext();
        const auto text = boxJson.toStdString();
        context.projectData = testSupport::makePagesProject ({ { 1, text.c_str() } });
        context.settings.setProperty (ids::pageNo, 0, nullptr);
        context.settings.setProperty (ids::boxEdited, true, nullptr);
        processor.setPlayConfigDetails (0, 4, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        processor.settings->setProperty (ids::bpm, 120, nullptr);
        midi.ensureSize (8192);

        host = std::make_unique<BoxEditor> (processor);
        host->setBounds (0, 0, 460, 677);
        host->selectBox (0);
        // The lambda keeps a pointer to this Rig, which must therefore stay at its address. The
        // unique_ptr member rules out copying, and the declared destructor rules out an implicit
        // move.
        beat().clock = [this] { return now; };
    }

    ~Rig()
    {
        // The editor works on the processor, so it goes before the audio resources are released.
        host.reset();
        processor.releaseResources();
    }

    BeatBoxEditor& beat() { return host->getBeatEditor(); }
    juce::var box() { return processor.getContext().getBoxData (1); }
    // The returned var shares the stored track object, as juce::var counts references to objects.
    // A key set through it changes the box itself, which CellsAndBoxesTakeTheirColours relies on.
    juce::var track (int i) { return box()[ids::data][ids::g][i]; }
    // One-line JSON of the packed list. A value up to 127 fills one slot, a value above it stands
    // for value - 127 empty slots, and a step spans two slots. With "s" 16, step 3 begins at slot
    // 6, so 127 + 6 = 133 comes before its velocity: "[133, 100]". Empty slots at the end are not
    // written, so a cleared track reads "[]".
    juce::String steps (int i) { return juce::JSON::toString (track (i)[ids::d], true); }

    // The point is in the beat editor's own coordinates. `now` does not move here, so a test that
    // cares about the gap between clicks advances it first.
    void click (float x, float y)
    {
        testSupport::MouseDriver mouse (beat());
        mouse.press ({ x, y });
        mouse.release ({ x, y });
    }

    void run (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            // Events left in the buffer would otherwise enter the next block as input.
            midi.clear();
        }
    }

    // The image has the editor's size, so pixel and editor coordinates agree. Tests also count on
    // what painting changes: it clears repaintNeeded and brings the check box colours up to the
    // current theme.
    juce::Image paint()
    {
        auto& b = beat();
        juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g (image);
        b.paintEntireComponent (g, true);
        return image;
    }

    TsAudioProcessor processor;
    std::unique_ptr<BoxEditor> host;
    juce::AudioBuffer<float> buffer { 4, blockSize };
    juce::MidiBuffer midi;
    juce::int64 now = 1000000;
};

/** The themes every painting test runs in; the current one is put back. */
struct ThemeScope
{
    // The old name is stored before the body switches the theme. The object must be a named local,
    // since a temporary would put the old theme back at once.
    explicit ThemeScope (const char* name) : before (zet::Themes::getInstance().theme->name)
    {
        zet::Themes::getInstance().selectThemeByName (name);
    }
    ~ThemeScope() { zet::Themes::getInstance().selectThemeByName (before); }
    juce::String before;
};

const char* const themeNames[] { "Light", "Dark" };
} // namespace
} // namespace beatBoxEditorGridTest

//==============================================================================
TEST (BeatBoxEditorGrid, ClicksCycleTheVelocityOfAStep)
{
    struct Click
    {
        float x, y;
        juce::int64 after; ///< ms after the previous click
        const char* steps;
    };

    // Each case runs on a fresh Rig. Quick repeats on one cell go 100, 127, 70, empty and back to
    // 100; a gap of 500 ms still counts as quick, 600 ms does not. A slow click, or one that
    // follows a click on another cell, empties a set cell and gives an empty one 100. So the third
    // click of "other cell starts afresh" clears step 3 after just 100 ms and leaves "[100]".
    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
    };

    // "s" 16: cells are 24 wide, step 3 starts at x 112.
    const Case cases[] = {
        { "quick cycle", { { 113, 90, 0, "[133, 100]" }, { 113, 90, 100, "[133, 127]" }, { 113, 90, 100, "[133, 70]" }, { 113, 90, 100, "[]" }, { 113, 90, 100, "[133, 100]" } } },
        { "slow clicks", { { 113, 90, 0, "[133, 100]" }, { 113, 90, 600, "[]" } } },
        { "500 ms still quick", { { 113, 90, 0, "[133, 100]" }, { 113, 90, 500, "[133, 127]" } } },
        { "other cell starts afresh", { { 113, 90, 0, "[133, 100]" }, { 40, 90, 100, "[100, 132, 100]" }, { 113, 90, 100, "[100]" } } },
        { "step 0 and the last", { { 39, 90, 0, "[100]" }, { 422, 90, 1000, "[100, 156, 100]" }, { 423, 90, 1000, "[100, 156, 100]" } } },
        { "left of the grid", { { 37, 90, 0, "[]" } } },
        { "right of the grid", { { 424, 90, 0, "[]" } } },
        { "above the grid", { { 113, 81, 0, "[]" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (1, R"("s": 16, )"));
        // The x values above rest on this width, 384 / 16. From the grid's left edge at 39, x 422
        // gives (422 - 39) / 24 = 15.96, step 15, while 423 is already past the end.
        ASSERT_FLOAT_EQ (rig.beat().stepWidth, 24.0f);

        for (const auto& click : c.clicks)
        {
            rig.now += click.after;
            rig.click (click.x, click.y);
            EXPECT_EQ (rig.steps (0), click.steps);
        }
    }
}

// The click velocities come from outside: a number beyond an int (casting it
// was undefined, or wrapped for a text) takes the key's default, a whole
// number beyond 0-127 its limit.
TEST (BeatBoxEditorGrid, ClickVelocitiesBeyondAnIntTakeTheirDefaultsOrLimits)
{
    // 4294967396 is 2^32 + 100, so a read wrapped to 32 bits would give 100; the expected 127
    // tells the two apart. -4294967296 ends at the lower limit 0, and a velocity of 0 leaves the
    // step empty, hence "[]".
    struct Case
    {
        const char* name;
        juce::var click1, click2, click3;
        const char* steps[3];
    };

    const Case cases[] = {
        { "beyond an int", 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN(), { "[133, 100]", "[133, 127]", "[133, 70]" } },
        { "texts beyond an int", "4294967396", "-4294967296", "99999999999", { "[133, 127]", "[]", "[133, 127]" } },
        { "whole numbers beyond 0-127", 3.0e9, -3.0e9, 200, { "[133, 127]", "[]", "[133, 127]" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (1, R"("s": 16, )"));
        auto& settings = rig.processor.getContext().settings;
        settings.setProperty (beatBoxEditorGridTest::ids::click1, c.click1, nullptr);
        settings.setProperty (beatBoxEditorGridTest::ids::click2, c.click2, nullptr);
        settings.setProperty (beatBoxEditorGridTest::ids::click3, c.click3, nullptr);

        for (const auto* expected : c.steps)
        {
            // 100 ms keeps the clicks quick, so the second one takes click2 instead of simply
            // emptying the cell.
            rig.now += 100;
            rig.click (113, 90);
            EXPECT_EQ (rig.steps (0), expected);
        }
    }
}

TEST (BeatBoxEditorGrid, RowsAreHitByTheirHeight)
{
    // Rows are 12 high from y 83: y 95 gives (95 - 83) / 12 = 1, the first pixel of track 1. The
    // last of 32 rows ends at 83 + 384 = 467, so 466 hits track 31 and 467 hits nothing.
    struct Case
    {
        float x, y;
        int track; ///< -1: nothing changes
        int step;
    };

    // 32 tracks, 32 steps.
    const Case cases[] = {
        { 50, 90, 0, 0 },
        { 50, 95, 1, 0 },
        { 50, 466, 31, 0 },
        { 50, 467, -1, 0 },
        { 50, 83, 0, 0 },
        { 50, 82, -1, 0 },
        { 420, 100, 1, 31 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (32));
        const auto before = juce::JSON::toString (rig.box());
        rig.click (c.x, c.y);

        if (c.track == -1)
        {
            EXPECT_EQ (juce::JSON::toString (rig.box()), before);
            continue;
        }

        // trackSteps is the unpacked pattern with two slots a step, so step 31 is found at index
        // 62.
        EXPECT_EQ (rig.beat().trackSteps[(size_t) c.track][(size_t) (2 * c.step)], 100);
        for (int i = 0; i < 32; ++i)
        {
            if (i != c.track)
            {
                EXPECT_EQ (rig.steps (i), "[]");
            }
        }
    }
}

TEST (BeatBoxEditorGrid, EditsReachThePreviewAndTheGrid)
{
    beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (2));
    auto& preview = rig.processor.beatPreview;
    // A step set mid-play is heard without a restart: the preview takes the pattern again.
    preview.start (120);
    rig.run (2);
    // Taken after two blocks. If the click restarted the preview, one more block would bring it no
    // further than one block's worth, and the comparison below would fail.
    const auto before = preview.position.load();
    rig.click (50, 90);
    rig.run (1);
    EXPECT_GT (preview.position.load(), before);
    EXPECT_EQ (rig.steps (0), "[100]");
    EXPECT_EQ (juce::JSON::toString (rig.beat().beat[beatBoxEditorGridTest::ids::g][0][beatBoxEditorGridTest::ids::d], true), "[100]");
}

TEST (BeatBoxEditorGrid, MuteAndSoloExcludeEachOther)
{
    // The clicks build on each other in one Rig. x 430, 435 and 441 hit mute, 442 and 453 hit
    // solo, so the border lies between 441 and 442. Setting one flag clears the other, and a
    // second hit on a set flag clears it.
    struct Click
    {
        float x;
        bool mu, so;
    };

    beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (2));
    const Click clicks[] = { { 442, false, true }, { 430, true, false }, { 442, false, true }, { 442, false, false }, { 441, true, false }, { 435, false, false }, { 453, false, true } };

    for (const auto& c : clicks)
    {
        SCOPED_TRACE (c.x);
        rig.click (c.x, 100);
        EXPECT_EQ ((bool) rig.track (1)[beatBoxEditorGridTest::ids::mu], c.mu);
        EXPECT_EQ ((bool) rig.track (1)[beatBoxEditorGridTest::ids::so], c.so);
        EXPECT_FALSE ((bool) rig.track (0)[beatBoxEditorGridTest::ids::mu]);
    }
}

TEST (BeatBoxEditorGrid, TheSelectAndPreviewColumns)
{
    beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (3));
    auto& b = rig.beat();

    rig.click (28, 100);
    EXPECT_EQ (b.selectedTrack, 1);
    EXPECT_TRUE (b.trackPanel.noteCombo.isVisible());
    rig.click (28, 100);
    EXPECT_EQ (b.selectedTrack, -1);

    testSupport::MouseDriver mouse (b);
    // The press is held instead of using click(), because previewedTrack falls back to -1 on
    // release. y 110 gives (110 - 83) / 12 = 2.25, track 2.
    mouse.press ({ 15, 110 });
    EXPECT_EQ (b.previewedTrack, 2);
    mouse.release ({ 15, 110 });
    EXPECT_EQ (b.previewedTrack, -1);
}

TEST (BeatBoxEditorGrid, CellsAndBoxesTakeTheirColours)
{
    using beatBoxEditorGridTest::Rig;

    for (const auto* theme : beatBoxEditorGridTest::themeNames)
    {
        SCOPED_TRACE (theme);
        beatBoxEditorGridTest::ThemeScope scope (theme);
        Rig rig (beatBoxEditorGridTest::beatJson (3, {}, {}));
        // Track 0: note 36 without "l"; track 1: note 38 solo; track 2 with "l" 20.
        auto setKey = [&rig] (int i, const char* key, const juce::var& value) { rig.track (i).getDynamicObject()->setProperty (key, value); };
        setKey (1, "n", 38);
        setKey (2, "l", 20);
        // The list fills slots 0 and 2, which are steps 0 and 1 at two slots a step. Step 1 is the
        // cell sampled below.
        for (int i = 0; i < 3; ++i)
            setKey (i, "d", juce::Array<juce::var> { 127, 0, 127 });
        // The step lists were changed without the editor's knowledge, so the pattern is loaded
        // again. The "so" and "mu" changes further down have no reload: the next paint is expected
        // to show them.
        rig.beat().setBeat (rig.box()[beatBoxEditorGridTest::ids::data]);

        auto image = rig.paint();
        const auto cell = [&image] (int track, int step) { return image.getPixelAt (40 + step * 12 + 5, 83 + track * 12 + 5).getARGB(); };
        const auto boxAt = [&image] (int x, int track) { return image.getPixelAt (x + 5, 83 + track * 12 + 5).getARGB(); };

        EXPECT_EQ (cell (0, 1), NamedColour::at (5).argb); // 36 mod 16 + 1
        EXPECT_EQ (cell (1, 1), NamedColour::at (7).argb); // 38 mod 16 + 1
        EXPECT_EQ (cell (2, 1), NamedColour::at (20).argb);
        EXPECT_EQ (boxAt (430, 0), 0xff444444u);

        setKey (1, "so", true);
        image = rig.paint();
        EXPECT_EQ (cell (0, 1), 0xff808080u);
        EXPECT_EQ (cell (2, 1), 0xff808080u);
        EXPECT_EQ (cell (1, 1), NamedColour::at (7).argb);
        EXPECT_EQ (boxAt (430, 0), 0xff6d362du);
        EXPECT_EQ (boxAt (430, 2), 0xff6d362du);
        EXPECT_EQ (boxAt (430, 1), 0xff444444u);
        EXPECT_EQ (boxAt (442, 1), 0xff2caf17u);
        EXPECT_EQ (boxAt (442, 0), 0xff444444u);

        // Solo has to go first, or track 0 would be grey because of track 1's solo and the mute
        // would prove nothing.
        setKey (1, "so", false);
        setKey (0, "mu", true);
        image = rig.paint();
        EXPECT_EQ (cell (0, 1), 0xff808080u);
        EXPECT_EQ (cell (1, 1), NamedColour::at (7).argb);
        EXPECT_EQ (boxAt (430, 0), 0xffe92f10u);
        EXPECT_EQ (boxAt (430, 1), 0xff444444u);

        rig.click (28, 100);
        image = rig.paint();
        EXPECT_EQ (boxAt (23, 1), 0xffffa500u);
        EXPECT_EQ (boxAt (23, 0), 0xff444444u);
    }
}

TEST (BeatBoxEditorGrid, StepGroupsShadeTheGrid)
{
    // `groups` is steps / size, so 24 steps in 8 groups means groups of 3. With 7 or 5 steps there
    // is a single group and no pair of shades to compare.
    struct Case
    {
        int steps;
        int groups;
    };

    for (const auto& c : { Case { 16, 4 }, Case { 24, 8 }, Case { 7, 1 }, Case { 32, 8 }, Case { 5, 1 }, Case { 12, 4 } })
    {
        SCOPED_TRACE (c.steps);
        beatBoxEditorGridTest::ThemeScope scope ("Dark");
        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (1, R"("s": )" + juce::String (c.steps) + ", "));
        const auto image = rig.paint();
        const auto size = BeatBoxEditor::stepGroupSizes[(size_t) c.steps];
        EXPECT_EQ (c.steps / size, c.groups);

        // Inside the first step of each group, the shade alternates.
        juce::uint32 previous = 0;
        for (int k = 0; k < c.groups; ++k)
        {
            // Samples 2 pixels into the group's first step. With 24 steps a cell is 16 wide, so
            // group 1 is read at 39 + 3 * 16 + 2 = 89.
            const auto x = (int) (39.0f + (float) (k * size) * rig.beat().stepWidth + 2.0f);
            const auto colour = image.getPixelAt (x, 88).getARGB();
            if (k > 0)
            {
                EXPECT_NE (colour, previous) << k;
            }
            previous = colour;
        }
    }
}

TEST (BeatBoxEditorGrid, ThePlayheadFollowsThePreview)
{
    // Both cases play one second at 120 bpm, two quarter notes, which is 8 sixteenths or 4
    // eighths. Cells are 12 or 24 wide, so the playhead travels 96 pixels either way, to 39.5 + 96
    // = 135.5.
    struct Case
    {
        const char* beatKeys;
        const char* readOut;
    };

    for (const auto& c : { Case { R"("q": 16, "s": 32, )", "8.0" }, Case { R"("q": 8, "s": 16, )", "4.0" } })
    {
        SCOPED_TRACE (c.beatKeys);
        beatBoxEditorGridTest::ThemeScope scope ("Dark");
        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (2, c.beatKeys));
        auto& b = rig.beat();
        EXPECT_EQ (b.readOutText(), "0.0");

        b.playBtn.onRelease();
        ASSERT_TRUE (rig.processor.beatPreview.isPlaying);
        rig.run (100);
        rig.processor.emitPreviewPosition();
        b.timerCallback();

        EXPECT_NEAR (b.playheadX, 135.5f, 1.0f);
        EXPECT_EQ (b.readOutText(), c.readOut);
        auto image = rig.paint();
        EXPECT_EQ (image.getPixelAt (135, 95).getARGB(), 0xffffa500u);

        b.playBtn.onRelease();
        EXPECT_FALSE (rig.processor.beatPreview.isPlaying);
        image = rig.paint();
        EXPECT_FLOAT_EQ (b.playheadX, 39.0f);
        EXPECT_EQ (b.readOutText(), "0.0");
        // At x 39 the line covers half of pixels 38 and 39.
        for (const auto& [x, orange] : { std::pair<int, bool> { 38, true }, { 39, true }, { 40, false }, { 135, false } })
        {
            const auto pixel = image.getPixelAt (x, 95);
            // A half-covered pixel blends the line with what lies beneath, so the check asks for
            // clearly more red than blue instead of one exact colour.
            EXPECT_EQ (pixel.getRed() > pixel.getBlue() + 0x40, orange) << x;
        }
    }
}

TEST (BeatBoxEditorGrid, TheTimerRepaintsOnlyWhenThePositionMoves)
{
    beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (2));
    auto& b = rig.beat();
    rig.paint();
    EXPECT_FALSE (b.repaintNeeded);

    b.timerCallback();
    EXPECT_FALSE (b.repaintNeeded);

    // The bus counts quarter notes: 1.0 is four sixteenth steps of 12 pixels each.
    PosInfoEventBus::emit ({ 1.0 });
    b.timerCallback();
    EXPECT_TRUE (b.repaintNeeded);
    EXPECT_FLOAT_EQ (b.playheadX, 39.5f + 4.0f * 12.0f);

    // A pending load ignores positions.
    b.loadPending = true;
    // Accepted, 3.0 would be stored doubled as 6.0; the 2.0 still comes from the 1.0 emitted
    // above.
    PosInfoEventBus::emit ({ 3.0 });
    EXPECT_FLOAT_EQ (b.playPosition.load(), 2.0f);
}

TEST (BeatBoxEditorGrid, LabelsAndReadOutAreReadableInBothThemes)
{
    for (const auto* theme : beatBoxEditorGridTest::themeNames)
    {
        SCOPED_TRACE (theme);
        beatBoxEditorGridTest::ThemeScope scope (theme);
        const auto background = zet::Themes::getInstance().theme->backgroundColor;
        // The colours may be translucent, so contrast is measured on the colour as it appears over
        // the background.
        const auto over = [background] (juce::Colour c) { return background.overlaidWith (c); };

        EXPECT_GE (testSupport::contrast (over (BeatBoxEditor::readOutColour()), background), 3.0);
        EXPECT_GE (testSupport::contrast (over (BeatBoxEditor::beatLabelColour()), background), 3.0);
        // Headers sit on the darker even group shade.
        EXPECT_GE (testSupport::contrast (over (BeatBoxEditor::headerColour()), background), 3.0);
        EXPECT_GE (testSupport::contrast (juce::Colour (0xffbbbbbb), juce::Colour (0xff222121)), 3.0);
    }
}

TEST (BeatBoxEditorGrid, TheLoopCheckBoxCaptionIsReadableInBothThemesAndFollowsAThemeChange)
{
    beatBoxEditorGridTest::Rig rig (R"({"type": 0})");
    rig.host->getEmptyEditor().onAddBeat();
    auto& style = rig.beat().widgetStyle.checkbox;
    const auto darkCaption = WidgetStyle().checkbox.normalColour;

    // One editor lives through all the switches, and the second "Light" shows that the dark
    // colours do not stick.
    for (const auto* theme : { "Light", "Dark", "Light" })
    {
        SCOPED_TRACE (theme);
        beatBoxEditorGridTest::ThemeScope scope (theme);
        juce::ignoreUnused (rig.paint());
        const auto background = zet::Themes::getInstance().theme->backgroundColor;

        for (const auto colour : { style.normalColour, style.hoverColour, style.onColour })
            EXPECT_GE (testSupport::contrast (background.overlaidWith (colour), background), 3.0);

        if (juce::String (theme) == "Dark")
        {
            EXPECT_EQ (style.normalColour, darkCaption) << "the dark theme keeps the widgets' own colours";
        }
    }
}

TEST (BeatBoxEditorGrid, Screenshots)
{
    for (const auto* theme : beatBoxEditorGridTest::themeNames)
    {
        SCOPED_TRACE (theme);
        beatBoxEditorGridTest::ThemeScope scope (theme);
        const auto suffix = "-" + juce::String (theme).toLowerCase() + ".png";

        {
            beatBoxEditorGridTest::Rig rig (R"({"type": 0})");
            rig.host->getEmptyEditor().onAddBeat();
            EXPECT_TRUE (testSupport::writeScreenshot (rig.paint(), "beat-box-editor-template" + suffix));
        }

        beatBoxEditorGridTest::Rig rig (beatBoxEditorGridTest::beatJson (4, R"("s": 16, )"));
        // With cells 24 wide from x 39, these points hit steps 0, 4, 8 and 12 of track 0, steps 2
        // and 10 of track 1, step 6 of track 2 and step 15 of track 3.
        for (const auto& [x, y] : std::initializer_list<std::pair<float, float>> { { 40, 86 }, { 136, 86 }, { 232, 86 }, { 328, 86 }, { 88, 98 }, { 280, 98 }, { 184, 110 }, { 400, 122 } })
        {
            rig.now += 1000;
            rig.click (x, y);
        }
        rig.click (28, 98);
        EXPECT_TRUE (testSupport::writeScreenshot (rig.paint(), "beat-box-editor-hits" + suffix));

        rig.click (442, 86);
        EXPECT_TRUE (testSupport::writeScreenshot (rig.paint(), "beat-box-editor-solo" + suffix));
        // Solo is switched off again so that the playhead picture shows the other tracks in their
        // own colours.
        rig.click (442, 86);

        rig.beat().playBtn.onRelease();
        // 150 blocks last 1.5 s, three quarter notes at 120 bpm, so the line stands at step 12 of
        // 16.
        rig.run (150);
        rig.processor.emitPreviewPosition();
        rig.beat().timerCallback();
        EXPECT_TRUE (testSupport::writeScreenshot (rig.paint(), "beat-box-editor-playhead" + suffix));
        rig.beat().playBtn.onRelease();
    }
}
