// The update check's comparison of dotted versions against a "version" as
// long as a reply can make it. The running "1.2.0" against:
//
// updateCheckVersionParts/n: "1.2.0" and n - 3 more parts ".0", so that no
// part decides and every one is read. Figure: ns_per_part.
// updateCheckVersionCharacters/n: "1.2.0." and then n - 6 more characters of
// nine-digit zero parts ("000000000."), the same walk with long parts.
// Figure: ns_per_character.
//
// Both are flat from 1,000 to 100,000 when the text is walked once (walking
// it from its start for every part makes them grow with n).
#include "ShortPass.h"
#include "ui/main/UpdateCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
const int largestVersion = bench::sizeFor (100000, 1000);

juce::String versionOfParts (int parts)
{
    juce::MemoryOutputStream text;
    text << "1.2.0";

    for (int i = 3; i < parts; ++i)
        text << ".0";

    return text.toString();
}

juce::String versionOfCharacters (int characters)
{
    auto text = juce::String ("1.2.0.") + juce::String::repeatedString ("000000000.", characters / 10 + 1);
    return text.substring (0, characters).trimCharactersAtEnd (".");
}

void compareAgainst (benchmark::State& state, const juce::String& latest, const char* counter, int items)
{
    const juce::String running ("1.2.0");
    int order = 1;
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        order = UpdateCheck::compareVersions (running, latest);
        benchmark::DoNotOptimize (order);
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    if (order != 0)
        state.SkipWithError ("the versions should read as equal");

    const auto iterations = (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters[counter] = seconds / iterations / items * 1.0e9;
}

void updateCheckVersionParts (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    compareAgainst (state, versionOfParts (n), "ns_per_part", n);
}

void updateCheckVersionCharacters (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    compareAgainst (state, versionOfCharacters (n), "ns_per_character", n);
}

void sizes (benchmark::internal::Benchmark* b)
{
    for (int n = 1000; n <= largestVersion; n *= 10)
        b->Arg (n);
}
} // namespace

BENCHMARK (updateCheckVersionParts)->Apply (sizes)->Unit (benchmark::kMicrosecond);
BENCHMARK (updateCheckVersionCharacters)->Apply (sizes)->Unit (benchmark::kMicrosecond);
