/*
 * Binds the shared libsndfile reader to FLAC: the constructor passes the container code, and
 * bitsForEncoding answers 0 for unlisted encodings.
 */
#include "engine/samples/FlacFileFormat.h"

#include <sndfile.h>

FlacFileFormat::FlacFileFormat()
    : SndfileAudioFormat ("FLAC file", { ".flac" }, SF_FORMAT_FLAC)
{
}

FlacFileFormat::~FlacFileFormat() = default;

unsigned int FlacFileFormat::bitsForEncoding (int subFormat) const
{
    switch (subFormat)
    {
        case SF_FORMAT_PCM_S8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        default: return 0;
    }
}
