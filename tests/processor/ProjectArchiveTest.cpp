/*
 * Checks the project archive code at three levels: the signature string, the ZIP file around the
 * document, and the round trip of a large project. On writing, the signature is computed over the
 * document as passed in, line feeds become CRLF, and both parts go into one ZIP entry. Reading
 * returns that entry with the signature still attached, so a caller verifies first, then strips
 * the trailer, then parses. The layout is judged by Python's zipfile as well as by the project's
 * own reader, so a mistake shared by writer and reader would still show.
 */
#include "processor/ProjectArchive.h"
#include "processor/ProjectDocument.h"

#include "model/Context.h"
#include "support/FileHelpers.h"
#include "support/LargeProject.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace
{
using testSupport::ScopedTempFolder;

const juce::String testKey { "Kv7-LpQ2xW9zT4mN8sB3r" };

// The signature comes back through the second parameter. Returning it here lets a test append it
// to a text or compare it in one expression.
juce::String signatureOf (const juce::String& key, const juce::String& text)
{
    juce::String out;
    ProjectArchive::computeProjectSignature (key, out, text);
    return out;
}

using testSupport::bytesOf;

/** A stream that accepts limit bytes and then fails, like a full disk. */
struct MemoryBudgetStream : public juce::OutputStream
{
    explicit MemoryBudgetStream (size_t limitBytes) : limit (limitBytes) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) written; }

    bool write (const void*, size_t numBytes) override
    {
        // A write that would pass the limit is refused whole and not counted. With limit 40, a
        // 30-byte write passes, a following 12-byte one would make 42 and fails, and written stays
        // at 30. The data itself is dropped, so nothing reaches the disk.
        if (written + numBytes > limit)
            return false;

        written += numBytes;
        return true;
    }

    size_t limit;
    size_t written = 0;
};

/** Builds a ZIP file with the given entries (name, text) through JUCE's writer. */
void writeZip (const juce::File& file, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;

    // The builder takes ownership of the raw stream pointer, and the stream keeps its own copy of
    // the data, because the builder reads it later, in writeToStream. Equal names become separate
    // entries, which the reading test relies on.
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, juce::Time::getCurrentTime());

    juce::FileOutputStream out (file);
    // A failed assertion leaves this helper but not the calling test, which carries on with its
    // next statement.
    ASSERT_TRUE (out.openedOk());
    // FileOutputStream opens an existing file at its end. Without the rewind and the truncate, old
    // bytes would stay in front of the new archive.
    out.setPosition (0);
    out.truncate();
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
}

juce::MemoryBlock textBlock (const juce::String& text)
{
    // The byte count leaves out the terminating null, so the entry holds the UTF-8 bytes of the
    // text and nothing more.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** Python's zipfile reading the archive: the fields of every entry and the inflated text. */
juce::var readWithPython (const juce::File& archive)
{
    // The inflated data travels as base64 because json.dumps cannot serialise bytes. This also
    // brings the CRLF line ends across unchanged.
    const juce::String script =
        "import sys, json, zipfile, base64\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "out = {'comment': len(z.comment), 'entries': []}\n"
        "for i in z.infolist():\n"
        "    out['entries'].append({'name': i.filename, 'method': i.compress_type, 'flags': i.flag_bits,\n"
        "        'needed': i.extract_version, 'made': i.create_version, 'extra': len(i.extra),\n"
        "        'comment': len(i.comment), 'offset': i.header_offset,\n"
        "        'data': base64.b64encode(z.read(i.filename)).decode()})\n"
        "print(json.dumps(out))\n";

    juce::ChildProcess python;

    if (! python.start (juce::StringArray { "python3", "-c", script, archive.getFullPathName() }))
        return {};

    // Reading blocks until the process closes its output, so the wait below merely lets it exit.
    // Error output is captured too: a Python traceback is not JSON, parse then gives a void var,
    // and the caller's isObject check fails.
    const auto output = python.readAllProcessOutput();
    python.waitForProcessToFinish (10000);
    return juce::JSON::parse (output);
}

juce::String base64Text (const juce::var& value)
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64 (out, value.toString());
    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}
} // namespace

//==============================================================================
TEST (ProjectSignature, MatchesTheWorkedExamples)
{
    // The expected value has 20 digits in each case, with an empty key or text as well as with a
    // 21-character key, which is longer than the signature.
    const struct
    {
        const char* key;
        const char* text;
        const char* expected;
    } cases[] = {
        { "", "", "00000000000000000000" },
        { "abc", "", "99949400000000000000" },
        { "K", "x", "12195000000000000000" },
        { "123456789012345678901", "hello", "13205611398079934750" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (signatureOf (c.key, c.text), juce::String (c.expected)) << c.key << " / " << c.text;
}

TEST (ProjectSignature, VerifiesOnlyUnchangedSignedText)
{
    const juce::String document { "<?xml version=\"1.0\"?>\r\n<saveData version=\"1\"/>\r\n" };
    const auto signedText = document + signatureOf (testKey, document);

    EXPECT_TRUE (ProjectArchive::verifyProjectSignature (testKey, signedText));
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature ("another key of 21 char", signedText));

    auto changed = signedText;
    // Character 5 is the space after "<?xml". Replacing one character with one other keeps the
    // length, so the signature still fills the last 20 characters and the mismatch comes from the
    // content.
    changed = changed.replaceSection (5, 1, "X");
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature (testKey, changed));
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature (testKey, signedText + "0"));
    // The signature covers the text with a bare line feed, while the text in front of it has CRLF
    // there. Verification takes the text as it stands and does not undo the conversion, so the
    // pair is refused.
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature (testKey, ProjectArchive::toCrlf (document + "\n") + signatureOf (testKey, document + "\n")));

    // Under 20 characters never verifies; exactly 20 only as the signature of "".
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature (testKey, signatureOf (testKey, {}).substring (0, 19)));
    EXPECT_FALSE (ProjectArchive::verifyProjectSignature (testKey, {}));
    EXPECT_TRUE (ProjectArchive::verifyProjectSignature (testKey, signatureOf (testKey, {})));
}

TEST (ProjectSignature, LineFeedsBecomeCrlfOnce)
{
    // A line feed gains a carriage return unless one already precedes it, so "b\r\n" stays as it
    // is. The lone carriage return after c is not a line feed and is left alone.
    EXPECT_EQ (ProjectArchive::toCrlf ("a\nb\r\nc\rd\n"), juce::String ("a\r\nb\r\nc\rd\r\n"));
    EXPECT_EQ (ProjectArchive::toCrlf ("\n\n"), juce::String ("\r\n\r\n"));
    EXPECT_EQ (ProjectArchive::toCrlf ({}), juce::String());
}

//==============================================================================
TEST (ProjectArchiveFile, LayoutReadByAnIndependentZipReader)
{
    ScopedTempFolder temp ("archiveLayout");
    const auto archive = temp.folder.getChildFile ("song.krv");
    // The line feed inside notes is the one without a carriage return, so it is the one place
    // where the stored text must differ from this document.
    const juce::String document { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<saveData version=\"1\" notes=\"a\nb\"/>\r\n" };

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, testKey).wasOk());
    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, testKey).wasOk()); // twice: still one entry

    const auto bytes = bytesOf (archive);
    // Guards the memcmp below, which would otherwise read past the end of a shorter file.
    ASSERT_GE (bytes.getSize(), 10u);
    const unsigned char expectedStart[] = { 0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00, 0x00, 0x08, 0x08, 0x00 };
    EXPECT_EQ (std::memcmp (bytes.getData(), expectedStart, sizeof (expectedStart)), 0);

    const auto result = readWithPython (archive);
    ASSERT_TRUE (result.isObject()) << "python3 could not read the archive";
    EXPECT_EQ ((int) result["comment"], 0);

    const auto* entries = result["entries"].getArray();
    ASSERT_NE (entries, nullptr);
    ASSERT_EQ (entries->size(), 1);

    const auto& entry = entries->getReference (0);
    EXPECT_EQ (entry["name"].toString(), juce::String ("korvani.file"));
    EXPECT_EQ ((int) entry["method"], 8);
    EXPECT_NE ((int) entry["flags"] & 0x800, 0);
    EXPECT_EQ ((int) entry["needed"], 10);
    EXPECT_EQ ((int) entry["made"], 20);
    EXPECT_EQ ((int) entry["extra"], 0);
    EXPECT_EQ ((int) entry["comment"], 0);
    EXPECT_EQ ((int) entry["offset"], 0);

    // The document with CRLF line ends, then the signature of the unconverted document.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<saveData version=\"1\" notes=\"a\r\nb\"/>\r\n"
                                  + signatureOf (testKey, document);
    EXPECT_EQ (base64Text (entry["data"]), expected);

    // The reader hands back the whole entry, CRLF line ends and signature included. Checking and
    // removing the signature is left to the caller.
    const auto read = ProjectArchive::readProjectEntry (archive);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (*read, expected);
}

TEST (ProjectArchiveFile, FailedWriteKeepsThePreviousArchive)
{
    ScopedTempFolder temp ("archiveAtomic");
    const auto archive = temp.folder.getChildFile ("song.krv");

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, "<saveData version=\"1\"/>", testKey).wasOk());
    const auto before = bytesOf (archive);

    // The limit of the first case is unused, because its opener returns no stream at all.
    const struct
    {
        const char* what;
        size_t limit;
        bool opens;
    } cases[] = { { "cannot open", 0, false }, { "fails at once", 0, true }, { "fails part-way", 40, true } };

    for (const auto& c : cases)
    {
        const auto result = ProjectArchive::writeProjectState (archive, "<saveData version=\"2\" other=\"x\"/>", testKey,
                                                              [&c] (const juce::File&) -> std::unique_ptr<juce::OutputStream>
                                                              {
                                                                  if (! c.opens)
                                                                      return {};

                                                                  return std::make_unique<MemoryBudgetStream> (c.limit);
                                                              });
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (bytesOf (archive), before) << c.what;
        EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1) << c.what;
        // Unlike the count above, this search includes hidden files, so a hidden temporary left
        // beside the archive would be found as well.
        EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1) << c.what;
    }

    // A target whose folder does not exist: nothing is written anywhere.
    EXPECT_TRUE (ProjectArchive::writeProjectState (temp.folder.getChildFile ("missing/song.krv"), "<a/>", testKey).failed());
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);
}

TEST (ProjectArchiveFile, ReadsOnlyTheExactEntryWithinTheSizeCap)
{
    ScopedTempFolder temp ("archiveRead");

    const auto wrongCase = temp.folder.getChildFile ("wrongcase.krv");
    // The name differs from the expected one by its capital K alone, so the lookup must respect
    // case.
    writeZip (wrongCase, { { "Korvani.file", textBlock ("<saveData/>") } });
    EXPECT_FALSE (ProjectArchive::readProjectEntry (wrongCase).has_value());

    const auto twoEntries = temp.folder.getChildFile ("two.krv");
    writeZip (twoEntries, { { "other.txt", textBlock ("no") }, { "korvani.file", textBlock ("first") },
                            { "korvani.file", textBlock ("second") } });
    // Of two entries with the same name the first one counts, and an unrelated entry ahead of them
    // does not matter.
    ASSERT_TRUE (ProjectArchive::readProjectEntry (twoEntries).has_value());
    EXPECT_EQ (*ProjectArchive::readProjectEntry (twoEntries), juce::String ("first"));

    const auto notZip = temp.folder.getChildFile ("plain.krv");
    ASSERT_TRUE (notZip.replaceWithText ("just text"));
    EXPECT_FALSE (ProjectArchive::readProjectEntry (notZip).has_value());
    EXPECT_FALSE (ProjectArchive::readProjectEntry (temp.folder.getChildFile ("absent.krv")).has_value());

    // 65 MiB of zeros compress to little but inflate beyond the cap.
    const auto bomb = temp.folder.getChildFile ("zeros.krv");
    juce::MemoryBlock zeros ((size_t) 65 * 1024 * 1024, true);
    writeZip (bomb, { { "korvani.file", zeros } });
    // The file on disk stays under 1 MiB although it inflates to 68157440 bytes, so the refusal
    // below has to come from the inflated size, not from the file's size.
    EXPECT_LT (bomb.getSize(), 1024 * 1024);
    EXPECT_FALSE (ProjectArchive::readProjectEntry (bomb).has_value());
}

//==============================================================================
// How long a save and an open take as the document grows is
// bench/ProjectArchiveBench.cpp's figure ("per_MiB" at 1, 4 and 16 MiB).
TEST (ProjectArchiveFile, ALargeProjectSavesAndOpensBackUnchanged)
{
    ScopedTempFolder temp ("archiveLarge");
    const auto archive = temp.folder.getChildFile ("large.krv");
    const juce::ValueTree settings ("settings");

    // About 1.1 MB of document, dense with the references XML writes.
    const auto data = testSupport::makeLargeProject (1100);
    const auto document = ProjectDocument::serialise (data, settings, {});
    ASSERT_GT (document.getNumBytesAsUTF8(), (size_t) 1000 * 1000);
    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, testKey).wasOk());

    auto text = ProjectArchive::readProjectEntry (archive);
    ASSERT_TRUE (text.has_value());
    // The signature was made before the line ends were converted, so it matches here because the
    // serialised document has no bare line feeds to convert.
    EXPECT_TRUE (ProjectArchive::verifyProjectSignature (testKey, *text));
    // The signature follows the root element, so it has to go before the text is parsed as a
    // document.
    stripProjectTrailer (*text);

    const auto parsed = ProjectDocument::parse (*text);
    ASSERT_TRUE (parsed.has_value());
    ASSERT_TRUE (parsed->hasData);
    // Objects in a var compare by identity, and the parsed ones are new. Comparing their JSON text
    // compares the contents instead.
    EXPECT_EQ (juce::JSON::toString (parsed->data, true), juce::JSON::toString (data, true));
}
