/*
 * Narrows a list by a typed query, keeping every item in its own vector and refilling the visible
 * list from it. Typing and the clear button both end in applyFilter, which empties the list, adds
 * the matches, restores the selection and only then lays out. The selection is held here as well
 * as in the inner list, so it outlasts a query that hides the selected item. Scrolling is handed
 * over through list.pendingScrollPosition, which has to be set before list.layOut for the
 * scrollbar to take it.
 */
#include "zetgui/components/ListFilter.h"

#include "zetgui/components/PixelRounding.h"

namespace zet
{
namespace listFilterDetail
{
namespace
{
constexpr int searchIcon = 31;
constexpr int closeIcon = 30;
constexpr float searchRowCorner = 4.0f;
} // namespace
} // namespace listFilterDetail

// Members are initialised in the order of their declaration, so themes must stay declared ahead of
// style, and style ahead of panel, because each initialiser reads an earlier member.
ListFilter::ListFilter (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      style (&themes.theme->getListFilterStyle (variantToUse)),
      icons (&Icons::getInstance()),
      panel (style->panelVariant)
{
    addAndMakeVisible (searchField);
    addAndMakeVisible (list);
    addChildComponent (clearButton);

    updatePrompt();

    searchField.onChange = [this] (juce::String text) { applyFilter (text); };

    clearButton.showIcon = true;
    clearButton.icon = listFilterDetail::closeIcon;
    clearButton.updateIcon();
    clearButton.onClick = [this] {
        // The false asks the editor for no change message, so the filter is run directly on the
        // next line.
        searchField.editor.setText ({}, false);
        applyFilter ({});
    };

    list.onChange = [this] (int id, juce::String text) {
        // Stored before the owner is told, so that a handler sees the new selection and a later
        // applyFilter can restore it.
        selectedId = id;
        selectedText = text;

        if (onChange)
            onChange (id, std::move (text));
    };
}

ListFilter::~ListFilter() = default;

//==============================================================================
void ListFilter::applyFilter (const juce::String& query)
{
    // Both sides are lowered before the comparison: the query "BA" becomes "ba", which keeps
    // "Bass" and "Tuba" and drops "Drum".
    const auto lowerQuery = query.toLowerCase();

    // The rows are laid out once, after the last one, and after the
    // selection has set the position the scrollbar takes.
    list.clear (false);

    for (const auto& [text, id] : items)
        if (lowerQuery.isEmpty() || text.toLowerCase().contains (lowerQuery))
            list.addItem (text, id, false);

    if (selectedId != -1)
    {
        list.list.setSelectedId (selectedId, false);
        // The result is -1 when the list's selected id has no row. layOutChildren takes that as no
        // position waiting and leaves the scrollbar at the 0 that clear gave it.
        list.pendingScrollPosition = list.list.scrollToSelected();
    }

    list.layOut();
    clearButton.setVisible (query.isNotEmpty());
}

void ListFilter::setSelectedId (int id)
{
    selectedId = id;
    selectedText = {};

    // The search goes over items and not over the visible rows, so the text is found even while
    // the query hides the item.
    for (const auto& [text, itemId] : items)
        if (itemId == id)
        {
            selectedText = text;
            break;
        }

    list.list.setSelectedId (id, false);
    list.pendingScrollPosition = list.list.scrollToSelected();

    // A layout, not only a repaint, so that the scrollbar shows the new place.
    list.layOut();
    repaint();
}

float ListFilter::getSearchRowHeight() const
{
    return themes.theme->getTextFieldStyle (searchField.variant, searchField.state).height;
}

void ListFilter::updatePrompt()
{
    const auto& fieldStyle = themes.theme->getTextFieldStyle (searchField.variant, searchField.state);
    searchField.editor.setTextToShowWhenEmpty ("Search...", fieldStyle.spareColor);
}

//==============================================================================
void ListFilter::resized()
{
    const auto nearest = PixelRounding::nearest;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto rowHeight = getSearchRowHeight();
    const auto margin = style->margin;
    const auto gap = style->searchGap;
    const auto inset = style->iconInset;

    // The icon and the clear button each take a square as wide as the row is high. With a width of
    // 300, a margin of 8 and a row height of 30, the field runs from 38 to 262 and the button from
    // 262 to 292.
    searchField.setBounds (nearest (margin + rowHeight), nearest (margin),
                           juce::jmax (0, nearest (width - 2.0f * margin - 2.0f * rowHeight)), nearest (rowHeight));
    clearButton.setBounds (nearest (width - margin - rowHeight), nearest (margin), nearest (rowHeight),
                           nearest (rowHeight));
    searchIconPath = icons->getIconFitted (listFilterDetail::searchIcon, margin + inset, margin + inset,
                                           rowHeight - 2.0f * inset, rowHeight - 2.0f * inset);
    list.setBounds (nearest (margin), nearest (margin + rowHeight + gap), juce::jmax (0, nearest (width - 2.0f * margin)),
                    juce::jmax (0, nearest (height - (margin + rowHeight + gap) - margin)));
    // The panel is not a child, so nothing else gives it a size; paint draws it with these bounds.
    panel.setBounds (0, 0, nearest (width), nearest (height));
}

void ListFilter::paint (juce::Graphics& g)
{
    auto* current = themes.theme;

    if (current->id != cachedThemeId)
    {
        cachedThemeId = current->id;
        style = &current->getListFilterStyle (variant);

        if (style->panelVariant != panel.variant)
        {
            panel.variant = style->panelVariant;
            panel.style = &current->getPanelStyle (panel.variant);
            panel.repaint();
        }

        // The prompt's colour was handed to the editor as a value, so it has to be set again for
        // the new theme.
        updatePrompt();
        repaint();
    }

    panel.paint (g);

    const auto margin = style->margin;
    g.setColour (style->searchFieldColor);
    g.fillRoundedRectangle (margin, margin, static_cast<float> (getWidth()) - 2.0f * margin, getSearchRowHeight(),
                            listFilterDetail::searchRowCorner);

    g.setColour (style->searchIconColor);
    g.fillPath (searchIconPath);
}

} // namespace zet
