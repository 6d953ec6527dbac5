// Opening a sample folder for the first time analyses every file in it on
// the media explorer's parser thread: one run over 1,000 files (0.5 to 30 s,
// 44.1 and 48 kHz, mono and stereo) should take no longer than sox's "stats"
// over the same files one after the other, the peer that also reads every
// sample once.
#include "ShortPass.h"
#include "SideBySide.h"
#include "model/SampleInfoCache.h"
#include "ui/mediaexplorer/MediaExplorerParser.h"

#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace mediaExplorerParserBench
{
namespace
{
const int fileCount = bench::sizeFor (1000, 12);
const double longestSeconds = bench::sizeFor (30.0, 3.0);
constexpr double shortestSeconds = 0.5;

/** Decaying noise hits on every beat of 120 BPM over a quiet tone, so the
    overview and the envelope have something to find.
*/
void fill (juce::AudioBuffer<float>& block, juce::int64 firstFrame, double rate, juce::Random& random)
{
    const auto beat = (juce::int64) (rate / 2.0);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto frame = firstFrame + i;
        const auto sinceBeat = (float) (frame % beat) / (float) beat;
        const auto hit = (random.nextFloat() - 0.5f) * std::exp (-8.0f * sinceBeat);
        const auto tone = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) frame / rate);

        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, i, hit + tone * (float) (c + 1));
    }
}

bool writeFile (const juce::File& file, double seconds, double rate, int channels, juce::Random& random)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) channels, 16, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    const auto frames = (juce::int64) std::llround (seconds * rate);
    juce::AudioBuffer<float> block (channels, 65536);

    for (juce::int64 start = 0; start < frames; start += block.getNumSamples())
    {
        const auto count = (int) std::min ((juce::int64) block.getNumSamples(), frames - start);
        fill (block, start, rate, random);

        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
            return false;
    }

    return true;
}

/** The generated files, written once per process into a folder of their own
    and read once so that both sides find them in the page cache.
*/
const std::vector<juce::File>& benchFiles()
{
    static const testSupport::ScopedTempFolder folder ("korvani-parser-bench");
    static const std::vector<juce::File> files = [] {
        std::vector<juce::File> list;
        juce::Random random (2026);
        const char* const names[] = { "Drum_Loop_%dbpm_%d.wav", "Bass_Am_%d_%d.wav", "Perc_hit_%d_%d.wav", "Pad %d take %d.wav" };

        for (int i = 0; i < fileCount; ++i)
        {
            // Durations spread evenly over the range by the golden ratio.
            const auto fraction = std::fmod (i * 0.6180339887498949, 1.0);
            const auto seconds = shortestSeconds + (longestSeconds - shortestSeconds) * fraction;
            const auto rate = i % 2 == 0 ? 44100.0 : 48000.0;
            const auto channels = (i / 2) % 2 == 0 ? 1 : 2;
            const auto name = juce::String::formatted (names[i % 4], 80 + i % 80, i);
            const auto file = folder.folder.getChildFile (name);

            if (! writeFile (file, seconds, rate, channels, random))
                return std::vector<juce::File> {};

            list.push_back (file);
        }

        for (const auto& file : list)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
        }

        return list;
    }();

    return files;
}

/** sox's statistics of one file, its report read and dropped. */
bool runSox (const juce::File& file)
{
    juce::ChildProcess sox;

    if (! sox.start (juce::StringArray { "sox", file.getFullPathName(), "-n", "stats" },
                     juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    sox.readAllProcessOutput();
    return sox.waitForProcessToFinish (60000) && sox.getExitCode() == 0;
}

/** The parser's whole run as the media explorer starts it on a folder seen
    for the first time: an empty database, so every file is checked,
    analysed and stored. The run's report goes to the message queue, which
    nobody reads here.
*/
void parserBesideSox (benchmark::State& state)
{
    const auto& files = benchFiles();

    if ((int) files.size() != fileCount)
    {
        state.SkipWithError ("the files could not be written");
        return;
    }

    MediaExplorerParser parser;
    std::unique_ptr<SampleInfoCache> database;
    std::atomic<bool> ready { true };
    auto analysed = 0;
    auto soxFailed = false;

    const auto freshDatabase = [&] { database = std::make_unique<SampleInfoCache>(); };

    const auto parse = [&] {
        parser.start (files, 120, *database, ready);
        parser.waitForThreadToExit (-1);
        analysed = parser.done.load();
    };

    const auto soxStats = [&] {
        for (const auto& file : files)
            soxFailed = ! runSox (file) || soxFailed;
    };

    bench::runSideBySidePrepared (state, freshDatabase, parse, {}, soxStats, "parser_s", "sox_s", 1.0);

    state.counters["files"] = (double) files.size();

    if (soxFailed)
        state.SkipWithError ("sox is not installed or failed (tools/packages.txt)");
    else if (analysed != fileCount)
        state.SkipWithError ("the parser did not analyse every file");
}
} // namespace

BENCHMARK (parserBesideSox)->Unit (benchmark::kSecond)->UseManualTime()->Iterations (2);
} // namespace mediaExplorerParserBench
