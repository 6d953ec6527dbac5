/*
 * Checks the load of the media database that constructing a Context starts on another thread:
 * destruction waits for it, it sets a flag and a file, and it is skipped without a data folder.
 * The hook is set up before the Context, so it is in place when the load begins and is cleared
 * after the context is gone.
 */
#include "ContextRig.h"

namespace contextLifecycleTest
{
using namespace contextRig;

namespace
{
//==============================================================================
TEST (ContextLifecycle, EachDestructionWaitsForTheMediaDatabaseLoad)
{
    std::atomic<int> started { 0 };
    std::atomic<int> finished { 0 };

    ScopedLoadHook hook ([&] {
        ++started;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        ++finished;
    });

    for (int i = 0; i < 100; ++i)
    {
        {
            Context context;
        }

        // A destructor that did not wait could leave finished at i here.
        ASSERT_EQ (started.load(), i + 1);
        ASSERT_EQ (finished.load(), i + 1);
    }
}

TEST (ContextLifecycle, LoadSetsTheFlagAndTheDatabaseFile)
{
    std::atomic<bool> release { false };
    ScopedLoadHook hook ([&] {
        while (! release.load())
            std::this_thread::yield();
    });

    Context context;
    EXPECT_FALSE (context.mediaDbLoaded.load());

    // The hook spins until this is set. A fatal assertion placed above it would leave the
    // destructor waiting for good.
    release = true;

    for (int i = 0; i < 500 && ! context.mediaDbLoaded.load (std::memory_order_acquire); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    ASSERT_TRUE (context.mediaDbLoaded.load());

    const juce::ScopedLock sl (context.mediaDb.lock);
    EXPECT_EQ (context.mediaDb.databaseFile, context.appSettings.appDataFolder.getChildFile ("mediadb.bin"));
    EXPECT_FALSE (context.mediaDb.dirty);
}

TEST (ContextLifecycle, WithoutAnApplicationDataFolderNothingLoads)
{
    ScopedTempFolder temp ("ContextLifecycle");
    const auto blocker = temp.folder.getChildFile ("regular-file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    std::atomic<int> loads { 0 };
    ScopedLoadHook hook ([&] { ++loads; });
    // No folder can be made below a regular file.
    testSupport::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", blocker.getChildFile ("config").getFullPathName().toStdString());

    Context context;

    EXPECT_TRUE (context.mediaDbLoaded.load());
    EXPECT_FALSE (context.appSettings.iniWritable);
    EXPECT_EQ (context.mediaDb.databaseFile, juce::File());
    EXPECT_EQ (loads.load(), 0);
}
} // namespace
} // namespace contextLifecycleTest
