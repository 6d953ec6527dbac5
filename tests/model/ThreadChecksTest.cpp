/*
 * Checks that calls made off the JUCE message thread are reported and that calls on it are not.
 * RecordedReports installs a report function that collects "File.cpp:12" texts, and its destructor
 * puts the earlier function back. onOtherThread joins its thread before it returns, so a report
 * made there is in the list when the test looks.
 */
#include "model/Context.h"
#include "model/ThreadChecks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
/** Records reports instead of failing the test, for one test. */
struct RecordedReports
{
    // The installed function holds this, so the object must stay where it is until its destructor
    // has replaced the function.
    RecordedReports()
        : previous (ThreadChecks::setReport ([this] (const char* file, int line)
          {
              // A report can arrive on another thread than the one that reads the list. The folder
              // is cut from the path so that results do not depend on where the sources lie.
              const std::lock_guard<std::mutex> lock (mutex);
              reports.push_back (juce::String (file).fromLastOccurrenceOf ("/", false, false) + ":" + juce::String (line));
          }))
    {
    }

    ~RecordedReports() { ThreadChecks::setReport (std::move (previous)); }

    std::vector<juce::String> taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return reports;
    }

    ThreadChecks::Report previous;
    std::mutex mutex;
    std::vector<juce::String> reports;
};

void onOtherThread (const std::function<void()>& call)
{
    std::thread thread (call);
    thread.join();
}
} // namespace

TEST (ThreadChecks, ReportsOnlyCallsOffTheMessageThread)
{
    // The rest relies on the test running on the message thread; otherwise the first check would
    // already report.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    RecordedReports recorded;

    ThreadChecks::checkMessageThread ("here/File.cpp", 12);
    EXPECT_TRUE (recorded.taken().empty());

    onOtherThread ([] { ThreadChecks::checkMessageThread ("here/File.cpp", 34); });
    EXPECT_EQ (recorded.taken(), std::vector<juce::String> { "File.cpp:34" });
}

TEST (ThreadChecks, ProjectChangesOffTheMessageThreadAreReported)
{
    Context context;
    RecordedReports recorded;

    struct Case
    {
        const char* name;
        std::function<void()> call;
    };

    const std::vector<Case> cases {
        { "history snapshot", [&context] { context.pushHistorySnapshot(); } },
        { "undo", [&context] { (void) context.undoHistory(); } },
        { "path rewriting", [&context] { (void) context.makeFilePathsAbsolute(); } },
        { "page load", [&context] { context.pageModel.loadPage (juce::var()); } },
    };

    for (const auto& c : cases)
    {
        const auto before = recorded.taken().size();
        c.call();
        EXPECT_EQ (recorded.taken().size(), before) << c.name << " on the message thread";

        onOtherThread (c.call);
        // An assertion, because the next check reads the last report and there must be one.
        ASSERT_GT (recorded.taken().size(), before) << c.name << " on another thread";
        EXPECT_TRUE (recorded.taken().back().startsWith ("Context.cpp") || recorded.taken().back().startsWith ("PageModel.cpp"))
            << recorded.taken().back();
    }
}
