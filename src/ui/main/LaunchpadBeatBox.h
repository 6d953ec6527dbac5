#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/PadAnimation.h"

/** The painter of a beat box: its colour (neutral while the blink is lit,
    pulsing while it plays), its name, the play-mode glyph and, while hovered
    or selected, the box number and the group.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadBeatBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, const PadAnimation& animation) const;
};
