/*
 * Scrolls a grid of icons inside a frame by writing the grid's scrollOffset instead of moving the
 * child. The wheel, the scroll bar and scrollToSelected go through scrollTo, which clamps the
 * position and passes it to applyOffset for the grid and the thumb. appendIcon grows the content
 * and then runs updateLayout, which sizes the view and decides on the bar from the grid height it
 * finds on entry.
 */
#include "ui/widgets/MyScrollableIconGrid.h"

#include "ui/widgets/ScrollbarPlacement.h"

#include <cmath>

MyScrollableIconGrid::MyScrollableIconGrid (ScrollableIconGrid& scrollableTheme)
    : theme (scrollableTheme), grid (scrollableTheme.grid), scrollbar (scrollableTheme.scrollbar)
{
    addAndMakeVisible (grid);
    addAndMakeVisible (scrollbar);

    const auto gridPadding = theme.grid.padding;
    grid.columns = 8;
    // Eight columns share a width of 100 less the padding on both sides: a padding of 2 gives 96 /
    // 8 = 12 pixels per cell.
    grid.cellSize = static_cast<int> ((100.0f - 2.0f * gridPadding) / 8.0f);
    grid.width = static_cast<int> (static_cast<float> (8 * grid.cellSize) + 2.0f * gridPadding);
    // Rounds up: 8 icons take one row and 9 take two. With no icons, -1 / 8 truncates to 0, so an
    // empty grid still counts one row.
    grid.rows = (grid.count - 1) / 8 + 1;
    grid.height = static_cast<int> (static_cast<float> (grid.cellSize * grid.rows) + 2.0f * gridPadding);
    grid.setBounds (0, 0, grid.width, grid.height);

    // The bar reports positive distances for moving down, while positions grow more negative
    // downwards, hence the subtraction.
    scrollbar.setOnScroll ([this] (int delta) { scrollTo (scrollPosition - static_cast<float> (delta)); });
}

int MyScrollableIconGrid::border() const
{
    return theme.padding + theme.inset;
}

void MyScrollableIconGrid::scrollTo (float position)
{
    // With non-negative padding and inset this test also keeps jlimit's lower bound below its
    // upper one. For a height of 100, padding 4, inset 1 and a grid 300 high, the range is -210 to
    // -1.
    if (grid.height > height)
        scrollPosition = juce::jlimit (static_cast<float> (height - 2 * border() - grid.height),
                                       static_cast<float> (-theme.inset), position);
    else
        scrollPosition = 0.0f;

    applyOffset (static_cast<int> (scrollPosition));
}

void MyScrollableIconGrid::applyOffset (int newOffset)
{
    offset = newOffset;
    grid.scrollOffset = offset + theme.inset;
    grid.repaint();

    // The top of a scrolling view is offset -inset, hence the -1 that puts
    // it at thumb position 0.
    const auto hidden = static_cast<double> (scrollbar.contentHeight - scrollbar.height);
    // Computed in double because hidden can be 0: the division then gives infinity or NaN, which
    // isfinite turns into position 0, where an integer division would be undefined.
    const auto thumb = static_cast<double> (scrollbar.thumbTravel) / hidden * static_cast<double> (-offset - 1);
    const auto position = std::isfinite (thumb) ? static_cast<int> (thumb) : 0;
    scrollbar.thumbPosition = juce::jlimit (0, juce::jmax (0, scrollbar.thumbTravel), position);
    scrollbar.repaint();
}

void MyScrollableIconGrid::updateLayout()
{
    const auto b = border();
    const auto gridPadding = theme.grid.padding;

    // Compares with the content height of the previous pass; the grid's is
    // recomputed below for the new width.
    height = juce::jmin (maxHeight, grid.height + 2 * b);
    setBounds (x, y, width, height);
    needsScrollbar = grid.height > height;

    auto gridWidth = width - 2 * b;
    scrollbarHeight = height - 2 * theme.inset;

    // The same number of columns then shares a narrower width, so the cells shrink when the bar
    // appears.
    if (needsScrollbar)
        gridWidth -= theme.scrollbarGap + theme.scrollbar.thickness;

    // The bar spans the frame inside its inset, top to bottom.
    ScrollbarPlacement { theme.scrollbar.thickness, theme.inset }.apply (scrollbar, needsScrollbar, width, theme.inset,
                                                                         scrollbarHeight);

    grid.width = gridWidth;
    // The owner may write columns, and it divides here and in the row count, so it must be at
    // least 1.
    grid.cellSize = static_cast<int> ((static_cast<float> (gridWidth) - 2.0f * gridPadding)
                                      / static_cast<float> (grid.columns));
    grid.rows = (grid.count - 1) / grid.columns + 1;
    grid.height = static_cast<int> (static_cast<float> (grid.rows * grid.cellSize) + 2.0f * gridPadding);
    // The component shows the view; its height field keeps the content height.
    grid.setBounds (b, b, gridWidth, height - 2 * b);

    grid.scrollOffset = offset + theme.inset;
    grid.repaint();
}

void MyScrollableIconGrid::appendIcon (int iconNumber)
{
    const auto gridPadding = theme.grid.padding;

    grid.items.push_back (iconNumber);
    // The row arithmetic uses count, not items.size(), so both have to grow together.
    grid.count += 1;
    // Recomputed before updateLayout, which compares the grid height it finds on entry with the
    // height of the view.
    grid.cellSize = static_cast<int> ((static_cast<float> (grid.width) - 2.0f * gridPadding)
                                      / static_cast<float> (grid.columns));
    grid.rows = (grid.count - 1) / grid.columns + 1;
    grid.height = static_cast<int> (static_cast<float> (grid.rows * grid.cellSize) + 2.0f * gridPadding);

    // The scroll bar sizes its thumb for the content height.
    scrollbar.contentHeight = grid.height;
    scrollbar.updateThumb();

    updateLayout();
}

void MyScrollableIconGrid::scrollToSelected()
{
    const auto selected = juce::jmax (0, grid.selectedIndex);
    // The integer division gives the row: index 19 in 8 columns is row 2, so cells of 12 pixels
    // ask for position -24, which scrollTo then clamps.
    scrollTo (-static_cast<float> ((selected / grid.columns) * grid.cellSize));
}

void MyScrollableIconGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A deltaY of 0.125 with cells of 20 pixels moves 40 pixels, towards the top when positive.
    // The position stays a float, so moves of less than a pixel add up.
    scrollTo (scrollPosition + static_cast<float> (grid.cellSize) * wheel.deltaY * 16.0f);
}

void MyScrollableIconGrid::paint (juce::Graphics& g)
{
    drawBox (g, theme.backgroundColour, theme.borderColour, 0.0f, 0.0f, static_cast<float> (getWidth()),
             static_cast<float> (height), static_cast<float> (theme.inset), theme.cornerRadius);

    if (needsScrollbar)
    {
        g.setColour (theme.separatorColour);
        // With the bar shown, this x works out to width - inset - thickness - scrollbarGap, so the
        // strip ends one bar thickness and one inset before the frame's right edge.
        g.fillRect (static_cast<float> (grid.width + 2 * theme.padding + theme.inset),
                    static_cast<float> (theme.inset), static_cast<float> (theme.scrollbarGap),
                    static_cast<float> (scrollbarHeight));
    }
}
