/*
 * Checks how clips in the timeline lanes are hovered, dragged, dropped and resized with the mouse.
 * The mouse tests fill a Rig with clips, send pointer steps through a MouseDriver, and then
 * compare dragState(), the model's cells and the undo depth. Two drop tests build a
 * TimelineDragState of their own and ask it directly for its verdict. In the expected lane strings
 * a loop clip has its box id on its first bar, 0 on its further bars and -1 on the bar after its
 * end, unless another clip starts there. rig.cell() takes a column, which is the lane plus 1.
 */
#include "TimelineLanesRig.h"

#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneCells.h"

#include <gtest/gtest.h>

using timelineLanesRig::Rig;

//==============================================================================
TEST (TimelineLanesMouse, EdgeZonesOfLoopClipsShowTheResizeCursor)
{
    Rig rig (16);
    rig.loop (1, 1, 2, 2); // bars 1-2, column 2
    rig.loop (5, 0, 1, 1); // one bar, column 1
    rig.sample (1, 8, 10); // column 9
    rig.loop (0, 2, 3, 1); // bar 0, column 3
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    struct Case
    {
        int x, y, mode;
    };

    // Row r starts at y = 33 * r + 1. For the clip on bars 1-2 the start zone is y 35 to 39,
    // offsets 1 to 5 in row 1, and the end zone is y 92 to 97, offsets 25 to 30 in row 2, which
    // starts at 67. Offset 0 gives mode 1 in row 0 (y 1) but mode 0 in rows 1 and 5 (y 34 and y
    // 166).
    const Case cases[] = {
        { 80, 35, 1 },
        { 80, 39, 1 },
        { 80, 40, 0 },
        { 80, 33, 0 }, // top of bar 1
        { 80, 34, 0 }, // its top pixel belongs to the row above
        { 80, 64, 0 }, // bottom of bar 1: not the last bar
        { 80, 91, 0 },
        { 80, 92, 2 },
        { 80, 97, 2 },
        { 80, 98, 0 }, // bottom of bar 2 and the gap below
        { 50, 166, 0 },
        { 50, 167, 1 },
        { 50, 171, 1 },
        { 50, 191, 2 },
        { 50, 196, 2 },
        { 50, 180, 0 }, // one-bar clip
        { 320, 35, 0 },
        { 320, 64, 0 }, // sample clip
        { 110, 1, 1 },
        { 110, 6, 1 },
        { 110, 7, 0 },
        { 110, 26, 2 },
        { 110, 31, 2 },
        { 110, 32, 0 }, // a clip in row 0
        { 150, 34, 0 }, // empty cell
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty spot, so a mode left over from the case before cannot
        // pass for the result of this one.
        mouse.move ({ 250.0f, 300.0f });
        ASSERT_EQ (lanes.dragState().resizeMode(), 0);
        mouse.move ({ (float) c.x, (float) c.y });
        EXPECT_EQ (lanes.dragState().resizeMode(), c.mode) << c.x << "," << c.y;
        // Checked in both directions: either edge shows the one resize cursor, and mode 0 must not
        // show it.
        EXPECT_EQ (lanes.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor), c.mode != 0)
            << c.x << "," << c.y;
    }
}

TEST (TimelineLanesMouse, APressOnTheTopPixelRowTakesTheClipRunningThroughIt)
{
    Rig rig (40);
    rig.loop (3, 0, 1, 4); // bars 3-6
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    // Pixel 0 lies above the first row, so a press there asks for the bar before the first visible
    // one.
    mouse.press ({ 50.0f, 0.0f });
    EXPECT_FALSE (lanes.dragState().isDragging()) << "bar 0 has no bar above it";
    mouse.release ({ 50.0f, 0.0f });

    // The scroll callback takes pixels: five rows of 33 bring bar 5 to the top, and pixel 0 now
    // stands for bar 4.
    timelineLanesRig::scrollbarOf (lanes).onScroll (5.0f * 33.0f);
    ASSERT_EQ (lanes.view().firstVisibleBar(), 5);
    mouse.press ({ 120.0f, 0.0f });
    EXPECT_FALSE (lanes.dragState().isDragging()) << "an empty lane";
    mouse.release ({ 120.0f, 0.0f });

    mouse.press ({ 50.0f, 0.0f });
    ASSERT_TRUE (lanes.dragState().isDragging());
    // The press lands on bar 4, the second bar of the clip, and still takes the whole clip from
    // its start at bar 3.
    EXPECT_EQ (lanes.dragState().draggedClip().startBar, 3);
    EXPECT_EQ (lanes.view().barUnderPointer(), 4);
    EXPECT_EQ (lanes.view().pressRow(), -1);
    // y 175 is view row 5, which shows bar 10. The clip is held one bar below its start, so it
    // aims at bar 9. Counted in rows the result is the same: from row -1 to row 5 is 6, and 3 + 6
    // = 9.
    mouse.drag ({ 50.0f, 33.0f * 5 + 10 });
    EXPECT_EQ (lanes.dragState().dropBar(), 9) << "six bars below the bar above the view";
    EXPECT_TRUE (lanes.dragState().dropValid());
    mouse.release ({ 50.0f, 33.0f * 5 + 10 });
    EXPECT_EQ (rig.model().getLoopCell (9, 0), 1);
    EXPECT_EQ (rig.model().getLoopClipLength (9, 0), 4);
    // The two earlier presses took no clip and left no snapshot, so the move accounts for the only
    // one.
    EXPECT_EQ (rig.undoDepth(), 1);
}

//==============================================================================
TEST (TimelineLanesDrops, CanDropRefusesEachBrokenRule)
{
    struct Case
    {
        const char* name;
        int fromBar, fromLane; // the dragged clip's cell
        int dropBar, dropLane;
        // In strict mode a loop fits only into the lane of its own group.
        bool strict;
        bool allowed;
    };

    // Loops: box 2 (group 2, 2 bars) at bars 2-3 of lane 1; box 1 at bar 8 of
    // lane 1. Samples: box 10 at bar 2 of lane 8, box 11 at bar 5 of lane 9.
    const Case cases[] = {
        { "loop to a free cell", 2, 1, 10, 1, false, true },
        { "loop one bar down over its own cells", 2, 1, 3, 1, false, true },
        { "loop onto a foreign clip", 2, 1, 7, 1, false, false },
        { "loop past the last bar", 2, 1, 15, 1, false, false },
        { "loop after the last bar", 2, 1, 16, 1, false, false },
        { "loop above bar 0", 2, 1, -1, 1, false, false },
        { "loop into the bar numbers", 2, 1, 5, -1, false, false },
        { "loop into a sample lane", 2, 1, 5, 8, false, false },
        { "loop into another group's lane", 2, 1, 5, 4, false, true },
        { "strict: another group's lane", 2, 1, 5, 4, true, false },
        { "strict: its own lane", 2, 1, 5, 1, true, true },
        { "sample on its own cell", 2, 8, 2, 8, false, true },
        { "sample to a free sample cell", 2, 8, 9, 11, false, true },
        { "sample onto another sample", 2, 8, 5, 9, false, false },
        { "sample into a loop lane", 2, 8, 9, 3, false, false },
        { "a box that is no longer a loop", 12, 0, 13, 0, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case, because the type of box 9 and the strict setting are changed
        // below.
        Rig rig (16);
        // This clip needs one bar more than the bar it is dropped on. Aimed at bar 7 it would
        // cover 7 and 8 and hit box 1; aimed at bar 15 it would need bar 16. Aimed at bar 3 it
        // covers 3 and 4, and the overlap with its own old bar 3 does not count against it.
        rig.loop (2, 1, 2, 2);
        rig.loop (8, 1, 1, 1);
        rig.loop (12, 0, 9, 1);
        rig.sample (2, 8, 10);
        rig.sample (5, 9, 11);
        // Box 9 became a sample box: its clip keeps the loop lane.
        rig.context().projectData[projectIdentifiers::pages][0][8].getDynamicObject()->setProperty (projectIdentifiers::type, 5);
        rig.settings().setProperty (projectIdentifiers::strictMode, c.strict, nullptr);
        auto& lanes = *rig.lanes;
        // Comes after the box type and the setting have changed and before a clip is read from the
        // lanes, so the drag below starts from the final state.
        lanes.updateWarnings (false);

        // The drag state on its own, over the cells the lanes rebuilt.
        TimelineLaneCells cells (rig.context());
        // These cells are a separate object and are given the bar count by hand; the cases at bars
        // 15 and 16 need to know where the last bar is.
        cells.setBarCount (lanes.barCount());
        TimelineDragState drag (cells, rig.settings());
        // The clip is held by its own first bar, so the bar aimed at is the bar it would start on.
        drag.take (lanes.clipAt (c.fromBar, c.fromLane), c.fromBar);
        // Without a real clip in hand the refusal cases could pass for the wrong reason.
        ASSERT_TRUE (drag.draggedClip().active);
        drag.aimAt (c.dropBar, c.dropLane, {});
        EXPECT_EQ (drag.canDrop(), c.allowed);
    }
}

TEST (TimelineLanesDrops, TheSelectionMovesAllOrNothing)
{
    struct Case
    {
        const char* name;
        // The distance the whole selection moves: bars down and lanes right, negative for up and
        // left.
        int bars, lanes;
        bool strict;
        bool allowed;
    };

    // Selected: box 2 at bars 2-3 of lane 1, box 1 at bar 4 of lane 1, box 10
    // at bar 2 of lane 8. Foreign: box 3 at bar 9 of lane 2, box 11 at bar 5 of lane 8.
    const Case cases[] = {
        { "one bar down, into the selection's own cells", 1, 0, false, true },
        { "two bars down", 2, 0, false, true },
        { "one lane right", 0, 1, false, true },
        { "a loop onto a foreign clip", 6, 1, false, false },
        { "a sample onto a foreign sample", 3, 0, false, false },
        { "above bar 0", -3, 0, false, false },
        { "left of the first lane", 0, -2, false, false },
        { "past the last bar", 12, 0, false, false },
        { "a loop into a sample lane", 0, 7, false, false },
        { "strict: a loop into another lane", 0, 1, true, false },
        { "strict: down in their own lanes", 1, 0, true, true },
    };

    // Moved by (6, 1), box 2 would cover bars 8-9 of lane 2 and meet box 3 at bar 9. Moved by 12
    // bars, box 2 would still fit on bars 14-15, but the clip at bar 4 would need bar 16, and that
    // one clip refuses the move for all three.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16);
        rig.loop (2, 1, 2, 2);
        // Box 9 stands directly below box 2. One bar down, box 2 needs bars 3-4, and bar 4 is
        // still taken by box 9, which moves as well. Cells of selected clips therefore have to
        // count as free.
        rig.loop (4, 1, 9, 1);
        rig.sample (2, 8, 10);
        rig.loop (9, 2, 3, 1);
        rig.sample (5, 8, 11);
        rig.settings().setProperty (projectIdentifiers::strictMode, c.strict, nullptr);
        auto& lanes = *rig.lanes;
        testSupport::MouseDriver mouse (lanes);

        // The click order is the order of the selection, so box 2 at 2:1 becomes selected.front(),
        // the clip taken below.
        for (const auto cell : { rig.cell (2, 2), rig.cell (4, 2), rig.cell (2, 9) })
            timelineLanesRig::clickWith (mouse, cell, timelineLanesRig::leftCtrl);

        ASSERT_EQ (rig.selection(), "2:1 4:1 2:8");

        // The drag state on its own: the first selected clip is taken and aimed c.bars, c.lanes away.
        TimelineLaneCells cells (rig.context());
        cells.setBarCount (lanes.barCount());
        TimelineDragState drag (cells, rig.settings());
        const auto& selected = lanes.selection().clips();
        drag.take (selected.front(), selected.front().startBar);
        drag.begin (0, true);
        drag.aimAt (selected.front().startBar + c.bars, selected.front().lane + c.lanes, {});
        // Has to follow aimAt(), since it judges the target just aimed at. Afterwards dropValid()
        // must give the same answer as canDropSelection().
        drag.judgeSelection (selected);
        // The offsets are kept for refused targets too, for example -3 bars, which would put box 2
        // on bar -1.
        ASSERT_EQ (drag.selectionBarOffset(), c.bars);
        ASSERT_EQ (drag.selectionLaneOffset(), c.lanes);
        EXPECT_EQ (drag.canDropSelection (selected), c.allowed);
        EXPECT_EQ (drag.dropValid(), c.allowed);
    }
}

TEST (TimelineLanesDrops, EachEditPushesOneSnapshotADropOnItsOwnCellNone)
{
    Rig rig (16);
    rig.loop (2, 1, 2, 2);
    rig.sample (3, 8, 10);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    int changes = 0;
    // The depth is compared with the callback's own count, so this fails if a change is reported
    // before its snapshot is stored, or reported twice for one snapshot.
    lanes.setOnTimelineChanged ([&] {
        ++changes;
        EXPECT_EQ (rig.undoDepth(), changes) << "after the snapshot";
    });

    // Away and back to its own cell: nothing written, no snapshot.
    const auto before = rig.timelineJson();
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    // The way over bar 6 makes this a drag that returns and not a plain click. The own cell is a
    // valid target, yet dropping there must write nothing.
    mouse.drag (rig.cell (6, 2));
    mouse.drag (rig.cell (2, 2, 18));
    EXPECT_TRUE (lanes.dragState().dropValid());
    mouse.release (rig.cell (2, 2, 18));
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_EQ (rig.timelineJson(), before);

    // The loop clip five bars down.
    timelineLanesRig::dragFromTo (mouse, rig.cell (3, 2), rig.cell (8, 2));
    EXPECT_EQ (rig.undoDepth(), 1);
    // Held by its second bar, bar 3, and released on bar 8, the clip starts on bar 7. It covers
    // bars 7 and 8, and its stop mark moves to bar 9.
    EXPECT_EQ (rig.loops (1), "0,0,0,0,0,0,0,2,0,-1,0,0,0,0,0,0");
    EXPECT_EQ (lanes.clipAt (7, 1).endBar, 8);

    // The sample clip to the last sample lane, two bars up.
    timelineLanesRig::dragFromTo (mouse, rig.cell (3, 9), rig.cell (1, 12));
    EXPECT_EQ (rig.undoDepth(), 2);
    EXPECT_EQ (rig.samples (8), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // A sample takes a single cell, so no stop mark follows it in the lane.
    EXPECT_EQ (rig.samples (11), "0,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (lanes.dragState().isDragging());
    EXPECT_EQ (lanes.dragState().draggedClip().kind, 0);

    // A refused drop writes nothing.
    rig.loop (12, 1, 1, 1);
    // Box 1 was just placed on bar 12, the first of the two bars this clip would need.
    timelineLanesRig::dragFromTo (mouse, rig.cell (7, 2), rig.cell (12, 2));
    EXPECT_EQ (rig.undoDepth(), 2);
}

TEST (TimelineLanesDrops, TheSelectionMovesTogetherIntoItsOwnCells)
{
    Rig rig (16);
    rig.loop (2, 1, 2, 2);
    rig.loop (4, 1, 9, 1);
    rig.sample (2, 8, 10);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    for (const auto cell : { rig.cell (2, 2), rig.cell (4, 2), rig.cell (2, 9) })
        timelineLanesRig::clickWith (mouse, cell, timelineLanesRig::leftCtrl);

    // The drag holds box 9, which is not the first selected clip. The distance is counted from the
    // clip under the pointer and applied to all three.
    timelineLanesRig::dragFromTo (mouse, rig.cell (4, 2), rig.cell (5, 3)); // one bar down, one lane right
    EXPECT_EQ (rig.undoDepth(), 1);
    EXPECT_EQ (rig.loops (1), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // Box 2 now covers bars 3-4. Its stop mark would fall on bar 5, but box 9 starts there and
    // ends it, so the lane has just the mark of box 9 at bar 6.
    EXPECT_EQ (rig.loops (2), "0,0,0,2,0,9,-1,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.samples (9), "0,0,0,10,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.selection(), "3:2 5:2 3:9") << "the selection follows";
    EXPECT_TRUE (lanes.selection().hasFocus());

    // A press on a selected clip that does not move changes nothing.
    mouse.move (rig.cell (5, 3));
    mouse.press (rig.cell (5, 3));
    // The pointer stays inside the pressed cell, so the distance is zero: no snapshot is made, and
    // the selection must not shrink to the pressed clip.
    mouse.drag (rig.cell (5, 3, 16));
    mouse.release (rig.cell (5, 3, 16));
    EXPECT_EQ (rig.undoDepth(), 1);
    EXPECT_EQ (rig.selection(), "3:2 5:2 3:9");
}

TEST (TimelineLanesDrops, ADragWhileTheViewScrollsCountsTheScrolledBars)
{
    Rig rig (40);
    rig.loop (3, 0, 1, 1);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    mouse.move (rig.cell (3, 1));
    mouse.press (rig.cell (3, 1));
    // The view scrolls while the button is held. One row of 33 pixels makes bar 1 the first
    // visible bar, so view row 5 shows bar 6. If the scroll were not counted, the clip would land
    // on bar 5.
    timelineLanesRig::scrollbarOf (lanes).onScroll (33.0f);
    ASSERT_EQ (lanes.view().firstVisibleBar(), 1);
    mouse.drag (rig.cell (5, 1));
    EXPECT_EQ (lanes.dragState().dropBar(), 6);
    mouse.release (rig.cell (5, 1));
    EXPECT_EQ (rig.model().getLoopCell (6, 0), 1);
    EXPECT_EQ (rig.model().getLoopCell (3, 0), 0);
}

TEST (TimelineLanesDrops, OutsideTheLanesNothingIsPlacedLeftOfTheBarNumbersTheClipIsDeleted)
{
    Rig rig (16);
    rig.loop (2, 1, 2, 2);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    int edits = 0;
    // Counts over both drags: the release below the lanes must report no edit, the release over
    // the bar numbers exactly one.
    lanes.setOnEdit ([&edits] { ++edits; });
    const auto before = rig.timelineJson();

    // Over a free cell, then out below the lanes.
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    mouse.drag (rig.cell (8, 2));
    ASSERT_TRUE (lanes.dragState().dropValid());
    // Bar 8 was a valid target a moment ago. Leaving the lanes has to withdraw it, or the release
    // would place the clip there.
    mouse.drag ({ 80.0f, 600.0f });
    EXPECT_FALSE (lanes.dragState().dropTargetVisible());
    mouse.release ({ 80.0f, 600.0f });
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_EQ (rig.timelineJson(), before);
    EXPECT_FALSE (lanes.dragState().isDragging());

    // Onto the bar numbers, released left of x = 20.
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    mouse.drag ({ 15.0f, 80.0f });
    EXPECT_TRUE (lanes.dragState().overDeleteColumn());
    mouse.release ({ 15.0f, 80.0f });
    EXPECT_EQ (edits, 1);
    EXPECT_EQ (rig.undoDepth(), 0) << "the panel deletes, with its own snapshot";
    EXPECT_EQ (rig.timelineJson(), before);
    EXPECT_FALSE (lanes.dragState().overDeleteColumn());
}

//==============================================================================
TEST (TimelineLanesResize, EdgesStopAtTheNeighboursAndTheBoxLength)
{
    struct Case
    {
        const char* name;
        int boxId, bar, length; // the resized clip
        // An offset of 2 lies in the start zone of a row, 28 in the end zone.
        int pressRow, pressY; // where its edge is grabbed (row, y within the row)
        int dragRows;
        // How many bars the grabbed edge can still move outwards. Shrinking has its own bound: one
        // bar always remains.
        int limit;
        const char* lane0;
    };

    // Lane 0 also holds box 9 at bar 8.
    const Case cases[] = {
        { "end edge down to the next clip", 1, 3, 1, 3, 28, 10, 4, "0,0,0,1,0,0,0,0,9,-1,0,0,0,0,0,0" },
        { "end edge up to one bar", 1, 3, 3, 3, 28, -6, 4 - 2, "0,0,0,1,-1,0,0,0,9,-1,0,0,0,0,0,0" },
        { "start edge up to bar 0", 1, 3, 1, 3, 2, -10, 3, "1,0,0,0,-1,0,0,0,9,-1,0,0,0,0,0,0" },
        { "start edge down to one bar", 1, 3, 3, 3, 2, 5, 3, "0,0,0,0,0,1,-1,0,9,-1,0,0,0,0,0,0" },
        { "a one-shot of 2 bars grows to 2", 4, 3, 1, 3, 28, 3, 1, "0,0,0,4,0,-1,0,0,9,-1,0,0,0,0,0,0" },
        { "a one-shot of 2 bars from the top", 4, 3, 1, 3, 2, -3, 1, "0,0,4,0,-1,0,0,0,9,-1,0,0,0,0,0,0" },
        { "an edge that did not move", 1, 3, 1, 3, 28, 0, 4, "0,0,0,1,-1,0,0,0,9,-1,0,0,0,0,0,0" },
    };

    // In the first case bars 4 to 7 are free before box 9, so the limit is 4 and a drag of 10 rows
    // ends at bar 7. With 3 bars the clip already covers 4 and 5, hence 4 - 2. Box 4 is 2 bars
    // long, so its clip of 1 bar has a limit of 1 however much room there is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16);
        rig.loop (c.bar, 0, c.boxId, c.length);
        rig.loop (8, 0, 9, 1);
        auto& lanes = *rig.lanes;
        testSupport::MouseDriver mouse (lanes);
        // The end edge is on the clip's last bar: a clip of 3 bars from bar 3 has it in row 5. The
        // view is not scrolled, so rows and bars are the same.
        const auto row = c.pressRow + (c.pressY > 15 ? c.length - 1 : 0);
        const juce::Point<float> edge { 50.0f, (float) (33 * row + 1 + c.pressY) };

        mouse.move (edge);
        ASSERT_NE (lanes.dragState().resizeMode(), 0);
        mouse.press (edge);
        EXPECT_EQ (lanes.dragState().resizeLimit(), c.limit);
        mouse.drag (edge.translated (0.0f, 33.0f * (float) c.dragRows));
        mouse.release (edge.translated (0.0f, 33.0f * (float) c.dragRows));

        EXPECT_EQ (rig.loops (0), c.lane0);
        EXPECT_EQ (rig.undoDepth(), 1) << "one snapshot, also without a move";
        EXPECT_EQ (lanes.dragState().resizeMode(), 0);
        EXPECT_EQ (lanes.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor), true);
    }
}

TEST (TimelineLanesResize, AnEdgeInsideASelectionResizesThatClipAndKeepsTheSelection)
{
    Rig rig (16);
    rig.loop (2, 0, 1, 1);
    rig.loop (2, 1, 2, 2);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    timelineLanesRig::clickWith (mouse, rig.cell (2, 1), timelineLanesRig::leftCtrl);
    timelineLanesRig::clickWith (mouse, rig.cell (2, 2), timelineLanesRig::leftCtrl);
    ASSERT_EQ (rig.selection(), "2:0 2:1");

    // Row 2 starts at y 67, and 28 below that lies in the end zone of the clip in lane 0.
    const juce::Point<float> bottomEdge { 50.0f, 33.0f * 2 + 1 + 28 };
    mouse.move (bottomEdge);
    ASSERT_EQ (lanes.dragState().resizeMode(), 2);
    mouse.press (bottomEdge);
    // Both clips are selected, but a press on an edge resizes one clip and must not start a move
    // of the selection.
    EXPECT_FALSE (lanes.dragState().isDraggingSelection());
    // Bars 3 to 15 are free below the clip: 15 - 2 = 13.
    EXPECT_EQ (lanes.dragState().resizeLimit(), 13);
    mouse.drag (bottomEdge.translated (0.0f, 66.0f));
    mouse.release (bottomEdge.translated (0.0f, 66.0f));

    EXPECT_EQ (rig.model().getLoopClipLength (2, 0), 3);
    EXPECT_EQ (rig.loops (1), "0,0,2,0,-1,0,0,0,0,0,0,0,0,0,0,0") << "the other clip stays";
    EXPECT_EQ (rig.selection(), "2:0 2:1");
    // The selection's entry has to follow the new length: two rows further, the last bar goes from
    // 2 to 4. A stale entry would give later actions the old end.
    EXPECT_EQ (lanes.selection().clips().front().endBar, 4);
    EXPECT_TRUE (lanes.selection().hasFocus());
    EXPECT_EQ (rig.undoDepth(), 1);
}
