// A converted sample's cache write beside 10,000 cache files and beside none,
// side by side. Only the first write of a run into a folder sweeps it for
// what killed writers left, so a write must cost the same whatever the
// cache holds: "ratio" (full / empty) near 1. Each timed write puts a new
// stereo file of 64 frames in place (flushed, as every write is); the
// untimed step before it removes the one before, so both folders keep their
// size. One untimed write into each comes first: the one that sweeps.
#include "ShortPass.h"
#include "SideBySide.h"
#include "engine/samples/SampleCache.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace
{
LoadedSample smallRecord()
{
    LoadedSample record;
    record.buffer.setSize (2, 64);

    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < 64; ++frame)
            record.buffer.setSample (channel, frame, 0.5f * (float) std::sin (0.05 * frame + channel));

    record.sampleRate = 44100.0;
    record.numSamples = 64;
    record.numChannels = 2;
    return record;
}

/** A cache folder holding numFiles (empty) cache files, removed with it. */
class CacheFolder
{
public:
    CacheFolder (const juce::String& name, int numFiles) : temp (name)
    {
        for (int i = 0; i < numFiles; ++i)
        {
            const auto fd = ::open (cacheFile ("held " + juce::String (i)).getFullPathName().toRawUTF8(),
                                    O_CREAT | O_WRONLY | O_CLOEXEC, 0644);

            if (fd >= 0)
                ::close (fd);
        }
    }

    /** Writes the next new cache file; false when it was not put in place. */
    bool write (const LoadedSample& record)
    {
        last = cacheFile ("written " + juce::String (++written));
        return SampleCache::writeCacheWav (record, last);
    }

    void removeLast() { last.deleteFile(); }

private:
    juce::File cacheFile (const juce::String& key) const
    {
        return temp.folder.getChildFile (SampleCache::sha256Hex (key) + ".wav");
    }

    testSupport::ScopedTempFolder temp;
    juce::File last;
    int written = 0;
};

void sampleCacheWrite (benchmark::State& state)
{
    const auto numFiles = bench::sizeFor (10000, 200);
    const auto record = smallRecord();
    CacheFolder full ("cacheWriteFull", numFiles);
    CacheFolder empty ("cacheWriteEmpty", 0);

    // The first write of the run into each folder, which sweeps it.
    bool failed = ! full.write (record) || ! empty.write (record);

    bench::runSideBySidePrepared (
        state, [&] { full.removeLast(); }, [&] { failed = ! full.write (record) || failed; },
        [&] { empty.removeLast(); }, [&] { failed = ! empty.write (record) || failed; }, "full_us", "empty_us", 1.0e6);

    state.counters["files"] = numFiles;

    if (failed)
        state.SkipWithError ("a cache write failed");
}
} // namespace

BENCHMARK (sampleCacheWrite)->Unit (benchmark::kMicrosecond)->UseManualTime();
