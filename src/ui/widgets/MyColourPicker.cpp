/*
 * Joins a face that shows the chosen swatch with a popup grid that holds the cells and the
 * selected index. Clicks in the grid come back through onSelect into setSelectedId, the same path
 * the owner uses, which updates the face, reports and closes the popup. Any change to the number
 * of cells or columns must go through placePopup so that the popup's height follows.
 */
#include "ui/widgets/MyColourPicker.h"

#include "model/NamedColour.h"

#include <algorithm>
#include <cmath>

MyColourPicker::MyColourPicker (ColourPickerTheme& style)
    : MyDropDownBase (style.face.height), theme (style), popup (style.grid)
{
    width = style.face.width;
    addChildComponent (popup);
    popup.setAlwaysOnTop (true);
    // The popup is a member of this picker, so the captured this stays valid as long as the
    // callback can run.
    popup.onSelect = [this] (int colourNumber) { setSelectedId (colourNumber, true); };

    setBounds (x, y, width, height);
    popup.x = 0;
    popup.y = theme.face.height;
    placePopup();
}

void MyColourPicker::placePopup()
{
    // Rounds up so that a part-filled row gets its full height: 10 cells in 4 columns give 2.5,
    // hence 3 rows. The casts matter, as integer division would give 2.
    popup.rows = (int) std::ceil ((double) popup.count / (double) popup.columns);
    // With 3 rows of 20 and a padding of 3 this is 60 + 6 = 66.
    popup.height = (int) ((float) (theme.grid.cellHeight * popup.rows) + 2.0f * theme.grid.padding);
    popup.setBounds (popup.x, popup.y, popup.width, popup.height);
}

void MyColourPicker::addColour (int colourNumber)
{
    // A number outside the palette would paint as some other colour; refuse it.
    if (colourNumber < 0 || colourNumber >= numNamedColours)
        return;

    popup.items.push_back ({ juce::String (namedColourTable[(size_t) colourNumber].name), colourNumber });
    // Kept equal to items.size(), and raised before placePopup, which computes the rows from it.
    popup.count += 1;
    placePopup();
    repaint();
}

void MyColourPicker::setSelectedId (int colourNumber, bool notify)
{
    const auto found = std::find_if (popup.items.begin(), popup.items.end(),
                                     [colourNumber] (const MyColourGrid::Item& item) {
        return item.colourNumber == colourNumber;
    });
    const auto index = found == popup.items.end() ? 0 : (int) std::distance (popup.items.begin(), found);
    // On an empty picker the upper limit is -1, so the result is -1 and the checks on
    // selectedIndex skip the item access.
    popup.selectedIndex = std::min (popup.count - 1, std::max (index, 0));
    repaint();

    // Report what the face now shows, so an unknown number is not kept behind a valid swatch.
    if (notify && onChange && popup.selectedIndex >= 0)
        onChange (popup.items[(size_t) popup.selectedIndex].colourNumber);

    // Runs after onChange and uses this object, so the callback must not delete the picker.
    hidePopup();
}

void MyColourPicker::setPickerBounds (int left, int top, int popupWidth)
{
    // Half the extra width goes to each side: a popup of 200 over a face of 80 gives 60.
    popupXOffset = (popupWidth - theme.face.width) / 2;
    placeFace (left, top, theme.face.width);
}

void MyColourPicker::setGrid (int columns, int totalWidth)
{
    const auto p = theme.grid.padding;
    popup.x = 0;
    popup.y = theme.face.height;
    // Whole pixels per cell: 200 wide with a padding of 3 and 8 columns gives 194 / 8, cut to 24.
    // The columns must not be 0.
    popup.cellWidth = (int) (((float) totalWidth - 2.0f * p) / (float) columns);
    // Recomputed from the truncated cell width, so the popup can be narrower than asked: 8 * 24 +
    // 6 = 198, not 200.
    popup.width = (int) ((float) (columns * popup.cellWidth) + 2.0f * p);
    popup.columns = columns;
    placePopup();
}

juce::Component& MyColourPicker::popupComponent()
{
    return popup;
}

juce::Rectangle<int> MyColourPicker::openBounds() const
{
    // A face of 80 with a popup of 198 opens to 278, enough for the grid at the left edge and the
    // shifted face.
    const auto openWidth = width < popup.width ? width + popup.width : width;
    // Moving left by popupXOffset cancels the shift that paint adds, so the face keeps its place
    // on screen.
    return { x - popupXOffset, y, openWidth, height + popup.height };
}

void MyColourPicker::paint (juce::Graphics& g)
{
    const auto& face = theme.face;
    const auto colours = faceColours (face);

    // Open, the component reaches left of the face; the face stays where it was.
    const auto fx = isOpen ? popupXOffset : 0;
    paintFaceBox (g, face, colours, static_cast<float> (fx));

    if (popup.selectedIndex >= 0 && popup.selectedIndex < popup.count)
    {
        const auto colourNumber = popup.items[static_cast<size_t> (popup.selectedIndex)].colourNumber;
        g.setColour (juce::Colour (NamedColour::at (colourNumber).getArgb()));
        // A square inset by 4 pixels: a face 24 high gets a 16 by 16 swatch.
        g.fillRect (fx + 4, 4, height - 8, height - 8);
    }

    paintFaceArrow (g, face, colours.text, static_cast<float> (fx));
}
