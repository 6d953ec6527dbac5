/*
 * Sends clicks and drags to real lanes and checks which clips are selected, where the focus lies
 * and which pad the grid highlights. Each test writes its clips through Rig first, then plays one
 * chain of gestures in which a step starts from the state the one before left, so the steps can't
 * be reordered. With the view at bar 0, cell (row, column) is bar row and lane column - 1, while
 * selection() names a clip by its first bar.
 */
#include "TimelineLanesRig.h"

#include <gtest/gtest.h>

using timelineLanesRig::Rig;

//==============================================================================
TEST (TimelineLanesSelection, AClickSelectsAndShowsTheBoxASecondClickClears)
{
    Rig rig (16);
    rig.loop (2, 0, 512, 2); // a copy of box 512 (id 1024)
    rig.sample (4, 9, 10);
    auto& lanes = *rig.lanes;
    // Subscribed once the clips are written, so it counts the refreshes the clicks cause; declared
    // after the rig, it unsubscribes while the context still lives.
    timelineLanesRig::RefreshCounter refreshes (rig.context());
    int changed = 0, cleared = 0;
    lanes.setOnSelectionChanged ([&changed] { ++changed; });
    lanes.setOnSelectionCleared ([&cleared] { ++cleared; });
    testSupport::MouseDriver mouse (lanes);

    ASSERT_EQ (lanes.clipAt (2, 0).slotId, 1024);
    mouse.click (rig.cell (3, 1)); // the clip's second bar
    EXPECT_TRUE (lanes.selection().hasFocus());
    EXPECT_EQ (rig.selection(), "2:0");
    EXPECT_EQ (rig.highlight(), "7,7") << "box 512: last cell of page 7";
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::pageNo], 7);
    EXPECT_EQ (refreshes.count, 1);
    EXPECT_EQ (changed, 1);

    // Another cell than the first click, but of the same clip: the toggle goes by clip, not by
    // cell.
    mouse.click (rig.cell (2, 1));
    EXPECT_FALSE (lanes.selection().hasFocus());
    EXPECT_EQ (rig.selection(), "");
    EXPECT_EQ (rig.highlight(), "-");
    EXPECT_EQ (cleared, 1);
    EXPECT_EQ (refreshes.count, 2);

    mouse.click (rig.cell (4, 10)); // the sample clip: box 10 is page 0, pad 9
    EXPECT_EQ (rig.selection(), "4:9");
    EXPECT_EQ (rig.highlight(), "1,1");
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::pageNo], 0);

    mouse.click (rig.cell (7, 5)); // an empty cell
    // Focus and selection are separate: an empty cell takes the focus, here lane 4 from column 5,
    // and selects nothing.
    EXPECT_TRUE (lanes.selection().hasFocus());
    EXPECT_EQ (rig.selection(), "");
    EXPECT_EQ (lanes.selection().focusClip().startBar, 7);
    EXPECT_EQ (lanes.selection().focusClip().lane, 4);
    EXPECT_EQ (rig.highlight(), "-");

    mouse.click (rig.cell (7, 5));
    EXPECT_FALSE (lanes.selection().hasFocus()) << "a second click on the focused cell";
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
    using timelineLanesRig::clickWith;

    clickWith (mouse, rig.cell (0, 1), timelineLanesRig::leftCtrl);
    clickWith (mouse, rig.cell (5, 3), timelineLanesRig::leftCtrl);
    EXPECT_EQ (rig.selection(), "0:0 5:2");
    EXPECT_EQ (rig.highlight(), "-") << "two clips";
    EXPECT_EQ (lanes.selection().focusClip().startBar, 5);

    // Back to one selected clip, so the highlight returns: box 3 is pad 2 of page 0, column 2 in
    // row 0.
    clickWith (mouse, rig.cell (0, 1), timelineLanesRig::leftCtrl);
    EXPECT_EQ (rig.selection(), "5:2");
    EXPECT_EQ (rig.highlight(), "2,0") << "box 3";

    clickWith (mouse, rig.cell (5, 3), timelineLanesRig::leftCtrl);
    EXPECT_EQ (rig.selection(), "");
    EXPECT_FALSE (lanes.selection().hasFocus()) << "the last one went";

    clickWith (mouse, rig.cell (9, 4), timelineLanesRig::leftCtrl);
    EXPECT_TRUE (lanes.selection().hasFocus()) << "an empty cell: a plain click";
    EXPECT_EQ (lanes.selection().focusClip().startBar, 9);

    // The plain click sets the corner the shift click measures from: bars 0-5 and lanes 0-2. The
    // clip at 1:1 covers four of these cells.
    mouse.click (rig.cell (0, 1));
    clickWith (mouse, rig.cell (5, 3), timelineLanesRig::leftShift);
    EXPECT_EQ (rig.selection(), "0:0 1:1 5:2") << "the long clip once";
    EXPECT_EQ (lanes.selection().focusClip().startBar, 5);

    // The shift click left the focus at bar 5, so the corner is set anew; the wider rectangle
    // reaches lane 8 and takes in the sample at 2:8.
    mouse.click (rig.cell (0, 1));
    clickWith (mouse, rig.cell (5, 9), timelineLanesRig::leftShift);
    EXPECT_EQ (rig.selection(), "0:0 1:1 2:8 5:2");
}

TEST (TimelineLanesSelection, TheRubberBand)
{
    Rig rig (16);
    rig.loop (1, 1, 2, 4);
    rig.sample (3, 9, 10);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);

    mouse.pressWith (rig.cell (0, 1), timelineLanesRig::right);
    mouse.drag (rig.cell (5, 10));
    EXPECT_TRUE (lanes.selection().rubberBand().active);
    EXPECT_EQ (lanes.selection().rubberBand().endBar, 5);
    EXPECT_EQ (lanes.selection().rubberBand().endLane, 9);
    mouse.release (rig.cell (5, 10));
    EXPECT_FALSE (lanes.selection().rubberBand().active);
    EXPECT_EQ (rig.selection(), "1:1 3:9");
    EXPECT_TRUE (lanes.selection().hasFocus());
    EXPECT_EQ (lanes.selection().focusClip().lane, 9);

    mouse.pressWith (rig.cell (8, 1), timelineLanesRig::right);
    mouse.drag (rig.cell (12, 12));
    mouse.release (rig.cell (12, 12));
    EXPECT_EQ (rig.selection(), "");
    EXPECT_FALSE (lanes.selection().hasFocus()) << "an empty band clears";

    // A right click without a drag selects too, and the view still reports the right button after
    // clickWith has released it.
    timelineLanesRig::clickWith (mouse, rig.cell (3, 10), timelineLanesRig::right);
    EXPECT_EQ (rig.selection(), "3:9");
    EXPECT_TRUE (lanes.view().isRightButtonDown());
    EXPECT_EQ (rig.highlight(), "1,1");
}
