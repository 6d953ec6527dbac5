// The media explorer's folder list read from config.ini: how long each folder
// takes as the list grows. Every iteration builds an empty list and adds a
// stored value of n existing folders, with every tenth one listed a second
// time further on (refused), as MediaExplorer's start does. The figure is
// us_per_folder, the time per stored folder: flat from 1,000 to 100,000 when
// adding stays linear (a comparison with every row before it makes it grow
// with n). The folders are made once, empty, in the process's own
// temporary folder.
#include "ShortPass.h"
#include "support/ScopedTempFolder.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <sys/stat.h>

namespace
{
const int largestList = bench::sizeFor (100000, 1000);

/** Folders g0/f0 ... g<n / 100>/f<n - 1> for n = largestList, made on first use. */
const juce::File& folderRoot()
{
    static const testSupport::ScopedTempFolder temp ("korvani-folder-list-bench");
    static const bool made = [] {
        const auto root = temp.folder.getFullPathName().toStdString();

        // A hundred to a parent folder: one folder of 100,000 takes long to empty.
        for (int i = 0; i < largestList; ++i)
        {
            const auto parent = root + "/g" + std::to_string (i / 100);

            if (i % 100 == 0)
                ::mkdir (parent.c_str(), 0755);

            ::mkdir ((parent + "/f" + std::to_string (i)).c_str(), 0755);
        }

        return true;
    }();

    juce::ignoreUnused (made);
    return temp.folder;
}

/** The stored value of n folders, every tenth one again further on. */
juce::String storedValueOf (int n)
{
    juce::StringArray pieces;
    const auto root = folderRoot().getFullPathName();
    const auto pathOf = [&root] (int i) { return root + "/g" + juce::String (i / 100) + "/f" + juce::String (i); };

    for (int i = 0; i < n; ++i)
    {
        pieces.add (pathOf (i));

        if (i % 10 == 5)
            pieces.add (pathOf (i / 2));
    }

    return pieces.joinIntoString (";");
}

void mediaFolderListStoredFolders (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    const auto stored = storedValueOf (n);
    double seconds = 0.0;
    size_t listed = 0;

    for (auto _ : state)
    {
        auto list = std::make_unique<MediaExplorerFolderList>();
        const auto start = std::chrono::steady_clock::now();
        list->addStoredFolders (stored);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        listed = list->folders.size();
        seconds += elapsed;
        state.SetIterationTime (elapsed);
        list.reset();
    }

    if (listed != (size_t) n)
        state.SkipWithError ("the list does not hold every stored folder once");

    const auto iterations = (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters["folders"] = n;
    state.counters["us_per_folder"] = seconds / iterations / n * 1.0e6;
}
} // namespace

BENCHMARK (mediaFolderListStoredFolders)
    ->Apply ([] (benchmark::internal::Benchmark* b) {
        for (int n = 1000; n <= largestList; n *= 10)
            b->Arg (n);
        if (bench::isShortPass())
            b->Arg (100);
    })
    ->Unit (benchmark::kMillisecond)
    ->UseManualTime();
