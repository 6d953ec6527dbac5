#include "model/HandOverPoll.h"

#include <algorithm>

HandOverPoll::~HandOverPoll()
{
    stopTimer();
}

int HandOverPoll::add (int periodMs, std::function<void()> poller)
{
    const auto id = nextId++;
    pollers.push_back ({ id, juce::jmax (1, periodMs), std::move (poller) });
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

void HandOverPoll::poll()
{
    // A poller may add or remove pollers: each step looks up the next id, so
    // none runs after its removal and none runs twice. The copy keeps the
    // callback alive should it remove itself.
    for (int lastId = 0;;)
    {
        const auto next = std::find_if (pollers.begin(), pollers.end(), [lastId] (const Poller& p) { return p.id > lastId; });

        if (next == pollers.end())
            return;

        lastId = next->id;
        const auto callback = next->callback;
        callback();
    }
}

void HandOverPoll::restart()
{
    if (pollers.empty())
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
        startTimer (shortest->periodMs);
}
