#pragma once

#include "engine/samples/ReadOnlyAudioFormat.h"

/** A reader-only audio format over libsndfile for one container (CAF, FLAC,
    Ogg): the subclasses name the container and the encodings they take.

    Only the subclass's container is accepted even when libsndfile could read
    the stream as another one, so a format never claims a stream that the
    format manager hands to every registered format in turn. The reader
    decodes to float (usesFloatingPointData is set).

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class SndfileAudioFormat : public ReadOnlyAudioFormat
{
public:
    ~SndfileAudioFormat() override;

    /** Opens a stream of the format's container. The stream is read from its
        current position, which is taken as the start of the file.

        Returns nullptr for a stream that is not of the container or of an
        encoding the format takes, or whose header libsndfile finds damaged.
        On failure the stream is deleted only when deleteStreamIfOpeningFails
        is true; on success the reader owns it.

        A file whose header gives no length (a streamed FLAC file) is decoded
        once when it is opened, to count its frames.

        A file cut short inside its audio data is refused by libsndfile as
        malformed unless only a little is missing; then the reader reports the
        frames that are present. Should the data still end early, the frames
        that cannot be read are returned as silence and read() reports false.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

protected:
    /** containerType: libsndfile's major format (SF_FORMAT_CAF, ...). */
    SndfileAudioFormat (const juce::String& name, const juce::StringArray& extensions, int containerType);

    /** The bits per sample the reader reports for one of libsndfile's
        encodings (SF_FORMAT_PCM_16, ...) of the container; 0 refuses it.
    */
    virtual unsigned int bitsForEncoding (int subFormat) const = 0;

private:
    const int container;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SndfileAudioFormat)
};
