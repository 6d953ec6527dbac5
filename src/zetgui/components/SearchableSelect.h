#pragma once

#include "zetgui/components/ListFilter.h"
#include "zetgui/components/TextDropDown.h"

namespace zet
{
/** A choice box for long lists (instruments, keys): drawn and sized like
    the select, its popup is a list filter, a search field above the items
    that narrows them as the user types. The popup always opens unfiltered,
    with an empty field showing its prompt; the field takes the keyboard
    focus only when the user clicks into it. A pick closes the popup, shows
    the item and reports it as (id, text).

    Message thread only.
*/
class SearchableSelect : public TextDropDown<Theme::SearchableSelectStyle>
{
public:
    /** variant: a Theme::SearchableSelectVariant number. */
    explicit SearchableSelect (int variant = Theme::key (Theme::SearchableSelectVariant::defaultSelect));
    ~SearchableSelect() override;

    /** Appends an item; it shows in the open list at once when it matches
        the text typed in the search field. With layOutNow false the list's
        rows are placed only by the next layOutItems(): filling a long list
        one laid-out item at a time places every row again for each item.
    */
    void addItem (const juce::String& itemText, int id, bool layOutNow = true);

    /** Places the list's rows after items were added with layOutNow false. */
    void layOutItems();

    /** Selects the item with this id and shows its text, without
        notification; an id no item has shows an empty text.
    */
    void setSelectedId (int id);

    //==============================================================================
    /** Upper limit of the popup height; the list scrolls beyond it. */
    float maxPopupHeight = 200.0f;

    /** The popup: search field and items. */
    ListFilter filter;

private:
    void openFilter();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchableSelect)
};

} // namespace zet
