#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** JUCE's WAV format, refusing files that claim more channels than it can
    lay out: past 128 channels its reader numbers the discrete channels
    beyond the range of JUCE's channel type, which is undefined behaviour.
    Everything else, the name "WAV file" and the writer included, is JUCE's.

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class WavFileFormat : public juce::WavAudioFormat
{
public:
    WavFileFormat();
    ~WavFileFormat() override;

    /** The most channels a file may claim. */
    static constexpr int maxChannels = 128;

    /** Refuses a RIFF or RF64 file whose format chunk claims more than
        maxChannels; hands any other stream to JUCE's reader. The stream is
        read from its current position, which is restored before JUCE reads.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** The channel count in the format chunk of the WAV file that starts at
        the stream's position, or -1 when the stream holds none (not RIFF or
        RF64, no "fmt " chunk among its first chunks). Moves the stream.
    */
    static int claimedChannels (juce::InputStream& stream);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavFileFormat)
};
