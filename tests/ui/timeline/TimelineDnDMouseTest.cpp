/*
 * Drives the timeline lanes with simulated mouse input and checks the cells, selection, markers
 * and undo depth that result. A typical test builds a Rig with a number of bars, places clips with
 * loop and sample, sends mouse events to rig.lanes, then reads back the lanes' fields and the
 * Rig's text dumps. Bars and lanes count from 0, but rig.cell takes a column one higher than the
 * lane, so lane 1 is column 2. Rows are 33 pixels high and begin at y = 1. Edge tests hover before
 * they press, because the move is what sets resizeMode.
 */
#include "TimelineLanesRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace timelineDnDMouseTest
{
namespace
{
using timelineLanesRig::Rig;

const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
// JUCE keeps buttons and keys in one ModifierKeys value, so the button flag has to be combined
// with the key; the key alone would describe a press with no button held.
const juce::ModifierKeys leftCtrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

/** A press and a release at p with the keys held. */
void clickWith (testSupport::MouseDriver& mouse, juce::Point<float> p, juce::ModifierKeys mods)
{
    // Unlike dragFromTo, this sends no separate move before the press. A test that needs the edge
    // state of a hover has to move the mouse itself.
    mouse.pressWith (p, mods);
    mouse.release (p);
}

/** A hover, press, drag and release from a to b. */
void dragFromTo (testSupport::MouseDriver& mouse, juce::Point<float> a, juce::Point<float> b)
{
    mouse.move (a);
    mouse.press (a);
    // The halfway point gives the lanes an intermediate target first, so the result has to follow
    // the last drag position and not the first one.
    mouse.drag ({ (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f });
    mouse.drag (b);
    mouse.release (b);
}

/** A box object as the grid hands it over. */
juce::var box (const char* json)
{
    return testSupport::parseJson (json);
}
} // namespace
} // namespace timelineDnDMouseTest

using timelineDnDMouseTest::Rig;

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

    // A pixel position in the lanes and the resizeMode expected there: 0 for no edge, 1 for the
    // start edge, 2 for the end edge.
    struct Case
    {
        int x, y, mode;
    };

    // Measured from the row's top at 33 * bar + 1, offsets 1 to 5 are the start edge and 25 to 30
    // the end edge. Bar 1 begins at 34, so y = 35 to 39 gives 1; bar 2 begins at 67, so y = 92 to
    // 97 gives 2. Offset 0 counts as the row above, except in row 0, where y = 1 already gives 1.
    // Sample clips have no edges.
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
        // An empty cell resets the hover before each case. Without it, a case that expects the
        // same mode as the one before could pass on a stale value.
        mouse.move ({ 250.0f, 300.0f });
        ASSERT_EQ (lanes.resizeMode, 0);
        mouse.move ({ (float) c.x, (float) c.y });
        EXPECT_EQ (lanes.resizeMode, c.mode) << c.x << "," << c.y;
        // Compared in both directions: the resize cursor has to appear on an edge and has to be
        // gone everywhere else.
        EXPECT_EQ (lanes.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor), c.mode != 0)
            << c.x << "," << c.y;
    }
}

//==============================================================================
TEST (TimelineLanesSelection, AClickSelectsAndShowsTheBoxASecondClickClears)
{
    Rig rig (16);
    rig.loop (2, 0, 512, 2); // a copy of box 512 (id 1024)
    rig.sample (4, 9, 10);
    auto& lanes = *rig.lanes;
    timelineLanesRig::RefreshCounter refreshes (rig.context());
    int changed = 0, cleared = 0;
    lanes.onSelectionChanged = [&changed] { ++changed; };
    lanes.onSelectionCleared = [&cleared] { ++cleared; };
    testSupport::MouseDriver mouse (lanes);

    // The placed clip carries the copy's id, while the highlight below has to lead back to box 512
    // itself.
    ASSERT_EQ (lanes.clipAt (2, 0).slotId, 1024);
    mouse.click (rig.cell (3, 1)); // the clip's second bar
    EXPECT_TRUE (lanes.hasFocus);
    EXPECT_EQ (rig.selection(), "2:0");
    // Pages hold 64 boxes in rows of 8, and the highlight reads column, row. Box 512 is index 511:
    // 511 / 64 = page 7, and the remainder 63 is column 7, row 7.
    EXPECT_EQ (rig.highlight(), "7,7") << "box 512: last cell of page 7";
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::pageNo], 7);
    EXPECT_EQ (refreshes.count, 1);
    EXPECT_EQ (changed, 1);

    // This is the clip's other bar, not the cell clicked before. The second click is recognised by
    // clip, so any bar of a focused clip clears it.
    mouse.click (rig.cell (2, 1));
    EXPECT_FALSE (lanes.hasFocus);
    EXPECT_EQ (rig.selection(), "");
    EXPECT_EQ (rig.highlight(), "-");
    EXPECT_EQ (cleared, 1);
    EXPECT_EQ (refreshes.count, 2);

    // Index 9 is column 9 % 8 = 1, row 9 / 8 = 1. The page setting has to come back from 7 to 0 as
    // well.
    mouse.click (rig.cell (4, 10)); // the sample clip: box 10 is page 0, pad 9
    EXPECT_EQ (rig.selection(), "4:9");
    EXPECT_EQ (rig.highlight(), "1,1");
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::pageNo], 0);

    mouse.click (rig.cell (7, 5)); // an empty cell
    EXPECT_TRUE (lanes.hasFocus);
    EXPECT_EQ (rig.selection(), "");
    // Focus and selection are separate: an empty cell takes the focus, with its bar and lane kept
    // in focusClip, while the selection stays empty.
    EXPECT_EQ (lanes.focusClip.startBar, 7);
    EXPECT_EQ (lanes.focusClip.lane, 4);
    EXPECT_EQ (rig.highlight(), "-");

    mouse.click (rig.cell (7, 5));
    EXPECT_FALSE (lanes.hasFocus) << "a second click on the focused cell";
}

TEST (TimelineLanesSelection, CtrlTogglesShiftTakesTheRectangle)
{
    Rig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.loop (1, 1, 2, 4); // bars 1-4: a long clip inside the rectangle
    rig.loop (5, 2, 3, 1);
    rig.sample (2, 8, 10);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    using timelineDnDMouseTest::clickWith;

    clickWith (mouse, rig.cell (0, 1), timelineDnDMouseTest::leftCtrl);
    clickWith (mouse, rig.cell (5, 3), timelineDnDMouseTest::leftCtrl);
    EXPECT_EQ (rig.selection(), "0:0 5:2");
    EXPECT_EQ (rig.highlight(), "-") << "two clips";
    EXPECT_EQ (lanes.focusClip.startBar, 5);

    // A ctrl click on a selected clip takes it out again. With a single clip left the grid
    // highlight returns, since it is shown for one clip but not for two.
    clickWith (mouse, rig.cell (0, 1), timelineDnDMouseTest::leftCtrl);
    EXPECT_EQ (rig.selection(), "5:2");
    EXPECT_EQ (rig.highlight(), "2,0") << "box 3";

    clickWith (mouse, rig.cell (5, 3), timelineDnDMouseTest::leftCtrl);
    EXPECT_EQ (rig.selection(), "");
    EXPECT_FALSE (lanes.hasFocus) << "the last one went";

    clickWith (mouse, rig.cell (9, 4), timelineDnDMouseTest::leftCtrl);
    EXPECT_TRUE (lanes.hasFocus) << "an empty cell: a plain click";
    EXPECT_EQ (lanes.focusClip.startBar, 9);

    // The plain click sets the corner from which the shift click spans its rectangle, here bars 0
    // to 5 and lanes 0 to 2. The sample clip in lane 8 lies outside it.
    mouse.click (rig.cell (0, 1));
    clickWith (mouse, rig.cell (5, 3), timelineDnDMouseTest::leftShift);
    EXPECT_EQ (rig.selection(), "0:0 1:1 5:2") << "the long clip once";
    EXPECT_EQ (lanes.focusClip.startBar, 5);

    // The shift click moved the focus to bar 5, so the corner has to be set anew. The wider
    // rectangle reaches lane 8 and picks up the sample clip too.
    mouse.click (rig.cell (0, 1));
    clickWith (mouse, rig.cell (5, 9), timelineDnDMouseTest::leftShift);
    EXPECT_EQ (rig.selection(), "0:0 1:1 2:8 5:2");
}

TEST (TimelineLanesSelection, TheRubberBand)
{
    Rig rig (16);
    rig.loop (1, 1, 2, 4);
    rig.sample (3, 9, 10);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    mouse.pressWith (rig.cell (0, 1), timelineDnDMouseTest::right);
    mouse.drag (rig.cell (5, 10));
    // The band is checked while the button is still down, because the release ends it and turns it
    // into the selection.
    EXPECT_TRUE (lanes.rubberBandActive);
    EXPECT_EQ (lanes.rubberBandEndBar, 5);
    EXPECT_EQ (lanes.rubberBandEndLane, 9);
    mouse.release (rig.cell (5, 10));
    EXPECT_FALSE (lanes.rubberBandActive);
    // The loop clip covers bars 1 to 4 but is listed once, by its start bar, next to the sample
    // clip.
    EXPECT_EQ (rig.selection(), "1:1 3:9");
    EXPECT_TRUE (lanes.hasFocus);
    EXPECT_EQ (lanes.focusClip.lane, 9);

    mouse.pressWith (rig.cell (8, 1), timelineDnDMouseTest::right);
    mouse.drag (rig.cell (12, 12));
    mouse.release (rig.cell (12, 12));
    EXPECT_EQ (rig.selection(), "");
    EXPECT_FALSE (lanes.hasFocus) << "an empty band clears";

    // A right click without a drag acts as a band of one cell and selects the clip under it.
    timelineDnDMouseTest::clickWith (mouse, rig.cell (3, 10), timelineDnDMouseTest::right);
    EXPECT_EQ (rig.selection(), "3:9");
    // The flag is still set after the release, so it tells which button was used last and not
    // whether it is held now.
    EXPECT_TRUE (lanes.rightButtonDown);
    EXPECT_EQ (rig.highlight(), "1,1");
}

//==============================================================================
TEST (TimelineLanesDrops, CanDropRefusesEachBrokenRule)
{
    struct Case
    {
        const char* name;
        int fromBar, fromLane; // the dragged clip's cell
        // The cell where the clip's first bar would land. Box 2 needs two bars: from bar 7 it
        // takes 7 and 8 and hits box 1, and from bar 15 it would need bar 16, while 16 bars end at
        // 15.
        int dropBar, dropLane;
        // In strict mode a loop has to stay in the lane of its own group: box 2 is accepted in
        // lane 1 and refused in lane 4, which it may enter when strict is off.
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
        // A new Rig per case keeps the changed page data, the strict setting and the drag fields
        // of one case out of the next.
        Rig rig (16);
        rig.loop (2, 1, 2, 2);
        rig.loop (8, 1, 1, 1);
        rig.loop (12, 0, 9, 1);
        rig.sample (2, 8, 10);
        rig.sample (5, 9, 11);
        // Box 9 became a sample box: its clip keeps the loop lane.
        rig.context().projectData[projectIdentifiers::pages][0][8].getDynamicObject()->setProperty (projectIdentifiers::type, 5);
        rig.settings().setProperty (projectIdentifiers::strictMode, c.strict, nullptr);
        auto& lanes = *rig.lanes;
        lanes.updateWarnings (false);

        // canDrop reads the dragged clip and the target from these fields, so the rule is tested
        // directly, without mouse events.
        lanes.draggedClip = lanes.clipAt (c.fromBar, c.fromLane);
        // With an inactive clip the cases that expect a refusal could pass for the wrong reason.
        ASSERT_TRUE (lanes.draggedClip.active);
        lanes.dropBar = c.dropBar;
        lanes.dropLane = c.dropLane;
        EXPECT_EQ (lanes.canDrop(), c.allowed);
    }
}

TEST (TimelineLanesDrops, TheSelectionMovesAllOrNothing)
{
    struct Case
    {
        const char* name;
        // Added to the position of each selected clip. Six bars and one lane put box 2 on bars 8
        // and 9 of lane 2, where box 3 holds bar 9. Twelve bars leave box 2 on 14 and 15 but push
        // the clip at bar 4 to bar 16, past the end. One clip that does not fit refuses the whole
        // move.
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16);
        rig.loop (2, 1, 2, 2);
        // This clip follows box 2 directly. One bar down, box 2 covers bars 3 and 4, so it lands
        // on a cell that this clip leaves in the same move. Cells held by the selection itself
        // must therefore not count as occupied.
        rig.loop (4, 1, 9, 1);
        rig.sample (2, 8, 10);
        rig.loop (9, 2, 3, 1);
        rig.sample (5, 8, 11);
        rig.settings().setProperty (projectIdentifiers::strictMode, c.strict, nullptr);
        auto& lanes = *rig.lanes;
        testSupport::MouseDriver mouse (lanes);

        for (const auto cell : { rig.cell (2, 2), rig.cell (4, 2), rig.cell (2, 9) })
            timelineDnDMouseTest::clickWith (mouse, cell, timelineDnDMouseTest::leftCtrl);

        ASSERT_EQ (rig.selection(), "2:1 4:1 2:8");
        // The offsets are written by hand in place of a drag, since canDropSelection takes the
        // distance from them.
        lanes.selectionBarOffset = c.bars;
        lanes.selectionLaneOffset = c.lanes;
        EXPECT_EQ (lanes.canDropSelection(), c.allowed);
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
    lanes.onTimelineChanged = [&] {
        ++changes;
        // Checked inside the callback: the n-th change has to find n snapshots, which proves that
        // the snapshot was pushed before the change was announced.
        EXPECT_EQ (rig.undoDepth(), changes) << "after the snapshot";
    };

    // Away and back to its own cell: nothing written, no snapshot.
    const auto before = rig.timelineJson();
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    mouse.drag (rig.cell (6, 2));
    mouse.drag (rig.cell (2, 2, 18));
    // The clip's own cell is a valid target. The missing snapshot below therefore comes from the
    // unchanged position and not from a refused drop.
    EXPECT_TRUE (lanes.dropValid);
    mouse.release (rig.cell (2, 2, 18));
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_EQ (rig.timelineJson(), before);

    // The loop clip five bars down.
    timelineDnDMouseTest::dragFromTo (mouse, rig.cell (3, 2), rig.cell (8, 2));
    // The clip was grabbed on its second bar, so the drop at bar 8 starts it at 8 - 1 = 7. In the
    // dump a start cell holds the box id, further bars hold 0, and -1 after the last bar is the
    // stop mark. The old start at bar 2 and the stop mark at bar 4 are gone.
    EXPECT_EQ (rig.undoDepth(), 1);
    EXPECT_EQ (rig.loops (1), "0,0,0,0,0,0,0,2,0,-1,0,0,0,0,0,0");
    EXPECT_EQ (lanes.clipAt (7, 1).endBar, 8);

    // The sample clip to the last sample lane, two bars up.
    timelineDnDMouseTest::dragFromTo (mouse, rig.cell (3, 9), rig.cell (1, 12));
    // A sample clip is a single cell with no stop mark, so the move empties one cell and fills
    // another. Column 12 is lane 11.
    EXPECT_EQ (rig.undoDepth(), 2);
    EXPECT_EQ (rig.samples (8), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.samples (11), "0,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (changes, 2);
    EXPECT_FALSE (lanes.dragging);
    EXPECT_EQ (lanes.draggedClip.kind, 0);

    // A refused drop writes nothing.
    rig.loop (12, 1, 1, 1);
    // The two-bar clip would need bars 12 and 13, and bar 12 is now taken. The depth stays at the
    // 2 snapshots of the accepted drops.
    timelineDnDMouseTest::dragFromTo (mouse, rig.cell (7, 2), rig.cell (12, 2));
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
        timelineDnDMouseTest::clickWith (mouse, cell, timelineDnDMouseTest::leftCtrl);

    timelineDnDMouseTest::dragFromTo (mouse, rig.cell (4, 2), rig.cell (5, 3)); // one bar down, one lane right
    // Three clips moved, but the move is one edit and one undo step takes it back.
    EXPECT_EQ (rig.undoDepth(), 1);
    EXPECT_EQ (rig.loops (1), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // There is no stop mark between box 2 and box 9: the start of the next clip at bar 5 already
    // ends the one before it. Only the last clip needs the -1.
    EXPECT_EQ (rig.loops (2), "0,0,0,2,0,9,-1,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.samples (9), "0,0,0,10,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.selection(), "3:2 5:2 3:9") << "the selection follows";
    EXPECT_TRUE (lanes.hasFocus);

    // A press on a selected clip that does not move changes nothing.
    mouse.move (rig.cell (5, 3));
    mouse.press (rig.cell (5, 3));
    // The pointer stays in the cell where it was pressed, so both offsets are zero and the drop
    // counts as no move.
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
    // One row is 33 pixels, so this scrolls by one bar while the button is held.
    lanes.scrollbarV.onScroll (33.0f);
    ASSERT_EQ (lanes.firstVisibleBar, 1);
    mouse.drag (rig.cell (5, 1));
    // Row 5 now shows bar 6. The pointer moved two rows and the view one bar, so the clip goes
    // from bar 3 to 3 + 2 + 1 = 6; counting rows alone would give 5.
    EXPECT_EQ (lanes.dropBar, 6);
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
    // Counts the calls made when a clip is released on the delete column. The lanes just report it
    // there and leave the cells as they are.
    lanes.setOnEdit ([&edits] { ++edits; });
    const auto before = rig.timelineJson();

    // Over a free cell, then out below the lanes.
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    mouse.drag (rig.cell (8, 2));
    // The target has to be valid first. The release further down then shows that leaving the lanes
    // drops this earlier target instead of using it.
    ASSERT_TRUE (lanes.dropValid);
    mouse.drag ({ 80.0f, 600.0f });
    EXPECT_FALSE (lanes.dropTargetVisible);
    mouse.release ({ 80.0f, 600.0f });
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_EQ (rig.timelineJson(), before);
    EXPECT_FALSE (lanes.dragging);

    // Onto the bar numbers, released left of x = 20.
    mouse.move (rig.cell (2, 2));
    mouse.press (rig.cell (2, 2));
    mouse.drag ({ 15.0f, 80.0f });
    // The flag is on while the pointer is over the column and has to be off again after the
    // release.
    EXPECT_TRUE (lanes.overDeleteColumn);
    mouse.release ({ 15.0f, 80.0f });
    EXPECT_EQ (edits, 1);
    EXPECT_EQ (rig.undoDepth(), 0) << "the panel deletes, with its own snapshot";
    EXPECT_EQ (rig.timelineJson(), before);
    EXPECT_FALSE (lanes.overDeleteColumn);
}

//==============================================================================
TEST (TimelineLanesResize, EdgesStopAtTheNeighboursAndTheBoxLength)
{
    struct Case
    {
        const char* name;
        int boxId, bar, length; // the resized clip
        // pressRow is the clip's first bar and pressY the offset in the row: 2 lies in the start
        // edge zone, 28 in the end edge zone.
        int pressRow, pressY; // where its edge is grabbed (row, y within the row)
        int dragRows;
        // How many bars the clip can still grow at the grabbed edge. From bar 3 with one bar, bars
        // 4 to 7 are free before box 9, so the limit is 4; with three bars, 6 and 7 remain, so it
        // is 2. The start edge has bars 0 to 2 above it, which gives 3. A one-shot of 2 bars
        // placed with one bar can gain 1.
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16);
        rig.loop (c.bar, 0, c.boxId, c.length);
        rig.loop (8, 0, 9, 1);
        auto& lanes = *rig.lanes;
        testSupport::MouseDriver mouse (lanes);
        // The end edge lies in the clip's last bar. For three bars from bar 3 with offset 28 this
        // gives row 3 + 2 = 5 and y = 33 * 5 + 1 + 28 = 194.
        const auto row = c.pressRow + (c.pressY > 15 ? c.length - 1 : 0);
        const juce::Point<float> edge { 50.0f, (float) (33 * row + 1 + c.pressY) };

        mouse.move (edge);
        ASSERT_NE (lanes.resizeMode, 0);
        mouse.press (edge);
        EXPECT_EQ (lanes.resizeLimit, c.limit);
        // Several drags go further than allowed, so the result shows the clamping: 10 rows down
        // with a limit of 4 ends at bar 7, and 6 rows up on a three-bar clip still leaves one bar.
        mouse.drag (edge.translated (0.0f, 33.0f * (float) c.dragRows));
        mouse.release (edge.translated (0.0f, 33.0f * (float) c.dragRows));

        EXPECT_EQ (rig.loops (0), c.lane0);
        EXPECT_EQ (rig.undoDepth(), 1) << "one snapshot, also without a move";
        EXPECT_EQ (lanes.resizeMode, 0);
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

    timelineDnDMouseTest::clickWith (mouse, rig.cell (2, 1), timelineDnDMouseTest::leftCtrl);
    timelineDnDMouseTest::clickWith (mouse, rig.cell (2, 2), timelineDnDMouseTest::leftCtrl);
    ASSERT_EQ (rig.selection(), "2:0 2:1");

    const juce::Point<float> bottomEdge { 50.0f, 33.0f * 2 + 1 + 28 };
    mouse.move (bottomEdge);
    ASSERT_EQ (lanes.resizeMode, 2);
    mouse.press (bottomEdge);
    // The edge takes precedence over the selection: the press starts a resize of one clip and not
    // a move of both.
    EXPECT_FALSE (lanes.draggingSelection);
    // The clip holds bar 2 alone and its lane is otherwise empty, so bars 3 to 15 are free: 13.
    EXPECT_EQ (lanes.resizeLimit, 13);
    // 66 pixels are two rows, which moves the end from bar 2 to bar 4 and makes the clip three
    // bars long.
    mouse.drag (bottomEdge.translated (0.0f, 66.0f));
    mouse.release (bottomEdge.translated (0.0f, 66.0f));

    EXPECT_EQ (rig.model().getLoopClipLength (2, 0), 3);
    EXPECT_EQ (rig.loops (1), "0,0,2,0,-1,0,0,0,0,0,0,0,0,0,0,0") << "the other clip stays";
    EXPECT_EQ (rig.selection(), "2:0 2:1");
    // The selection keeps its own record of the clip, and that record has to take the new end as
    // well, or it would describe the old length.
    EXPECT_EQ (lanes.selectedClips.front().endBar, 4);
    EXPECT_TRUE (lanes.hasFocus);
    EXPECT_EQ (rig.undoDepth(), 1);
}

//==============================================================================
TEST (TimelineLanesMarkers, TheStartAndEndHandles)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    auto& settings = rig.settings();
    testSupport::MouseDriver mouse (lanes);

    // Each step: paint (the handles act on the markers last painted), hover, click.
    const auto clickHandle = [&] (int row, int yInRow) {
        testSupport::renderComponent (lanes);
        // At x = 10 an offset of 5 hits the start handle and 25 the end handle; the middle of the
        // row, 15 and 16, hits neither.
        const juce::Point<float> p { 10.0f, (float) (33 * row + 1 + yInRow) };
        mouse.move (p);
        mouse.click (p);
    };

    struct Step
    {
        int row, y;
        bool startActive;
        int start;
        bool endActive;
        int end;
    };

    // The steps share one Rig, so each begins with the markers the previous one left and their
    // order matters. The end is stored as the bar after the clicked row: row 10 gives 11.
    // Switching a marker off clears its flag but keeps its position, which is why 6 and 13 stay in
    // later rows.
    const Step steps[] = {
        { 8, 15, false, 0, false, 0 }, // the middle of a row hovers neither handle
        { 8, 16, false, 0, false, 0 },
        { 3, 5, true, 3, false, 0 }, // start marker on at bar 3
        { 6, 5, true, 6, false, 0 }, // moved
        { 6, 5, false, 6, false, 0 }, // its own bar: off
        { 10, 25, false, 6, true, 11 }, // end marker on below bar 10
        { 12, 25, false, 6, true, 13 }, // moved
        { 12, 25, false, 6, false, 13 }, // its own bar: off
        { 4, 5, true, 4, false, 13 },
        { 0, 5, false, 4, false, 13 }, // bar 0 switches the start off
        { 15, 25, false, 4, false, 13 }, // the last bar keeps the end off
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.row) + "/" + juce::String (s.y));
        clickHandle (s.row, s.y);
        EXPECT_EQ ((bool) settings.getProperty (projectIdentifiers::timelineStartActive, false), s.startActive);
        EXPECT_EQ ((int) settings.getProperty (projectIdentifiers::timelineStart, 0), s.start);
        EXPECT_EQ ((bool) settings.getProperty (projectIdentifiers::timelineEndActive, false), s.endActive);
        EXPECT_EQ ((int) settings.getProperty (projectIdentifiers::timelineEnd, 0), s.end);
    }

    // The last step clicked the final bar with the end marker already off. Here it is switched on
    // first, to show that the same click also turns it off.
    settings.setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
    settings.setProperty (projectIdentifiers::timelineEnd, 13, nullptr);
    clickHandle (15, 25);
    EXPECT_FALSE ((bool) settings[projectIdentifiers::timelineEndActive]) << "the end handle in the last bar";
}

TEST (TimelineLanesMarkers, TheCueStripStoppedAndRunning)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    auto& settings = rig.settings();
    testSupport::MouseDriver mouse (lanes);
    // -1 is no valid bar, so it stands for a callback that was not called.
    double picked = -1.0;
    lanes.onCuePicked = [&picked] (double bar) { picked = bar; };

    // y = 208 lies in row 6. x = 30 is the cue strip, to the right of the handles at x = 10.
    mouse.click ({ 30.0f, 33.0f * 6 + 10 });
    EXPECT_TRUE ((bool) settings[projectIdentifiers::timelineTempStartActive]);
    // While stopped the position is stored as a double; the click during playback below stores an
    // int. The event texts further down show the difference as 6.0 and 9.
    EXPECT_TRUE (settings[projectIdentifiers::timelineTempStart].isDouble());
    EXPECT_EQ ((double) settings[projectIdentifiers::timelineTempStart], 6.0);
    EXPECT_EQ (lanes.playPosition, 6.0);
    EXPECT_EQ (picked, 6.0);

    // The own transport runs: stop, write, start again.
    auto& processor = rig.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The order matters: the processor is prepared, the play event is sent, and one processed
    // block lets the player publish a running transport. The lanes take that over in
    // timerCallback, and without it the click would be handled as if stopped.
    processor.prepareToPlay (44100.0, 512);
    settings.setProperty (projectIdentifiers::panelType, 1, nullptr);
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    lanes.timerCallback();
    ASSERT_TRUE (lanes.transportPlaying);

    std::vector<std::string> seen;
    // Each event is recorded with the cue position stored at that moment, so one list shows both
    // the order of the events and whether the write came before or after them.
    const auto id = PlayerEventBus::subscribe ([&] (PlayerEvent& e) {
        seen.push_back (std::to_string (e.type) + " " + std::to_string (e.value) + " " + std::to_string (e.boxId) + " "
                        + std::to_string (e.extra) + " " + std::to_string (e.page) + " start "
                        + settings[projectIdentifiers::timelineTempStart].toString().toStdString());
    });
    picked = -1.0;
    mouse.click ({ 30.0f, 33.0f * 9 + 10 });
    // The subscriber holds references to locals of this test, so it has to be removed before they
    // go out of scope.
    PlayerEventBus::unsubscribe (id);

    // The players answer with events of their own, nested inside these.
    ASSERT_FALSE (seen.empty());
    EXPECT_EQ (seen.front(), "3 1 0 0 0 start 6.0") << "stop first, before the write";
    // Searched by type instead of by a fixed index, because nested events can sit between the stop
    // and the start.
    const auto firstStart = std::find_if (seen.begin(), seen.end(), [] (const std::string& s) { return s.rfind ("1 ", 0) == 0; });
    ASSERT_NE (firstStart, seen.end());
    EXPECT_EQ (*firstStart, "1 1 0 0 0 start 9") << "start after the write";
    // A stop after the start would leave the transport halted at the new position.
    EXPECT_TRUE (std::none_of (firstStart, seen.end(), [] (const std::string& s) { return s.rfind ("3 ", 0) == 0; }));
    EXPECT_TRUE (settings[projectIdentifiers::timelineTempStart].isInt());
    // During playback the restart applies the new position, and onCuePicked is not called.
    EXPECT_EQ (picked, -1.0);
}

//==============================================================================
TEST (TimelineLanesGridDrags, BoxesDraggedOutOfTheGrid)
{
    struct Case
    {
        const char* name;
        const char* box;
        int row, column; // the cell under the preview's centre
        // Whether the drop has to change the timeline. If not, both the cells and the undo depth
        // must stay as they were.
        bool written;
    };

    const Case cases[] = {
        { "a loop box on a free loop cell", R"({"id": 9, "type": 6, "group": 2, "name": "Pad"})", 3, 2, true },
        { "a loop box on an occupied cell", R"({"id": 9, "type": 6, "group": 2})", 5, 1, false },
        { "a loop box on a sample lane", R"({"id": 9, "type": 6, "group": 2})", 3, 10, false },
        { "a sample box on a sample lane", R"({"id": 10, "type": 5, "name": "Clap"})", 3, 10, true },
        { "a sample box on a loop lane", R"({"id": 10, "type": 5})", 3, 2, false },
        { "a beat box", R"({"id": 10, "type": 2})", 3, 2, false },
        { "released outside the lanes", R"({"id": 9, "type": 6, "group": 2})", 3, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16);
        rig.loop (5, 0, 1, 1);
        auto& lanes = *rig.lanes;
        auto& context = rig.context();
        const auto before = rig.timelineJson();
        // The lanes fill these slots when they are built, and the drag below runs through them and
        // not through mouse events.
        ASSERT_TRUE (context.onGridDragStart && context.onGridDragMove && context.onGridDragEnd && context.onGridMouseWheel);

        context.onGridDragStart (timelineDnDMouseTest::box (c.box));
        EXPECT_TRUE (lanes.draggingFromGrid);
        EXPECT_EQ (lanes.pointerX, -60);

        // The preview's top left corner, in grid coordinates.
        const auto x = 33 * c.column + 8 + 608;
        const auto y = 33 * c.row + 1 + 60;
        // A first position further left is followed by the real one, so the target has to be
        // worked out anew on each move. For row 3, column 2 the real one is x = 682, y = 160.
        context.onGridDragMove (x - 300, y);
        context.onGridDragMove (x, y);
        EXPECT_EQ (lanes.dropBar, c.row);
        EXPECT_EQ (lanes.dropLane, c.column - 1);

        if (juce::String (c.name).startsWith ("released outside"))
        {
            // The cell would accept the box. That nothing is written after the move out is
            // therefore due to leaving the lanes.
            EXPECT_TRUE (lanes.dropValid);
            context.onGridDragMove (x, y + 600);
            EXPECT_FALSE (lanes.dropTargetVisible);
        }

        context.onGridDragEnd();
        EXPECT_FALSE (lanes.draggingFromGrid);

        if (c.written)
        {
            EXPECT_EQ (rig.undoDepth(), 1);

            // Columns 1 to 8 are loop lanes, where a new clip needs a start cell and a stop mark.
            // Higher columns are sample lanes, which store one item per cell.
            if (c.column <= 8)
            {
                EXPECT_EQ (rig.model().getLoopCell (c.row, c.column - 1), 9);
                EXPECT_EQ (rig.model().getLoopCell (c.row + 1, c.column - 1), -1) << "the stop mark";
                EXPECT_EQ (lanes.clipAt (c.row, c.column - 1).endBar, c.row) << "one bar";
            }
            else
            {
                EXPECT_EQ (testSupport::toJson (rig.model().getSampleItem (c.row, c.column - 1)), "{\"i\": 10}");
            }
        }
        else
        {
            EXPECT_EQ (rig.undoDepth(), 0);
            EXPECT_EQ (rig.timelineJson(), before);
        }
    }
}

TEST (TimelineLanesGridDrags, TheWheelSlotReachesTheLanesWheel)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.5f;

    // A plain component serves as the source of the first event. Position and wheel data are the
    // same in both calls, so the component the event comes from is the one thing that decides.
    juce::Component grid;
    testSupport::MouseDriver gridMouse (grid);
    rig.context().onGridMouseWheel (gridMouse.event ({ 5.0f, 5.0f }, {}, false), wheel);
    EXPECT_EQ (lanes.firstVisibleBar, 0) << "the grid's own wheel events do not scroll the lanes";

    rig.context().onGridMouseWheel (mouse.event ({ 5.0f, 5.0f }, {}, false), wheel);
    // Half a unit of negative delta moves the view down by 8 bars.
    EXPECT_EQ (lanes.firstVisibleBar, 8);
}

TEST (TimelineLanesGridDrags, TheSlotsAreEmptiedWithTheLanes)
{
    // Built without a Rig, because the lanes have to be destroyed while the processor and its
    // context live on.
    TsAudioProcessor processor;
    {
        TimelineDnD lanes (processor);
        EXPECT_TRUE (processor.getContext().onGridDragStart);
    }
    // Callbacks left behind would act on a destroyed component at the next grid drag, so its end
    // has to clear all four slots.
    EXPECT_FALSE (processor.getContext().onGridDragStart);
    EXPECT_FALSE (processor.getContext().onGridDragMove);
    EXPECT_FALSE (processor.getContext().onGridDragEnd);
    EXPECT_FALSE (processor.getContext().onGridMouseWheel);
}

TEST (TimelineLanesMouse, APressOnTheTopPixelRowTakesTheClipRunningThroughIt)
{
    Rig rig (40);
    rig.loop (3, 0, 1, 4); // bars 3-6
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    // Row 0 begins at y = 1, so y = 0 counts as row -1, which is the bar above the first visible
    // one.
    mouse.press ({ 50.0f, 0.0f });
    EXPECT_FALSE (lanes.dragging) << "bar 0 has no bar above it";
    mouse.release ({ 50.0f, 0.0f });

    lanes.scrollbarV.onScroll (5.0f * 33.0f);
    ASSERT_EQ (lanes.firstVisibleBar, 5);
    mouse.press ({ 120.0f, 0.0f });
    EXPECT_FALSE (lanes.dragging) << "an empty lane";
    mouse.release ({ 120.0f, 0.0f });

    mouse.press ({ 50.0f, 0.0f });
    ASSERT_TRUE (lanes.dragging);
    EXPECT_EQ (lanes.draggedClip.startBar, 3);
    // The view begins at bar 5, so row -1 is bar 4. The clip on bars 3 to 6 runs through it and is
    // taken although it starts further up.
    EXPECT_EQ (lanes.barUnderPointer, 4);
    EXPECT_EQ (lanes.pressRow, -1);
    mouse.drag ({ 50.0f, 33.0f * 5 + 10 });
    // y = 175 is row 5, six rows from row -1, so the start goes from bar 3 to 3 + 6 = 9.
    EXPECT_EQ (lanes.dropBar, 9) << "six bars below the bar above the view";
    EXPECT_TRUE (lanes.dropValid);
    mouse.release ({ 50.0f, 33.0f * 5 + 10 });
    EXPECT_EQ (rig.model().getLoopCell (9, 0), 1);
    EXPECT_EQ (rig.model().getLoopClipLength (9, 0), 4);
    EXPECT_EQ (rig.undoDepth(), 1);
}
