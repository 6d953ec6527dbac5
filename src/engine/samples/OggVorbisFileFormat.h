#pragma once

#include "engine/samples/SndfileAudioFormat.h"

/** Reads Ogg Vorbis (".ogg") files through libsndfile, the same reader as
    FLAC and CAF, so that one reader of compressed files is fuzzed and kept.

    Vorbis streams only: Ogg files holding Opus, FLAC or Speex are refused.
    The reader reports 16 bits per sample, as JUCE's Ogg reader does (Vorbis
    has no sample width of its own). See SndfileAudioFormat for the reader's
    contract. The Vorbis comments are read by AudioFileMetadata.
*/
class OggVorbisFileFormat : public SndfileAudioFormat
{
public:
    /** The format named "Ogg-Vorbis file" for the extension ".ogg" (matched ignoring case). */
    OggVorbisFileFormat();
    ~OggVorbisFileFormat() override;

protected:
    unsigned int bitsForEncoding (int subFormat) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OggVorbisFileFormat)
};
