/*
 * Drives the media explorer panel over real files in temporary folders and checks how a folder
 * becomes a list of parsed records. A click on a folder row starts a scan, or takes the list from
 * scanCache; a parser then fills the records, and the panel's timer and posted reports carry the
 * results to the list. Some tests let the message loop run, others stop the timer and call
 * timerCallback themselves, so they control when results arrive. Setup order matters: files first,
 * then startFresh with the folder paths, then the Panel. The second namespace covers dragging
 * whole folders out of the tree.
 */
#include "MediaExplorerPanelRig.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderScanner.h"

#include "support/AudioHelpers.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace mediaExplorerScanParseTest
{
namespace
{
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;

/** A one-shot: a short decaying sine of seconds. */
bool writeOneShot (const juce::File& file, double seconds)
{
    auto buffer = testSupport::monoSine (220.0, seconds, 44100.0);

    // The decay is relative to the length, so a long file has the same shape as a short one. With
    // 0.3 s there are 13230 samples; sample 6615 is scaled by exp(-4), about 0.018, and the last
    // one by about exp(-8), 0.0003.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, buffer.getSample (0, i) * std::exp (-8.0f * (float) i / (float) buffer.getNumSamples()));

    // The folder is created first, parents included, because the tests name files in folders that
    // do not exist yet. An existing folder also counts as success.
    return file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, 44100.0);
}

/** Polls a condition without running the message loop (the panel's own timer
    then stays still), up to timeoutMs.
*/
bool pollUntil (const std::function<bool()>& condition, int timeoutMs = testSupport::hangLimitMs)
{
    // A steady clock keeps the limit right when the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // timeout.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        // Yielding rather than sleeping notices the change quickly, which matters to callers that
        // must look while a parse is still running.
        std::this_thread::yield();
    }

    return true;
}

/** The names of this process's threads, as the system shows them. */
int threadsNamed (const juce::String& prefix)
{
    // Linux lists each thread of the process as a folder under /proc/self/task, with its name in
    // the file comm. The kernel cuts that name to 15 characters, so a caller must pass a prefix no
    // longer than that, such as "MediaExplorerPa". Where /proc does not exist the count is 0.
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim().startsWith (prefix))
            ++count;

    return count;
}

// Keeps the order of the files, so comparing the result with a literal list checks the sorting as
// well as the content.
std::vector<juce::String> namesOf (const std::vector<juce::File>& files)
{
    std::vector<juce::String> names;

    for (const auto& file : files)
        names.push_back (file.getFileName());

    return names;
}

// Gives each test its own temporary folder and the shared test for a finished listing. The folder
// is a fixture member, so it outlives the Panel that a test body creates.
class MediaExplorerScanParse : public ::testing::Test
{
protected:
    /** Whether the panel shows a parsed list of count files, no worker running. */
    static bool parsedAndIdle (MediaExplorer& e, size_t count)
    {
        // The flags alone are not enough: the worker can have ended while its report is still
        // queued. parseRun goes back to 0 when the list has stopped waiting for that report, so it
        // is checked too.
        if (e.fileList.files.size() != count || e.listing.parser.running.load() || e.listing.scanner->scanning.load()
            || e.listing.parseRun != 0)
            return false;

        // An empty list would pass here, which is why callers ask for a count of at least 1;
        // otherwise the condition could hold before the work had begun.
        return std::all_of (e.fileList.fileData.begin(), e.fileList.fileData.end(),
                            [] (const MediaExplorerFileData& d) { return d.parsed; });
    }

    testSupport::ScopedTempFolder temp { "media-scan" };
};

//==============================================================================
TEST_F (MediaExplorerScanParse, SelectingAFolderScansCountsListsAndParsesIt)
{
    // Three audio files, one of them in a sub-folder, and a text file: the scan must go down into
    // Hats and leave out notes.txt, which gives the 3 expected below.
    const auto folder = temp.folder.getChildFile ("Kit");
    const auto sub = folder.getChildFile ("Hats");
    ASSERT_TRUE (testSupport::writeLoopAt90 (folder.getChildFile ("break 90bpm.wav"), 1));
    ASSERT_TRUE (writeOneShot (folder.getChildFile ("kick.wav"), 0.3));
    ASSERT_TRUE (writeOneShot (sub.getChildFile ("hat.wav"), 0.2));
    folder.getChildFile ("notes.txt").replaceWithText ("not audio");

    startFresh (folder.getFullPathName());
    Panel panel;
    auto& e = panel.explorer;
    ASSERT_TRUE (panel.clickRow (panel.rowOf (folder)));

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 3); }));
    EXPECT_EQ (namesOf (e.fileList.files), (std::vector<juce::String> { "break 90bpm.wav", "hat.wav", "kick.wav" }));
    EXPECT_EQ (e.scanCache.lists[folder.getFullPathName()].size(), 3u);
    // The count of a folder includes its sub-folders: break, kick and Hats/hat make 3, while Hats
    // itself has 1.
    EXPECT_EQ (e.folderList.fileCounts[folder.getFullPathName()], 3);
    EXPECT_EQ (e.folderList.fileCounts[sub.getFullPathName()], 1) << "sub-folder rows get their own count";
    EXPECT_TRUE (panel.context().mediaDb.isFolderScanned (folder.getFullPathName()));
    EXPECT_EQ (e.filesTitle, "FILES (3)");
    EXPECT_TRUE (e.stopParseBtn.isDisabled());
    EXPECT_FALSE (e.filter.busy);

    // The rows are sorted by name, so index 0 is "break 90bpm.wav" and index 2 is "kick.wav".
    const auto& loop = e.fileList.fileData[0];
    EXPECT_TRUE (loop.isLoop);
    EXPECT_EQ (loop.bpm, 90);
    EXPECT_FALSE (e.fileList.fileData[2].isLoop) << "the kick is a one-shot";

    SampleInfoCache::Entry stored;
    EXPECT_TRUE (panel.context().mediaDb.get (folder.getChildFile ("kick.wav").getFullPathName(), stored));
    // Saved on the database's own thread after the report.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return mediaExplorerPanelRig::databaseFile().existsAsFile(); }))
        << "the database was saved";
    // That the file exists does not prove the saving thread is done, so the dirty flag is read
    // only after this wait.
    panel.context().mediaDb.waitForBackgroundSave();
    EXPECT_FALSE (panel.context().mediaDb.isDirty());
    // The timer has to stop by itself once neither a scan nor a parse needs it.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! e.isTimerRunning(); }));

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2),
                                                   "media-explorer-" + juce::String (themeName).toLowerCase()
                                                       + "-parsed.png"));
    }

    // A sub-folder of the scanned folder lists from the cache at once: no scan.
    panel.rowOf (folder)->setOpen (true);
    // The parent was opened first because the items below a closed tree item have no row to click.
    ASSERT_TRUE (panel.clickRow (panel.rowOf (sub)));
    // Read straight after the click, before the message loop runs again, so a scan that had been
    // started and finished in between could not hide behind a later wait.
    EXPECT_FALSE (e.listing.scanner->scanning.load());
    EXPECT_EQ (namesOf (e.fileList.files), std::vector<juce::String> { "hat.wav" });
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 1); }));
    EXPECT_EQ (e.filesTitle, "FILES (1)");
}

TEST_F (MediaExplorerScanParse, AllFoldersScansEveryFolderAndSplitsTheListByFolder)
{
    // Two root folders, with A's file one level down, so the split of the merged list has to go by
    // root and not by a file's direct parent.
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    ASSERT_TRUE (writeOneShot (a.getChildFile ("Deep").getChildFile ("x.wav"), 0.1));
    ASSERT_TRUE (writeOneShot (b.getChildFile ("b1.wav"), 0.1));
    ASSERT_TRUE (writeOneShot (b.getChildFile ("b2.wav"), 0.1));
    const auto pa = a.getFullPathName(), pb = b.getFullPathName();

    // startFresh takes several root folders as one string joined with semicolons.
    startFresh (pa + ";" + pb);
    Panel panel;
    auto& e = panel.explorer;
    auto& tree = e.folderList.treeView;
    ASSERT_TRUE (e.folderList.rootItem.hasAllFoldersItem);
    // With both folders closed, row 0 is All Folders, row 1 is A and row 2 is B; the selections
    // further down rely on this.
    ASSERT_TRUE (panel.clickRow (tree.getItemOnRow (0)));
    EXPECT_EQ (e.listing.scanTarget, AllFoldersTreeItem::allToken);

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 3); }));
    // The merged list is sorted by file name across the roots: x.wav from A comes after both files
    // of B.
    EXPECT_EQ (namesOf (e.fileList.files), (std::vector<juce::String> { "b1.wav", "b2.wav", "x.wav" }));
    EXPECT_EQ (namesOf (e.scanCache.lists[pa]), std::vector<juce::String> { "x.wav" });
    EXPECT_EQ (namesOf (e.scanCache.lists[pb]), (std::vector<juce::String> { "b1.wav", "b2.wav" }));
    EXPECT_EQ (e.folderList.fileCounts[AllFoldersTreeItem::allToken], 3);
    EXPECT_EQ (e.folderList.fileCounts[pa], 1);
    EXPECT_EQ (e.folderList.fileCounts[a.getChildFile ("Deep").getFullPathName()], 1);
    EXPECT_EQ (e.folderList.fileCounts[pb], 2);
    EXPECT_TRUE (e.allFoldersCached());
    EXPECT_TRUE (panel.context().mediaDb.isFolderScanned (pa));
    EXPECT_TRUE (panel.context().mediaDb.isFolderScanned (pb));

    // Each folder, and All Folders again, now come from the cache.
    const struct
    {
        // The rows are visited as 2, 1, 0. Row 0 is selected when the loop starts, so this order
        // makes each click a change of selection.
        int row;
        std::vector<juce::String> names;
    } selections[] = { { 2, { "b1.wav", "b2.wav" } }, { 1, { "x.wav" } }, { 0, { "b1.wav", "b2.wav", "x.wav" } } };

    for (const auto& s : selections)
    {
        SCOPED_TRACE (s.row);
        ASSERT_TRUE (panel.clickRow (tree.getItemOnRow (s.row)));
        EXPECT_FALSE (e.listing.scanner->scanning.load()) << "no scan for a cached folder";
        EXPECT_EQ (namesOf (e.fileList.files), s.names);
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, s.names.size()); }));
    }
}

TEST_F (MediaExplorerScanParse, PartialResultsReachTheListEveryTenthTick)
{
    // Forty files of four seconds keep the parser busy long enough for the ticks to be made by
    // hand while it runs.
    const auto folder = temp.folder.getChildFile ("Many");

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (writeOneShot (folder.getChildFile ("hit " + juce::String (i).paddedLeft ('0', 2) + ".wav"), 4.0));

    startFresh (folder.getFullPathName());
    Panel panel;
    auto& e = panel.explorer;
    // A parse waits for the database to load, so without this the click below might not start one
    // at once.
    ASSERT_TRUE (panel.waitForDatabase());

    // The folder as scanned before; the list then parses.
    std::vector<juce::File> files;
    // The numbers are padded to two digits, so the order by name equals the order by number, "hit
    // 00.wav" to "hit 39.wav".
    for (int i = 0; i < 40; ++i)
        files.push_back (folder.getChildFile ("hit " + juce::String (i).paddedLeft ('0', 2) + ".wav"));
    // A filled cache entry lets the click go straight to the parse, with no scan whose result
    // would need a tick of its own.
    e.scanCache.lists[folder.getFullPathName()] = files;
    ASSERT_TRUE (panel.clickRow (panel.rowOf (folder)));
    ASSERT_NE (e.listing.parseRun, 0);
    e.stopTimer(); // the ticks below are the only ones

    // The first tick is made only after the parser has put this run's number in checkedRun.
    // pollUntil does not run the message loop, so no report can be delivered during the wait.
    ASSERT_TRUE (pollUntil ([&] { return e.listing.parser.checkedRun.load() == e.listing.parseRun; }));
    e.timerCallback();
    EXPECT_EQ (e.listing.scanAnimationTick, 1);
    // At least two records must be ready before the tenth tick, or there would be nothing for it
    // to bring.
    ASSERT_TRUE (pollUntil ([&] { return e.listing.parser.done.load() >= 2; }));

    // A copy, not a reference, because the list's own records are what the ticks may change.
    const auto before = e.fileList.fileData;

    // The tick above was the first, so these eight bring the total to nine and the counter to 9.
    for (int tick = 2; tick <= 9; ++tick)
        e.timerCallback();

    EXPECT_EQ (e.fileList.fileData, before) << "nothing reaches the list before the tenth tick";
    ASSERT_TRUE (e.listing.parser.running.load()) << "the parse must still run for this test";

    // The tenth tick wraps the counter from 9 to 0, and that is when the partial records are
    // copied to the list.
    e.timerCallback();
    EXPECT_EQ (e.listing.scanAnimationTick, 0);
    const auto parsed = std::count_if (e.fileList.fileData.begin(), e.fileList.fileData.end(),
                                       [] (const MediaExplorerFileData& d) { return d.parsed; });
    // A lower bound, since the parser goes on working between the wait and the tick and may have
    // finished more than two.
    EXPECT_GE (parsed, 2) << "the tenth tick brings the records parsed so far";

    // Stop parsing keeps what was parsed: the report brings it.
    Panel::click (e.stopParseBtn);
    EXPECT_TRUE (e.stopParseBtn.isDisabled());
    EXPECT_FALSE (e.filter.busy);
    // The button goes off at the click, but the last records arrive with the report, which needs
    // the message loop to run.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return e.listing.parseRun == 0; }));
    const auto kept = std::count_if (e.fileList.fileData.begin(), e.fileList.fileData.end(),
                                     [] (const MediaExplorerFileData& d) { return d.parsed; });
    EXPECT_GE (kept, parsed);
    // Fewer than 40 shows that the stop cut the parse short instead of waiting for the remaining
    // files.
    EXPECT_LT (kept, 40);
}

TEST_F (MediaExplorerScanParse, AReportOfAnEarlierListChangesNothingOnTheNewOne)
{
    // Two lists of the same length, both scanned before: the old run's report
    // would fit the new list row for row. A's first file parses at once, the
    // rest take long enough to be parsing still when the test looks.
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    // The lengths serve as marks: a record of 1 s can only be a0's, while both files of B last 20
    // s.
    const std::vector<juce::File> aFiles { a.getChildFile ("a0.wav"), a.getChildFile ("a1.wav") };
    const std::vector<juce::File> bFiles { b.getChildFile ("b0.wav"), b.getChildFile ("b1.wav") };
    ASSERT_TRUE (writeOneShot (aFiles[0], 1.0));
    ASSERT_TRUE (writeOneShot (aFiles[1], 20.0));

    for (const auto& file : bFiles)
        ASSERT_TRUE (writeOneShot (file, 20.0));

    startFresh (a.getFullPathName() + ";" + b.getFullPathName());
    Panel panel;
    auto& e = panel.explorer;
    ASSERT_TRUE (panel.waitForDatabase());
    // With both lists cached, each click starts a parse directly and no scan comes between the two
    // runs.
    e.scanCache.lists[a.getFullPathName()] = aFiles;
    e.scanCache.lists[b.getFullPathName()] = bFiles;

    ASSERT_TRUE (panel.clickRow (panel.rowOf (a)));
    // Waiting without the message loop leaves A's report undelivered until after the click on B,
    // which is the situation under test.
    ASSERT_TRUE (pollUntil ([&] { return e.listing.parser.done.load() >= 1; }));
    // Taken before the second click, which replaces parseRun with the number of B's run.
    const auto oldRun = e.listing.parseRun;

    ASSERT_TRUE (panel.clickRow (panel.rowOf (b)));
    const auto newRun = e.listing.parseRun;
    EXPECT_GT (newRun, oldRun) << "B parses in a run of its own";

    // A's report (holding a0's record) was posted when A's run stopped, before
    // B's run began: delivering what is posted now hands it over, not B's.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (e.fileList.files, bFiles);
    EXPECT_EQ (e.listing.parseRun, newRun) << "B's run is still the one the list waits for";
    // An unparsed row passes, and so does B's own record of 20 s; only a parsed record of about 1
    // s, which is a0's, fails.
    EXPECT_FALSE (e.fileList.fileData[0].parsed && std::abs (e.fileList.fileData[0].duration - 1.0) < 0.01)
        << "A's record does not land on B's row";

    auto& db = panel.context().mediaDb;
    SampleInfoCache::Entry first;
    // Leaving the list must not lose finished work: the record is stored by file path, not by row.
    ASSERT_TRUE (db.get (aFiles[0].getFullPathName(), first)) << "A's finished record is kept under its path";
    EXPECT_NEAR (first.data.duration, 1.0, 0.01);

    // B's own report still lands.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 2); }));

    for (size_t i = 0; i < bFiles.size(); ++i)
    {
        SampleInfoCache::Entry entry;
        EXPECT_NEAR (e.fileList.fileData[i].duration, 20.0, 0.01) << "B's rows hold B's records";
        ASSERT_TRUE (db.get (bFiles[i].getFullPathName(), entry));
        EXPECT_NEAR (entry.data.duration, 20.0, 0.01);
    }

    EXPECT_TRUE (e.stopParseBtn.isDisabled());
    EXPECT_FALSE (e.filter.busy);
}

TEST_F (MediaExplorerScanParse, AParseWaitsForTheDatabaseLoad)
{
    const auto folder = temp.folder.getChildFile ("Waiting");
    const auto kick = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (writeOneShot (kick, 0.3));
    startFresh (folder.getFullPathName());

    {
        // A stored, fresh record the parse must take instead of measuring the file.
        SampleInfoCache stored;
        // The path is set before store and save so the record ends up in the file that the panel
        // loads later. The inner scope ends this cache before the panel opens that file.
        stored.databaseFile = mediaExplorerPanelRig::databaseFile();
        MediaExplorerFileData record;
        record.parsed = true;
        record.isLoop = false;
        // Neither this tempo nor the name below could come from measuring kick.wav, so finding
        // them in the list proves that the stored record was used.
        record.bpm = 123;
        record.name = "stored kick";
        stored.store (kick.getFullPathName(), record);
        ASSERT_TRUE (stored.save());
    }

    // Declared before everything that refers to it, so it is destroyed last; the hook reads it
    // from the loading code.
    std::atomic<bool> release { false };
    // Holds the database load back until the flag is set, and removes the hook again at the end of
    // the test, since it is static and would otherwise act on later panels with a dangling
    // reference.
    struct HookScope
    {
        explicit HookScope (std::atomic<bool>& flag)
        {
            Context::mediaDbLoadHook = [&flag] {
                while (! flag.load())
                    juce::Thread::sleep (1);
            };
        }
        ~HookScope() { Context::mediaDbLoadHook = nullptr; }
    } hook { release };

    // A failed ASSERT leaves the test early, with the load still looping in the hook. This object
    // is declared after the panel, so it is destroyed before it and the loop can end before the
    // panel is torn down.
    struct ReleaseOnExit
    {
        std::atomic<bool>& flag;
        ~ReleaseOnExit() { flag = true; }
    };

    Panel panel;
    ReleaseOnExit releaseOnExit { release };
    auto& e = panel.explorer;
    ASSERT_TRUE (panel.clickRow (panel.rowOf (folder)));
    // Only the scanner's own flag is awaited here; its result has not reached the list yet, as the
    // checks below show.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return e.listing.scanner->finished.load(); }));

    // The scan has ended but waits, with the parse behind it, for the load.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return e.isTimerRunning(); }));
    EXPECT_TRUE (e.fileList.files.empty());
    EXPECT_FALSE (e.listing.parser.running.load());
    EXPECT_FALSE (panel.context().mediaDbLoaded.load());

    // Ends the hook's loop. The waiting scan result can then be taken, and the parse behind it
    // starts with the stored record in reach.
    release = true;
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 1); }));
    EXPECT_EQ (e.fileList.fileData[0].bpm, 123) << "the stored record, read after the load";
    EXPECT_EQ (e.fileList.fileData[0].name, "stored kick");
}

TEST_F (MediaExplorerScanParse, HidingOrDestroyingThePanelEndsItsWorkers)
{
    const auto folder = temp.folder.getChildFile ("Deep");

    // Enough folders that a scan is still walking when the panel goes.
    for (int i = 0; i < 200; ++i)
        folder.getChildFile ("d" + juce::String (i)).getChildFile ("e").createDirectory();

    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (writeOneShot (folder.getChildFile ("s" + juce::String (i) + ".wav"), 4.0));

    // Counts taken before any panel exists. Later counts are compared with these rather than with
    // zero, so threads of the same name left by other code do not matter.
    const auto scannerThreads = threadsNamed ("FolderScanner");
    const auto parserThreads = threadsNamed ("MediaExplorerPa");

    // What the panel is doing when it goes: scanning, or parsing a cached list.
    for (const bool parsing : { false, true })
    {
        for (const bool hideFirst : { false, true })
        {
            // Two jobs, each with and without hiding first, make four passes, and each pass has a
            // new panel.
            SCOPED_TRACE (juce::String (parsing ? "parsing" : "scanning") + (hideFirst ? ", hidden" : ""));
            startFresh (folder.getFullPathName());
            // Held by pointer so the panel can be destroyed in the middle of the pass, with the
            // checks on its threads made afterwards.
            auto panel = std::make_unique<Panel>();
            auto& e = panel->explorer;
            ASSERT_TRUE (panel->waitForDatabase());

            // With a cached list the click starts a parse; without one it starts a scan of the
            // folder.
            if (parsing)
            {
                std::vector<juce::File> files;
                for (int i = 0; i < 20; ++i)
                    files.push_back (folder.getChildFile ("s" + juce::String (i) + ".wav"));
                e.scanCache.lists[folder.getFullPathName()] = files;
            }

            // The job started; on a busy machine it may even be over already,
            // which leaves nothing to end but must leave no thread either.
            ASSERT_TRUE (panel->clickRow (panel->rowOf (folder)));
            // The conditional operator binds more loosely than ||, so this reads as two pairs:
            // running or some files done for a parse, scanning or finished for a scan.
            EXPECT_TRUE (parsing ? e.listing.parser.running.load() || e.listing.parser.done.load() > 0
                                 : e.listing.scanner->scanning.load() || e.listing.scanner->finished.load());

            if (hideFirst)
            {
                e.deactivate();
                // Checked with no wait in between: deactivate has to return only after both
                // threads have ended.
                EXPECT_FALSE (e.listing.scanner->isThreadRunning());
                EXPECT_FALSE (e.listing.parser.isThreadRunning());
                EXPECT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.isTimerRunning(); }));
                EXPECT_TRUE (e.fileList.files.empty() || ! e.listing.parser.running.load());
            }

            // From here on e refers to a destroyed explorer, so the remaining checks use only the
            // thread counts and the message queue.
            panel.reset();
            EXPECT_EQ (threadsNamed ("FolderScanner"), scannerThreads);
            EXPECT_EQ (threadsNamed ("MediaExplorerPa"), parserThreads);
            // Runs the messages still queued; one that touched the destroyed panel would show up
            // here.
            EXPECT_TRUE (testSupport::deliverPosted()) << "no report reaches a destroyed panel";
        }
    }
}

//==============================================================================
TEST_F (MediaExplorerScanParse, ProgressBarsWhileScanningAndParsing)
{
    const auto folder = temp.folder.getChildFile ("Bars");

    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE (writeOneShot (folder.getChildFile ("p" + juce::String (i) + ".wav"), 4.0));

    startFresh (folder.getFullPathName());
    Panel panel;
    auto& e = panel.explorer;
    ASSERT_TRUE (panel.waitForDatabase());
    ASSERT_TRUE (panel.clickRow (panel.rowOf (folder)));
    // With the timer stopped the finished scan is not taken, so the scanner's fields can be set by
    // hand for the picture.
    e.stopTimer();

    // A scan as the panel shows it while it walks, then a parse part done.
    ASSERT_TRUE (pollUntil ([&] { return e.listing.scanner->finished.load(); }));
    // The real scan is over, so no worker will overwrite these values while the panel is drawn.
    e.listing.scanner->scanning = true;
    e.listing.scanner->foundCount = 1234;
    e.listing.scanAnimationTick = 7;

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        const auto image = testSupport::renderComponent (e);
        auto& t = *zet::Themes::getInstance().theme;
        // Repeats the geometry of the painted bar. For a panel 300 wide, x0 is 100 and bar is 138.
        const auto x0 = e.getWidth() / 2 - 50, bar = e.getWidth() / 2 - 12;
        // The colours are layered as they are painted: a faint text colour over the card gives the
        // track, and a stronger one over the track gives the block.
        const auto track = t.cardColor.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x26));
        const auto block = track.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x73));
        // The block takes 30% of the bar and moves through the remaining 70% in 20 steps. At width
        // 300 and tick 7 it starts at 100 + int (0.35 * 96.6) = 133, so pixel 143 is inside it and
        // pixel 104 is still bare track.
        const auto blockX = x0 + (int) ((7.0f / 20.0f) * ((float) bar - 0.3f * (float) bar));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x0 + 4, e.filesHeaderY + 8), track, 3));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (blockX + 10, e.filesHeaderY + 8), block, 3));
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2),
                                                   "media-explorer-" + juce::String (themeName).toLowerCase()
                                                       + "-scanning.png"));
    }

    // The flag is lowered again so that the tick treats the scan as ended.
    e.listing.scanner->scanning = false;
    e.timerCallback(); // takes the scan and starts the parse
    e.stopTimer();
    EXPECT_EQ (e.folderList.fileCounts[folder.getFullPathName()], 12) << "the scan's count, not the database's";
    ASSERT_TRUE (e.listing.parser.running.load());
    // The real worker is stopped before the fields are set, or it would go on changing done and
    // running.
    e.listing.parser.stop();
    e.listing.parser.running = true; // held on screen as a parse half done
    e.listing.parser.total = 12;
    e.listing.parser.done = 6;

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        const auto image = testSupport::renderComponent (e);
        auto& t = *zet::Themes::getInstance().theme;
        const auto x0 = e.getWidth() / 2 - 50, bar = e.getWidth() / 2 - 12;
        const auto fill = t.cardColor.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x26))
                              .overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x80));
        const auto track = t.cardColor.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x26));
        // Six of twelve fills half the bar. At width 300 the edge is at 100 + 69 = 169, and the
        // samples at 165 and 173 lie on either side of it.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x0 + bar / 2 - 4, e.filesHeaderY + 8), fill, 3));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x0 + bar / 2 + 4, e.filesHeaderY + 8), track, 3));
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2),
                                                   "media-explorer-" + juce::String (themeName).toLowerCase()
                                                       + "-parsing.png"));
    }

    // No worker is left to clear the flag that was raised by hand, so it is lowered before the
    // panel is destroyed.
    e.listing.parser.running = false;
}

// A name on disk is bytes; one that is not strict UTF-8 could not be kept in
// the media database (written out again, its characters would name another
// file), so the file it names, or every file below the folder it names, is
// skipped (and counted) by the scan, and the parser never sees it.
TEST_F (MediaExplorerScanParse, NamesThatAreNotStrictUtf8AreSkippedAndCounted)
{
    const auto bad = testSupport::overLongBytes();

    const struct
    {
        const char* name;
        // The path below Kit, kept as a std::string because it has to hold raw bytes that a
        // juce::String could not carry unchanged.
        std::string unreadable;
        const char* text;
    } rows[] {
        { "a file's name", bad + ".wav", "1 file with an unreadable name was skipped." },
        { "a sub-folder's name", bad + "/hat.wav", "1 folder with an unreadable name was skipped (1 audio file in it)." },
        { "a sub-folder's name, deeper", bad + "/Snares/Deep/hat.wav",
          "1 folder with an unreadable name was skipped (1 audio file in it)." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Hides the fixture's member of the same name, so each row works in a folder of its own.
        testSupport::ScopedByteNamedFolder temp ("media-unreadable");
        const auto folder = temp.folder().getChildFile ("Kit");
        ASSERT_TRUE (writeOneShot (folder.getChildFile ("kick.wav"), 0.3));
        // Joined as bytes and handed to std::filesystem, so the name reaches the disk exactly as
        // given.
        const auto unreadable = folder.getFullPathName().toStdString() + "/" + row.unreadable;
        // In the first row the parent is Kit itself, which exists already, and the call then
        // changes nothing. In the third row it creates three levels, of which the alert counts
        // just the topmost, the one with the unreadable name.
        std::filesystem::create_directories (std::filesystem::path (unreadable).parent_path());
        // A copy of a valid audio file, so nothing but its path can be the reason for leaving it
        // out.
        std::filesystem::copy_file (folder.getChildFile ("kick.wav").getFullPathName().toStdString(), unreadable);

        startFresh (folder.getFullPathName());
        Panel panel;
        auto& e = panel.explorer;
        ASSERT_TRUE (panel.clickRow (panel.rowOf (folder)));

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return parsedAndIdle (e, 1); }));
        EXPECT_EQ (namesOf (e.fileList.files), std::vector<juce::String> { "kick.wav" });
        EXPECT_EQ (e.folderList.fileCounts[folder.getFullPathName()], 1);
        // Asserted, not expected, because the lines below index the first alert.
        ASSERT_EQ (panel.alerts.size(), 1u);
        EXPECT_EQ (panel.alerts[0].title, "Files Skipped");
        EXPECT_EQ (panel.alerts[0].text, row.text);
    }
}
} // namespace
} // namespace mediaExplorerScanParseTest

namespace mediaExplorerFolderDragTest
{
namespace
{
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;

/** The window's drag-and-drop container, holding the panel. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    // Takes the size of the panel and becomes its parent without owning it; a drag looks for its
    // container among the parents.
    explicit DragHost (juce::Component& child)
    {
        setSize (child.getWidth(), child.getHeight());
        addAndMakeVisible (child);
    }

    // The panel outlives this host, so it is detached before the host's base classes go.
    ~DragHost() override { removeAllChildren(); }
};

// A description that is not an array, such as the void one left when nothing was dragged, gives an
// empty list, so "no drag" can be compared like any other result.
juce::StringArray draggedNames (const juce::var& description)
{
    juce::StringArray names;

    if (auto* paths = description.getArray())
        for (const auto& path : *paths)
            names.add (juce::File (path.toString()).getFileName());

    return names;
}

/** A pointer event over the folder tree, as the panel's follower hears it. */
juce::MouseEvent treeEvent (MediaExplorer& e, bool held)
{
    // Without held the event carries no mouse button, as after a release.
    testSupport::MouseDriver pointer (e.folderList);
    return pointer.event ({ 20.0f, 10.0f }, held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), true);
}

TEST (MediaExplorerFolderDrag, CachedFoldersDragAtOnceOthersAfterTheirListingWhileHeld)
{
    testSupport::ScopedTempFolder temp ("media-drag");
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    // The files hold a single letter and no audio: listing for a drag goes by the file's
    // extension, not its content.
    const auto write = [] (const juce::File& file) {
        return file.getParentDirectory().createDirectory() && file.replaceWithText ("x");
    };
    ASSERT_TRUE (write (a.getChildFile ("Zed.wav")) && write (a.getChildFile ("alpha.WAV")) && write (a.getChildFile ("Sub").getChildFile ("mid.aif")));
    ASSERT_TRUE (write (b.getChildFile ("one.ogg")) && write (b.getChildFile ("notes.txt")));

    startFresh (a.getFullPathName() + ";" + b.getFullPathName());
    Panel panel;
    auto& e = panel.explorer;

    // Without a drag container above the panel nothing is dragged.
    e.folderList.onFolderDrag (a.getFullPathName());
    EXPECT_TRUE (e.folderDrag.lastFolderDrag.isVoid());
    EXPECT_FALSE (e.folderDrag.folderDragPending);

    DragHost host (e);

    // Scanned folders drag their cached files at once.
    e.scanCache.lists[a.getFullPathName()] = { a.getChildFile ("Zed.wav"), a.getChildFile ("alpha.WAV"),
                                               a.getChildFile ("Sub").getChildFile ("mid.aif") };
    // Sub has no cache entry of its own; its files are picked out of the list of A, which lies
    // above it.
    e.folderList.onFolderDrag (a.getChildFile ("Sub").getFullPathName());
    EXPECT_EQ (draggedNames (e.folderDrag.lastFolderDrag), juce::StringArray ("mid.aif"));
    e.folderList.onFolderDrag (a.getFullPathName());
    // Sorted without regard to case, though the cache holds Zed.wav first; a case-sensitive order
    // would put it before "alpha.WAV".
    EXPECT_EQ (draggedNames (e.folderDrag.lastFolderDrag), juce::StringArray ("alpha.WAV", "mid.aif", "Zed.wav"));
    EXPECT_FALSE (e.folderDrag.folderDragPending);

    // An unscanned folder is listed on a worker; the drag waits for a pointer move after it.
    const struct
    {
        const char* name;
        juce::String path;
        bool releasedFirst;
        juce::StringArray expected;
    } cases[] = {
        { "B, held", b.getFullPathName(), false, { "one.ogg" } },
        { "B, released before the listing was used", b.getFullPathName(), true, {} },
        { "all folders, A not cached", "*ALL*", false, { "alpha.WAV", "mid.aif", "one.ogg", "Zed.wav" } },
    };

    // Empties the cache so that each case needs a listing. The second case expects B to be pending
    // again, so the first listing must not have made B count as scanned.
    e.scanCache.lists.clear();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared for each case, so a drag from the case before cannot be taken for a new one.
        e.folderDrag.lastFolderDrag = juce::var();
        e.folderList.onFolderDrag (c.path);
        EXPECT_TRUE (e.folderDrag.folderDragPending);
        EXPECT_TRUE (e.folderDrag.lastFolderDrag.isVoid()) << "nothing dragged before the listing";
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return e.folderDrag.dragScanner->finished.load(); }));

        // Letting go of the button drops the waiting request, so the move that follows finds
        // nothing to start and the description stays void.
        if (c.releasedFirst)
            e.folderDrag.folderDragFollower->mouseUp (treeEvent (e, false));

        e.folderDrag.folderDragFollower->mouseDrag (treeEvent (e, true));
        EXPECT_FALSE (e.folderDrag.folderDragPending);
        EXPECT_EQ (draggedNames (e.folderDrag.lastFolderDrag), c.expected);
    }

    // The file list's drag image, pixel for pixel: one drawing for both drags.
    const auto zed = a.getChildFile ("Zed.wav");
    // Built for one file, so the text reads "1 file" and both images can use the same record.
    const auto image = e.createFolderDragImage ({ zed });
    const auto expected = MediaExplorerFileList::createDragImage ("1 file", e.fileList.getFileData (e.fileList.findRowForFile (zed)));
    EXPECT_EQ (image.getHeight(), 30);
    EXPECT_EQ (image.getWidth(), (int) zet::Themes::getInstance().theme->fontRegular.withHeight (12.0f).getStringWidthFloat ("1 file") + 46);
    // Equal bounds are asserted before the loop, which reads both images at the same coordinates.
    ASSERT_EQ (image.getBounds(), expected.getBounds());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
}
} // namespace
} // namespace mediaExplorerFolderDragTest
