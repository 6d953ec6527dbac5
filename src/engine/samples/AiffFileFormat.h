#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** JUCE's AIFF format, refusing what its reader mishandles before it reads:
    marker or comment chunks claiming more entries than their bytes can hold
    (JUCE's reader loops over the claimed count past the end of the data,
    adding four metadata values per entry: a file of 80 bytes claiming
    65,535 markers twice took 1.6 s to open), and an instrument, marker or
    comment chunk longer than the file (the first allocated at its claimed
    size, the others read past the data), and category tags it would read
    past (it tests three bytes of a tag wherever it lands). Everything else,
    the name "AIFF file" and the writer included, is JUCE's.

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class AiffFileFormat : public juce::AiffAudioFormat
{
public:
    AiffFileFormat();
    ~AiffFileFormat() override;

    /** Refuses the streams isRefused judges; hands any other to JUCE's
        reader, from the position the stream had.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Whether the AIFF or AIFF-C file that starts at the stream's position
        has a "MARK" or "COMT" chunk whose count of entries does not fit in
        it, an "INST", "MARK" or "COMT" chunk longer than the rest of the
        stream, or a "cate" chunk whose tags end in a cut tag; false for
        streams that are not AIFF. Moves the stream.
    */
    static bool isRefused (juce::InputStream& stream);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AiffFileFormat)
};
