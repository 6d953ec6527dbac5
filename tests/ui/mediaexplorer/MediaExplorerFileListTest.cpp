/*
 * Checks how the file list answers the pointer and the keyboard: selection, the play and info
 * zones of a row, hover preview, and dragging files out. Input reaches the list through the rig's
 * mouse driver or, where a real drag or keyboard focus is needed, through a window peer. The tests
 * then compare the list's state and the callbacks it made. Press, move and release work together:
 * a press on a selected row leaves the choice open, and the release narrows the selection only if
 * no drag took the files. In the default view a row is clicked at x = 200, clear of the play and
 * info zones.
 */
#include "MediaExplorerFileListRig.h"

#include "model/NamedColour.h"

#include <gtest/gtest.h>

#include <set>

namespace mediaExplorerFileListTest
{
namespace
{
using Rig = mediaExplorerFileListRig::Rig;

// JUCE maps this flag to Ctrl on Linux and Windows and to Cmd on macOS. The three constants are
// bit flags, so they combine with |.
constexpr auto ctrl = juce::ModifierKeys::commandModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

/** Every onSelectionChanged report, as the row of its file (-1 for a default file). */
struct SelectionReports
{
    // Takes over the list's onSelectionChanged and captures this, so the object must stay in place
    // and outlive the last event sent to the list.
    explicit SelectionReports (Rig& rig) : list (rig.list)
    {
        list.onSelectionChanged = [this] (juce::File f) {
            // The row is looked up when the report arrives. A file not in the list would also read
            // as -1.
            rows.push_back (f == juce::File() ? -1 : list.findRowForFile (f));
        };
    }

    MediaExplorerFileList& list;
    std::vector<int> rows;
};

// One onHover call, kept whole so that a test can check the order of starts and stops as well as
// their number. A stop carries a default file.
struct HoverCall
{
    int row;
    juce::File file;
    bool start;

    bool operator== (const HoverCall& o) const { return row == o.row && file == o.file && start == o.start; }
};

// Passing the braces through a call keeps their commas inside parentheses; a bare braced list
// would be split into several arguments by the gtest macros. It also gives both sides of a
// conditional the same type.
std::set<int> rowsOf (std::initializer_list<int> rows) { return rows; }
} // namespace
} // namespace mediaExplorerFileListTest

//==============================================================================
TEST (MediaExplorerFileListSelection, PressReleaseAndKeySequences)
{
    using namespace mediaExplorerFileListTest;

    // ctrlA and pressBelow ignore the row of their step.
    enum class Act
    {
        press,
        release,
        ctrlA,
        pressBelow
    };

    struct Step
    {
        Act act;
        int row;
        // Only the keys held; the left button is added when the step is played.
        int mods;
    };

    // In each case the last report is the lowest selected row, or a default file when nothing is
    // selected. The anchor follows other rules: a plain press sets it, Ctrl and Shift presses
    // leave an existing one alone, and Ctrl+A puts it on the last row. In the Ctrl toggle case the
    // selection goes {1}, {1, 3}, {3}, while the anchor stays on row 1 although that row is no
    // longer selected.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        std::set<int> selected;
        int anchor;
        int lastReport; // row of the last reported file, -1 default file, -2 no report
    } cases[] = {
        { "a plain click selects one row", { { Act::press, 1, 0 }, { Act::release, 1, 0 } }, { 1 }, 1, 1 },
        { "Ctrl toggles rows",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::press, 3, ctrl }, { Act::release, 3, ctrl }, { Act::press, 1, ctrl }, { Act::release, 1, ctrl } },
          { 3 },
          1,
          3 },
        { "Ctrl on the only selected row leaves none",
          { { Act::press, 2, 0 }, { Act::release, 2, 0 }, { Act::press, 2, ctrl } },
          {},
          2,
          -1 },
        { "Shift without an anchor selects one row", { { Act::press, 4, shift }, { Act::release, 4, shift } }, { 4 }, 4, 4 },
        { "Shift selects the range from the anchor",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::press, 4, shift }, { Act::release, 4, shift } },
          { 1, 2, 3, 4 },
          1,
          1 },
        { "Shift selects a range upwards",
          { { Act::press, 5, 0 }, { Act::release, 5, 0 }, { Act::press, 2, shift } },
          { 2, 3, 4, 5 },
          5,
          2 },
        { "a press on a selected row keeps the selection until the release",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::press, 3, shift }, { Act::release, 3, shift }, { Act::press, 2, 0 } },
          { 1, 2, 3 },
          1,
          1 },
        { "the release collapses the selection to the pressed row",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::press, 3, shift }, { Act::release, 3, shift }, { Act::press, 2, 0 }, { Act::release, 2, 0 } },
          { 2 },
          2,
          2 },
        { "a press below the last row clears",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::pressBelow, 0, 0 } },
          {},
          -1,
          -1 },
        { "a Ctrl press below the last row changes nothing",
          { { Act::press, 1, 0 }, { Act::release, 1, 0 }, { Act::pressBelow, 0, ctrl } },
          { 1 },
          1,
          1 },
        { "Ctrl+A selects every row", { { Act::press, 2, 0 }, { Act::release, 2, 0 }, { Act::ctrlA, 0, 0 } }, { 0, 1, 2, 3, 4, 5 }, 5, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.fill (6);
        SelectionReports reports (rig);

        for (const auto& step : c.steps)
        {
            // A press event carries its button as a modifier flag, so the left button joins the
            // keys.
            const auto mods = juce::ModifierKeys (step.mods | left);

            switch (step.act)
            {
                case Act::press:
                    rig.mouse.pressWith ({ 200.0f, Rig::rowY (step.row) }, mods);
                    break;
                case Act::release:
                    rig.mouse.release ({ 200.0f, Rig::rowY (step.row) });
                    break;
                case Act::pressBelow:
                    // The six rows end at index 5, so row 7 is empty space under them.
                    rig.mouse.pressWith ({ 200.0f, Rig::rowY (7) }, mods);
                    break;
                case Act::ctrlA:
                    // True tells JUCE that the key was used, so it is not passed on to the parent.
                    EXPECT_TRUE (rig.list.keyPressed (juce::KeyPress ('a', ctrl, 'a')));
                    break;
            }
        }

        EXPECT_EQ (rig.list.selectedRows, c.selected);
        EXPECT_EQ (rig.list.anchorRow, c.anchor);
        ASSERT_FALSE (c.lastReport != -2 && reports.rows.empty());
        // Only the last report is compared; how many came before it is left open.
        EXPECT_EQ (reports.rows.back(), c.lastReport);

        // The items show the selection.
        for (int u = 0; u < 6; ++u)
            EXPECT_EQ (rig.list.rowItems[(size_t) u]->selected, c.selected.count (u) != 0) << "row " << u;
    }
}

TEST (MediaExplorerFileListSelection, OtherKeysGoToTheParent)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (3);

    // Near misses of Ctrl+A: no modifier, one modifier too many, another letter, and a navigation
    // key. The shortcut must match exactly, and false hands the key on.
    const juce::KeyPress keys[] = { juce::KeyPress ('a', 0, 'a'), juce::KeyPress ('a', ctrl | shift, 'A'),
                                    juce::KeyPress ('b', ctrl, 'b'), juce::KeyPress (juce::KeyPress::downKey) };

    for (const auto& key : keys)
        EXPECT_FALSE (rig.list.keyPressed (key)) << key.getTextDescription();

    EXPECT_TRUE (rig.list.selectedRows.empty());
}

TEST (MediaExplorerFileListSelection, SelectedFilesComeInRowOrder)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (6);

    // The rows are chosen in the order 4, 0, 2, so the expected order 0, 2, 4 can only come from
    // the sorted set of rows.
    rig.mouse.pressWith ({ 200.0f, Rig::rowY (4) }, juce::ModifierKeys (left));
    rig.mouse.release ({ 200.0f, Rig::rowY (4) });
    rig.mouse.pressWith ({ 200.0f, Rig::rowY (0) }, juce::ModifierKeys (left | ctrl));
    rig.mouse.pressWith ({ 200.0f, Rig::rowY (2) }, juce::ModifierKeys (left | ctrl));

    EXPECT_EQ (rig.list.getSelectedFiles(), (std::vector<juce::File> { rig.list.files[0], rig.list.files[2],
                                                                       rig.list.files[4] }));

    // A row the list no longer shows is skipped.
    rig.list.selectedRows.insert (9);
    // Row 9 is still in the set, yet the list has six rows, so only three files come back.
    EXPECT_EQ (rig.list.getSelectedFiles().size(), 3u);
}

//==============================================================================
TEST (MediaExplorerFileListZones, PlayButtonZoneTogglesPreviewAndLeavesTheSelection)
{
    using namespace mediaExplorerFileListTest;

    // The zone is 6 <= x < 26: the left edge belongs to it and the right edge does not.
    const struct
    {
        float x;
        bool play;
    } cases[] = { { 6.0f, true }, { 15.0f, true }, { 25.9f, true }, { 5.9f, false }, { 26.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        Rig rig;
        rig.fill (4);
        // Only row 1 gets a parsed one-shot. The batch needs all four entries, since a batch of
        // another length is ignored.
        rig.list.applyCachedData ({ {}, mediaExplorerFileListRig::parsedRecord (false), {}, {} });
        rig.list.setPlayingRow (3);
        // Row 0 is never pressed, so its selection tells the two outcomes apart: it survives
        // presses in the zone and is replaced by presses outside it.
        rig.list.selectedRows = { 0 };

        struct Toggle
        {
            int row;
            juce::File file;
            bool start, loop;
        };
        std::vector<Toggle> toggles;
        rig.list.onPreviewToggle = [&toggles] (int row, juce::File f, bool start, bool loop) {
            toggles.push_back ({ row, f, start, loop });
            return true;
        };
        SelectionReports reports (rig);

        // Row 1 is idle and row 3 is playing, which covers both directions of the toggle. The
        // press on row 1 must leave row 3 as the playing row while a callback is set, or the
        // second toggle would ask for a start.
        for (const int row : { 1, 3 })
        {
            rig.mouse.pressWith ({ c.x, Rig::rowY (row) }, juce::ModifierKeys (left));
            rig.mouse.release ({ c.x, Rig::rowY (row) });
        }

        if (c.play)
        {
            ASSERT_EQ (toggles.size(), 2u);
            EXPECT_EQ (toggles[0].row, 1);
            EXPECT_EQ (toggles[0].file, rig.list.files[1]);
            EXPECT_TRUE (toggles[0].start);
            EXPECT_FALSE (toggles[0].loop) << "the record of row 1 is a one-shot";
            EXPECT_EQ (toggles[1].row, 3);
            EXPECT_FALSE (toggles[1].start) << "row 3 is playing";
            EXPECT_TRUE (toggles[1].loop) << "a default record counts as a loop";
            EXPECT_EQ (rig.list.selectedRows, rowsOf ({ 0 }));
            // The presses must not even report an unchanged selection.
            EXPECT_TRUE (reports.rows.empty());
        }
        else
        {
            EXPECT_TRUE (toggles.empty());
            // Outside the zone these are plain clicks, so the second one, on row 3, replaces the
            // first.
            EXPECT_EQ (rig.list.selectedRows, rowsOf ({ 3 }));
        }
    }
}

TEST (MediaExplorerFileListZones, PlayButtonWithoutCallbackTogglesThePlayingRow)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (3);

    // The presses build on each other: the first starts row 1, the second moves playing to row 2,
    // and the third hits the playing row and ends it.
    const struct
    {
        int row;
        int playing;
    } presses[] = { { 1, 1 }, { 2, 2 }, { 2, -1 } };

    for (const auto& p : presses)
    {
        // No release follows, so the press alone must do the toggle.
        rig.mouse.pressWith ({ 10.0f, Rig::rowY (p.row) }, juce::ModifierKeys (mediaExplorerFileListTest::left));
        EXPECT_EQ (rig.list.playingRow, p.playing);

        for (int u = 0; u < 3; ++u)
            EXPECT_EQ (rig.list.rowItems[(size_t) u]->playing, u == p.playing);
    }
}

TEST (MediaExplorerFileListZones, InfoZonePassesTheRowsRecord)
{
    using namespace mediaExplorerFileListTest;

    // w - 24 <= x < w - 4; with the scrollbar shown, w is narrower by its thickness.
    for (const bool scrolled : { false, true })
    {
        Rig rig (420, 300);
        // 20 rows take 600 pixels and bring the scrollbar into the 300 pixel view; 4 rows take 120
        // and do not.
        rig.fill (scrolled ? 20 : 4);
        const auto w = (float) (420 - (scrolled ? rig.list.scrollbar.getWidth() : 0));
        ASSERT_EQ (rig.list.scrollbarShown, scrolled);

        auto record = mediaExplorerFileListRig::parsedRecord (true, 124, "Am");
        // Sized from the files, because applyCachedData drops a batch of any other length.
        std::vector<MediaExplorerFileData> records (rig.list.files.size());
        records[2] = record;
        rig.list.applyCachedData (records);

        // With w = 420 the zone runs from 396 up to but not including 416, so 396 and 415.9 open
        // the info while 395.9 and 416 select the row.
        const struct
        {
            float x;
            bool info;
        } cases[] = { { w - 24.0f, true }, { w - 4.1f, true }, { w - 24.1f, false }, { w - 4.0f, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.x) + (scrolled ? " scrolled" : ""));
            std::vector<std::pair<juce::File, MediaExplorerFileData>> shown;
            // Set anew for each case, because the lambda refers to a vector that ends with the
            // iteration.
            rig.list.onShowInfo = [&shown] (juce::File f, MediaExplorerFileData d) { shown.emplace_back (f, d); };
            // Clears what the last case selected, so an empty set afterwards means that this click
            // selected nothing.
            rig.list.selectedRows.clear();

            rig.mouse.pressWith ({ c.x, Rig::rowY (2) }, juce::ModifierKeys (left));
            rig.mouse.release ({ c.x, Rig::rowY (2) });

            if (c.info)
            {
                ASSERT_EQ (shown.size(), 1u);
                EXPECT_EQ (shown[0].first, rig.list.files[2]);
                EXPECT_EQ (shown[0].second, record);
                EXPECT_TRUE (rig.list.selectedRows.empty());
            }
            else
            {
                EXPECT_TRUE (shown.empty());
                EXPECT_EQ (rig.list.selectedRows, rowsOf ({ 2 }));
            }
        }
    }
}

//==============================================================================
TEST (MediaExplorerFileListHover, PreviewRunsOncePerParsedOneShotInsideTheZone)
{
    using namespace mediaExplorerFileListTest;
    using mediaExplorerFileListRig::parsedRecord;

    Rig rig;
    rig.fill (5);
    // Rows: one-shot, loop, not parsed, one-shot, one-shot with an error flag.
    auto damaged = parsedRecord (false);
    // An error flag does not rule out the preview: row 4 is expected to start like the other
    // one-shots.
    damaged.hasError = true;
    rig.list.applyCachedData ({ parsedRecord (false), parsedRecord (true), {}, parsedRecord (false), damaged });
    // Without this switch no hover call is made at all, as the next test shows.
    rig.list.hoverPreviewEnabled = true;

    std::vector<HoverCall> calls;
    rig.list.onHover = [&calls] (int row, juce::File f, bool start) { calls.push_back ({ row, f, start }); };
    const auto& f = rig.list.files;

    // The zone reaches from 6 to 130, with 5 and 131 outside. Moving within it adds no call. Going
    // from row 0 to row 3 gives the stop for 0 before the start for 3, so two previews never
    // overlap. The loop in row 1 only ends the preview of row 3, and row 2, not parsed, adds
    // nothing. Row 9 lies below the five rows and ends the preview of row 4.
    const struct
    {
        float x;
        int row;
        std::vector<HoverCall> added;
    } moves[] = {
        { 50.0f, 0, { { 0, f[0], true } } },
        { 100.0f, 0, {} },
        { 130.0f, 0, {} },
        { 131.0f, 0, { { 0, {}, false } } },
        { 6.0f, 0, { { 0, f[0], true } } },
        { 50.0f, 3, { { 0, {}, false }, { 3, f[3], true } } },
        { 50.0f, 1, { { 3, {}, false } } },
        { 50.0f, 2, {} },
        { 5.0f, 3, {} },
        { 50.0f, 4, { { 4, f[4], true } } },
        { 50.0f, 9, { { 4, {}, false } } },
        { 60.0f, 3, { { 3, f[3], true } } },
    };

    // Counts the calls already checked, so each move is judged only by the calls it added.
    size_t seen = 0;

    for (const auto& m : moves)
    {
        SCOPED_TRACE (juce::String (m.x) + " row " + juce::String (m.row));
        rig.mouse.move ({ m.x, Rig::rowY (m.row) });
        // Must stop the test on a mismatch, since the loop below indexes calls by the expected
        // number.
        ASSERT_EQ (calls.size(), seen + m.added.size());

        for (size_t k = 0; k < m.added.size(); ++k)
            EXPECT_TRUE (calls[seen + k] == m.added[k]) << "call " << k;

        seen = calls.size();
        // The highlight depends on the row alone: it stays on row 0 at x = 131 and covers loops
        // and records not parsed, where no preview runs.
        EXPECT_EQ (rig.list.hoverRow, juce::isPositiveAndBelow (m.row, 5) ? m.row : -1);
    }

    // Leaving the list ends it.
    rig.mouse.exit ({ 500.0f, 10.0f });
    // The last move left a preview running on row 3, so leaving must add exactly one stop.
    ASSERT_EQ (calls.size(), seen + 1);
    EXPECT_TRUE (calls.back() == (HoverCall { 3, {}, false }));
    EXPECT_EQ (rig.list.hoverRow, -1);
    EXPECT_EQ (rig.list.hoverPreviewRow, -1);
}

TEST (MediaExplorerFileListHover, NothingWhileDisabledButTheRowStillHighlights)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (2);
    // Row 0 holds a parsed one-shot and is hovered inside the zone, so the switch, left at its
    // default, is the only thing that holds the preview back.
    rig.list.applyCachedData ({ mediaExplorerFileListRig::parsedRecord (false), {} });
    int calls = 0;
    rig.list.onHover = [&calls] (int, juce::File, bool) { ++calls; };

    rig.mouse.move ({ 50.0f, Rig::rowY (0) });
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (rig.list.hoverPreviewRow, -1);
    EXPECT_TRUE (rig.list.rowItems[0]->hovered);
    EXPECT_FALSE (rig.list.rowItems[1]->hovered);
}

//==============================================================================
TEST (MediaExplorerFileListDrag, StartsBeyondFivePixelsWithTheSelectedPaths)
{
    // GTEST_SKIP returns from the test body, so this check comes before any rig or peer is made.
    if (! mediaExplorerFileListRig::pointerOnlyPeerWorks())
        GTEST_SKIP() << mediaExplorerFileListRig::needsNoDisplay;

    using namespace mediaExplorerFileListTest;

    // The distance counts in a straight line and in any direction: (3, 4) is exactly 5 and does
    // not start. 5.4 stays and 5.6 starts, which fits a distance rounded to whole pixels that must
    // exceed 5.
    const struct
    {
        float dx, dy;
        bool starts;
    } cases[] = { { 5.0f, 0.0f, false }, { 3.0f, 4.0f, false }, { 5.4f, 0.0f, false }, { 5.6f, 0.0f, true }, { 6.0f, 0.0f, true }, { 0.0f, -6.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy));
        Rig rig;
        rig.fill (6);
        // Written out of order, while the paths below are expected in row order.
        rig.list.selectedRows = { 3, 1, 2 };
        rig.list.anchorRow = 1;
        auto* peer = rig.peer();
        ASSERT_NE (peer, nullptr);

        // Row 2 is already selected, so the press keeps all three rows and the drag can take them
        // together.
        const juce::Point<float> start (200.0f, Rig::rowY (2));
        // The first event with the button down is the press; the second, with it still down, is
        // the move.
        peer->pointer (start, juce::ModifierKeys (left));
        peer->pointer (start + juce::Point<float> (c.dx, c.dy), juce::ModifierKeys (left));

        EXPECT_EQ (rig.host.isDragAndDropActive(), c.starts);
        EXPECT_EQ (rig.list.dragInProgress, c.starts);
        ASSERT_EQ (rig.host.descriptions.size(), c.starts ? 1u : 0u);

        if (c.starts)
        {
            // The drag description is a var that holds an array of path strings; getArray gives
            // null for any other kind of value.
            const auto* paths = rig.host.descriptions[0].getArray();
            ASSERT_NE (paths, nullptr);
            ASSERT_EQ (paths->size(), 3);

            // The selected rows are 1, 2 and 3, so path k belongs to file k + 1.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ ((*paths)[k].toString(), rig.list.files[(size_t) k + 1].getFullPathName());

            // The source is the list itself and not the item under the pointer, whose file can
            // change when the list scrolls.
            EXPECT_EQ (rig.host.sources[0], &rig.list);

            // The image is the caption's width plus 46, one row high.
            const auto font = zet::Themes::getInstance().theme->fontRegular.withHeight (12.0f);
            // The same font and height as the caption must be measured here, or the width below
            // would not match.
            const auto* image = rig.host.dragImageComponent (rig.list);
            ASSERT_NE (image, nullptr);
            EXPECT_EQ (image->getWidth(), (int) font.getStringWidthFloat ("3 files") + 46);
            EXPECT_EQ (image->getHeight(), 30);
        }

        // The release keeps all three: a drag took them.
        rig.releasePointer (start + juce::Point<float> (c.dx, c.dy));
        // Without a drag the release is a plain click and narrows the selection to row 2.
        EXPECT_EQ (rig.list.selectedRows, c.starts ? rowsOf ({ 1, 2, 3 }) : rowsOf ({ 2 }));
        EXPECT_FALSE (rig.list.dragInProgress);
    }
}

TEST (MediaExplorerFileListDrag, OnePerGestureAndNeverFromThePlayButton)
{
    if (! mediaExplorerFileListRig::pointerOnlyPeerWorks())
        GTEST_SKIP() << mediaExplorerFileListRig::needsNoDisplay;

    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (4);
    // Row 1 is selected but row 2 is pressed first, so a lost or changed selection would show.
    rig.list.selectedRows = { 1 };
    auto* peer = rig.peer();
    ASSERT_NE (peer, nullptr);
    int toggles = 0;
    rig.list.onPreviewToggle = [&toggles] (int, juce::File, bool, bool) { return ++toggles > 0; };

    // From the play button: a toggle, no drag, the selection kept.
    peer->pointer ({ 10.0f, Rig::rowY (2) }, juce::ModifierKeys (left));
    // The pointer moves 50 pixels, far past the drag distance, so only the press in the play zone
    // can be what prevents the drag.
    peer->pointer ({ 60.0f, Rig::rowY (2) }, juce::ModifierKeys (left));
    rig.releasePointer ({ 60.0f, Rig::rowY (2) });
    EXPECT_EQ (toggles, 1);
    EXPECT_TRUE (rig.host.descriptions.empty());
    EXPECT_EQ (rig.list.selectedRows, rowsOf ({ 1 }));

    // A long drag starts once.
    peer->pointer ({ 200.0f, Rig::rowY (1) }, juce::ModifierKeys (left));

    // The moves go from 210 to 250, each more than 5 pixels from the press, so each could start a
    // drag if one were not already under way.
    for (int step = 1; step <= 5; ++step)
        peer->pointer ({ 200.0f + 10.0f * (float) step, Rig::rowY (1) }, juce::ModifierKeys (left));

    EXPECT_EQ (rig.host.descriptions.size(), 1u);
    rig.releasePointer ({ 250.0f, Rig::rowY (1) });

    // A press below the rows clears the selection, so nothing is dragged.
    peer->pointer ({ 200.0f, Rig::rowY (6) }, juce::ModifierKeys (left));
    // Four rows end at index 3, so row 6 is empty space, and moving up 40 pixels passes the drag
    // distance. The count stays at the one drag from before.
    peer->pointer ({ 200.0f, Rig::rowY (6) - 40.0f }, juce::ModifierKeys (left));
    rig.releasePointer ({ 200.0f, Rig::rowY (6) - 40.0f });
    EXPECT_EQ (rig.host.descriptions.size(), 1u);
}

TEST (MediaExplorerFileListDrag, NoContainerNoDrag)
{
    using namespace mediaExplorerFileListTest;
    TsAudioProcessor processor;
    // Built without the rig, so no parent of the list is a drag container.
    MediaExplorerFileList list (processor);
    list.setBounds (0, 0, 420, 300);
    // juce::File only holds a path, so the files need not exist.
    list.setFiles ({ juce::File ("/x/a.wav"), juce::File ("/x/b.wav") });
    testSupport::MouseDriver mouse (list);

    mouse.press ({ 200.0f, 15.0f });
    // 30 pixels is well past the drag distance, so only the lack of a container stops the drag.
    mouse.drag ({ 200.0f, 45.0f });
    EXPECT_FALSE (list.dragInProgress);
    mouse.release ({ 200.0f, 45.0f });
    // With no drag the release counts as a click on the pressed row 0, although the pointer is
    // over row 1 by then.
    EXPECT_EQ (list.selectedRows, std::set<int> { 0 });
}

TEST (MediaExplorerFileListDrag, CaptionCountsFiles)
{
    using namespace mediaExplorerFileListTest;
    // Only 1 takes the singular, and large counts get no digit grouping.
    const struct
    {
        int count;
        const char* caption;
    } cases[] = { { 1, "1 file" }, { 2, "2 files" }, { 3, "3 files" }, { 50000, "50000 files" } };

    for (const auto& c : cases)
        EXPECT_EQ (MediaExplorerFileList::dragCaption (c.count), c.caption);
}

TEST (MediaExplorerFileListSelection, PressTakesTheKeyboardFocus)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (3);
    auto* peer = rig.peer();
    ASSERT_NE (peer, nullptr);
    // Checked first, so the focus found later must come from the press.
    EXPECT_FALSE (rig.list.hasKeyboardFocus (false));

    // Sent through the peer, because a component can hold the keyboard focus only inside a window.
    peer->pointer ({ 200.0f, Rig::rowY (1) }, juce::ModifierKeys (left));
    rig.releasePointer ({ 200.0f, Rig::rowY (1) });
    EXPECT_TRUE (rig.list.hasKeyboardFocus (false));
    EXPECT_EQ (rig.list.selectedRows, rowsOf ({ 1 }));
}

TEST (MediaExplorerFileListDrag, ImageShowsTheFirstRowsSwatchOnlyFromThePalette)
{
    if (! mediaExplorerFileListRig::pointerOnlyPeerWorks())
        GTEST_SKIP() << mediaExplorerFileListRig::needsNoDisplay;

    using namespace mediaExplorerFileListTest;

    // A swatch needs both a parsed record and a colour index in range: 6 and 52 show their table
    // colour, while 53, -1 and the record not parsed leave the dark box.
    const struct
    {
        bool parsed;
        int colour;
        juce::uint32 corner; // the image at (4, 4): swatch or the dark box
    } cases[] = { { true, 6, namedColourTable[6].argb },
                  { true, 52, namedColourTable[52].argb },
                  { true, 53, 0xff222222 },
                  { true, -1, 0xff222222 },
                  { false, 6, 0xff222222 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.colour) + (c.parsed ? " parsed" : " not parsed"));
        Rig rig;
        rig.fill (2);
        auto record = mediaExplorerFileListRig::parsedRecord (false, 0, {}, c.colour);
        // Set afterwards, so the record not parsed still carries a valid colour index and only the
        // flag can hide the swatch.
        record.parsed = c.parsed;
        // Row 0 alone has a colour. The press below lands on row 1, so a swatch proves that the
        // image uses the first selected row and not the pressed one.
        rig.list.applyCachedData ({ record, {} });
        rig.list.selectedRows = { 0, 1 };
        auto* peer = rig.peer();
        ASSERT_NE (peer, nullptr);

        peer->pointer ({ 200.0f, Rig::rowY (1) }, juce::ModifierKeys (left));
        // 10 pixels down passes the drag distance, so the drag image exists from here on.
        peer->pointer ({ 200.0f, Rig::rowY (1) + 10.0f }, juce::ModifierKeys (left));
        auto* dragImage = rig.host.dragImageComponent (rig.list);
        ASSERT_NE (dragImage, nullptr);

        // Draws the drag image into memory to read its pixel; the tolerance of 3 allows small
        // rounding in the colour.
        const auto image = testSupport::renderComponent (*dragImage);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (4, 4), juce::Colour (c.corner), 3))
            << image.getPixelAt (4, 4).toDisplayString (true);
        // Ends the drag before the rig of this case is destroyed.
        rig.releasePointer ({ 200.0f, Rig::rowY (1) + 10.0f });
    }
}
