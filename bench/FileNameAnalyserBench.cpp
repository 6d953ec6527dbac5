// Every owner builds its own analyser, and a folder scan analyses every file
// it finds. Budgets: under 1 ms per construction and under 200 us per path on
// one core, so that 10,000 files spend at most two seconds on their names.
#include "ShortPass.h"
#include "engine/samples/FileNameAnalyser.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds count paths from a fixed seed, so each run analyses the same list and timings stay
// comparable. Adding, removing or reordering a random draw changes the paths that follow it.
juce::StringArray makePaths (int count)
{
    static const char* const folders[] = { "Loops", "Drums", "Samples", "Vocal Loops", "Bass_vs_Kick", "124bpm Loops",
                                           "One Shots", "Pack (2021)", "Synths", "FX", "Percussion", "Keys" };
    static const char* const words[] = { "Kick", "Snare", "Hat", "Open", "Deep", "Sub", "Bass", "Pad", "Lead", "Vocal",
                                         "Chop", "Riser", "Perc", "Conga", "Groove", "Fill", "Crash", "Piano", "Stab", "Noise" };
    static const char* const keys[] = { "", "Am", "C#m", "Ebminor", "F", "Gm7", "Bbmaj" };
    static const char* const extensions[] = { ".wav", ".aif", ".aiff" };

    juce::Random random (1234);
    juce::StringArray paths;

    // Takes the table by reference to keep its array type, which std::size needs; a pointer would
    // not compile.
    const auto pick = [&random] (const auto& table) { return juce::String (table[random.nextInt ((int) std::size (table))]); };

    for (int i = 0; i < count; ++i)
    {
        // Even entries get a drive letter and backslashes, odd ones start with a slash, so both
        // path styles are measured equally.
        const bool windows = (i % 2) == 0;
        const auto separator = windows ? juce::String ("\\") : juce::String ("/");
        juce::String path = windows ? "C:" : "";

        // The folder count, 1 to 4, is drawn once in the initialiser; in the condition it would be
        // redrawn on each pass.
        for (int f = 0, numFolders = 1 + random.nextInt (4); f < numFolders; ++f)
            path << separator << pick (folders);

        juce::String name = pick (words);
        name << (random.nextBool() ? " " : "_") << pick (words);

        if (const auto key = pick (keys); key.isNotEmpty())
            name << "_" << key;

        // Four equally likely endings: a tempo of 60 to 179 marked bpm, a two-digit number from 00
        // to 19, a bare 80 to 159 followed by a single digit, or no number.
        switch (random.nextInt (4))
        {
            case 0:  name << "_" << (60 + random.nextInt (120)) << "_bpm"; break;
            case 1:  name << " " << juce::String (random.nextInt (20)).paddedLeft ('0', 2); break;
            case 2:  name << "_" << (80 + random.nextInt (80)) << "_" << random.nextInt (10); break;
            default: break;
        }

        paths.add (path + separator + name + pick (extensions));
    }

    return paths;
}

// Each timed pass also includes the analyser's destruction at the end of the loop body.
void analyserConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        FileNameAnalyser analyser;
        benchmark::DoNotOptimize (analyser);
    }
}
BENCHMARK (analyserConstruction)->Unit (benchmark::kMicrosecond);

void analyseTenThousandPaths (benchmark::State& state)
{
    // Analyser and paths are built before the loop, so neither counts towards the time per path.
    const FileNameAnalyser analyser;
    const auto paths = makePaths (bench::sizeFor (10000, 500));

    for (auto _ : state)
    {
        for (const auto& path : paths)
        {
            auto info = analyser.analyse (path, 120);
            benchmark::DoNotOptimize (info);
        }
    }

    state.SetItemsProcessed (state.iterations() * paths.size());
    // Inverting paths per second gives seconds per path: 10,000 paths in 0.5 s is 20,000 per
    // second, hence 0.00005 s, or 50 us.
    state.counters["us_per_path"] = benchmark::Counter ((double) state.iterations() * paths.size(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::kIs1000);
}
BENCHMARK (analyseTenThousandPaths)->Unit (benchmark::kMillisecond);
} // namespace
