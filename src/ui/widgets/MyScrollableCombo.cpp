/*
 * Joins a closed face to a popup list. A press on a popup row comes back through the list's
 * callback into setSelectedId, which selects the row, copies its text to the face, reports the id
 * and then hides the popup. The selection lives in popup.list, while text is a copy that has to be
 * refreshed from it.
 */
#include "ui/widgets/MyScrollableCombo.h"

MyScrollableCombo::MyScrollableCombo (ScrollableComboTheme& comboTheme, int maxPopupHeight)
    : MyDropDownBase (comboTheme.face.height), popup (comboTheme.scrollableList), face (comboTheme.face)
{
    addChildComponent (popup);
    popup.setAlwaysOnTop (true);
    popup.list.setOnSelect ([this] (int id) { setSelectedId (id, true); });

    popup.setListBounds (0, height, width, maxPopupHeight);
}

void MyScrollableCombo::addItem (const juce::String& itemText, int id)
{
    popup.addItem (itemText, id);
    repaint();
}

void MyScrollableCombo::setComboBounds (int newX, int newY, int newWidth, int maxPopupHeight)
{
    placeFace (newX, newY, newWidth);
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

    // Reached also when nothing was reported, so a silent selection closes the popup too.
    hidePopup();
}

void MyScrollableCombo::clearItems()
{
    // count is stored apart from items, and getSelectedText bounds its index by count: a stale
    // count and index beside an empty vector would make it read past the end.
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

juce::Component& MyScrollableCombo::popupComponent()
{
    return popup;
}

juce::Rectangle<int> MyScrollableCombo::openBounds() const
{
    const auto popupHeight = popup.height;
    // With y at 100 and a popup 60 high, placement 0 starts at 40, 1 at 70 and 2 at 100.
    const auto top = placement == 0 ? y - popupHeight : placement == 1 ? y - popupHeight / 2
                                                                       : y;
    return { x, top, width, popupHeight + height };
}

bool MyScrollableCombo::canOpen() const
{
    return ! disabled;
}

const MyScrollbar* MyScrollableCombo::popupScrollbar() const
{
    return &popup.scrollbar;
}

void MyScrollableCombo::paint (juce::Graphics& g)
{
    // The face is drawn while open only for placement 2, where it keeps its place at the top of
    // the enlarged component.
    if (isOpen && placement != 2)
        return;

    paintFace (g, face, 0.0f, juce::Justification::centred);
}
