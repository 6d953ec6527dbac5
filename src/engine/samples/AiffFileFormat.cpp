#include "engine/samples/AiffFileFormat.h"

#include "engine/samples/ChunkWalk.h"

namespace
{
// The fewest bytes an entry takes: a marker has an id, a position and a
// padded name of at least one byte; a comment a time, a marker id and a length.
constexpr juce::uint32 minMarkerBytes = 8;
constexpr juce::uint32 minCommentBytes = 8;
} // namespace

AiffFileFormat::AiffFileFormat() = default;
AiffFileFormat::~AiffFileFormat() = default;

bool AiffFileFormat::isRefused (juce::InputStream& stream)
{
    char header[12] {};

    if (stream.read (header, 12) != 12 || ! ChunkWalk::isId (header, "FORM")
        || ! (ChunkWalk::isId (header + 8, "AIFF") || ChunkWalk::isId (header + 8, "AIFC")))
        return false;

    // Up to the end the form claims, as JUCE's reader walks it.
    const auto end = stream.getPosition() - 4 + (juce::int64) (juce::uint32) juce::ByteOrder::bigEndianInt (header + 4);

    return ! ChunkWalk::allPlausible (stream, end, true, { "INST", "MARK", "COMT" },
                                      [] (const char* id, juce::uint32 length, juce::InputStream& in) {
        const auto isMarkers = ChunkWalk::isId (id, "MARK");

        if (! isMarkers && ! ChunkWalk::isId (id, "COMT"))
            return true;

        const auto count = (juce::uint64) (juce::uint16) in.readShortBigEndian();
        const auto least = isMarkers ? minMarkerBytes : minCommentBytes;
        return length >= 2 && count * least <= (juce::uint64) (length - 2);
    });
}

juce::AudioFormatReader* AiffFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                          bool deleteStreamIfOpeningFails)
{
    return ChunkWalk::openUnlessRefused (sourceStream, deleteStreamIfOpeningFails, isRefused,
                                         [this] (juce::InputStream* stream, bool deleteIfFails) {
        return juce::AiffAudioFormat::createReaderFor (stream, deleteIfFails);
    });
}
