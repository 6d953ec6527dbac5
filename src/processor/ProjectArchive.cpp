#include "processor/ProjectArchive.h"

#include "model/AtomicFile.h"
#include "model/CheckedOutputStream.h"
#include "model/LockedTemporary.h"
#include "model/Utf8Text.h"

#include <cstring>

namespace
{
/** The UTF-8 bytes of text with every LF that follows no CR turned into
    CRLF. Works on bytes (CR and LF never occur inside a multi-byte
    sequence) into a block sized once, so the time is linear in the length.
*/
juce::MemoryBlock crlfBytes (const juce::String& text)
{
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + text.getNumBytesAsUTF8();

    size_t added = 0;

    for (const auto* p = begin; p != end; ++p)
        if (*p == '\n' && (p == begin || p[-1] != '\r'))
            ++added;

    juce::MemoryBlock block ((size_t) (end - begin) + added);
    auto* out = static_cast<char*> (block.getData());

    for (const auto* p = begin; p != end;)
    {
        const auto* lineFeed = static_cast<const char*> (std::memchr (p, '\n', (size_t) (end - p)));
        const auto* runEnd = lineFeed != nullptr ? lineFeed : end;

        std::memcpy (out, p, (size_t) (runEnd - p));
        out += runEnd - p;

        if (lineFeed == nullptr)
            break;

        if (lineFeed == begin || lineFeed[-1] != '\r')
            *out++ = '\r';

        *out++ = '\n';
        p = lineFeed + 1;
    }

    return block;
}
} // namespace

void ProjectArchive::computeProjectSignature (const juce::String& key, juce::String& out, const juce::String& text)
{
    const auto hash = static_cast<juce::uint64> ((text + key).hashCode64());
    out = (juce::String (hash) + juce::String::repeatedString ("0", signatureLength)).substring (0, signatureLength);
}

bool ProjectArchive::verifyProjectSignature (const juce::String& key, const juce::String& content)
{
    const auto count = content.length();
    const auto bodyLength = juce::jmax (0, count - signatureLength);

    juce::String expected;
    computeProjectSignature (key, expected, content.substring (0, bodyLength));
    return expected == content.substring (bodyLength);
}

juce::String ProjectArchive::toCrlf (const juce::String& text)
{
    const auto bytes = crlfBytes (text);
    const auto* start = static_cast<const char*> (bytes.getData());
    return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + bytes.getSize()));
}

juce::Result ProjectArchive::writeProjectState (const juce::File& target, const juce::String& document,
                                                const juce::String& key, const StreamOpener& openStream)
{
    juce::String signature;
    computeProjectSignature (key, signature, document);

    const auto bytes = crlfBytes (document + signature);
    const LockedTemporary locked (target);
    const auto& temporary = locked.getFile();

    if (temporary == juce::File())
        return juce::Result::fail ("No archive path");

    const auto fail = [&temporary] (const juce::String& reason)
    {
        temporary.deleteFile();
        return juce::Result::fail (reason);
    };

    {
        auto opened = openStream != nullptr ? openStream (temporary) : AtomicFile::openForWriting (temporary);

        if (opened == nullptr)
            return fail ("Cannot create " + temporary.getFullPathName());

        // The builder passes over some failed writes, and the temporary is
        // there from the start, empty: every write is checked on the way.
        bool writeFailed = false;
        CheckedOutputStream stream (std::move (opened), writeFailed);
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (bytes, false),
                          9, entryName, juce::Time::getCurrentTime());

        const auto built = builder.writeToStream (stream, nullptr);
        stream.close();

        if (! built || writeFailed)
            return fail ("Cannot write " + temporary.getFullPathName());
    }

    if (! AtomicFile::replace (temporary, target))
        return fail ("Cannot replace " + target.getFullPathName());

    return juce::Result::ok();
}

std::optional<juce::String> ProjectArchive::readProjectEntry (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::ZipFile zip (file);
    const auto index = zip.getIndexOfFileName (entryName, false);

    if (index < 0)
        return std::nullopt;

    const auto* entry = zip.getEntry (index);

    if (entry == nullptr || entry->uncompressedSize > maxEntryBytes)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

    if (stream == nullptr)
        return std::nullopt;

    // The directory's size may lie: count what actually inflates.
    // Reserved once: growing by steps would copy a large entry many times.
    juce::MemoryOutputStream content;
    content.preallocate ((size_t) juce::jmax ((juce::int64) 0, entry->uncompressedSize));
    juce::HeapBlock<char> chunk (65536);

    for (;;)
    {
        const auto read = stream->read (chunk.get(), 65536);

        if (read <= 0)
            break;

        if ((juce::int64) content.getDataSize() + read > maxEntryBytes)
            return std::nullopt;

        content.write (chunk.get(), (size_t) read);
    }

    // Bytes that are not UTF-8 read as U+FFFD: the project still opens.
    return Utf8Text::stringFromData (content.getData(), content.getDataSize());
}
