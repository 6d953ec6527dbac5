#pragma once

#include "model/TimelineClip.h"

/** Where the clip lanes' cells lie: the cell size, gap and margins, the
    number of visible bars, and the limits and drop zones the arranger panel
    sets; column and row of a point and the edges of a column or row.

    Column 0 holds the bar numbers, columns 1 to 12 the lanes 0 to 11; row 0
    is the first visible bar. The lanes inherit it, so its members are the
    lanes' own. A plain value with no thread of its own: the message thread
    reads and writes it with the lanes.
*/
struct TimelineLaneGeometry
{
    float cellWidth = 30.0f;
    float cellHeight = 30.0f;
    float columnPitch = 33.0f; ///< distance between column starts; the marker shade's vertical step
    float rowPitch = 33.0f;
    float gap = 3.0f;
    int columnCount = 13; ///< bar numbers and 12 lanes
    int visibleBars = 16;
    int topMargin = 1;
    int leftMargin = 8;
    float barPitch = 1.0f; ///< pixels per bar of the play line; set by the panel (33)
    int lanesHeight = 615; ///< lowest y of the play line; set by the panel (526)
    int clipTopLimit = -1; ///< set by the panel
    int clipBottomLimit = 528; ///< set by the panel
    int dropZoneTop = -2; ///< set by the panel
    int dropZoneHeight = 531; ///< set by the panel
    int sampleDropZoneX = 302; ///< set by the panel
    int sampleDropZoneWidth = 135; ///< set by the panel
    int loopDropZoneX = 0; ///< set per drag
    int loopDropZoneWidth = 36; ///< set by the panel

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
