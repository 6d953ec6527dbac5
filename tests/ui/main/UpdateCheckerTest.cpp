#include "ui/main/UpdateChecker.h"

#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace updateCheckerTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

struct Shown
{
    juce::String title, message, downloadUrl;
};

/** A processor whose update-result opener records, a loopback service the
    check is pointed at, and the checker.
*/
struct Rig
{
    explicit Rig (Server::Reply reply)
    {
        server.addReply (std::move (reply));
        processor.showCheckForUpdatesDialog = [this] (juce::String title, juce::String message, juce::String url) {
            shown.push_back ({ title, message, url });
        };
    }

    Server server;
    testSupport::ScopedEnvironmentVariable service { "KORVANI_UPDATE_SERVICE_URL", server.getBaseUrl().toStdString() };
    TsAudioProcessor processor;
    std::vector<Shown> shown;
    std::unique_ptr<UpdateChecker> checker = std::make_unique<UpdateChecker> (processor);
};

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** Waits for the check's thread to end without running the message loop,
    so that its posted result stays undelivered.
*/
bool waitUntilStopped (const UpdateChecker& checker, int timeoutMs = 30000)
{
    const auto start = std::chrono::steady_clock::now();

    while (checker.isRunning())
    {
        if (millisecondsSince (start) > timeoutMs)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

const char* const upToDate = R"({"versionNo": 1, "version": "1.2.0"})";
} // namespace
} // namespace updateCheckerTest

TEST (UpdateChecker, DeliversTheVerdictOnTheMessageThread)
{
    updateCheckerTest::Rig rig (updateCheckerTest::Server::json (R"({"versionNo": 1, "version": "1.10.0"})"));
    ASSERT_TRUE (rig.server.isListening());
    EXPECT_FALSE (rig.checker->isRunning());

    ASSERT_TRUE (rig.checker->start());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! rig.shown.empty(); }, 30000));

    ASSERT_EQ (rig.shown.size(), 1u);
    EXPECT_EQ (rig.shown[0].title, "Update Available");
    EXPECT_EQ (rig.shown[0].message, "An update for Korvani is available!\n\nYour version: " KORVANI_VERSION_STRING "\nLatest version: 1.10.0");
    EXPECT_TRUE (rig.shown[0].downloadUrl.endsWith ("/downloads"));
    EXPECT_TRUE (rig.shown[0].downloadUrl.startsWith ("https://"));

    const auto received = rig.server.getRequests();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].requestLine, "GET /api/app/version?uid=korvani HTTP/1.1");

    // Once a check has ended, the next one runs.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! rig.checker->isRunning(); }, 30000));
    EXPECT_TRUE (rig.checker->start());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.shown.size() == 2; }, 30000));
    EXPECT_EQ (rig.server.getNumRequests(), 2);
}

TEST (UpdateChecker, AFailedCheckShowsTheFailureMessage)
{
    updateCheckerTest::Rig rig (updateCheckerTest::Server::json ("{}", 503));
    ASSERT_TRUE (rig.checker->start());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! rig.shown.empty(); }, 30000));

    EXPECT_EQ (rig.shown[0].title, "Check for Updates");
    EXPECT_EQ (rig.shown[0].message, "Could not check for updates.\nPlease check your internet connection.");
    EXPECT_EQ (rig.shown[0].downloadUrl, "");
}

// How long start, the second start and the destructor take here is
// bench/UpdateCheckBench.cpp's figure.
TEST (UpdateChecker, StaysResponsiveWhileTheServiceNeverAnswers)
{
    updateCheckerTest::Rig rig (updateCheckerTest::Server::silent());
    ASSERT_TRUE (rig.server.isListening());

    // start returns with the check still waiting for its answer.
    ASSERT_TRUE (rig.checker->start());
    EXPECT_TRUE (rig.checker->isRunning());
    ASSERT_TRUE (rig.server.waitForRequests (1, 30000));
    EXPECT_TRUE (rig.checker->isRunning());

    // A second choice while the first waits starts nothing.
    EXPECT_FALSE (rig.checker->start());
    EXPECT_FALSE (rig.server.waitForRequests (2, 200));
    EXPECT_EQ (rig.server.getNumRequests(), 1);
    EXPECT_TRUE (rig.checker->isRunning());

    rig.checker.reset();

    // The cancelled check's verdict finds its checker gone.
    ASSERT_TRUE (testSupport::deliverPosted (30000));
    EXPECT_TRUE (rig.shown.empty());
}

TEST (UpdateChecker, DestroyingItAtOnceAfterTheStartIsClean)
{
    // The cancel may come before the request has even connected. How long
    // the destructor takes is bench/UpdateCheckBench.cpp's figure.
    updateCheckerTest::Rig rig (updateCheckerTest::Server::silent());

    for (int i = 0; i < 20; ++i)
    {
        rig.checker = std::make_unique<UpdateChecker> (rig.processor);
        ASSERT_TRUE (rig.checker->start());
        rig.checker.reset();

        ASSERT_TRUE (testSupport::deliverPosted (30000));
        EXPECT_TRUE (rig.shown.empty());
    }
}

TEST (UpdateChecker, ALateVerdictAfterTheCheckerIsGoneDoesNothing)
{
    updateCheckerTest::Rig rig (updateCheckerTest::Server::json (updateCheckerTest::upToDate));
    ASSERT_TRUE (rig.checker->start());

    // The verdict is posted but not delivered yet: the loop has not run.
    ASSERT_TRUE (updateCheckerTest::waitUntilStopped (*rig.checker));
    EXPECT_EQ (rig.server.getNumRequests(), 1);
    EXPECT_TRUE (rig.shown.empty());

    rig.checker.reset();
    ASSERT_TRUE (testSupport::deliverPosted (30000));
    EXPECT_TRUE (rig.shown.empty());
}

TEST (UpdateChecker, APostedVerdictWithTheCheckerAliveArrives)
{
    // The counterpart of the late verdict: the same steps, checker kept.
    updateCheckerTest::Rig rig (updateCheckerTest::Server::json (updateCheckerTest::upToDate));
    ASSERT_TRUE (rig.checker->start());
    ASSERT_TRUE (updateCheckerTest::waitUntilStopped (*rig.checker));
    EXPECT_TRUE (rig.shown.empty());

    ASSERT_TRUE (testSupport::deliverPosted (30000));
    ASSERT_EQ (rig.shown.size(), 1u);
    EXPECT_EQ (rig.shown[0].title, "Korvani is Up to Date");
    EXPECT_EQ (rig.shown[0].message, "You have the most recent version (" KORVANI_VERSION_STRING ").");
}

TEST (UpdateChecker, WithoutAnOpenerTheVerdictIsDropped)
{
    updateCheckerTest::Rig rig (updateCheckerTest::Server::json (updateCheckerTest::upToDate));
    rig.processor.showCheckForUpdatesDialog = nullptr;

    ASSERT_TRUE (rig.checker->start());
    ASSERT_TRUE (updateCheckerTest::waitUntilStopped (*rig.checker));
    ASSERT_TRUE (testSupport::deliverPosted (30000));

    EXPECT_TRUE (rig.shown.empty());
    EXPECT_EQ (rig.server.getNumRequests(), 1);
}
