#include "engine/samples/Mp3AudioFormat.h"

#include "engine/samples/InterleavedFloatReader.h"

#include <mpg123.h>

#include <cstdio>
#include <limits>

namespace
{
const char* const mp3FormatName = "MP3 file";

/** libmpg123 needs one global set-up before its first handle (a no-op in
    recent versions, required by older ones); a function-local static makes it
    happen once, whichever thread comes first.
*/
bool initialiseLibrary()
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    return initialised;
}

/** Runs libmpg123 over the JUCE stream that AudioFormatReader owns. */
class Mp3Reader final : public InterleavedFloatReader
{
public:
    explicit Mp3Reader (juce::InputStream* stream)
        : InterleavedFloatReader (stream, mp3FormatName)
    {
        bitsPerSample = 32;
    }

    ~Mp3Reader() override
    {
        close();
    }

    /** Opens the stream, scans it for its exact length and fills in the
        properties; false (and closed) when it holds no MPEG audio.
    */
    bool open()
    {
        if (! initialiseLibrary())
            return false;

        handle = mpg123_new (nullptr, nullptr);

        if (handle == nullptr)
            return false;

        // Gapless: the LAME/Xing header's delay and padding are cut, so the
        // length is the encoder's input. No Frankenstein streams: a stream
        // whose format changes ends there, so the reader's channel count and
        // rate hold for every sample it returns.
        mpg123_param (handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0.0);

        // Float output at the file's own rate, whatever it is: no resampling.
        mpg123_format_none (handle);
        const long* rates = nullptr;
        size_t numRates = 0;
        mpg123_rates (&rates, &numRates);

        for (size_t i = 0; i < numRates; ++i)
            mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

        if (mpg123_replace_reader_handle (handle, &ioRead, &ioSeek, nullptr) != MPG123_OK
            || mpg123_open_handle (handle, this) != MPG123_OK)
        {
            close();
            return false;
        }

        long rate = 0;
        int channels = 0, encoding = 0;

        // The scan reads every frame header, so the length counts the frames
        // that are really there rather than an estimate from the first one.
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
            || rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32
            || mpg123_scan (handle) != MPG123_OK)
        {
            close();
            return false;
        }

        const auto length = mpg123_length (handle);

        if (length <= 0)
        {
            close();
            return false;
        }

        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        lengthInSamples = (juce::int64) length;
        prepareChunks();

        // The scan left libmpg123 somewhere in the stream: the first read seeks.
        setDecoderPosition (-1);
        return true;
    }

private:
    mpg123_handle* handle = nullptr;

    bool seekDecoder (juce::int64 frame) override
    {
        return mpg123_seek (handle, (off_t) frame, SEEK_SET) == (off_t) frame;
    }

    /** Fewer than wanted only at the end of the stream or at a frame that
        does not decode.
    */
    int decodeFrames (float* destination, int wanted) override
    {
        const auto frameBytes = (size_t) numChannels * sizeof (float);
        const auto wantedBytes = (size_t) wanted * frameBytes;
        auto* bytes = reinterpret_cast<unsigned char*> (destination);
        size_t total = 0;

        // A stream may announce its format again (it must be the same one,
        // see MPG123_NO_FRANKENSTEIN); a few in a row without audio end it.
        for (int idleCalls = 0; total < wantedBytes && idleCalls < 4;)
        {
            size_t got = 0;
            const auto result = mpg123_read (handle, bytes + total, wantedBytes - total, &got);
            total += got;

            if (result == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0, encoding = 0;

                if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
                    || (double) rate != sampleRate || channels != (int) numChannels || encoding != MPG123_ENC_FLOAT_32)
                    break;
            }
            else if (result != MPG123_OK)
            {
                break;
            }

            idleCalls = got == 0 ? idleCalls + 1 : 0;
        }

        return (int) (total / frameBytes);
    }

    void close() noexcept
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }

        handle = nullptr;
    }

    static Mp3Reader& self (void* userData) noexcept { return *static_cast<Mp3Reader*> (userData); }

    // libmpg123's I/O.
    static mpg123_ssize_t ioRead (void* userData, void* destination, size_t count)
    {
        const auto wanted = (juce::int64) juce::jmin (count, (size_t) std::numeric_limits<juce::int64>::max());
        return (mpg123_ssize_t) self (userData).readBytes (destination, wanted);
    }

    static off_t ioSeek (void* userData, off_t offset, int whence)
    {
        return (off_t) self (userData).seekBytes ((juce::int64) offset, whence);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mp3Reader)
};
} // namespace

Mp3AudioFormat::Mp3AudioFormat()
    : ReadOnlyAudioFormat (mp3FormatName, { ".mp3" })
{
}

Mp3AudioFormat::~Mp3AudioFormat() = default;

juce::AudioFormatReader* Mp3AudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                          bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mp3Reader> (sourceStream);

    const auto opened = reader->open();
    return keepIfOpened (std::move (reader), opened, deleteStreamIfOpeningFails);
}
