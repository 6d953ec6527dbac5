/*
 * Renders the timeline panel to images and probes their pixels to check the warning banner and the
 * clip error box under the Light and the Dark theme. A test sets the theme, builds a rig, places
 * clips in it, renders the panel and compares pixels with the colours of the theme then in force,
 * so the theme has to be set before both the render and the colour look-up. One test compares two
 * renders that differ by the focus alone, to find which area the error box covers. The last test
 * compares no pixels and writes screenshots for a person to look at.
 */
#include "TimelinePanelRig.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include "ui/timeline/TimelineEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

//==============================================================================
namespace timelineEditorTest
{
namespace
{

/** The boxes of the pixel tests: loop 1 (no audio: "No sample assigned"),
    loop 3 at 100 BPM against the project's 120, sample 10.
*/
std::vector<std::pair<int, const char*>> pixelBoxes()
{
    // The number in front is the box id and repeats the "id" in the JSON. The tests place the type
    // 6 boxes with the rig's loop() and the type 5 box with sample().
    return {
        { 1, R"({"id": 1, "type": 6, "group": 1, "length": 1, "name": "Broken"})" },
        { 3, R"({"id": 3, "type": 6, "group": 3, "length": 1, "name": "Slow", "bpm": 100, "color": 20})" },
        { 10, R"({"id": 10, "type": 5, "name": "Clap", "color": 12})" },
    };
}

juce::Image render (TimelineEditor& panel)
{
    return testSupport::renderComponent (panel);
}

/** The colour of the warning box's inside: the notice fill with the
    severity colour over it at alpha 0x1A.
*/
juce::Colour warningFill (bool isError)
{
    // The theme is read at the moment of the call, so the result fits an image only while that
    // image's theme is still set. Alpha 0x1A is 26 of 255, about a tenth, so the severity colour
    // merely tints the fill.
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.noticeBackgroundColor.overlaidWith ((isError ? theme.errorColor : theme.warningColor).withAlpha ((juce::uint8) 0x1A));
}

juce::Image sideBySide (const juce::Image& left, const juce::Image& right)
{
    // As wide as both images together and as high as the taller one: 400 by 300 beside 400 by 200
    // gives 800 by 300. The image starts out cleared, so the strip below a shorter picture stays
    // transparent.
    juce::Image image (juce::Image::ARGB, left.getWidth() + right.getWidth(), juce::jmax (left.getHeight(), right.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.drawImageAt (left, 0, 0);
    g.drawImageAt (right, left.getWidth(), 0);
    return image;
}
} // namespace
} // namespace timelineEditorTest

//==============================================================================
TEST (TimelineEditorPixels, WarningBoxTakesTheSeverityColourOverTheNoticeFill)
{
    struct Case
    {
        const char* name;
        int boxId;
        bool isError;
        const char* message;
    };

    // Box 1 has no audio and raises the error; box 3 runs at 100 BPM against the project's 120 and
    // raises the warning.
    const Case cases[] = {
        { "error", 1, true, "Missing Samples" },
        { "warning", 3, false, "BPM Mismatch" },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        // Declared ahead of the rig, so the theme is still set while the rig is being destroyed.
        const testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + c.name);
            // The last argument names the boxes that get no audio.
            timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
            // Box 1 is of group 1 and goes into lane 0, box 3 is of group 3 and goes into lane 2.
            rig.loop (0, c.boxId == 1 ? 0 : 2, c.boxId, 1);
            // The pixels below mean nothing if the wrong banner is up, so a mismatch ends the test
            // here.
            ASSERT_EQ (rig.lanes().warning().message, c.message);
            ASSERT_EQ (rig.lanes().warning().isError, c.isError);

            const auto image = timelineEditorTest::render (rig.panel());
            const auto& colours = *zet::Themes::getInstance().theme;

            // Three points just inside the box, near its edges, where the bare fill is expected;
            // the tolerance of 2 leaves room for rounding when the colours are blended.
            for (const auto& p : { juce::Point<int> (364, 30), juce::Point<int> (458, 8), juce::Point<int> (365, 7) })
                EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), timelineEditorTest::warningFill (c.isError), 2))
                    << p.toString() << ": " << image.getPixelAt (p.x, p.y).toDisplayString (true);

            // The wider tolerance of 10 makes this check stricter: the outline has to differ from
            // the fill clearly, not by rounding alone.
            EXPECT_FALSE (testSupport::coloursNear (image.getPixelAt (360, 20), timelineEditorTest::warningFill (c.isError), 10))
                << "the outline";
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (357, 20), colours.backgroundColor, 1)) << "outside the box";
        }
    }
}

TEST (TimelineEditorPixels, ClipErrorBoxShowsForAFocusedClipInError)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        SCOPED_TRACE (themeName);
        timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
        rig.loop (0, 0, 1, 1);
        rig.loop (2, 2, 3, 1);
        const auto& colours = *zet::Themes::getInstance().theme;
        // With equal colours the probe below could not tell a shown box from an absent one.
        ASSERT_NE (colours.cardColor, colours.backgroundColor);

        const auto box = rig.panel().clipErrorBounds().toNearestInt();
        ASSERT_GT (box.getWidth(), 100);
        // Renders afresh at each call and so sees the focus of that moment. The probed point lies
        // near the lower right corner of the box.
        const auto inBox = [&rig, box] { return timelineEditorTest::render (rig.panel()).getPixelAt (box.getRight() - 10, box.getBottom() - 4); };
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.backgroundColor, 1)) << "no focus";

        // The loop at bar 2 has the BPM mismatch, which does not put its clip in error.
        rig.focus (2, 2);
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.backgroundColor, 1)) << "a clip without error";

        rig.focus (0, 0);
        ASSERT_TRUE (rig.lanes().selection().focusClip().error);
        EXPECT_EQ (rig.lanes().selection().focusClip().message, "No sample assigned");
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.cardColor, 1));

        // The fault mark, centred 15 pixels in from the box's left edge, in the warning colour.
        const auto image = timelineEditorTest::render (rig.panel());
        const auto mark = juce::Point<int> (box.getX() + 15, box.getCentreY());
        auto marked = false;

        // One matching pixel within this 9 by 9 square is enough, so the check does not depend on
        // the exact shape of the mark.
        for (int y = mark.y - 4; y <= mark.y + 4; ++y)
            for (int x = mark.x - 4; x <= mark.x + 4; ++x)
                marked = marked || testSupport::coloursNear (image.getPixelAt (x, y), colours.warningColor, 8);

        EXPECT_TRUE (marked);
    }
}

TEST (TimelineEditorPixels, ClipErrorBoxLeavesTheLengthLabelAndTheBannerClear)
{
    // A loop without audio: its clip is in error and the arrangement shows
    // the "Missing Samples" banner at the same time.
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        SCOPED_TRACE (themeName);
        timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
        rig.loop (0, 0, 1, 1);
        ASSERT_TRUE (rig.lanes().warning().isError);
        ASSERT_FALSE (rig.panel().lenEdit.applyBtn.isVisible());

        // Both renders come from the same rig with only the focus changed in between, so a
        // differing pixel is an effect of the focus.
        const auto unfocused = timelineEditorTest::render (rig.panel());
        rig.focus (0, 0);
        ASSERT_TRUE (rig.lanes().selection().focusClip().error);
        const auto focused = timelineEditorTest::render (rig.panel());

        // What the error box changed: outside the lanes (where the focus
        // outline is drawn) and the toolbar (whose Copy, Cut and Delete the
        // focus enables).
        auto& panel = rig.panel();
        juce::RectangleList<int> elsewhere (panel.timelineDnD.getBounds());
        for (auto* button : { &panel.editBtn, &panel.copyBtn, &panel.pasteBtn, &panel.cutBtn, &panel.delBtn, &panel.undoBtn, &panel.redoBtn })
            elsewhere.add (button->getBounds());

        // Grows into the smallest rectangle around the differing pixels: (10, 5) and (14, 9) alone
        // would give x 10, y 5, 5 wide and 5 high.
        juce::Rectangle<int> changed;

        for (int y = 0; y < focused.getHeight(); ++y)
            for (int x = 0; x < focused.getWidth(); ++x)
                if (! elsewhere.containsPoint ({ x, y }) && focused.getPixelAt (x, y) != unfocused.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : changed.getUnion ({ x, y, 1, 1 });

        // An empty rectangle intersects nothing, so without this the two checks below would pass
        // although no box was drawn.
        ASSERT_FALSE (changed.isEmpty());
        EXPECT_FALSE (changed.intersects (rig.panel().lenEdit.getBounds())) << changed.toString() << ": \"BARS\" is covered";
        EXPECT_FALSE (changed.toFloat().intersects (rig.panel().warningBounds)) << changed.toString();

        // Not cut by the banner: the box is at least as wide as the mark and
        // the whole message.
        const auto font = EmbeddedFonts::robotoRegularFont().withHeight (12.0f);
        EXPECT_GE ((float) changed.getWidth(), 25.0f + font.getStringWidthFloat (rig.lanes().selection().focusClip().message))
            << changed.toString();
    }
}

// Only the writing of the files is checked here, not what they show.
TEST (TimelineEditorPixels, Screenshots)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        // Keeps the files of the two themes apart, as in "timeline-panel-empty-light.png"; with a
        // common name the second theme would overwrite the first.
        const auto suffix = juce::String (themeName).toLowerCase() + ".png";

        {
            timelinePanelRig::PanelRig rig (16);
            EXPECT_TRUE (testSupport::writeScreenshot (timelineEditorTest::render (rig.panel()), "timeline-panel-empty-" + suffix));
        }

        {
            timelinePanelRig::PanelRig error (16, timelineEditorTest::pixelBoxes(), { 1 });
            error.loop (0, 0, 1, 1);
            timelinePanelRig::PanelRig warning (16, timelineEditorTest::pixelBoxes(), { 1 });
            warning.loop (0, 2, 3, 2);
            warning.sample (1, 8, 10);
            const auto image = timelineEditorTest::sideBySide (timelineEditorTest::render (error.panel()),
                                                               timelineEditorTest::render (warning.panel()));
            EXPECT_TRUE (testSupport::writeScreenshot (image, "timeline-panel-banners-" + suffix));
        }

        {
            timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
            rig.loop (0, 0, 1, 1);
            rig.loop (3, 2, 3, 2);
            rig.sample (4, 9, 10);
            rig.focus (0, 0);
            EXPECT_TRUE (testSupport::writeScreenshot (timelineEditorTest::render (rig.panel()), "timeline-panel-clip-error-" + suffix));
        }
    }
}
