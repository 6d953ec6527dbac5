#include "engine/samples/AiffTagWriter.h"

#include <cstring>
#include <limits>
#include <vector>

namespace aiffTagWriter
{
namespace
{
constexpr size_t blockBytes = 64 * 1024;

juce::Result unsupported (const char* reason)
{
    return juce::Result::fail (juce::String ("Unsupported file structure for metadata writing: ") + reason);
}

juce::Result cannotRead (const juce::File& source)
{
    return juce::Result::fail ("Cannot read audio file: " + source.getFullPathName());
}

juce::Result writeFailed()
{
    return juce::Result::fail ("Failed to write audio data");
}

bool isId (const char* id, const char* name) noexcept
{
    return std::memcmp (id, name, 4) == 0;
}

void putBigEndian32 (char* bytes, juce::uint32 value) noexcept
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = (char) ((value >> (8 * (3 - i))) & 0xff);
}

/** One chunk: its header at start, its body at body, the next chunk at next
    (past the pad byte the source has after an odd body).
*/
struct Chunk
{
    char id[4] {};
    juce::uint32 size = 0;
    juce::int64 start = 0, body = 0, next = 0;
};

/** The source file's layout, checked before anything is written. */
struct Layout
{
    char formType[4] {};
    juce::int64 fileLength = 0;
    juce::int64 end = 0; // where the FORM chunk's chunks end
    bool hasOurs = false;
};

bool readChunk (juce::InputStream& in, const juce::File& source, juce::int64 position, juce::int64 end,
                Chunk& chunk, juce::Result& result)
{
    char header[8] {};

    if (! in.setPosition (position) || in.read (header, 8) != 8)
    {
        result = cannotRead (source);
        return false;
    }

    std::memcpy (chunk.id, header, 4);
    chunk.size = juce::ByteOrder::bigEndianInt (header + 4);
    chunk.start = position;
    chunk.body = position + 8;

    if ((juce::int64) chunk.size > end - chunk.body)
    {
        result = unsupported ("chunk runs past the end of the file");
        return false;
    }

    // An odd body is followed by a pad byte, unless the file ends first.
    const auto pad = (chunk.size & 1) != 0 && chunk.body + chunk.size < end ? 1 : 0;
    chunk.next = chunk.body + chunk.size + pad;
    return true;
}

bool isOurs (juce::InputStream& in, const Chunk& chunk)
{
    if (! isId (chunk.id, "APPL") || chunk.size < 4)
        return false;

    char signature[4] {};
    return in.setPosition (chunk.body) && in.read (signature, 4) == 4 && isId (signature, AiffTagWriter::signature);
}

juce::Result checkLayout (juce::InputStream& in, const juce::File& source, Layout& layout)
{
    layout.fileLength = in.getTotalLength();
    char header[12] {};

    if (layout.fileLength < 0 || ! in.setPosition (0))
        return cannotRead (source);

    if (in.read (header, 12) != 12 || ! isId (header, "FORM")
        || ! (isId (header + 8, "AIFF") || isId (header + 8, "AIFC")))
        return unsupported ("not an AIFF or AIFF-C file");

    std::memcpy (layout.formType, header + 8, 4);
    const auto formSize = (juce::int64) juce::ByteOrder::bigEndianInt (header + 4);

    if (formSize < 4)
        return unsupported ("chunk runs past the end of the file");

    layout.end = juce::jmin (8 + formSize, layout.fileLength);

    bool hasCommon = false, hasSound = false;
    auto result = juce::Result::ok();

    for (juce::int64 position = 12; position + 8 <= layout.end;)
    {
        Chunk chunk;

        if (! readChunk (in, source, position, layout.end, chunk, result))
            return result;

        hasCommon = hasCommon || isId (chunk.id, "COMM");
        hasSound = hasSound || isId (chunk.id, "SSND");
        layout.hasOurs = layout.hasOurs || isOurs (in, chunk);
        position = chunk.next;
    }

    if (! hasCommon)
        return unsupported ("no \"COMM\" chunk");

    if (! hasSound)
        return unsupported ("no \"SSND\" chunk");

    return juce::Result::ok();
}

/** Where the copy goes: nowhere while its size is counted, then the target. */
class Sink
{
public:
    Sink (juce::InputStream& input, const juce::File& sourceFile, juce::OutputStream* output)
        : in (input), source (sourceFile), target (output)
    {
        if (target != nullptr)
            block.resize (blockBytes);
    }

    juce::Result put (const void* data, size_t size)
    {
        written += size;
        return target == nullptr || target->write (data, size) ? juce::Result::ok() : writeFailed();
    }

    /** Copies the source's bytes [from, from + size). */
    juce::Result copy (juce::int64 from, juce::int64 size)
    {
        if (target == nullptr)
        {
            written += (juce::uint64) size;
            return juce::Result::ok();
        }

        if (! in.setPosition (from))
            return cannotRead (source);

        while (size > 0)
        {
            const auto part = (int) juce::jmin (size, (juce::int64) block.size());

            if (in.read (block.data(), part) != part)
                return cannotRead (source);

            if (auto result = put (block.data(), (size_t) part); result.failed())
                return result;

            size -= part;
        }

        return juce::Result::ok();
    }

    juce::uint64 written = 0;

private:
    juce::InputStream& in;
    const juce::File& source;
    juce::OutputStream* target;
    std::vector<char> block;
};

/** Our application chunk, its pad byte included. */
juce::MemoryBlock makeOurChunk (const juce::String& document)
{
    const auto textBytes = document.getNumBytesAsUTF8();
    const auto size = 4 + textBytes;
    juce::MemoryBlock chunk (8 + size + (size & 1), true);
    auto* bytes = static_cast<char*> (chunk.getData());
    std::memcpy (bytes, "APPL", 4);
    putBigEndian32 (bytes + 4, (juce::uint32) size);
    std::memcpy (bytes + 8, AiffTagWriter::signature, 4);
    std::memcpy (bytes + 12, document.toRawUTF8(), textBytes);
    return chunk;
}

/** Sends the tagged chunks to the sink: all of them when it counts, then
    again when it writes. ours is empty when the entries leave our chunk alone.
*/
juce::Result copyChunks (juce::InputStream& in, const juce::File& source, const Layout& layout,
                         const juce::MemoryBlock& ours, Sink& sink)
{
    const auto setsOurs = ! ours.isEmpty();
    auto placed = false;
    auto result = juce::Result::ok();
    juce::int64 position = 12;

    for (; position + 8 <= layout.end;)
    {
        Chunk chunk;

        if (! readChunk (in, source, position, layout.end, chunk, result))
            return result;

        if (setsOurs && ! placed && ! layout.hasOurs && isId (chunk.id, "SSND"))
        {
            placed = true;

            if (result = sink.put (ours.getData(), ours.getSize()); result.failed())
                return result;
        }

        if (setsOurs && isOurs (in, chunk))
        {
            if (! placed)
                result = sink.put (ours.getData(), ours.getSize());

            placed = true;
        }
        else
        {
            result = sink.copy (chunk.start, chunk.next - chunk.start);
        }

        if (result.failed())
            return result;

        position = chunk.next;
    }

    // Fewer bytes than a chunk header before the FORM chunk's end.
    return sink.copy (position, layout.end - position);
}
} // namespace
} // namespace aiffTagWriter

juce::Result AiffTagWriter::write (const juce::File& source, juce::OutputStream& target, const juce::StringPairArray& entries)
{
    using namespace aiffTagWriter;

    juce::FileInputStream in (source);

    if (! in.openedOk() || ! source.existsAsFile())
        return cannotRead (source);

    Layout layout;

    if (auto result = checkLayout (in, source, layout); result.failed())
        return result;

    juce::MemoryBlock ours;

    if (entries.containsKey (programData))
    {
        const auto& document = entries[programData];

        if ((size_t) document.getNumBytesAsUTF8() > (size_t) std::numeric_limits<juce::uint32>::max() - 16)
            return unsupported ("document too large");

        ours = makeOurChunk (document);
    }

    // The FORM size comes first, so the copy is counted before it is made.
    Sink counter (in, source, nullptr);

    if (auto result = copyChunks (in, source, layout, ours, counter); result.failed())
        return result;

    const auto formSize = 4 + counter.written;

    if (formSize > std::numeric_limits<juce::uint32>::max())
        return unsupported ("too large for an AIFF file");

    char header[12] {};
    std::memcpy (header, "FORM", 4);
    putBigEndian32 (header + 4, (juce::uint32) formSize);
    std::memcpy (header + 8, layout.formType, 4);

    Sink sink (in, source, &target);

    if (auto result = sink.put (header, 12); result.failed())
        return result;

    if (auto result = copyChunks (in, source, layout, ours, sink); result.failed())
        return result;

    // Whatever follows the FORM chunk in the file stays after it.
    if (auto result = sink.copy (layout.end, layout.fileLength - layout.end); result.failed())
        return result;

    // No flush: a file stream's flush is an fsync, which its owner does once
    // when it syncs the file before replacing the source.
    return juce::Result::ok();
}
