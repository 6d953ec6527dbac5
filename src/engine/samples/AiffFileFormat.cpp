#include "engine/samples/AiffFileFormat.h"

#include <cstring>

namespace
{
// The fewest bytes an entry takes: a marker has an id, a position and a
// padded name of at least one byte; a comment a time, a marker id and a length.
constexpr juce::uint32 minMarkerBytes = 8;
constexpr juce::uint32 minCommentBytes = 8;

bool isId (const char* id, const char* expected) noexcept
{
    return std::memcmp (id, expected, 4) == 0;
}
} // namespace

AiffFileFormat::AiffFileFormat() = default;
AiffFileFormat::~AiffFileFormat() = default;

bool AiffFileFormat::claimsMoreEntriesThanItHolds (juce::InputStream& stream)
{
    char header[12] {};

    if (stream.read (header, 12) != 12 || ! isId (header, "FORM") || ! (isId (header + 8, "AIFF") || isId (header + 8, "AIFC")))
        return false;

    // The chunks as JUCE's reader walks them: up to the end the form claims.
    const auto formLength = (juce::uint32) juce::ByteOrder::bigEndianInt (header + 4);
    const auto end = stream.getPosition() - 4 + (juce::int64) formLength;

    while (stream.getPosition() < end && ! stream.isExhausted())
    {
        char id[4] {};

        if (stream.read (id, 4) != 4)
            return false;

        const auto length = (juce::uint32) stream.readIntBigEndian();
        const auto chunkEnd = stream.getPosition() + (juce::int64) length;

        if (isId (id, "MARK") || isId (id, "COMT"))
        {
            const auto count = (juce::uint32) (juce::uint16) stream.readShortBigEndian();
            const auto least = isId (id, "MARK") ? minMarkerBytes : minCommentBytes;

            if (length < 2 || (juce::uint64) count * least > (juce::uint64) (length - 2))
                return true;
        }

        // Chunks are padded to an even size.
        if (! stream.setPosition (chunkEnd + (chunkEnd & 1)))
            return false;
    }

    return false;
}

juce::AudioFormatReader* AiffFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                          bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    const auto start = sourceStream->getPosition();
    const auto refused = claimsMoreEntriesThanItHolds (*sourceStream);
    const auto restored = sourceStream->setPosition (start);

    if (refused || ! restored)
    {
        if (deleteStreamIfOpeningFails)
            delete sourceStream;

        return nullptr;
    }

    return juce::AiffAudioFormat::createReaderFor (sourceStream, deleteStreamIfOpeningFails);
}
