#pragma once

#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** The themed vertical scrollbar: a track box over the whole component and a
    thumb box whose length shows the visible share of the content (never
    shorter than 10 pixels). A press on the thumb drags it; a press above or
    below it pages by one view.

    The owner describes the content through contentSize, viewSize and, when
    it moves the content itself, scrollOffset, then calls updateThumb; the
    scrollbar reports the user's moves through onScroll. The style of
    (variant, state) is re-read at the paint after a theme switch or a change
    of state (0 normal, 1 hovered, 2 thumb held).

    Message thread only.
*/
class Scrollbar : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::ScrollbarVariant number; an undefined one draws the
        default record.
    */
    explicit Scrollbar (int variant);
    ~Scrollbar() override;

    /** Moves to offset, kept within 0 to maxOffset; nothing when that is the
        current position. Calls onScroll when notify is set.
    */
    void setScrollPosition (float offset, bool notify);

    /** Recomputes the thumb from the size, contentSize, viewSize and
        scrollOffset, and repaints. Also run by resized.
    */
    void updateThumb();

    //==============================================================================
    float getThumbTop() const noexcept { return thumbTop; }
    float getThumbLength() const noexcept { return thumbLength; }

    /** The content is longer than the view (as of the last updateThumb). */
    bool isScrollable() const noexcept { return scrollable; }

    /** The last press landed on the thumb and the button is still down. */
    bool isDragging() const noexcept { return dragging; }

    /** 0 normal, 1 hovered, 2 thumb held, as of the last paint. */
    int getState() const noexcept { return state; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** The user moved the position (page press or thumb drag); gets the new
        offset.
    */
    std::function<void (float)> onScroll;

    /** Total length of the scrolled content. */
    float contentSize = 300.0f;

    /** Visible length of the content. */
    float viewSize = 130.0f;

    /** Current position, 0 to maxOffset. */
    float scrollOffset = 0.0f;

    /** contentSize - viewSize, as of the last updateThumb. */
    float maxOffset = 0.0f;

    /** Presses are ignored while false. */
    bool enabled = true;

    /** Key of the Scrollbar style map. */
    const int variant;

    /** Fill the whole component with the theme's background colour
        backgroundIndex before drawing.
    */
    int backgroundIndex = 2;
    bool fillBackground = false;

private:
    /** The thumb's geometry, without a repaint (paint runs it too). */
    void layoutThumb();

    /** The thumb top that shows scrollOffset. */
    float thumbTopForOffset() const noexcept;

    bool mouseOver = false;
    float thumbTop = 0.0f;
    float thumbMinimum = 0.0f;
    float thumbMaximum = 0.0f;
    float thumbLength = 40.0f;
    float trackLength = 0.0f;
    juce::Point<int> pressPosition;
    bool dragging = false;
    bool scrollable = false;
    float dragOffset = 0.0f;

    int cachedThemeId = 0;
    Themes& themes;
    Theme* theme = nullptr;
    int state = Theme::key (Theme::WidgetState::normal);
    const Theme::ScrollbarStyle* style = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scrollbar)
};

} // namespace zet
