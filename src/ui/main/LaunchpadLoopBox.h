#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/LoopPadAnimation.h"
#include "ui/main/SlotPlayback.h"

/** The painter of a loop box: colour, pulse and the grey veil while the
    transport runs at another tempo; name or icon; tempo, warning and group
    while hovered or selected; the playback arc while it pulses and plays;
    the error badge. In the lit blink phase only the background shows.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadLoopBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, const SlotPlayback& playback, const LoopPadAnimation& animation) const;
};
