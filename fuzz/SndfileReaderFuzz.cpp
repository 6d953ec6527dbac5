// CAF, FLAC and Ogg Vorbis files come from users' folders and projects: any
// bytes reach the libsndfile formats. Input: the file's bytes, offered to each
// format in turn as the format manager offers a stream.
#include "FuzzHarness.h"

#include "engine/samples/CafAudioFormat.h"
#include "engine/samples/FlacFileFormat.h"
#include "engine/samples/OggVorbisFileFormat.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void readSome (juce::AudioFormatReader& reader)
{
    // The header's length is a claim: read a bounded part of it, from the
    // start, the middle and across the end.
    constexpr int block = 2048;
    juce::AudioBuffer<float> buffer ((int) juce::jmin (reader.numChannels, 8u), block);
    const auto length = reader.lengthInSamples;

    auto readAt = [&] (juce::int64 start) {
        reader.read (&buffer, 0, block, start, true, true);
    };

    for (juce::int64 start = 0; start < length && start < 16 * block; start += block)
        readAt (start);

    readAt (length / 2);
    readAt (length - block / 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    CafAudioFormat caf;
    FlacFileFormat flac;
    OggVorbisFileFormat ogg;

    for (juce::AudioFormat* format : { (juce::AudioFormat*) &caf, (juce::AudioFormat*) &flac, (juce::AudioFormat*) &ogg })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            format->createReaderFor (new juce::MemoryInputStream (data, size, false), true));

        if (reader == nullptr)
            continue;

        if (reader->lengthInSamples < 0 || reader->numChannels < 1 || ! (reader->sampleRate > 0.0))
            std::abort();

        readSome (*reader);
    }

    return 0;
}
