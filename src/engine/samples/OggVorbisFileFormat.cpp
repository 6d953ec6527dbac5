/*
 * Binds the shared libsndfile reader to the Ogg container and gives a nonzero bit depth for Vorbis
 * alone.
 */
#include "engine/samples/OggVorbisFileFormat.h"

#include <sndfile.h>

OggVorbisFileFormat::OggVorbisFileFormat()
    : SndfileAudioFormat ("Ogg-Vorbis file", { ".ogg" }, SF_FORMAT_OGG)
{
}

OggVorbisFileFormat::~OggVorbisFileFormat() = default;

unsigned int OggVorbisFileFormat::bitsForEncoding (int subFormat) const
{
    return subFormat == SF_FORMAT_VORBIS ? 16u : 0u;
}
