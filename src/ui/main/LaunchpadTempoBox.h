#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"

/** The painter of a tempo box: always box colour 17, "tempo" and the tempo
    a press sets.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadTempoBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad) const;
};
