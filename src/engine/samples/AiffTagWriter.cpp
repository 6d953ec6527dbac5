/*
 * Rewrites an AIFF or AIFF-C file chunk by chunk, placing, replacing or leaving alone the
 * application chunk that carries the program's text. The write method first has checkLayout walk
 * the source and fill a Layout, then builds the new chunk body and hands copyChunks to the copier.
 * The walk has to be complete before copying starts, because a chunk of ours may lie after the
 * sound chunk, and its presence decides where the new one goes.
 */
#include "engine/samples/AiffTagWriter.h"

#include "engine/samples/ChunkCopier.h"
#include "engine/samples/ChunkWalk.h"

#include <cstring>
#include <limits>

namespace aiffTagWriter
{
namespace
{
using Chunk = ChunkCopier::Chunk;

constexpr bool bigEndian = true;

bool isId (const char* id, const char* name) noexcept
{
    return ChunkWalk::isId (id, name);
}

/** The source file's layout, checked before anything is written. */
struct Layout
{
    char formType[4] {};
    juce::int64 fileLength = 0;
    juce::int64 end = 0; // where the FORM chunk's chunks end
    bool hasOurs = false;
};

bool isOurs (juce::InputStream& in, const Chunk& chunk)
{
    // The signature takes four bytes; in a shorter chunk the read would run on into whatever
    // follows it.
    if (! isId (chunk.id, "APPL") || chunk.size < 4)
        return false;

    char signature[4] {};
    // Moves the stream, so a caller cannot count on the position it had before.
    return in.setPosition (chunk.body) && in.read (signature, 4) == 4 && isId (signature, AiffTagWriter::signature);
}

juce::Result checkLayout (juce::InputStream& in, const juce::File& source, Layout& layout)
{
    layout.fileLength = in.getTotalLength();
    char header[12] {};

    if (layout.fileLength < 0 || ! in.setPosition (0))
        return ChunkCopier::cannotRead (source);

    if (in.read (header, 12) != 12 || ! isId (header, "FORM")
        || ! (isId (header + 8, "AIFF") || isId (header + 8, "AIFC")))
        return ChunkCopier::unsupported ("not an AIFF or AIFF-C file");

    std::memcpy (layout.formType, header + 8, 4);
    const auto formSize = (juce::int64) juce::ByteOrder::bigEndianInt (header + 4);

    if (formSize < 4)
        return ChunkCopier::unsupported ("chunk runs past the end of the file");

    // The form size leaves out the eight bytes of its own id and size. A form claiming more than
    // the file holds is cut to the file: a size of 1000 in a file of 500 bytes gives 500, not
    // 1008.
    layout.end = juce::jmin (8 + formSize, layout.fileLength);

    bool hasCommon = false, hasSound = false;

    const auto walked = ChunkCopier::forEachChunk (in, source, bigEndian, layout.end, [&] (const Chunk& chunk) {
        hasCommon = hasCommon || isId (chunk.id, "COMM");
        hasSound = hasSound || isId (chunk.id, "SSND");
        layout.hasOurs = layout.hasOurs || isOurs (in, chunk);
        return juce::Result::ok();
    });

    if (walked.failed())
        return walked;

    if (! hasCommon)
        return ChunkCopier::unsupported ("no \"COMM\" chunk");

    if (! hasSound)
        return ChunkCopier::unsupported ("no \"SSND\" chunk");

    return juce::Result::ok();
}

/** Our application chunk's body: the signature, then the text. */
juce::MemoryBlock makeOurBody (const juce::String& document)
{
    juce::MemoryBlock body (AiffTagWriter::signature, 4);
    body.append (document.toRawUTF8(), document.getNumBytesAsUTF8());
    return body;
}

/** Sends the tagged chunks to the copier: all of them when it counts, then
    again when it writes. ours is empty when the entries leave our chunk alone.
*/
juce::Result copyChunks (juce::InputStream& in, const Layout& layout, const juce::MemoryBlock& ours,
                         ChunkCopier& copier)
{
    const auto setsOurs = ! ours.isEmpty();
    // Starts afresh on each call, so the counting pass and the writing pass make the same choices;
    // carried over, it would make the second pass leave our chunk out.
    auto placed = false;

    return copier.copyChunks (layout.end, [&] (const Chunk& chunk) {
        auto result = juce::Result::ok();

        // With no chunk of ours in the source, COMM, SSND becomes COMM, APPL, SSND: the new chunk
        // goes out first, then the sound chunk falls through to the plain copy below.
        if (setsOurs && ! placed && ! layout.hasOurs && isId (chunk.id, "SSND"))
        {
            placed = true;

            if (result = copier.putChunk ("APPL", ours); result.failed())
                return result;
        }

        // Only the first of our chunks is replaced; a later one returns here without being copied,
        // which drops it.
        if (setsOurs && isOurs (in, chunk))
        {
            if (! placed)
                result = copier.putChunk ("APPL", ours);

            placed = true;
            return result;
        }

        return copier.copy (chunk.start, chunk.next - chunk.start);
    });
}
} // namespace
} // namespace aiffTagWriter

juce::Result AiffTagWriter::write (const juce::File& source, juce::OutputStream& target, const juce::StringPairArray& entries)
{
    using namespace aiffTagWriter;

    juce::FileInputStream in (source);

    if (! in.openedOk() || ! source.existsAsFile())
        return ChunkCopier::cannotRead (source);

    Layout layout;

    if (auto result = checkLayout (in, source, layout); result.failed())
        return result;

    juce::MemoryBlock ours;

    if (entries.containsKey (programData))
    {
        const auto& document = entries[programData];

        // A chunk's size is a 32-bit field, so the margin leaves room for the signature added to
        // the text.
        if ((size_t) document.getNumBytesAsUTF8() > (size_t) std::numeric_limits<juce::uint32>::max() - 16)
            return ChunkCopier::unsupported ("document too large");

        // Holds at least the four signature bytes even when the text is empty, so an empty entry
        // still counts as one to set.
        ours = makeOurBody (document);
    }

    return ChunkCopier::writeFile (in, source, bigEndian, "FORM", layout.formType, layout.end, layout.fileLength,
                                   "too large for an AIFF file", target,
                                   [&] (ChunkCopier& copier) { return copyChunks (in, layout, ours, copier); });
}
