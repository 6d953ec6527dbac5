/*
 * Checks when a file watch reports a changed modification time, using real files in a temporary
 * folder. The tests call start to record the file's time, alter the file on disk, then tick
 * through one polling period and look at which tick, if any, reported. A count without a report
 * uses up a whole period, so the next count begins at the start of one.
 */
#include "ui/boxes/BoxFileWatch.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace boxFileWatchTest
{
namespace
{
/** Ticks until one reports a change or pollEvery have passed. */
int ticksUntilChange (BoxFileWatch& watch, const juce::String& path)
{
    for (int tick = 1; tick <= BoxFileWatch::pollEvery; ++tick)
        if (watch.tick (path))
            return tick;

    // Ticks count from 1, which leaves 0 free to mean that none reported.
    return 0;
}
} // namespace
} // namespace boxFileWatchTest

//==============================================================================
TEST (BoxFileWatch, AChangedTimeCountsOnTheFifteenthTickOnce)
{
    const testSupport::ScopedTempFolder folder ("BoxFileWatch");
    const auto file = folder.folder.getChildFile ("loop.wav");
    ASSERT_TRUE (file.replaceWithText ("one"));
    const auto path = file.getFullPathName();

    BoxFileWatch watch;
    watch.start (path);
    ASSERT_GT (watch.fileTime, 0);
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), 0) << "an unchanged file";

    // Setting the time outright, 5000 ms later, does not depend on a clock or file system fine
    // enough to tell two quick writes apart.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time (watch.fileTime + 5000)));
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), BoxFileWatch::pollEvery);
    EXPECT_EQ (watch.fileTime, file.getLastModificationTime().toMilliseconds());
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), 0) << "the new time is the known one";

    // The editor's own write is no change.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time (watch.fileTime + 5000)));
    watch.takeTimeOf (path);
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), 0);
}

TEST (BoxFileWatch, AMissingFileNeverCountsAsChanged)
{
    const testSupport::ScopedTempFolder folder ("BoxFileWatchMissing");
    const auto file = folder.folder.getChildFile ("late.wav");
    const auto path = file.getFullPathName();

    BoxFileWatch watch;
    watch.start (path);
    EXPECT_EQ (watch.fileTime, 0);

    // Made after the watch started: still not watched.
    ASSERT_TRUE (file.replaceWithText ("late"));
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), 0);

    // Deleted after it was watched.
    watch.start (path);
    // A file missing at start has time 0, so a positive time proves that this second start took
    // the file up.
    ASSERT_GT (watch.fileTime, 0);
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (boxFileWatchTest::ticksUntilChange (watch, path), 0);

    EXPECT_FALSE (BoxFileWatch::isExistingFile (folder.folder.getFullPathName())) << "a folder";
    EXPECT_FALSE (BoxFileWatch::isExistingFile ("relative.wav"));
    EXPECT_FALSE (BoxFileWatch::isExistingFile ({}));
}
