/*
 * Drives a folder list as a person and the panel would, through a rig that holds the list above a
 * temporary folder, and compares what comes out with plain lists of names. Paths go in by adding,
 * removing or reading a stored list. They come back as tree rows, as the list's own folder paths,
 * and through the selection and drag callbacks. Rows and paths are two records of the same
 * folders, so the tests on adding and removing look at both. Row positions have to be settled
 * before a click or a picture relies on them.
 */
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

#include "FolderTreeRig.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderTreeItem.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace mediaExplorerFolderListTest
{
namespace
{
using Names = std::vector<juce::String>;
using folderTreeRig::Rig;

// Makes one string of a list, so that a failed comparison prints both lists whole and in order.
// For example A and B give "[A, B]", and an empty list gives "[]".
juce::String joined (const Names& names)
{
    juce::StringArray all;

    for (const auto& name : names)
        all.add (name);

    return "[" + all.joinIntoString (", ") + "]";
}

/** The user folder paths the list keeps, below the rig's temporary folder. */
Names foldersOf (const Rig& rig)
{
    Names names;

    // The order of the list is kept, since the tests check it too. A nested folder comes out with
    // the system's own separator, which is why expected values for such paths are built with
    // getSeparatorString().
    for (const auto& path : rig.list.folders)
        names.push_back (juce::File (path).getRelativePathFrom (rig.root.folder));

    return names;
}

/** Whether some pixel of the rectangle lies within tolerance of colour. */
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // getBottom() and getRight() lie just outside the rectangle, hence the strict comparisons. An
    // empty rectangle has no pixels and gives false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                return true;

    return false;
}

TEST (MediaExplorerFolderTree, ConstructionSetsUpAnEmptyTreeWithoutLinesOrBackground)
{
    Rig rig;
    auto& tree = rig.list.treeView;
    auto* viewport = tree.getViewport();
    // The table below reads the scroll bars through this pointer while it is being filled, so a
    // null viewport has to end the test here.
    ASSERT_NE (viewport, nullptr);

    const struct
    {
        const char* name;
        // Worked out while the array is initialised, before the loop runs. The facts therefore
        // describe the list as constructed, and a failing one does not keep the later ones from
        // being reported.
        bool holds;
    } facts[] = {
        { "the list is opaque", rig.list.isOpaque() },
        { "the tree is a visible child filling the list",
          tree.getParentComponent() == &rig.list && tree.isVisible() && tree.getBounds() == rig.list.getLocalBounds() },
        { "the root is the list's root item", tree.getRootItem() == &rig.list.rootItem },
        { "the root is hidden", ! tree.isRootItemVisible() },
        { "the root is open", rig.list.rootItem.isOpen() },
        { "new rows start closed", ! tree.areItemsOpenByDefault() },
        { "single selection", ! tree.isMultiSelectEnabled() },
        { "no background", tree.findColour (juce::TreeView::backgroundColourId) == juce::Colours::transparentBlack },
        { "no lines", tree.findColour (juce::TreeView::linesColourId) == juce::Colours::transparentBlack },
        { "vertical step 5", std::abs (viewport->getVerticalScrollBar().getSingleStepSize() - 5.0) < 1e-9 },
        { "horizontal step 5", std::abs (viewport->getHorizontalScrollBar().getSingleStepSize() - 5.0) < 1e-9 },
        { "the root points at the relay", rig.list.rootItem.onSelect == &rig.list.selectionRelay },
        { "the root points at the counts", rig.list.rootItem.fileCounts == &rig.list.fileCounts },
        { "no rows", rig.rowCount() == 0 && rig.list.folders.empty() && ! rig.list.rootItem.hasAllFoldersItem },
        { "no drag yet", ! rig.list.folderDragStarted },
        { "the root's name is empty", rig.list.rootItem.getUniqueName().isEmpty() },
        { "the root's rows are 20 high", rig.list.rootItem.getItemHeight() == 20 },
    };

    for (const auto& fact : facts)
        EXPECT_TRUE (fact.holds) << fact.name;
}

// Walks one list through growing, shrinking and growing again. The extra row stands first while
// there are two or more user folders. Going from A and B to B alone takes it away, and adding A
// again brings it back with A after B, because the order is that of adding and not of the
// alphabet.
TEST (MediaExplorerFolderTree, AllFoldersRowComesWithTheSecondUserFolderAndGoesWithTheSecondToLast)
{
    Rig rig;
    EXPECT_EQ (rig.rowCount(), 0);
    EXPECT_FALSE (rig.list.rootItem.hasAllFoldersItem);

    const struct
    {
        bool add;
        const char* folder;
        // The complete rows expected after the step, with the All Folders row included where it is
        // due.
        Names rows;
    } steps[] = {
        { true, "A", { "A" } },
        { true, "B", { "All Folders", "A", "B" } },
        { true, "C", { "All Folders", "A", "B", "C" } },
        { false, "C", { "All Folders", "A", "B" } },
        { false, "A", { "B" } },
        { true, "A", { "All Folders", "B", "A" } },
        { false, "B", { "A" } },
        { false, "A", {} },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.add ? "add " : "remove ") + step.folder);

        if (step.add)
            rig.add (step.folder);
        else
            rig.remove (step.folder);

        EXPECT_EQ (joined (rig.rowNames()), joined (step.rows));

        // Read from the expected rows, so the table needs no column of its own for the flag. This
        // works as long as no user folder in the table is itself called "All Folders".
        const auto hasAll = ! step.rows.empty() && step.rows.front() == "All Folders";
        EXPECT_EQ (rig.list.rootItem.hasAllFoldersItem, hasAll);

        // Without the All Folders row the expected rows are just what the list must keep as paths,
        // in the same order. That row stands for no folder and must not end up among the stored
        // ones.
        auto userFolders = step.rows;

        if (hasAll)
            userFolders.erase (userFolders.begin());

        EXPECT_EQ (joined (foldersOf (rig)), joined (userFolders));

        for (int i = 0; i < rig.rowCount(); ++i)
        {
            // The cast gives null for a row of another type, so the All Folders row is passed over
            // and the flag is checked on the folder rows.
            if (auto* folderRow = dynamic_cast<FolderTreeItem*> (rig.row (i)))
            {
                EXPECT_TRUE (folderRow->isUserFolder);
            }
        }

        if (hasAll)
        {
            EXPECT_EQ (rig.row (0)->getUniqueName(), "__ALL_FOLDERS__");
        }
    }
}

TEST (MediaExplorerFolderTree, AddFolderRefusesListedAndUnusablePaths)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    // Puts a real file at this path, so that the case is refused for not being a folder, which is
    // a different reason from the path that does not exist.
    juce::File (rig.pathOf ("a file.wav")).replaceWithText ("not a folder");
    const Names rows { "All Folders", "A", "B" };
    ASSERT_EQ (joined (rig.rowNames()), joined (rows));

    const struct
    {
        const char* name;
        juce::String path;
    } cases[] = {
        { "the same path again", rig.pathOf ("A") },
        { "with a trailing separator", rig.pathOf ("A") + juce::File::getSeparatorString() },
        { "a missing folder", rig.pathOf ("missing") },
        { "a file", rig.pathOf ("a file.wav") },
        { "an empty path", {} },
        { "a relative path", "A" },
    };

    // The cases share one list. A path wrongly accepted would therefore show up in the cases after
    // it as well, and the first failing name is the one to look at.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.list.addFolder (c.path);
        EXPECT_EQ (joined (rig.rowNames()), joined (rows));
        EXPECT_EQ (joined (foldersOf (rig)), "[A, B]");
    }
}

TEST (MediaExplorerFolderTree, FolderNamesThatDifferOnlyInCaseAreTwoFolders)
{
    Rig rig;
    rig.makeFolder ("Drums");

    // Only "Drums" has been made so far. If "drums" is already a directory, both spellings lead to
    // the same folder, and the two rows expected below could not come about.
    if (juce::File (rig.pathOf ("drums")).isDirectory())
        GTEST_SKIP() << "this file system ignores letter case";

    rig.add ("Drums");
    rig.add ("drums");
    rig.list.addFolder (rig.pathOf ("DRUMS")); // no such folder here

    EXPECT_EQ (joined (rig.rowNames()), "[All Folders, Drums, drums]");
    EXPECT_EQ (joined (foldersOf (rig)), "[Drums, drums]");
}

// Feeds one string of paths parted by semicolons to the list, which already holds C. Wanted pieces
// are mixed with empty, blank, missing, relative and repeated ones, and an unusable piece must not
// stop those after it.
TEST (MediaExplorerFolderTree, StoredListAddsItsPiecesInOrderAndRefusesTheListedOnes)
{
    Rig rig;
    rig.makeFolder ("B");
    rig.makeFolder ("A");
    rig.makeFolder ("A/inner");
    rig.add ("C");
    const auto separator = juce::File::getSeparatorString();

    // Three pieces get in: B, then A once the blanks and the tab around it are trimmed, then
    // A/inner, which may be a user folder although its parent is one too. B with a separator at
    // its end, C and the last A are listed already. With C in front that makes four folders.
    juce::StringArray pieces { rig.pathOf ("B"), "", "  " + rig.pathOf ("A") + "\t", rig.pathOf ("missing"),
                               "A", rig.pathOf ("B") + separator, rig.pathOf ("C"), " ", rig.pathOf ("A/inner"),
                               rig.pathOf ("A") };
    rig.list.addStoredFolders (pieces.joinIntoString (";") + ";;");

    EXPECT_EQ (joined (foldersOf (rig)), "[C, B, A, A" + separator + "inner]");
    EXPECT_EQ (joined (rig.rowNames()), "[All Folders, C, B, A, A" + separator + "inner]");

    // Neither an empty string nor one of nothing but separators and a blank may add a folder, so
    // the four from above remain.
    rig.list.addStoredFolders ({});
    rig.list.addStoredFolders (";;; ;");
    EXPECT_EQ (rig.list.folders.size(), 4u);
}

TEST (MediaExplorerFolderTree, AFolderWhoseRowTheRemoveActionDeletedCanBeAddedAgain)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    rig.add ("C");

    rig.remove ("B"); // as the panel does: the row deleted, the path dropped
    EXPECT_EQ (joined (foldersOf (rig)), "[A, C]");

    rig.add ("B");
    // The second call has to be refused: the first one put B back, and a path that was once
    // removed is then guarded against doubles like any other.
    rig.add ("B");
    EXPECT_EQ (joined (foldersOf (rig)), "[A, C, B]");
    EXPECT_EQ (joined (rig.rowNames()), "[All Folders, A, C, B]");

    // A row taken out of the tree without being deleted no longer counts either.
    auto& root = rig.list.rootItem;
    // Index 0 is the All Folders row, so index 1 is A. Passing false to removeSubItem leaves the
    // item alive and hands it to the caller, so the unique_ptr has to delete it. It still exists
    // while A is added again below, which is the point of this part.
    const std::unique_ptr<juce::TreeViewItem> taken (root.getSubItem (1));
    root.removeSubItem (1, false);
    // The first stored path is A, the folder whose row was just taken out. Both records have to
    // lose it: C and B stay, and A then goes to the end.
    rig.list.folders.erase (rig.list.folders.begin());

    rig.add ("A");
    EXPECT_EQ (joined (foldersOf (rig)), "[C, B, A]");
    EXPECT_EQ (joined (rig.rowNames()), "[All Folders, C, B, A]");
}

TEST (MediaExplorerFolderTree, EachStoredPathIsComparedWithAFewRowsHoweverManyThereAre)
{
    // config.ini may list any number of paths; each one added must not be
    // compared with every row before it, or hundreds of thousands would take
    // hours. Counted, not timed: n folders deep below long folder names, then
    // each of them many times more (refused), and the same over 4n folders,
    // which takes four times the comparisons where every row would take
    // sixteen.
    constexpr int repeats = 10;
    constexpr int smallCount = 250;
    constexpr int largeCount = 4 * smallCount;

    // Builds a fresh list, adds the paths and returns how many comparisons that took. The rig is
    // made anew in each call, so the two sizes start from the same state and their counts can be
    // set against each other.
    const auto comparisonsOver = [] (int count) -> std::uint64_t {
        Rig rig;
        std::vector<juce::String> paths;
        Names expected;

        // A hundred to a parent folder: large folders are slow to empty.
        const auto separator = juce::File::getSeparatorString();
        const auto deep = juce::String::repeatedString ("a", 250) + separator + juce::String::repeatedString ("b", 250) + separator;
        // The division groups the folders by hundreds: 99 gives g0/f99 and 249 gives g2/f249.
        // Since the number in the last part is unique, no two names are equal.
        const auto nameOf = [&] (int i) { return deep + "g" + juce::String (i / 100) + separator + "f" + juce::String (i); };

        for (int i = 0; i < count; ++i)
        {
            paths.push_back (rig.makeFolder (nameOf (i)).getFullPathName());
            expected.push_back (nameOf (i));
        }

        // Copies the first count entries ten times to the end, so each path occurs eleven times.
        // For 250 folders that makes 2750 calls, of which 2500 must be refused.
        for (int r = 0; r < repeats; ++r)
            for (int i = 0; i < count; ++i)
                paths.push_back (paths[(size_t) i]);

        for (const auto& path : paths)
            rig.list.addFolder (path);

        EXPECT_EQ (rig.list.folders.size(), (size_t) count);
        EXPECT_EQ (foldersOf (rig), expected);
        // One more than the folders, for the All Folders row.
        EXPECT_EQ (rig.list.rootItem.getNumSubItems(), count + 1);
        EXPECT_TRUE (rig.list.rootItem.hasAllFoldersItem);

        // Every refused path was found by a comparison with its row.
        const auto comparisons = rig.list.getPathComparisons();
        // A lower limit as well as the upper ones below. Without it a counter that stood still
        // would pass, so the 2500 refused paths of the smaller run must show at least 2500
        // comparisons.
        EXPECT_GE (comparisons, (std::uint64_t) count * repeats) << "the refused paths were not found among the listed identities";
        return comparisons;
    };

    const auto small = comparisonsOver (smallCount);
    const auto large = comparisonsOver (largeCount);
    // The number of calls to addFolder, the first round and the repeats: 250 folders give 2750 and
    // 1000 give 11000. Four comparisons a path then allow 11000 and 44000.
    const auto pathsOf = [] (int count) { return (std::uint64_t) count * (1 + repeats); };

    // A few comparisons a path at either size (every row: over a hundred at
    // the smaller), and growth with the length of the list, not its square.
    EXPECT_LE (small, 4 * pathsOf (smallCount));
    EXPECT_LE (large, 4 * pathsOf (largeCount));
    // Eight lies between the factor of four for growth with the length and the sixteen for growth
    // with its square, which leaves room for some unevenness without letting the square through.
    EXPECT_LE (large, 8 * small) << "comparisons at four times the folders: " << small << " and " << large;
}

TEST (MediaExplorerFolderTree, OpeningListsSubFoldersSortedIgnoringCaseAndClosingForgetsThem)
{
    Rig rig;
    rig.add ("A");

    // The names are made out of order, so sorted rows cannot come from the order of creation.
    // "Alpha/deep" lies one level further down and must not appear when just A is opened.
    for (const auto* name : { "beta", "Alpha", "gamma", "_x", "Beta", ".hidden", "Alpha/deep" })
        rig.makeFolder (juce::String ("A/") + name);

    juce::File (rig.pathOf ("A/zz.wav")).replaceWithText ("a file, not a row");

    // Ignoring case as juce::String does, by upper case: "_" comes after the
    // letters; names equal but for case follow the exact order.
    ASSERT_TRUE (rig.settle());

    auto* a = dynamic_cast<FolderTreeItem*> (rig.row (0));
    ASSERT_NE (a, nullptr);
    EXPECT_TRUE (a->mightContainSubItems());
    EXPECT_EQ (a->getNumSubItems(), 0) << "nothing is listed before the row opens";

    // A press on the open/close button opens the row, as a person does.
    ASSERT_GT (a->getItemPosition (false).getX(), 0);
    rig.click (rig.buttonOf (0));
    EXPECT_TRUE (a->isOpen());
    EXPECT_EQ (joined (rig.rowNames()), "[A, A/.hidden, A/Alpha, A/Beta, A/beta, A/gamma, A/_x]");
    EXPECT_TRUE (rig.selected.empty()) << "the button opens without selecting";

    // Starts at 1 because row 0 is A itself, which is a user folder and would fail the first
    // check.
    for (int i = 1; i < rig.rowCount(); ++i)
    {
        auto* sub = dynamic_cast<FolderTreeItem*> (rig.row (i));
        ASSERT_NE (sub, nullptr);
        EXPECT_FALSE (sub->isUserFolder);
        EXPECT_EQ (sub->getNumSubItems(), 0) << "only the opened row is listed";
        EXPECT_EQ (sub->getUniqueName(), sub->folder.getFullPathName());
    }

    // Closing deletes the rows below A, so pointers to them from the loop above must not be used
    // from here on. The pointer to A stays good, since its own row remains.
    a->setOpen (false);
    EXPECT_EQ (a->getNumSubItems(), 0) << "closing deletes the sub-folder rows";
    EXPECT_EQ (joined (rig.rowNames()), "[A]");

    // The disk changes while A is closed. Opening it again has to read the folder afresh: Delta
    // appears in its sorted place between beta and _x, and gamma is gone.
    rig.makeFolder ("A/Delta");
    rig.makeFolder ("A/gamma").deleteRecursively();
    a->setOpen (true);
    EXPECT_EQ (joined (rig.rowNames()), "[A, A/.hidden, A/Alpha, A/Beta, A/beta, A/Delta, A/_x]");
    EXPECT_EQ (joined (foldersOf (rig)), "[A]") << "sub-folders are no user folders";

    // A listed sub-folder that disappears keeps its row, without an open button.
    auto* delta = dynamic_cast<FolderTreeItem*> (rig.row (rig.rowOf ("A/Delta")));
    ASSERT_NE (delta, nullptr);
    EXPECT_TRUE (delta->mightContainSubItems());
    juce::File (rig.pathOf ("A/Delta")).deleteRecursively();
    EXPECT_FALSE (delta->mightContainSubItems());
    delta->setOpen (true);
    EXPECT_EQ (delta->getNumSubItems(), 0);
    // The rows are A, .hidden, Alpha, Beta, beta and Delta, so Delta is still at index 5 although
    // its folder is gone.
    EXPECT_EQ (rig.rowOf ("A/Delta"), 5);
}

// Clicks through the rows in a fixed order, where the selection left by one step is the starting
// point of the next. A report is due when the selection changes, and none when the clicked row is
// selected already.
TEST (MediaExplorerFolderTree, SelectingReportsThePathOrAllOnceAndTheSelectionIsReadBack)
{
    Rig rig;
    std::vector<juce::String> reports;
    rig.list.onFolderSelected = nullptr;
    rig.add ("A");
    rig.add ("B");
    rig.makeFolder ("A/sub");
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.list.getSelectedFolder(), "") << "nothing is selected yet";

    // Without a target a selection is silent; installed later, it reports:
    // the rows call the list's relay, not the callback itself.
    rig.click (rig.bodyOf (rig.rowOf ("B")));
    EXPECT_EQ (rig.list.getSelectedFolder(), rig.pathOf ("B"));
    // B is selected by now and was reported to nobody. The first step clicks it again and expects
    // silence, so installing a callback must not make up for the missed report.
    rig.list.onFolderSelected = [&reports] (const juce::String& value) { reports.push_back (value); };

    const struct
    {
        const char* name;
        const char* row; // the row clicked, opened first when it is "A/sub"
        juce::String reported; // empty: nothing
        juce::String selectedAfter;
    } steps[] = {
        { "the selected row again", "B", {}, rig.pathOf ("B") },
        { "a user folder", "A", rig.pathOf ("A"), rig.pathOf ("A") },
        { "the same row again", "A", {}, rig.pathOf ("A") },
        { "All Folders", "All Folders", "*ALL*", "*ALL*" },
        { "All Folders again", "All Folders", {}, "*ALL*" },
        { "a sub-folder", "A/sub", rig.pathOf ("A/sub"), rig.pathOf ("A/sub") },
        { "another user folder", "B", rig.pathOf ("B"), rig.pathOf ("B") },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);

        if (juce::String (step.row) == "A/sub")
        {
            // Opening A moves the rows below it down, so the positions have to settle before the
            // row is looked up and clicked.
            rig.row (rig.rowOf ("A"))->setOpen (true);
            ASSERT_TRUE (rig.settle());
        }

        // Remembers how many reports there were, so that the comparison below covers just those
        // this click added.
        const auto before = reports.size();
        const auto row = rig.rowOf (step.row);
        ASSERT_GE (row, 0);
        rig.click (rig.bodyOf (row));

        const std::vector<juce::String> expected = step.reported.isEmpty() ? std::vector<juce::String> {}
                                                                           : std::vector<juce::String> { step.reported };
        EXPECT_EQ (joined (Names (reports.begin() + (long) before, reports.end())), joined (expected));
        EXPECT_EQ (rig.list.getSelectedFolder(), step.selectedAfter);
    }

    EXPECT_TRUE (rig.selected.empty()) << "the first callback was replaced";

    rig.list.treeView.clearSelectedItems();
    EXPECT_EQ (rig.list.getSelectedFolder(), "");
    // Of the seven steps, A, All Folders, A/sub and B changed the selection. Clearing it
    // afterwards must leave the number at four.
    EXPECT_EQ (reports.size(), 4u) << "losing the selection reports nothing";
}

// Presses, moves and releases over different rows and compares the reports. The distance from the
// press is rounded to whole pixels and has to reach 5: moving by 3 and 3.3 is 4.46 and gives 4,
// while 3.5 and 3 is 4.61 and gives 5.
TEST (MediaExplorerFolderTree, DragReportsOncePerGestureAfterFivePixelsFromARow)
{
    struct Move
    {
        // Measured from the point of the press, not from the move before. Moves of 1, 2, 4 and 6
        // therefore cross the threshold at the last one, where adding them up would have crossed
        // it earlier.
        float dx, dy;
    };

    const struct
    {
        const char* name;
        const char* row; // nullptr: below the last row
        std::vector<Move> moves;
        Names reported;
    } cases[] = {
        { "four pixels", "A", { { 4.0f, 0.0f } }, {} },
        { "4.46 pixels round to 4", "A", { { 3.0f, 3.3f } }, {} },
        { "4.61 pixels round to 5", "A", { { 3.5f, 3.0f } }, { "A" } },
        { "five pixels straight down", "B", { { 0.0f, 5.0f } }, { "B" } },
        { "creeping up to the threshold", "B", { { 1.0f, 0.0f }, { 2.0f, 0.0f }, { 4.0f, 0.0f }, { 6.0f, 0.0f } }, { "B" } },
        { "a long drag reports once", "A", { { 0.0f, 6.0f }, { 0.0f, 40.0f }, { -30.0f, 90.0f } }, { "A" } },
        { "back inside the threshold after leaving it", "A", { { 10.0f, 0.0f }, { 1.0f, 0.0f }, { 12.0f, 0.0f } }, { "A" } },
        { "the All Folders row", "All Folders", { { 0.0f, 8.0f } }, { "*ALL*" } },
        { "a sub-folder row", "A/sub", { { 8.0f, 8.0f } }, { "A/sub" } },
        { "below the last row", nullptr, { { 0.0f, -60.0f } }, {} },
    };

    Rig rig;
    rig.add ("A");
    rig.add ("B");
    rig.makeFolder ("A/sub");
    // Row 0 is All Folders, so this opens A and brings A/sub into view for its case.
    rig.row (1)->setOpen (true);
    ASSERT_TRUE (rig.settle());
    ASSERT_EQ (joined (rig.rowNames()), "[All Folders, A, A/sub, B]");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.dragged.clear();

        // Twice: each gesture reports on its own.
        for (int gesture = 0; gesture < 2; ++gesture)
        {
            // The press without a row lands 20 pixels below the content. Its move of 60 upwards
            // ends 40 pixels above the content's lower edge, and still nothing may be reported,
            // because the place of the press decides what is dragged.
            const auto start = c.row != nullptr ? rig.bodyOf (rig.rowOf (c.row)) - juce::Point<float> (100.0f, 0.0f)
                                                : juce::Point<float> (50.0f, (float) rig.content().getHeight() + 20.0f);
            rig.press (start);

            for (const auto& move : c.moves)
                rig.drag (start + juce::Point<float> (move.dx, move.dy));

            rig.release (start);
            // If the flag stayed set, the second round would be taken for the same gesture and go
            // unreported.
            EXPECT_FALSE (rig.list.folderDragStarted) << "the release ends the gesture";
        }

        Names expected;

        // Doubles the expected values to match the two gestures. The marker for All Folders is
        // passed on as it is, and the other names become full paths, which is what the callback
        // receives.
        for (int gesture = 0; gesture < 2; ++gesture)
            for (const auto& value : c.reported)
                expected.push_back (value == "*ALL*" ? value : rig.pathOf (value));

        EXPECT_EQ (joined (rig.dragged), joined (expected));
    }
}

TEST (MediaExplorerFolderTree, DragOfTheScrollBarOrWithoutTargetReportsNothing)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    ASSERT_TRUE (rig.settle());

    // The scroll bar lies over the rows' right edge: its drags are no row drags.
    auto& scrollBar = rig.list.treeView.getViewport()->getVerticalScrollBar();
    // Places the bar by hand, since two short rows do not call for one in this list.
    scrollBar.setBounds (rig.list.getWidth() - 8, 0, 8, rig.list.getHeight());
    testSupport::MouseDriver onScrollBar (scrollBar);
    onScrollBar.press ({ 4.0f, 30.0f });
    // Passes the event straight to the list, with the scroll bar as the component it came from.
    // The move of 30 pixels is far beyond the threshold, so the distance cannot be what keeps it
    // silent.
    rig.list.mouseDrag (onScrollBar.event ({ 4.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, true));
    rig.list.mouseUp (onScrollBar.event ({ 4.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_TRUE (rig.dragged.empty());

    // Without onFolderDrag the gesture stays unreported, and a later callback
    // hears the next gesture.
    rig.list.onFolderDrag = nullptr;
    const auto start = rig.bodyOf (rig.rowOf ("A"));
    rig.press (start);
    rig.drag (start + juce::Point<float> (0.0f, 10.0f));
    // The flag marks a gesture as reported, and with no callback nothing was. It has to stay false
    // even beyond the threshold.
    EXPECT_FALSE (rig.list.folderDragStarted);
    rig.release (start);

    int reports = 0;
    rig.list.onFolderDrag = [&reports] (const juce::String&) { ++reports; };
    rig.press (start);
    rig.drag (start + juce::Point<float> (0.0f, 10.0f));
    // Still the same gesture, so the second move past the threshold must not raise the number to
    // two.
    rig.drag (start + juce::Point<float> (0.0f, 20.0f));
    rig.release (start);
    EXPECT_EQ (reports, 1);
}

TEST (MediaExplorerFolderTree, CountsShowInParenthesesForZeroOrMore)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    rig.makeFolder ("A/sub");
    rig.row (1)->setOpen (true);
    ASSERT_EQ (joined (rig.rowNames()), "[All Folders, A, A/sub, B]");

    struct Count
    {
        const char* key; // a folder below the rig's folder, or "*ALL*"
        int value;
    };

    const struct
    {
        const char* name;
        std::vector<Count> counts;
        // The value for "not called" is -2 because -1 is itself a case: a negative total has to be
        // stored and yet leave the label without a number.
        int allFolders; // through setAllFoldersCount; -2: not called
        // Labels carry just the folder's own name, so A/sub reads "sub" here, whereas rowNames()
        // gives the path below the rig's folder.
        Names labels;
    } cases[] = {
        { "no counts", {}, -2, { "All Folders", "A", "sub", "B" } },
        { "zero", { { "A", 0 } }, -2, { "All Folders", "A (0)", "sub", "B" } },
        { "negative", { { "A", -1 }, { "B", 3 } }, -2, { "All Folders", "A", "sub", "B (3)" } },
        { "a sub-folder and the total", { { "A/sub", 12 } }, 40, { "All Folders (40)", "A", "sub (12)", "B" } },
        { "a total of zero", {}, 0, { "All Folders (0)", "A", "sub", "B" } },
        { "a negative total", {}, -1, { "All Folders", "A", "sub", "B" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Empties the map that the root item points at, including a total left by an earlier case,
        // so that no number carries over. The map is changed in place and the labels have to
        // follow it.
        rig.list.fileCounts.clear();

        for (const auto& count : c.counts)
            rig.list.fileCounts[rig.pathOf (count.key)] = count.value;

        if (c.allFolders != -2)
        {
            rig.list.setAllFoldersCount (c.allFolders);
            EXPECT_EQ (rig.list.fileCounts["*ALL*"], c.allFolders);
        }

        EXPECT_EQ (joined (rig.rowLabels()), joined (c.labels));
    }
}

TEST (MediaExplorerFolderTree, UserFoldersAreBoldAndSubFoldersRegular)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    rig.makeFolder ("A/sub");
    rig.row (1)->setOpen (true);

    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        // If both fonts had the same style, the checks below would pass for a row drawn in the
        // wrong one.
        ASSERT_NE (theme.fontBold.getTypefaceStyle(), theme.fontRegular.getTypefaceStyle());

        const struct
        {
            juce::Font font;
            const juce::Font& expected;
        } rows[] = {
            { AllFoldersTreeItem::getLabelFont(), theme.fontBold },
            { dynamic_cast<FolderTreeItem&> (*rig.row (rig.rowOf ("A"))).getLabelFont(), theme.fontBold },
            { dynamic_cast<FolderTreeItem&> (*rig.row (rig.rowOf ("A/sub"))).getLabelFont(), theme.fontRegular },
        };

        for (const auto& row : rows)
        {
            EXPECT_EQ (row.font.getTypefaceName(), row.expected.getTypefaceName());
            EXPECT_EQ (row.font.getTypefaceStyle(), row.expected.getTypefaceStyle());
            EXPECT_FLOAT_EQ (row.font.getHeight(), 12.0f);
        }
    }
}

TEST (MediaExplorerFolderTree, PaintsTheBackgroundTheSelectedRowAndTheIconsInThemeColours)
{
    Rig rig;
    rig.add ("A");
    rig.add ("B");
    // Selects B and deselects other rows, which leaves A as the plain row to compare it with.
    rig.row (rig.rowOf ("B"))->setSelected (true, true);
    ASSERT_TRUE (rig.settle());

    // Needs the settled tree, because a row has a component only while it is shown. The bounds are
    // relative to the tree's content, and they serve as picture coordinates since the tree fills
    // the list and is not scrolled.
    const auto selectedRow = rig.list.treeView.getItemComponent (rig.row (rig.rowOf ("B")))->getBoundsInParent();
    const auto plainRow = rig.list.treeView.getItemComponent (rig.row (rig.rowOf ("A")))->getBoundsInParent();
    const auto allRow = rig.list.treeView.getItemComponent (rig.row (0))->getBoundsInParent();
    ASSERT_EQ (allRow.getHeight(), 22);
    ASSERT_EQ (plainRow.getHeight(), 18);

    const struct
    {
        const char* theme;
        juce::Colour background, selectedRowColour;
    } cases[] = {
        { "Light", juce::Colour (0xffe5e4e3), juce::Colour (0xffe2e2e2) },
        { "Dark", zet::Themes::getInstance().darkTheme.getBackgroundColor (3),
          zet::Themes::getInstance().darkTheme.folderSelectedColor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.theme);
        const testSupport::ScopedTheme scopedTheme (c.theme);
        const auto& theme = *zet::Themes::getInstance().theme;
        const auto image = testSupport::renderComponent (rig.list);

        EXPECT_EQ (image.getPixelAt (5, rig.list.getHeight() - 5), c.background) << "below the rows";
        // Three pixels from the right edge is clear of icon and label, so the row's fill is what
        // is read. It also shows that the fill reaches across the width of the list.
        EXPECT_EQ (image.getPixelAt (rig.list.getWidth() - 3, selectedRow.getCentreY()), c.selectedRowColour);
        EXPECT_EQ (image.getPixelAt (rig.list.getWidth() - 3, plainRow.getCentreY()), c.background);

        // The icon sits 4 to 16 right of the row's own left edge: accent when
        // selected, text colour over the background otherwise.
        const auto iconArea = [] (juce::Rectangle<int> rowBounds, int rowX) {
            return juce::Rectangle<int> (rowX + 4, rowBounds.getY() + (rowBounds.getHeight() - 12) / 2, 12, 12);
        };
        const auto rowX = rig.row (rig.rowOf ("B"))->getItemPosition (false).getX();
        // Text colour with an alpha of 0xcc lets the background through, and the blend is worked
        // out here: 204 / 255 is 0.8, so four fifths text and one fifth background. The All
        // Folders row uses 0xe6, about 0.9.
        const auto plainText = c.background.interpolatedWith (theme.textColor, 0xcc / 255.0f);
        const auto allText = c.background.interpolatedWith (theme.textColor, 0xe6 / 255.0f);
        EXPECT_TRUE (anyPixelNear (image, iconArea (selectedRow, rowX), theme.accentColor, 6));
        EXPECT_FALSE (anyPixelNear (image, iconArea (plainRow, rowX), theme.accentColor, 6));
        EXPECT_TRUE (anyPixelNear (image, iconArea (plainRow, rowX), plainText, 6));
        EXPECT_TRUE (anyPixelNear (image, iconArea (allRow, rig.row (0)->getItemPosition (false).getX()), allText, 6));
    }
}

TEST (MediaExplorerFolderTree, DestructionReportsNothing)
{
    // Shared with the callbacks and declared outside the inner block, so the number can still be
    // read once the list is gone.
    auto reports = std::make_shared<int> (0);
    {
        Rig rig;
        rig.add ("A");
        rig.add ("B");
        rig.makeFolder ("A/sub");
        rig.row (1)->setOpen (true);
        ASSERT_TRUE (rig.settle());
        rig.click (rig.bodyOf (rig.rowOf ("A/sub")));
        ASSERT_EQ (rig.list.getSelectedFolder(), rig.pathOf ("A/sub"));
        // Installed after the click, so its report is not counted here. The list is then destroyed
        // with A open and a sub-folder selected, and a row that announced its deselection on the
        // way out would raise the number.
        rig.list.onFolderSelected = [reports] (const juce::String&) { ++*reports; };
        rig.list.onFolderDrag = [reports] (const juce::String&) { ++*reports; };
    }
    EXPECT_EQ (*reports, 0);
}

/** Screenshots for the reviewer: user folders, an opened folder with a
    selected sub-folder, counts and a long name; and All Folders selected.
*/
TEST (MediaExplorerFolderTree, ScreenshotsInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);

        // The program's look-and-feel draws the open/close buttons.
        zet::ZETLookAndFeel lookAndFeel;
        Rig rig;
        rig.list.setLookAndFeel (&lookAndFeel);
        rig.list.setSize (220, 200);

        for (const auto* folder : { "Drums", "Loops", "One Shots", "Vocals and field recordings from the long trip" })
            rig.add (folder);

        for (const auto* sub : { "Drums/snares", "Drums/Kicks", "Drums/Hats", "Drums/Kicks/Acoustic" })
            rig.makeFolder (sub);

        // Shows the three kinds of label in one picture: a number, a zero, and no number for
        // folders left out here. The total is set by itself and not added up from these, so it
        // need not match them.
        rig.list.fileCounts[rig.pathOf ("Drums")] = 64;
        rig.list.fileCounts[rig.pathOf ("Drums/Kicks")] = 0;
        rig.list.fileCounts[rig.pathOf ("Loops")] = 40;
        rig.list.setAllFoldersCount (128);

        rig.row (rig.rowOf ("Drums"))->setOpen (true);
        rig.row (rig.rowOf ("Drums/Kicks"))->setSelected (true, true);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.selected.size(), 1u);

        const auto suffix = juce::String (themeName).toLowerCase() + ".png";
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.list, 2), "media-tree-open-" + suffix));

        // Closing deletes the rows below Drums, the selected one among them. The second picture
        // then starts with no sub-folder selected, and the next line puts the selection on All
        // Folders.
        rig.row (rig.rowOf ("Drums"))->setOpen (false);
        rig.row (0)->setSelected (true, true);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.list.getSelectedFolder(), "*ALL*");
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.list, 2), "media-tree-all-" + suffix));
    }
}
} // namespace
} // namespace mediaExplorerFolderListTest
