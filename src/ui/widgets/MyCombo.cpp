/*
 * Pairs a text face with a list placed directly below it. A click in the list runs setSelectedId
 * with notification, so it takes the same path as a call from the owner. The face theme is kept by
 * reference and must outlive the combo.
 */
#include "ui/widgets/MyCombo.h"

MyCombo::MyCombo (ComboTheme& comboTheme)
    : MyDropDownBase (comboTheme.face.height), list (comboTheme.list), face (comboTheme.face)
{
    addChildComponent (list);
    list.setAlwaysOnTop (true);
    list.setOnSelect ([this] (int id) { setSelectedId (id, true); });

    list.x = 0;
    list.y = height;
    list.width = width;
    list.setBounds (list.x, list.y, list.width, list.height);
}

void MyCombo::addItem (const juce::String& itemText, int id)
{
    list.addItem (itemText, id);
    repaint();
}

void MyCombo::setComboBounds (int newX, int newY, int newWidth)
{
    placeFace (newX, newY, newWidth);
    list.x = 0;
    list.y = height;
    list.width = width;
    list.setBounds (list.x, list.y, list.width, list.height);
}

void MyCombo::setSelectedId (int id, bool notify)
{
    const auto index = list.indexOfId (id);
    // An empty list gives a negative index, which clears the face text instead of reading items.
    text = index >= 0 ? list.items[static_cast<size_t> (index)].text : juce::String();
    repaint();

    // What the face shows is what is reported: an unknown id shows and
    // reports the first item.
    if (notify && onChange && index >= 0)
        onChange (list.items[static_cast<size_t> (index)].id);

    // Uses this object after onChange, so that callback must not delete the combo.
    hidePopup();
}

juce::Component& MyCombo::popupComponent()
{
    return list;
}

juce::Rectangle<int> MyCombo::openBounds() const
{
    // The list is as wide as the face, so only the height grows: 24 plus a list of 100 gives 124.
    return { x, y, width, height + list.height };
}

void MyCombo::paint (juce::Graphics& g)
{
    if (width == 0)
        return;

    paintFace (g, face, 0.0f, juce::Justification::centredLeft);
}
