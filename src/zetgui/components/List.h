#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/Panel.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zet
{
/** A vertical column of button rows, one per item (a text and an int id),
    with single selection by id and a scroll offset in pixels.

    Rows take the List style's row variant; with the style's check icons a
    selected row shows the small check mark. A click on a row selects it and
    reports it through onChange. Texts too long for a row end in an ellipsis.
    The list does not clip or scroll by itself: its owner (ListScrollable)
    sets scrollOffset and lays the rows out.

    The row height, the widest row and the content width only grow, also
    across clear, so a list refilled with fewer, narrower items keeps its
    size; the content height follows the rows.

    Message thread only.
*/
class List : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::ListVariant number; an undefined one takes the
        default record.
    */
    explicit List (int variant = Theme::key (Theme::ListVariant::compactRows));
    ~List() override;

    /** Appends a row for (text, id). With layOutNow false the rows are not
        laid out: a caller adding many items lays them out once at the end
        (layOutRows), with the same result.
    */
    void addItem (const juce::String& text, int id, bool layOutNow = true);

    /** Deletes every row, scrolls back to the top and lays out. The selected
        id and text and the size maxima stay.
    */
    void clear (bool layOutNow = true);

    /** Unselects every row, then selects the first row with this id and, when
        notify is set, reports it through onChange. An id no row has leaves
        every row unselected and keeps selectedId and selectedText.
    */
    void setSelectedId (int id, bool notify);

    /** Scrolls so that the bottom of the selected row sits in the middle of
        the list's height, kept within the content; returns the new offset,
        or -1 when selectedId is no row's id. Without a height the offset is
        returned unchanged.
    */
    float scrollToSelected();

    /** Places every row for the current width and scrollOffset. */
    void layOutRows();

    /** The offset's valid range for the list's height: 0 to the content
        (rows and padding) less the height, never below 0.
    */
    float getMaxScrollOffset() const noexcept;

    /** Takes a new List style variant: the style and the panel's visibility
        follow, the rows keep their look. Repaints.
    */
    void setVariant (int newVariant);

    //==============================================================================
    int getNumRows() const noexcept { return static_cast<int> (rows.size()); }

    /** The row at index, or nullptr outside 0 to getNumRows() - 1. */
    Button* getRow (int index) const noexcept;

    /** The id of the row at index, or -1 outside the rows. */
    int getRowId (int index) const noexcept;

    float getRowHeight() const noexcept { return rowHeight; }
    float getContentWidth() const noexcept { return contentWidth; }
    float getContentHeight() const noexcept { return contentHeight; }
    float getWidestItem() const noexcept { return widestItem; }
    float getPadding() const noexcept { return style->padding; }
    int getVariant() const noexcept { return variant; }

    /** The background panel (shown when the style asks for it). */
    Panel& getPanel() noexcept { return panel; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** A row was selected with notification (a click, or setSelectedId with
        notify); gets its id and text.
    */
    std::function<void (int, juce::String)> onChange;

    /** Fill the whole list with the theme's background colour backgroundIndex
        before drawing.
    */
    bool fillBackground = false;
    int backgroundIndex = 2;

    /** Pixels scrolled from the top; lay the rows out after changing it. */
    float scrollOffset = 0.0f;

    juce::String selectedText;
    int selectedId = -1;

private:
    Themes& themes;
    int cachedThemeId = 0;
    float widestItem = 0.0f;
    float rowHeight = 0.0f;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    int variant;
    const Theme::ListStyle* style = nullptr;
    Panel panel { Theme::key (Theme::PanelVariant::defaultPanel) };
    std::vector<std::unique_ptr<Button>> rows;
    std::vector<int> ids;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
};

} // namespace zet
