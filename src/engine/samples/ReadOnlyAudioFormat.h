#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** An audio format that only reads: our formats over decoding libraries
    (Mp3AudioFormat, SndfileAudioFormat) write nothing, so they offer no
    rates, no bit depths and no writer. Any thread.
*/
class ReadOnlyAudioFormat : public juce::AudioFormat
{
public:
    ~ReadOnlyAudioFormat() override;

    /** Empty: the format writes nothing, so it offers no rates. */
    juce::Array<int> getPossibleSampleRates() override;

    /** Empty: the format writes nothing, so it offers no bit depths. */
    juce::Array<int> getPossibleBitDepths() override;

    bool canDoStereo() override;
    bool canDoMono() override;

    /** Always nullptr (the stream is not deleted): the format only reads. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo,
                                              double sampleRateToUse,
                                              unsigned int numberOfChannels,
                                              int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

    using juce::AudioFormat::createWriterFor;

protected:
    ReadOnlyAudioFormat (const juce::String& name, const juce::StringArray& extensions);

    /** What createReaderFor returns for a reader that took the stream when it
        was made: the reader when it opened; otherwise nullptr, with the stream
        deleted only when deleteStreamIfOpeningFails is true.
    */
    static juce::AudioFormatReader* keepIfOpened (std::unique_ptr<juce::AudioFormatReader> reader, bool opened,
                                                  bool deleteStreamIfOpeningFails);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadOnlyAudioFormat)
};
