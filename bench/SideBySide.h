#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace bench
{
/** Runs first and second once each in every iteration, in alternating order,
    so that both meet the same machine load. The iteration time is their sum
    (register the benchmark with UseManualTime); the counters give each one's
    mean time, multiplied by scale (1e3 for milliseconds, 1e6 for
    microseconds), and the ratio first / second.
*/
inline void runSideBySide (benchmark::State& state, const std::function<void()>& first,
                           const std::function<void()>& second, const std::string& firstCounter,
                           const std::string& secondCounter, double scale)
{
    using Clock = std::chrono::steady_clock;

    const auto timed = [] (const std::function<void()>& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double> (Clock::now() - start).count();
    };

    double firstSeconds = 0.0;
    double secondSeconds = 0.0;
    bool firstFirst = true;

    for (auto _ : state)
    {
        double firstTime = 0.0;
        double secondTime = 0.0;

        if (firstFirst)
        {
            firstTime = timed (first);
            secondTime = timed (second);
        }
        else
        {
            secondTime = timed (second);
            firstTime = timed (first);
        }

        firstFirst = ! firstFirst;
        firstSeconds += firstTime;
        secondSeconds += secondTime;
        state.SetIterationTime (firstTime + secondTime);
    }

    const auto iterations = static_cast<double> (state.iterations());

    if (iterations > 0.0 && secondSeconds > 0.0)
    {
        state.counters[firstCounter] = scale * firstSeconds / iterations;
        state.counters[secondCounter] = scale * secondSeconds / iterations;
        state.counters["ratio"] = firstSeconds / secondSeconds;
    }
}
} // namespace bench
