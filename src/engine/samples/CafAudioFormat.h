#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads Core Audio Format (".caf") files through libsndfile, since JUCE reads
    CAF only on Apple platforms.

    Reader only: linear PCM (8, 16, 24 and 32 bit) and floating point (32 and
    64 bit) CAF files. Other containers are refused even when libsndfile could
    read them, so this format never claims a WAV or AIFF stream handed to every
    registered format in turn; other CAF encodings (ALAC, A-law, ...) are
    refused too. The reader decodes to float (usesFloatingPointData is set).

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class CafAudioFormat : public juce::AudioFormat
{
public:
    /** The format named "CAF file" for the extension ".caf" (matched ignoring case). */
    CafAudioFormat();
    ~CafAudioFormat() override;

    /** Empty: the format writes nothing, so it offers no rates. */
    juce::Array<int> getPossibleSampleRates() override;

    /** Empty: the format writes nothing, so it offers no bit depths. */
    juce::Array<int> getPossibleBitDepths() override;

    bool canDoStereo() override;
    bool canDoMono() override;

    /** Opens a CAF stream. The stream is read from its current position, which
        is taken as the start of the file.

        Returns nullptr for a stream that is not a CAF file of a supported
        encoding, or whose header libsndfile finds damaged. On failure the
        stream is deleted only when deleteStreamIfOpeningFails is true; on
        success the reader owns it.

        A file cut short inside its audio data is refused by libsndfile as
        malformed unless only a little is missing; then the reader reports the
        frames that are present. Should the data still end early, the frames
        that cannot be read are returned as silence and read() reports false.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always nullptr (the stream is not deleted): CAF files are never written. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo,
                                              double sampleRateToUse,
                                              unsigned int numberOfChannels,
                                              int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

    using juce::AudioFormat::createWriterFor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CafAudioFormat)
};
