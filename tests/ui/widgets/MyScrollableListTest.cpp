/*
 * Checks a scrolling list of 28-high rows: how it divides its frame between rows and scroll bar,
 * and how wheel, bar and selection move the rows. The position is kept as a float in
 * scrollPosition, from which the inner list's whole-pixel scrollOffset, one higher, and the
 * thumb's position follow. Rows are added before the bounds are set, so a single layout already
 * knows the content's height.
 */
#include "ui/widgets/MyScrollableList.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myScrollableListTest
{
namespace
{
/** Rows "Row 0" … with ids 100, 101, … */
void addRows (MyScrollableList& list, int rows)
{
    // Ids start at 100 so that they differ from the row indexes.
    for (int i = 0; i < rows; ++i)
        list.addItem ("Row " + juce::String (i), 100 + i);
}

juce::MouseWheelDetails wheelBy (float deltaY)
{
    juce::MouseWheelDetails wheel;
    // JUCE's struct gives its fields no initial values, so each one is set here.
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}
} // namespace
} // namespace myScrollableListTest

TEST (MyScrollableList, LaysOutListAndScrollBarInsideTheFrame)
{
    struct Case
    {
        const char* name;
        int rows;
        bool fixed;
        int height;
        bool needsScrollbar;
        juce::Rectangle<int> listBounds;
    };

    // The frame takes 2 pixels on each side, leaving 96 of the 100 for rows. Three rows need 84
    // and fit, giving 84 + 4 = 88 when sized to them; ten need 280 and call for the bar, which
    // narrows the list from 196 to 184.
    const std::vector<Case> cases {
        { "fewer rows than fit, fixed", 3, true, 100, false, { 2, 2, 196, 96 } },
        { "more rows than fit, fixed", 10, true, 100, true, { 2, 2, 184, 96 } },
        { "fewer rows than fit, sized to them", 3, false, 88, false, { 2, 2, 196, 84 } },
        { "more rows than fit, sized to the maximum", 10, false, 100, true, { 2, 2, 184, 96 } },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MyScrollableList list (style.scrollableList);
        myScrollableListTest::addRows (list, c.rows);

        // setListBounds fixes the height, whereas setting the fields and calling updateLayout lets
        // the height follow the rows up to maxHeight.
        if (c.fixed)
        {
            list.setListBounds (0, 24, 200, 100);
        }
        else
        {
            list.x = 0;
            list.y = 24;
            list.width = 200;
            list.maxHeight = 100;
            list.updateLayout();
        }

        EXPECT_EQ (list.height, c.height);
        EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 24, 200, c.height));
        EXPECT_EQ (list.needsScrollbar, c.needsScrollbar);
        EXPECT_EQ (list.scrollbar.isVisible(), c.needsScrollbar);
        EXPECT_EQ (list.list.getBounds(), c.listBounds);
        EXPECT_EQ (list.contentHeight, 28 * c.rows);

        if (c.needsScrollbar)
        {
            // 200 - 1 - 12 = 187; the list ends at 186, which leaves one column for the separator.
            EXPECT_EQ (list.scrollbar.getBounds(), juce::Rectangle<int> (187, 2, 12, 96));
            EXPECT_EQ (list.scrollbarHeight, 96);
            EXPECT_EQ (list.scrollbar.contentHeight, 280);
            // The visible share of the bar: 96 × 96 / 280 = 32.9, cut to 32.
            EXPECT_EQ (list.scrollbar.thumbLength, 32);
        }
    }

    MyScrollableList kept (style.scrollableList);
    myScrollableListTest::addRows (kept, 3);
    kept.setListBounds (10, 20, 150, 100);
    // A -1 keeps the present value, so x, y and width stay and the height alone changes.
    kept.setListBounds (-1, -1, -1, 60);
    EXPECT_EQ (kept.getBounds(), juce::Rectangle<int> (10, 20, 150, 60));
}

TEST (MyScrollableList, TheWheelScrollsThreeRowsTimesSixteenPerUnitWithinTheRange)
{
    struct Case
    {
        const char* name;
        int rows;
        std::vector<float> deltas;
        // Keeps the fractions between steps. Three steps of 13.44 add up to 40.32 and a list
        // offset of -40; cutting each step to 13 would give -39.
        float scrollPosition;
        int listOffset;
        // The scrolled pixels mapped to the thumb's travel of 64 over a range of 184: 40 × 64 /
        // 184 = 13.9, cut to 13. When the rows fit, the position is 0 rather than -1, so the list
        // offset is 1.
        int thumbPosition;
    };

    // Ten rows in 96 visible pixels: offsets -185 … -1, 28 × 3 × 16 = 1344
    // pixels per unit.
    const std::vector<Case> cases {
        { "one step down", 10, { -0.05f }, -1.0f - 67.2f, -67, 23 },
        { "fractions add up", 10, { -0.01f, -0.01f, -0.01f }, -1.0f - 3 * 13.44f, -40, 13 },
        { "stops at the last row", 10, { -1.0f }, -185.0f, -184, 64 },
        { "stops at the first row", 10, { -0.05f, 1.0f }, -1.0f, 0, 0 },
        { "nothing to scroll", 3, { -0.5f }, 0.0f, 1, 0 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MyScrollableList list (style.scrollableList);
        myScrollableListTest::addRows (list, c.rows);
        list.setListBounds (0, 24, 200, 100);
        testSupport::MouseDriver mouse (list);

        for (auto delta : c.deltas)
            list.mouseWheelMove (mouse.event ({ 50.0f, 50.0f }, {}, false), myScrollableListTest::wheelBy (delta));

        EXPECT_NEAR (list.scrollPosition, c.scrollPosition, 1.0e-3f);
        EXPECT_EQ (list.list.scrollOffset, c.listOffset);
        EXPECT_EQ (list.scrollbar.thumbPosition, c.thumbPosition);
    }
}

TEST (MyScrollableList, SelectingAnIdCentresItsRow)
{
    struct Case
    {
        const char* name;
        int id;
        int selectedId;
        int listOffset;
    };

    // Id 105 is row 5, whose top is at 140. Less half the height of 100 that makes a position of
    // -90 and a list offset of -89, so the row starts just below the middle. Row 9 would need -202
    // and is held at -185; row 0 would need a positive position and is held at -1.
    const std::vector<Case> cases {
        { "a middle row", 105, 105, -89 },
        { "the last row stops at the end", 109, 109, -184 },
        { "the first row stops at the top", 100, 100, 0 },
        { "an unknown id takes the first row", 999, 100, 0 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MyScrollableList list (style.scrollableList);
        myScrollableListTest::addRows (list, 10);
        list.setListBounds (0, 24, 200, 100);
        std::vector<int> reports;
        // Set before selecting, to show that selectId reports nothing, not even when an unknown id
        // falls back to the first row.
        list.list.setOnSelect ([&reports] (int id) { reports.push_back (id); });

        list.selectId (c.id);
        EXPECT_EQ (list.list.getSelectedId(), c.selectedId);
        EXPECT_EQ (list.list.scrollOffset, c.listOffset);
        EXPECT_FLOAT_EQ (list.scrollPosition, static_cast<float> (c.listOffset - 1));
        EXPECT_TRUE (reports.empty());
    }
}

// The steps share one list and one mouse, so each starts from the state the one before it left.
TEST (MyScrollableList, TheScrollBarPagesAndDragsTheRows)
{
    WidgetStyle style;
    MyScrollableList list (style.scrollableList);
    myScrollableListTest::addRows (list, 10);
    list.setListBounds (0, 24, 200, 100);
    testSupport::MouseDriver mouse (list.scrollbar);

    struct Step
    {
        const char* name;
        std::function<void()> action;
        int listOffset;
        int thumbPosition;
    };

    // The thumb starts at 0 to 31, so 80 is below it and moves a page of 96; it then sits at 33,
    // which puts 10 above it. Dragging by 10 scrolls 10 × 280 / 96 = 29.2 pixels, cut to 29. The
    // last step continues the press of the third, which is not released, and stops at the end of
    // the range.
    const std::vector<Step> steps {
        { "page down", [&mouse] { mouse.click ({ 6.0f, 80.0f }); }, -96, 33 },
        { "page up", [&mouse] { mouse.click ({ 6.0f, 10.0f }); }, 0, 0 },
        { "drag the thumb 10 down", [&mouse] {
             mouse.press ({ 6.0f, 10.0f });
             mouse.drag ({ 6.0f, 20.0f });
         },
          -29, 10 },
        { "and far beyond", [&mouse] { mouse.drag ({ 6.0f, 90.0f }); }, -184, 64 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.action();
        EXPECT_EQ (list.list.scrollOffset, s.listOffset);
        EXPECT_EQ (list.scrollbar.thumbPosition, s.thumbPosition);
        EXPECT_FLOAT_EQ (list.scrollPosition, static_cast<float> (s.listOffset - 1));
    }
}

TEST (MyScrollableList, PaintsTheFrameAndTheSeparatorOnlyWithAScrollBar)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    // The frame's colour is also that of the separator and the thumb, and the fill is also the
    // track's.
    const juce::Colour frame (0xff576e7a), fill (0xff323e44);

    for (const int rows : { 3, 10 })
    {
        SCOPED_TRACE (rows);
        MyScrollableList list (style.scrollableList);
        myScrollableListTest::addRows (list, rows);
        list.setListBounds (0, 24, 200, 100);

        const auto image = testSupport::renderComponent (list);
        // The frame's border, 1 wide (its right edge lands a step short of
        // opaque in the renderer).
        for (const int px : { 0, 199 })
        {
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (px, 50), frame, 2)) << px;
            EXPECT_GE (image.getPixelAt (px, 50).getAlpha(), 0xf0) << px;
        }
        EXPECT_EQ (image.getPixelAt (1, 50), fill);
        // Column 186 lies between the rows and the bar; without a bar it is plain background.
        EXPECT_EQ (image.getPixelAt (186, 50), rows > 3 ? frame : fill);
        // The thumb (at the top) shows only with the scroll bar.
        EXPECT_EQ (image.getPixelAt (193, 10), rows > 3 ? juce::Colour (0xff576e7a) : fill);
        EXPECT_EQ (image.getPixelAt (193, 90), fill);

        // Ends with each round of the loop, so the next image is painted in the dark theme again.
        const testSupport::ScopedTheme light ("Light");
        EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (list)));
    }
}
