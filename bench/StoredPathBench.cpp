// Every box of a project resolves its stored "filePath" on load and on save.
// A usual path, one that climbs out of the project folder, and a text of
// 48 MiB that a project may hold: the last must be refused from its length
// alone, before any part of it is walked.
#include "model/StoredPath.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int hugeBytes = 48 * 1024 * 1024;

void resolveStoredPath (benchmark::State& state, const juce::String& stored)
{
    int resolved = 0;

    for (auto _ : state)
    {
        const auto file = StoredPath::resolve (stored, "/home/user/Songs/Set 1");
        resolved += file != juce::File() ? 1 : 0;
        benchmark::DoNotOptimize (resolved);
    }

    state.counters["bytes"] = (double) stored.getNumBytesAsUTF8();
    state.counters["resolved"] = state.iterations() > 0 ? (double) resolved / (double) state.iterations() : 0.0;
}

void storedPathInsideTheFolder (benchmark::State& state)
{
    resolveStoredPath (state, "loops/Drums/kick 01.wav");
}
BENCHMARK (storedPathInsideTheFolder);

void storedPathBesideTheFolder (benchmark::State& state)
{
    resolveStoredPath (state, "../../Samples/one-shots/./kick 01.wav");
}
BENCHMARK (storedPathBesideTheFolder);

void storedPathOf48MiB (benchmark::State& state)
{
    resolveStoredPath (state, "/" + juce::String::repeatedString ("../x/", hugeBytes / 5));
}
BENCHMARK (storedPathOf48MiB)->Unit (benchmark::kMicrosecond);

void relativeFormBesideTheFolder (benchmark::State& state)
{
    const juce::File file ("/home/user/Samples/one-shots/kick 01.wav");
    const juce::File folder ("/home/user/Songs/Set 1");
    int climbs = 0;

    for (auto _ : state)
    {
        const auto relative = StoredPath::makeRelative (file, folder);
        climbs += relative.startsWith ("..") ? 1 : 0;
        benchmark::DoNotOptimize (climbs);
    }

    state.counters["climbing"] = state.iterations() > 0 ? (double) climbs / (double) state.iterations() : 0.0;
}
BENCHMARK (relativeFormBesideTheFolder);
} // namespace
