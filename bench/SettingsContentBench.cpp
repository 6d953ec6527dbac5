// The settings dialog adds up the cache folder at every opening, on the
// message thread: with 10,000 converted samples it must stay within twice
// the time `du -sb` needs for the same folder (du's figure includes starting
// the process; duStart gives that cost alone).
#include "ShortPass.h"
#include "SideBySide.h"
#include "processor/TsAudioProcessor.h"
#include "ui/dialogs/SettingsContent.h"

#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

namespace settingsContentBench
{
namespace
{
const int cacheFiles = bench::sizeFor (10000, 200);
constexpr int fileBytes = 1024;

/** A folder of cacheFiles one-KiB files, written once. */
const juce::File& cacheFolder()
{
    static const juce::File folder = [] {
        auto f = testSupport::processTempFolder().getChildFile ("korvani-settings-cache-bench");
        f.deleteRecursively();
        f.createDirectory();
        const juce::MemoryBlock bytes ((size_t) fileBytes, true);

        for (int i = 0; i < cacheFiles; ++i)
            f.getChildFile (juce::String::toHexString (i).paddedLeft ('0', 64) + ".wav")
                .replaceWithData (bytes.getData(), bytes.getSize());

        return f;
    }();
    return folder;
}

/** du -sb on folder; its byte count, or -1 when du could not be run. */
juce::int64 runDu (const juce::File& folder)
{
    juce::ChildProcess du;

    if (! du.start (juce::StringArray { "du", "-sb", folder.getFullPathName() }))
        return -1;

    const auto output = du.readAllProcessOutput();
    du.waitForProcessToFinish (60000);
    return output.upToFirstOccurrenceOf ("\t", false, false).getLargeIntValue();
}

void cacheSizeBesideDu (benchmark::State& state)
{
    const auto& folder = cacheFolder();
    TsAudioProcessor processor;
    processor.getContext().appSettings.cacheFolder = folder.getFullPathName();
    SettingsContent content (processor);
    juce::int64 duBytes = 0;

    bench::runSideBySide (
        state, [&content] { content.updateCacheSize(); }, [&folder, &duBytes] { duBytes = runDu (folder); },
        "updateCacheSize_ms", "du_ms", 1e3);

    const auto expected = SettingsContent::describeSize ((juce::int64) cacheFiles * fileBytes);

    if (content.cacheSizeText != expected)
        state.SkipWithError (("read " + content.cacheSizeText + ", expected " + expected).toRawUTF8());
    else if (duBytes < (juce::int64) cacheFiles * fileBytes)
        state.SkipWithError ("du did not run or counted less");
}

/** du -sb on an empty folder: what starting the process costs. */
void duStart (benchmark::State& state)
{
    const auto empty = cacheFolder().getSiblingFile ("korvani-settings-empty-bench");
    empty.createDirectory();

    for (auto _ : state)
        benchmark::DoNotOptimize (runDu (empty));
}
} // namespace
} // namespace settingsContentBench

BENCHMARK (settingsContentBench::cacheSizeBesideDu)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench::sizeFor (20, 2));
BENCHMARK (settingsContentBench::duStart)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench::sizeFor (20, 2));
