#pragma once

#include "zetgui/components/DropDown.h"

#include <functional>

namespace zet
{
/** What the select and the searchable select share beyond the drop-down
    base: items reported as (id, text), the chosen text drawn left of the
    arrow, and the popup sized to its items between the field's width and
    the limits.

    Message thread only.
*/
template <typename Style>
class TextDropDown : public DropDown<Style>
{
public:
    using DropDown<Style>::DropDown;

    /** The text's width with the paddings and the arrow; 0 without text and
        arrow or without a style.
    */
    float getPreferredWidth() override { return this->textFieldPreferredWidth(); }

    /** The box, the arrow and the chosen text, in bold only while an item is
        chosen and the style asks for it.
    */
    void paint (juce::Graphics& g) override
    {
        if (this->paintField (g))
            this->paintFieldText (g, this->dropDownStyle->bold && selectedId != -1);
    }

    /** An item was picked in the popup: (id, text), after the popup closed. */
    std::function<void (int, juce::String)> onChange;

    int selectedId = -1;

protected:
    /** Opens content with the natural size of its items: as wide as the
        field when that is wider, else at most maxPopupWidth; at most
        maxHeight high. The limit is first raised to the field's width.
    */
    void openSized (juce::Component& content, float naturalWidth, float naturalHeight, float maxHeight)
    {
        const auto fieldWidth = (float) this->getWidth();
        this->maxPopupWidth = juce::jmax (this->maxPopupWidth, fieldWidth);

        const auto width = naturalWidth < fieldWidth ? fieldWidth : juce::jmin (this->maxPopupWidth, naturalWidth);
        this->openPopup (content, width, juce::jmin (maxHeight, naturalHeight));
    }

    /** Shows the picked item, closes the popup, then tells the owner, who
        may delete this field.
    */
    void pick (int id, const juce::String& itemText)
    {
        selectedId = id;
        this->setText (itemText);
        this->closePopup();

        if (onChange)
            onChange (selectedId, itemText);
    }
};

} // namespace zet
