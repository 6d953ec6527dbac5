#pragma once

// What WavReaderFuzz and AiffReaderFuzz share: the bytes become a file that
// is opened and read as the sample loader does (SampleDecoder): the format of
// its extension opens it, the header's claims are checked, the metadata is
// read and applied, and the audio is decoded.

#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleDecoder.h"
#include "model/Utf8Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pcmFileHarness
{
inline bool isStrict (const juce::String& text)
{
    return Utf8Text::isStrict (text.toRawUTF8(), std::strlen (text.toRawUTF8()));
}

inline int readAsTheLoaderDoes (const uint8_t* data, size_t size, const char* extension)
{
    // The formats the program reads with, as it registers them.
    static const auto formats = [] {
        auto manager = std::make_unique<juce::AudioFormatManager>();
        AudioFormats::registerAll (*manager);
        return manager;
    }();

    juce::TemporaryFile temporary (extension);
    const auto file = temporary.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats->createReaderFor (file));

    if (reader == nullptr)
        return 0;

    // The metadata reaches the program as strict UTF-8, whatever the chunks held.
    const auto metadata = AudioFileMetadata::read (file, *reader);

    for (int i = 0; i < metadata.size(); ++i)
        if (! isStrict (metadata.getAllKeys()[i]) || ! isStrict (metadata.getAllValues()[i]))
            std::abort();

    LoadedSample record;
    AudioFileMetadata::applyTo (metadata, record);

    if (! SampleDecoder::fitsInFile (*reader, (juce::int64) size))
        return 0;

    // Accepted: every sample the header claims is in the bytes, so the
    // buffer the decoder would allocate is bounded by the input's size.
    const auto samples = (double) reader->lengthInSamples * reader->numChannels;

    if (samples * juce::jmax (1u, reader->bitsPerSample / 8) > (double) size || reader->numChannels > 65535)
        std::abort();

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return 0;
}
} // namespace pcmFileHarness
