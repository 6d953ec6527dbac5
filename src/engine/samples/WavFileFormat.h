#pragma once

#include "engine/samples/ChunkWalk.h"

/** JUCE's WAV format, refusing what its reader mishandles before it reads:
    a file claiming more than 128 channels (past them it numbers the
    discrete channels beyond the range of JUCE's channel type, which is
    undefined behaviour), a metadata chunk the reader allocates at its
    claimed size that claims more bytes than the file holds, and a label
    list ("LIST" of "adtl") longer than the file, over which the reader
    loops for ever. Everything else, the name "WAV file" and the writer
    included, is JUCE's.

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class WavFileFormat : public juce::WavAudioFormat
{
public:
    WavFileFormat();
    ~WavFileFormat() override;

    /** The most channels a file may claim. */
    static constexpr int maxChannels = (int) ChunkWalk::maxChannels;

    /** Refuses the streams isRefused judges; hands any other to JUCE's
        reader, from the position the stream had.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Whether the WAV file that starts at the stream's position claims more
        than maxChannels, or has a "bext", "smpl", "inst", "cue " or label list
        chunk longer than the rest of the stream; false for streams that are not
        RIFF or RF64 WAV files. Moves the stream.
    */
    static bool isRefused (juce::InputStream& stream);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavFileFormat)
};
