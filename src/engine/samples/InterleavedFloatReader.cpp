/*
 * Turns a decoder's interleaved float frames into the separate channel buffers JUCE asks for, and
 * gives that decoder byte access to the stream. A read is first trimmed to the known length, then
 * seeks only if the decoder is elsewhere, then decodes chunk by chunk into one scratch buffer. The
 * scratch buffer and the decoder position are shared by reading and decodeToEnd(), so
 * prepareChunks() has to run before either can deliver frames.
 */
#include "engine/samples/InterleavedFloatReader.h"

#include <algorithm>
#include <cstdio>
#include <limits>

InterleavedFloatReader::InterleavedFloatReader (juce::InputStream* stream, const juce::String& nameOfFormat)
    : juce::AudioFormatReader (stream, nameOfFormat),
      streamStart (juce::jmax ((juce::int64) 0, stream->getPosition()))
{
    usesFloatingPointData = true;
}

InterleavedFloatReader::~InterleavedFloatReader() = default;

void InterleavedFloatReader::prepareChunks()
{
    const auto channels = (int) juce::jmax (1u, numChannels);
    // The scratch size counts floats, not frames: stereo gives 16384 / 2 = 8192 frames per chunk.
    framesPerChunk = juce::jmax (1, scratchSize / channels);
    scratch.allocate ((size_t) framesPerChunk * (size_t) channels, false);
}

bool InterleavedFloatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                          juce::int64 startSampleInFile, int numSamples)
{
    if (destChannels == nullptr || framesPerChunk == 0)
        return false;

    // Takes numSamples by reference: it silences the part past the end and shortens the count,
    // which can drop to zero or below.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    if (decoderPosition != startSampleInFile)
    {
        if (! seekDecoder (startSampleInFile))
        {
            decoderPosition = -1;
            clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
            return false;
        }

        decoderPosition = startSampleInFile;
    }

    const auto sourceChannels = (int) numChannels;
    int done = 0;

    while (done < numSamples)
    {
        const auto wanted = juce::jmin (framesPerChunk, numSamples - done);
        // Clamping turns a negative result into 0 and keeps the copy loops within the chunk that
        // was asked for.
        const auto got = juce::jlimit (0, wanted, decodeFrames (scratch.get(), wanted));

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destChannels[channel] == nullptr)
                continue;

            // JUCE passes int pointers even for float readers; with usesFloatingPointData set, the
            // same 32-bit slots hold floats.
            auto* dest = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer + done;

            if (channel < sourceChannels)
            {
                const float* source = scratch.get() + channel;

                // Steps one whole frame at a time: for channel 1 of a stereo source it picks
                // scratch floats 1, 3, 5 and so on.
                for (int frame = 0; frame < got; ++frame)
                    dest[frame] = source[frame * sourceChannels];
            }
            else
            {
                std::fill (dest, dest + got, 0.0f);
            }
        }

        decoderPosition += got;
        done += got;

        if (got < wanted)
        {
            // The data ended before the reported length (a damaged frame, a
            // file cut short): the rest is silence rather than whatever the
            // caller's buffer held.
            clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer + done, numSamples - done);
            // Forgetting the position forces a seek on the next read, even one that would carry on
            // from here.
            decoderPosition = -1;
            return false;
        }
    }

    return true;
}

juce::int64 InterleavedFloatReader::decodeToEnd()
{
    juce::int64 frames = 0;

    if (framesPerChunk > 0)
    {
        for (;;)
        {
            const auto got = decodeFrames (scratch.get(), framesPerChunk);

            if (got <= 0)
                break;

            frames += got;
        }
    }

    decoderPosition = -1;
    return frames;
}

void InterleavedFloatReader::clearDestination (int* const* destChannels, int numDestChannels, int offset,
                                               int numSamples) noexcept
{
    for (int channel = 0; channel < numDestChannels; ++channel)
        if (auto* dest = destChannels[channel])
            std::fill (reinterpret_cast<float*> (dest) + offset,
                       reinterpret_cast<float*> (dest) + offset + numSamples, 0.0f);
}

//==============================================================================
juce::int64 InterleavedFloatReader::readBytes (void* destination, juce::int64 count)
{
    auto* bytes = static_cast<char*> (destination);
    juce::int64 total = 0;

    while (total < count)
    {
        // The stream's read() takes an int, so larger counts are split over several passes.
        const auto wanted = (int) juce::jmin (count - total, (juce::int64) std::numeric_limits<int>::max());
        const auto got = input->read (bytes + total, wanted);

        if (got <= 0)
            break;

        total += got;
    }

    return total;
}

juce::int64 InterleavedFloatReader::seekBytes (juce::int64 offset, int whence)
{
    juce::int64 base = 0;

    if (whence == SEEK_CUR)
        base = bytePosition();
    else if (whence == SEEK_END)
        base = byteLength();
    else if (whence != SEEK_SET)
        return -1;

    // The offset comes from the file's own fields: the sum must not overflow.
    const auto limit = std::numeric_limits<juce::int64>::max() - streamStart;

    // Comparing against differences avoids adding first, which could overflow. With base 50,
    // offset -50 reaches the file's start and -60 is refused; an unknown length gives base -1 and
    // is refused too.
    if (base < 0 || offset < -base || offset > limit - base)
        return -1;

    input->setPosition (streamStart + base + offset);
    // Reports where the stream really is, which may differ from the requested target.
    return bytePosition();
}

juce::int64 InterleavedFloatReader::byteLength()
{
    const auto total = input->getTotalLength();
    return total < 0 ? -1 : juce::jmax ((juce::int64) 0, total - streamStart);
}

juce::int64 InterleavedFloatReader::bytePosition()
{
    return input->getPosition() - streamStart;
}
