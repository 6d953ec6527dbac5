// "Check for Updates" from the Help menu: the verdict reaches the dialog
// opener, the action returns while a service that never answers still
// holds the request, a second choice sends nothing, and the menu can go
// meanwhile. How long the action and the menu's end take is
// bench/UpdateCheckBench.cpp's figure.

#include "MainMenuRig.h"

#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <memory>

namespace mainMenuUpdatesTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

/** Runs the action of "Check for Updates" in a freshly built Help menu; false when the menu lacks it. */
bool chooseCheckForUpdates (MainMenu& menu)
{
    const auto item = mainMenuRig::findItem (menu.getMenuForIndex (3, {}), "Check for Updates");

    if (item.action == nullptr)
        return false;

    item.action();
    return true;
}
} // namespace
} // namespace mainMenuUpdatesTest

//==============================================================================
TEST (MainMenuUpdates, TheVerdictReachesTheDialogOpener)
{
    using Server = mainMenuUpdatesTest::Server;

    struct Case
    {
        Server::Reply reply;
        const char* shown;
        bool download;
    };

    for (const auto& c : { Case { Server::json (R"({"versionNo": 1, "version": "1.2.0"})"), "update: Korvani is Up to Date", false },
                           Case { Server::json (R"({"versionNo": 1, "version": "1.10.0"})"), "update: Update Available", true },
                           Case { Server::json ("{}", 404), "update: Check for Updates", false } })
    {
        SCOPED_TRACE (c.shown);
        Server server;
        ASSERT_TRUE (server.isListening());
        server.addReply (c.reply);
        testSupport::ScopedEnvironmentVariable service ("KORVANI_UPDATE_SERVICE_URL", server.getBaseUrl().toStdString());
        mainMenuRig::Rig rig;

        EXPECT_TRUE (mainMenuUpdatesTest::chooseCheckForUpdates (rig.menu));
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.dialogs.isEmpty(); }, 30000));
        EXPECT_EQ (rig.dialogs, juce::StringArray (c.shown));
        EXPECT_EQ (rig.updateUrl.endsWith ("/downloads"), c.download) << rig.updateUrl;

        const auto received = server.getRequests();
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0].requestLine, "GET /api/app/version?uid=korvani HTTP/1.1");
        EXPECT_TRUE (rig.modal.empty());
    }
}

TEST (MainMenuUpdates, StaysResponsiveWhileTheServiceNeverAnswers)
{
    mainMenuUpdatesTest::Server server;
    ASSERT_TRUE (server.isListening());
    server.addReply (mainMenuUpdatesTest::Server::silent());
    testSupport::ScopedEnvironmentVariable service ("KORVANI_UPDATE_SERVICE_URL", server.getBaseUrl().toStdString());

    mainMenuRig::Rig rig;
    auto menu = std::make_unique<MainMenu> (rig.processor, false);

    // The action returns with the check still waiting for its answer.
    ASSERT_TRUE (mainMenuUpdatesTest::chooseCheckForUpdates (*menu));
    EXPECT_TRUE (menu->updateChecker.isRunning());
    ASSERT_TRUE (server.waitForRequests (1, 30000));
    EXPECT_TRUE (menu->updateChecker.isRunning());

    // A second choice while the first check waits sends nothing.
    EXPECT_TRUE (mainMenuUpdatesTest::chooseCheckForUpdates (*menu));
    EXPECT_FALSE (server.waitForRequests (2, 300));
    EXPECT_EQ (server.getNumRequests(), 1);
    EXPECT_TRUE (menu->updateChecker.isRunning());

    // The menu goes while the request waits: the check is cancelled and its verdict dropped.
    menu.reset();
    ASSERT_TRUE (testSupport::deliverPosted (30000));
    EXPECT_TRUE (rig.dialogs.isEmpty());
}
