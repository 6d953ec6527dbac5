/*
 * Pairs a text field with an embedded list that serves as its popup. A click runs openList, which
 * measures the list and calls openSized; a picked row arrives at pick through list.onChange.
 * Selections made from code go to the list first, and the field then takes its text from there.
 */
#include "zetgui/components/Select.h"

namespace zet
{
Select::Select (int variantToUse) : TextDropDown (&Theme::selectStyles, variantToUse)
{
    onClick = [this] { openList(); };
    list.onChange = [this] (int id, juce::String itemText) { pick (id, itemText); };
}

Select::~Select() = default;

//==============================================================================
void Select::setSelectedId (int id, bool notify)
{
    // With notify the pick reaches the owner, who may delete this select.
    juce::Component::SafePointer<Select> alive (this);
    list.list.setSelectedId (id, notify);
    if (alive == nullptr)
        return;

    // Asked for after the selection, so the position belongs to the new row; the repaint follows
    // because the list applies it later.
    list.pendingScrollPosition = list.list.scrollToSelected();
    list.repaint();

    selectedId = id;
    setText (list.list.selectedText);
}

void Select::clearSelection()
{
    list.list.setSelectedId (-1, true);
    list.pendingScrollPosition = list.list.scrollToSelected();
    selectedId = -1;
    setText ({});
}

//==============================================================================
void Select::openList()
{
    const auto& listStyle = list.getStyle();
    const auto naturalWidth = list.list.getContentWidth() + 2.0f * listStyle.padding + listStyle.scrollbarGap
                            + list.getScrollbarThickness();
    const auto naturalHeight = list.list.getContentHeight() + 2.0f * listStyle.padding;

    openSized (list, naturalWidth, naturalHeight, maxPopupHeight);
}

} // namespace zet
