/*
 * Renders the tempo editor into images and checks its bounds and pixel colours under the Light and
 * the Dark theme, then writes one enlarged sheet per theme to look at. Each round sets the theme
 * first and builds its rig under it. Where a flash is wanted, it publishes a transport state and
 * steps the editor by hand before rendering, because the tick is what picks the published state
 * up. Colours are checked by counting near matches in an area, so the tests do not depend on exact
 * glyph pixels.
 */
#include "TempoEditorRig.h"

#include <gtest/gtest.h>

namespace tempoEditorPaintTest
{
namespace
{
using Rig = testSupport::TempoEditorRig;

// The tempo differs from the 120 the rigs are built with, which is what makes the Apply button
// show in place of the caption.
const char* const loopAt100 = R"({"type": 6, "id": 1, "bpm": 100, "filePath": "a.wav"})";
const std::vector<const char*> themeNames { "Light", "Dark" };

// The area is clipped to the image first, so an area wholly outside it gives 0. A smaller
// tolerance makes the match stricter.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

// Refers to the theme in force at the time of the call, so a test takes it after its ScopedTheme
// and uses it within that scope.
const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

/** The four looks the reviewer compares: mode 1 with "Apply" and with
    "BPM", mode 2 flashing while playing, mode 3 flashing.
*/
std::vector<juce::Image> renderModes()
{
    std::vector<juce::Image> images;
    {
        // Each rig sits in a block of its own, so one processor and editor are gone before the
        // next pair is built.
        Rig rig (120, { { 1, loopAt100 } });
        images.push_back (testSupport::renderComponent (*rig.editor));
    }
    {
        Rig rig (120);
        images.push_back (testSupport::renderComponent (*rig.editor));
    }
    {
        Rig rig (120);
        rig.publish (true, true, 120);
        // One tick after the publish lands in the on phase of the flash; a second tick would
        // render the off phase.
        rig.ticks (1);
        images.push_back (testSupport::renderComponent (*rig.editor));
    }
    {
        Rig rig (120);
        // Running at 100 while the field shows 120 counts as a tempo change and leads to mode 3.
        rig.publish (true, false, 100);
        rig.ticks (1);
        images.push_back (testSupport::renderComponent (*rig.editor));
    }
    return images;
}
} // namespace
} // namespace tempoEditorPaintTest

TEST (TempoEditorPaint, LayoutFollowsTheStyles)
{
    for (const auto* name : tempoEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        testSupport::TempoEditorRig rig (120);
        auto& editor = *rig.editor;
        editor.resized();

        auto& theme = *zet::Themes::getInstance().theme;
        const auto& fieldStyle = theme.getTextFieldStyle (3, 0);
        const auto& stepStyle = theme.getButtonStyle (28, 0);
        const auto& applyStyle = theme.getButtonStyle (21, 0);
        // Margin above and below plus the height, with any fraction cut off by the cast. The same
        // value serves as width and height, so the step buttons are square.
        const auto side = (int) (2.0f * stepStyle.marginY + stepStyle.height);

        EXPECT_EQ (editor.tapBtn.getBounds(), juce::Rectangle<int> (12, 6, 16, 16));
        EXPECT_EQ (editor.bpmField.getBounds(), juce::Rectangle<int> (32, 1, 35, (int) fieldStyle.height));
        EXPECT_EQ (editor.incBtn.getBounds(), juce::Rectangle<int> (70, 6, side, side));
        EXPECT_EQ (editor.decBtn.getBounds(), juce::Rectangle<int> (70, 16, side, side));
        EXPECT_EQ (editor.applyBtn.getBounds(),
                   juce::Rectangle<int> (90, 4, 40, (int) (2.0f * applyStyle.marginY + applyStyle.height)));
        EXPECT_EQ (editor.bpmField.variant, 3);
        EXPECT_EQ (editor.incBtn.variant, 28);
        EXPECT_EQ (editor.decBtn.variant, 28);
        EXPECT_EQ (editor.tapBtn.variant, 27);
        EXPECT_EQ (editor.applyBtn.variant, 21);
    }
}

TEST (TempoEditorPaint, BackgroundAndBpmCaption)
{
    for (const auto* name : tempoEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = tempoEditorPaintTest::theme();

        testSupport::TempoEditorRig rig (120);
        const auto image = testSupport::renderComponent (*rig.editor);
        // No loop differs here, so the button is hidden, but its bounds still mark where the
        // caption is painted.
        const auto captionArea = rig.editor->applyBtn.getBounds();

        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (0, 0), theme.backgroundColor, 2));
        // Apply ends at x = 90 + 40 = 130, so x = 136 hits the bare bar to the right of it.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (136, 14), theme.controlBarColor, 2));
        // "BPM" in the text colour at three quarters over the bar colour.
        const auto caption = theme.controlBarColor.overlaidWith (theme.textColor.withAlpha ((juce::uint8) 0xbf));
        EXPECT_GT (tempoEditorPaintTest::countNear (image, captionArea, caption, 12), 10);

        // With "Apply" shown the caption goes.
        testSupport::TempoEditorRig withLoop (120, { { 1, tempoEditorPaintTest::loopAt100 } });
        ASSERT_TRUE (withLoop.editor->applyBtn.isVisible());
        EXPECT_FALSE (testSupport::sameImage (image, testSupport::renderComponent (*withLoop.editor)));
    }
}

TEST (TempoEditorPaint, TheFlashesUseTheirColours)
{
    for (const auto* name : tempoEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = tempoEditorPaintTest::theme();
        const juce::Rectangle<int> mismatchRow (0, 7, 140, 16);
        // Ends at x = 7 + 62 = 69, just short of the step buttons at 70, so they do not enter the
        // count.
        const juce::Rectangle<int> flashArea (7, 4, 62, 22);

        // Mode 2 while playing: red on, text colour off; the controls are gone.
        {
            testSupport::TempoEditorRig rig (120);
            rig.publish (true, true, 120);
            rig.ticks (1);
            ASSERT_TRUE (rig.editor->blinkOn);
            const auto on = testSupport::renderComponent (*rig.editor);
            EXPECT_GT (tempoEditorPaintTest::countNear (on, mismatchRow, theme.errorColor), 20);
            // The first on phase lasts a single tick, so the second tick is already off.
            rig.ticks (1);
            ASSERT_FALSE (rig.editor->blinkOn);
            const auto off = testSupport::renderComponent (*rig.editor);
            EXPECT_EQ (tempoEditorPaintTest::countNear (off, mismatchRow, theme.errorColor), 0);
            EXPECT_GT (tempoEditorPaintTest::countNear (off, mismatchRow, theme.textColor), 20);
            EXPECT_FALSE (rig.editor->bpmField.isVisible());
        }

        // Mode 3: orange "Tempo" / "Change" over the field while on.
        {
            testSupport::TempoEditorRig rig (120);
            const auto before = testSupport::renderComponent (*rig.editor);
            // Shows that the area has none of the warning colour before the flash, so the pixels
            // counted later come from the flash itself.
            EXPECT_EQ (tempoEditorPaintTest::countNear (before, flashArea, theme.warningColor), 0);
            rig.publish (true, false, 100);
            rig.ticks (1);
            ASSERT_EQ (rig.editor->mode, 3);
            const auto on = testSupport::renderComponent (*rig.editor);
            EXPECT_GT (tempoEditorPaintTest::countNear (on, flashArea, theme.warningColor), 20);
            // Ticks 2 and 3 are both off, so this stops at the end of the off phase; one more tick
            // would switch the flash on again.
            rig.ticks (2);
            ASSERT_FALSE (rig.editor->blinkOn);
            const auto off = testSupport::renderComponent (*rig.editor);
            EXPECT_EQ (tempoEditorPaintTest::countNear (off, flashArea, theme.warningColor), 0);
            EXPECT_FALSE (rig.editor->needsRepaint);
        }
    }
}

TEST (TempoEditorPaint, WritesTheReviewSheets)
{
    for (const auto* name : tempoEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto images = tempoEditorPaintTest::renderModes();

        constexpr int scale = 3;
        constexpr int gap = 8;
        // A row takes 29 * 3 + 8 = 95 pixels. Four rows and the closing gap give a sheet 388 high,
        // and the width is 140 * 3 + 16 = 436.
        const auto rowHeight = 29 * scale + gap;
        juce::Image sheet (juce::Image::ARGB, 140 * scale + 2 * gap, (int) images.size() * rowHeight + gap, true);
        {
            juce::Graphics g (sheet);
            g.fillAll (juce::Colours::grey);
            // Low quality takes the nearest pixel, so each source pixel stays a sharp 3 × 3 block
            // instead of being blurred.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

            for (size_t i = 0; i < images.size(); ++i)
                g.drawImage (images[i], gap, gap + (int) i * rowHeight, 140 * scale, 29 * scale, 0, 0, 140, 29);
        }

        ASSERT_TRUE (testSupport::writeScreenshot (sheet, "tempo-editor-" + juce::String (name).toLowerCase() + ".png"));
    }
}
