#include "engine/samples/SndfileAudioFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
/** Runs libsndfile over the JUCE stream that AudioFormatReader owns. */
class SndfileReader final : public juce::AudioFormatReader
{
public:
    SndfileReader (juce::InputStream* stream, const juce::String& nameOfFormat)
        : juce::AudioFormatReader (stream, nameOfFormat),
          streamStart (juce::jmax ((juce::int64) 0, stream->getPosition()))
    {
        usesFloatingPointData = true;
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

        framesPerChunk = juce::jmax (1, scratchSize / info.channels);
        scratch.allocate ((size_t) (framesPerChunk * info.channels), false);

        // libsndfile's "unknown": a streamed FLAC file without its total in
        // the header. Its frames are counted once, as they decode.
        lengthInSamples = info.frames == SF_COUNT_MAX ? countFrames() : (juce::int64) info.frames;

        if (lengthInSamples < 0)
        {
            close();
            return false;
        }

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
            const auto got = (int) juce::jlimit ((sf_count_t) 0, (sf_count_t) wanted, sf_readf_float (sndFile, scratch.get(), wanted));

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
    juce::int64 filePosition = -1; // next frame libsndfile reads, -1 when unknown
    const juce::int64 streamStart; // stream position of the file's first byte

    /** Decodes the whole file to count its frames and seeks back to the
        start; -1 when it cannot seek back.
    */
    juce::int64 countFrames()
    {
        juce::int64 frames = 0;

        for (;;)
        {
            const auto got = sf_readf_float (sndFile, scratch.get(), framesPerChunk);

            if (got <= 0)
                break;

            frames += got;
        }

        return sf_seek (sndFile, 0, SEEK_SET) == 0 ? frames : -1;
    }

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

    static SndfileReader& self (void* userData) noexcept { return *static_cast<SndfileReader*> (userData); }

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
        return 0; // opened for reading only
    }

    static sf_count_t ioTell (void* userData)
    {
        auto& reader = self (userData);
        return (sf_count_t) (reader.input->getPosition() - reader.streamStart);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SndfileReader)
};
} // namespace

SndfileAudioFormat::SndfileAudioFormat (const juce::String& name, const juce::StringArray& extensions,
                                        int containerType)
    : juce::AudioFormat (name, extensions),
      container (containerType)
{
}

SndfileAudioFormat::~SndfileAudioFormat() = default;

juce::Array<int> SndfileAudioFormat::getPossibleSampleRates() { return {}; }
juce::Array<int> SndfileAudioFormat::getPossibleBitDepths() { return {}; }
bool SndfileAudioFormat::canDoStereo() { return true; }
bool SndfileAudioFormat::canDoMono() { return true; }

juce::AudioFormatReader* SndfileAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                              bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<SndfileReader> (sourceStream, getFormatName());

    if (reader->open (container, [this] (int subFormat) { return bitsForEncoding (subFormat); }))
        return reader.release();

    // The reader owns the stream from construction; hand it back when the
    // caller keeps it for the next format.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* SndfileAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                              const juce::StringPairArray&, int)
{
    return nullptr;
}
