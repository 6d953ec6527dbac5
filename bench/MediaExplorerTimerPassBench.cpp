// The media explorer's timer pass taking a finished scan of 50,000 files in
// 2,000 folders: the scan cache, the scanned mark, the count of every folder
// on the way up, the file list with its filter, the files header and the
// start of the parser. It runs on the message thread, so the aim is 100 ms
// for the slowest pass ("slowest_ms"; the label names the aim).
#include "ShortPass.h"
#include "processor/TsAudioProcessor.h"
#include "support/TestEnvironment.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
void BM_MediaExplorerTimerPassTakingAScan (benchmark::State& state)
{
    const auto folders = bench::sizeFor (2000, 20);
    const auto perFolder = 25;
    const auto root = juce::File (juce::String (testEnvironment::temporaryHome())).getChildFile ("timer-pass-bench");
    root.createDirectory();

    // The scan's answer, as the scanner leaves it: sorted, nested two deep.
    std::vector<juce::File> files;
    files.reserve ((size_t) (folders * perFolder));

    for (int f = 0; f < folders; ++f)
        for (int i = 0; i < perFolder; ++i)
            files.push_back (root.getChildFile ("pack " + juce::String (f / 50))
                                 .getChildFile ("kit " + juce::String (f))
                                 .getChildFile ("hit " + juce::String (i) + (i % 3 == 0 ? ".WAV" : ".wav")));

    MediaExplorer::FolderScanner::sortByFileName (files);

    TsAudioProcessor processor;
    MediaExplorer explorer (processor);
    explorer.setSize (320, 640);
    explorer.folderList.addFolder (root.getFullPathName());

    while (! processor.getContext().mediaDbLoaded.load())
        std::this_thread::yield();

    double slowestMs = 0.0;
    double firstMs = -1.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        explorer.listing.scanTarget = root.getFullPathName();
        explorer.scanCache.lists.clear();
        explorer.fileList.clear();
        {
            const juce::ScopedLock lock (explorer.listing.scanner->resultsLock);
            explorer.listing.scanner->results = files;
        }
        explorer.listing.scanner->finished = true;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        explorer.timerCallback();
        const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start);
        slowestMs = std::max (slowestMs, elapsed.count());

        if (firstMs < 0.0)
            firstMs = elapsed.count();

        state.PauseTiming();
        explorer.listing.parser.stop();
        explorer.stopTimer();
        state.ResumeTiming();
    }

    state.counters["files"] = (double) files.size();
    state.counters["slowest_ms"] = slowestMs;
    state.counters["first_ms"] = firstMs; // the pass that meets fresh memory: usually the slowest

    state.SetLabel ("aim: slowest_ms up to 100");

    explorer.deactivate();
    root.deleteRecursively();
}
} // namespace

BENCHMARK (BM_MediaExplorerTimerPassTakingAScan)->Unit (benchmark::kMillisecond)->Iterations (5);
