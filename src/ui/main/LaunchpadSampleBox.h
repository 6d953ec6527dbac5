#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/SlotPlayback.h"

/** The painter of a sample box: its colour (the theme's error grey when its
    file failed), its name or icon and name, the progress line while the slot
    plays and the error badge.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadSampleBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, const SlotPlayback& playback) const;
};
