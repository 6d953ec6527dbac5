// Part of every test executable: proves that this process runs with its own
// temporary home, so no test can touch the user's settings.
#include "support/ScopedTempFolder.h"
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST (TestEnvironment, HomeIsAFreshTemporaryFolder)
{
    const juce::String home (std::getenv ("HOME"));
    const juce::String xdg (std::getenv ("XDG_CONFIG_HOME"));

    ASSERT_FALSE (testEnvironment::temporaryHome().empty());
    EXPECT_EQ (home, juce::String (testEnvironment::temporaryHome()));
    EXPECT_NE (home, juce::String (testEnvironment::originalHome()));
    EXPECT_TRUE (testEnvironment::configWasEmptyAtStart());

    const juce::File config (home + "/.config");
    EXPECT_TRUE (config.isDirectory());
    EXPECT_EQ (xdg, config.getFullPathName());

    // JUCE resolves the settings folder through the same variables.
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory), config);
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory), juce::File (home));

    // Temporary files stay inside this process's home as well.
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory), juce::File (home + "/tmp"));
    EXPECT_TRUE (juce::File (home + "/tmp").isDirectory());

    // Lets a script compare the homes of several test processes.
    if (const char* report = std::getenv ("KORVANI_HOME_REPORT"))
    {
        EXPECT_TRUE (juce::File (report).replaceWithText (home));
    }
}

TEST (TestEnvironment, TemporaryFoldersAreThisProcesssOwn)
{
    const auto home = juce::File (juce::String (testEnvironment::temporaryHome()));
    EXPECT_EQ (testSupport::processTempFolder(), home.getChildFile ("tmp"));

    // The same name twice gives two folders, both inside this process's home.
    testSupport::ScopedTempFolder first { "Same" }, second { "Same" };
    EXPECT_NE (first.folder, second.folder);

    for (const auto* scoped : { &first, &second })
    {
        EXPECT_TRUE (scoped->folder.isDirectory());
        EXPECT_TRUE (scoped->folder.isAChildOf (home));
    }
}
