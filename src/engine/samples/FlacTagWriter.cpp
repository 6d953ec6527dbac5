#include "engine/samples/FlacTagWriter.h"

#include <FLAC/metadata.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace flacTagWriter
{
namespace
{
constexpr int readBlockBytes = 64 * 1024; // metadata reads, buffered
constexpr int copyBlockBytes = 256 * 1024; // the frames, straight from the file to the target

juce::Result unsupported (const juce::String& reason)
{
    return juce::Result::fail ("Unsupported file structure for metadata writing: " + reason);
}

juce::Result writeFailed()
{
    return juce::Result::fail ("Failed to write audio data");
}

//==============================================================================
/** The source through libFLAC's stdio-like callbacks. While libFLAC writes
    the whole file, its seek to the end of the metadata (the only seek after
    the target has received bytes) is taken as the start of the frames: it is
    kept, and the stream then reports its end, so that the frames are copied
    in large blocks here instead of libFLAC's small ones.
*/
struct Source
{
    juce::InputStream& stream;
    const juce::int64* targetWritten = nullptr; // set while libFLAC writes the whole file
    juce::int64 framesStart = -1;
};

size_t readSource (void* data, size_t size, size_t count, FLAC__IOHandle handle)
{
    auto& source = *static_cast<Source*> (handle);
    auto& stream = source.stream;

    if (size == 0 || count == 0 || count > std::numeric_limits<size_t>::max() / size || source.framesStart >= 0)
        return 0;

    auto* bytes = static_cast<char*> (data);
    size_t done = 0;
    const auto wanted = size * count;

    while (done < wanted)
    {
        const auto chunk = (int) juce::jmin (wanted - done, (size_t) std::numeric_limits<int>::max());
        const auto got = stream.read (bytes + done, chunk);

        if (got <= 0)
            break;

        done += (size_t) got;
    }

    return done / size;
}

int seekSource (FLAC__IOHandle handle, FLAC__int64 offset, int whence)
{
    auto& source = *static_cast<Source*> (handle);
    auto& stream = source.stream;
    juce::int64 base = 0;

    if (whence == SEEK_CUR)
        base = stream.getPosition();
    else if (whence == SEEK_END)
        base = stream.getTotalLength();
    else if (whence != SEEK_SET)
        return -1;

    const auto position = base + (juce::int64) offset;

    if (position < 0 || position > stream.getTotalLength())
        return -1;

    if (source.targetWritten != nullptr && *source.targetWritten > 0)
    {
        source.framesStart = position;
        return 0;
    }

    return stream.setPosition (position) ? 0 : -1;
}

FLAC__int64 tellSource (FLAC__IOHandle handle)
{
    return (FLAC__int64) static_cast<Source*> (handle)->stream.getPosition();
}

int sourceAtEnd (FLAC__IOHandle handle)
{
    const auto& source = *static_cast<Source*> (handle);
    return source.framesStart >= 0 || source.stream.isExhausted() ? 1 : 0;
}

size_t refuseWrite (const void*, size_t, size_t, FLAC__IOHandle)
{
    return 0; // the source is never written
}

//==============================================================================
/** The target as libFLAC sees it. For a rewrite in place libFLAC seeks to the
    first metadata block and writes the blocks there: a forward seek is
    answered by copying the source's bytes up to that offset, so the target
    ends up as the file libFLAC thinks it is editing.
*/
struct Target
{
    juce::OutputStream& stream;
    Source* prefixSource = nullptr;
    juce::int64 written = 0;
    bool failed = false;
    bool readFailed = false;

    bool put (const void* data, size_t bytes)
    {
        if (failed || ! stream.write (data, bytes))
            failed = true;
        else
            written += (juce::int64) bytes;

        return ! failed;
    }

    /** Copies the source from its position to end (or to its end when end < 0). */
    bool copyFromSource (juce::InputStream& in, juce::int64 end)
    {
        juce::HeapBlock<char> block ((size_t) copyBlockBytes);

        for (;;)
        {
            auto wanted = (juce::int64) copyBlockBytes;

            if (end >= 0)
                wanted = juce::jmin (wanted, end - in.getPosition());

            if (wanted <= 0)
                return true;

            const auto got = in.read (block.get(), (int) wanted);

            if (got <= 0)
            {
                // The end of the file, or a read error that would cut the copy short.
                readFailed = ! in.isExhausted();
                return end < 0 && ! readFailed;
            }

            if (! put (block.get(), (size_t) got))
                return false;
        }
    }
};

size_t writeTarget (const void* data, size_t size, size_t count, FLAC__IOHandle handle)
{
    if (size == 0 || count == 0 || count > std::numeric_limits<size_t>::max() / size)
        return 0;

    return static_cast<Target*> (handle)->put (data, size * count) ? count : 0;
}

int seekTarget (FLAC__IOHandle handle, FLAC__int64 offset, int whence)
{
    auto& target = *static_cast<Target*> (handle);

    if (whence != SEEK_SET || target.prefixSource == nullptr || offset < target.written)
        return -1;

    auto& in = target.prefixSource->stream;

    if (offset > in.getTotalLength() || ! in.setPosition (target.written))
        return -1;

    return target.copyFromSource (in, offset) && target.written == offset ? 0 : -1;
}

FLAC__int64 tellTarget (FLAC__IOHandle handle)
{
    return (FLAC__int64) static_cast<Target*> (handle)->written;
}

//==============================================================================
juce::uint32 bigEndian24 (const juce::uint8* bytes)
{
    return ((juce::uint32) bytes[0] << 16) | ((juce::uint32) bytes[1] << 8) | bytes[2];
}

/** Checks every metadata block header against the file length before libFLAC
    allocates what they claim (up to 16 MiB a block). An empty reason means
    the layout is plausible.
*/
juce::String checkBlockLayout (juce::InputStream& in)
{
    const auto length = in.getTotalLength();
    juce::uint8 header[10] {};
    juce::int64 position = 0;

    if (in.read (header, 10) == 10 && std::memcmp (header, "ID3", 3) == 0)
    {
        // An ID3v2 tag before the stream marker, which libFLAC skips: 28-bit syncsafe size.
        if (((header[6] | header[7] | header[8] | header[9]) & 0x80) != 0)
            return "damaged ID3v2 tag";

        position = 10 + (((juce::int64) header[6] << 21) | ((juce::int64) header[7] << 14) | ((juce::int64) header[8] << 7) | header[9]);

        if ((header[5] & 0x10) != 0)
            position += 10; // footer
    }

    in.setPosition (position);

    if (in.read (header, 4) != 4 || std::memcmp (header, "fLaC", 4) != 0)
        return "not a FLAC stream";

    position += 4;
    int vorbisCommentBlocks = 0;

    for (bool last = false; ! last;)
    {
        in.setPosition (position);

        if (in.read (header, 4) != 4)
            return "metadata runs past the end of the file";

        last = (header[0] & 0x80) != 0;
        const auto type = header[0] & 0x7f;
        position += 4 + (juce::int64) bigEndian24 (header + 1);

        if (position > length)
            return "metadata block runs past the end of the file";

        if (type == FLAC__METADATA_TYPE_VORBIS_COMMENT && ++vorbisCommentBlocks > 1)
            return "several VORBIS_COMMENT blocks";
    }

    return {};
}

juce::String reasonFor (FLAC__Metadata_ChainStatus status)
{
    if (status == FLAC__METADATA_CHAIN_STATUS_NOT_A_FLAC_FILE)
        return "not a FLAC stream";

    if (status == FLAC__METADATA_CHAIN_STATUS_BAD_METADATA)
        return "damaged metadata block";

    if (status == FLAC__METADATA_CHAIN_STATUS_READ_ERROR || status == FLAC__METADATA_CHAIN_STATUS_SEEK_ERROR)
        return "metadata runs past the end of the file";

    if (status == FLAC__METADATA_CHAIN_STATUS_MEMORY_ALLOCATION_ERROR)
        return "metadata too large";

    return "metadata libFLAC cannot rewrite";
}

struct ChainDeleter
{
    void operator() (FLAC__Metadata_Chain* chain) const { FLAC__metadata_chain_delete (chain); }
};

struct IteratorDeleter
{
    void operator() (FLAC__Metadata_Iterator* iterator) const { FLAC__metadata_iterator_delete (iterator); }
};

/** The chain's VORBIS_COMMENT block, inserted after STREAMINFO when missing;
    nullptr when memory runs out.
*/
FLAC__StreamMetadata* commentBlockOf (FLAC__Metadata_Chain* chain)
{
    std::unique_ptr<FLAC__Metadata_Iterator, IteratorDeleter> iterator (FLAC__metadata_iterator_new());

    if (iterator == nullptr)
        return nullptr;

    FLAC__metadata_iterator_init (iterator.get(), chain);

    do
    {
        if (FLAC__metadata_iterator_get_block_type (iterator.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
            return FLAC__metadata_iterator_get_block (iterator.get());
    } while (FLAC__metadata_iterator_next (iterator.get()));

    FLAC__metadata_iterator_init (iterator.get(), chain); // at STREAMINFO, always the first block
    auto* block = FLAC__metadata_object_new (FLAC__METADATA_TYPE_VORBIS_COMMENT);

    if (block == nullptr)
        return nullptr;

    if (! FLAC__metadata_iterator_insert_block_after (iterator.get(), block))
    {
        FLAC__metadata_object_delete (block);
        return nullptr;
    }

    return block;
}

/** Sets each entry in place of every comment of its name; false on a name or
    value libFLAC refuses, or on a failed allocation.
*/
bool setEntries (FLAC__StreamMetadata* block, const juce::StringPairArray& entries)
{
    for (int i = 0; i < entries.size(); ++i)
    {
        FLAC__StreamMetadata_VorbisComment_Entry entry {};

        if (! FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair (
                &entry, entries.getAllKeys()[i].toRawUTF8(), entries.getAllValues()[i].toRawUTF8()))
            return false;

        // Takes the entry's memory (copy false), also when it fails.
        if (! FLAC__metadata_object_vorbiscomment_replace_comment (block, entry, true, false))
            return false;
    }

    return true;
}
} // namespace
} // namespace flacTagWriter

juce::Result FlacTagWriter::write (const juce::File& source, juce::OutputStream& target,
                                   const juce::StringPairArray& entries)
{
    using namespace flacTagWriter;

    auto fileStream = std::make_unique<juce::FileInputStream> (source);

    if (source.isDirectory() || ! fileStream->openedOk())
        return juce::Result::fail ("Cannot read audio file: " + source.getFullPathName());

    auto& file = *fileStream;
    juce::BufferedInputStream in (fileStream.release(), readBlockBytes, true);

    const auto layoutProblem = checkBlockLayout (in);

    if (layoutProblem.isNotEmpty())
        return unsupported (layoutProblem);

    in.setPosition (0);

    std::unique_ptr<FLAC__Metadata_Chain, ChainDeleter> chain (FLAC__metadata_chain_new());

    if (chain == nullptr)
        return unsupported ("metadata too large");

    Source sourceHandle { in };
    const FLAC__IOCallbacks sourceCallbacks { readSource, refuseWrite, seekSource, tellSource, sourceAtEnd, nullptr };

    if (! FLAC__metadata_chain_read_with_callbacks (chain.get(), &sourceHandle, sourceCallbacks))
        return unsupported (reasonFor (FLAC__metadata_chain_status (chain.get())));

    auto* block = commentBlockOf (chain.get());

    if (block == nullptr)
        return unsupported ("metadata too large");

    if (! setEntries (block, entries))
        return unsupported ("an entry that is not a valid Vorbis comment");

    // No padding: a PADDING block is another program's and stays as it is.
    constexpr FLAC__bool usePadding = false;
    Target targetHandle { target };
    const FLAC__IOCallbacks targetCallbacks { nullptr, writeTarget, seekTarget, tellTarget, nullptr, nullptr };
    bool written = false;

    if (FLAC__metadata_chain_check_if_tempfile_needed (chain.get(), usePadding))
    {
        // The whole file goes to the target: libFLAC writes the prefix and
        // the metadata, the frames follow here.
        sourceHandle.targetWritten = &targetHandle.written;
        written = FLAC__metadata_chain_write_with_callbacks_and_tempfile (
                      chain.get(), usePadding, &sourceHandle, sourceCallbacks, &targetHandle, targetCallbacks)
               && sourceHandle.framesStart >= 0 && file.setPosition (sourceHandle.framesStart)
               && targetHandle.copyFromSource (file, -1);
    }
    else
    {
        // Metadata of the same length: libFLAC writes it "in place", which
        // lands in the target after the prefix; the frames follow from the
        // same offset of the source.
        targetHandle.prefixSource = &sourceHandle;
        written = FLAC__metadata_chain_write_with_callbacks (chain.get(), usePadding, &targetHandle, targetCallbacks)
               && file.setPosition (targetHandle.written) && targetHandle.copyFromSource (file, -1);
    }

    if (targetHandle.failed)
        return writeFailed();

    if (targetHandle.readFailed)
        return juce::Result::fail ("Cannot read audio file: " + source.getFullPathName());

    if (! written)
        return unsupported (reasonFor (FLAC__metadata_chain_status (chain.get())));

    return juce::Result::ok();
}
