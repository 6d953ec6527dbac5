#include "ui/timeline/TimelineLaneGeometry.h"

#include <juce_core/juce_core.h>

#include <cmath>

int TimelineLaneGeometry::roundAway (double value) noexcept
{
    return (int) std::lround (value);
}

int TimelineLaneGeometry::roundEven (double value) noexcept
{
    return (int) std::nearbyint (value);
}

int TimelineLaneGeometry::barsOf (const TimelineClip& clip) noexcept
{
    return juce::jmax (1, clip.endBar - clip.startBar + 1);
}

int TimelineLaneGeometry::columnX (int column) const noexcept
{
    return roundAway ((float) column * (cellWidth + gap) + (float) leftMargin);
}

int TimelineLaneGeometry::rowY (int row) const noexcept
{
    return roundAway ((float) row * (cellHeight + gap) + (float) topMargin);
}

int TimelineLaneGeometry::rowBottom (int row) const noexcept
{
    return roundAway ((float) (row + 1) * cellHeight + (float) topMargin + (float) row * gap);
}

int TimelineLaneGeometry::spanHeight (int n) const noexcept
{
    return roundAway ((float) n * cellHeight + (float) (n - 1) * gap);
}

int TimelineLaneGeometry::loopZoneX (int group) const noexcept
{
    return roundAway ((cellWidth + gap) * (float) group + (float) leftMargin - gap);
}

int TimelineLaneGeometry::columnAt (int x) const noexcept
{
    for (int j = 0; j < columnCount; ++j)
        if (columnX (j) <= x && x <= roundAway ((float) (j + 1) * cellWidth + (float) leftMargin + (float) j * gap + gap))
            return j;

    return -1;
}

int TimelineLaneGeometry::rowAt (int y) const noexcept
{
    for (int i = 0; i < visibleBars; ++i)
        if (rowY (i) <= y && y <= roundAway ((float) (i + 1) * cellHeight + (float) topMargin + (float) i * gap + gap))
            return i;

    return -1;
}
