/*
 * Checks that ScrollbarPlacement sizes and shows a needed scrollbar, and only hides one that is
 * not needed.
 */
#include "ui/widgets/ScrollbarPlacement.h"

#include <gtest/gtest.h>

TEST (ScrollbarPlacement, ANeededBarStandsAtTheRightEdgeInsideTheInset)
{
    WidgetStyle style;
    auto theme = style.scrollbar;
    theme.thickness = 8;
    MyScrollbar bar (theme);
    // A wrong width on purpose, which the placement must replace with 8.
    bar.width = 3;
    bar.contentHeight = 400;

    ScrollbarPlacement { 8, 2 }.apply (bar, true, 120, 5, 90);

    EXPECT_TRUE (bar.isVisible());
    // The left edge is 120 - 2 - 8 = 110: right edge, less inset, less thickness.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (110, 5, 8, 90));
    EXPECT_EQ (juce::Rectangle<int> (bar.x, bar.y, bar.width, bar.height), bar.getBounds());
    // The thumb is sized for the new height.
    EXPECT_GT (bar.thumbLength, 0);
    EXPECT_LT (bar.thumbLength, 90);
}

TEST (ScrollbarPlacement, ABarNotNeededHidesAndKeepsItsBounds)
{
    WidgetStyle style;
    MyScrollbar bar (style.scrollbar);
    bar.contentHeight = 400;
    ScrollbarPlacement { 8, 2 }.apply (bar, true, 120, 5, 90);

    // Different numbers from the first call, so bounds wrongly updated would show.
    ScrollbarPlacement { 8, 2 }.apply (bar, false, 300, 0, 10);

    EXPECT_FALSE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (110, 5, 8, 90));
}
