#include "model/HandOverPoll.h"

#include <algorithm>
#include <cmath>

HandOverPoll::HandOverPoll (std::function<double()> clockToUse)
    : clock (clockToUse ? std::move (clockToUse) : [] { return juce::Time::getMillisecondCounterHiRes(); }),
      lastTickMs (clock())
{
}

HandOverPoll::~HandOverPoll()
{
    stopTimer();
}

int HandOverPoll::add (int periodMs, std::function<void()> poller)
{
    const auto id = nextId++;
    const auto period = juce::jmax (1, periodMs);
    pollers.push_back ({ id, period, std::move (poller), clock() + period });
    restart();
    return id;
}

void HandOverPoll::remove (int id)
{
    const auto found = std::find_if (pollers.begin(), pollers.end(), [id] (const Poller& p) { return p.id == id; });

    if (found == pollers.end())
        return;

    pollers.erase (found);
    restart();
}

void HandOverPoll::tick()
{
    // The first tick after a start counts from the start.
    const auto nowMs = clock();
    const auto spacingMs = juce::jmax (0.0, nowMs - lastTickMs);
    lastTickMs = nowMs;

    // Half a tick of slack, never more than half the poller's own period, so
    // a poller runs on the tick nearest its due time.
    const auto due = [nowMs, spacingMs] (const Poller& p) {
        const auto slackMs = juce::jmin (spacingMs, (double) p.periodMs) * 0.5;
        return nowMs + slackMs >= p.dueMs;
    };

    // A poller may add or remove pollers: each step looks up the next id, so
    // none runs after its removal and none runs twice, and one added
    // meanwhile waits for the next tick. The copy keeps the callback alive
    // should it remove itself.
    const auto lastIdBefore = nextId - 1;

    for (int lastId = 0;;)
    {
        const auto next = std::find_if (pollers.begin(), pollers.end(), [lastId, lastIdBefore, &due] (const Poller& p) {
            return p.id > lastId && p.id <= lastIdBefore && due (p);
        });

        if (next == pollers.end())
            return;

        lastId = next->id;
        next->advancePast (nowMs);
        const auto callback = next->callback;
        callback();
    }
}

void HandOverPoll::Poller::advancePast (double nowMs) noexcept
{
    // From its own due time, not from the tick, so the tick's lateness or
    // earliness does not add up; whole periods keep the phase.
    const auto period = (double) periodMs;
    dueMs += period;

    if (dueMs <= nowMs)
        dueMs += (std::floor ((nowMs - dueMs) / period) + 1.0) * period;
}

void HandOverPoll::setDrivenExternally (bool shouldBeDriven)
{
    if (drivenExternally == shouldBeDriven)
        return;

    drivenExternally = shouldBeDriven;
    lastTickMs = clock();
    restart();
}

void HandOverPoll::restart()
{
    if (pollers.empty() || drivenExternally)
    {
        stopTimer();
        return;
    }

    // Without a message loop nothing would deliver the ticks.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    const auto shortest = std::min_element (pollers.begin(), pollers.end(),
                                            [] (const Poller& a, const Poller& b) { return a.periodMs < b.periodMs; });

    if (! isTimerRunning() || getTimerInterval() != shortest->periodMs)
    {
        lastTickMs = clock();
        startTimer (shortest->periodMs);
    }
}
