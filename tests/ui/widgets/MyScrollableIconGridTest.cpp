/*
 * Checks how a scrolling icon grid lays itself out and turns wheel moves, scroll bar requests and
 * selections into one clamped offset. That offset drives both the grid's scrollOffset, one inset
 * higher, and the thumb's position. A view whose rows don't fit rests at -1 at the top, and one
 * whose rows fit stays at 0. The tests share a fixture that repeats the layout calls of the
 * picker, since the sizes depend on them.
 */
#include "ui/widgets/MyScrollableIconGrid.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace myScrollableIconGridTest
{
namespace
{
/** The view as its picker lays it out in the note editor: the default
    layout, then five columns over 186 pixels under a 24-high face, then
    the icons appended one at a time.
*/
struct Popup
{
    // No layout call follows the appended icons, so the bounds the tests read rely on appendIcon
    // laying the view out again itself.
    explicit Popup (ScrollableIconGrid& theme, int icons) : popup (theme)
    {
        popup.x = 0;
        popup.grid.columns = 6;
        popup.y = 24;
        popup.maxHeight = 230;
        popup.updateLayout();

        popup.width = 186;
        popup.grid.columns = 5;
        popup.updateLayout();

        for (int icon = 0; icon < icons; ++icon)
            popup.appendIcon (icon);
    }

    MyScrollableIconGrid popup;
};

// Sends the wheel move straight to the view. The empty braces zero the other details, so deltaY is
// the one input.
void wheel (MyScrollableIconGrid& popup, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    const auto event = testSupport::MouseDriver (popup).event ({ 50.0f, 50.0f }, {}, false);
    popup.mouseWheelMove (event, details);
}
} // namespace
} // namespace myScrollableIconGridTest

TEST (MyScrollableIconGrid, NoteEditorLayoutOf156Icons)
{
    auto style = WidgetStyle();
    auto& theme = style.iconPicker.scrollableGrid;
    // The bounds below are worked out from these sizes, so the test stops here if the style has
    // changed.
    ASSERT_EQ (theme.inset, 1);
    ASSERT_EQ (theme.padding, 1);
    ASSERT_EQ (theme.scrollbarGap, 1);
    ASSERT_EQ (theme.scrollbar.thickness, 12);
    ASSERT_EQ (theme.grid.padding, 0.0f);

    myScrollableIconGridTest::Popup fixture (theme, 156);
    const auto& popup = fixture.popup;

    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (0, 24, 186, 230));
    EXPECT_TRUE (popup.needsScrollbar);
    EXPECT_TRUE (popup.scrollbar.isVisible());
    // Left edge: 186 - 1 inset - 12 thickness = 173. Height: 230 less an inset at each end = 228.
    EXPECT_EQ (popup.scrollbar.getBounds(), juce::Rectangle<int> (173, 1, 12, 228));
    // Starts at 2, inset plus padding. It ends at 171, leaving a column of padding and the
    // separator's column before the bar at 173.
    EXPECT_EQ (popup.grid.getBounds(), juce::Rectangle<int> (2, 2, 169, 226));
    // 169 / 5 = 33.8, cut to 33. The 156 icons fill 31 rows and start another, so there are 32
    // rows and 32 × 33 = 1056 pixels.
    EXPECT_EQ (popup.grid.cellSize, 33);
    EXPECT_EQ (popup.grid.rows, 32);
    EXPECT_EQ (popup.grid.height, 1056);
    EXPECT_EQ (popup.scrollbar.thumbLength, 49);
    // What the thumb leaves free of the bar: 228 - 49 = 179.
    EXPECT_EQ (popup.scrollbar.thumbTravel, 179);
}

// The lowest offset is the grid's height less its visible part: 1056 - 226 = 830, so -830. Every
// route into the view must stop there and at -1.
TEST (MyScrollableIconGrid, ScrollRangeAndThumbMapping)
{
    auto style = WidgetStyle();
    myScrollableIconGridTest::Popup fixture (style.iconPicker.scrollableGrid, 156);
    auto& popup = fixture.popup;

    struct Case
    {
        const char* what;
        int selected;
        float wheelDelta;
        int request;
        // Icon 50 is in row 10, whose top at 10 × 33 = 330 is brought to the view's top. It has
        // then scrolled 329 of 829 pixels, which puts the thumb at 71 of 179. The small wheel step
        // moves 0.1 × 528 = 52.8 pixels, from -1 to -53.8, cut to -53.
        int offset, thumb;
    };

    // Each case starts from the top of the view (offset -1).
    const Case cases[] = {
        { "row 10 selected", 50, 0.0f, 0, -330, 71 },
        { "last row selected", 155, 0.0f, 0, -830, 179 },
        { "nothing selected", -1, 0.0f, 0, -1, 0 },
        { "wheel down past the end", -1, -10.0f, 0, -830, 179 },
        { "wheel up past the top", -1, 1.0f, 0, -1, 0 },
        { "wheel down a little", -1, -0.1f, 0, -53, 11 },
        { "page request down", -1, 0.0f, 228, -229, 49 },
        { "request far past the end", -1, 0.0f, 5000, -830, 179 },
    };

    for (const auto& c : cases)
    {
        // With nothing selected, scrollToSelected returns to the top. This keeps the cases
        // independent although they share one view.
        popup.grid.selectedIndex = -1;
        popup.scrollToSelected();
        ASSERT_EQ (popup.offset, -1) << c.what;

        // A case uses one route: the wheel if its delta is set, else a scroll request, else the
        // selection.
        if (c.wheelDelta != 0.0f)
            myScrollableIconGridTest::wheel (popup, c.wheelDelta);
        else if (c.request != 0)
            popup.scrollbar.onScroll (c.request);
        else
        {
            popup.grid.selectedIndex = c.selected;
            popup.scrollToSelected();
        }

        EXPECT_EQ (popup.offset, c.offset) << c.what;
        EXPECT_EQ (popup.grid.scrollOffset, c.offset + 1) << c.what;
        EXPECT_EQ (popup.scrollbar.thumbPosition, c.thumb) << c.what;
    }
}

TEST (MyScrollableIconGrid, DraggingTheThumbScrollsAndTheThumbFollows)
{
    auto style = WidgetStyle();
    myScrollableIconGridTest::Popup fixture (style.iconPicker.scrollableGrid, 156);
    auto& popup = fixture.popup;
    popup.scrollToSelected();

    testSupport::MouseDriver mouse (popup.scrollbar);
    mouse.press ({ 6.0f, 20.0f });
    mouse.drag ({ 6.0f, 60.0f });
    EXPECT_LT (popup.offset, -100);
    EXPECT_NEAR (popup.scrollbar.thumbPosition, 40, 1);
    // 227 is still inside the 228-high bar. The pointer has moved 207 pixels since the press, more
    // than the travel of 179, so the offset stops at its end.
    mouse.drag ({ 6.0f, 227.0f });
    mouse.release ({ 6.0f, 227.0f });
    EXPECT_EQ (popup.offset, -830);
    EXPECT_EQ (popup.scrollbar.thumbPosition, 179);
}

TEST (MyScrollableIconGrid, AllRowsFitHoldsTheOffsetAtZero)
{
    auto style = WidgetStyle();
    myScrollableIconGridTest::Popup fixture (style.iconPicker.scrollableGrid, 10);
    auto& popup = fixture.popup;

    EXPECT_FALSE (popup.needsScrollbar);
    EXPECT_FALSE (popup.scrollbar.isVisible());
    // The 4 is an inset and a padding of 1 each, above and below. Without a bar the grid also gets
    // the full width, 186 - 4 = 182.
    EXPECT_EQ (popup.getHeight(), popup.grid.height + 4);
    EXPECT_EQ (popup.grid.getBounds(), juce::Rectangle<int> (2, 2, 182, popup.getHeight() - 4));

    myScrollableIconGridTest::wheel (popup, -1.0f);
    popup.grid.selectedIndex = 9;
    popup.scrollToSelected();
    EXPECT_EQ (popup.offset, 0);
    // One inset lower than the top of a scrolling view.
    EXPECT_EQ (popup.grid.scrollOffset, 1);
}

TEST (MyScrollableIconGrid, PaintsTheSeparatorAndIgnoresTheTheme)
{
    auto style = WidgetStyle();
    auto& theme = style.iconPicker.scrollableGrid;
    myScrollableIconGridTest::Popup fixture (theme, 156);
    // Icon 52 is in row 10, which scrolling brings to the top, so the comparison of themes covers
    // a selected cell too.
    fixture.popup.grid.selectedIndex = 52;
    fixture.popup.scrollToSelected();

    juce::Image dark, light;
    {
        const testSupport::ScopedTheme scoped ("Dark");
        dark = testSupport::renderComponent (fixture.popup);
    }
    {
        const testSupport::ScopedTheme scoped ("Light");
        light = testSupport::renderComponent (fixture.popup);
    }
    EXPECT_TRUE (testSupport::sameImage (dark, light));
    // Column 172 lies just left of the bar at 173. In row 0 the same column shows the frame's
    // border instead.
    EXPECT_EQ (dark.getPixelAt (172, 100), theme.separatorColour);
    EXPECT_EQ (dark.getPixelAt (172, 0), theme.borderColour);
}
