/*
 * Opens a list with a search field as its popup and shows the picked item's text. Items go into
 * filter.items and, if they match the current search, also into the rows of filter.list.
 * openFilter resets the search, measures the list and passes the filter to openSized; picks return
 * through filter.onChange to pick.
 */
#include "zetgui/components/SearchableSelect.h"

namespace zet
{
SearchableSelect::SearchableSelect (int variantToUse) : TextDropDown (&Theme::searchableSelectStyles, variantToUse)
{
    onClick = [this] { openFilter(); };
    filter.onChange = [this] (int id, juce::String itemText) { pick (id, itemText); };
}

SearchableSelect::~SearchableSelect() = default;

//==============================================================================
void SearchableSelect::addItem (const juce::String& itemText, int id, bool layOutNow)
{
    filter.items.emplace_back (itemText, id);

    const auto query = filter.searchField.getText().toLowerCase();
    if (query.isEmpty() || itemText.toLowerCase().contains (query))
        filter.list.addItem (itemText, id, layOutNow);

    if (layOutNow)
    {
        filter.repaint();
        repaint();
    }
}

void SearchableSelect::layOutItems()
{
    filter.list.layOut();
    filter.repaint();
    repaint();
}

void SearchableSelect::setSelectedId (int id)
{
    // Must run first, because selectedText is read from the filter below.
    filter.setSelectedId (id);
    selectedId = id;
    setText (filter.selectedText);
}

//==============================================================================
void SearchableSelect::openFilter()
{
    // The limit is raised in place, so it stays raised if the field later becomes narrower.
    maxPopupWidth = juce::jmax (maxPopupWidth, (float) getWidth());

    if (getWidth() < 1 || getHeight() < 1 || WidgetOverlay::findFor (*this) == nullptr)
        return;

    // Every opening starts from the whole list.
    const auto typed = filter.searchField.getText();
    // The typed text was read before this empties the field; applyFilter is needed only if there
    // was any.
    filter.searchField.editor.setText ({}, false);
    if (typed.isNotEmpty())
        filter.applyFilter ({});

    const auto& listStyle = filter.list.getStyle();
    const auto& filterStyle = filter.getStyle();
    const auto searchRow = filter.getSearchRowHeight();

    // Gap and scrollbar are counted even when all rows would fit.
    const auto naturalWidth = filter.list.list.getContentWidth() + 2.0f * listStyle.padding + listStyle.scrollbarGap
                            + filter.list.getScrollbarThickness() + 2.0f * filterStyle.margin;
    const auto naturalHeight = filterStyle.margin + searchRow + filterStyle.searchGap + filter.list.list.getContentHeight()
                             + 2.0f * listStyle.padding + filterStyle.margin;

    openSized (filter, naturalWidth, naturalHeight, maxPopupHeight);
}

} // namespace zet
