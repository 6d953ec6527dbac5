#include "engine/samples/WavFileFormat.h"

#include "engine/samples/ChunkWalk.h"

#include <limits>

namespace
{
/** Reads the RIFF or RF64 header at the stream's position; the end of the
    chunks it claims, or -1 when the stream is not a WAV file.
*/
juce::int64 chunksEnd (juce::InputStream& stream)
{
    char header[12] {};

    if (stream.read (header, 12) != 12 || ! ChunkWalk::isId (header + 8, "WAVE"))
        return -1;

    // An RF64 file gives its real size in a chunk of its own: walk to the stream's end.
    if (ChunkWalk::isId (header, "RF64"))
        return std::numeric_limits<juce::int64>::max();

    if (! ChunkWalk::isId (header, "RIFF"))
        return -1;

    return stream.getPosition() - 4 + (juce::int64) (juce::uint32) juce::ByteOrder::littleEndianInt (header + 4);
}

/** Whether JUCE's reader can take the chunk: a format of at most
    maxChannels, and a label list that ends within the file.
*/
bool wavChunkIsReadable (const char* id, juce::uint32 length, juce::InputStream& in)
{
    if (ChunkWalk::isId (id, "LIST"))
    {
        // JUCE's reader loops over a label list until its claimed end,
        // which it never reaches past the end of the file.
        const auto total = in.getTotalLength();
        const auto overruns = total >= 0 && (juce::int64) length > total - in.getPosition();
        char type[4] {};
        return ! (overruns && in.read (type, 4) == 4 && ChunkWalk::isId (type, "adtl"));
    }

    if (! ChunkWalk::isId (id, "fmt ") || length < 4)
        return true;

    in.readShort(); // the format tag
    return (int) (juce::uint16) in.readShort() <= WavFileFormat::maxChannels;
}
} // namespace

WavFileFormat::WavFileFormat() = default;
WavFileFormat::~WavFileFormat() = default;

bool WavFileFormat::isRefused (juce::InputStream& stream)
{
    const auto end = chunksEnd (stream);
    return end >= 0 && ! ChunkWalk::allPlausible (stream, end, false, { "bext", "smpl", "inst", "INST", "cue " }, wavChunkIsReadable);
}

juce::AudioFormatReader* WavFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                         bool deleteStreamIfOpeningFails)
{
    return ChunkWalk::openUnlessRefused (sourceStream, deleteStreamIfOpeningFails, isRefused,
                                         [this] (juce::InputStream* stream, bool deleteIfFails) {
        return juce::WavAudioFormat::createReaderFor (stream, deleteIfFails);
    });
}
