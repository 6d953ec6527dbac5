/*
 * Frames a list of text rows and scrolls it by writing the list's scrollOffset while the list
 * component stays in place. Adding a row or changing the bounds runs updateLayout, which works out
 * the content height, the frame height, the need for a bar and the children's bounds. Clamping
 * reads those sizes, so layout has to come before scrolling. applyOffset then turns an offset into
 * the rows' shift and the thumb's position.
 */
#include "ui/widgets/MyScrollableList.h"

#include "ui/widgets/ScrollbarPlacement.h"

MyScrollableList::MyScrollableList (ScrollableList& scrollableTheme)
    : list (scrollableTheme.list), scrollbar (scrollableTheme.scrollbar), theme (scrollableTheme)
{
    addAndMakeVisible (list);
    addAndMakeVisible (scrollbar);

    scrollbar.setOnScroll ([this] (int delta) { scrollTo (static_cast<int> (scrollPosition) - delta); });
}

int MyScrollableList::border() const
{
    return theme.padding + theme.inset;
}

int MyScrollableList::clampOffset (int offset) const
{
    const auto visibleHeight = height - 2 * theme.inset;

    if (visibleHeight >= contentHeight)
        return 0;

    // For a height of 100, padding 4, inset 1 and 300 pixels of rows, the range is 98 - 8 - 1 -
    // 300 = -211 to -1. At -211 the rows shift by -210, which puts the end of the last row on the
    // bottom of the 90 pixel list.
    return juce::jlimit (visibleHeight - 2 * theme.padding - theme.inset - contentHeight, -theme.inset, offset);
}

void MyScrollableList::scrollTo (int offset)
{
    const auto clamped = clampOffset (offset);
    scrollPosition = static_cast<float> (clamped);
    applyOffset (clamped);
}

void MyScrollableList::applyOffset (int offset)
{
    list.scrollOffset = offset + theme.inset;
    list.repaint();

    // Maps offsets -inset ... -(content - visible rows) - inset onto the
    // whole travel; multiplied first so that the end of the range lands on
    // the end of the travel exactly.
    const auto hidden = scrollbar.contentHeight - scrollbarHeight;
    // With an inset of 1, 300 pixels of rows and a bar 90 high, hidden is 210: offset -1 gives 0
    // and offset -211 gives the full travel.
    const auto thumb = hidden > 0 ? scrollbar.thumbTravel * (-offset - 1) / hidden : 0;
    // thumbTravel is negative when the minimum thumb is longer than the track; jmax keeps the
    // limits in order for jlimit.
    scrollbar.thumbPosition = juce::jlimit (0, juce::jmax (0, scrollbar.thumbTravel), thumb);
    scrollbar.repaint();
}

void MyScrollableList::addItem (const juce::String& text, int id)
{
    list.addItem (text, id);
    scrollbar.contentHeight = theme.list.rowHeight * list.count;
    scrollbar.updateThumb();
    updateLayout();
}

void MyScrollableList::updateLayout()
{
    const auto b = border();
    contentHeight = theme.list.rowHeight * list.count;
    // Without fixedHeight the frame follows its rows: three rows of 20 with a border of 5 make it
    // 70 high, unless maxHeight is less.
    height = fixedHeight ? maxHeight : juce::jmin (maxHeight, contentHeight + 2 * b);
    setBounds (x, y, width, height);
    needsScrollbar = contentHeight > height;

    // The gap is taken off with or without a bar, so the list's width changes by the bar's
    // thickness alone.
    listWidth = width - 2 * theme.inset - theme.scrollbarGap - theme.padding;
    scrollbarHeight = height - 2 * b;

    if (needsScrollbar)
        listWidth -= theme.scrollbar.thickness;

    // The bar spans the rows' height, inside the padding like them.
    ScrollbarPlacement { theme.scrollbar.thickness, theme.inset }.apply (scrollbar, needsScrollbar, width, b,
                                                                         scrollbarHeight);

    list.x = b;
    list.y = b;
    list.width = listWidth;
    list.setBounds (b, b, listWidth, height - 2 * b);
    // The thumb's place depends on the sizes just set, so the kept position is applied again.
    applyOffset (static_cast<int> (scrollPosition));
}

void MyScrollableList::setListBounds (int newX, int newY, int newWidth, int newMaxHeight)
{
    if (newX != -1)
        x = newX;
    if (newY != -1)
        y = newY;
    if (newWidth != -1)
        width = newWidth;

    maxHeight = newMaxHeight;
    fixedHeight = true;
    updateLayout();

    // Divides below, so it must not be 0.
    const auto rowHeight = theme.list.rowHeight;
    const auto offset = static_cast<int> (scrollPosition);
    scrollTo (((offset + height / 2) / rowHeight - 1) * rowHeight);
}

void MyScrollableList::selectId (int id)
{
    const auto index = list.indexOfId (id);
    // Asks for the row's top at half the frame's height; rows near either end stop at the clamp.
    // An empty list gives index -1 and a positive offset, which clamping brings back to the top.
    scrollTo (height / 2 - index * theme.list.rowHeight);
}

void MyScrollableList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Does not go through scrollTo, which would cut the position to whole pixels: the fraction
    // kept here lets small wheel moves add up.
    const auto moved = scrollPosition + 3.0f * static_cast<float> (theme.list.rowHeight) * wheel.deltaY * 16.0f;
    const auto visibleHeight = height - 2 * theme.inset;

    if (visibleHeight >= contentHeight)
        scrollPosition = 0.0f;
    else
        scrollPosition = juce::jlimit (
            static_cast<float> (visibleHeight - 2 * theme.padding - theme.inset - contentHeight),
            static_cast<float> (-theme.inset), moved);

    applyOffset (static_cast<int> (scrollPosition));
}

void MyScrollableList::paint (juce::Graphics& g)
{
    const auto b = static_cast<float> (border());

    drawBox (g, theme.backgroundColour, theme.borderColour, 0.0f, 0.0f, static_cast<float> (width),
             static_cast<float> (height), static_cast<float> (theme.inset), theme.cornerRadius);

    if (needsScrollbar)
    {
        g.setColour (theme.separatorColour);
        g.fillRect (b + static_cast<float> (listWidth), b, static_cast<float> (theme.scrollbarGap),
                    static_cast<float> (scrollbarHeight));
    }
}
