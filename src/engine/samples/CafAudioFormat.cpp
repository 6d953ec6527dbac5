/*
 * Hands the base class the CAF name, extension and libsndfile container code, and gives it the bit
 * depth of each sample encoding.
 */
#include "engine/samples/CafAudioFormat.h"

#include <sndfile.h>

CafAudioFormat::CafAudioFormat()
    : SndfileAudioFormat ("CAF file", { ".caf" }, SF_FORMAT_CAF)
{
}

CafAudioFormat::~CafAudioFormat() = default;

unsigned int CafAudioFormat::bitsForEncoding (int subFormat) const
{
    switch (subFormat)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:   return 8;
        case SF_FORMAT_PCM_16:   return 16;
        case SF_FORMAT_PCM_24:   return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:    return 32;
        case SF_FORMAT_DOUBLE:   return 64;
        // Encodings outside linear PCM and floating point, such as ALAC, have no depth here and
        // give 0.
        default:                 return 0;
    }
}
