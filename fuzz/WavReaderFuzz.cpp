// WAV and AIFF files come from users' folders and projects: their headers
// claim lengths the sample decoder allocates for once SampleDecoder::fitsInFile
// accepts them. Input: the file's bytes.
#include "engine/samples/SampleDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;

    for (juce::AudioFormat* format : { (juce::AudioFormat*) &wav, (juce::AudioFormat*) &aiff })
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
