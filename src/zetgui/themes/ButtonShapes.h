#pragma once

#include "zetgui/themes/Theme.h"

namespace zet
{
/** The button geometries that every look shares; each theme's builder adds its
    own colours (and the few per-look differences) on top. Each function sets
    only the fields it names, so it can follow a copy of variant 0.
*/
struct ButtonShapes
{
    /** No box or shadow, no paddings or margins, text at the left. */
    static void boxless (Theme::ButtonStyle& s);

    /** The compact box: shorter, smaller text and icon, tighter corners. */
    static void compact (Theme::ButtonStyle& s);

    /** A flat list row: no box, border or shadow, small icon at the left. */
    static void row (Theme::ButtonStyle& s);

    /** An icon without text or box, centred. */
    static void iconOnly (Theme::ButtonStyle& s);

    /** A small bold text toggle without box, border or shadow. */
    static void tag (Theme::ButtonStyle& s);
};

} // namespace zet
