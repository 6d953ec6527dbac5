#include "processor/ProjectArchive.h"

#include "model/AtomicFile.h"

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
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);

    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n' && previous != '\r')
            result << '\r';

        result << juce::String::charToString (c);
        previous = c;
    }

    return result;
}


juce::Result ProjectArchive::writeProjectState (const juce::File& target, const juce::String& document,
                                                const juce::String& key, const StreamOpener& openStream)
{
    juce::String signature;
    computeProjectSignature (key, signature, document);

    const auto text = toCrlf (document + signature);
    const auto temporary = AtomicFile::uniqueSibling (target);

    if (temporary == juce::File())
        return juce::Result::fail ("No archive path");

    const auto fail = [&temporary] (const juce::String& reason)
    {
        temporary.deleteFile();
        return juce::Result::fail (reason);
    };

    {
        auto stream = openStream != nullptr ? openStream (temporary) : AtomicFile::openForWriting (temporary);

        if (stream == nullptr)
            return fail ("Cannot create " + temporary.getFullPathName());

        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true),
                          9, entryName, juce::Time::getCurrentTime());

        if (! builder.writeToStream (*stream, nullptr))
            return fail ("Cannot write " + temporary.getFullPathName());

        stream->flush();

        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
            if (fileStream->getStatus().failed())
                return fail (fileStream->getStatus().getErrorMessage());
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
    juce::MemoryOutputStream content;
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

    return content.toString();
}
