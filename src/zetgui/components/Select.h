#pragma once

#include "zetgui/components/ListScrollable.h"
#include "zetgui/components/TextDropDown.h"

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
class Select : public TextDropDown<Theme::SelectStyle>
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

    //==============================================================================
    /** Upper limit of the popup height; the list scrolls beyond it. */
    float maxPopupHeight = 150.0f;

    /** The items; the popup's content. */
    ListScrollable list { Theme::key (Theme::ListScrollableVariant::select) };

private:
    void openList();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Select)
};

} // namespace zet
