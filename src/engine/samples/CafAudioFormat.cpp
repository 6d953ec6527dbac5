#include "engine/samples/CafAudioFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
const char* const cafFormatName = "CAF file";

/** Bits per sample of the encodings we read; 0 for any other. */
unsigned int bitsForEncoding (int subFormat) noexcept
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
        default:                 return 0;
    }
}

/** Runs libsndfile over the JUCE stream that AudioFormatReader owns. */
class CafReader final : public juce::AudioFormatReader
{
public:
    explicit CafReader (juce::InputStream* stream)
        : juce::AudioFormatReader (stream, cafFormatName),
          streamStart (juce::jmax ((juce::int64) 0, stream->getPosition()))
    {
        usesFloatingPointData = true;
    }

    ~CafReader() override
    {
        close();
    }

    /** Opens the file and fills in its properties; false (and closed) when it
        is not a CAF file we read.
    */
    bool open()
    {
        SF_VIRTUAL_IO io { &ioLength, &ioSeek, &ioRead, &ioWrite, &ioTell };
        SF_INFO info {};

        sndFile = sf_open_virtual (&io, SFM_READ, &info, this);

        if (sndFile == nullptr)
            return false;

        const auto bits = bitsForEncoding (info.format & SF_FORMAT_SUBMASK);

        if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_CAF || bits == 0
            || info.channels <= 0 || info.samplerate <= 0 || info.frames < 0)
        {
            close();
            return false;
        }

        sampleRate = (double) info.samplerate;
        numChannels = (unsigned int) info.channels;
        lengthInSamples = (juce::int64) info.frames;
        bitsPerSample = bits;

        framesPerChunk = juce::jmax (1, scratchSize / info.channels);
        scratch.allocate ((size_t) (framesPerChunk * info.channels), false);
        filePosition = 0;
        return true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        if (destChannels == nullptr || sndFile == nullptr)
            return false;

        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        if (filePosition != startSampleInFile)
        {
            if (sf_seek (sndFile, (sf_count_t) startSampleInFile, SEEK_SET) < 0)
            {
                filePosition = -1;
                clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
                return false;
            }

            filePosition = startSampleInFile;
        }

        const auto sourceChannels = (int) numChannels;
        int done = 0;

        while (done < numSamples)
        {
            const auto wanted = juce::jmin (framesPerChunk, numSamples - done);
            const auto got = (int) juce::jmax ((sf_count_t) 0, sf_readf_float (sndFile, scratch.get(), wanted));

            for (int channel = 0; channel < numDestChannels; ++channel)
            {
                if (destChannels[channel] == nullptr)
                    continue;

                auto* dest = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer + done;

                if (channel < sourceChannels)
                {
                    const float* source = scratch.get() + channel;

                    for (int frame = 0; frame < got; ++frame)
                        dest[frame] = source[frame * sourceChannels];
                }
                else
                {
                    std::fill (dest, dest + got, 0.0f);
                }
            }

            filePosition += got;
            done += got;

            if (got < wanted)
            {
                // The data ended before the length in the header: the rest is
                // silence rather than whatever the caller's buffer held.
                clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer + done, numSamples - done);
                filePosition = -1;
                return false;
            }
        }

        return true;
    }

private:
    // Interleaved floats decoded per libsndfile call.
    static constexpr int scratchSize = 16384;

    SNDFILE* sndFile = nullptr;
    juce::HeapBlock<float> scratch;
    int framesPerChunk = 1;
    juce::int64 filePosition = -1;  // next frame libsndfile reads, -1 when unknown
    const juce::int64 streamStart;  // stream position of the file's first byte

    void close() noexcept
    {
        if (sndFile != nullptr)
            sf_close (sndFile);

        sndFile = nullptr;
    }

    static void clearDestination (int* const* destChannels, int numDestChannels, int offset, int numSamples) noexcept
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (auto* dest = destChannels[channel])
                std::fill (reinterpret_cast<float*> (dest) + offset,
                           reinterpret_cast<float*> (dest) + offset + numSamples, 0.0f);
    }

    static CafReader& self (void* userData) noexcept    { return *static_cast<CafReader*> (userData); }

    // libsndfile's virtual I/O, relative to the stream position the file starts at.
    static sf_count_t ioLength (void* userData)
    {
        auto& reader = self (userData);
        const auto total = reader.input->getTotalLength();
        return total < 0 ? -1 : (sf_count_t) juce::jmax ((juce::int64) 0, total - reader.streamStart);
    }

    static sf_count_t ioSeek (sf_count_t offset, int whence, void* userData)
    {
        auto& reader = self (userData);
        sf_count_t target = offset;

        if (whence == SEEK_CUR)
            target += ioTell (userData);
        else if (whence == SEEK_END)
            target += ioLength (userData);
        else if (whence != SEEK_SET)
            return -1;

        if (target < 0 || target > std::numeric_limits<juce::int64>::max() - reader.streamStart)
            return -1;

        reader.input->setPosition (reader.streamStart + target);
        return ioTell (userData);
    }

    static sf_count_t ioRead (void* destination, sf_count_t count, void* userData)
    {
        auto& reader = self (userData);
        auto* bytes = static_cast<char*> (destination);
        sf_count_t total = 0;

        while (total < count)
        {
            const auto wanted = (int) juce::jmin (count - total, (sf_count_t) std::numeric_limits<int>::max());
            const auto got = reader.input->read (bytes + total, wanted);

            if (got <= 0)
                break;

            total += got;
        }

        return total;
    }

    static sf_count_t ioWrite (const void*, sf_count_t, void*)
    {
        return 0;  // opened for reading only
    }

    static sf_count_t ioTell (void* userData)
    {
        auto& reader = self (userData);
        return (sf_count_t) (reader.input->getPosition() - reader.streamStart);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CafReader)
};
} // namespace

CafAudioFormat::CafAudioFormat()
    : juce::AudioFormat (cafFormatName, ".caf")
{
}

CafAudioFormat::~CafAudioFormat() = default;

juce::Array<int> CafAudioFormat::getPossibleSampleRates()   { return {}; }
juce::Array<int> CafAudioFormat::getPossibleBitDepths()     { return {}; }
bool CafAudioFormat::canDoStereo()                          { return true; }
bool CafAudioFormat::canDoMono()                            { return true; }

juce::AudioFormatReader* CafAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                         bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<CafReader> (sourceStream);

    if (reader->open())
        return reader.release();

    // The reader owns the stream from construction; hand it back when the
    // caller keeps it for the next format.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* CafAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                          const juce::StringPairArray&, int)
{
    return nullptr;
}
