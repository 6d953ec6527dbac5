// "Check for Updates" against a service that never answers, and how promptly
// its network parts give up. The tests check what happens; these are how long
// it takes, in milliseconds:
//
// updateCheckerSilentService: start (aim: under 10 ms on the message thread),
// a second start while the first waits (under 10 ms), the destructor while
// the request waits (under 1 s), and the destructor right after a start,
// before the request may have connected (under 1 s).
//
// mainMenuCheckForUpdates: the same through the Help menu's item: its action,
// the second choice, and the menu's destructor (under 10, 10 and 1000 ms).
//
// webRequestCancel: from cancel() to a waiting perform() having returned (under 250 ms).
// webRequestTimeOut: perform() with a 300 ms exchange time-out (under 3 s).
// loopbackServerStop: the tests' loopback server going while a client holds a
// silent reply (under 500 ms).
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/MainMenu.h"
#include "ui/main/UpdateChecker.h"
#include "ui/main/WebRequest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using Server = testSupport::LoopbackHttpServer;

/** The milliseconds work takes. */
double millisecondsOf (const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** A loopback service that holds every request unanswered, the check pointed at it. */
struct SilentService
{
    SilentService() { server.addReply (Server::silent()); }

    Server server;
    testSupport::ScopedEnvironmentVariable url { "KORVANI_UPDATE_SERVICE_URL", server.getBaseUrl().toStdString() };
};

/** Reports the mean of a figure summed over the iterations. */
void reportMean (benchmark::State& state, const char* name, double sum)
{
    state.counters[name] = sum / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}

void updateCheckerSilentService (benchmark::State& state)
{
    SilentService service;
    TsAudioProcessor processor;
    double start = 0.0, again = 0.0, destroyWaiting = 0.0, destroyAtOnce = 0.0;

    for (auto _ : state)
    {
        auto checker = std::make_unique<UpdateChecker> (processor);
        const auto requests = service.server.getNumRequests();
        const auto firstStart = millisecondsOf ([&checker] { benchmark::DoNotOptimize (checker->start()); });
        start += firstStart;

        if (! service.server.waitForRequests (requests + 1, 30000))
        {
            state.SkipWithError ("the request never arrived");
            break;
        }

        const auto secondStart = millisecondsOf ([&checker] { benchmark::DoNotOptimize (checker->start()); });
        const auto destroy = millisecondsOf ([&checker] { checker.reset(); });
        again += secondStart;
        destroyWaiting += destroy;

        checker = std::make_unique<UpdateChecker> (processor);
        checker->start();
        const auto early = millisecondsOf ([&checker] { checker.reset(); });
        destroyAtOnce += early;

        testSupport::deliverPosted (30000);
        state.SetIterationTime ((firstStart + secondStart + destroy + early) / 1.0e3);
    }

    reportMean (state, "start_ms", start);
    reportMean (state, "second_start_ms", again);
    reportMean (state, "destroy_waiting_ms", destroyWaiting);
    reportMean (state, "destroy_at_once_ms", destroyAtOnce);
}

void mainMenuCheckForUpdates (benchmark::State& state)
{
    SilentService service;
    TsAudioProcessor processor;
    double first = 0.0, second = 0.0, destroy = 0.0;

    const auto choose = [] (MainMenu& menu) {
        const auto help = menu.getMenuForIndex (3, {});
        juce::PopupMenu::MenuItemIterator it (help);

        while (it.next())
            if (it.getItem().text == "Check for Updates" && it.getItem().action != nullptr)
                return millisecondsOf (it.getItem().action);

        return -1.0;
    };

    for (auto _ : state)
    {
        auto menu = std::make_unique<MainMenu> (processor, false);
        const auto requests = service.server.getNumRequests();
        const auto firstMs = choose (*menu);

        if (firstMs < 0.0 || ! service.server.waitForRequests (requests + 1, 30000))
        {
            state.SkipWithError ("no item, or the request never arrived");
            break;
        }

        const auto secondMs = choose (*menu);
        const auto destroyMs = millisecondsOf ([&menu] { menu.reset(); });
        testSupport::deliverPosted (30000);

        first += firstMs;
        second += secondMs;
        destroy += destroyMs;
        state.SetIterationTime ((firstMs + secondMs + destroyMs) / 1.0e3);
    }

    reportMean (state, "action_ms", first);
    reportMean (state, "second_action_ms", second);
    reportMean (state, "destroy_ms", destroy);
}

void webRequestCancel (benchmark::State& state)
{
    Server server;
    server.addReply (Server::silent());
    double cancel = 0.0;

    for (auto _ : state)
    {
        WebRequest request;
        request.url = server.getBaseUrl() + "/wait";
        request.connectionTimeoutMs = request.exchangeTimeoutMs = 120000;
        const auto requests = server.getNumRequests();

        std::thread worker ([&request] { request.perform(); });

        if (! server.waitForRequests (requests + 1, 30000))
        {
            request.cancel();
            worker.join();
            state.SkipWithError ("the request never arrived");
            break;
        }

        const auto ms = millisecondsOf ([&] {
            request.cancel();
            worker.join();
        });
        cancel += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    reportMean (state, "cancel_ms", cancel);
}

void webRequestTimeOut (benchmark::State& state)
{
    Server server;
    server.addReply (Server::silent());
    double elapsed = 0.0;

    for (auto _ : state)
    {
        WebRequest request;
        request.url = server.getBaseUrl() + "/wait";
        request.exchangeTimeoutMs = 300;
        const auto ms = millisecondsOf ([&request] { benchmark::DoNotOptimize (request.perform()); });
        elapsed += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    state.counters["time_out_ms"] = 300;
    reportMean (state, "perform_ms", elapsed);
}

void loopbackServerStop (benchmark::State& state)
{
    double stop = 0.0;

    for (auto _ : state)
    {
        auto server = std::make_unique<Server>();
        server->addReply (Server::silent());
        juce::StreamingSocket client;
        const std::string request = "GET /wait HTTP/1.1\r\nHost: x\r\n\r\n";

        if (! client.connect ("127.0.0.1", server->getPort(), 2000)
            || client.write (request.data(), (int) request.size()) != (int) request.size()
            || ! server->waitForRequests (1, 30000))
        {
            state.SkipWithError ("the client could not reach the server");
            break;
        }

        const auto ms = millisecondsOf ([&server] { server.reset(); });
        stop += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    reportMean (state, "stop_ms", stop);
}
} // namespace

BENCHMARK (updateCheckerSilentService)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (mainMenuCheckForUpdates)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (webRequestCancel)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (webRequestTimeOut)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (loopbackServerStop)->Unit (benchmark::kMillisecond)->UseManualTime();
