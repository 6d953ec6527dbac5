#include "TimelineLanesRig.h"

#include "model/NamedColour.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

namespace timelineLanePainterTest
{
namespace
{
using timelineLanesRig::Rig;

const juce::Colour orange { 0xffffa500 };

/** Paints the lanes at their own size. */
juce::Image paintLanes (Rig& rig)
{
    return testSupport::renderComponent (*rig.lanes);
}

/** Pixels of area that differ from colour by more than 24 in any channel. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), colour, 24))
                ++count;

    return count;
}
} // namespace
} // namespace timelineLanePainterTest

using timelineLanePainterTest::Rig;

//==============================================================================
TEST (TimelineLanesPixels, ThePlayLineRestsOnTheStartMarkersBar)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    rig.settings().setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
    rig.settings().setProperty (projectIdentifiers::timelineStart, 4, nullptr);

    lanes.timerCallback();
    ASSERT_EQ (lanes.view().playPosition(), 4.0);

    const auto image = timelineLanePainterTest::paintLanes (rig);
    const auto top = lanes.geometry().rowY (4);
    ASSERT_EQ (top, 133);

    for (int x : { 50, 200, 430 })
    {
        EXPECT_EQ (image.getPixelAt (x, top), timelineLanePainterTest::orange) << "x " << x;
        EXPECT_NE (image.getPixelAt (x, top + 2), timelineLanePainterTest::orange) << "x " << x;
        EXPECT_NE (image.getPixelAt (x, top - 2), timelineLanePainterTest::orange) << "x " << x;
    }

    // The start handle in the bar-number column.
    EXPECT_EQ (image.getPixelAt (9, top + 1), timelineLanePainterTest::orange);
}

TEST (TimelineLanesPixels, AMutedTrackTurnsItsClipsGreyAtOnceAlsoFromTheCache)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        Rig rig (16);
        auto& lanes = *rig.lanes;
        rig.loop (0, 0, 1, 1);
        const juce::Point<int> inside { 45, 5 };
        const juce::Colour boxColour (namedColourTable[5].argb);

        rig.startOwnTransport (0.0); // the static layer comes from the cache
        auto image = timelineLanePainterTest::paintLanes (rig);
        EXPECT_TRUE (lanes.cachedLayer().isValid());
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour);

        // A silent change of the flags is not seen while the cache holds.
        rig.context().trackAudible[0] = false;
        image = timelineLanePainterTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour);

        // The mute key marks the cache dirty.
        rig.settings().setProperty (projectIdentifiers::muteGroup1, true, nullptr);
        EXPECT_TRUE (lanes.isLayerStale());
        image = timelineLanePainterTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), theme.clipMutedColor);

        rig.stopOwnTransport();
        rig.context().trackAudible[0] = true;
        image = timelineLanePainterTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour) << "painted directly";
    }
}

TEST (TimelineLanesPixels, AOneShotClipMarksWhereItsAudioEnds)
{
    for (const bool looping : { false, true })
    {
        SCOPED_TRACE (looping ? "looping" : "one-shot");
        auto boxes = timelineLanesRig::defaultBoxes();
        boxes.push_back ({ 20, looping ? R"({"id": 20, "type": 6, "group": 1, "length": 2, "loop": true, "name": "X"})"
                                       : R"({"id": 20, "type": 6, "group": 1, "length": 2, "loop": false, "name": "X"})" });
        Rig rig (16, boxes);
        rig.loop (0, 0, 20, 4);
        ASSERT_EQ (rig.lanes->clipAt (0, 0).endBar, 3);

        const auto image = timelineLanePainterTest::paintLanes (rig);
        const auto fill = image.getPixelAt (45, 40); // inside the clip's second bar, off the glyph
        // The glyph's box: bottom right of the second bar.
        const juce::Rectangle<int> glyph (41, 2 * 33 + 1 - 13, 29, 12);
        const auto marks = timelineLanePainterTest::pixelsUnlike (image, glyph, fill);

        if (looping)
            EXPECT_EQ (marks, 0);
        else
            EXPECT_GT (marks, 8);

        EXPECT_EQ (timelineLanePainterTest::pixelsUnlike (image, { 41, 100, 29, 12 }, fill), 0) << "no mark in the fourth bar";
    }
}

//==============================================================================
TEST (TimelineLanesScreenshots, LanesInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto lower = juce::String (themeName).toLowerCase();

        Rig rig (40);
        auto& lanes = *rig.lanes;
        rig.loop (0, 0, 1, 6); // runs above the view
        rig.loop (2, 1, 2, 3);
        rig.loop (4, 2, 3, 2); // with an icon
        rig.loop (3, 3, 4, 4); // one-shot past its length
        rig.loop (6, 7, 512, 2);
        rig.loop (9, 1, 9, 2); // muted below
        rig.sample (3, 8, 10);
        rig.sample (5, 9, 11);
        rig.sample (8, 10, 10);
        rig.settings().setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineStart, 4, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineEnd, 15, nullptr);
        rig.context().trackAudible[1] = false;
        timelineLanesRig::scrollbarOf (lanes).onScroll (2.0f * 33.0f);
        ASSERT_EQ (lanes.view().firstVisibleBar(), 2);
        lanes.setPlayPosition (6.5);

        // A rubber band over two lanes.
        testSupport::MouseDriver mouse (lanes);
        mouse.pressWith (rig.cell (8, 9), juce::ModifierKeys::rightButtonModifier);
        mouse.drag (rig.cell (11, 11));
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (lanes, 2), "timeline-lanes-" + lower + ".png"));
        mouse.release (rig.cell (11, 11));

        // A clip dragged onto a free cell and onto an occupied one.
        for (const auto valid : { true, false })
        {
            mouse.press (rig.cell (2, 3)); // box 3's clip at bar 4
            ASSERT_TRUE (lanes.dragState().isDragging());
            // Off the cell's centre, so that the preview does not hide the target.
            mouse.drag (rig.cell (valid ? 8 : 4, valid ? 5 : 4).translated (10.0f, 12.0f)); // invalid: half on the one-shot clip
            EXPECT_EQ (lanes.dragState().dropValid(), valid);
            EXPECT_TRUE (lanes.dragState().dropTargetVisible());
            EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (lanes, 2),
                                                       "timeline-lanes-drop-" + juce::String (valid ? "valid-" : "invalid-")
                                                           + lower + ".png"));
            mouse.drag ({ 80.0f, 600.0f }); // out of the lanes: released without an edit
            ASSERT_FALSE (lanes.dragState().dropValid());
            mouse.release ({ 80.0f, 600.0f });
        }
    }
}
