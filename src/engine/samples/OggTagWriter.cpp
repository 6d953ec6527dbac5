#include "engine/samples/OggTagWriter.h"

#include <vorbis/codec.h>

#include <cstring>
#include <functional>
#include <vector>

namespace oggTagWriter
{
namespace
{
constexpr int readBlockBytes = 128 * 1024;
// Header packets are assembled in memory; a comment header with cover art
// stays far below this, a hostile "header" of the whole file does not.
constexpr juce::int64 maxHeaderBytes = 16 * 1024 * 1024;

juce::Result unsupported (const juce::String& reason)
{
    return juce::Result::fail ("Unsupported file structure for metadata writing: " + reason);
}

juce::Result writeFailed()
{
    return juce::Result::fail ("Failed to write audio data");
}

/** libogg's and libvorbis's states, cleared however the write ends. */
struct Codec
{
    Codec()
    {
        ogg_sync_init (&sync);
        vorbis_info_init (&info);
        vorbis_comment_init (&comments);
        vorbis_comment_init (&newComments);
    }

    ~Codec()
    {
        if (inputInitialised)
            ogg_stream_clear (&input);

        if (outputInitialised)
            ogg_stream_clear (&output);

        vorbis_comment_clear (&newComments);
        vorbis_comment_clear (&comments);
        vorbis_info_clear (&info);
        ogg_sync_clear (&sync);
    }

    ogg_sync_state sync {};
    ogg_stream_state input {}, output {};
    bool inputInitialised = false, outputInitialised = false;
    vorbis_info info {};
    vorbis_comment comments {}, newComments {};

    JUCE_DECLARE_NON_COPYABLE (Codec)
};

/** Pages of the source, read in blocks. next() gives 1 for a page, 0 at a
    clean end, or a negative value with reason set.
*/
struct PageReader
{
    juce::InputStream& in;
    ogg_sync_state& sync;
    juce::String reason;
    bool atEnd = false;

    int next (ogg_page& page)
    {
        for (;;)
        {
            const auto result = ogg_sync_pageout (&sync, &page);

            if (result == 1)
                return 1;

            if (result < 0)
            {
                // libogg skipped bytes: garbage between pages or a page whose checksum fails.
                reason = "damaged page";
                return -1;
            }

            if (atEnd)
            {
                if (sync.fill > sync.returned)
                {
                    reason = "truncated page at the end of the file";
                    return -1;
                }

                return 0;
            }

            auto* buffer = ogg_sync_buffer (&sync, readBlockBytes);

            if (buffer == nullptr)
            {
                reason = "damaged page";
                return -1;
            }

            const auto got = in.read (buffer, readBlockBytes);

            if (got <= 0)
                atEnd = true;
            else
                ogg_sync_wrote (&sync, got);
        }
    }
};

/** The audio pages after the headers: the bytes libogg has buffered beyond
    them, then the rest of the source. Each page's layout is checked (capture
    pattern, version, lengths within the file) but not its checksum, since the
    page is copied, not decoded; a page that gets a new sequence number is
    checked before its checksum is computed anew. next() as PageReader's.
*/
struct AudioPages
{
    AudioPages (juce::InputStream& source, const ogg_sync_state& sync) : in (source)
    {
        const auto left = (size_t) juce::jmax (0, sync.fill - sync.returned);
        buffer.resize (juce::jmax ((size_t) capacity, left));
        if (left > 0)
            std::memcpy (buffer.data(), sync.data + sync.returned, left);
        end = left;
    }

    static constexpr int capacity = readBlockBytes + 65536; // a block and the largest page

    juce::InputStream& in;
    std::vector<unsigned char> buffer;
    size_t start = 0, end = 0;
    bool atEnd = false;
    bool readFailed = false;
    juce::String reason;

    /** Called before the buffer moves its bytes, which invalidates the pages
        returned so far; false stops the reading (a failed write).
    */
    std::function<bool()> beforeRefill;

    int next (ogg_page& page)
    {
        for (;;)
        {
            auto* data = buffer.data() + start;
            const auto available = end - start;

            if (available >= 27)
            {
                if (std::memcmp (data, "OggS", 4) != 0 || data[4] != 0)
                {
                    reason = "damaged page";
                    return -1;
                }

                const auto headerLength = (size_t) 27 + data[26];

                if (available >= headerLength)
                {
                    size_t bodyLength = 0;

                    for (auto i = (size_t) 27; i < headerLength; ++i)
                        bodyLength += data[i];

                    if (available >= headerLength + bodyLength)
                    {
                        page.header = data;
                        page.header_len = (long) headerLength;
                        page.body = data + headerLength;
                        page.body_len = (long) bodyLength;
                        start += headerLength + bodyLength;
                        return 1;
                    }
                }
            }

            if (atEnd)
            {
                if (available > 0)
                {
                    reason = "truncated page at the end of the file";
                    return -1;
                }

                return 0;
            }

            if (beforeRefill != nullptr && ! beforeRefill())
                return -2;

            std::memmove (buffer.data(), data, available);
            start = 0;
            end = available;
            const auto got = in.read (buffer.data() + end, (int) juce::jmin ((size_t) readBlockBytes, buffer.size() - end));

            if (got <= 0)
            {
                atEnd = true;
                readFailed = ! in.isExhausted(); // a read error, not the end of the file
            }
            else
            {
                end += (size_t) got;
            }
        }
    }
};

/** Whether the page's stored checksum is the one libogg computes for it. */
bool checksumHolds (ogg_page& page)
{
    unsigned char stored[4];
    std::memcpy (stored, page.header + 22, 4);
    ogg_page_checksum_set (&page);
    return std::memcmp (stored, page.header + 22, 4) == 0;
}

bool writePage (juce::OutputStream& target, const ogg_page& page)
{
    return target.write (page.header, (size_t) page.header_len) && target.write (page.body, (size_t) page.body_len);
}

/** A field name as Vorbis comments allow it: printable ASCII without "=". */
bool isValidFieldName (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    for (auto c : name)
        if (c < 0x20 || c > 0x7d || c == '=')
            return false;

    return true;
}

/** Whether the comment's field name (up to "=") is name, ignoring ASCII case; name is ASCII. */
bool fieldNameMatches (const char* comment, const juce::String& name)
{
    const auto* key = name.toRawUTF8();
    size_t i = 0;

    for (; comment[i] != 0 && comment[i] != '='; ++i)
        if (key[i] == 0 || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) comment[i]) != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) key[i]))
            return false;

    return key[i] == 0;
}

juce::uint32 littleEndian32 (const unsigned char* bytes)
{
    return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16)
         | ((juce::uint32) bytes[3] << 24);
}

/** The new comment header: the source's comments in order with ours in place
    of the first of each name (the rest of that name dropped), ours not yet
    there appended, then the source's own vendor bytes put back in place of
    libvorbis's. Empty with reason set when it cannot be built.
*/
juce::MemoryBlock buildCommentHeader (Codec& codec, const juce::MemoryBlock& original,
                                      const juce::StringPairArray& entries, juce::String& reason)
{
    auto& source = codec.comments;
    auto& rebuilt = codec.newComments;
    const auto keys = entries.getAllKeys();
    const auto values = entries.getAllValues();
    juce::Array<bool> placed;
    placed.insertMultiple (0, false, keys.size());

    for (const auto& key : keys)
    {
        if (! isValidFieldName (key))
        {
            reason = "an entry that is not a valid Vorbis comment";
            return {};
        }
    }

    for (int i = 0; i < source.comments; ++i)
    {
        const char* comment = source.user_comments[i];

        // vorbis_comment_add copies up to a NUL; such a comment would not survive.
        if ((int) std::strlen (comment) != source.comment_lengths[i])
        {
            reason = "a comment with a NUL byte";
            return {};
        }

        int match = -1;

        for (int k = 0; k < keys.size() && match < 0; ++k)
            if (fieldNameMatches (comment, keys[k]))
                match = k;

        if (match < 0)
        {
            vorbis_comment_add (&rebuilt, comment);
        }
        else if (! placed[match])
        {
            vorbis_comment_add_tag (&rebuilt, keys[match].toRawUTF8(), values[match].toRawUTF8());
            placed.set (match, true);
        }
    }

    for (int k = 0; k < keys.size(); ++k)
        if (! placed[k])
            vorbis_comment_add_tag (&rebuilt, keys[k].toRawUTF8(), values[k].toRawUTF8());

    ogg_packet packet {};

    if (vorbis_commentheader_out (&rebuilt, &packet) != 0 || packet.bytes < 11)
    {
        ogg_packet_clear (&packet);
        reason = "comment header too large";
        return {};
    }

    // Both packets start with 0x03 "vorbis" and a 32-bit vendor length;
    // vorbis_synthesis_headerin has checked the source's against its size.
    const auto* oldBytes = static_cast<const unsigned char*> (original.getData());
    const auto oldEnd = (size_t) 11 + littleEndian32 (oldBytes + 7);
    const auto newEnd = (size_t) 11 + littleEndian32 (packet.packet + 7);
    juce::MemoryBlock header;

    if (oldEnd <= original.getSize() && newEnd <= (size_t) packet.bytes)
    {
        header.append (packet.packet, 7);
        header.append (oldBytes + 7, oldEnd - 7);
        header.append (packet.packet + newEnd, (size_t) packet.bytes - newEnd);
    }
    else
    {
        reason = "damaged Vorbis header";
    }

    ogg_packet_clear (&packet);
    return header;
}
} // namespace
} // namespace oggTagWriter

juce::Result OggTagWriter::write (const juce::File& source, juce::OutputStream& target,
                                  const juce::StringPairArray& entries)
{
    using namespace oggTagWriter;

    juce::FileInputStream in (source);

    if (source.isDirectory() || ! in.openedOk())
        return juce::Result::fail ("Cannot read audio file: " + source.getFullPathName());

    Codec codec;
    PageReader pages { in, codec.sync, {}, false };
    ogg_page page {};

    auto result = pages.next (page);

    if (result < 0)
        return unsupported (pages.reason);

    if (result == 0)
        return unsupported ("no Ogg page");

    if (ogg_page_bos (&page) == 0)
        return unsupported ("the first page does not begin a stream");

    const auto serial = ogg_page_serialno (&page);

    if (ogg_stream_init (&codec.input, serial) != 0)
        return unsupported ("damaged page");

    codec.inputInitialised = true;

    // The three header packets, from the first page on.
    juce::MemoryBlock headers[3];
    int headerCount = 0;
    juce::int64 headerBytes = 0;
    bool endOfStream = false;

    for (bool firstPage = true;; firstPage = false)
    {
        if (ogg_page_serialno (&page) != serial || (! firstPage && ogg_page_bos (&page) != 0))
            return unsupported ("several logical streams");

        headerBytes += page.header_len + page.body_len;

        if (headerBytes > maxHeaderBytes)
            return unsupported ("Vorbis headers larger than 16 MiB");

        if (ogg_stream_pagein (&codec.input, &page) != 0)
            return unsupported ("damaged page");

        endOfStream = ogg_page_eos (&page) != 0;
        ogg_packet packet {};

        while (headerCount < 3)
        {
            const auto got = ogg_stream_packetout (&codec.input, &packet);

            if (got == 0)
                break;

            if (got < 0)
                return unsupported ("damaged page");

            if (headerCount == 0 && vorbis_synthesis_idheader (&packet) != 1)
                return unsupported ("not a Vorbis stream");

            if (vorbis_synthesis_headerin (&codec.info, &codec.comments, &packet) != 0)
                return unsupported ("damaged Vorbis header");

            headers[headerCount++].replaceAll (packet.packet, (size_t) packet.bytes);
        }

        if (headerCount == 3)
        {
            // The first audio packet must begin a page of its own.
            if (ogg_stream_packetpeek (&codec.input, nullptr) != 0)
                return unsupported ("audio on a header page");

            break;
        }

        if (endOfStream)
            return unsupported ("incomplete Vorbis headers");

        result = pages.next (page);

        if (result < 0)
            return unsupported (pages.reason);

        if (result == 0)
            return unsupported ("incomplete Vorbis headers");
    }

    juce::String reason;
    auto commentHeader = buildCommentHeader (codec, headers[1], entries, reason);

    if (reason.isNotEmpty())
        return unsupported (reason);

    // The header pages anew: the identification header alone, then the
    // comment and setup headers, flushed so that audio starts a new page.
    if (ogg_stream_init (&codec.output, serial) != 0)
        return unsupported ("damaged page");

    codec.outputInitialised = true;
    juce::MemoryBlock* outgoing[] = { &headers[0], &commentHeader, &headers[2] };
    juce::uint32 headerPages = 0;

    for (int i = 0; i < 3; ++i)
    {
        ogg_packet packet {};
        packet.packet = static_cast<unsigned char*> (outgoing[i]->getData());
        packet.bytes = (long) outgoing[i]->getSize();
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.e_o_s = (i == 2 && endOfStream) ? 1 : 0;
        packet.granulepos = 0;
        packet.packetno = i;

        if (ogg_stream_packetin (&codec.output, &packet) != 0)
            return unsupported ("damaged Vorbis header");

        if (i == 1)
            continue; // the comment header shares pages with the setup header

        ogg_page outPage {};

        while (ogg_stream_flush (&codec.output, &outPage) != 0)
        {
            if (! writePage (target, outPage))
                return writeFailed();

            ++headerPages;
        }
    }

    // The audio pages as they are; only their sequence numbers follow the new
    // header page count.
    juce::uint32 shift = 0;
    AudioPages audioPages (in, codec.sync);

    // Consecutive pages lie back to back in the buffer: they are written as
    // one run, up to the next refill.
    const unsigned char* runStart = nullptr;
    size_t runLength = 0;
    bool writeOk = true;

    const auto flushRun = [&] {
        writeOk = writeOk && (runLength == 0 || target.write (runStart, runLength));
        runLength = 0;
        return writeOk;
    };

    audioPages.beforeRefill = flushRun;

    for (bool firstAudioPage = true;; firstAudioPage = false)
    {
        result = audioPages.next (page);

        if (! writeOk)
            return writeFailed();

        if (audioPages.readFailed)
            return juce::Result::fail ("Cannot read audio file: " + source.getFullPathName());

        if (result < 0)
            return unsupported (audioPages.reason);

        if (result == 0)
            break;

        if (ogg_page_bos (&page) != 0)
            return unsupported (endOfStream ? "chained streams" : "several logical streams");

        if (ogg_page_serialno (&page) != serial)
            return unsupported ("several logical streams");

        if (endOfStream)
            return unsupported ("pages after the end of the stream");

        const auto sequence = (juce::uint32) ogg_page_pageno (&page);

        if (firstAudioPage)
        {
            if (ogg_page_continued (&page) != 0)
                return unsupported ("audio on a header page");

            shift = headerPages - sequence;
        }

        if (shift != 0)
        {
            if (! checksumHolds (page))
                return unsupported ("damaged page");

            const auto renumbered = sequence + shift;

            for (int b = 0; b < 4; ++b)
                page.header[18 + b] = (unsigned char) (renumbered >> (8 * b));

            ogg_page_checksum_set (&page);
        }

        endOfStream = ogg_page_eos (&page) != 0;

        if (runLength == 0 || page.header != runStart + runLength)
        {
            if (! flushRun())
                return writeFailed();

            runStart = page.header;
        }

        runLength += (size_t) (page.header_len + page.body_len);
    }

    return flushRun() ? juce::Result::ok() : writeFailed();
}
