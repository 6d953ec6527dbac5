#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"

/** The painter of a note box: its colour, its name or icon and, while
    hovered or selected, the box number, the note number and the group.
    noteNumber is the box's "no".

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadNoteBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, int noteNumber) const;
};
