#include "zetgui/components/Select.h"

namespace zet
{
Select::Select (int variantToUse) : DropDown (&Theme::selectStyles, variantToUse)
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

float Select::getPreferredWidth()
{
    return textFieldPreferredWidth();
}

void Select::paint (juce::Graphics& g)
{
    if (paintField (g))
        paintFieldText (g, dropDownStyle->bold && selectedId != -1);
}

//==============================================================================
void Select::openList()
{
    maxPopupWidth = juce::jmax (maxPopupWidth, (float) getWidth());

    const auto& listStyle = list.getStyle();
    const auto naturalWidth = list.list.getContentWidth() + 2.0f * listStyle.padding + listStyle.scrollbarGap
                            + list.getScrollbarThickness();
    const auto naturalHeight = list.list.getContentHeight() + 2.0f * listStyle.padding;

    // A list narrower than the field opens as wide as the field, whatever
    // the limit says.
    const auto width = naturalWidth < (float) getWidth() ? (float) getWidth() : juce::jmin (maxPopupWidth, naturalWidth);
    const auto height = juce::jmin (maxPopupHeight, naturalHeight);

    openPopup (list, width, height);
}

void Select::pick (int id, const juce::String& itemText)
{
    selectedId = id;
    setText (itemText);
    closePopup();

    if (onChange)
        onChange (selectedId, itemText);
}

} // namespace zet
