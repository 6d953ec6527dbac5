#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** JUCE's AIFF format, refusing files whose marker or comment chunks claim
    more entries than their bytes can hold. JUCE's reader loops over the
    claimed count, past the end of the data, adding four metadata values per
    entry: a file of a few bytes claiming 65,535 markers twice took seconds to
    open. Everything else, the name "AIFF file" and the writer included, is
    JUCE's.

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class AiffFileFormat : public juce::AiffAudioFormat
{
public:
    AiffFileFormat();
    ~AiffFileFormat() override;

    /** Refuses an AIFF or AIFF-C file with a "MARK" or "COMT" chunk whose
        count of entries does not fit in the chunk; hands any other stream to
        JUCE's reader, from the position the stream had.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Whether the AIFF file that starts at the stream's position has a
        marker or comment chunk claiming more entries than it holds; false for
        streams that are not AIFF. Moves the stream.
    */
    static bool claimsMoreEntriesThanItHolds (juce::InputStream& stream);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AiffFileFormat)
};
