// The media database is read at every start and written at every quit: with
// 100,000 records each must stay under a second. The media explorer asks for
// 10,000 paths at once when it opens a large folder.
#include "ShortPass.h"
#include "model/SampleInfoCache.h"

#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
const int databaseRecords = bench::sizeFor (100000, 2000);
const int lookedUpFiles = bench::sizeFor (10000, 500);

/** The benchmark's own folder in the temporary directory; the user's
    application-data folder is never touched.
*/
const juce::File& databaseFolder()
{
    static const juce::File folder = [] {
        auto f = testSupport::processTempFolder().getChildFile ("korvani-mediadb-bench");
        f.deleteRecursively();
        f.getChildFile ("audio").createDirectory();
        return f;
    }();
    return folder;
}

/** A record as the media explorer leaves it: texts of typical length, a full waveform. */
MediaExplorerFileData typicalRecord (int i)
{
    MediaExplorerFileData d;
    d.parsed = true;
    d.icon = i % 326;
    d.color = i % 53;
    d.bpm = 80 + i % 90;
    d.key = i % 2 == 0 ? "Am" : "F#";
    d.group = 1 + i % 8;
    d.isLoop = i % 3 != 0;
    d.duration = 1.0 + (i % 1000) * 0.01;
    d.name = "Drum Loop " + juce::String (i);
    d.category = i % 40;

    for (size_t c = 0; c < d.waveform.size(); ++c)
        d.waveform[c] = (juce::uint8) ((c * 7 + (size_t) i) & 0xff);

    return d;
}

juce::String recordPath (int i)
{
    return "/home/user/Music/Samples/Pack " + juce::String (i / 500) + "/Loops/Drum Loop " + juce::String (i) + ".wav";
}

void fill (SampleInfoCache& db, const juce::File& file)
{
    db.databaseFile = file;

    for (int i = 0; i < databaseRecords; ++i)
        db.entries[recordPath (i)] = { typicalRecord (i), 1700000000000 + i };

    for (int i = 0; i < databaseRecords / 500; ++i)
        db.scannedFolders.insert ("/home/user/Music/Samples/Pack " + juce::String (i));
}

/** A database file of databaseRecords records, written once. */
const juce::File& databaseFile()
{
    static const juce::File file = []
    {
        const auto f = databaseFolder().getChildFile ("load.bin");
        SampleInfoCache db;
        fill (db, f);
        db.dirty = true;

        // A failed write leaves no file, and the load below then reads nothing:
        // its counters show that at once.
        juce::ignoreUnused (db.save());
        return f;
    }();
    return file;
}

//==============================================================================
void BM_MediaDatabaseLoad (benchmark::State& state)
{
    const auto& file = databaseFile();

    for (auto _ : state)
    {
        SampleInfoCache db;
        db.load (file);
        benchmark::DoNotOptimize (db.entries.size());

        if (db.entries.size() != (size_t) databaseRecords)
            state.SkipWithError ("the database did not read back whole");
    }

    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK (BM_MediaDatabaseLoad)->Unit (benchmark::kMillisecond);

void BM_MediaDatabaseSave (benchmark::State& state)
{
    SampleInfoCache db;
    fill (db, databaseFolder().getChildFile ("save.bin"));

    for (auto _ : state)
    {
        db.dirty = true;

        if (! db.save())
            state.SkipWithError ("save failed");
    }
}
BENCHMARK (BM_MediaDatabaseSave)->Unit (benchmark::kMillisecond);

/** Real files, so every lookup also reads a file time as the media explorer's does. */
void BM_MediaDatabaseGetMany (benchmark::State& state)
{
    static const std::vector<juce::String> paths = []
    {
        std::vector<juce::String> result;
        const auto audio = databaseFolder().getChildFile ("audio");

        for (int i = 0; i < lookedUpFiles; ++i)
        {
            const auto f = audio.getChildFile ("loop " + juce::String (i) + ".wav");

            if (! f.existsAsFile())
                f.create();

            result.push_back (f.getFullPathName());
        }

        return result;
    }();

    SampleInfoCache db;
    fill (db, {});

    for (int i = 0; i < lookedUpFiles; ++i)
        db.store (paths[(size_t) i], typicalRecord (i));

    std::vector<MediaExplorerFileData> results;

    for (auto _ : state)
    {
        const auto listed = db.getMany (paths, results);

        if (! listed.empty())
            state.SkipWithError ("unchanged files were listed");
    }
}
BENCHMARK (BM_MediaDatabaseGetMany)->Unit (benchmark::kMillisecond);
} // namespace
