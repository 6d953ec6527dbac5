#pragma once

#include "ui/widgets/MyScrollbar.h"

/** Where the older scrollable views (icon grid, list) put their MyScrollbar:
    thickness wide along the view's right edge, inset from it, shown with its
    thumb sized while the content does not fit and hidden while it does. A
    value the view builds from its theme when it lays itself out. Message
    thread.
*/
struct ScrollbarPlacement
{
    /** Places and shows bar from top, height high, in a view viewWidth wide
        when needed; else hides it and leaves its bounds.
    */
    void apply (MyScrollbar& bar, bool needed, int viewWidth, int top, int height) const;

    int thickness = 0;
    int inset = 0;
};
