#pragma once

#include "engine/samples/SndfileAudioFormat.h"

/** Reads FLAC (".flac") files through libsndfile. JUCE's own FLAC reader
    shifts negative samples left, which is undefined behaviour in C++17.

    8, 16 and 24-bit FLAC streams in their native container; Ogg FLAC and
    every other container are refused. See SndfileAudioFormat for the
    reader's contract. The Vorbis comments of a FLAC file are read by
    AudioFileMetadata, not by this reader.
*/
class FlacFileFormat : public SndfileAudioFormat
{
public:
    /** The format named "FLAC file" for the extension ".flac" (matched ignoring case). */
    FlacFileFormat();
    ~FlacFileFormat() override;

protected:
    unsigned int bitsForEncoding (int subFormat) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlacFileFormat)
};
