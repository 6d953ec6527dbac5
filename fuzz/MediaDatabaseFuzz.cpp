// "mediadb.bin" from disk: whatever the reader accepts, saving it and saving
// that again give the same bytes (load, save, load, save).
//
// Input: the bytes of a database file.

#include "FuzzHarness.h"

#include "model/SampleInfoCache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
juce::MemoryBlock saveOf (const void* data, size_t size)
{
    SampleInfoCache cache;
    juce::MemoryInputStream in (data, size, false);
    cache.loadFromStream (in);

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
