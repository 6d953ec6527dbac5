#pragma once

#include "zetgui/components/List.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/Scrollbar.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** A List with a background panel and a slim scrollbar that appears when the
    rows no longer fit: the popup of the drop-downs and the list part of the
    list filter.

    The scrollable list keeps list and scrollbar in step and scrolls by 40
    pixels per wheel unit (over any row too: rows pass wheel events up). A
    position to show next (a wheel step or a selection) waits in
    pendingScrollPosition until the next layout. To select an item an owner
    calls list.setSelectedId, stores list.scrollToSelected() in
    pendingScrollPosition and repaints.

    Message thread only.
*/
class ListScrollable : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::ListScrollableVariant number; an undefined one takes
        the default record.
    */
    explicit ListScrollable (int variant);
    ~ListScrollable() override;

    /** Appends an item to the list and lays out. With layOutNow false
        nothing is laid out: a caller adding many items runs layOut once at
        the end, with the same result.
    */
    void addItem (const juce::String& text, int id, bool layOutNow = true);

    /** Empties the list and scrolls back to the top, without onScroll, then
        lays out (unless layOutNow is false, as for addItem).
    */
    void clear (bool layOutNow = true);

    /** Lays out the rows, the list, the scrollbar and the panel, and
        repaints.
    */
    void layOut();

    /** The content is taller than the view (as of the last layout). */
    bool needsScrolling() const noexcept { return scrolling; }

    /** The height the list shows, as of the last layout. */
    float getViewHeight() const noexcept { return viewHeight; }

    /** The scrollbar's width at construction. */
    float getScrollbarThickness() const noexcept { return scrollbarThickness; }

    const Theme::ListScrollableStyle& getStyle() const noexcept { return *style; }

    //==============================================================================
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** A row was picked; gets its id and text. */
    std::function<void (int, juce::String)> onChange;

    /** Key of the ListScrollable style map. */
    const int variant;

    /** The background, a child only when the style shows it at construction. */
    Panel panel;
    List list;
    Scrollbar scrollbar { Theme::key (Theme::ScrollbarVariant::thin) };

    /** Fill the whole component with the theme's background colour
        backgroundIndex before drawing.
    */
    bool fillBackground = false;
    int backgroundIndex = 2;

    /** The offset the scrollbar takes at the next layout; -1 for none. */
    float pendingScrollPosition = 0.0f;

private:
    /** The list and the scrollbar's position placed, the panel sized. */
    void layOutChildren();

    /** The list's offset set to offset (kept within its range) and its rows
        laid out; nothing while the list has no height.
    */
    void scrollListTo (float offset);

    Themes& themes;
    int cachedThemeId = -1;
    const Theme::ListScrollableStyle* style = nullptr;
    float scrollbarThickness = 0.0f;
    float viewHeight = 0.0f;
    float contentHeight = 0.0f;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListScrollable)
};

} // namespace zet
