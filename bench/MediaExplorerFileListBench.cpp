// The media explorer's file list over a large folder, as a user meets it.
//
// A keystroke in the search field filters every file and rebuilds the rows in
// view: a two-word search and a state with every detail criterion set, over
// 50,000 files with mixed names, categories, tempos and keys. The aim is a
// 16 ms frame. Loading a folder (the names lowered once there) is timed too.
// The side-by-side run times the two-word search beside
// `grep -c -i -F` over a text file of the same 50,000 names, started as a
// process, and reports both and their ratio.
//
// Scrolling rebuilds and paints only the rows in view, so its cost must not
// grow with the folder: the side-by-side run scrolls and paints a list of
// 500 and one of 50,000 files in every iteration and reports the ratio (the
// aim: within 20 %).
#include "ShortPass.h"
#include "SideBySide.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/TestEnvironment.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerFilterState.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
juce::File benchFolder()
{
    return juce::File (juce::String (testEnvironment::temporaryHome())).getChildFile ("media-file-list-bench");
}

/** n files of a sample library: mixed words, numbers and extensions. */
std::vector<juce::File> libraryFiles (int n)
{
    static const std::array<const char*, 12> moods { "Dark", "Warm", "Deep", "Bright", "Dusty", "Wet",
                                                     "Dry", "Lofi", "Crisp", "Fat", "Thin", "Vintage" };
    static const std::array<const char*, 12> kinds { "Kick", "Snare", "Hat", "Clap", "Pad", "Bass",
                                                     "Vocal", "Perc", "Tom", "Ride", "Stab", "Chord" };
    static const std::array<const char*, 4> extensions { ".wav", ".flac", ".ogg", ".mp3" };
    const auto folder = benchFolder().getChildFile ("Library");
    std::vector<juce::File> files;
    files.reserve ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        const auto name = juce::String (moods[(size_t) (i * 7) % moods.size()]) + "_"
                        + kinds[(size_t) (i / 3) % kinds.size()] + (i % 5 == 0 ? "_Loop_" : "_")
                        + juce::String (i).paddedLeft ('0', 5) + extensions[(size_t) i % extensions.size()];
        files.push_back (folder.getChildFile (name));
    }

    return files;
}

/** Parsed records for most files: loops and one-shots, tempos, keys and categories. */
std::vector<MediaExplorerFileData> libraryRecords (int n)
{
    static const std::array<const char*, 6> keys { "Am", "C", "F#m", "", "Dm", "G" };
    std::vector<MediaExplorerFileData> records ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        auto& r = records[(size_t) i];
        r.parsed = i % 10 != 9;
        r.isLoop = i % 5 == 0 || i % 3 == 1;
        r.bpm = 80 + (i * 13) % 90;
        r.key = keys[(size_t) i % keys.size()];
        r.category = (i * 11) % 40;
        r.color = i % 53;
        r.icon = 40 + i % 80;
        r.group = 1 + i % 8;
        r.duration = 0.2 + (double) (i % 400) * 0.1;

        for (size_t k = 0; k < r.waveform.size(); ++k)
            r.waveform[k] = (juce::uint8) ((((k + (size_t) i) % 16) << 4) | (k / 8));
    }

    return records;
}

/** A list of n files with their records in a 420 × 600 view, and an image to paint it into. */
struct LoadedList
{
    explicit LoadedList (int n)
    {
        list.setBounds (0, 0, 420, 600);
        list.setFiles (libraryFiles (n));
        list.applyCachedData (libraryRecords (n));
        image = juce::Image (juce::Image::ARGB, 420, 600, true, juce::SoftwareImageType());
    }

    /** One scroll step to the next page (wrapping), its rows rebuilt and painted. */
    void scrollAndPaint()
    {
        const auto maximum = list.scrollbar.maxOffset;
        position = position + 317.0f > maximum ? 0.0f : position + 317.0f;
        list.scrollbar.setScrollPosition (position, true);

        juce::Graphics g (image);
        list.paintEntireComponent (g, true);
    }

    TsAudioProcessor processor;
    MediaExplorerFileList list { processor };
    juce::Image image;
    float position = 0.0f;
};

MediaExplorerFilterState twoWordSearch()
{
    MediaExplorerFilterState state;
    state.searchText = "dark kick";
    return state;
}

MediaExplorerFilterState everyDetail()
{
    MediaExplorerFilterState state;
    state.bpmFrom = 90;
    state.bpmTo = 140;
    state.loop = true;
    state.key = "Am";
    state.instrumentType = 1;
    state.group = 3;
    return state;
}

void fileListKeystroke (benchmark::State& state)
{
    const testSupport::ScopedTheme light ("Light");
    LoadedList loaded (bench::sizeFor ((int) state.range (0), 500));
    const auto filter = state.range (1) == 0 ? twoWordSearch() : everyDetail();

    for (auto _ : state)
    {
        loaded.list.applyFilter (filter);
        benchmark::DoNotOptimize (loaded.list.filteredRows.data());
    }

    state.counters["shown"] = (double) loaded.list.filteredRows.size();
}

/** A folder of 50,000 files arriving: the files (their search names made
    once here), then their records.
*/
void fileListLoadFolder (benchmark::State& state)
{
    const testSupport::ScopedTheme light ("Light");
    const auto n = bench::sizeFor (50000, 500);
    LoadedList loaded (n);
    const auto files = loaded.list.files;
    const auto records = loaded.list.fileData;

    for (auto _ : state)
    {
        loaded.list.setFiles (files);
        loaded.list.applyCachedData (records);
    }
}

/** The two-word search beside grep over the same names, in one run. */
void fileListSearchBesideGrep (benchmark::State& state)
{
    const testSupport::ScopedTheme light ("Light");
    const auto n = bench::sizeFor (50000, 500);
    LoadedList loaded (n);
    const auto filter = twoWordSearch();
    loaded.list.applyFilter (filter);

    const auto namesFile = benchFolder().getChildFile ("names.txt");
    benchFolder().createDirectory();
    juce::String text;

    for (const auto& file : loaded.list.files)
        text << file.getFileNameWithoutExtension() << "\n";

    if (! namesFile.replaceWithText (text))
    {
        state.SkipWithError ("the names file could not be written");
        return;
    }

    bool grepRan = true;
    const auto grep = [&namesFile, &grepRan] {
        juce::ChildProcess tool;

        if (! tool.start (juce::StringArray { "grep", "-c", "-i", "-F", "dark kick", namesFile.getFullPathName() }))
        {
            grepRan = false;
            return;
        }

        benchmark::DoNotOptimize (tool.readAllProcessOutput());
        tool.waitForProcessToFinish (10000);
    };

    bench::runSideBySide (
        state, [&loaded, &filter] { loaded.list.applyFilter (filter); }, grep, "list_ms", "grep_ms", 1.0e3);

    if (! grepRan)
        state.SkipWithError ("grep could not be started");
}

void fileListScrollAndPaint (benchmark::State& state)
{
    const testSupport::ScopedTheme light ("Light");
    LoadedList loaded (bench::sizeFor ((int) state.range (0), 500));

    for (auto _ : state)
        loaded.scrollAndPaint();
}

/** 500 and 50,000 files, scrolled and painted in every iteration. */
void fileListScrollAndPaintSideBySide (benchmark::State& state)
{
    const testSupport::ScopedTheme light ("Light");
    LoadedList small (500);
    LoadedList large (bench::sizeFor (50000, 600));

    bench::runSideBySide (
        state, [&large] { large.scrollAndPaint(); }, [&small] { small.scrollAndPaint(); }, "files50000_ms",
        "files500_ms", 1.0e3);
}
} // namespace

BENCHMARK (fileListKeystroke)
    ->Args ({ 500, 0 })
    ->Args ({ 50000, 0 })
    ->Args ({ 500, 1 })
    ->Args ({ 50000, 1 })
    ->ArgNames ({ "files", "details" })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (fileListLoadFolder)->Unit (benchmark::kMillisecond);
BENCHMARK (fileListSearchBesideGrep)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (fileListScrollAndPaint)->Arg (500)->Arg (50000)->ArgName ("files")->Unit (benchmark::kMillisecond);
BENCHMARK (fileListScrollAndPaintSideBySide)->Unit (benchmark::kMillisecond)->UseManualTime();
