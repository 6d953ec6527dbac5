/*
 * Runs small real programs through one ChildProcessWatcher and pumps the message loop until its
 * running count is back to zero. The tags passed to onFailed are then compared with the cases
 * marked as failing, and the number of unreaped children with the one before the start.
 */
#include "ui/ChildProcessWatcher.h"

#include "support/MessageLoop.h"
#include "support/UnreapedChildren.h"

#include <gtest/gtest.h>

TEST (ChildProcessWatcher, EveryProgramIsReapedAndFailuresAreToldByTag)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        bool failed;
    };

    const Case cases[] = {
        { "ends well", { "true" }, false },
        { "ends with a failure", { "false" }, true },
        { "exit code 3", { "sh", "-c", "exit 3" }, true },
        { "no such program", { "korvani-test-no-such-program" }, true },
        { "runs a while", { "sh", "-c", "sleep 0.7" }, false },
    };

    const auto unreapedBefore = testSupport::unreapedChildren();
    ChildProcessWatcher watcher;
    juce::StringArray failed;
    watcher.onFailed = [&failed] (const juce::String& tag) { failed.add (tag); };

    // All at once: each is watched to its own end.
    for (const auto& c : cases)
        ASSERT_TRUE (watcher.start (c.arguments, c.name)) << c.name;

    // Five runs are expected here, the missing program included: start() accepts it, and its
    // failure arrives later through onFailed.
    EXPECT_EQ (watcher.getNumRunning(), (int) std::size (cases));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&watcher] { return watcher.getNumRunning() == 0; }, 60000));

    juce::StringArray expected;

    for (const auto& c : cases)
        if (c.failed)
            expected.add (c.name);

    // The programs may end in another order than they were started, so both lists are sorted
    // before they are compared.
    failed.sort (false);
    expected.sort (false);
    EXPECT_EQ (failed, expected);
    EXPECT_EQ (testSupport::unreapedChildren(), unreapedBefore);
}

TEST (ChildProcessWatcher, AnEmptyCommandStartsNothing)
{
    ChildProcessWatcher watcher;
    EXPECT_FALSE (watcher.start (juce::StringArray()));
    EXPECT_EQ (watcher.getNumRunning(), 0);
}
