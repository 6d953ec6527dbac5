/*
 * Pins down the arithmetic that maps lane pixels to columns and rows and back, using literal
 * numbers for the default layout and for layouts with other sizes. It also covers the length of a
 * clip in bars, the two rounding helpers and the sizes derived from cell, gap and margins.
 */
#include "ui/timeline/TimelineLaneGeometry.h"

#include <gtest/gtest.h>

#include <utility>

//==============================================================================
TEST (TimelineLaneGeometry, ColumnsAndRowsIncludeTheGapAfterTheirCell)
{
    const TimelineLaneGeometry geometry;

    // The pitch is 33, a cell of 30 plus a gap of 3. The pixel on a boundary belongs to the
    // earlier column: 8 + 33 = 41 is still column 0, although column 1 is drawn from 41. Rows
    // behave alike at 34, and -1 means outside.
    const std::pair<int, int> columns[] = { { 7, -1 }, { 8, 0 }, { 41, 0 }, { 42, 1 }, { 437, 12 }, { 438, -1 }, { -5, -1 } };

    for (const auto& [x, column] : columns)
        EXPECT_EQ (geometry.columnAt (x), column) << "x " << x;

    const std::pair<int, int> rows[] = { { 0, -1 }, { 1, 0 }, { 34, 0 }, { 35, 1 }, { 529, 15 }, { 530, -1 } };

    for (const auto& [y, row] : rows)
        EXPECT_EQ (geometry.rowAt (y), row) << "y " << y;
}

TEST (TimelineLaneGeometry, RowsEndWithTheVisibleBars)
{
    const TimelineLaneGeometry geometry (30.0f, 30.0f, 3.0f, 1, 8, 4);

    // Four rows end at 1 + 4 * 33 = 133, which still counts as row 3.
    EXPECT_EQ (geometry.rowAt (133), 3);
    EXPECT_EQ (geometry.rowAt (134), -1);
}

TEST (TimelineLaneGeometry, EdgesSpansAndZones)
{
    const TimelineLaneGeometry geometry;

    struct Case
    {
        int index, columnX, rowY, rowBottom, spanHeight, loopZoneX;
    };

    // For index 3: the column starts at 8 + 3 * 33 = 107, the row at 1 + 99 = 100 and ends 30
    // lower; a span of three bars drops the last gap, 99 - 3 = 96; the loop zone starts one gap
    // before the column, at 104.
    const Case cases[] = {
        { 1, 41, 34, 64, 30, 38 },
        { 3, 107, 100, 130, 96, 104 },
        { 8, 272, 265, 295, 261, 269 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (geometry.columnX (c.index), c.columnX);
        EXPECT_EQ (geometry.rowY (c.index), c.rowY);
        EXPECT_EQ (geometry.rowBottom (c.index), c.rowBottom);
        EXPECT_EQ (geometry.spanHeight (c.index), c.spanHeight);
        EXPECT_EQ (geometry.loopZoneX (c.index), c.loopZoneX);
    }
}

TEST (TimelineLaneGeometry, BarsOfAClipAndRounding)
{
    TimelineClip clip (2, 0);
    // The end bar is inclusive: 4 - 2 + 1 = 3.
    clip.endBar = 4;
    EXPECT_EQ (TimelineLaneGeometry::barsOf (clip), 3);
    clip.endBar = 1; // an end before the start still covers its own bar
    EXPECT_EQ (TimelineLaneGeometry::barsOf (clip), 1);

    EXPECT_EQ (TimelineLaneGeometry::roundAway (2.5), 3);
    EXPECT_EQ (TimelineLaneGeometry::roundAway (-2.5), -3);
    // Halves go to the even neighbour here, so 2.5 falls while 3.5 rises.
    EXPECT_EQ (TimelineLaneGeometry::roundEven (2.5), 2);
    EXPECT_EQ (TimelineLaneGeometry::roundEven (3.5), 4);
    EXPECT_EQ (TimelineLaneGeometry::roundEven (-2.5), -2);
}

TEST (TimelineLaneGeometry, DerivedSizesFollowTheBaseSizes)
{
    struct Case
    {
        const char* name;
        TimelineLaneGeometry geometry;
        float pitch;
        int lanesHeight, clipBottomLimit, dropZoneHeight, sampleDropZoneX, sampleDropZoneWidth, loopDropZoneWidth;
    };

    // The last case changes every base size, so a hard-coded default would show: pitch 20 + 4 =
    // 24, lanes height 3 + 10 * 24 - 4 = 239, and a sample zone starting one gap before column 9,
    // at 10 + 9 * 34 - 4 = 312.
    const Case cases[] = {
        { "the arranger's lanes", TimelineLaneGeometry(), 33.0f, 526, 528, 531, 302, 135, 36 },
        { "four visible bars", TimelineLaneGeometry (30.0f, 30.0f, 3.0f, 1, 8, 4), 33.0f, 130, 132, 135, 302, 135, 36 },
        { "wider gaps, lower cells", TimelineLaneGeometry (30.0f, 20.0f, 4.0f, 3, 10, 10), 24.0f, 239, 241, 244, 312, 140, 38 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& g = c.geometry;
        EXPECT_FLOAT_EQ (g.barPitch, c.pitch);
        EXPECT_FLOAT_EQ (g.rowPitch, c.pitch);
        EXPECT_EQ (g.lanesHeight, c.lanesHeight);
        EXPECT_EQ (g.clipTopLimit, g.topMargin - 2);
        EXPECT_EQ (g.clipBottomLimit, c.clipBottomLimit);
        EXPECT_EQ (g.dropZoneTop, -2);
        EXPECT_EQ (g.dropZoneHeight, c.dropZoneHeight);
        EXPECT_EQ (g.sampleDropZoneX, c.sampleDropZoneX);
        EXPECT_EQ (g.sampleDropZoneWidth, c.sampleDropZoneWidth);
        EXPECT_EQ (g.loopDropZoneWidth, c.loopDropZoneWidth);
    }
}
