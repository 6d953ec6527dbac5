// The main of the benchmarks: the tests' temporary home (so the settings,
// caches and files they write never touch the user's), JUCE initialised for
// the whole run, then Google Benchmark.
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    return testEnvironment::runInTemporaryHome ([&]
    {
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
