#pragma once

#include "engine/samples/ChunkWalk.h"

/** JUCE's WAV format, refusing or hiding what its reader mishandles before
    it reads. Refused: a file claiming more than 128 channels (past them it
    numbers the discrete channels beyond the range of JUCE's channel type,
    which is undefined behaviour), a metadata chunk the reader allocates at
    its claimed size that claims more bytes than the file holds, a label list
    ("LIST" of "adtl") longer than the file, over which the reader loops for
    ever, Vorbis data (which JUCE hands to a second Ogg reader) and an RF64
    data length near the end of 64 bits. Hidden (read as a "JUNK" chunk,
    through ChunkHidingStream): an "iXML" or "axml" chunk whose text JUCE's
    XML parser cannot take (XmlChunkText) or that runs past the file, and a
    label list with an entry shorter than its fields, whose text JUCE reads
    to the end of the file. Everything else, the name "WAV file" and the
    writer included, is JUCE's.

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class WavFileFormat : public juce::WavAudioFormat
{
public:
    WavFileFormat();
    ~WavFileFormat() override;

    /** The most channels a file may claim. */
    static constexpr int maxChannels = (int) ChunkWalk::maxChannels;

    /** The largest data length an RF64 file may claim: 4 EiB, far beyond
        any file, far enough from the end of 64 bits.
    */
    static constexpr juce::int64 maxRF64DataLength = (juce::int64) 1 << 62;

    /** Refuses the streams isRefused judges and hides the chunks it names;
        hands any other to JUCE's reader, from the position the stream had.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Whether the WAV file that starts at the stream's position is refused
        (see the class); false for streams that are not RIFF or RF64 WAV
        files. The positions of the ids of the chunks to hide go into hidden.
        Moves the stream.
    */
    static bool isRefused (juce::InputStream& stream, juce::Array<juce::int64>& hidden);

    /** isRefused, for a caller that hides nothing. */
    static bool isRefused (juce::InputStream& stream);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavFileFormat)
};
