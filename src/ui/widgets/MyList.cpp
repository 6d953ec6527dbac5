/*
 * Keeps a vertical list of rows with ids, paints them and reports presses through onSelect. The
 * mouse handlers store the pointer, rowAt turns its y into a row, and the inherited pointer state
 * records hover, press and selection, from which paint takes a row's colours. scrollOffset enters
 * both rowAt and paint, so the two must change together. Items should be added through addItem,
 * which keeps count, items and the component's size in step.
 */
#include "ui/widgets/MyList.h"

#include "resources/EmbeddedFonts.h"
#include "ui/widgets/CellPainter.h"

#include <cmath>

MyList::MyList (ListTheme& listTheme) : theme (listTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

void MyList::addItem (const juce::String& text, int id)
{
    items.push_back ({ text, id });
    ++count;

    // Without fixedHeight the list grows with its rows: 5 rows of 20 and a border of 1 give 102.
    // With it, the height already set stays and the rows may run past it.
    if (! fixedHeight)
        height = static_cast<int> (static_cast<float> (theme.rowHeight * count) + 2.0f * theme.listBorderWidth);

    setSize (width, height);
}

void MyList::setOnSelect (std::function<void (int)> callback)
{
    onSelect = std::move (callback);
}

// Also changes the selection: selectedIndex becomes the first row with this id, row 0 when none
// has it, or -1 on an empty list. It neither repaints nor calls onSelect, so a caller that needs
// either must see to it.
int MyList::indexOfId (int id)
{
    if (count <= 0)
    {
        selectedIndex = -1;
        return selectedIndex;
    }

    int index = 0;

    for (int i = 0; i < count; ++i)
    {
        if (items[static_cast<size_t> (i)].id == id)
        {
            index = i;
            break;
        }
    }

    selectedIndex = juce::jlimit (0, count - 1, index);
    return selectedIndex;
}

// Returns -1 when nothing is selected, so an item whose own id is -1 cannot be told apart from no
// selection.
int MyList::getSelectedId() const
{
    if (selectedIndex < 0 || selectedIndex >= count)
        return -1;

    return items[static_cast<size_t> (selectedIndex)].id;
}

int MyList::rowAt (int pointY) const
{
    if (count <= 0)
        return -1;

    // Maps the pointer into the scrolled content: pointY 30, scrollOffset -40 and rowHeight 20
    // give 70 / 20 = 3.5, hence row 3.
    const auto row = std::floor (static_cast<double> (pointY - scrollOffset) / static_cast<double> (theme.rowHeight));
    // Points above the first row or below the last count as that row, so on a filled list a press
    // anywhere hits a row.
    return static_cast<int> (juce::jlimit (0.0, static_cast<double> (count - 1), row));
}

void MyList::mouseMove (const juce::MouseEvent& e)
{
    storePointer (e);

    if (hoverCell (rowAt (mouseY)))
        repaint();
}

void MyList::mouseExit (const juce::MouseEvent&)
{
    leave();
    repaint();
}

void MyList::mouseDown (const juce::MouseEvent& e)
{
    // The press's own position: a press can come without a move before it.
    storePointer (e);

    // Unlike the grids, which pass Reselect::quiet, a press on the row already selected calls
    // onSelect again.
    if (pressCell (rowAt (mouseY), Reselect::reports) && onSelect)
        onSelect (items[static_cast<size_t> (pressedIndex)].id);

    repaint();
}

void MyList::mouseUp (const juce::MouseEvent&)
{
    release();
    repaint();
}

// Rounds only the list's outer corners: the top two on row 0 and the bottom two on the last row.
// Rows between them, and all rows when the radius is 0, get square boxes.
void MyList::paintRowBox (juce::Graphics& g, int index, juce::Colour fill, juce::Colour border, float rowX,
                          float rowY, float rowWidth) const
{
    const auto r = theme.cornerRadius;
    const juce::Rectangle<float> row (rowX, rowY, rowWidth, static_cast<float> (theme.rowHeight));
    const bool first = index == 0;
    const bool last = index == count - 1;

    if (r > 0.0f && (first || last))
    {
        // A single row draws both shapes, one over the other.
        const CellPainter rounded (r, theme.rowBorderWidth);

        if (first)
            rounded.paintBox (g, { true, true, false, false }, fill, border, row);
        if (last)
            rounded.paintBox (g, { false, false, true, true }, fill, border, row);
    }
    else
    {
        CellPainter (0.0f, theme.rowBorderWidth).paintBox (g, {}, fill, border, row);
    }
}

void MyList::paint (juce::Graphics& g)
{
    const auto& t = theme;
    const auto w = static_cast<float> (getWidth());
    const auto pad = t.listBorderWidth;
    const auto rb = t.rowBorderWidth;

    // Filled with normalFill, so space left below the last row looks like an unselected row.
    drawBox (g, t.normalFill, t.listBorderColour, 0.0f, 0.0f, w, static_cast<float> (height), pad, t.cornerRadius);

    for (int i = 0; i < count; ++i)
    {
        const auto look = lookOf (i);
        const bool showIcon = CellPainter::byLook (look, t.normalShowIcon, t.hoverShowIcon, t.selectedShowIcon);
        // Row 3 with rowHeight 20, a border of 1 and scrollOffset -40 is drawn at 60 + 1 - 40 =
        // 21.
        const auto yi = static_cast<float> (i * t.rowHeight) + pad + static_cast<float> (scrollOffset);

        paintRowBox (g, i, CellPainter::byLook (look, t.normalFill, t.hoverFill, t.selectedFill),
                     CellPainter::byLook (look, t.normalBorder, t.hoverBorder, t.selectedBorder), pad, yi,
                     w - 2.0f * pad);

        g.setColour (CellPainter::byLook (look, t.normalText, t.hoverText, t.selectedText));
        g.setFont (t.font.withHeight (t.fontSize));
        // With w 200, pad and rb 1, textX 24 and textRightPadding 8, the text starts at 26 and is
        // 164 wide, ending at 190; longer text is cut with an ellipsis.
        g.drawText (items[static_cast<size_t> (i)].text,
                    juce::Rectangle<int> (static_cast<int> (static_cast<float> (t.textX) + rb + pad),
                                          static_cast<int> (yi),
                                          static_cast<int> (w - 2.0f * pad - static_cast<float> (t.textX)
                                                            - static_cast<float> (t.textRightPadding) - 2.0f * pad),
                                          t.rowHeight),
                    juce::Justification::left, true);

        if (showIcon)
        {
            g.setFont (EmbeddedFonts::materialIconsFont().withHeight (t.iconSize));
            // Drawn in the text colour set above. Ellipsis is off, so a glyph wider than iconSize
            // is not replaced by dots.
            g.drawText (t.icon,
                        juce::Rectangle<int> (static_cast<int> (static_cast<float> (t.iconX) + rb + pad),
                                              static_cast<int> (yi), static_cast<int> (t.iconSize), t.rowHeight),
                        juce::Justification::left, false);
        }
    }
}
