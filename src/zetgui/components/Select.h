#pragma once

#include "zetgui/components/DropDown.h"
#include "zetgui/components/ListScrollable.h"

#include <functional>

namespace zet
{
/** The themed choice box: a field showing the chosen item's text and a
    drop-down arrow, whose popup below it in the window's widget overlay is
    a scrollable list of the items. A pick closes the popup, shows the item
    and reports it as (id, text).

    Owners fill `list` with list.addItem (text, id) and empty it with
    list.clear; the popup is that same list at every opening, with its
    selection and scroll position. Owners listen with onChange and leave the
    base's onClick alone: it opens the popup.

    Message thread only.
*/
class Select : public DropDown<Theme::SelectStyle>
{
public:
    /** variant: a Theme::SelectVariant number. */
    explicit Select (int variant = Theme::key (Theme::SelectVariant::defaultSelect));
    ~Select() override;

    /** Selects the item with this id in the list and shows its text. With
        notify, a known id is picked as by a click (popup closed, onChange).
        An id no item has unselects every row, becomes selectedId and leaves
        the text shown before.
    */
    void setSelectedId (int id, bool notify);

    /** No item chosen: every row unselected, an empty text. Fires nothing. */
    void clearSelection();

    /** The text's width with the paddings and the arrow; 0 without text and
        arrow or without a style.
    */
    float getPreferredWidth() override;

    void paint (juce::Graphics&) override;

    //==============================================================================
    /** Upper limit of the popup height; the list scrolls beyond it. */
    float maxPopupHeight = 150.0f;

    /** An item was picked in the popup (or by setSelectedId with notify). */
    std::function<void (int, juce::String)> onChange;

    /** The items; the popup's content. */
    ListScrollable list { Theme::key (Theme::ListScrollableVariant::select) };

    int selectedId = -1;

private:
    void openList();
    void pick (int id, const juce::String& itemText);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Select)
};

} // namespace zet
