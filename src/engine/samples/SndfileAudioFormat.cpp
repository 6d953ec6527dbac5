#include "engine/samples/SndfileAudioFormat.h"

#include "engine/samples/InterleavedFloatReader.h"

#include <sndfile.h>

#include <cstdio>

namespace
{
/** Runs libsndfile over the JUCE stream that AudioFormatReader owns. */
class SndfileReader final : public InterleavedFloatReader
{
public:
    SndfileReader (juce::InputStream* stream, const juce::String& nameOfFormat)
        : InterleavedFloatReader (stream, nameOfFormat)
    {
    }

    ~SndfileReader() override
    {
        close();
    }

    /** Opens the file and fills in its properties; false (and closed) when it
        is not of the container or of an encoding the format reads.
    */
    template <typename BitsForEncoding>
    bool open (int container, BitsForEncoding&& bitsForEncoding)
    {
        SF_VIRTUAL_IO io { &ioLength, &ioSeek, &ioRead, &ioWrite, &ioTell };
        SF_INFO info {};

        sndFile = sf_open_virtual (&io, SFM_READ, &info, this);

        if (sndFile == nullptr)
            return false;

        const auto bits = (info.format & SF_FORMAT_TYPEMASK) == container ? bitsForEncoding (info.format & SF_FORMAT_SUBMASK) : 0u;

        if (bits == 0 || info.channels <= 0 || info.samplerate <= 0 || info.frames < 0)
        {
            close();
            return false;
        }

        sampleRate = (double) info.samplerate;
        numChannels = (unsigned int) info.channels;
        bitsPerSample = bits;
        prepareChunks();

        // libsndfile's "unknown": a streamed FLAC file without its total in
        // the header. Its frames are counted once, as they decode.
        lengthInSamples = info.frames == SF_COUNT_MAX ? countFrames() : (juce::int64) info.frames;

        if (lengthInSamples < 0)
        {
            close();
            return false;
        }

        setDecoderPosition (0);
        return true;
    }

private:
    SNDFILE* sndFile = nullptr;

    bool seekDecoder (juce::int64 frame) override
    {
        return sf_seek (sndFile, (sf_count_t) frame, SEEK_SET) >= 0;
    }

    int decodeFrames (float* destination, int frames) override
    {
        return (int) juce::jlimit ((sf_count_t) 0, (sf_count_t) frames, sf_readf_float (sndFile, destination, frames));
    }

    /** Decodes the whole file to count its frames and seeks back to the
        start; -1 when it cannot seek back.
    */
    juce::int64 countFrames()
    {
        const auto frames = decodeToEnd();
        return sf_seek (sndFile, 0, SEEK_SET) == 0 ? frames : -1;
    }

    void close() noexcept
    {
        if (sndFile != nullptr)
            sf_close (sndFile);

        sndFile = nullptr;
    }

    static SndfileReader& self (void* userData) noexcept { return *static_cast<SndfileReader*> (userData); }

    // libsndfile's virtual I/O.
    static sf_count_t ioLength (void* userData) { return (sf_count_t) self (userData).byteLength(); }

    static sf_count_t ioSeek (sf_count_t offset, int whence, void* userData)
    {
        return (sf_count_t) self (userData).seekBytes ((juce::int64) offset, whence);
    }

    static sf_count_t ioRead (void* destination, sf_count_t count, void* userData)
    {
        return (sf_count_t) self (userData).readBytes (destination, (juce::int64) count);
    }

    static sf_count_t ioWrite (const void*, sf_count_t, void*)
    {
        return 0; // opened for reading only
    }

    static sf_count_t ioTell (void* userData) { return (sf_count_t) self (userData).bytePosition(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SndfileReader)
};
} // namespace

SndfileAudioFormat::SndfileAudioFormat (const juce::String& name, const juce::StringArray& extensions,
                                        int containerType)
    : ReadOnlyAudioFormat (name, extensions),
      container (containerType)
{
}

SndfileAudioFormat::~SndfileAudioFormat() = default;

juce::AudioFormatReader* SndfileAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                              bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<SndfileReader> (sourceStream, getFormatName());

    const auto opened = reader->open (container, [this] (int subFormat) { return bitsForEncoding (subFormat); });
    return keepIfOpened (std::move (reader), opened, deleteStreamIfOpeningFails);
}
