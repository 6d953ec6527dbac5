// The master volume: layout, the knob's start value and writes, the meter's
// smoothing, decay, bands and clip lamps, and screenshots written beside the
// test executable as master-volume-light.png and master-volume-dark.png.

#include "ui/main/MasterVolEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace masterVolEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The controller panel's size for the control. */
constexpr int panelWidth = 94;
constexpr int panelHeight = 29;

/** A processor and the control at the panel's size; the ticks are the test's. */
struct Meter
{
    Meter() { editor.setSize (panelWidth, panelHeight); }

    /** One timer tick after the sample player published a block with these peaks. */
    void tick (float left, float right)
    {
        processor.getContext().publishOutputPeaks (left, right);
        editor.timerCallback();
    }

    TsAudioProcessor processor;
    MasterVolEditor editor { processor };
};

/** A processor whose settings hold value under "sampleOverallVol" (or
    nothing for a void var) before the control is made.
*/
struct StartValue
{
    explicit StartValue (const juce::var& value)
    {
        auto& settings = processor.getContext().settings;

        if (value.isVoid())
            settings.removeProperty (ids::sampleOverallVol, nullptr);
        else
            settings.setProperty (ids::sampleOverallVol, value, nullptr);

        editor = std::make_unique<MasterVolEditor> (processor);
        editor->setSize (panelWidth, panelHeight);
    }

    TsAudioProcessor processor;
    std::unique_ptr<MasterVolEditor> editor;
};

juce::Colour band (int row)
{
    // Bars from y 9 to 24: the top three rows red, the next four yellow.
    if (row < 12)
        return juce::Colour (MasterVolEditor::redColour);

    return juce::Colour (row < 16 ? MasterVolEditor::yellowColour : MasterVolEditor::greenColour);
}

/** Drags the knob from its centre by dy pixels (up is negative). */
void turn (zet::Knob& knob, float dy)
{
    testSupport::MouseDriver mouse (knob);
    const juce::Point<float> centre { 10.0f, 10.0f };
    mouse.move (centre);
    mouse.press (centre);
    mouse.drag (centre.translated (0.0f, dy));
    mouse.release (centre.translated (0.0f, dy));
}

void writeScreenshot (MasterVolEditor& editor, const juce::String& name)
{
    // Four times the size, so the reviewer sees the rows of the bars.
    const auto image = testSupport::renderEnlarged (editor, 4);
    ASSERT_TRUE (testSupport::writeScreenshot (image, name)) << name;
}
} // namespace
} // namespace masterVolEditorTest

//==============================================================================
TEST (MasterVolEditor, LayoutAtThePanelSizeAndTallerInBothThemes)
{
    struct Case
    {
        const char* theme;
        int height;
        juce::Rectangle<int> knob;
        int meterHeight;
    };

    // The small knob is 20.4 wide, rounded up to 21, in both themes.
    for (const auto& c : std::vector<Case> { { "Light", 29, { 37, 4, 21, 21 }, 15 },
                                             { "Dark", 29, { 37, 4, 21, 21 }, 15 },
                                             { "Light", 40, { 37, 9, 21, 21 }, 26 },
                                             { "Dark", 20, { 37, 0, 21, 21 }, 6 } })
    {
        SCOPED_TRACE (juce::String (c.theme) + " " + juce::String (c.height));
        const testSupport::ScopedTheme theme (c.theme);
        masterVolEditorTest::Meter fixture;
        auto& editor = fixture.editor;
        editor.setSize (masterVolEditorTest::panelWidth, c.height);

        EXPECT_EQ (editor.volKnob.getBounds(), c.knob);
        EXPECT_EQ (editor.meterLeftX, 64);
        EXPECT_EQ (editor.meterRightX, 74);
        EXPECT_EQ (editor.barWidth, 8);
        EXPECT_EQ (editor.meterTop, 9);
        EXPECT_EQ (editor.meterHeight, c.meterHeight);
        EXPECT_EQ (editor.clipTop, 5);
        EXPECT_TRUE (editor.isOpaque());
    }
}

TEST (MasterVolEditor, KnobRangeDefaultUnitTooltipAndTimer)
{
    masterVolEditorTest::Meter fixture;
    auto& knob = fixture.editor.volKnob;

    EXPECT_EQ (knob.minValue, 0);
    EXPECT_EQ (knob.maxValue, 200);
    EXPECT_EQ (knob.defaultValue, 100);
    EXPECT_FALSE (knob.logarithmic);
    EXPECT_EQ (knob.unit, "%");
    EXPECT_EQ (knob.getTooltip(), "Master Volume");
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getParentComponent(), &fixture.editor);
    EXPECT_TRUE (fixture.editor.isTimerRunning());
    EXPECT_EQ (fixture.editor.getTimerInterval(), 33);
}

TEST (MasterVolEditor, StartValueShowsTheSettingClampedAndWritesNothing)
{
    namespace ids = projectIdentifiers;

    struct Case
    {
        const char* name;
        juce::var stored;
        int shown;
    };

    for (const auto& c : std::vector<Case> { { "absent", {}, 100 },
                                             { "150", 150, 150 },
                                             { "0", 0, 0 },
                                             { "200", 200, 200 },
                                             { "above the range", 250, 200 },
                                             { "below the range", -20, 0 },
                                             { "a fraction", 37.8, 37 },
                                             { "a numeric text", "75", 75 },
                                             { "a text that is no number", "loud", 100 },
                                             { "huge", 1.0e300, 200 } })
    {
        SCOPED_TRACE (c.name);
        masterVolEditorTest::StartValue fixture (c.stored);
        const auto& settings = fixture.processor.getContext().settings;

        EXPECT_EQ (fixture.editor->volKnob.value, c.shown);
        EXPECT_EQ (fixture.editor->volKnob.getValueText(), juce::String (c.shown) + "%");

        // Not rewritten until the knob turns.
        EXPECT_EQ (settings.hasProperty (ids::sampleOverallVol), ! c.stored.isVoid());
        if (! c.stored.isVoid())
        {
            EXPECT_TRUE (settings.getProperty (ids::sampleOverallVol).equalsWithSameType (c.stored));
        }
    }
}

TEST (MasterVolEditor, TurningTheKnobWritesTheSettingAndTheMirror)
{
    namespace ids = projectIdentifiers;

    struct Case
    {
        const char* name;
        juce::var stored;
        float dy;
        bool doubleClick;
        int written;
    };

    // One pixel is one step of a 510-step scale: 51 pixels are 20 %.
    for (const auto& c : std::vector<Case> { { "up from 100", 100, -51.0f, false, 120 },
                                             { "down to the bottom", 100, 400.0f, false, 0 },
                                             { "down from 150", 150, 51.0f, false, 130 },
                                             { "up from a clamped 250", 250, -10.0f, false, 200 },
                                             { "down from a clamped 250", 250, 51.0f, false, 180 },
                                             { "absent, up", {}, -51.0f, false, 120 },
                                             { "double-click restores 100", 30, 0.0f, true, 100 } })
    {
        SCOPED_TRACE (c.name);
        masterVolEditorTest::StartValue fixture (c.stored);
        auto& knob = fixture.editor->volKnob;
        auto& context = fixture.processor.getContext();
        testSupport::MouseDriver mouse (knob);
        const juce::Point<float> centre { 10.0f, 10.0f };

        mouse.move (centre);
        if (c.doubleClick)
        {
            mouse.click (centre, 1);
            mouse.click (centre, 2);
        }
        else
        {
            mouse.press (centre);
            mouse.drag (centre.translated (0.0f, c.dy));
            mouse.release (centre.translated (0.0f, c.dy));
        }

        EXPECT_TRUE (context.settings.getProperty (ids::sampleOverallVol).equalsWithSameType (c.written));
        EXPECT_EQ (context.sampleOverallVol.load(), (float) c.written);
        EXPECT_EQ (knob.value, c.written);
    }
}

//==============================================================================
TEST (MasterVolEditor, MeterSmoothsRisingPeaksAndDecaysFallingOnes)
{
    struct Case
    {
        const char* name;
        std::vector<float> peaks;
        std::vector<float> levels;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto& c : std::vector<Case> {
             { "rise then decay", { 0.5f, 0.5f, 0.0f, 0.0f, 0.3f }, { 0.4f, 0.48f, 0.4416f, 0.406272f, 0.37377f } },
             { "a lower peak still decays", { 0.9f, 0.7f }, { 0.72f, 0.6624f } },
             { "a higher peak rises again", { 0.5f, 0.0f, 0.9f }, { 0.4f, 0.368f, 0.7936f } },
             { "peaks above one stop at 1.5", { 2.0f, 3.0f, 0.0f }, { 1.5f, 1.5f, 1.38f } },
             { "silence stays silent", { 0.0f, 0.0f }, { 0.0f, 0.0f } },
             { "not a number decays", { 0.5f, nan }, { 0.4f, 0.368f } },
             { "infinity stops at 1.5", { inf, 0.0f }, { 1.5f, 1.38f } } })
    {
        SCOPED_TRACE (c.name);

        // Each channel on its own, the other silent.
        for (const bool left : { true, false })
        {
            SCOPED_TRACE (left ? "left" : "right");
            masterVolEditorTest::Meter fixture;
            const auto& level = left ? fixture.editor.levelL : fixture.editor.levelR;
            const auto& other = left ? fixture.editor.levelR : fixture.editor.levelL;

            for (size_t i = 0; i < c.peaks.size(); ++i)
            {
                SCOPED_TRACE (i);
                fixture.tick (left ? c.peaks[i] : 0.0f, left ? 0.0f : c.peaks[i]);
                EXPECT_NEAR (level, c.levels[i], 1e-5);
                EXPECT_EQ (other, 0.0f);
            }
        }
    }
}

TEST (MasterVolEditor, AFullBarDropsBelowFullOnTheFifthTickAfterThePeaksEnd)
{
    masterVolEditorTest::Meter fixture;
    auto& editor = fixture.editor;
    const auto topRow = editor.meterTop;
    const auto x = editor.meterLeftX + 3;

    fixture.tick (4.0f, 0.0f);
    EXPECT_EQ (editor.levelL, 1.5f);

    for (int tick = 1; tick <= 5; ++tick)
    {
        SCOPED_TRACE (tick);
        fixture.tick (0.0f, 0.0f);
        const auto full = tick < 5;
        EXPECT_EQ (editor.levelL >= 1.0f, full);

        // The top row is lit only while the bar is full.
        const auto image = testSupport::renderComponent (editor);
        EXPECT_EQ (image.getPixelAt (x, topRow) == juce::Colour (MasterVolEditor::redColour), full);
    }
}

// A tick repaints exactly when the pixels change: a silent or steady meter
// asks for no painting, and no tick that skips its repaint leaves stale pixels.
TEST (MasterVolEditor, ATickRepaintsOnlyWhenTheBarsOrLampsChange)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, int>> peaks; // peak, number of ticks
        int quietTicksAtEnd; // the last ticks, none of which may repaint
    };

    for (const auto& c : { Case { "silence", { { 0.0f, 60 } }, 60 },
                           Case { "a hit, then silence", { { 0.5f, 1 }, { 0.0f, 80 } }, 30 },
                           // Smoothing swings the level around a steady peak: it may move.
                           Case { "a steady tone", { { 0.5f, 60 } }, 0 },
                           Case { "full scale held", { { 1.2f, 40 } }, 20 },
                           Case { "a clip, then silence", { { 1.0f, 1 }, { 0.0f, 80 } }, 30 } })
    {
        SCOPED_TRACE (c.name);
        masterVolEditorTest::Meter fixture;
        auto& editor = fixture.editor;
        auto before = testSupport::renderComponent (editor);
        std::vector<int> repainted;

        for (const auto& [peak, count] : c.peaks)
            for (int i = 0; i < count; ++i)
            {
                const auto repaints = editor.meterRepaints;
                fixture.tick (peak, peak);
                const auto after = testSupport::renderComponent (editor);
                const auto changed = editor.meterRepaints != repaints;
                repainted.push_back (changed ? 1 : 0);

                // Repainted exactly when the meter looks different.
                bool same = true;
                for (int y = 0; y < after.getHeight() && same; ++y)
                    for (int x = 0; x < after.getWidth() && same; ++x)
                        same = after.getPixelAt (x, y) == before.getPixelAt (x, y);

                EXPECT_EQ (changed, ! same) << "tick " << repainted.size();
                before = after;
            }

        const auto total = (int) repainted.size();
        ASSERT_GE (total, c.quietTicksAtEnd);
        EXPECT_EQ (std::count (repainted.end() - c.quietTicksAtEnd, repainted.end(), 1), 0);
    }
}

// Silence does not stop the timer (its ticks ride the hand-over poll and
// cost no wake-up), and the first peak after it shows at the next tick.
TEST (MasterVolEditor, ItsTimerRunsThroughSilenceAndTheNextTickShowsAPeak)
{
    masterVolEditorTest::Meter fixture;
    auto& editor = fixture.editor;
    ASSERT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), MasterVolEditor::timerPeriodMs);

    for (int i = 0; i < 50; ++i)
        fixture.tick (0.0f, 0.0f);

    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.shown(), MasterVolEditor::Shown {});
    const auto repaints = editor.meterRepaints;

    fixture.tick (0.5f, 0.0f);
    EXPECT_GT (editor.shown().rowsL, 0);
    EXPECT_EQ (editor.shown().rowsR, 0);
    EXPECT_EQ (editor.meterRepaints, repaints + 1);
}

TEST (MasterVolEditor, ClipLampLatchesAtFullScaleUntilAClickOnTheLamps)
{
    struct Case
    {
        const char* name;
        juce::Point<float> click;
        bool clears;
    };

    // The lamps are at x 64 to 72 and 74 to 82, y 5 to 8; a press clears them
    // from x 63 to 82 and y 4 to 9 inclusive.
    for (const auto& c : std::vector<Case> { { "on the left lamp", { 66.0f, 6.0f }, true },
                                             { "on the right lamp", { 78.0f, 6.0f }, true },
                                             { "between the lamps", { 73.0f, 7.0f }, true },
                                             { "top left corner of the area", { 63.0f, 4.0f }, true },
                                             { "bottom right corner of the area", { 82.0f, 9.0f }, true },
                                             { "left of the area", { 62.0f, 6.0f }, false },
                                             { "right of the area", { 83.0f, 6.0f }, false },
                                             { "above the area", { 70.0f, 3.0f }, false },
                                             { "on the bar below", { 70.0f, 10.0f }, false },
                                             { "on the caption", { 20.0f, 8.0f }, false } })
    {
        SCOPED_TRACE (c.name);
        masterVolEditorTest::Meter fixture;
        auto& editor = fixture.editor;

        // Just below full scale lights nothing.
        fixture.tick (0.999f, 0.999f);
        EXPECT_FALSE (editor.clipL);
        EXPECT_FALSE (editor.clipR);

        // Full scale on the left only, then silence: the lamp stays lit.
        fixture.tick (1.0f, 0.5f);
        for (int tick = 0; tick < 30; ++tick)
            fixture.tick (0.0f, 0.0f);

        EXPECT_TRUE (editor.clipL);
        EXPECT_FALSE (editor.clipR);

        fixture.tick (0.0f, 1.0f);
        EXPECT_TRUE (editor.clipR);

        testSupport::MouseDriver mouse (editor);
        mouse.click (c.click);

        EXPECT_EQ (editor.clipL, ! c.clears);
        EXPECT_EQ (editor.clipR, ! c.clears);

        // Cleared lamps light again at the next full-scale block.
        fixture.tick (1.0f, 0.0f);
        EXPECT_TRUE (editor.clipL);
    }
}

// The lamps keep what the sample player measured in every block, not the
// peak a tick happens to read: a full-scale hit between two ticks, or while
// the timer stood (it stops while the instrument panel shows), lights both
// lamps once the timer runs, though every block since was silent.
TEST (MasterVolEditor, AnOverloadBetweenTicksOrWhileTheTimerStoodLightsTheLamps)
{
    namespace ids = projectIdentifiers;

    for (const bool timerStood : { false, true })
    {
        SCOPED_TRACE (timerStood ? "while the timer stood" : "between two ticks");
        masterVolEditorTest::Meter fixture;
        auto& processor = fixture.processor;
        auto& context = processor.getContext();
        auto& editor = fixture.editor;
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        context.replaceProjectData (testSupport::makePagesProject ({ { 1, R"({"type": 5, "id": 1, "filePath": "/audio/hit.wav"})" } }));
        processor.controllerPanel.compileBoxes();
        // Shorter than a block, so the block after the hit is silent.
        testSupport::addSampleSlot (context, 1, 256, 44100.0, [] (int) { return 1.25f; });

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto runBlock = [&] {
            buffer.clear();
            processor.processBlock (buffer, midi);
            return buffer.getMagnitude (0, 0, buffer.getNumSamples());
        };

        if (timerStood)
            editor.stopTimer();

        ASSERT_TRUE (processor.samplePlayer.play (1, 127, 0, 0, 0, false));
        ASSERT_GE (runBlock(), Context::outputClipLevel);
        ASSERT_EQ (runBlock(), 0.0f);
        ASSERT_EQ (context.outputLevelLeft.load(), 0.0f);
        EXPECT_FALSE (editor.clipL);

        if (timerStood)
            editor.startTimer (MasterVolEditor::timerPeriodMs);

        // The timer's next tick, on the poll it rides.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&editor] { return editor.clipL && editor.clipR; }));
        const auto image = testSupport::renderComponent (editor);
        EXPECT_EQ (image.getPixelAt (editor.meterLeftX + 4, editor.clipTop + 1), juce::Colour (MasterVolEditor::clipColour));
        EXPECT_EQ (image.getPixelAt (editor.meterRightX + 4, editor.clipTop + 1), juce::Colour (MasterVolEditor::clipColour));

        // A click clears them, and silence after it does not light them again.
        testSupport::MouseDriver mouse (editor);
        mouse.click ({ 66.0f, 6.0f });
        runBlock();
        editor.timerCallback();
        EXPECT_FALSE (editor.clipL);
        EXPECT_FALSE (editor.clipR);
        processor.releaseResources();
    }
}

TEST (MasterVolEditor, BandsLampsAndBackgroundOnPixelsInBothThemes)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;
        masterVolEditorTest::Meter fixture;
        auto& editor = fixture.editor;

        // Left above full scale: the whole bar and its lamp; right at half.
        fixture.tick (2.0f, 0.625f);
        ASSERT_EQ (editor.levelR, 0.5f);
        const auto image = testSupport::renderComponent (editor);

        for (int row = 9; row < 24; ++row)
        {
            SCOPED_TRACE (row);
            for (const auto dx : { 0, 7 })
            {
                EXPECT_EQ (image.getPixelAt (editor.meterLeftX + dx, row), masterVolEditorTest::band (row));

                // Half of 15 rows is 7: the right bar is lit from y 17.
                const auto right = row >= 17 ? masterVolEditorTest::band (row) : theme.meterBackgroundColor;
                EXPECT_EQ (image.getPixelAt (editor.meterRightX + dx, row), right);
            }

            // The gap between the bars and the row after them are the bar colour.
            EXPECT_EQ (image.getPixelAt (editor.meterLeftX + 8, row), theme.controlBarColor);
            EXPECT_EQ (image.getPixelAt (editor.meterRightX + 8, row), theme.controlBarColor);
        }

        for (int row = 5; row < 8; ++row)
        {
            EXPECT_EQ (image.getPixelAt (editor.meterLeftX + 4, row), juce::Colour (MasterVolEditor::clipColour));
            EXPECT_EQ (image.getPixelAt (editor.meterRightX + 4, row), theme.meterBackgroundColor);
        }

        EXPECT_EQ (image.getPixelAt (editor.meterLeftX + 4, 8), theme.controlBarColor);
        EXPECT_EQ (image.getPixelAt (editor.meterLeftX + 4, 24), theme.controlBarColor);
        EXPECT_EQ (image.getPixelAt (0, 0), theme.backgroundColor);
        EXPECT_EQ (image.getPixelAt (86, 14), theme.controlBarColor);

        // Some caption pixel comes near the caption colour in each line.
        for (const auto& lines : { juce::Rectangle<int> (10, 4, 22, 9), juce::Rectangle<int> (10, 16, 22, 9) })
        {
            bool captionSeen = false;
            for (int y = lines.getY(); y < lines.getBottom(); ++y)
                for (int x = lines.getX(); x < lines.getRight(); ++x)
                    captionSeen = captionSeen || testSupport::coloursNear (image.getPixelAt (x, y), theme.meterCaptionColor, 24);

            EXPECT_TRUE (captionSeen);
        }
    }
}

TEST (MasterVolEditor, ScreenshotsWithAHalfFullMeterAndALitClipLamp)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        masterVolEditorTest::Meter fixture;
        auto& editor = fixture.editor;

        // A full-scale block on the left, then both channels settled at half.
        fixture.tick (1.0f, 0.625f);
        fixture.tick (0.0f, 0.0f);
        editor.levelL = 0.5f;
        editor.levelR = 0.5f;
        ASSERT_TRUE (editor.clipL);

        masterVolEditorTest::writeScreenshot (editor, "master-volume-" + juce::String (name).toLowerCase() + ".png");
    }
}

TEST (MasterVolEditor, TheKnobScalesThePlayersOutputThatTheMeterShows)
{
    namespace ids = projectIdentifiers;

    masterVolEditorTest::Meter fixture;
    auto& processor = fixture.processor;
    auto& context = processor.getContext();
    auto& editor = fixture.editor;
    processor.setPlayConfigDetails (0, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    context.replaceProjectData (testSupport::makePagesProject ({ { 1, R"({"type": 5, "id": 1, "filePath": "/audio/hit.wav"})" } }));
    processor.controllerPanel.compileBoxes();
    testSupport::addSampleSlot (context, 1, 44100, 44100.0, [] (int) { return 0.5f; });

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto runBlock = [&] {
        buffer.clear();
        processor.processBlock (buffer, midi);
        editor.timerCallback();
        return buffer.getMagnitude (0, 0, buffer.getNumSamples());
    };

    ASSERT_TRUE (processor.samplePlayer.play (1, 127, 0, 0, 0, false));
    // A buffer of 0.5 at full velocity and 100 %.
    const auto atHundred = runBlock();
    ASSERT_NEAR (atHundred, 0.5f, 1e-6);
    EXPECT_EQ (context.outputLevelLeft.load(), atHundred);
    EXPECT_NEAR (editor.levelL, 0.8f * atHundred, 1e-6);
    EXPECT_FALSE (editor.clipL);

    // Down to 0: silence, and the meter falls by the decay.
    masterVolEditorTest::turn (editor.volKnob, 400.0f);
    ASSERT_EQ ((int) context.settings[ids::sampleOverallVol], 0);
    const auto before = editor.levelL;
    EXPECT_EQ (runBlock(), 0.0f);
    EXPECT_NEAR (editor.levelL, before * 0.92f, 1e-6);
    EXPECT_NEAR (editor.levelR, before * 0.92f, 1e-6);

    // Up to 200 %: twice the level, full scale here, so both lamps light.
    masterVolEditorTest::turn (editor.volKnob, -600.0f);
    ASSERT_EQ ((int) context.settings[ids::sampleOverallVol], 200);
    const auto atTwoHundred = runBlock();
    EXPECT_NEAR (atTwoHundred, 2.0f * atHundred, 1e-6);
    EXPECT_TRUE (editor.clipL);
    EXPECT_TRUE (editor.clipR);
    processor.releaseResources();
}
