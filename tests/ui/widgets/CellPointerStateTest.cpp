/*
 * Exercises the pointer bookkeeping of a cell widget, where pressed, selected and hovered cells
 * are separate indices and -1 means none. A press selects and tells whether to report it, a
 * release ends only the press, and the look of a cell is worked out from all three.
 */
#include "ui/widgets/CellPointerState.h"

#include <gtest/gtest.h>

#include <vector>

TEST (CellPointerState, PressesSelectAndReportByTheReselectRule)
{
    using Reselect = CellPointerState::Reselect;

    struct Case
    {
        const char* name;
        Reselect reselect;
        std::vector<int> presses;
        std::vector<bool> reports;
        int selectedIndex;
    };

    // Pressing 2 twice reports once under quiet and twice under reports. A press on -1 is not
    // reported under either rule's name here: the case uses reports, and cell 1 stays selected.
    const std::vector<Case> cases {
        { "a new cell reports", Reselect::quiet, { 2, 3 }, { true, true }, 3 },
        { "the selected cell again is quiet", Reselect::quiet, { 2, 2 }, { true, false }, 2 },
        { "the selected cell again reports", Reselect::reports, { 2, 2 }, { true, true }, 2 },
        { "no cell keeps the selection", Reselect::reports, { 1, -1 }, { true, false }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CellPointerState state;
        std::vector<bool> reports;

        for (auto cell : c.presses)
        {
            reports.push_back (state.pressCell (cell, c.reselect));
            EXPECT_EQ (state.pressedIndex, cell);
            state.release();
            EXPECT_EQ (state.pressedIndex, -1);
        }

        EXPECT_EQ (reports, c.reports);
        EXPECT_EQ (state.selectedIndex, c.selectedIndex);
    }
}

TEST (CellPointerState, HoverChangesOnlyOnANewCellAndEndsOnLeaving)
{
    CellPointerState state;
    EXPECT_TRUE (state.hoverCell (4));
    EXPECT_FALSE (state.hoverCell (4));
    // Moving from cell 4 to no cell is a change too, so it returns true.
    EXPECT_TRUE (state.hoverCell (-1));
    EXPECT_TRUE (state.hoverCell (1));
    state.leave();
    EXPECT_EQ (state.hoverIndex, -1);
}

TEST (CellPointerState, APressedOrSelectedCellLooksSelectedOverItsHover)
{
    using Look = CellPointerState::Look;
    CellPointerState state;
    state.selectedIndex = 0;
    state.pressedIndex = 1;
    state.hoverIndex = 1;
    EXPECT_EQ (state.lookOf (0), Look::selected);
    EXPECT_EQ (state.lookOf (1), Look::selected);
    EXPECT_EQ (state.lookOf (2), Look::normal);

    state.hoverIndex = 2;
    EXPECT_EQ (state.lookOf (2), Look::hover);
    state.release();
    // The indices were set directly, so cell 1 was pressed but never selected; with the press over
    // and the hover on cell 2, nothing marks it any more.
    EXPECT_EQ (state.lookOf (1), Look::normal);
}
