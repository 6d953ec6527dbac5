// "mediadb.bin" from disk: whatever the reader accepts, saving it and saving
// that again give the same bytes (load, save, load, save), and every number
// it keeps lies in its range, as the painter and the filters take it.
//
// Input: the bytes of a database file.

#include "FuzzHarness.h"

#include "model/BoxKeys.h"
#include "model/SampleInfoCache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& path)
{
    std::fprintf (stderr, "%s: %s\n", what, path.toRawUTF8());
    std::abort();
}

void checkRanges (const SampleInfoCache& cache)
{
    for (const auto& [path, entry] : cache.entries)
    {
        const auto& d = entry.data;

        if (d.icon < 0 || d.icon > BoxKeys::maxIcon)
            fail ("icon out of range", path);

        if (d.color < 0 || d.color > BoxKeys::maxColour)
            fail ("colour out of range", path);

        if (d.bpm < 0)
            fail ("negative tempo", path);

        if (d.group < BoxKeys::minGroup || d.group > BoxKeys::maxGroup)
            fail ("group out of range", path);

        if (d.category < 0 || d.category > SampleInfoCache::maxCategory)
            fail ("category out of range", path);

        if (! (d.duration >= 0.0 && d.duration <= SampleInfoCache::maxDurationSeconds))
            fail ("duration out of range", path);
    }
}

juce::MemoryBlock saveOf (const void* data, size_t size)
{
    SampleInfoCache cache;
    juce::MemoryInputStream in (data, size, false);
    cache.loadFromStream (in);
    checkRanges (cache);

    juce::MemoryOutputStream out;

    if (! cache.writeToStream (out))
    {
        std::fprintf (stderr, "writing to memory failed\n");
        std::abort();
    }

    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;

    const auto first = saveOf (data, size);
    const auto second = saveOf (first.getData(), first.getSize());

    if (first != second)
    {
        std::fprintf (stderr, "saving what was loaded changed the file: %zu bytes, then %zu\n",
                      first.getSize(), second.getSize());
        std::abort();
    }

    return 0;
}
