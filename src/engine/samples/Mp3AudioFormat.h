#pragma once

#include "engine/samples/ReadOnlyAudioFormat.h"

/** Reads MPEG audio (".mp3": Layer III, and Layers I and II in the same
    container) through libmpg123.

    JUCE's own MP3 reader assumes 1,152 samples in every frame, so it reports
    MPEG-2 and 2.5 files (576 samples a frame) at twice their length, and it
    reads out of bounds on damaged frames; this format replaces it.

    The length is exact: the whole stream is scanned when it is opened, and the
    encoder delay and padding that a LAME/Xing header gives are left out
    (gapless decoding), so a file made by LAME decodes to exactly the samples
    it was made from. Without such a header every frame counts. The reader
    decodes to float (usesFloatingPointData is set) at the file's own rate.
    A stream whose rate or channel count changes part way is read up to the
    change.

    Reader only: our MP3 files are written with LAME. Any thread; one reader
    is used by one thread at a time, as JUCE requires.
*/
class Mp3AudioFormat : public ReadOnlyAudioFormat
{
public:
    /** The format named "MP3 file" for the extension ".mp3" (matched ignoring case). */
    Mp3AudioFormat();
    ~Mp3AudioFormat() override;

    /** Opens an MPEG audio stream, read from its current position, which is
        taken as the start of the file.

        Returns nullptr when libmpg123 finds no audio frame near the start of
        the stream, or none at all. On failure the stream is deleted only when
        deleteStreamIfOpeningFails is true; on success the reader owns it.

        A file cut short reports the frames that are there. Should decoding
        still end early (a damaged frame), the samples that cannot be read are
        returned as silence and read() reports false.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mp3AudioFormat)
};
