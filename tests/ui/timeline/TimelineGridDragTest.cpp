/*
 * Checks drags that begin in the grid and end over the timeline lanes, driven solely through the
 * function slots that the lanes fill in the shared context. Each drag runs start, move, end; the
 * drag state is read between these calls, the undo depth and the timeline after the release. Two
 * further tests cover the wheel slot and the emptying of the slots when the lanes are destroyed.
 */
#include "TimelineLanesRig.h"

#include <gtest/gtest.h>

using timelineLanesRig::Rig;

//==============================================================================
TEST (TimelineLanesGridDrags, BoxesDraggedOutOfTheGrid)
{
    struct Case
    {
        const char* name;
        const char* box;
        int row, column; // the cell under the preview's centre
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
        // A fresh rig per case keeps the undo depths independent. The clip placed next fills bar 5
        // of lane 0, the cell at row 5, column 1 of the occupied case, and must not add an undo
        // step itself.
        Rig rig (16);
        rig.loop (5, 0, 1, 1);
        auto& lanes = *rig.lanes;
        auto& context = rig.context();
        const auto before = rig.timelineJson();
        // A failed ASSERT leaves the whole test, so no empty slot is called below.
        ASSERT_TRUE (context.onGridDragStart && context.onGridDragMove && context.onGridDragEnd && context.onGridMouseWheel);

        context.onGridDragStart (timelineLanesRig::box (c.box));
        EXPECT_TRUE (lanes.dragState().isDraggingFromGrid());
        EXPECT_EQ (lanes.view().pointerX(), -60);

        // The preview's top left corner, in grid coordinates.
        const auto x = 33 * c.column + 8 + 608;
        const auto y = 33 * c.row + 1 + 60;
        context.onGridDragMove (x - 300, y);
        context.onGridDragMove (x, y);
        EXPECT_EQ (lanes.dragState().dropBar(), c.row);
        // Column 0 holds the bar numbers, so lanes run one behind columns: column 10 is lane 9.
        EXPECT_EQ (lanes.dragState().dropLane(), c.column - 1);

        if (juce::String (c.name).startsWith ("released outside"))
        {
            // The cell was acceptable, so only the release position can explain why nothing is
            // written.
            EXPECT_TRUE (lanes.dragState().dropValid());
            context.onGridDragMove (x, y + 600);
            EXPECT_FALSE (lanes.dragState().dropTargetVisible());
        }

        context.onGridDragEnd();
        EXPECT_FALSE (lanes.dragState().isDraggingFromGrid());

        if (c.written)
        {
            // The clip and its stop mark together make a single undo step.
            EXPECT_EQ (rig.undoDepth(), 1);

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
            // Comparing the JSON also catches an edit that bypassed the undo history.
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

    juce::Component grid;
    testSupport::MouseDriver gridMouse (grid);
    rig.context().onGridMouseWheel (gridMouse.event ({ 5.0f, 5.0f }, {}, false), wheel);
    // Both events share position and delta; only the component differs. This one goes first, while
    // bar 0 is still the starting point.
    EXPECT_EQ (lanes.view().firstVisibleBar(), 0) << "the grid's own wheel events do not scroll the lanes";

    rig.context().onGridMouseWheel (mouse.event ({ 5.0f, 5.0f }, {}, false), wheel);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 8);
}

TEST (TimelineLanesGridDrags, TheSlotsAreEmptiedWithTheLanes)
{
    TsAudioProcessor processor;
    {
        // The inner scope destroys the lanes while the processor and its context live on; a slot
        // left filled could then call into a dead object.
        TimelineDnD lanes (processor);
        EXPECT_TRUE (processor.getContext().onGridDragStart);
    }
    EXPECT_FALSE (processor.getContext().onGridDragStart);
    EXPECT_FALSE (processor.getContext().onGridDragMove);
    EXPECT_FALSE (processor.getContext().onGridDragEnd);
    EXPECT_FALSE (processor.getContext().onGridMouseWheel);
}
