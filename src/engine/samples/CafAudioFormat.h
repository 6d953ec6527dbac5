#pragma once

#include "engine/samples/SndfileAudioFormat.h"

/** Reads Core Audio Format (".caf") files through libsndfile, since JUCE reads
    CAF only on Apple platforms.

    Linear PCM (8, 16, 24 and 32 bit) and floating point (32 and 64 bit) CAF
    files; other containers are refused even when libsndfile could read them
    (a WAV or AIFF stream is never claimed), and so are other CAF encodings
    (ALAC, A-law, ...). See SndfileAudioFormat for the reader's contract.
*/
class CafAudioFormat : public SndfileAudioFormat
{
public:
    /** The format named "CAF file" for the extension ".caf" (matched ignoring case). */
    CafAudioFormat();
    ~CafAudioFormat() override;

protected:
    unsigned int bitsForEncoding (int subFormat) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CafAudioFormat)
};
