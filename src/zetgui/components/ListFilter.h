#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/ListScrollable.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/TextField.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace zet
{
/** A scrollable list with a search row above it: typing narrows the list to
    the items whose text contains the typed text, ignoring case (JUCE's
    Unicode lower-casing), in the order they were added. There is no
    trimming, word splitting or ranking.

    The search row holds a search icon, the text field with the prompt
    "Search..." and a clear button shown while the query is not empty. The
    filter keeps every item in `items`; the list holds the matching ones and
    is rebuilt, with one layout, by every applyFilter. A selected item that
    matches again is selected again in the rebuilt list.

    Message thread only.
*/
class ListFilter : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::ListFilterVariant number; an undefined one takes the
        default record.
    */
    explicit ListFilter (int variant = Theme::key (Theme::ListFilterVariant::defaultFilter));
    ~ListFilter() override;

    /** Rebuilds the list from `items`: those whose lower-case text contains
        the lower-case query, all of them for an empty query. Reselects
        selectedId when it is among them and shows the clear button exactly
        when the query is not empty. Does not touch the search field.
    */
    void applyFilter (const juce::String& query);

    /** Selects id without notification: selectedText becomes the text of the
        first item with that id ("" when none has it) and the list scrolls to
        it.
    */
    void setSelectedId (int id);

    /** The button that empties the search field. */
    Button& getClearButton() noexcept { return clearButton; }

    /** The search icon as placed by the last layout. */
    const juce::Path& getSearchIconPath() const noexcept { return searchIconPath; }

    const Theme::ListFilterStyle& getStyle() const noexcept { return *style; }

    /** The search row's height: the search field style's height. */
    float getSearchRowHeight() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** An item was picked in the list; gets its id and text. */
    std::function<void (int, juce::String)> onChange;

    /** Key of the ListFilter style map. */
    const int variant;

    /** The search text; each change (keystroke) filters the list. */
    TextField searchField { Theme::key (Theme::TextFieldVariant::plain) };

    /** The matching items. */
    ListScrollable list { Theme::key (Theme::ListScrollableVariant::searchableSelect) };

    /** Every item as (text, id), in insertion order, filtered or not. Owners
        append here and, when the new item matches the current query, add it
        to the list too.
    */
    std::vector<std::pair<juce::String, int>> items;

    int selectedId = -1;
    juce::String selectedText;

private:
    /** The prompt's text and colour for the current theme. */
    void updatePrompt();

    Themes& themes;
    int cachedThemeId = -1;
    const Theme::ListFilterStyle* style = nullptr;
    Icons* icons = nullptr;
    juce::Path searchIconPath;

    // Painted by the filter itself as its background, not a child.
    Panel panel;
    Button clearButton { Theme::key (Theme::ButtonVariant::clearIcon) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListFilter)
};

} // namespace zet
