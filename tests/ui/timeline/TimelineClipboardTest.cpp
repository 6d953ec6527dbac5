/*
 * Checks copy, cut, paste and delete of timeline clips through the panel, by button, by key, by
 * dragging and by direct call. A test places clips, picks one with focus() or several with further
 * clicks, and runs an action. Copy puts records into context.timelineClipboard, each with its
 * distance in bars and lanes from the first selected clip, and paste adds these distances to the
 * focused cell. An action called directly leaves one snapshot even if it copies nothing or the
 * paste is refused, so the tests compare undo depths. Ctrl+V on a refused target leaves none,
 * because Paste is disabled there.
 */
#include "TimelinePanelRig.h"

#include "ui/main/LaunchpadEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace timelineClipboardTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Loops 1 (group 1, 1 bar) at bar 0 and 2 (group 2, 2 bars) at bar 4 of
    lane 1, sample 10 in bar 2 of sample lane 8.
*/
void fillThreeClips (timelinePanelRig::PanelRig& rig)
{
    // The three clips differ from each other in both bar and lane, so a mixed-up offset shows in
    // either direction.
    rig.loop (0, 0, 1, 1);
    rig.loop (4, 1, 2, 2);
    rig.sample (2, 8, 10, 90, 0.25f);
}
} // namespace
} // namespace timelineClipboardTest

TEST (TimelineEditorClipboard, CopyOfOneClipIsOneRecordWithoutOffsets)
{
    struct Case
    {
        int bar, lane;
        const char* json;
    };

    // Bar 5 is the second bar of the loop placed at bar 4. Focusing it still copies the whole clip
    // with length 2, and the offset stays 0 because it is counted from the clip and not from the
    // focused cell. Loop records (type 6) carry length and group, sample records (type 5) vel and
    // shift.
    const Case cases[] = {
        { 0, 0, R"([{"type": 6, "id": 1, "offsetTime": 0, "offsetCol": 0, "length": 1, "group": 1}])" },
        { 5, 1, R"([{"type": 6, "id": 2, "offsetTime": 0, "offsetCol": 0, "length": 2, "group": 2}])" },
        { 2, 8, R"([{"type": 5, "id": 10, "offsetTime": 0, "offsetCol": 0, "vel": 90, "shift": 0.25}])" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bar) + ":" + std::to_string (c.lane));
        timelinePanelRig::PanelRig rig (16);
        timelineClipboardTest::fillThreeClips (rig);
        rig.focus (c.bar, c.lane);
        ASSERT_FALSE (rig.panel().copyBtn.isDisabled());

        timelinePanelRig::PanelRig::clickButton (rig.panel().copyBtn);
        // The literal is parsed and written out again, so its spacing plays no part in the
        // comparison.
        EXPECT_EQ (rig.clipboardJson(), testSupport::toJson (testSupport::parseJson (c.json)));
        EXPECT_EQ (rig.undoDepth(), 1) << "a copy leaves a snapshot";
    }
}

TEST (TimelineEditorClipboard, CopyOfASelectionTakesOffsetsFromTheFirstSelectedClip)
{
    timelinePanelRig::PanelRig rig (16);
    timelineClipboardTest::fillThreeClips (rig);

    // Selected last clip first: the offsets of the others come out negative.
    rig.focus (4, 1);
    // The click order decides the origin, not the position. Counted from 4:1, the sample gets 2 -
    // 4 = -2 bars and 8 - 1 = 7 lanes, and loop 1 gets 0 - 4 = -4 bars and 0 - 1 = -1 lane.
    rig.click (2, 8, true);
    rig.click (0, 0, true);
    ASSERT_EQ (rig.selection(), "4:1 2:8 0:0");

    EXPECT_TRUE (rig.ctrlKey ('c'));
    EXPECT_EQ (rig.clipboardJson(),
               testSupport::toJson (testSupport::parseJson (
                   R"([{"type": 6, "id": 2, "offsetTime": 0, "offsetCol": 0, "length": 2, "group": 2},
                       {"type": 5, "id": 10, "offsetTime": -2, "offsetCol": 7, "vel": 90, "shift": 0.25},
                       {"type": 6, "id": 1, "offsetTime": -4, "offsetCol": -1, "length": 1, "group": 1}])")));
    EXPECT_EQ (rig.selection(), "4:1 2:8 0:0") << "copying keeps the selection";
}

TEST (TimelineEditorClipboard, CopyOfAnEmptyCellKeepsTheClipboard)
{
    timelinePanelRig::PanelRig rig (16);
    timelineClipboardTest::fillThreeClips (rig);
    rig.focus (0, 0);
    rig.panel().copyClips();
    const auto before = rig.clipboardJson();

    // This cell is empty, so the earlier record has to survive. The snapshot is taken all the
    // same, which makes the depth 2.
    rig.focus (9, 3);
    rig.panel().copyClips();
    EXPECT_EQ (rig.clipboardJson(), before);
    EXPECT_EQ (rig.undoDepth(), 2);
}

TEST (TimelineEditorClipboard, ArrangerAndGridKeepTheirOwnClipboards)
{
    timelinePanelRig::PanelRig rig (16);
    timelineClipboardTest::fillThreeClips (rig);
    auto& context = rig.context();

    // A grid copy of box 1.
    LaunchpadEditor grid (rig.processor);
    context.selectionActive = true;
    // All four borders are 0, which selects a single box.
    context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = 0;
    grid.copySelection (false);
    ASSERT_EQ (context.clipboardBoxes.size(), 1u);
    // The content is kept for later, because a size of 1 alone would not reveal that the record
    // had been replaced.
    const auto gridCopy = testSupport::toJson (context.clipboardBoxes.front());
    EXPECT_TRUE (context.timelineClipboard.empty()) << "a grid copy leaves the arranger's clipboard alone";

    rig.focus (2, 8);
    EXPECT_TRUE (rig.ctrlKey ('c'));
    EXPECT_EQ (context.timelineClipboard.size(), 1u);
    ASSERT_EQ (context.clipboardBoxes.size(), 1u) << "an arranger copy leaves the grid's clipboard alone";
    EXPECT_EQ (testSupport::toJson (context.clipboardBoxes.front()), gridCopy);

    // Another grid copy: the arranger's record stays.
    grid.copySelection (false);
    EXPECT_EQ (context.timelineClipboard.size(), 1u);
}

TEST (TimelineEditorClipboard, SinglePasteAcceptsOnlyFittingTargets)
{
    struct Case
    {
        const char* name;
        int sourceBar, sourceLane; ///< the copied clip
        int targetBar, targetLane; ///< an empty cell
        bool strict;
        bool accepted;
    };

    // Loop 1 is group 1 (one bar), loop 2 group 2 (two bars), sample 10 one cell.
    const Case cases[] = {
        { "loop into its own lane", 0, 0, 7, 0, false, true },
        { "loop into its own lane, strict", 0, 0, 7, 0, true, true },
        { "loop into another group's lane", 0, 0, 7, 3, false, true },
        { "loop into another group's lane, strict", 0, 0, 7, 3, true, false },
        { "loop into a sample lane", 0, 0, 7, 9, false, false },
        { "two-bar loop on the last bar", 4, 1, 15, 1, false, false },
        { "two-bar loop onto a bar before a clip", 4, 1, 3, 1, false, false },
        { "two-bar loop with room", 4, 1, 8, 1, true, true },
        { "sample into a sample lane", 2, 8, 12, 11, true, true },
        { "sample on the last bar", 2, 8, 15, 8, false, true },
        { "sample into a loop lane", 2, 8, 12, 2, false, false },
    };

    // Loop 2 needs two bars. On bar 15 the second one would be bar 16, past the end; on bar 3 it
    // would reach bar 4, where the copied clip itself still stands. In strict mode group 1 is
    // accepted in lane 0 and group 2 in lane 1, while group 1 in lane 3 is refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePanelRig::PanelRig rig (16);
        timelineClipboardTest::fillThreeClips (rig);
        rig.settings().setProperty (timelineClipboardTest::ids::strictMode, c.strict, nullptr);
        rig.focus (c.sourceBar, c.sourceLane);
        rig.panel().copyClips();

        rig.focus (c.targetBar, c.targetLane);
        EXPECT_EQ (rig.panel().pasteBtn.isDisabled(), ! c.accepted);
        const auto before = rig.timelineJson();
        // The copy above has already left a snapshot, so later depths are compared with this value
        // and not with zero.
        const auto depth = rig.undoDepth();

        // The key counts as handled even if Paste is disabled, so its return value says nothing
        // about whether a clip was pasted.
        EXPECT_TRUE (rig.ctrlKey ('v'));
        EXPECT_EQ (rig.undoDepth(), depth + (c.accepted ? 1 : 0)) << "a disabled Paste does nothing";

        // The target can be a loop lane or a sample lane, so both kinds of cell are asked.
        const auto written = rig.model().getLoopCell (c.targetBar, c.targetLane) > 0
                          || rig.model().getSampleItem (c.targetBar, c.targetLane).hasProperty (timelineClipboardTest::ids::i);
        EXPECT_EQ (written, c.accepted);

        if (! c.accepted)
        {
            EXPECT_EQ (rig.timelineJson(), before);

            // The action itself, as the button would run it: a snapshot and no write.
            rig.panel().pasteClips();
            EXPECT_EQ (rig.undoDepth(), depth + 1) << "a refused paste still leaves a snapshot";
            EXPECT_EQ (rig.timelineJson(), before);
        }
        else
        {
            EXPECT_FALSE (rig.lanes().selection().hasFocus()) << "a paste clears the selection";
        }
    }
}

TEST (TimelineEditorClipboard, PastedClipsKeepTheirValues)
{
    timelinePanelRig::PanelRig rig (16);
    timelineClipboardTest::fillThreeClips (rig);

    rig.focus (4, 1);
    rig.panel().copyClips();
    rig.focus (10, 1);
    rig.panel().pasteClips();
    // The copy covers bars 10-11 with its stop mark on bar 12. The source on bars 4-5 and its mark
    // on bar 6 stay as they were.
    EXPECT_EQ (rig.loops (1), "0,0,0,0,2,0,-1,0,0,0,2,0,-1,0,0,0") << "the length and its stop mark come along";

    rig.focus (2, 8);
    rig.panel().copyClips();
    rig.focus (3, 10);
    rig.panel().pasteClips();
    // The clipboard record calls these values id, vel and shift; the cell stores them as i, v and
    // s.
    EXPECT_EQ (testSupport::toJson (rig.model().getSampleItem (3, 10)),
               testSupport::toJson (testSupport::parseJson (R"({"i": 10, "v": 90, "s": 0.25})")));
}

TEST (TimelineEditorClipboard, MultiplePasteIsAllOrNothing)
{
    struct Case
    {
        const char* name;
        int targetBar, targetLane;
        bool strict;
        bool accepted;
    };

    // The clipboard: loop 1 at offset (0, 0), sample 10 at (+2, +8).
    const Case cases[] = {
        { "fits", 8, 0, false, true },
        { "fits, strict (group 1 into lane 0)", 8, 0, true, true },
        { "loop into another group's lane", 8, 2, false, true },
        { "another group's lane, strict", 8, 2, true, false },
        { "sample past the last lane", 8, 4, false, false },
        { "sample past the last bar", 14, 0, false, false },
        { "sample onto a clip", 0, 3, false, false },
        { "loop onto a sample lane, sample past lane 11", 9, 8, false, false },
    };

    // Each target is judged for both records. From 8:4 the sample would need lane 4 + 8 = 12, one
    // past lane 11; from 14:0 it would need bar 14 + 2 = 16, one past bar 15. In both cases the
    // loop alone would fit, and it still must not be written.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePanelRig::PanelRig rig (16);
        rig.loop (0, 0, 1, 1);
        rig.sample (2, 8, 10);
        // Sample 11 is not selected and serves as an obstacle: a paste at 0:3 would send sample 10
        // to bar 2 of lane 3 + 8 = 11.
        rig.sample (2, 11, 11);
        rig.settings().setProperty (timelineClipboardTest::ids::strictMode, c.strict, nullptr);
        rig.focus (0, 0);
        rig.click (2, 8, true);
        rig.panel().copyClips();
        ASSERT_EQ (rig.context().timelineClipboard.size(), 2u);

        rig.focus (c.targetBar, c.targetLane);
        EXPECT_EQ (rig.panel().pasteBtn.isDisabled(), ! c.accepted);
        EXPECT_EQ (rig.panel().canPasteMultiple(), c.accepted);
        const auto before = rig.timelineJson();
        const auto depth = rig.undoDepth();

        // The direct call goes past the disabled button, so a refused paste leaves its snapshot
        // too.
        rig.panel().pasteClips();
        EXPECT_EQ (rig.undoDepth(), depth + 1);

        if (c.accepted)
        {
            EXPECT_EQ (rig.model().getLoopCell (c.targetBar, c.targetLane), 1);
            EXPECT_EQ ((int) rig.model().getSampleItem (c.targetBar + 2, c.targetLane + 8).getProperty (timelineClipboardTest::ids::i, 0), 10);
        }
        else
        {
            EXPECT_EQ (rig.timelineJson(), before) << "a refused multi-paste writes nothing at all";
        }
    }
}

TEST (TimelineEditorClipboard, MultiplePasteRefusesTargetsAboveTheFirstBarOrLeftOfTheFirstLane)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (4, 1, 2, 2);
    rig.loop (2, 3, 3, 1);

    // Selected lower clip first: the second entry lies 2 bars up and 2 lanes right.
    rig.focus (4, 1);
    rig.click (2, 3, true);
    rig.panel().copyClips();

    struct Case
    {
        int bar, lane;
        bool accepted;
    };

    // The second record lies at (-2, +2). From 1:0 it would land on bar -1. From 2:5 it lands on
    // bar 0 of lane 7, the last loop lane. From 2:10 it would need lane 12. From 10:0 it lands on
    // bar 8 of lane 2. One rig serves all cases because canPasteMultiple() is only asked and
    // nothing is pasted.
    for (const auto& c : { Case { 1, 0, false }, Case { 2, 5, true }, Case { 2, 10, false }, Case { 10, 0, true } })
    {
        SCOPED_TRACE (std::to_string (c.bar) + ":" + std::to_string (c.lane));
        rig.focus (c.bar, c.lane);
        EXPECT_EQ (rig.panel().canPasteMultiple(), c.accepted);
    }

    // A copy whose first selected clip is the lower one, focused at bar 1:
    // the other would land on bar -1.
    rig.focus (1, 5);
    // Loop 2 on its own would fit on bars 1-2 of lane 5. It must not be written either, since both
    // records are pasted or none.
    const auto before = rig.timelineJson();
    rig.panel().pasteClips();
    EXPECT_EQ (rig.timelineJson(), before);
}

TEST (TimelineEditorClipboard, CutAndDeleteOfSeveralClipsInOneLane)
{
    for (const auto cut : { false, true })
    {
        SCOPED_TRACE (cut ? "cut" : "delete");
        timelinePanelRig::PanelRig rig (16);
        rig.loop (0, 0, 1, 1);
        rig.loop (3, 0, 4, 2);
        rig.loop (8, 0, 1, 3);
        // The stop marks stand on bars 1, 5 and 11, one after each clip. They have to vanish
        // together with the clips, or the lane would not read as all zeros below.
        ASSERT_EQ (rig.loops (0), "1,-1,0,4,0,-1,0,0,1,0,0,-1,0,0,0,0");

        rig.focus (0, 0);
        rig.click (3, 0, true);
        rig.click (8, 0, true);
        ASSERT_EQ (rig.selection(), "0:0 3:0 8:0");

        timelinePanelRig::PanelRig::clickButton (cut ? rig.panel().cutBtn : rig.panel().delBtn);
        EXPECT_EQ (rig.loops (0), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
        // Three clips are removed in one action, so a single undo has to bring them all back.
        EXPECT_EQ (rig.undoDepth(), 1);
        // Cut stores all three clips before removing them, while delete leaves the clipboard as
        // empty as it was.
        EXPECT_EQ (rig.context().timelineClipboard.size(), cut ? 3u : 0u);
        EXPECT_EQ (rig.selection(), "");
        // The selection is gone, so there is nothing left to delete, while the new snapshot makes
        // Undo available.
        EXPECT_TRUE (rig.panel().delBtn.isDisabled());
        EXPECT_FALSE (rig.panel().undoBtn.isDisabled());
    }
}

TEST (TimelineEditorClipboard, DeletesSampleClipsOfASelection)
{
    timelinePanelRig::PanelRig rig (16);
    rig.sample (1, 8, 10);
    rig.sample (1, 9, 11);
    rig.loop (1, 2, 3, 1);
    rig.focus (1, 8);
    rig.click (1, 9, true);
    // The selection now mixes two samples with a loop, and one key press has to clear both kinds.
    rig.click (1, 2, true);

    EXPECT_TRUE (rig.key (juce::KeyPress::deleteKey));
    EXPECT_EQ (rig.samples (8), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.samples (9), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ (rig.model().getLoopCell (1, 2), 0);
    // A cleared sample cell remains as an empty object, so code that reads it has to check for i
    // and not for the cell itself.
    EXPECT_EQ (testSupport::toJson (rig.model().getSampleItem (1, 8)), "{}");
}

TEST (TimelineEditorClipboard, DraggingAClipOntoTheBarNumbersDeletesIt)
{
    struct Case
    {
        const char* name;
        int bar, lane;
        bool selectBoth;
    };

    // In the selection case the drag holds only the loop, and the selected sample has to be
    // deleted with it.
    for (const auto& c : { Case { "loop", 3, 0, false }, Case { "sample", 5, 9, false }, Case { "selection", 3, 0, true } })
    {
        SCOPED_TRACE (c.name);
        timelinePanelRig::PanelRig rig (16);
        rig.loop (3, 0, 1, 1);
        rig.sample (5, 9, 11);

        if (c.selectBoth)
        {
            rig.focus (3, 0);
            rig.click (5, 9, true);
        }

        testSupport::MouseDriver mouse (rig.lanes());
        const auto from = timelinePanelRig::PanelRig::cell (c.bar, c.lane);
        mouse.press (from);
        mouse.drag (from.translated (-40.0f, 0.0f));
        mouse.drag ({ 10.0f, from.y });
        mouse.release ({ 10.0f, from.y });

        // The loop survives only in the sample case and the sample only in the loop case. With
        // both selected, neither does.
        EXPECT_EQ (rig.model().getLoopCell (3, 0) > 0, c.lane != 0 && ! c.selectBoth);
        EXPECT_EQ (rig.model().getSampleItem (5, 9).hasProperty (timelineClipboardTest::ids::i), c.lane != 9 && ! c.selectBoth);
        // Deleting the whole selection takes one snapshot, the same as deleting a single clip.
        EXPECT_EQ (rig.undoDepth(), 1);
        EXPECT_FALSE (rig.panel().undoBtn.isDisabled());
    }
}

TEST (TimelineEditorClipboard, EveryActionLeavesOneSnapshot)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    auto& panel = rig.panel();

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };

    // The steps share one rig and build on each other: the copy from 0:0 feeds the paste at 4:0,
    // the cut removes that paste, and the delete removes the original. That is why lane 0 is empty
    // at the end. Strict mode stays on after the refused paste, where group 1 does not fit into
    // lane 3.
    const Step steps[] = {
        { "empty paste", [&] { panel.pasteClips(); } },
        { "copy", [&] { rig.focus (0, 0); panel.copyClips(); } },
        { "paste", [&] { rig.focus (4, 0); panel.pasteClips(); } },
        { "refused paste", [&] { rig.focus (4, 3); rig.settings().setProperty (timelineClipboardTest::ids::strictMode, true, nullptr); panel.pasteClips(); } },
        { "cut", [&] { rig.focus (4, 0); panel.cutClips(); } },
        { "delete", [&] { rig.focus (0, 0); panel.deleteClips(); } },
    };

    int depth = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.run();
        // The expected depth stops growing at 10. Six steps end at 6, so the cap comes into play
        // only if more than four steps are added.
        depth = juce::jmin (depth + 1, 10);
        EXPECT_EQ (rig.undoDepth(), depth);
        EXPECT_EQ (rig.redoDepth(), 0);
    }

    EXPECT_EQ (rig.loops (0), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST (TimelineEditorClipboard, CopyEmptiesTheRedoList)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.focus (0, 0);
    rig.panel().deleteClips();
    rig.panel().undo();
    // The redo entry has to exist first, or the check for an empty list below would prove nothing.
    ASSERT_EQ (rig.redoDepth(), 1);

    rig.focus (0, 0);
    // Copying changes no clip, but it stores a snapshot like the other actions, and a new snapshot
    // discards what could be redone.
    EXPECT_TRUE (rig.ctrlKey ('c'));
    EXPECT_EQ (rig.redoDepth(), 0);
    EXPECT_TRUE (rig.panel().redoBtn.isDisabled());
}
