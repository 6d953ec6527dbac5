/*
 * Rebuilds a chunked audio file by running one routine over it twice, first to count bytes and
 * then to write them. writeFile makes a copier without a target, lets sendChunks fill it, and
 * takes the outer size from its tally; a second copier with the real output then repeats the same
 * calls. Chunk walking is shared by both passes: forEachChunk reads and checks each header and
 * hands it to a visitor, which decides what is copied or replaced.
 */
#include "engine/samples/ChunkCopier.h"

#include <cstring>
#include <limits>

namespace chunkCopier
{
namespace
{
constexpr size_t blockBytes = 64 * 1024;
} // namespace
} // namespace chunkCopier

ChunkCopier::ChunkCopier (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian,
                          juce::OutputStream* output)
    : in (input), source (sourceFile), bigEndian (isBigEndian), target (output)
{
    // A counting copier never touches the block, so it gets none.
    if (target != nullptr)
        block.resize (chunkCopier::blockBytes);
}

juce::Result ChunkCopier::put (const void* data, size_t size)
{
    // Both modes tally here before any write, so the two passes reach the same total for the same
    // calls.
    written += size;
    return target == nullptr || target->write (data, size) ? juce::Result::ok() : writeFailed();
}

juce::Result ChunkCopier::copy (juce::int64 from, juce::int64 size)
{
    // Counting neither seeks nor reads, so a body that cannot be read fails only in the writing
    // pass.
    if (target == nullptr)
    {
        written += (juce::uint64) size;
        return juce::Result::ok();
    }

    if (! in.setPosition (from))
        return cannotRead (source);

    while (size > 0)
    {
        // The last part is whatever is left: 150000 bytes go as 65536, 65536 and 18928.
        const auto part = (int) juce::jmin (size, (juce::int64) block.size());

        if (in.read (block.data(), part) != part)
            return cannotRead (source);

        if (auto result = put (block.data(), (size_t) part); result.failed())
            return result;

        size -= part;
    }

    return juce::Result::ok();
}

juce::Result ChunkCopier::putChunk (const char* id, const juce::MemoryBlock& body)
{
    char header[8] {};
    std::memcpy (header, id, 4);
    // The size field leaves out the pad byte: a 5-byte body is stored as size 5 but passes on 8 +
    // 5 + 1 = 14 bytes.
    putSize (header + 4, (juce::uint32) body.getSize(), bigEndian);
    const char pad = 0;

    auto result = put (header, 8);

    if (result.wasOk())
        result = put (body.getData(), body.getSize());

    if (result.wasOk() && (body.getSize() & 1) != 0)
        result = put (&pad, 1);

    return result;
}

juce::Result ChunkCopier::copyChunks (juce::int64 end, const Visit& visit)
{
    // Starts at the first chunk's place, so that with no chunk visited everything from there to
    // end is still copied. Afterwards it holds the last chunk's next: with next at 44 and end at
    // 47, the final copy sends 3 bytes.
    juce::int64 position = headerBytes;
    const auto result = forEachChunk (in, source, bigEndian, end, [&visit, &position] (const Chunk& chunk) {
        position = chunk.next;
        return visit (chunk);
    });

    if (result.failed())
        return result;

    // Fewer bytes than a chunk header before the outer chunk's end.
    return copy (position, end - position);
}

juce::Result ChunkCopier::forEachChunk (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian,
                                        juce::int64 end, const Visit& visit)
{
    auto result = juce::Result::ok();

    // Goes on only while a whole 8-byte header fits before end, which also keeps the body start
    // that readChunk derives from passing end.
    for (juce::int64 position = headerBytes; position + 8 <= end;)
    {
        Chunk chunk;

        if (! readChunk (input, sourceFile, isBigEndian, position, end, chunk, result))
            return result;

        if (result = visit (chunk); result.failed())
            return result;

        position = chunk.next;
    }

    return result;
}

juce::Result ChunkCopier::writeFile (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian,
                                     const char* outerId, const char* formType, juce::int64 end,
                                     juce::int64 fileLength, const char* tooLarge, juce::OutputStream& output,
                                     const std::function<juce::Result (ChunkCopier&)>& sendChunks)
{
    // The outer size comes first, so the copy is counted before it is made.
    ChunkCopier counter (input, sourceFile, isBigEndian, nullptr);

    if (auto result = sendChunks (counter); result.failed())
        return result;

    // The outer size covers the 4-byte form type and the chunks, but not the outer id and the size
    // field: 100 bytes of chunks give 104, in an outer chunk 112 bytes long.
    const auto outerSize = 4 + counter.getBytesWritten();

    if (outerSize > std::numeric_limits<juce::uint32>::max())
        return unsupported (tooLarge);

    char header[headerBytes] {};
    std::memcpy (header, outerId, 4);
    putSize (header + 4, (juce::uint32) outerSize, isBigEndian);
    std::memcpy (header + 8, formType, 4);

    ChunkCopier copier (input, sourceFile, isBigEndian, &output);

    if (auto result = copier.put (header, (size_t) headerBytes); result.failed())
        return result;

    // sendChunks must send the same number of bytes as it did to the counter, since the size
    // already written depends on it.
    if (auto result = sendChunks (copier); result.failed())
        return result;

    // Whatever follows the outer chunk in the file stays after it. No flush:
    // a file stream's flush is an fsync, which its owner does once when it
    // syncs the file before replacing the source.
    return copier.copy (end, fileLength - end);
}

juce::Result ChunkCopier::unsupported (const char* reason)
{
    return juce::Result::fail (juce::String ("Unsupported file structure for metadata writing: ") + reason);
}

juce::Result ChunkCopier::cannotRead (const juce::File& sourceFile)
{
    return juce::Result::fail ("Cannot read audio file: " + sourceFile.getFullPathName());
}

juce::Result ChunkCopier::writeFailed()
{
    return juce::Result::fail ("Failed to write audio data");
}

juce::uint32 ChunkCopier::readSize (const char* bytes, bool isBigEndian) noexcept
{
    return isBigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
}

void ChunkCopier::putSize (char* bytes, juce::uint32 value, bool isBigEndian) noexcept
{
    // The shift picks the byte for each place: 0x01020304 becomes 01 02 03 04 in big-endian order
    // and 04 03 02 01 in little-endian order.
    for (int i = 0; i < 4; ++i)
        bytes[i] = (char) ((value >> (8 * (isBigEndian ? 3 - i : i))) & 0xff);
}

bool ChunkCopier::readChunk (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian, juce::int64 position,
                             juce::int64 end, Chunk& chunk, juce::Result& result)
{
    char header[8] {};

    // Seeks for every header, so a visitor may leave the stream anywhere.
    if (! input.setPosition (position) || input.read (header, 8) != 8)
    {
        result = cannotRead (sourceFile);
        return false;
    }

    std::memcpy (chunk.id, header, 4);
    chunk.size = readSize (header + 4, isBigEndian);
    chunk.start = position;
    chunk.body = position + 8;

    // Compared in 64 bits, so sizes of 2 GiB and more do not turn negative.
    if ((juce::int64) chunk.size > end - chunk.body)
    {
        result = unsupported ("chunk runs past the end of the file");
        return false;
    }

    // An odd body is followed by a pad byte, unless the file ends first.
    const auto pad = (chunk.size & 1) != 0 && chunk.body + chunk.size < end ? 1 : 0;
    // With the body at 20 and size 5, next is 26 when end lies beyond 25, and 25 when end is 25;
    // it never passes end.
    chunk.next = chunk.body + chunk.size + pad;
    return true;
}
