// WAV and AIFF files come from users' folders and projects: their headers
// claim lengths the sample decoder allocates for once SampleDecoder::fitsInFile
// accepts them. Input: the file's bytes.
#include "FuzzHarness.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The formats the program reads with, as it registers them.
    static const auto formats = [] {
        auto manager = std::make_unique<juce::AudioFormatManager>();
        AudioFormats::registerAll (*manager);
        return manager;
    }();

    for (auto* format : { formats->findFormatForFileExtension ("wav"), formats->findFormatForFileExtension ("aiff") })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            format->createReaderFor (new juce::MemoryInputStream (data, size, false), true));

        if (reader == nullptr || ! SampleDecoder::fitsInFile (*reader, (juce::int64) size))
            continue;

        // Accepted: every sample the header claims is in the bytes, so the
        // buffer the decoder would allocate is bounded by the input's size.
        const auto samples = (double) reader->lengthInSamples * reader->numChannels;

        if (samples * juce::jmax (1u, reader->bitsPerSample / 8) > (double) size || reader->numChannels > 65535)
            std::abort();

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }

    return 0;
}
