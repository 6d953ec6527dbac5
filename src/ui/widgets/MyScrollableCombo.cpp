#include "ui/widgets/MyScrollableCombo.h"

#include "resources/EmbeddedFonts.h"

MyScrollableCombo::MyScrollableCombo (ScrollableComboTheme& comboTheme, int maxPopupHeight)
    : height (comboTheme.face.height), theme (comboTheme), popup (comboTheme.scrollableList)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    addChildComponent (popup);
    popup.setAlwaysOnTop (true);
    popup.list.setOnSelect ([this] (int id) { setSelectedId (id, true); });

    setBounds (x, y, width, height);
    popup.setListBounds (0, height, width, maxPopupHeight);
}

MyScrollableCombo::~MyScrollableCombo()
{
    removeKeyListener (this);
}

void MyScrollableCombo::addItem (const juce::String& itemText, int id)
{
    popup.addItem (itemText, id);
    repaint();
}

void MyScrollableCombo::setComboBounds (int newX, int newY, int newWidth, int maxPopupHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    setBounds (x, y, width, height);
    popup.setListBounds (0, height, width, maxPopupHeight);
}

void MyScrollableCombo::setSelectedId (int id, bool notify)
{
    popup.selectId (id);
    const auto selected = popup.list.getSelectedId();
    const auto index = popup.list.selectedIndex;
    text = index >= 0 ? popup.list.items[static_cast<size_t> (index)].text : juce::String();
    repaint();

    // What the face shows is what is reported: an unknown id shows and
    // reports the first item.
    if (notify && onChange && index >= 0)
        onChange (selected);

    hidePopup();
}

void MyScrollableCombo::setOnChange (std::function<void (int)> callback)
{
    onChange = std::move (callback);
}

void MyScrollableCombo::clearItems()
{
    popup.list.items.clear();
    popup.list.count = 0;
    popup.list.selectedIndex = -1;
}

void MyScrollableCombo::getSelectedText()
{
    const auto index = popup.list.selectedIndex;
    text = index >= 0 && index < popup.list.count ? popup.list.items[static_cast<size_t> (index)].text
                                                  : juce::String();
}

void MyScrollableCombo::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    setMouseCursor (disabled ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
}

void MyScrollableCombo::showPopup()
{
    isOpen = true;
    popup.setVisible (true);

    const auto popupHeight = popup.height;
    const auto top = placement == 0 ? y - popupHeight : placement == 1 ? y - popupHeight / 2
                                                                       : y;
    setBounds (x, top, width, popupHeight + height);
    setAlwaysOnTop (true);
    repaint();
}

void MyScrollableCombo::hidePopup()
{
    isOpen = false;
    popup.setVisible (false);
    setBounds (x, y, width, height);
    setAlwaysOnTop (false);
    repaint();
}

void MyScrollableCombo::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyScrollableCombo::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyScrollableCombo::mouseDown (const juce::MouseEvent&)
{
    // The press that brought the focus has opened the popup already.
    if (justFocused || disabled)
        return;

    if (isOpen)
        hidePopup();
    else
        showPopup();

    if (onFaceClick)
        onFaceClick (x, y, width, height);
}

void MyScrollableCombo::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);

    if (! isOpen && mouseOver && ! disabled)
        showPopup();
}

void MyScrollableCombo::timerCallback()
{
    justFocused = false;
    stopTimer();
}

void MyScrollableCombo::focusLost (FocusChangeType)
{
    if (justFocused)
        return;

    // A press on the popup's scroll bar hands the focus to the list; the
    // popup stays open for the drag.
    if (popup.scrollbar.mouseOver)
        grabKeyboardFocus();
    else
        hidePopup();
}

bool MyScrollableCombo::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isOpen && key == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void MyScrollableCombo::paint (juce::Graphics& g)
{
    if (isOpen && placement != 2)
        return;

    const auto& face = theme.face;
    const auto textColour = disabled  ? face.disabledText
                          : isOpen    ? face.openText
                          : mouseOver ? face.hoverText
                                      : face.normalText;
    const auto fill = disabled ? face.disabledFill : isOpen ? face.openFill
                                               : mouseOver  ? face.hoverFill
                                                            : face.normalFill;
    const auto border = disabled  ? face.disabledBorder
                      : isOpen    ? face.openBorder
                      : mouseOver ? face.hoverBorder
                                  : face.normalBorder;
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    drawBox (g, fill, border, 0.0f, 0.0f, w, h, face.borderWidth, face.cornerRadius);

    g.setColour (textColour);
    g.setFont (face.font.withHeight (face.fontSize));
    g.drawText (text, juce::Rectangle<float> (static_cast<float> (face.textX), 0.0f, w - static_cast<float> (face.textRightPadding + face.textX), h),
                juce::Justification::centred, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
    g.drawText (face.arrowGlyph,
                juce::Rectangle<float> (0.0f, 0.0f, w - static_cast<float> (face.arrowRightPadding),
                                        static_cast<float> (face.height)),
                juce::Justification::centredRight, true);
}
