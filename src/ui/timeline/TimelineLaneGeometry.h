#pragma once

#include "model/TimelineClip.h"

/** Where the clip lanes' cells lie: the cell size, gap and margins, the
    number of visible bars, and what follows from them: the pitches, the
    lanes' height (the play line's lowest y), the limits of a selection
    outline and the drop zones; column and row of a point and the edges of a
    column or row.

    Column 0 holds the bar numbers, columns 1 to 12 the lanes 0 to 11; row 0
    is the first visible bar. The derived sizes are worked out once, in the
    constructor, from the base sizes, so they never disagree. A plain value
    with no thread of its own.
*/
struct TimelineLaneGeometry
{
    /** The base sizes and what follows from them; the defaults are the arranger's lanes. */
    explicit TimelineLaneGeometry (float cellWidth = 30.0f, float cellHeight = 30.0f, float gap = 3.0f, int topMargin = 1,
                                   int leftMargin = 8, int visibleBars = 16) noexcept;

    const float cellWidth;
    const float cellHeight;
    const float gap;
    const int topMargin;
    const int leftMargin;
    const int visibleBars;
    const int columnCount = 13; ///< bar numbers and 12 lanes

    const float columnPitch; ///< distance between column starts; the marker shade's vertical step
    const float rowPitch;
    const float barPitch; ///< pixels per bar of the play line
    const int lanesHeight; ///< lowest y of the play line: the bottom of the last visible row
    const int clipTopLimit; ///< a selection outline reaches no higher
    const int clipBottomLimit; ///< nor lower
    const int dropZoneTop; ///< the drop zone's top and height, over every row
    const int dropZoneHeight;
    const int sampleDropZoneX; ///< the four sample lanes with the gaps around them
    const int sampleDropZoneWidth;
    const int loopDropZoneWidth; ///< one loop lane with the gaps around it (its x is loopZoneX)

    /** Column 0-12 at x (the gap after a cell belongs to it), -1 outside. */
    int columnAt (int x) const noexcept;

    /** Row 0 to visibleBars - 1 at y, -1 outside. */
    int rowAt (int y) const noexcept;

    /** Left edge of column j and top edge of row i. */
    int columnX (int column) const noexcept;
    int rowY (int row) const noexcept;

    /** Bottom edge of row i's cell (the gap below it not included). */
    int rowBottom (int row) const noexcept;

    /** Height of n cells stacked with the gaps between them. */
    int spanHeight (int n) const noexcept;

    /** Left edge of the drop zone of a loop box of group 1 to 8. */
    int loopZoneX (int group) const noexcept;

    /** Bars a clip covers (at least 1). */
    static int barsOf (const TimelineClip& clip) noexcept;

    /** Rounds halves away from zero: every pixel position of the lanes. */
    static int roundAway (double value) noexcept;

    /** Rounds halves to even: the drag offsets. */
    static int roundEven (double value) noexcept;
};
