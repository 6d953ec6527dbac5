#pragma once

#include <juce_core/juce_core.h>

#include "model/AtomicFile.h"

#include <functional>
#include <memory>
#include <optional>

/** The ".krv" project archive: a ZIP file with one deflated entry,
    "korvani.file", whose text is the project state document followed by a
    20-digit signature.

    The signature is a checksum of the document and a key built into the
    program (Context::signatureKey); it tells a document written by this
    program from one damaged afterwards, and proves nothing about who wrote it.

    Pure functions of their arguments and the file system; any thread (the
    program calls them on the message thread). Failures are return values.
*/
struct ProjectArchive
{
    ProjectArchive() = delete;

    /** The one entry an archive holds; matched case-sensitively when reading. */
    static constexpr const char* entryName = "korvani.file";

    /** Characters of the signature that follows the document. */
    static constexpr int signatureLength = 20;

    /** Largest inflated entry accepted when reading; bigger ones are refused. */
    static constexpr juce::int64 maxEntryBytes = 64 * 1024 * 1024;

    /** The signature of text under key: the 64-bit hash of text + key written
        as an unsigned decimal number, padded on the right with "0" to 20
        characters. Written into out. Never fails.
    */
    static void computeProjectSignature (const juce::String& key, juce::String& out, const juce::String& text);

    /** True when the last 20 characters of content are the signature of the
        characters before them. Content of 20 characters or fewer is checked
        as an empty body against the whole content, so it never verifies
        unless it is exactly the signature of the empty text.
    */
    [[nodiscard]] static bool verifyProjectSignature (const juce::String& key, const juce::String& content);

    /** Every line feed that does not follow a carriage return becomes CRLF;
        everything else stays. One pass, in time linear in the length.
    */
    static juce::String toCrlf (const juce::String& text);

    /** Opens the stream an archive is written to; null when it cannot. */
    using StreamOpener = AtomicFile::StreamOpener;

    /** Signs document with key, turns its line feeds into CRLF and writes the
        archive to target: first to a uniquely named sibling (through
        openStream, AtomicFile::openForWriting when empty), which then replaces target in
        one rename. On any failure the previous archive stays untouched, the
        sibling is removed and the failure is returned.
    */
    [[nodiscard]] static juce::Result writeProjectState (const juce::File& target, const juce::String& document,
                                           const juce::String& key, const StreamOpener& openStream = {});

    /** The text of the first entry named exactly "korvani.file" of the
        archive at file (document and signature). Nothing when the file is
        missing, is not a ZIP archive, lacks the entry, the entry cannot be
        read, or it inflates to more than maxEntryBytes.
    */
    [[nodiscard]] static std::optional<juce::String> readProjectEntry (const juce::File& file);
};
