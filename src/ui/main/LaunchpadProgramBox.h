#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/PadAnimation.h"

/** The painter of a program box: as a beat box, with a "PR" badge and the
    box number only while hovered.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadProgramBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, const PadAnimation& animation) const;
};
