// Pad presses from the controller are emitted on the audio thread to a
// handful of listeners. This compares the bus (snapshot per emission, safe
// against subscription changes on other threads) with the bare vector of
// callbacks iterated in place, which has no such protection.
#include "model/LaunchpadEventBus.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace
{
constexpr int listenerCount = 8;

void launchpadBusEmitToEight (benchmark::State& state)
{
    LaunchpadEventBus bus;
    int sum = 0;

    for (int i = 0; i < listenerCount; ++i)
        bus.subscribe ([&sum] (LaunchpadEvent& e) { sum += e.index + e.velocity; });

    LaunchpadEvent event;
    event.type = LaunchpadEvent::padPressed;
    event.index = 12;
    event.velocity = 100;

    for (auto _ : state)
    {
        bus.emit (event);
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (launchpadBusEmitToEight);

void plainFunctionVectorToEight (benchmark::State& state)
{
    std::vector<std::function<void (LaunchpadEvent&)>> listeners;
    int sum = 0;

    for (int i = 0; i < listenerCount; ++i)
        listeners.push_back ([&sum] (LaunchpadEvent& e) { sum += e.index + e.velocity; });

    LaunchpadEvent event;
    event.type = LaunchpadEvent::padPressed;
    event.index = 12;
    event.velocity = 100;

    for (auto _ : state)
    {
        // What the bus does per emission, minus the snapshot and the count:
        // a by-value copy of the event and a walk over the live vector.
        auto copy = event;
        for (auto& listener : listeners)
            if (listener)
                listener (copy);

        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (plainFunctionVectorToEight);
} // namespace
