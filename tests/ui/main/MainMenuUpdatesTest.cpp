// "Check for Updates" from the Help menu: the verdict reaches the dialog
// opener, the action returns at once against a service that never answers,
// a second choice sends nothing, and the menu goes promptly meanwhile.

#include "MainMenuRig.h"

#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TimingBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace mainMenuUpdatesTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** Runs the action of "Check for Updates" in a freshly built Help menu; returns its duration in ms. */
double chooseCheckForUpdates (MainMenu& menu)
{
    const auto item = mainMenuRig::findItem (menu.getMenuForIndex (3, {}), "Check for Updates");

    if (item.action == nullptr)
        return -1.0;

    const auto start = std::chrono::steady_clock::now();
    item.action();
    return millisecondsSince (start);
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

        EXPECT_GE (mainMenuUpdatesTest::chooseCheckForUpdates (rig.menu), 0.0);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.dialogs.isEmpty(); }));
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

    const auto firstMs = mainMenuUpdatesTest::chooseCheckForUpdates (*menu);
    EXPECT_GE (firstMs, 0.0);
    ASSERT_TRUE (server.waitForRequests (1, 5000));

    // A second choice while the first check waits sends nothing.
    const auto secondMs = mainMenuUpdatesTest::chooseCheckForUpdates (*menu);
    EXPECT_GE (secondMs, 0.0);
    EXPECT_FALSE (server.waitForRequests (2, 300));
    EXPECT_EQ (server.getNumRequests(), 1);

    // The menu goes while the request waits: the check is cancelled and its verdict dropped.
    const auto destroyStart = std::chrono::steady_clock::now();
    menu.reset();
    const auto destroyMs = mainMenuUpdatesTest::millisecondsSince (destroyStart);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (rig.dialogs.isEmpty());

    if (testSupport::checksTimingBudgets())
    {
        EXPECT_LT (firstMs, 10.0);
        EXPECT_LT (secondMs, 10.0);
        EXPECT_LT (destroyMs, 1000.0);
    }
}
