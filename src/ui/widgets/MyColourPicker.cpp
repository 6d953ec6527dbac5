#include "ui/widgets/MyColourPicker.h"

#include "model/NamedColour.h"
#include "resources/EmbeddedFonts.h"

#include <algorithm>
#include <cmath>

MyColourPicker::MyColourPicker (ColourPickerTheme& style)
    : width (style.face.width), height (style.face.height), theme (style), popup (style.grid)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    addChildComponent (popup);
    popup.setAlwaysOnTop (true);
    popup.onSelect = [this] (int colourNumber) { setSelectedId (colourNumber, true); };

    setBounds (x, y, width, height);
    popup.x = 0;
    popup.y = theme.face.height;
    placePopup();
}

MyColourPicker::~MyColourPicker()
{
    removeKeyListener (this);
}

void MyColourPicker::placePopup()
{
    popup.rows = (int) std::ceil ((double) popup.count / (double) popup.columns);
    popup.height = (int) ((float) (theme.grid.cellHeight * popup.rows) + 2.0f * theme.grid.padding);
    popup.setBounds (popup.x, popup.y, popup.width, popup.height);
}

void MyColourPicker::addColour (int colourNumber)
{
    // A number outside the palette would paint as some other colour; refuse it.
    if (colourNumber < 0 || colourNumber >= numNamedColours)
        return;

    popup.items.push_back ({ juce::String (namedColourTable[(size_t) colourNumber].name), colourNumber });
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
    popup.selectedIndex = std::min (popup.count - 1, std::max (index, 0));
    repaint();

    // Report what the face now shows, so an unknown number is not kept behind a valid swatch.
    if (notify && onChange && popup.selectedIndex >= 0)
        onChange (popup.items[(size_t) popup.selectedIndex].colourNumber);

    hidePopup();
}

void MyColourPicker::setOnChange (std::function<void (int)> callback)
{
    onChange = std::move (callback);
}

void MyColourPicker::setPickerBounds (int left, int top, int popupWidth)
{
    x = left;
    y = top;
    width = theme.face.width;
    popupXOffset = (popupWidth - theme.face.width) / 2;
    setBounds (x, y, width, height);
}

void MyColourPicker::setGrid (int columns, int totalWidth)
{
    const auto p = theme.grid.padding;
    popup.x = 0;
    popup.y = theme.face.height;
    popup.cellWidth = (int) (((float) totalWidth - 2.0f * p) / (float) columns);
    popup.width = (int) ((float) (columns * popup.cellWidth) + 2.0f * p);
    popup.columns = columns;
    placePopup();
}

void MyColourPicker::showPopup()
{
    isOpen = true;
    popup.setVisible (true);
    const auto openWidth = width < popup.width ? width + popup.width : width;
    setBounds (x - popupXOffset, y, openWidth, height + popup.height);
    setAlwaysOnTop (true);
    repaint();
}

void MyColourPicker::hidePopup()
{
    isOpen = false;
    popup.setVisible (false);
    setBounds (x, y, width, height);
    setAlwaysOnTop (false);
    repaint();
}

void MyColourPicker::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);
    if (! isOpen && mouseOver)
        showPopup();
}

void MyColourPicker::timerCallback()
{
    justFocused = false;
    stopTimer();
}

void MyColourPicker::mouseDown (const juce::MouseEvent&)
{
    // The press that brought the focus has already opened the popup.
    if (justFocused)
        return;

    if (isOpen)
        hidePopup();
    else
        showPopup();

    if (onFaceClick)
        onFaceClick (x, y, width, height);
}

void MyColourPicker::focusLost (FocusChangeType)
{
    if (justFocused)
        return;

    hidePopup();
}

bool MyColourPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isOpen && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void MyColourPicker::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyColourPicker::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyColourPicker::paint (juce::Graphics& g)
{
    const auto& face = theme.face;
    const auto text = isOpen ? face.openText : mouseOver ? face.hoverText
                                                         : face.normalText;
    const auto fill = isOpen ? face.openFill : mouseOver ? face.hoverFill
                                                         : face.normalFill;
    const auto border = isOpen ? face.openBorder : mouseOver ? face.hoverBorder
                                                             : face.normalBorder;

    // Open, the component reaches left of the face; the face stays where it was.
    const auto fx = isOpen ? popupXOffset : 0;
    const auto w = width;
    const auto h = height;
    drawBox (g, fill, border, (float) fx, 0.0f, (float) w, (float) h, face.borderWidth, face.cornerRadius);

    if (popup.selectedIndex >= 0 && popup.selectedIndex < popup.count)
    {
        g.setColour (juce::Colour (NamedColour::at (popup.items[(size_t) popup.selectedIndex].colourNumber).getArgb()));
        g.fillRect (fx + 4, 4, h - 8, h - 8);
    }

    g.setColour (text);
    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
    g.drawText (face.arrowGlyph, juce::Rectangle<int> (fx, 0, w - face.arrowRightPadding, face.height),
                juce::Justification::centredRight, true);
}
