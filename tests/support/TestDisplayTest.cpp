// Part of every test executable: a test process started without a display
// gets one that cannot be reached, so that JUCE never falls back to ":0",
// where the end-to-end tests run their own X server.
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testDisplayTest
{
namespace
{
constexpr const char* reportVariable = "KORVANI_DISPLAY_REPORT";
constexpr const char* childCase = "TestEnvironment.AProcessStartedWithoutADisplayReachesNone";

juce::String currentDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr ? juce::String (display) : juce::String ("<unset>");
}

bool juceHasADisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }
} // namespace
} // namespace testDisplayTest

TEST (TestEnvironment, DisplayToUseReplacesOnlyAMissingOrEmptyOne)
{
    const std::string unreachable = testEnvironment::unreachableDisplay;

    struct Case
    {
        const char* starting;
        std::string expected;
    };

    const Case cases[] = {
        { nullptr, unreachable },
        { "", unreachable },
        { ":0", ":0" },
        { ":57.0", ":57.0" },
        { "localhost:10.0", "localhost:10.0" },
        { "unix:-1", "unix:-1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (testEnvironment::displayToUse (c.starting), c.expected) << (c.starting != nullptr ? c.starting : "<unset>");
}

TEST (TestEnvironment, AProcessStartedWithoutADisplayReachesNone)
{
    const auto display = testDisplayTest::currentDisplay();
    const auto hasDisplay = testDisplayTest::juceHasADisplay();

    if (testEnvironment::originalDisplay().empty())
    {
        EXPECT_EQ (display, juce::String (testEnvironment::unreachableDisplay));
        EXPECT_FALSE (hasDisplay);
    }
    else
    {
        // A display given to the run is used as it is.
        EXPECT_EQ (display, juce::String (testEnvironment::originalDisplay()));
    }

    // Lets the parent case below see what its child saw.
    if (const char* report = std::getenv (testDisplayTest::reportVariable))
    {
        EXPECT_TRUE (juce::File (report).replaceWithText (display + "; " + (hasDisplay ? "display" : "no display")));
    }
}

TEST (TestEnvironment, AChildStartedWithoutADisplayGetsTheUnreachableOne)
{
    // Whatever this run was given: the child starts with DISPLAY unset.
    testSupport::ScopedTempFolder folder { "DisplayGuard" };
    const auto report = folder.folder.getChildFile ("display.txt");
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    juce::ChildProcess child;
    {
        testSupport::ScopedEnvironmentVariable noDisplay ("DISPLAY", std::nullopt);
        testSupport::ScopedEnvironmentVariable reportTo (testDisplayTest::reportVariable,
                                                         report.getFullPathName().toStdString());
        ASSERT_TRUE (child.start (juce::StringArray { executable.getFullPathName(),
                                                      juce::String ("--gtest_filter=") + testDisplayTest::childCase }));
    }

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_EQ (report.loadFileAsString(), juce::String (testEnvironment::unreachableDisplay) + "; no display") << output;
}
