#pragma once

#include "model/PadState.h"
#include "ui/main/LaunchpadBoxBase.h"

/** The painter of an empty box: the neutral colour (a dark grey in drag
    images), the pad's Launchpad note name for the Launchpad types that label
    their pads (2 and 3), the box number while hovered.

    Draws inside a saved graphics state, so the caller's colour, font and
    opacity come back afterwards. Message thread.
*/
class LaunchpadEmptyBox : public LaunchpadBoxBase
{
public:
    void draw (const BoxPaintContext& context, const PadState& pad, int launchpadType, const juce::String& noteName) const;
};
