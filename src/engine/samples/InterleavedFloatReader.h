#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The part of our readers over a decoding library (libsndfile, libmpg123)
    that does not depend on the library: the library decodes interleaved float
    frames a chunk at a time, and this class spreads them over the caller's
    channels, remembers where the decoder is so that consecutive reads need no
    seek, and serves the library's byte I/O from the JUCE stream, relative to
    the stream position the file starts at.

    A read that ends before the reported length returns the frames that cannot
    be read as silence and reports false. The reader decodes to float
    (usesFloatingPointData is set).

    Any thread; one reader is used by one thread at a time, as JUCE requires.
*/
class InterleavedFloatReader : public juce::AudioFormatReader
{
public:
    ~InterleavedFloatReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) final;

protected:
    /** Takes the stream from its current position on as the file. */
    InterleavedFloatReader (juce::InputStream* stream, const juce::String& nameOfFormat);

    /** Sizes the decoding chunk for numChannels; the subclass calls it once the
        channel count is known, before the first read. Until then reads fail.
    */
    void prepareChunks();

    /** Moves the decoder so that it decodes frame next; false when it cannot. */
    virtual bool seekDecoder (juce::int64 frame) = 0;

    /** Decodes up to frames frames of numChannels interleaved floats into
        destination; fewer only at the end of the stream or at data that does
        not decode.
    */
    virtual int decodeFrames (float* destination, int frames) = 0;

    /** The frame the decoder decodes next, or -1 when unknown (then the next
        read seeks).
    */
    void setDecoderPosition (juce::int64 frame) noexcept { decoderPosition = frame; }

    /** Decodes from the decoder's position to the end of the stream, counting
        the frames; the position is unknown afterwards.
    */
    juce::int64 decodeToEnd();

    //==============================================================================
    // The library's byte I/O, in bytes from the file's start.

    /** Reads up to count bytes; fewer only at the end of the stream. */
    juce::int64 readBytes (void* destination, juce::int64 count);

    /** Seeks as fseek does (SEEK_SET, SEEK_CUR, SEEK_END); the new position,
        or -1 for a target before the start or beyond what the stream addresses.
    */
    juce::int64 seekBytes (juce::int64 offset, int whence);

    /** The file's length, -1 when the stream does not know it. */
    juce::int64 byteLength();

    juce::int64 bytePosition();

private:
    // Interleaved floats decoded per call to the library.
    static constexpr int scratchSize = 16384;

    juce::HeapBlock<float> scratch;
    int framesPerChunk = 0;
    juce::int64 decoderPosition = -1;
    const juce::int64 streamStart; // stream position of the file's first byte

    static void clearDestination (int* const* destChannels, int numDestChannels, int offset, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterleavedFloatReader)
};
