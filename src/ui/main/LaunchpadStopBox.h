#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/StopGroupInfo.h"

/** The painter of a stop box: coral red while its group plays (or, stopping,
    in the lit blink phase), dark red otherwise; "stop" and the group number.
    A group outside 1 to 8 shows idle.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadStopBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, const StopGroupInfo& group) const;
};
