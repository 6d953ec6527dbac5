/*
 * Builds a column of button rows and keeps two parallel vectors, rows and ids, so that an index
 * found in one is valid in the other. addItem measures each new row and raises the shared maxima,
 * layOutRows turns rowHeight and scrollOffset into bounds, and a click comes back through
 * setSelectedId, which updates the highlight before it reports. A new scrollOffset moves nothing
 * until layOutRows runs, so code that writes it has to call that next.
 */
#include "zetgui/components/List.h"

#include "zetgui/components/PixelRounding.h"

#include <algorithm>
#include <iterator>

namespace zet
{
namespace listDetail
{
namespace
{
/** Icon 24, the small check mark of a selected row. */
constexpr int checkIcon = 24;
} // namespace
} // namespace listDetail

List::List (int variantToUse)
    : themes (Themes::getInstance()), variant (variantToUse), style (&themes.theme->getListStyle (variantToUse))
{
    panel.setVisible (style->panelVisible);
    addChildComponent (panel);
}

List::~List() = default;

//==============================================================================
void List::addItem (const juce::String& text, int id, bool layOutNow)
{
    auto row = std::make_unique<Button> (style->buttonVariant);
    row->setText (text);
    row->setSelected (false);

    if (style->checkIcons)
    {
        row->showIcon = true;
        row->selectedIcon = listDetail::checkIcon;
        row->updateIcon();
    }

    // Only the id is captured, and the row is looked up again at click time, so the handler does
    // not depend on the row's index.
    row->onClick = [this, id] { setSelectedId (id, true); };

    addAndMakeVisible (*row);

    // The row is measured before the move below, which leaves this pointer empty.
    const auto preferred = row->getPreferredWidth();
    const auto& rowStyle = themes.theme->getButtonStyle (row->variant, row->getState());
    const auto padding = style->padding;

    rows.push_back (std::move (row));
    ids.push_back (id);

    widestItem = juce::jmax (widestItem, preferred);
    // All rows share one pitch, the tallest row so far with its margins. A height of 20 with a
    // marginY of 2 gives 24, and three such rows with a padding of 4 give a content height of 3 *
    // 24 + 8 = 80. The new row is already counted because push_back came first.
    rowHeight = juce::jmax (rowHeight, rowStyle.height + 2.0f * rowStyle.marginY);
    contentHeight = static_cast<float> (rows.size()) * rowHeight + 2.0f * padding;
    contentWidth = juce::jmax (contentWidth, 2.0f * padding + preferred);

    if (layOutNow)
        layOutRows();
}

void List::clear (bool layOutNow)
{
    for (auto& row : rows)
        removeChildComponent (row.get());

    rows.clear();
    ids.clear();

    // The maxima stay, so a refilled popup keeps its size; an empty list has
    // no rows to scroll.
    contentHeight = 2.0f * style->padding;
    scrollOffset = 0.0f;

    if (layOutNow)
        layOutRows();
}

void List::setSelectedId (int id, bool notify)
{
    for (auto& row : rows)
    {
        row->setSelected (false);
        row->repaint();
    }

    const auto found = std::find (ids.begin(), ids.end(), id);

    if (found == ids.end())
        return;

    auto& row = *rows[static_cast<size_t> (std::distance (ids.begin(), found))];
    row.setSelected (true);
    row.repaint();
    selectedText = row.text;
    selectedId = id;

    // Called last, when the highlight, selectedId and selectedText already agree, so a handler can
    // read them.
    if (notify && onChange)
        onChange (id, selectedText);
}

float List::getMaxScrollOffset() const noexcept
{
    return juce::jmax (0.0f, static_cast<float> (rows.size()) * rowHeight + 2.0f * style->padding
                                 - static_cast<float> (getHeight()));
}

float List::scrollToSelected()
{
    const auto found = std::find (ids.begin(), ids.end(), selectedId);

    if (found == ids.end())
        return -1.0f;

    const auto height = static_cast<float> (getHeight());

    if (height <= 0.0f)
        return scrollOffset;

    const auto index = static_cast<float> (std::distance (ids.begin(), found));
    // With a pitch of 20, a padding of 4 and a height of 100, index 9 gives 10 * 20 + 4 - 50 =
    // 154. Index 0 gives -26, which becomes 0, and with 20 rows index 19 gives 354, which is cut
    // to the maximum of 308.
    const auto target = (index + 1.0f) * rowHeight + style->padding - height * 0.5f;

    scrollOffset = target < 0.0f ? 0.0f : juce::jmin (target, getMaxScrollOffset());
    layOutRows();
    return scrollOffset;
}

void List::layOutRows()
{
    const auto truncated = PixelRounding::truncated;

    panel.setBounds (getLocalBounds());

    const auto padding = style->padding;
    const auto available = truncated (static_cast<float> (getWidth()) - 2.0f * padding);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = *rows[i];
        row.updateStyle();
        const auto& rowStyle = themes.theme->getButtonStyle (row.variant, row.getState());

        // Index 2 with a pitch of 20, a padding of 4 and an offset of 10 lands at y = 34. While
        // the list is too narrow to leave any width inside the padding, rows take their preferred
        // width.
        row.setBounds (truncated (padding),
                       truncated (static_cast<float> (i) * rowHeight + padding - scrollOffset),
                       available > 0 ? available : truncated (row.getPreferredWidth()),
                       truncated (2.0f * rowStyle.marginY + rowStyle.height));
        row.updateIcon();
    }
}

void List::setVariant (int newVariant)
{
    variant = newVariant;
    style = &themes.theme->getListStyle (variant);
    panel.setVisible (style->panelVisible);
    repaint();
}

Button* List::getRow (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, rows.size()) ? rows[static_cast<size_t> (index)].get() : nullptr;
}

int List::getRowId (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, ids.size()) ? ids[static_cast<size_t> (index)] : -1;
}

//==============================================================================
void List::resized()
{
    layOutRows();
}

void List::paint (juce::Graphics& g)
{
    auto* current = themes.theme;

    if (current->id != cachedThemeId)
    {
        // The id is stored before repaint is called, so the paint that follows skips this block
        // and the repainting ends.
        cachedThemeId = current->id;
        style = &current->getListStyle (variant);
        panel.setVisible (style->panelVisible);
        repaint();
    }

    if (fillBackground)
        g.fillAll (current->getBackgroundColor (backgroundIndex));
}

} // namespace zet
