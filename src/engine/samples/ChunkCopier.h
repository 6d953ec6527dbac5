#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The chunk-by-chunk copy under the WAV (RIFF, little-endian sizes) and AIFF
    (FORM, big-endian sizes) tag writers: reads and checks chunk headers, and
    sends bytes either nowhere, only counting them, or to the target, so a
    writer can count its outer chunk's size before it writes the header that
    holds it.

    Any thread; copies in blocks of 64 KiB.
*/
class ChunkCopier
{
public:
    /** One chunk: its header at start, its body at body, the next chunk at
        next (past the pad byte the source has after an odd body).
    */
    struct Chunk
    {
        char id[4] {};
        juce::uint32 size = 0;
        juce::int64 start = 0, body = 0, next = 0;
    };

    /** Judges or copies one chunk; a failure stops the walk. */
    using Visit = std::function<juce::Result (const Chunk&)>;

    /** A copier from input (opened on sourceFile) to output, or one that
        only counts what it is given when output is nullptr.
    */
    ChunkCopier (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian, juce::OutputStream* output);

    /** Passes bytes on. */
    juce::Result put (const void* data, size_t size);

    /** Copies the source's bytes [from, from + size). */
    juce::Result copy (juce::int64 from, juce::int64 size);

    /** A chunk header in the file's byte order, the body, and a pad byte
        after an odd body.
    */
    juce::Result putChunk (const char* id, const juce::MemoryBlock& body);

    /** Visits the chunks from just after the outer header up to end, then
        copies the bytes too few for a chunk header that are left before end.
    */
    juce::Result copyChunks (juce::int64 end, const Visit& visit);

    /** The bytes passed on so far. */
    juce::uint64 getBytesWritten() const noexcept { return written; }

    /** Visits every chunk from just after the outer header up to end; fails
        at the first chunk running past end or the first failed visit.
    */
    static juce::Result forEachChunk (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian, juce::int64 end,
                                      const Visit& visit);

    /** Writes output as the outer chunk outerId of formType holding what
        sendChunks sends its copier (called twice: to count, then to write),
        followed by whatever the source has in [end, fileLength). Fails with
        "Unsupported file structure for metadata writing: " and tooLarge when
        the outer size would not fit in 32 bits.
    */
    static juce::Result writeFile (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian, const char* outerId,
                                   const char* formType, juce::int64 end, juce::int64 fileLength, const char* tooLarge,
                                   juce::OutputStream& output,
                                   const std::function<juce::Result (ChunkCopier&)>& sendChunks);

    /** The tag writers' failures. */
    static juce::Result unsupported (const char* reason);
    static juce::Result cannotRead (const juce::File& sourceFile);
    static juce::Result writeFailed();

    /** A 32-bit size in the file's byte order. */
    static juce::uint32 readSize (const char* bytes, bool isBigEndian) noexcept;
    static void putSize (char* bytes, juce::uint32 value, bool isBigEndian) noexcept;

    /** Where the outer header ends and the first chunk starts. */
    static constexpr juce::int64 headerBytes = 12;

private:
    static bool readChunk (juce::InputStream& input, const juce::File& sourceFile, bool isBigEndian, juce::int64 position,
                           juce::int64 end, Chunk& chunk, juce::Result& result);

    juce::InputStream& in;
    const juce::File& source;
    const bool bigEndian;
    juce::OutputStream* target;
    std::vector<char> block;
    juce::uint64 written = 0;
};
