/*
 * Converts between cells and pixels for the lanes. The constructor derives the pitches, limits and
 * drop zones from the base sizes; the edge methods multiply out a column or row, and the hit tests
 * search those same edges, so drawing and pointing agree.
 */
#include "ui/timeline/TimelineLaneGeometry.h"

#include "model/TimelineModel.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace laneGeometry
{
namespace
{
int lanesHeightOf (float cellHeight, float gap, int topMargin, int visibleBars) noexcept
{
    // With the default sizes this is 15 * 3 + 16 * 30 + 1 = 526.
    return juce::roundToInt ((float) (visibleBars - 1) * gap + (float) visibleBars * cellHeight + (float) topMargin);
}
} // namespace
} // namespace laneGeometry

// Members are initialised in the order the header declares them, so lanesHeight must stay declared
// before clipBottomLimit and dropZoneHeight, which use it.
TimelineLaneGeometry::TimelineLaneGeometry (float cellWidthToUse, float cellHeightToUse, float gapToUse, int topMarginToUse,
                                            int leftMarginToUse, int visibleBarsToUse) noexcept
    : cellWidth (cellWidthToUse),
      cellHeight (cellHeightToUse),
      gap (gapToUse),
      topMargin (topMarginToUse),
      leftMargin (leftMarginToUse),
      visibleBars (visibleBarsToUse),
      columnPitch (cellWidthToUse + gapToUse),
      rowPitch (cellHeightToUse + gapToUse),
      barPitch (cellHeightToUse + gapToUse),
      lanesHeight (laneGeometry::lanesHeightOf (cellHeightToUse, gapToUse, topMarginToUse, visibleBarsToUse)),
      clipTopLimit (topMarginToUse - 2),
      clipBottomLimit (lanesHeight + 2),
      dropZoneTop (-2),
      dropZoneHeight (lanesHeight + 5),
      // The sample lanes start after the bar numbers and the loop lanes.
      sampleDropZoneX (juce::roundToInt ((cellWidthToUse + gapToUse) * (float) (TimelineModel::firstSampleLane + 1)
                                         + (float) leftMarginToUse - gapToUse)),
      sampleDropZoneWidth (juce::roundToInt ((cellWidthToUse + gapToUse) * (float) TimelineModel::numSampleLanes
                                             + gapToUse)),
      loopDropZoneWidth (juce::roundToInt (cellWidthToUse + 2.0f * gapToUse))
{
}

int TimelineLaneGeometry::roundAway (double value) noexcept
{
    // 2.5 becomes 3 and -2.5 becomes -3.
    return (int) std::lround (value);
}

int TimelineLaneGeometry::roundEven (double value) noexcept
{
    // Follows the current floating-point rounding mode; under the default one 2.5 becomes 2 and
    // 3.5 becomes 4.
    return (int) std::nearbyint (value);
}

int TimelineLaneGeometry::barsOf (const TimelineClip& clip) noexcept
{
    // endBar is inclusive: bars 4 to 7 make 4. An end before the start still gives 1.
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
    // Two default cells give 2 * 30 + 3 = 63.
    return roundAway ((float) n * cellHeight + (float) (n - 1) * gap);
}

int TimelineLaneGeometry::loopZoneX (int group) const noexcept
{
    // Starts one gap before the lane's cell: group 1 gives 38, where column 1 starts at 41.
    return roundAway ((cellWidth + gap) * (float) group + (float) leftMargin - gap);
}

int TimelineLaneGeometry::columnAt (int x) const noexcept
{
    // Neighbouring ranges share their border pixel and the lower column wins: by default x = 41 is
    // column 0 and 42 is column 1.
    for (int j = 0; j < columnCount; ++j)
        if (columnX (j) <= x && x <= roundAway ((float) (j + 1) * cellWidth + (float) leftMargin + (float) j * gap + gap))
            return j;

    return -1;
}

int TimelineLaneGeometry::rowAt (int y) const noexcept
{
    // Same rule for rows: y = 34 still belongs to row 0.
    for (int i = 0; i < visibleBars; ++i)
        if (rowY (i) <= y && y <= roundAway ((float) (i + 1) * cellHeight + (float) topMargin + (float) i * gap + gap))
            return i;

    return -1;
}
