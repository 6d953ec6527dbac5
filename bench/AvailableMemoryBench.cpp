// Every sample load reads what memory the program may take, before it
// allocates: /proc/meminfo and the files of each level of its memory cgroup.
// This machine's own reading, and one of a cgroup limited at its innermost
// level (a fixture tree: three files more to read); neither may allocate.
#include "engine/samples/AvailableMemory.h"

#include "support/AllocationCounter.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
void readAvailable (benchmark::State& state, const AvailableMemory& memory)
{
    juce::int64 total = 0;
    AllocationCounter allocations;

    for (auto _ : state)
    {
        const auto reading = memory.read();
        total += reading.has_value() ? reading->bytes : 0;
        benchmark::DoNotOptimize (total);
    }

    state.counters["allocations_per_read"] =
        state.iterations() > 0 ? (double) allocations.count() / (double) state.iterations() : 0.0;
}

void availableMemoryOfThisProcess (benchmark::State& state)
{
    readAvailable (state, AvailableMemory::ofThisProcess());
}
BENCHMARK (availableMemoryOfThisProcess)->Unit (benchmark::kMicrosecond);

void availableMemoryInALimitedCgroup (benchmark::State& state)
{
    const testSupport::ScopedTempFolder tree ("AvailableMemoryBenchTree");
    const auto write = [&tree] (const char* path, const juce::String& text) {
        const auto file = tree.folder.getChildFile (path);
        return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
    };

    const auto written = write ("proc/meminfo", "MemTotal: 24000000 kB\nMemAvailable: 8388608 kB\n")
                      && write ("proc/self/cgroup", "0::/slice/app\n")
                      && write ("proc/self/mountinfo", "30 25 0:26 / /sys/fs/cgroup rw shared:4 - cgroup2 cgroup2 rw\n")
                      && write ("sys/fs/cgroup/slice/app/memory.max", "1073741824\n")
                      && write ("sys/fs/cgroup/slice/app/memory.current", "314572800\n")
                      && write ("sys/fs/cgroup/slice/app/memory.stat", "anon 1\nfile 2\ninactive_file 104857600\n")
                      && write ("sys/fs/cgroup/slice/memory.max", "max\n");

    if (! written)
    {
        state.SkipWithError ("cannot write the cgroup tree");
        return;
    }

    const AvailableMemory memory (tree.folder.getFullPathName().toStdString());
    const auto reading = memory.read();

    if (! reading.has_value() || reading->limit != AvailableMemory::Limit::cgroup)
    {
        state.SkipWithError ("the tree's cgroup does not give the reading");
        return;
    }

    readAvailable (state, memory);
}
BENCHMARK (availableMemoryInALimitedCgroup)->Unit (benchmark::kMicrosecond);
} // namespace
