#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace bench
{
/** runSideBySide with untimed preparations: prepareFirst runs before each
    timed run of first and prepareSecond before each of second, e.g. to undo
    what the last run changed. Either may be empty.
*/
inline void runSideBySidePrepared (benchmark::State& state, const std::function<void()>& prepareFirst,
                                   const std::function<void()>& first, const std::function<void()>& prepareSecond,
                                   const std::function<void()>& second, const std::string& firstCounter,
                                   const std::string& secondCounter, double scale)
{
    using Clock = std::chrono::steady_clock;

    const auto timed = [] (const std::function<void()>& prepare, const std::function<void()>& work) {
        if (prepare)
            prepare();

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
            firstTime = timed (prepareFirst, first);
            secondTime = timed (prepareSecond, second);
        }
        else
        {
            secondTime = timed (prepareSecond, second);
            firstTime = timed (prepareFirst, first);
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
    runSideBySidePrepared (state, {}, first, {}, second, firstCounter, secondCounter, scale);
}
} // namespace bench
