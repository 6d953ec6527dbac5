/*
 * Translates between a scroll offset and a thumb position on the track. layoutThumb derives the
 * thumb's length, its limits and the offset range from the owner's sizes; presses, drags and
 * setScrollPosition work with those stored numbers, so updateThumb must follow a change of
 * contentSize or viewSize. User moves end in onScroll, and as that callback may delete the
 * scrollbar, a SafePointer is checked before members are touched again.
 */
#include "zetgui/components/Scrollbar.h"

namespace zet
{
namespace scrollbarDetail
{
constexpr float minimumThumbLength = 10.0f;

/** value kept within lower to upper; lower wins when the range is empty
    (a bar shorter than its minimum thumb).
*/
constexpr float keepWithin (float value, float lower, float upper) noexcept
{
    return juce::jmax (lower, juce::jmin (value, upper));
}
} // namespace scrollbarDetail

// Members initialise in declaration order, so themes must stay declared before theme, and theme
// before style.
Scrollbar::Scrollbar (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      theme (themes.theme),
      style (&theme->getScrollbarStyle (variantToUse, Theme::key (Theme::WidgetState::normal)))
{
    thumbTop = style->thumbInset;
}

Scrollbar::~Scrollbar() = default;

//==============================================================================
float Scrollbar::thumbTopForOffset() const noexcept
{
    // For content that fits, contentSize - viewSize is 0 or negative, so the division by maxOffset
    // is skipped.
    if (contentSize <= viewSize)
        return style->thumbInset;

    return scrollbarDetail::keepWithin (scrollOffset / maxOffset * trackLength + style->thumbInset, thumbMinimum,
                                        thumbMaximum);
}

// Example: height 104, inset 2, content 400 and view 100 give a thumb of 100 / 400 * 100 = 25, a
// trackLength of 75 and a maxOffset of 300. Offset 150 then puts the thumb top at 150 / 300 * 75 +
// 2 = 39.5.
void Scrollbar::layoutThumb()
{
    const auto height = static_cast<float> (getHeight());
    const auto inset = style->thumbInset;

    scrollable = getHeight() != 0 && contentSize != 0.0f && viewSize != 0.0f && contentSize > viewSize;

    thumbLength = height - 2.0f * inset;

    if (contentSize > viewSize)
        thumbLength = juce::jmax (scrollbarDetail::minimumThumbLength, viewSize / contentSize * (height - 2.0f * inset));

    thumbMinimum = inset;
    thumbMaximum = height - thumbLength - inset;
    trackLength = height - 2.0f * inset - thumbLength;
    maxOffset = contentSize - viewSize;
    // Comes last, since thumbTopForOffset reads the limits, trackLength and maxOffset set above.
    thumbTop = thumbTopForOffset();
}

void Scrollbar::updateThumb()
{
    layoutThumb();
    repaint();
}

void Scrollbar::setScrollPosition (float offset, bool notify)
{
    // When the content fits, maxOffset is not positive and the lower bound wins, so the position
    // becomes 0.
    const auto position = scrollbarDetail::keepWithin (offset, 0.0f, maxOffset);

    if (position == scrollOffset)
        return;

    // Offset and thumb are both updated before onScroll, so a listener reads the new state.
    scrollOffset = position;
    thumbTop = thumbTopForOffset();

    if (notify && onScroll)
    {
        const juce::Component::SafePointer<Scrollbar> alive (this);
        onScroll (position);

        if (alive == nullptr)
            return;
    }

    repaint();
}

void Scrollbar::resized()
{
    updateThumb();
}

//==============================================================================
void Scrollbar::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void Scrollbar::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void Scrollbar::mouseDown (const juce::MouseEvent& e)
{
    if (! enabled || ! scrollable)
        return;

    pressPosition = e.position.roundToInt();

    const auto y = static_cast<float> (pressPosition.y);
    // The lower edge is exclusive: a thumb at 2 with length 25 is hit from 2 to 26, while 27 pages
    // down.
    dragging = thumbTop <= y && y < thumbTop + thumbLength;

    if (dragging)
    {
        // Where the thumb was gripped; mouseDrag subtracts it so the thumb does not jump to the
        // pointer.
        dragOffset = y - thumbTop;
    }
    else
    {
        dragOffset = 0.0f;

        // A page stops at the ends: from offset 250 with view 100 and maxOffset 300 it goes to
        // 300, not 350.
        const auto target = y < thumbTop ? juce::jmax (0.0f, scrollOffset - viewSize)
                                         : juce::jmin (maxOffset, scrollOffset + viewSize);

        if (target != scrollOffset)
        {
            const juce::Component::SafePointer<Scrollbar> alive (this);
            setScrollPosition (target, true);

            if (alive == nullptr)
                return;
        }
    }

    repaint();
}

void Scrollbar::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! onScroll || ! scrollable)
        return;

    const auto top = scrollbarDetail::keepWithin (e.position.y - dragOffset, thumbMinimum, thumbMaximum);

    if (top == thumbTop)
        return;

    thumbTop = top;
    // The inverse of thumbTopForOffset: with the numbers at layoutThumb, a top of 39.5 gives 37.5
    // / 75 * 300 = 150. A thumb that fills the track leaves no travel to divide by, hence the 0.
    scrollOffset = trackLength > 0.0f ? (thumbTop - style->thumbInset) / trackLength * (contentSize - viewSize) : 0.0f;

    const juce::Component::SafePointer<Scrollbar> alive (this);
    onScroll (scrollOffset);

    if (alive != nullptr)
        repaint();
}

void Scrollbar::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

//==============================================================================
void Scrollbar::paint (juce::Graphics& g)
{
    state = dragging ? Theme::key (Theme::WidgetState::thumbDragged)
                     : (mouseOver ? Theme::key (Theme::WidgetState::mouseOver) : Theme::key (Theme::WidgetState::normal));

    auto* current = themes.theme;

    if (current->id != cachedThemeId || &current->getScrollbarStyle (variant, state) != style)
    {
        cachedThemeId = current->id;
        theme = current;
        style = &current->getScrollbarStyle (variant, state);
        // The new record may have another inset, which moves the thumb. updateThumb would not do
        // here, as it asks for a repaint from within paint.
        layoutThumb();
    }

    const auto& s = *style;
    const auto width = static_cast<float> (getWidth());

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    if (s.trackVisible)
        drawBox (g, s.trackColor, s.trackBorderColor, 0.0f, 0.0f, width, static_cast<float> (getHeight()),
                 s.trackBorderWidth, s.trackRadius);

    if (thumbLength >= 1.0f)
        drawBox (g, s.thumbColor, s.thumbBorderColor, s.thumbInset, thumbTop, width - 2.0f * s.thumbInset, thumbLength,
                 s.thumbBorderWidth, s.thumbRadius);
}

} // namespace zet
