#include "app/CustomStandaloneFilterApp.h"

#include "processor/TsAudioProcessor.h"
#include "app/TsAudioProcessorEditor.h"
#include "model/ModalTypes.h"

#include "support/FakeAudioDeviceType.h"
#include "support/ScopedArguments.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"
#include "support/MessageLoop.h"

#include "AppShellRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>

namespace
{
using appShellRig::hasDisplay;

/** A folder of handed-over candidates: two archives, a folder named like one
    and a file of another type. */
struct HandOverFiles
{
    HandOverFiles()
    {
        folder.createDirectory();
        upper.replaceWithText ("archive");
        lower.replaceWithText ("archive");
        archiveFolder.createDirectory();
        text.replaceWithText ("text");
    }

    ~HandOverFiles() { folder.deleteRecursively(); }

    juce::File folder { testSupport::processTempFolder()
                            .getNonexistentChildFile ("handover", {}) };
    juce::File upper { folder.getChildFile ("My Song.KRV") };
    juce::File lower { folder.getChildFile ("second.krv") };
    juce::File archiveFolder { folder.getChildFile ("folder.krv") };
    juce::File text { folder.getChildFile ("notes.txt") };
};

/** Records what reaches the processor's modal bus. */
struct ModalRecorder
{
    explicit ModalRecorder (Context& c) : context (c)
    {
        id = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var) { received.push_back (type); });
    }

    ~ModalRecorder() { context.modalEvents.unsubscribe (id); }

    Context& context;
    int id = -1;
    std::vector<ModalTypes> received;
};

using appShellRig::processorOf;
} // namespace

//==============================================================================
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
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);

    // Written through the options, the file lands where getSettingsFile says.
    file.getParentDirectory().createDirectory();
    {
        juce::PropertiesFile settings (options);
        settings.setValue ("windowX", 42);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    juce::PropertiesFile reread (file, options);
    EXPECT_EQ (reread.getIntValue ("windowX"), 42);
    file.deleteFile();
}

//==============================================================================
TEST (AppShellDevice, APreferredJackDeviceOpensOnceAsAStoredSetup)
{
    juce::PropertySet settings;
    juce::CustomStandaloneFilterApp::storePreferredDeviceSetup (settings, "system");

    // What JUCE's holder does with the settings and the preferred name: no
    // input, two outputs (the main bus), the setup first, the name as fallback.
    int created = 0;
    juce::AudioDeviceManager manager;
    // A type named like JUCE's JACK type whose one client, "system", has ports
    // both ways (as the dummy backend's has).
    manager.addAudioDeviceType (std::make_unique<testSupport::FakeAudioDeviceType> ("JACK", "system", true, &created));
    const auto error = manager.initialise (0, 2, settings.getXmlValue ("audioSetup").get(), true, "system");

    EXPECT_EQ (error, "");
    EXPECT_EQ (created, 1);
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (manager.getCurrentAudioDevice()->getName(), "system");
    EXPECT_TRUE (manager.getCurrentAudioDevice()->isPlaying());
    EXPECT_EQ (manager.getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);
}

TEST (AppShellDevice, StoresAPreferredDeviceOnlyWhenThereIsOneAndNoSavedSetup)
{
    const auto chosen = juce::String ("<DEVICESETUP deviceType=\"ALSA\"/>");

    struct Row
    {
        juce::String saved, deviceName, expectedType;
    };

    for (const auto& row : { Row { {}, "system", "JACK" },
                             Row { {}, {}, {} },
                             Row { chosen, "system", "ALSA" } })
    {
        SCOPED_TRACE (row.deviceName + " over " + row.saved);
        juce::PropertySet settings;

        if (row.saved.isNotEmpty())
            settings.setValue ("audioSetup", row.saved);

        juce::CustomStandaloneFilterApp::storePreferredDeviceSetup (settings, row.deviceName);

        if (row.expectedType.isEmpty())
        {
            EXPECT_FALSE (settings.containsKey ("audioSetup"));
            continue;
        }

        const auto setup = settings.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), row.expectedType);

        if (row.saved.isEmpty())
        {
            EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), row.deviceName);
            EXPECT_EQ (setup->getStringAttribute ("audioInputDeviceName"), row.deviceName);
        }
    }
}

//==============================================================================
TEST (AppShellCommandLine, TakesOnlyExistingKrvFilesQuotedOrNot)
{
    HandOverFiles files;
    const auto upper = files.upper.getFullPathName();
    const auto lower = files.lower.getFullPathName();

    const struct
    {
        juce::String commandLine;
        juce::File expected;
    } cases[] = {
        { upper, files.upper },
        { "\"" + upper + "\"", files.upper },
        { "  \"" + upper + "\"\n", files.upper },
        { "'" + lower + "'", files.lower },
        { lower, files.lower },
        { "\"" + lower, files.lower },                      // only an opening quote
        { files.archiveFolder.getFullPathName(), {} },      // a folder
        { "\"" + files.text.getFullPathName() + "\"", {} }, // another extension
        { files.folder.getChildFile ("gone.krv").getFullPathName(), {} },
        { "", {} },
        { "  ", {} },
        { "\"\"", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::CustomStandaloneFilterApp::projectFileFromCommandLine (c.commandLine), c.expected)
            << "command line [" << c.commandLine << "]";
}

// JUCE keeps the arguments' bytes as they are: a project whose path is not
// strict UTF-8 could not be kept as the project's name (written out again,
// its characters would name another file), and is not taken.
TEST (AppShellCommandLine, APathThatIsNotStrictUtf8IsNotTaken)
{
    testSupport::ScopedByteNamedFolder temp ("handover-unreadable");
    const auto path = temp.path() + "/" + testSupport::overLongBytes() + ".krv";
    std::ofstream (path) << "archive";
    ASSERT_TRUE (std::filesystem::exists (path));

    for (const auto& quote : { "", "\"" })
    {
        const auto commandLine = testSupport::asJuceKeepsThem (quote + path + quote);
        EXPECT_EQ (juce::CustomStandaloneFilterApp::projectFileFromCommandLine (commandLine), juce::File()) << quote;
    }
}

// The arguments as JUCE's application reads them at start-up: a path that is
// not strict UTF-8 gives no archive, and the program starts with a new project.
TEST (AppShellCommandLine, AnArgumentThatIsNotStrictUtf8StartsANewProject)
{
    testSupport::ScopedByteNamedFolder temp ("command-line-bytes");
    const auto readable = temp.path() + "/Set B.krv";
    std::ofstream (readable) << "archive";

    const struct
    {
        const char* label;
        std::string name;
        bool taken;
    } cases[] = {
        { "lone continuation byte", "\x80 Song.krv", false },
        { "over-long form", testSupport::overLongBytes() + ".krv", false },
        { "five-byte form", "\xf8\x88\x80\x80\x80 Song.krv", false },
        { "255 bytes starting with 0x80", "\x80" + std::string (250, 's') + ".krv", false },
        { "strict UTF-8", "Caf\xc3\xa9 Song.krv", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto path = temp.path() + "/" + c.name;
        std::ofstream (path) << "archive";
        ASSERT_TRUE (std::filesystem::exists (path));

        const testSupport::ScopedArguments arguments ({ "korvani", path });
        const auto line = juce::JUCEApplicationBase::getCommandLineParameters();
        const auto parameters = juce::JUCEApplicationBase::getCommandLineParameterArray();
        ASSERT_EQ (parameters.size(), 1);
        EXPECT_EQ (parameters[0].toStdString(), path); // as JUCE keeps them

        const auto fromLine = juce::CustomStandaloneFilterApp::projectFileFromCommandLine (line);
        const auto fromParameters = TsAudioProcessor::findCommandLineArchive (parameters);

        if (c.taken)
        {
            EXPECT_EQ (fromLine.getFullPathName().toStdString(), path);
            EXPECT_EQ (fromParameters.getFullPathName().toStdString(), path);
        }
        else
        {
            EXPECT_EQ (fromLine, juce::File());
            EXPECT_EQ (fromParameters, juce::File());
        }
    }
}

TEST (AppShellCommandLine, KeepsTheLastArchiveHandedOverBeforeThereIsAProcessor)
{
    HandOverFiles files;
    juce::CustomStandaloneFilterApp app;

    app.anotherInstanceStarted ("\"" + files.upper.getFullPathName() + "\"");
    EXPECT_EQ (app.getPendingProjectFile(), files.upper.getFullPathName());

    app.anotherInstanceStarted (files.lower.getFullPathName());
    EXPECT_EQ (app.getPendingProjectFile(), files.lower.getFullPathName());

    // Nothing that is not taken replaces the pending archive.
    for (const auto& ignored : { files.text.getFullPathName(), files.archiveFolder.getFullPathName(), juce::String() })
    {
        app.anotherInstanceStarted (ignored);
        EXPECT_EQ (app.getPendingProjectFile(), files.lower.getFullPathName());
    }
}

//==============================================================================
TEST (AppShellHeadless, RunsTheHolderAloneAndHandsArchivesToTheProcessor)
{
    if (hasDisplay())
        GTEST_SKIP() << "a display is present: the application builds its window";

    HandOverFiles files;
    juce::CustomStandaloneFilterApp app;
    app.initialise ({});

    EXPECT_EQ (app.getMainWindow(), nullptr);
    auto* processor = processorOf (app);
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (juce::CustomStandaloneFilterApp::getCurrentPluginHolder(), app.getPluginHolder());

    auto recorderOwner = std::make_unique<ModalRecorder> (processor->getContext());
    auto& recorder = *recorderOwner;
    app.openProjectFile (files.upper);
    EXPECT_EQ (processor->getContext().projectFileToOpen, files.upper.getFullPathName());
    EXPECT_EQ (recorder.received, std::vector<ModalTypes> { ModalTypes::OpenGivenProject });
    EXPECT_TRUE (app.getPendingProjectFile().isEmpty());

    // Without a window a handed-over archive only waits, and nothing opens it.
    app.anotherInstanceStarted (files.lower.getFullPathName());
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&] { return recorder.received.size() > 1; },
                                                     juce::CustomStandaloneFilterApp::pendingOpenDelayMs + 200));
    EXPECT_EQ (app.getPendingProjectFile(), files.lower.getFullPathName());
    EXPECT_EQ (processor->getContext().projectFileToOpen, files.upper.getFullPathName());

    recorderOwner.reset(); // before the processor goes
    app.shutdown();
    EXPECT_EQ (app.getPluginHolder(), nullptr);
    EXPECT_EQ (juce::CustomStandaloneFilterApp::getCurrentPluginHolder(), nullptr);
}

TEST (AppShellHeadless, QuitSavesTheStateAndShutdownWritesTheSettingsFile)
{
    if (hasDisplay())
        GTEST_SKIP() << "a display is present: the application builds its window";

    const auto settingsFile = juce::CustomStandaloneFilterApp::getSettingsFile();
    settingsFile.deleteFile();

    int quits = 0;
    juce::CustomStandaloneFilterApp app;
    app.quitHandler = [&] { ++quits; };
    app.initialise ({});

    app.systemRequestedQuit();
    EXPECT_EQ (quits, 1);
    app.shutdown();

    juce::PropertiesFile saved (settingsFile, juce::CustomStandaloneFilterApp::getSettingsOptions());
    EXPECT_TRUE (settingsFile.existsAsFile());
    EXPECT_TRUE (saved.containsKey ("filterState"));
    EXPECT_TRUE (saved.containsKey ("audioSetup"));
    settingsFile.deleteFile();
}

//==============================================================================
TEST (AppShellQuit, ClosesOpenModalComponentsAndQuitsOnTheRetry)
{
    int quits = 0;
    juce::CustomStandaloneFilterApp app;
    app.quitHandler = [&] { ++quits; };

    juce::Component dialog;
    dialog.enterModalState (false);
    ASSERT_TRUE (dialog.isCurrentlyModal());

    app.systemRequestedQuit();

    // JUCE's timer thread may fire a delayed call early, so only the order is
    // checked: dismissed now, quit on the retry.
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (dialog.isCurrentlyModal());

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return quits > 0; }, 30000));

    // The retry quits once and schedules nothing more.
    testSupport::runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (quits, 1);
}

TEST (AppShellQuit, QuitsAtOnceWithoutModalComponents)
{
    int quits = 0;
    juce::CustomStandaloneFilterApp app;
    app.quitHandler = [&] { ++quits; };

    app.systemRequestedQuit();
    EXPECT_EQ (quits, 1);
}

//==============================================================================
// These need a display; the end-to-end test runs them under its virtual one.
TEST (AppShellWindow, OpensTheLastArchiveHandedOverBeforeTheWindow500msAfterItShows)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    HandOverFiles files;
    juce::CustomStandaloneFilterApp app;
    app.anotherInstanceStarted ("\"" + files.upper.getFullPathName() + "\"");
    app.anotherInstanceStarted (files.lower.getFullPathName());

    app.initialise ({});
    ASSERT_NE (app.getMainWindow(), nullptr);
    EXPECT_TRUE (app.getMainWindow()->isVisible());
    EXPECT_EQ (app.getMainWindow()->getName(), "Korvani");

    auto* processor = processorOf (app);
    ASSERT_NE (processor, nullptr);
    auto recorderOwner = std::make_unique<ModalRecorder> (processor->getContext());
    auto& recorder = *recorderOwner;

    // The editor's file handler opens what is handed over; these files are no
    // archives, so each open ends in the loading error (recorded, not shown).
    auto* editor = dynamic_cast<TsAudioProcessorEditor*> (processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    juce::StringArray alerts;
    processor->alertCallback = [&alerts] (juce::String title, juce::String) { alerts.add (title); };

    const auto opened = [&recorder]
    {
        return std::count (recorder.received.begin(), recorder.received.end(), ModalTypes::OpenGivenProject);
    };

    // Not at once: the delayed open runs from the message loop. (JUCE's timer
    // thread may fire a delayed call early, so the delay itself is not timed.)
    EXPECT_TRUE (processor->getContext().projectFileToOpen.isEmpty());
    EXPECT_EQ (app.getPendingProjectFile(), files.lower.getFullPathName());

    // The start may still end its own spinner meanwhile (the first load
    // settles in an audio callback): only the open counts.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return opened() > 0; }, 30000));
    EXPECT_TRUE (app.getPendingProjectFile().isEmpty());

    // The open and its error as they come, then a short while in which no second open may follow.
    testSupport::runMessageLoopUntil ([&] { return opened() > 0 && ! alerts.isEmpty(); }, 30000);
    testSupport::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (opened(), 1);
    EXPECT_EQ (editor->getFileHandler().currentFileName, files.lower.getFileName());
    EXPECT_TRUE (processor->getContext().projectFileToOpen.isEmpty());
    EXPECT_EQ (alerts, juce::StringArray { "File Loading Error" });

    // With the window up, an archive handed over opens at once.
    app.anotherInstanceStarted ("'" + files.upper.getFullPathName() + "'");
    EXPECT_EQ (opened(), 2);
    EXPECT_EQ (editor->getFileHandler().currentFileName, files.upper.getFileName());
    EXPECT_EQ (alerts.size(), 2);

    recorderOwner.reset(); // before the processor goes
    app.shutdown();
    EXPECT_EQ (app.getMainWindow(), nullptr);
}

// While the main window shows, its display refresh runs the processor's
// hand-over poll and the panels' polls: the poll's own timer stands.
TEST (AppShellWindow, TheMainWindowsRefreshRunsTheHandOverPoll)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* processor = processorOf (app);
    ASSERT_NE (processor, nullptr);
    auto& poll = processor->getContext().handOverPoll;

    EXPECT_TRUE (poll.isDrivenExternally());
    EXPECT_EQ (poll.getPeriodMs(), 0);

    int runs = 0;
    const auto id = poll.add (30, [&runs] { ++runs; });
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&runs] { return runs >= 3; }, 30000)) << runs << " runs";
    poll.remove (id);

    app.shutdown();
}

TEST (AppShellWindow, DropsAPendingArchiveThatDisappearedBeforeTheDelay)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    HandOverFiles files;
    juce::CustomStandaloneFilterApp app;
    app.anotherInstanceStarted (files.lower.getFullPathName());
    app.initialise ({});
    files.lower.deleteFile();

    auto* processor = processorOf (app);
    ASSERT_NE (processor, nullptr);
    ModalRecorder recorder (processor->getContext());

    testSupport::runMessageLoopUntil ([&] { return app.getPendingProjectFile().isEmpty(); }, 30000);
    testSupport::runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_TRUE (app.getPendingProjectFile().isEmpty());

    // The editor posts its own start-up codes; no open request is among them.
    EXPECT_EQ (std::count (recorder.received.begin(), recorder.received.end(), ModalTypes::OpenGivenProject), 0);
    EXPECT_TRUE (processor->getContext().projectFileToOpen.isEmpty());
}
