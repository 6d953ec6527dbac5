/*
 * Turns presses and drags into scroll distances for an owner and paints the track and thumb.
 * updateThumb derives the thumb's length, its travel and the ratio from height and contentHeight;
 * the mouse handlers test against that length and the thumbPosition the owner writes. Drags divide
 * by the ratio, so updateThumb has to run after either size changes.
 */
#include "ui/widgets/MyScrollbar.h"

// Members are initialised in declaration order, width before theme, so the thickness is read from
// the parameter.
MyScrollbar::MyScrollbar (ScrollbarTheme& scrollbarTheme) : width (scrollbarTheme.thickness), theme (scrollbarTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (x, y, width, height);
    // Both heights are still 0 here, so this returns at once and ratio keeps its initial 1.
    updateThumb();
}

void MyScrollbar::setOnScroll (std::function<void (int)> callback)
{
    onScroll = std::move (callback);
}

void MyScrollbar::updateThumb()
{
    // A contentHeight of 0 would otherwise be a divisor below.
    if (height == 0 || contentHeight == 0)
        return;

    // A height of 100, padding 2 and content of 400 give avail 96 and ratio 0.24, hence a thumb of
    // 23 and a travel of 73. A minimum length of 40 would win instead and leave a travel of 56.
    const auto avail = static_cast<float> (height) - 2.0f * theme.trackPadding;
    ratio = avail / static_cast<float> (contentHeight);
    thumbLength = static_cast<int> (juce::jmax (ratio * avail, static_cast<float> (theme.minThumbLength)));
    thumbTravel = static_cast<int> (avail - static_cast<float> (thumbLength));
    repaint();
}

void MyScrollbar::mouseDown (const juce::MouseEvent& e)
{
    const auto pointY = juce::roundToInt (e.position.y);

    if (pointY < thumbPosition)
    {
        if (onScroll)
            onScroll (-height);
    }
    else if (pointY < thumbPosition + thumbLength)
    {
        dragging = true;
        lastDrag = 0;
    }
    else if (onScroll)
    {
        onScroll (height);
    }

    repaint();
}

void MyScrollbar::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! onScroll)
        return;

    // Off the track's ends the content stays put until the pointer is back.
    if (e.position.y < 0.0f || e.position.y > static_cast<float> (height))
        return;

    // The distance counts from the press, so what was already reported is taken off. At a ratio of
    // 0.25, dragging 12 pixels reports 48, and going on to 15 reports 12 more.
    const auto distance = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    onScroll (static_cast<int> (static_cast<float> (distance - lastDrag) / ratio));
    lastDrag = distance;
}

void MyScrollbar::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    lastDrag = 0;
    repaint();
}

void MyScrollbar::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyScrollbar::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyScrollbar::paint (juce::Graphics& g)
{
    const auto& t = theme;
    const auto p = t.trackPadding;
    // Dragging outranks hovering here and in the choices below, so the drag colours stay even
    // while mouseOver is false.
    const auto thumbFill = dragging ? t.dragThumbFill : mouseOver ? t.hoverThumbFill
                                                                  : t.normalThumbFill;
    const auto thumbBorder = dragging ? t.dragThumbBorder : mouseOver ? t.hoverThumbBorder
                                                                      : t.normalThumbBorder;
    const auto trackFill = dragging ? t.dragTrackFill : mouseOver ? t.hoverTrackFill
                                                                  : t.normalTrackFill;
    const auto trackBorder = dragging ? t.dragTrackBorder : mouseOver ? t.hoverTrackBorder
                                                                      : t.normalTrackBorder;

    drawBox (g, trackFill, trackBorder, 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), p,
             t.trackRadius);

    // thumbLength stays 0 until updateThumb has run with both sizes set, so until then the track
    // is drawn alone. The integer casts put the thumb on whole pixels.
    if (thumbLength >= 1)
        drawBox (g, thumbFill, thumbBorder, static_cast<float> (static_cast<int> (p)),
                 static_cast<float> (static_cast<int> (static_cast<float> (thumbPosition) + p)),
                 static_cast<float> (static_cast<int> (static_cast<float> (t.thickness) - 2.0f * p)),
                 static_cast<float> (thumbLength), t.thumbBorderWidth, t.thumbRadius);
}
