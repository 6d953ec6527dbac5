/*
 * Sets a scroll bar at a view's right edge or hides it.
 */
#include "ui/widgets/ScrollbarPlacement.h"

void ScrollbarPlacement::apply (MyScrollbar& bar, bool needed, int viewWidth, int top, int height) const
{
    if (! needed)
    {
        bar.setVisible (false);
        return;
    }

    // With viewWidth 200, thickness 12, inset 2: x is 186.
    bar.x = viewWidth - thickness - inset;
    bar.y = top;
    bar.width = thickness;
    bar.height = height;
    bar.setBounds (bar.x, bar.y, bar.width, bar.height);
    bar.setVisible (true);
    bar.updateThumb();
}
