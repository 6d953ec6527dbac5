/*
 * Shows a chosen icon on a drop-down face and offers the others in a scrolling grid. The selection
 * is kept only in popup.grid.selectedIndex: setSelectedIcon writes it and paint reads it for the
 * face. A press on a cell arrives there through grid.onSelect, with notify on, while other code
 * can pass false to select without a report.
 */
#include "ui/widgets/MyIconPicker.h"

#include <algorithm>

MyIconPicker::MyIconPicker (IconPickerTheme& style)
    : MyDropDownBase (style.face.height), theme (style), popup (style.scrollableGrid)
{
    // The base constructor applied bounds of width 0, so the theme's width is stored here and the
    // bounds are set again below.
    width = style.face.width;
    addChildComponent (popup);
    popup.setAlwaysOnTop (true);
    popup.grid.onSelect = [this] (int iconNumber) { setSelectedIcon (iconNumber, true); };

    setBounds (x, y, width, height);

    // Until the owner's setGrid the popup keeps its default width of 100.
    popup.x = 0;
    popup.grid.columns = 6;
    popup.y = theme.face.height;
    popup.maxHeight = maxPopupHeight;
    popup.updateLayout();
}

void MyIconPicker::addIcon (int iconNumber)
{
    popup.appendIcon (iconNumber);
    repaint();
}

void MyIconPicker::setSelectedIcon (int iconNumber, bool notify)
{
    auto& grid = popup.grid;
    const auto found = std::find (grid.items.begin(), grid.items.end(), iconNumber);
    const auto index = found == grid.items.end() ? 0 : static_cast<int> (std::distance (grid.items.begin(), found));
    // On an empty grid count - 1 is -1, which stands for no selection and keeps the report below
    // from indexing items.
    grid.selectedIndex = std::min (grid.count - 1, index);

    grid.repaint();
    popup.scrollToSelected();
    repaint();

    // Report what the face now shows, so an unknown number is not kept behind a valid icon.
    if (notify && onChange && grid.selectedIndex >= 0)
        onChange (grid.items[static_cast<size_t> (grid.selectedIndex)]);

    hidePopup();
}

void MyIconPicker::setPickerBounds (int left, int top, int popupWidth)
{
    // Centres the popup under the face: popupWidth 200 and a face of 60 give an offset of 70 to
    // the left.
    popupXOffset = (popupWidth - theme.face.width) / 2;
    placeFace (left, top, theme.face.width);
}

void MyIconPicker::setGrid (int columns, int popupWidth)
{
    popup.x = 0;
    popup.y = theme.face.height;
    popup.width = popupWidth;
    // The limit is handed over here, so a later change to maxPopupHeight needs another setGrid
    // call to take effect.
    popup.maxHeight = maxPopupHeight;
    popup.grid.columns = columns;
    popup.updateLayout();
}

juce::Component& MyIconPicker::popupComponent()
{
    return popup;
}

juce::Rectangle<int> MyIconPicker::openBounds() const
{
    // With x 100, a face of 60, a popup of 200 and an offset of 70, the open component starts at
    // 30 and is 260 wide, which holds both the popup and the face drawn at 70.
    const auto openWidth = width < popup.width ? width + popup.width : width;
    return { x - popupXOffset, y, openWidth, height + popup.height };
}

const MyScrollbar* MyIconPicker::popupScrollbar() const
{
    return &popup.scrollbar;
}

void MyIconPicker::popupShown()
{
    // The user may have scrolled away and closed without choosing, so each opening scrolls back to
    // the selected row.
    popup.scrollToSelected();
}

void MyIconPicker::paint (juce::Graphics& g)
{
    const auto& face = theme.face;
    const auto colours = faceColours (face);

    // Open, the component reaches left of the face; the face stays where it was.
    const auto fx = static_cast<float> (isOpen ? popupXOffset : 0);
    paintFaceBox (g, face, colours, fx);

    // With nothing selected, -1 gives the empty entry: no icon shows.
    const auto& grid = popup.grid;
    const auto selected = grid.selectedIndex >= 0 && grid.selectedIndex < grid.count
                            ? grid.items[static_cast<size_t> (grid.selectedIndex)]
                            : -1;
    // Leaves 4 pixels on each side of the icon: a height of 30 gives a square of 22.
    const auto side = static_cast<float> (height - 8);
    g.setColour (juce::Colours::white);
    g.fillPath (getIconFitted (selected, fx + 4.0f, 4.0f, side, side));

    paintFaceArrow (g, face, colours.text, fx);
}
