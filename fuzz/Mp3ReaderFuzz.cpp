// MP3 files come from users' folders and projects: any bytes reach
// Mp3AudioFormat. Input: the file's bytes.
#include "FuzzHarness.h"

#include "engine/samples/Mp3AudioFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Mp3AudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    if (reader == nullptr)
        return 0;

    // What the loader relies on before it allocates.
    if (reader->lengthInSamples <= 0 || reader->numChannels < 1 || reader->numChannels > 2
        || ! (reader->sampleRate > 0.0))
        std::abort();

    // The whole stream (a scanned length, so bounded by the bytes), then a
    // stretch from the middle and one across the end.
    constexpr int block = 4096;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, block);
    const auto length = reader->lengthInSamples;

    auto readAt = [&] (juce::int64 start) {
        reader->read (&buffer, 0, block, start, true, true);
    };

    for (juce::int64 start = 0; start < length && start < (juce::int64) 1 << 22; start += block)
        readAt (start);

    readAt (length / 2);
    readAt (length - block / 2);
    return 0;
}
