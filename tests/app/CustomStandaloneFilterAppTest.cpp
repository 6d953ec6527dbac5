#include "app/CustomStandaloneFilterApp.h"

#include <gtest/gtest.h>

TEST (AppApplication, NamesItselfKorvani120)
{
    juce::CustomStandaloneFilterApp app;

    EXPECT_EQ (app.getApplicationName(), "Korvani");
    EXPECT_EQ (app.getApplicationVersion(), "1.2.0");
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());
}

TEST (AppApplication, KeepsTheWrapperSettingsInTheUsersConfigurationFolder)
{
    const auto file = juce::CustomStandaloneFilterApp::getSettingsFile();
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE (config.isDirectory());

    EXPECT_EQ (file, config.getChildFile ("Korvani").getChildFile ("Korvani.settings"));

    const auto options = juce::CustomStandaloneFilterApp::getSettingsOptions();
    EXPECT_EQ (options.applicationName, "Korvani");
    EXPECT_EQ (options.filenameSuffix, ".settings");
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);

    // Written through the options, the file lands where getSettingsFile says.
    file.getParentDirectory().createDirectory();
    {
        juce::PropertiesFile settings (file, options);
        settings.setValue ("windowX", 42);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    juce::PropertiesFile reread (file, options);
    EXPECT_EQ (reread.getIntValue ("windowX"), 42);
}
