#pragma once

#include "zetgui/components/DropDown.h"
#include "zetgui/components/ListFilter.h"

#include <functional>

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
class SearchableSelect : public DropDown<Theme::SearchableSelectStyle>
{
public:
    /** variant: a Theme::SearchableSelectVariant number. */
    explicit SearchableSelect (int variant = Theme::key (Theme::SearchableSelectVariant::defaultSelect));
    ~SearchableSelect() override;

    /** Appends an item; it shows in the open list at once when it matches
        the text typed in the search field.
    */
    void addItem (const juce::String& itemText, int id);

    /** Selects the item with this id and shows its text, without
        notification; an id no item has shows an empty text.
    */
    void setSelectedId (int id);

    float getPreferredWidth() override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    /** Upper limit of the popup height; the list scrolls beyond it. */
    float maxPopupHeight = 200.0f;

    /** An item was picked in the popup. */
    std::function<void (int, juce::String)> onChange;

    /** The popup: search field and items. */
    ListFilter filter;

    int selectedId = -1;

private:
    void openFilter();
    void pick (int id, const juce::String& itemText);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchableSelect)
};

} // namespace zet
