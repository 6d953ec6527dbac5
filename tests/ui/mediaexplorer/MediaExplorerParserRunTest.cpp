/*
 * Runs the parser on its own thread against real files and checks what it reports, how its
 * counters move and what it leaves in the database. Most tests start a run, pump the message loop
 * until a report arrives, and then compare the report with the number that start returned. The
 * long WAV files give a run that is still busy when the test interrupts it. The database and the
 * ready flag passed to start are used by the running thread, so they are declared before the rig
 * and outlive its parser.
 */
#include "MediaExplorerParserRig.h"

namespace mediaExplorerParserTest
{
namespace
{
using namespace mediaExplorerParserRig;

//==============================================================================
/** A parser with its reports collected as they arrive on the message thread. */
struct Rig
{
    Rig()
    {
        // The callback captures this, so a Rig must stay where it was built.
        parser.onFinished = [this] (const Report& report) {
            reports.push_back (report);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        };
    }

    bool waitForReports (size_t count)
    {
        // Reports come through the message loop, so a test has to pump it here; blocking the
        // thread would hold them back. False means the reports did not arrive in time.
        return testSupport::runMessageLoopUntil ([&] { return reports.size() >= count; });
    }

    MediaExplorerParser parser;
    std::vector<Report> reports;
    bool allOnMessageThread = true;
};

// Each file holds 0.2 seconds of the same tone, and its index in the list is the number in its
// name.
std::vector<juce::File> shortFiles (const juce::File& dir, int count)
{
    std::vector<juce::File> files;

    for (int i = 0; i < count; ++i)
    {
        files.push_back (dir.getChildFile ("f" + juce::String (i) + ".wav"));
        writeTone (files.back(), 0.2);
    }

    return files;
}

TEST (MediaExplorerParserRun, PositionsOutsideTheListAreSkipped)
{
    testSupport::ScopedTempFolder folder ("parser-positions");
    const auto files = shortFiles (folder.folder, 6);

    // An empty list of positions means all files. done ends one past the entry of the last file
    // analysed: in { 4, -1, 9 } that is the first entry, giving 1, and in { 5, 6, -3, 0 } the
    // fourth, giving 4. Files are analysed in the order asked for, so 5 comes before 0.
    const struct
    {
        std::vector<int> positions;
        std::vector<int> analysed;
        int done;
    } cases[] = {
        { { 4, -1, 9 }, { 4 }, 1 },
        { { 5, 6, -3, 0 }, { 5, 0 }, 4 },
        { {}, { 0, 1, 2, 3, 4, 5 }, 6 },
        { { 6, -1 }, {}, 0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        const auto number = rig.parser.start (files, 120, c.positions);
        ASSERT_TRUE (rig.waitForReports (1));

        const auto& report = rig.reports.front();
        EXPECT_EQ (report.run, number);
        EXPECT_EQ (report.analysed, c.analysed);
        // Skipped positions do not count as an interruption, even when nothing at all was
        // analysed.
        EXPECT_TRUE (report.complete);
        EXPECT_EQ (rig.parser.done.load(), c.done);
        // total counts the entries asked for, including those that get skipped.
        EXPECT_EQ (rig.parser.total.load(), c.positions.empty() ? 6 : (int) c.positions.size());
        EXPECT_FALSE (rig.parser.running.load());
        ASSERT_EQ (report.results.size(), files.size());

        // Results are indexed by file and not by position, and a file that was not analysed keeps
        // an unparsed record in its place.
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ (report.results[i].parsed, std::find (c.analysed.begin(), c.analysed.end(), (int) i) != c.analysed.end()) << i;
    }
}

TEST (MediaExplorerParserRun, ReportsArriveOnTheMessageThreadInRunOrder)
{
    testSupport::ScopedTempFolder folder ("parser-reports");
    const auto files = shortFiles (folder.folder, 2);
    const auto longFile = folder.folder.getChildFile ("long.wav");
    writeWavHeader (longFile, 600, 96000, true);

    Rig rig;
    const auto first = rig.parser.start ({ longFile }, 120);
    // analysing holds the index of the file in work. Waiting for 0 makes the next start interrupt
    // an analysis instead of a run that has not reached its file.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.parser.analysing.load() == 0; }));

    // A new start stops the running run first; both report, in order.
    const auto second = rig.parser.start (files, 120);
    ASSERT_TRUE (rig.waitForReports (2));

    EXPECT_TRUE (rig.allOnMessageThread);
    EXPECT_GT (second, first);
    EXPECT_EQ (rig.parser.getRunNumber(), second);
    EXPECT_EQ (rig.reports[0].run, first);
    EXPECT_FALSE (rig.reports[0].complete);
    // The stopped run reports its own list of files, not that of the run that replaced it.
    EXPECT_EQ (rig.reports[0].files, std::vector<juce::File> { longFile });
    EXPECT_EQ (rig.reports[1].run, second);
    EXPECT_TRUE (rig.reports[1].complete);
    EXPECT_EQ (rig.reports[1].files, files);

    int number = 0;
    // The run number comes back through the argument, so the caller can tell which run the records
    // belong to.
    const auto copy = rig.parser.copyResults (number);
    EXPECT_EQ (number, second);
    ASSERT_EQ (copy.size(), 2u);
    EXPECT_TRUE (copy[0].parsed && copy[1].parsed);
}

TEST (MediaExplorerParserRun, NoReportRunsAfterTheParserIsGone)
{
    testSupport::ScopedTempFolder folder ("parser-gone");
    const auto files = shortFiles (folder.folder, 1);
    // Lives outside the block because the callback could touch it after the parser has gone.
    auto called = false;

    {
        MediaExplorerParser parser;
        parser.onFinished = [&called] (const Report&) { called = true; };
        parser.start (files, 120);
        // Leaves the block once the run has ended, so the parser is destroyed with its report not
        // yet handled.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! parser.running.load(); }));
    }

    // Lets messages that are still queued through; without this a late report would go unnoticed.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (called);
}

TEST (MediaExplorerParserRun, ChecksTheDatabaseFirstAndStoresWhatItAnalysed)
{
    testSupport::ScopedTempFolder folder ("parser-database");
    const auto files = shortFiles (folder.folder, 3);
    const auto path = [&] (size_t i) { return files[i].getFullPathName(); };

    SampleInfoCache database;
    MediaExplorerFileData cached;
    cached.parsed = true;
    cached.name = "Cached";
    database.store (path (0), cached); // fresh
    // A cached record counts only if its stored time equals the file's, and no file just written
    // has the time 1.
    database.entries[path (1)] = { cached, 1 }; // stale: another file time
    std::atomic<bool> ready { false };

    Rig rig;
    const auto number = rig.parser.start (files, 120, database, ready);

    // Nothing is asked of the database before it is loaded.
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&] { return rig.parser.checkedRun.load() == number; }, 200));
    EXPECT_TRUE (rig.parser.running.load());

    // The run waits for this flag, so the entries above had to be in place before it.
    ready = true;
    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();

    EXPECT_EQ (rig.parser.checkedRun.load(), number);
    // The file with a fresh record is no work to do, so two of the three remain.
    EXPECT_EQ (rig.parser.total.load(), 2);
    EXPECT_EQ (report.analysed, (std::vector<int> { 1, 2 }));
    ASSERT_EQ (report.results.size(), 3u);
    // The cached record is passed on unchanged. Its name is not one the file would give, which
    // shows that the file was not analysed again.
    EXPECT_EQ (report.results[0], cached);
    EXPECT_NE (report.results[1].name, "Cached");

    // The new records replace the stale entry and add the missing one, each with the file's
    // present write time, so that a later run finds them fresh.
    for (size_t i = 1; i < 3; ++i)
    {
        SampleInfoCache::Entry entry;
        ASSERT_TRUE (database.get (path (i), entry)) << i;
        EXPECT_EQ (entry.data, report.results[i]) << i;
        EXPECT_EQ (entry.lastModified, SampleInfoCache::lastWriteTime (path (i))) << i;
    }
}

TEST (MediaExplorerParserRun, AStopBeforeTheDatabaseLoadReportsOneDefaultRecordPerFile)
{
    testSupport::ScopedTempFolder folder ("parser-early-stop");
    const auto files = shortFiles (folder.folder, 3);
    SampleInfoCache database;
    std::atomic<bool> ready { false };

    Rig rig;
    int number = 0;
    // ready stays false throughout this test, so the run can end only by being stopped while it
    // waits.
    const auto run = rig.parser.start (files, 120, database, ready);

    // Until the run has checked the database its records do not exist yet.
    EXPECT_TRUE (rig.parser.copyResults (number).empty());
    EXPECT_EQ (number, run);

    rig.parser.stop();
    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();

    EXPECT_EQ (report.run, run);
    EXPECT_FALSE (report.complete);
    EXPECT_TRUE (report.analysed.empty());
    EXPECT_EQ (report.files, files);
    // Even without any work done, results match files in number, so the two can be read by the
    // same index.
    EXPECT_EQ (report.results, std::vector<MediaExplorerFileData> (files.size()));
}

TEST (MediaExplorerParserStop, ATenMinuteFileEndsWhenStopped)
{
    testSupport::ScopedTempFolder folder ("parser-stop");
    const auto file = folder.folder.getChildFile ("ten_minutes.wav");
    writeWavHeader (file, 600, 96000, true);

    SampleInfoCache database;
    std::atomic<bool> ready { true };
    Rig rig;
    // The header claims 600 seconds at 96 kHz, which is 57,600,000 frames, enough to be still in
    // work when the stop comes.
    const auto number = rig.parser.start ({ file }, 120, database, ready);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.parser.analysing.load() == 0; }));

    // stop() joins the run; how long it takes is bench/MediaExplorerStopBench.cpp's figure.
    rig.parser.stop();
    EXPECT_FALSE (rig.parser.isThreadRunning());

    // The report still arrives after the thread has ended, as it needs the message loop to deliver
    // it.
    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();
    EXPECT_EQ (report.run, number);
    EXPECT_FALSE (report.complete);
    // The file that was cut short is listed as analysed, so complete is what tells that the run
    // was interrupted.
    EXPECT_EQ (report.analysed, std::vector<int> { 0 });

    // The cut record is shown with what was read, and not kept for later.
    EXPECT_TRUE (report.results[0].parsed);
    // The duration is the full length claimed by the header, not the part read before the stop.
    EXPECT_DOUBLE_EQ (report.results[0].duration, 600.0);
    EXPECT_EQ (report.results[0].errorText, juce::String (Analyser::tooLongText));
    SampleInfoCache::Entry entry;
    EXPECT_FALSE (database.get (file.getFullPathName(), entry));
}
} // namespace
} // namespace mediaExplorerParserTest
