/*
 * Joins a drop-down face to a grid of text cells. addItem and setGrid keep the grid's count, rows,
 * size and bounds in step, and openBounds derives the enlarged component from them. A pressed cell
 * comes back through the grid's callback to setSelectedId, which code can also call directly;
 * either way the face text changes, onChange runs and the popup closes.
 */
#include "ui/widgets/MyGridCombo.h"

#include <cmath>

MyGridCombo::MyGridCombo (ComboGridTheme& comboTheme)
    : MyDropDownBase (comboTheme.face.height), grid (comboTheme.grid), theme (comboTheme)
{
    // addChildComponent leaves the grid hidden until showPopup makes it visible.
    addChildComponent (grid);
    grid.setAlwaysOnTop (true);
    grid.setOnSelect ([this] (int id) { setSelectedId (id); });

    grid.columns = 1;
    grid.rows = 0;
    grid.x = 0;
    grid.y = theme.face.height;
    grid.height = static_cast<int> (2.0f * theme.grid.padding);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
}

void MyGridCombo::addItem (const juce::String& itemText, int id)
{
    grid.items.push_back ({ itemText, id });
    grid.count += 1;
    // The division is done in double so that a part-filled row counts: 7 items in 3 columns give
    // 2.33, hence 3 rows.
    grid.rows = static_cast<int> (std::ceil (static_cast<double> (grid.count) / grid.columns));
    grid.height = static_cast<int> (static_cast<float> (theme.grid.rowHeight * grid.rows) + 2.0f * theme.grid.padding);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
    repaint();
}

void MyGridCombo::setComboBounds (int newX, int newY, int newWidth)
{
    placeFace (newX, newY, newWidth);
}

void MyGridCombo::setGrid (int columns, int totalWidth)
{
    const auto p = theme.grid.padding;
    grid.x = 0;
    grid.y = theme.face.height;
    // Cell widths are whole pixels, so the grid can end up narrower than asked: totalWidth 200,
    // padding 2 and 3 columns give cells of 65 and a grid of 199.
    grid.cellWidth = static_cast<int> ((static_cast<float> (totalWidth) - 2.0f * p) / static_cast<float> (columns));
    grid.width = static_cast<int> (static_cast<float> (grid.cellWidth * columns) + 2.0f * p);
    grid.columns = columns;
    grid.rows = static_cast<int> (std::ceil (static_cast<double> (grid.count) / columns));
    grid.height = static_cast<int> (static_cast<float> (theme.grid.rowHeight * grid.rows) + 2.0f * p);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
}

void MyGridCombo::setSelectedId (int id)
{
    // Stays -1 only for an empty grid, which clears the face text and skips onChange.
    int index = -1;

    if (grid.count > 0)
    {
        index = 0;

        for (int i = 0; i < grid.count; ++i)
        {
            if (grid.items[static_cast<size_t> (i)].id == id)
            {
                index = i;
                break;
            }
        }
    }

    grid.selectedIndex = index;
    text = index >= 0 ? grid.items[static_cast<size_t> (index)].text : juce::String();
    repaint();

    // What the face shows is what is reported: an unknown id shows and
    // reports the first item.
    if (onChange && index >= 0)
        onChange (grid.items[static_cast<size_t> (index)].id);

    // Closing comes last, so after a press on a cell onChange still sees isOpen as true.
    hidePopup();
}

juce::Component& MyGridCombo::popupComponent()
{
    return grid;
}

juce::Rectangle<int> MyGridCombo::openBounds() const
{
    // The sum leaves room for the face at any offset from 0 to grid.width. With x 50, width 100,
    // grid.width 160 and popupXOffset 30, the open component starts at 20 and is 260 wide, and the
    // face drawn at 30 is still at 50 in the parent.
    const auto openWidth = grid.width <= width ? width : width + grid.width;
    return { x - popupXOffset, y, openWidth, height + grid.height };
}

void MyGridCombo::paint (juce::Graphics& g)
{
    // The open component moved left by popupXOffset; the face stays put.
    paintFace (g, theme.face, static_cast<float> (isOpen ? popupXOffset : 0), juce::Justification::centredLeft);
}
