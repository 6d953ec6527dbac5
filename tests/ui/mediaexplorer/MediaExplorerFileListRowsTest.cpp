/*
 * Checks how the file list turns its files into rows on screen: layout and scrolling, reuse of row
 * items, cached records, and the filter. Each test builds a rig, fills the list and then reads the
 * list's own state, so the path runs from setFiles through applyCachedData and applyFilter to
 * filteredRows and finally to rowItems. Records are paired with files by position, so files must
 * be set before records, and records before a filter that reads them. The expected numbers rest on
 * rows 30 pixels high. Name and path expectations follow Linux rules, where case matters and a
 * backslash is an ordinary character.
 */
#include "MediaExplorerFileListRig.h"

#include "ui/mediaexplorer/MediaExplorerFilterState.h"

#include <gtest/gtest.h>

namespace mediaExplorerFileListTest
{
namespace
{
using Rig = mediaExplorerFileListRig::Rig;
} // namespace
} // namespace mediaExplorerFileListTest

//==============================================================================
TEST (MediaExplorerFileListRows, ScrollbarAppearsWhenRowsNoLongerFit)
{
    using namespace mediaExplorerFileListTest;
    // 300 pixels hold exactly ten rows.
    const struct
    {
        // The edge lies between 10 and 11 files: 10 × 30 = 300 still fits, while 11 × 30 = 330
        // does not.
        int files;
        bool shown;
    } cases[] = { { 0, false }, { 9, false }, { 10, false }, { 11, true }, { 400, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files);
        Rig rig (420, 300);
        rig.fill (c.files);
        // Read from the theme, so the expected geometry follows the style instead of a fixed
        // width.
        const auto t = (int) zet::Themes::getInstance().theme->getScrollbarStyle (0, 0).thickness;

        EXPECT_EQ (rig.list.scrollbarShown, c.shown);
        EXPECT_EQ (rig.list.scrollbar.isVisible(), c.shown);
        // The bounds are expected for the short lists too: the scrollbar keeps its strip at the
        // right edge even while it is hidden.
        EXPECT_EQ (rig.list.scrollbar.getBounds(), juce::Rectangle<int> (420 - t, 0, t, 300));
        EXPECT_EQ (rig.list.scrollOffset, 0);
        // A 300 pixel view touches at most eleven rows of 30 pixels, with one cut at the top and
        // one at the bottom. The limit of 12 leaves one spare, and the 400 file case shows that
        // the count does not grow with the list.
        EXPECT_LE (rig.list.rowItems.size(), (size_t) 12) << "only rows in view have items";

        for (auto& item : rig.list.rowItems)
        {
            // Hidden items are left out, since the width rule is only stated for rows that show.
            if (item->isVisible())
            {
                EXPECT_EQ (item->getWidth(), c.shown ? 420 - t : 420);
            }
        }
    }
}

TEST (MediaExplorerFileListRows, ScrollingReusesTheItems)
{
    using namespace mediaExplorerFileListTest;
    Rig rig (420, 300);
    // 40 rows take 1200 pixels, so the largest offset in a 300 pixel view is 900.
    rig.fill (40);
    // Taken before any scrolling and compared after the last notch: scrolling must give the same
    // items other files, not add or drop items.
    const auto pool = rig.list.rowItems.size();

    // The wheel moves three rows a notch, kept within the content.
    const struct
    {
        // Each step starts from the offset the one before left. From 0, -1.0 adds 90; -0.5 adds 45
        // to give 135, which is row 4; 1.0 takes off 90 to give 45; 5.0 would give -405 and stops
        // at 0; -100.0 would give 9000 and stops at 900.
        float deltaY;
        int offset;
        int first;
    } notches[] = { { -1.0f, 90, 3 }, { -0.5f, 135, 4 }, { 1.0f, 45, 1 }, { 5.0f, 0, 0 }, { -100.0f, 900, 30 } };

    for (const auto& n : notches)
    {
        // The empty braces zero every field, so only deltaY can move the list.
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = n.deltaY;
        rig.list.mouseWheelMove (rig.mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
        EXPECT_EQ (rig.list.scrollOffset, n.offset);
        EXPECT_EQ (rig.list.firstVisibleRow, n.first);
        EXPECT_EQ ((int) rig.list.scrollbar.scrollOffset, n.offset);
        // Item 0 stands for the first visible row, whichever file that is at the moment.
        EXPECT_EQ (rig.list.rowItems[0]->file, rig.list.files[(size_t) n.first]);
        // A row partly scrolled out starts above the view: at offset 135 row 4 begins at 120, so
        // its item sits at -15.
        EXPECT_EQ (rig.list.rowItems[0]->getY(), -(n.offset % 30));
    }

    EXPECT_EQ (rig.list.rowItems.size(), pool);

    // The scrollbar's own moves reach the rows.
    rig.list.scrollbar.setScrollPosition (100.0f, true);
    // 100 / 30 gives row 3, which begins at 90, so its item is 10 pixels above the top edge.
    EXPECT_EQ (rig.list.scrollOffset, 100);
    EXPECT_EQ (rig.list.firstVisibleRow, 3);
    EXPECT_EQ (rig.list.rowItems[0]->getY(), -10);
}

TEST (MediaExplorerFileListRows, WheelDoesNothingWhenEverythingFits)
{
    using namespace mediaExplorerFileListTest;
    Rig rig (420, 300);
    // Ten rows fill the 300 pixels exactly, which leaves an offset range of zero, the tightest
    // case in which the wheel must do nothing.
    rig.fill (10);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    rig.list.mouseWheelMove (rig.mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
    EXPECT_EQ (rig.list.scrollOffset, 0);
}

TEST (MediaExplorerFileListRows, CachedDataOfAnotherLengthChangesNothing)
{
    using namespace mediaExplorerFileListTest;
    using mediaExplorerFileListRig::parsedRecord;
    Rig rig;
    rig.fill (3);
    const auto before = rig.list.fileData;

    // No records, one too few and one too many for three files. Such a batch cannot be paired with
    // the files by position, so it is dropped whole, not applied in part.
    for (const size_t n : { (size_t) 0, (size_t) 2, (size_t) 4 })
    {
        rig.list.applyCachedData (std::vector<MediaExplorerFileData> (n, parsedRecord (true, 120)));
        EXPECT_EQ (rig.list.fileData, before) << n;
        EXPECT_FALSE (rig.list.rowItems[0]->data.parsed) << n;
    }

    // With one record per file the batch is taken, and the stored data, the row items and
    // getFileData must all agree on it.
    rig.list.applyCachedData (std::vector<MediaExplorerFileData> (3, parsedRecord (true, 120)));
    EXPECT_EQ (rig.list.fileData[2].bpm, 120);
    EXPECT_EQ (rig.list.rowItems[2]->data.bpm, 120);
    EXPECT_EQ (rig.list.getFileData (2).bpm, 120);
    // Row 3 is one past the end and -1 means no row; both give a default record, so callers need
    // no range check of their own.
    EXPECT_EQ (rig.list.getFileData (3), MediaExplorerFileData {});
    EXPECT_EQ (rig.list.getFileData (-1), MediaExplorerFileData {});
}

TEST (MediaExplorerFileListRows, FileIdentityFollowsTheFileSystem)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    // Two names that differ only in case are two files here, so a lookup that ignored case would
    // find row 0 for both.
    rig.list.setFiles (rig.filesNamed ({ "kick.wav", "Kick.wav", "snare" }));

    EXPECT_EQ (rig.list.findRowForFile (rig.folder.folder.getChildFile ("Kick.wav")), 1);
    EXPECT_EQ (rig.list.findRowForFile (rig.folder.folder.getChildFile ("kick.wav")), 0);
    EXPECT_EQ (rig.list.findRowForFile (rig.folder.folder.getChildFile ("hat.wav")), -1);

    // Names without extension, and a name with a backslash, show whole.
    rig.list.setFiles ({ rig.folder.folder.getChildFile ("snare"), rig.folder.folder.getChildFile ("a.b").getChildFile ("loop"),
                         rig.folder.folder.getChildFile ("x\\y.wav"), rig.folder.folder.getChildFile ("Clap 2.final.wav") });
    // The dot in the folder a.b must not cut the name "loop", and only the last dot of "Clap
    // 2.final.wav" starts the extension.
    const juce::StringArray expected { "snare", "loop", "x\\y", "Clap 2.final" };

    for (int u = 0; u < expected.size(); ++u)
        EXPECT_EQ (rig.list.rowItems[(size_t) u]->displayName, expected[u]);
}

TEST (MediaExplorerFileListRows, PlayingPreparingAndPulseReachTheItems)
{
    using namespace mediaExplorerFileListTest;
    Rig rig;
    rig.fill (4);
    rig.list.setPlayingRow (1);
    rig.list.setPreparingRow (2);
    rig.list.setPreparingPulse (true);

    for (int u = 0; u < 4; ++u)
    {
        // Playing and preparing belong to one row each, while the pulse is a state of the whole
        // list and is set on all four items.
        const auto& item = *rig.list.rowItems[(size_t) u];
        EXPECT_EQ (item.playing, u == 1);
        EXPECT_EQ (item.preparing, u == 2);
        EXPECT_TRUE (item.pulseOn);
    }

    // New files keep the playing row; clearing ends it.
    rig.fill (4);
    // What is kept is the row number, not the file that was playing.
    EXPECT_EQ (rig.list.playingRow, 1);
    EXPECT_TRUE (rig.list.rowItems[1]->playing);
    rig.list.clear();
    EXPECT_EQ (rig.list.playingRow, -1);
    EXPECT_TRUE (rig.list.rowItems.empty());
    EXPECT_TRUE (rig.list.files.empty() && rig.list.fileData.empty() && rig.list.filteredRows.empty());
}

TEST (MediaExplorerFileListRows, SetFilesResetsTheViewButKeepsPlaying)
{
    using namespace mediaExplorerFileListTest;
    Rig rig (420, 300);
    rig.fill (40);
    rig.list.selectedRows = { 3 };
    rig.list.anchorRow = 3;
    rig.list.hoverRow = 2;
    // 40 rows allow an offset of 200, so the view really is scrolled before the files change.
    rig.list.scrollbar.setScrollPosition (200.0f, true);
    rig.list.setPreparingRow (5);

    rig.fill (12);
    EXPECT_TRUE (rig.list.selectedRows.empty());
    EXPECT_EQ (rig.list.anchorRow, -1);
    EXPECT_EQ (rig.list.hoverRow, -1);
    // Twelve rows still allow an offset of 60, so 0 proves a reset and not just a clamp to the
    // shorter content.
    EXPECT_EQ (rig.list.scrollOffset, 0);
    EXPECT_EQ (rig.list.preparingRow, 5);
    // With no filter applied, every file index appears once and in order.
    EXPECT_EQ (rig.list.filteredRows, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (rig.list.fileData.size(), 12u);
}

//==============================================================================
TEST (MediaExplorerFileListFilter, ShowsTheMatchingFilesInListOrder)
{
    using namespace mediaExplorerFileListTest;
    using mediaExplorerFileListRig::parsedRecord;

    // Fixes the two arguments that no filter case varies.
    const auto parsed = [] (bool loop, int bpm, const juce::String& key, int category) {
        return parsedRecord (loop, bpm, key, 5, 40, category);
    };

    // Starts from a default state, so a case names only the fields it tests.
    const auto withState = [] (const std::function<void (MediaExplorerFilterState&)>& set) {
        MediaExplorerFilterState state;
        set (state);
        return state;
    };

    struct File
    {
        const char* name;
        MediaExplorerFileData record;
    };

    const struct
    {
        const char* name;
        MediaExplorerFilterState state;
        // Files and records are written side by side, then split into two lists of equal length
        // and order below. The expected names carry no extension.
        std::vector<File> files;
        juce::StringArray shown;
    } cases[] = {
        { "two words, each in the name or the type",
          withState ([] (auto& s) { s.searchText = "kick dark"; }),
          { { "Dark_Kick_01.wav", parsed (false, 0, {}, 3) }, { "dark pad.wav", parsed (true, 100, {}, 3) }, { "dark.wav", parsed (false, 0, {}, 21) } },
          { "Dark_Kick_01", "dark pad" } },
        { "a type the table does not list reads Unknown",
          withState ([] (auto& s) { s.searchText = "UNKNOWN"; }),
          { { "a.wav", parsed (false, 0, {}, 30) }, { "b.wav", parsed (false, 0, {}, 0) } },
          { "a" } },
        { "tempo from 120 to 120",
          withState ([] (auto& s) { s.bpmFrom = s.bpmTo = 120; }),
          { { "loop120.wav", parsed (true, 120, {}, 3) }, { "loop121.wav", parsed (true, 121, {}, 3) }, { "shot128.wav", parsed (false, 128, {}, 3) }, { "raw.wav", {} } },
          { "loop120", "shot128", "raw" } },
        { "tempo from 130 to 120 hides every parsed loop",
          withState ([] (auto& s) {
              // The bounds are not swapped: no tempo is both at least 130 and at most 120, so
              // parsed loops go. One-shots and records not parsed skip the tempo test and stay.
              s.bpmFrom = 130;
              s.bpmTo = 120;
          }),
          { { "loop120.wav", parsed (true, 120, {}, 3) }, { "loop125.wav", parsed (true, 125, {}, 3) }, { "shot128.wav", parsed (false, 128, {}, 3) }, { "raw.wav", {} } },
          { "shot128", "raw" } },
        { "the key compares exactly",
          withState ([] (auto& s) { s.key = "Am"; }),
          { { "upper.wav", parsed (true, 90, "Am", 3) }, { "lower.wav", parsed (true, 90, "am", 3) }, { "raw.wav", {} } },
          { "upper", "raw" } },
        { "Loop on keeps a record not parsed", withState ([] (auto& s) { s.loop = true; }), { { "raw.wav", {} }, { "shot.wav", parsed (false, 0, {}, 3) } }, { "raw" } },
        { "One-shot on hides it", withState ([] (auto& s) { s.oneShot = true; }), { { "raw.wav", {} }, { "shot.wav", parsed (false, 0, {}, 3) } }, { "shot" } },
        { "a backslash is part of a name on Linux", withState ([] (auto& s) { s.searchText = "k\\d"; }), { { "Kick\\Dark.wav", {} }, { "Kick.wav", {} } }, { "Kick\\Dark" } },
        { "the default state shows everything", MediaExplorerFilterState {}, { { "b.wav", {} }, { "a.wav", parsed (true, 1, {}, 3) } }, { "b", "a" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        juce::StringArray names;
        std::vector<MediaExplorerFileData> records;

        for (const auto& f : c.files)
        {
            names.add (f.name);
            records.push_back (f.record);
        }

        rig.list.setFiles (rig.filesNamed (names));
        rig.list.applyCachedData (records);
        rig.list.applyFilter (c.state);

        juce::StringArray shown;

        // filteredRows holds indices into files, not positions on screen, so the names are looked
        // up there.
        for (const auto index : rig.list.filteredRows)
            shown.add (rig.list.files[(size_t) index].getFileNameWithoutExtension());

        EXPECT_EQ (shown, c.shown);

        // The rows on screen are the shown files.
        for (int u = 0; u < c.shown.size(); ++u)
            EXPECT_EQ (rig.list.rowItems[(size_t) u]->displayName, c.shown[u]);
    }
}

TEST (MediaExplorerFileListFilter, SearchesTheNamesOfTheCurrentFiles)
{
    using namespace mediaExplorerFileListTest;

    // Lists of one length in turn: names left from an earlier list would match the wrong rows.
    const struct
    {
        // In the second step "kick" moves from index 0 to 2; names left from the first list would
        // still give 0. The third step keeps the files and changes only the search.
        juce::StringArray files;
        const char* search;
        std::vector<int> shown;
    } steps[] = {
        { { "Kick.wav", "Snare.wav", "Hat.wav" }, "kick", { 0 } },
        { { "Snare.wav", "Hat.wav", "KICK 2.wav" }, "kick", { 2 } },
        { { "Snare.wav", "Hat.wav", "KICK 2.wav" }, "hat", { 1 } },
        { { "a.wav", "b.wav", "c.wav" }, "kick", {} },
    };

    // One rig serves all steps on purpose, so anything an earlier list leaves behind can show.
    Rig rig;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.files.joinIntoString (",") + " / " + step.search);
        rig.list.setFiles (rig.filesNamed (step.files));
        MediaExplorerFilterState state;
        state.searchText = step.search;
        rig.list.applyFilter (state);
        EXPECT_EQ (rig.list.filteredRows, step.shown);
    }
}

TEST (MediaExplorerFileListFilter, ResetsTheViewAndSurvivesNewRecords)
{
    using namespace mediaExplorerFileListTest;
    Rig rig (420, 300);
    rig.fill (40);
    rig.list.selectedRows = { 2, 3 };
    rig.list.anchorRow = 2;
    rig.list.hoverRow = 4;
    rig.list.setPlayingRow (5);
    rig.list.setPreparingRow (6);
    rig.list.scrollbar.setScrollPosition (300.0f, true);

    MediaExplorerFilterState state;
    state.searchText = "file 01"; // File 001 and File 010 to File 019
    rig.list.applyFilter (state);

    // One match for File 001 plus ten for File 010 to File 019.
    EXPECT_EQ (rig.list.filteredRows.size(), 11u);
    EXPECT_EQ (rig.list.filteredRows.front(), 1);
    EXPECT_EQ (rig.list.filteredRows.back(), 19);
    EXPECT_TRUE (rig.list.selectedRows.empty());
    EXPECT_EQ (rig.list.anchorRow, -1);
    EXPECT_EQ (rig.list.hoverRow, -1);
    // Files 5 and 6 are not among the matches, so no row is left for either state; setFiles alone
    // would have kept both numbers.
    EXPECT_EQ (rig.list.playingRow, -1);
    EXPECT_EQ (rig.list.preparingRow, -1);
    // Eleven rows would allow an offset of 30, so this too is a reset and not a clamp.
    EXPECT_EQ (rig.list.scrollOffset, 0);
    EXPECT_TRUE (rig.list.scrollbarShown) << "eleven rows do not fit";

    // The same search over other files reads their names, not the old ones.
    rig.list.setFiles (rig.filesNamed ({ "File 011.wav", "Other.wav" }));
    rig.list.applyFilter (state);
    EXPECT_EQ (rig.list.filteredRows, std::vector<int> { 0 });
}
