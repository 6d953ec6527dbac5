#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench
{
/** Runs first and second once each in every iteration, in alternating order
    (prepareFirst and prepareSecond, either of which may be empty, untimed
    before each), and hands their times in seconds to takeRound. The
    iteration time is their sum.
*/
inline void runAlternating (benchmark::State& state, const std::function<void()>& prepareFirst,
                            const std::function<void()>& first, const std::function<void()>& prepareSecond,
                            const std::function<void()>& second,
                            const std::function<void (double firstTime, double secondTime)>& takeRound)
{
    using Clock = std::chrono::steady_clock;

    const auto timed = [] (const std::function<void()>& prepare, const std::function<void()>& work) {
        if (prepare)
            prepare();

        const auto start = Clock::now();
        work();
        return std::chrono::duration<double> (Clock::now() - start).count();
    };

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
        state.SetIterationTime (firstTime + secondTime);
        takeRound (firstTime, secondTime);
    }
}

/** runSideBySide with untimed preparations: prepareFirst runs before each
    timed run of first and prepareSecond before each of second, e.g. to undo
    what the last run changed. Either may be empty.
*/
inline void runSideBySidePrepared (benchmark::State& state, const std::function<void()>& prepareFirst,
                                   const std::function<void()>& first, const std::function<void()>& prepareSecond,
                                   const std::function<void()>& second, const std::string& firstCounter,
                                   const std::string& secondCounter, double scale)
{
    double firstSeconds = 0.0;
    double secondSeconds = 0.0;

    runAlternating (state, prepareFirst, first, prepareSecond, second, [&] (double firstTime, double secondTime) {
        firstSeconds += firstTime;
        secondSeconds += secondTime;
    });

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

/** runSideBySide for work of microseconds on a shared machine: each side's
    figure is the median of its runs, which the runs that another process
    interrupted do not move, and the ratio is that of the medians. Give each
    run enough work (tens of microseconds) that the clock's own cost, tens of
    nanoseconds, does not count.
*/
inline void runSideBySideMedian (benchmark::State& state, const std::function<void()>& first,
                                 const std::function<void()>& second, const std::string& firstCounter,
                                 const std::string& secondCounter, double scale)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;

    runAlternating (state, {}, first, {}, second, [&] (double firstTime, double secondTime) {
        firstTimes.push_back (firstTime);
        secondTimes.push_back (secondTime);
    });

    const auto median = [] (std::vector<double>& times) {
        const auto middle = times.begin() + (std::ptrdiff_t) (times.size() / 2);
        std::nth_element (times.begin(), middle, times.end());

        if (times.size() % 2 != 0)
            return *middle;

        return (*middle + *std::max_element (times.begin(), middle)) / 2.0;
    };

    if (! firstTimes.empty())
    {
        const auto firstMedian = median (firstTimes);
        const auto secondMedian = median (secondTimes);

        if (secondMedian > 0.0)
        {
            state.counters[firstCounter] = scale * firstMedian;
            state.counters[secondCounter] = scale * secondMedian;
            state.counters["ratio"] = firstMedian / secondMedian;
        }
    }
}
} // namespace bench
