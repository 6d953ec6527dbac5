#include "engine/samples/AiffFileFormat.h"

#include "engine/samples/ChunkWalk.h"

#include <algorithm>
#include <string>

namespace
{
// The fewest bytes an entry takes: a marker has an id, a position and a
// padded name of at least one byte; a comment a time, a marker id and a length.
constexpr juce::uint32 minMarkerBytes = 8;
constexpr juce::uint32 minCommentBytes = 8;

bool isTagAt (const juce::MemoryBlock& body, size_t at) noexcept
{
    const auto* b = static_cast<const char*> (body.getData()) + at;
    return b[0] >= 'A' && b[0] <= 'Z' && b[1] >= 'a' && b[1] <= 'z' && b[2] >= 'a' && b[2] <= 'z';
}

/** Steps over the Apple Loops category tags as JUCE's reader does: false
    where it would test a tag of which fewer than three bytes are left.
*/
bool categoriesFit (const juce::MemoryBlock& body)
{
    static constexpr const char* genres[] = { "Rock/Blues", "Electronic/Dance", "Jazz", "Urban", "World/Ethnic",
                                              "Cinematic/New Age", "Orchestral", "Country/Folk", "Experimental",
                                              "Other Genre" };
    const auto size = body.getSize();
    const auto* bytes = static_cast<const char*> (body.getData());

    for (size_t at = 0; at < size;)
    {
        if (size - at < 3)
            return false;

        // JUCE compares the tag, decoded, up to the first zero or the end.
        const std::string tag (bytes + at, std::find (bytes + at, bytes + size, 0));
        auto isGenre = false;

        if (isTagAt (body, at))
            for (const auto* genre : genres)
                isGenre = isGenre || juce::CharPointer_UTF8 (tag.c_str()).compare (juce::CharPointer_UTF8 (genre)) == 0;

        at += isGenre ? 118 : 50;

        if (at < size && bytes[at] == 0)
        {
            if (at + 52 < size && isTagAt (body, at + 50))
                at += 50;
            else if (at + 120 < size && isTagAt (body, at + 118))
                at += 118;
            else if (at + 170 < size && isTagAt (body, at + 168))
                at += 168;
        }
    }

    return true;
}

/** Whether JUCE's reader can take the chunk: marker and comment counts that
    fit in their chunk, category tags it can step over.
*/
bool aiffChunkIsReadable (const char* id, juce::uint32 length, juce::InputStream& in)
{
    if (ChunkWalk::isId (id, "cate"))
    {
        // As JUCE's reader takes it: four bytes on, up to its end or the stream's.
        juce::MemoryBlock body;
        in.skipNextBytes (4);
        in.readIntoMemoryBlock (body, (ssize_t) length - 4);
        return categoriesFit (body);
    }

    const auto isMarkers = ChunkWalk::isId (id, "MARK");

    if (! isMarkers && ! ChunkWalk::isId (id, "COMT"))
        return true;

    const auto count = (juce::uint64) (juce::uint16) in.readShortBigEndian();
    const auto least = isMarkers ? minMarkerBytes : minCommentBytes;
    return length >= 2 && count * least <= (juce::uint64) (length - 2);
}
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

    return ! ChunkWalk::allPlausible (stream, end, true, { "INST", "MARK", "COMT" }, aiffChunkIsReadable);
}

juce::AudioFormatReader* AiffFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                          bool deleteStreamIfOpeningFails)
{
    // Nothing in an AIFF file is hidden: the chunks JUCE's reader parses are judged whole.
    const auto judge = [] (juce::InputStream& stream, juce::Array<juce::int64>&) { return isRefused (stream); };

    const auto open = [this] (juce::InputStream* stream, bool deleteIfFails) {
        return juce::AiffAudioFormat::createReaderFor (stream, deleteIfFails);
    };

    return ChunkWalk::openUnlessRefused (sourceStream, deleteStreamIfOpeningFails, judge, open);
}
