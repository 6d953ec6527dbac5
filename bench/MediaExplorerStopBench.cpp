// How long the media explorer's workers take to stop when the panel changes
// its mind: each stop runs on the message thread, so the aim for every one is
// 100 ms (the stretch loader's cancel during the stretcher's set-up: 1 s, as
// the set-up is not interrupted).
//
// - The folder scanner mid-walk of 50,000 empty files in 2,000 folders (the
//   tree many times over, so the walk is surely running): stop(), a restart
//   with a small folder (scanFolder: stop, then the new scan's start), and
//   destruction.
// - The parser inside a ten-minute 96 kHz stereo WAV: stop().
// - The stretch loader converting a 120 s file: cancel() until isLoading() is
//   false, 300 ms into the conversion and at once (during the set-up); and
//   its destruction 300 ms into the conversion.
//
// Each iteration's time is that one stop ("stop_ms" the mean, "longest_ms"
// the longest); the preparations are not timed. The short pass
// (KORVANI_BENCH_SHORT_PASS=1) walks a tree of 500 files and runs fewer
// iterations; its figures mean nothing.
#include "ShortPass.h"
#include "model/Context.h"
#include "model/SampleInfoCache.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ClaimedWav.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerParser.h"
#include "ui/mediaexplorer/StretchLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mediaExplorerStopBench
{
namespace
{
using Clock = std::chrono::steady_clock;

/** Only a hang ends a wait for a state; nothing here is judged by its time. */
constexpr auto hangLimit = std::chrono::seconds (120);
constexpr int hangLimitMs = 120000;

/** Waits without the message loop, for states the workers set themselves. */
bool pollUntil (const std::function<bool()>& condition)
{
    const auto end = Clock::now() + hangLimit;

    while (! condition())
    {
        if (Clock::now() > end)
            return false;

        std::this_thread::yield();
    }

    return true;
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** Sets the stop figures: the mean and the longest, in ms. */
void reportStops (benchmark::State& state, double totalMs, double longestMs)
{
    state.counters["stop_ms"] = totalMs / (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters["longest_ms"] = longestMs;
}

//==============================================================================
/** Empty ".wav" files in folders of 25, made once per process under its
    temporary home and left for the home's removal.
*/
const juce::File& scanTree()
{
    static const juce::File root = [] {
        const auto folders = bench::sizeFor (2000, 20);
        const auto folder = testSupport::processTempFolder().getNonexistentChildFile ("stop-bench-tree", {});
        const auto rootPath = folder.getFullPathName().toStdString();
        ::mkdir (rootPath.c_str(), 0755);

        for (int f = 0; f < folders; ++f)
        {
            const auto outer = rootPath + "/g" + std::to_string (f / 50);

            if (f % 50 == 0)
                ::mkdir (outer.c_str(), 0755);

            const auto inner = outer + "/f" + std::to_string (f);
            ::mkdir (inner.c_str(), 0755);

            for (int i = 0; i < 25; ++i)
            {
                const auto fd = ::open ((inner + "/s" + std::to_string (i) + ".wav").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);

                if (fd >= 0)
                    ::close (fd);
            }
        }

        return folder;
    }();

    return root;
}

enum class ScanEnd
{
    stop,
    restart,
    destroy
};

void scannerEnd (benchmark::State& state, ScanEnd way)
{
    using Scanner = FolderScanner;
    const auto& tree = scanTree();
    const testSupport::ScopedTempFolder small ("stop-bench-small");
    small.folder.getChildFile ("kick.wav").create();

    // Far more walking than any stop waits for.
    const std::vector<juce::String> manyTimes (1000, tree.getFullPathName());
    double totalMs = 0.0, longestMs = 0.0;

    for (auto _ : state)
    {
        auto scanner = std::make_unique<Scanner>();
        scanner->scanFolders (manyTimes);

        if (! pollUntil ([&scanner] { return scanner->foundCount.load() > 0; }))
        {
            state.SkipWithError ("the scan never listed a file (hung)");
            return;
        }

        const auto start = Clock::now();

        switch (way)
        {
            case ScanEnd::stop:
                scanner->stop();
                break;
            case ScanEnd::restart:
                scanner->scanFolder (small.folder.getFullPathName());
                break;
            case ScanEnd::destroy:
                scanner.reset();
                break;
        }

        const auto ms = millisecondsSince (start);
        state.SetIterationTime (ms / 1000.0);
        totalMs += ms;
        longestMs = std::max (longestMs, ms);

        if (way == ScanEnd::stop && (scanner->isThreadRunning() || ! scanner->results.empty()))
        {
            state.SkipWithError ("the stop did not end the walk before its end");
            return;
        }

        if (scanner != nullptr)
            scanner->stop();
    }

    reportStops (state, totalMs, longestMs);
}

void scannerStop (benchmark::State& state)
{
    scannerEnd (state, ScanEnd::stop);
}

void scannerRestart (benchmark::State& state)
{
    scannerEnd (state, ScanEnd::restart);
}

void scannerDestroy (benchmark::State& state)
{
    scannerEnd (state, ScanEnd::destroy);
}

//==============================================================================
/** A ten-minute 96 kHz stereo 16-bit WAV: the header, then a sparse file of
    silence, so it costs no disk. Made once per process; empty on failure.
*/
const juce::File& tenMinuteWav()
{
    static const juce::File file = [] {
        const auto wav = testSupport::processTempFolder().getNonexistentChildFile ("ten_minutes", ".wav");
        constexpr int rate = 96000;
        return testSupport::writeClaimedWav (wav, 600, rate, true) ? wav : juce::File();
    }();

    return file;
}

void parserStop (benchmark::State& state)
{
    const auto& file = tenMinuteWav();

    if (file == juce::File())
    {
        state.SkipWithError ("the ten-minute file could not be written");
        return;
    }

    MediaExplorerParser parser;
    SampleInfoCache database;
    std::atomic<bool> ready { true };
    double totalMs = 0.0, longestMs = 0.0;

    for (auto _ : state)
    {
        parser.start ({ file }, 120, database, ready);

        if (! pollUntil ([&parser] { return parser.analysing.load() == 0; }))
        {
            state.SkipWithError ("the parser never began the file (hung)");
            return;
        }

        const auto start = Clock::now();
        parser.stop();
        const auto ms = millisecondsSince (start);
        state.SetIterationTime (ms / 1000.0);
        totalMs += ms;
        longestMs = std::max (longestMs, ms);

        if (parser.isThreadRunning())
        {
            state.SkipWithError ("stop returned before the run ended");
            return;
        }

        // The cut run's report, which nobody takes here.
        testSupport::deliverPosted (hangLimitMs);
    }

    reportStops (state, totalMs, longestMs);
}

//==============================================================================
/** A processor at 48 kHz, so the loader converts to that rate, and a 120 s
    mono tone that the stretcher takes seconds over.
*/
struct StretchRig
{
    static constexpr double rate = 48000.0;

    StretchRig()
    {
        processor.setPlayConfigDetails (0, 2, rate, 512);
        processor.prepareToPlay (rate, 512);

        const auto frames = (int) std::lround (120.0 * rate);
        juce::AudioBuffer<float> buffer (1, frames);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            buffer.setSample (0, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t) * (0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * t))));
        }

        file = folder.folder.getChildFile ("long-tone.wav");
        written = testSupport::writeWav16 (file, buffer, rate);
    }

    ~StretchRig() { processor.releaseResources(); }

    StretchRig (const StretchRig&) = delete;
    StretchRig& operator= (const StretchRig&) = delete;

    /** The conversion of the file to 0.75 of its length, as the preview asks for it. */
    StretchLoader::Request request (int id)
    {
        auto* options = new juce::DynamicObject();
        options->setProperty ("tempoRatio", 0.75);

        StretchLoader::Request r;
        r.file = file;
        r.slotId = Context::previewSlotId;
        r.loadOptions = juce::var (options);
        r.requestId = id;
        r.onDone = [this] (bool, int) { ++answers; };
        return r;
    }

    bool waitUntilConverting()
    {
        auto& loader = processor.getSampleLoader();
        return testSupport::runMessageLoopUntil ([&] {
            return loader.getStatusTitle() == "Converting sample" && loader.getStatusText() == file.getFileName();
        },
                                                 hangLimitMs);
    }

    testSupport::ScopedTempFolder folder { "stop-bench-stretch" };
    TsAudioProcessor processor;
    juce::File file;
    bool written = false;
    int answers = 0;
};

/** How long the stretcher has been converting before the stop; 0: during its set-up. */
void stretchCancel (benchmark::State& state)
{
    const auto runFirstMs = (int) state.range (0);
    StretchRig rig;

    if (! rig.written)
    {
        state.SkipWithError ("the tone could not be written");
        return;
    }

    StretchLoader loader (rig.processor.getSampleLoader());
    double totalMs = 0.0, longestMs = 0.0;
    int id = 0;

    for (auto _ : state)
    {
        rig.answers = 0;
        loader.start (rig.request (++id));

        if (! rig.waitUntilConverting())
        {
            state.SkipWithError ("the conversion never began (hung)");
            return;
        }

        if (runFirstMs > 0)
            juce::Thread::sleep (runFirstMs);

        const auto start = Clock::now();
        loader.cancel();
        const auto stopped = pollUntil ([&loader] { return ! loader.isLoading(); });
        const auto ms = millisecondsSince (start);

        if (! stopped)
        {
            state.SkipWithError ("the cancelled conversion never ended (hung)");
            return;
        }

        state.SetIterationTime (ms / 1000.0);
        totalMs += ms;
        longestMs = std::max (longestMs, ms);

        if (! testSupport::runMessageLoopUntil ([&rig] { return rig.answers > 0; }, hangLimitMs))
        {
            state.SkipWithError ("the cancelled request was never answered (hung)");
            return;
        }
    }

    reportStops (state, totalMs, longestMs);
}

void stretchDestroy (benchmark::State& state)
{
    StretchRig rig;

    if (! rig.written)
    {
        state.SkipWithError ("the tone could not be written");
        return;
    }

    double totalMs = 0.0, longestMs = 0.0;
    int id = 0;

    for (auto _ : state)
    {
        auto loader = std::make_unique<StretchLoader> (rig.processor.getSampleLoader());
        loader->start (rig.request (++id));

        if (! rig.waitUntilConverting())
        {
            state.SkipWithError ("the conversion never began (hung)");
            return;
        }

        juce::Thread::sleep (300);

        const auto start = Clock::now();
        loader.reset();
        const auto ms = millisecondsSince (start);
        state.SetIterationTime (ms / 1000.0);
        totalMs += ms;
        longestMs = std::max (longestMs, ms);

        // The dropped answer, and the sample loader's end of the stopped job.
        testSupport::deliverPosted (hangLimitMs);
    }

    reportStops (state, totalMs, longestMs);
}

const int stopIterations = bench::sizeFor (20, 2);
const int conversionIterations = bench::sizeFor (10, 1);
} // namespace
} // namespace mediaExplorerStopBench

BENCHMARK (mediaExplorerStopBench::scannerStop)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (mediaExplorerStopBench::stopIterations);
BENCHMARK (mediaExplorerStopBench::scannerRestart)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (mediaExplorerStopBench::stopIterations);
BENCHMARK (mediaExplorerStopBench::scannerDestroy)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (mediaExplorerStopBench::stopIterations);
BENCHMARK (mediaExplorerStopBench::parserStop)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (mediaExplorerStopBench::stopIterations);
BENCHMARK (mediaExplorerStopBench::stretchCancel)
    ->ArgName ("run_first_ms")
    ->Arg (0)
    ->Arg (300)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (mediaExplorerStopBench::conversionIterations);
BENCHMARK (mediaExplorerStopBench::stretchDestroy)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (mediaExplorerStopBench::conversionIterations);
