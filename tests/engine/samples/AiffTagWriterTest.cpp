/*
 * Checks that AiffTagWriter::write stores a tag document in an APPL chunk marked "KRVN" and keeps
 * the other chunks and the audio as they were. One group of helpers builds AIFF and AIFF-C files
 * as byte strings, from single numbers up to foreignAiff. Another parses the written bytes back
 * without the writer's help and splits them into our chunks and foreign ones. The tests save a
 * built file, tag it and compare chunks, order, decoded audio and the view of outside tools. The
 * last three cover refused layouts, unreadable sources and targets that stop accepting data.
 */
#include "engine/samples/AiffTagWriter.h"
#include "engine/samples/AudioFileMetadata.h"

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/TagFixtures.h"
#include "support/TagWriterFiles.h"
#include "support/ToolChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace aiffTagWriterTest
{
namespace
{
//==============================================================================
// Files built byte by byte from the AIFF and AIFF-C rules.

std::string be32 (std::uint32_t value)
{
    std::string bytes (4, '\0');
    // The highest byte comes first: i = 0 shifts by 24, i = 3 by 0. So 44100 becomes 00 00 ac 44.
    for (int i = 0; i < 4; ++i)
        bytes[(size_t) i] = (char) ((value >> (8 * (3 - i))) & 0xff);
    return bytes;
}

std::string be16 (std::uint32_t value)
{
    // Drops the two high bytes, so a value above 65535 loses its upper part.
    return be32 (value).substr (2);
}

std::string chunk (const std::string& id, const std::string& body)
{
    // The size field holds the unpadded size. chunk ("kvzz", "odd") says 3 but takes 8 + 3 + 1 =
    // 12 bytes.
    return id + be32 ((std::uint32_t) body.size()) + body + ((body.size() & 1) != 0 ? std::string (1, '\0') : "");
}

std::string form (const char* type, const std::vector<std::string>& chunks)
{
    // Chunks are joined as given, so each must already have its pad byte. The size written below
    // leaves out the eight bytes of "FORM" and itself.
    std::string body = type;
    for (const auto& c : chunks)
        body += c;
    return "FORM" + be32 ((std::uint32_t) body.size()) + body;
}

/** A count byte, the text, and a pad byte when the two make an odd size. */
std::string pascalString (const std::string& text)
{
    // "start" gives 6 bytes and needs no pad, while an empty text gives a zero count and a pad
    // byte, two bytes in all. The count is a single byte, which limits text to 255 characters.
    auto bytes = std::string (1, (char) text.size()) + text;
    if ((bytes.size() & 1) != 0)
        bytes += '\0';
    return bytes;
}

/** An integer sample rate as the 80-bit extended float AIFF stores. */
std::string extended (std::uint32_t rate)
{
    int exponent = 0;
    // Finds the position of the highest set bit: 15 for 44100, which lies between 32768 and 65536.
    while ((rate >> (exponent + 1)) != 0)
        ++exponent;

    // The format stores the leading one explicitly, so the highest set bit moves to bit 63. For
    // 44100 the shift is 48 and the mantissa starts with ac 44; the exponent field is 16383 + 15 =
    // 0x400e.
    const auto mantissa = (std::uint64_t) rate << (63 - exponent);
    return be16 ((std::uint32_t) (16383 + exponent)) + be32 ((std::uint32_t) (mantissa >> 32)) + be32 ((std::uint32_t) mantissa);
}

// Describes one test file. commonChunk and soundChunk must be given the same format, or the header
// and the amount of sound data disagree.
struct AiffFormat
{
    const char* name;
    bool aifc; // AIFF-C "sowt", little-endian samples
    int bits;
    int channels;
    int frames;
};

std::string commonChunk (const AiffFormat& format)
{
    auto body = be16 ((std::uint32_t) format.channels) + be32 ((std::uint32_t) format.frames)
              + be16 ((std::uint32_t) format.bits) + extended (44100);

    // AIFF-C extends the common chunk with a compression type and its name. The empty name adds
    // two bytes, so the body grows from 18 to 24.
    if (format.aifc)
        body += "sowt" + pascalString ("");

    return chunk ("COMM", body);
}

std::string soundChunk (const AiffFormat& format)
{
    std::string samples;
    std::uint32_t state = 777u;
    // 1001 frames of 8-bit mono give 1001 bytes and 999 of 24-bit mono give 2997. Both are odd, so
    // these formats test the pad byte after the sound data.
    const auto size = (size_t) (format.frames * format.channels * format.bits / 8);

    for (size_t i = 0; i < size; ++i)
    {
        // A fixed seed gives the same bytes on each call, so a test can rebuild an identical file.
        // Unsigned arithmetic wraps without error, and the top byte is taken because the low bits
        // of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        samples += (char) (state >> 24);
    }

    // The two zeros are the offset and block size that come before the samples.
    return chunk ("SSND", be32 (0) + be32 (0) + samples);
}

std::string markerChunk()
{
    // Marker 1 is at frame 10 and marker 2 at frame 90. instrumentChunk refers to these ids in its
    // first loop, so change them together.
    return chunk ("MARK", be16 (2) + be16 (1) + be32 (10) + pascalString ("start") + be16 (2) + be32 (90)
                              + pascalString ("end"));
}

std::string instrumentChunk()
{
    // Base note, detune, note and velocity range, gain, two loops of play mode, begin and end.
    return chunk ("INST", std::string ("\x3c\x00\x00\x7f\x01\x7f", 6) + be16 (0) + be16 (1) + be16 (1) + be16 (2)
                              + be16 (0) + be16 (0) + be16 (0));
}

// 19 characters, so its chunk is odd-sized and carries a pad byte that must survive tagging.
const std::string annotation = "Annotated by a test";

std::string id3Chunk()
{
    // The leading zero byte is the frame's text encoding. The text is 11 bytes and the frame 4 + 4
    // + 2 + 11 = 21.
    const std::string text = std::string (1, '\0') + "ID3 Artist";
    const auto frame = std::string ("TPE1") + be32 ((std::uint32_t) text.size()) + be16 (0) + text;
    const auto size = (std::uint32_t) frame.size(); // below 128: its sync-safe form is itself
    return chunk ("ID3 ", std::string ("ID3\x03\x00\x00", 6) + be32 (size) + frame);
}

// Shares the APPL id with our chunk but has a different signature, so a writer that went by the id
// alone would lose it.
std::string otherApplication()
{
    return chunk ("APPL", "abcd" + std::string ("other program's data"));
}

/** A file with the foreign chunks every tagged file must keep. */
std::string foreignAiff (const AiffFormat& format)
{
    std::vector<std::string> chunks;

    if (format.aifc)
        chunks.push_back (chunk ("FVER", be32 (0xa2805140u)));

    // The order matters: KeepsEveryForeignChunkAndTheAudioBitExact lists the expected ids in this
    // sequence. "kvzz" stands after the sound data and has an odd size, so chunks behind SSND are
    // covered too.
    for (const auto& c : { commonChunk (format), markerChunk(), instrumentChunk(), chunk ("ANNO", annotation), id3Chunk(),
                           otherApplication(), soundChunk (format), chunk ("kvzz", "odd") })
        chunks.push_back (c);

    return form (format.aifc ? "AIFC" : "AIFF", chunks);
}

std::string ourApplication (const std::string& document)
{
    // An empty document leaves a chunk with just the four signature bytes.
    return chunk ("APPL", "KRVN" + document);
}

//==============================================================================
// Reading files back, independently of the writer.

std::uint32_t readBe32 (const std::string& bytes, size_t at)
{
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and set all higher
    // bits. The caller makes sure that four bytes exist at the offset.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (unsigned char) bytes[at + i];
    return value;
}

struct ParsedChunk
{
    std::string id, body, raw; // raw: header, body and pad as in the file
};

struct ParsedAiff
{
    std::uint32_t formSize = 0;
    std::vector<ParsedChunk> chunks;
};

ParsedAiff parse (const std::string& file)
{
    ParsedAiff parsed;

    // Too short for "FORM", its size and its type. The result then has formSize 0 and no chunks.
    if (file.size() < 12)
        return parsed;

    parsed.formSize = readBe32 (file, 4);
    // Parsing stops at the end of the FORM or of the file, whichever is first. Bytes behind the
    // FORM are not listed, so a test has to compare formSize with the file size as well.
    const auto end = std::min (file.size(), (size_t) parsed.formSize + 8);

    for (size_t at = 12; at + 8 <= end;)
    {
        const auto size = (size_t) readBe32 (file, at + 4);
        // A last chunk without its pad byte, or with a size too large, ends at end. The loop
        // condition guarantees eight header bytes, so each round moves forward by at least that
        // much.
        const auto padded = std::min (end, at + 8 + size + (size & 1));
        parsed.chunks.push_back ({ file.substr (at, 4), file.substr (at + 8, size), file.substr (at, padded - at) });
        at = padded;
    }

    return parsed;
}

bool isOurs (const ParsedChunk& c)
{
    // A body shorter than four bytes compares as different and does not throw.
    return c.id == "APPL" && c.body.compare (0, 4, "KRVN") == 0;
}

std::vector<std::string> ids (const ParsedAiff& parsed)
{
    std::vector<std::string> result;
    for (const auto& c : parsed.chunks)
        result.push_back (isOurs (c) ? "ours" : c.id);
    return result;
}

// Returns the raw bytes, so a comparison also covers headers, sizes, pad bytes and the order of
// the chunks.
std::vector<std::string> foreignChunks (const ParsedAiff& parsed)
{
    std::vector<std::string> result;
    for (const auto& c : parsed.chunks)
        if (! isOurs (c))
            result.push_back (c.raw);
    return result;
}

std::vector<std::string> ourChunks (const ParsedAiff& parsed)
{
    std::vector<std::string> result;
    for (const auto& c : parsed.chunks)
        if (isOurs (c))
            result.push_back (c.raw);
    return result;
}

// The entry the writer takes the document from. Passing an empty array instead is the case without
// an entry, which is not the same as an entry with empty text.
juce::StringPairArray entriesWith (const juce::String& text)
{
    juce::StringPairArray entries;
    entries.set ("KORVANI_DATA", text);
    return entries;
}

// The writer function is a template argument, so the shared base supplies the helpers for saving,
// tagging and opening files.
class AiffTagWriterFiles : public testSupport::TagWriterFiles<AiffTagWriter::write>
{
protected:
    AiffTagWriterFiles() : TagWriterFiles ("AiffTagWriterTest") {}
};

//==============================================================================
const AiffFormat matrix[] = {
    { "AIFF 16-bit stereo", false, 16, 2, 1000 },
    { "AIFF 24-bit stereo", false, 24, 2, 1000 },
    { "AIFF 8-bit mono, odd sound data", false, 8, 1, 1001 },
    { "AIFF-C sowt 16-bit stereo", true, 16, 2, 1000 },
    { "AIFF-C sowt 24-bit mono", true, 24, 1, 999 },
};

TEST_F (AiffTagWriterFiles, KeepsEveryForeignChunkAndTheAudioBitExact)
{
    for (const auto& format : matrix)
    {
        for (const auto* extension : { ".aif", ".aiff" })
        {
            SCOPED_TRACE (juce::String (format.name) + extension);
            const auto sourceBytes = foreignAiff (format);
            const auto source = save (juce::String ("source") + extension, sourceBytes);
            const auto tagged = tag (source, entriesWith (testSupport::loopDocument));
            const auto parsedSource = parse (sourceBytes);
            const auto parsed = parse (tagged);

            EXPECT_EQ (foreignChunks (parsed), foreignChunks (parsedSource));
            EXPECT_EQ (ourChunks (parsed), (std::vector<std::string> { ourApplication (testSupport::loopDocument) }));
            // Our new chunk is expected right before SSND, behind the other program's APPL chunk.
            std::vector<std::string> expectedIds { "COMM", "MARK", "INST", "ANNO", "ID3 ", "APPL", "ours", "SSND", "kvzz" };
            if (format.aifc)
                expectedIds.insert (expectedIds.begin(), "FVER");
            EXPECT_EQ (ids (parsed), expectedIds);
            // The FORM size must grow with the new chunk and reach exactly to the end of the file.
            EXPECT_EQ ((size_t) parsed.formSize + 8, tagged.size());
            EXPECT_EQ (tagged.substr (8, 4), format.aifc ? "AIFC" : "AIFF");

            const auto taggedFile = save (juce::String ("tagged") + extension, tagged);
            // Tagging a tagged file with the same document must change nothing, so repeated saves
            // do not add chunks.
            EXPECT_EQ (tag (taggedFile, entriesWith (testSupport::loopDocument)), tagged);

            const auto before = open (source);
            const auto after = open (taggedFile);
            ASSERT_NE (before, nullptr);
            ASSERT_NE (after, nullptr);
            EXPECT_EQ (after->sampleRate, before->sampleRate);
            EXPECT_EQ (after->numChannels, before->numChannels);
            EXPECT_EQ (after->lengthInSamples, before->lengthInSamples);
            EXPECT_EQ (after->bitsPerSample, before->bitsPerSample);
            bool completeBefore = false, completeAfter = false;
            EXPECT_TRUE (testSupport::sameAudio (testSupport::readAll (*before, completeBefore),
                                                 testSupport::readAll (*after, completeAfter)));
            EXPECT_TRUE (completeBefore && completeAfter);
            EXPECT_EQ (after->metadataValues, before->metadataValues); // markers, instrument

            LoadedSample record;
            AudioFileMetadata::applyTo (AudioFileMetadata::read (taggedFile, *after), record);
            // The document must also come back through AudioFileMetadata, not just through this
            // test's own parser.
            EXPECT_EQ (record.metadataJson, testSupport::loopDocument);
        }
    }
}

TEST_F (AiffTagWriterFiles, OurChunkIsReplacedOthersKept)
{
    const auto format = matrix[0];
    const auto ours = ourApplication ("{\"old\": 1}");

    struct Case
    {
        const char* name;
        std::vector<std::string> chunksBeforeSound; // after "COMM"
        // Tells an entry with empty text, which still writes a signature-only chunk, from no entry
        // at all, which leaves the file as it is.
        bool setsEntry;
        juce::String text;
        std::vector<std::string> expectedIds;
    };

    // An existing chunk of ours fixes the place of the new one, and further ones are dropped.
    // Without one, the new chunk goes before SSND.
    const Case cases[] = {
        { "none: a new one before the sound data", { otherApplication() }, true, testSupport::loopDocument, { "COMM", "APPL", "ours", "SSND" } },
        { "replaced in place, a second one dropped", { ours, otherApplication(), ours }, true, testSupport::loopDocument, { "COMM", "ours", "APPL", "SSND" } },
        { "another testSupport::loopDocument replaces ours", { ourApplication (testSupport::loopDocument) }, true, testSupport::sampleDocument, { "COMM", "ours", "SSND" } },
        { "an empty testSupport::loopDocument keeps the signature", { ours }, true, "", { "COMM", "ours", "SSND" } },
        { "an odd-sized testSupport::loopDocument is padded", { otherApplication() }, true, "{}x", { "COMM", "APPL", "ours", "SSND" } },
        { "no entry: ours untouched", { ours, otherApplication(), ours }, false, {}, { "COMM", "ours", "APPL", "ours", "SSND" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::string> chunks { commonChunk (format) };
        chunks.insert (chunks.end(), c.chunksBeforeSound.begin(), c.chunksBeforeSound.end());
        chunks.push_back (soundChunk (format));
        const auto sourceBytes = form ("AIFF", chunks);
        const auto tagged = tag (save ("replace.aiff", sourceBytes), c.setsEntry ? entriesWith (c.text) : juce::StringPairArray());
        const auto parsed = parse (tagged);

        EXPECT_EQ (ids (parsed), c.expectedIds);
        EXPECT_EQ (foreignChunks (parsed), foreignChunks (parse (sourceBytes)));

        if (c.setsEntry)
        {
            // Compares the raw chunk, pad byte included: for "{}x" the size field says 4 + 3 = 7
            // and a zero byte follows. Comparing the whole list also proves that just one chunk of
            // ours is left.
            EXPECT_EQ (ourChunks (parsed), (std::vector<std::string> { ourApplication (c.text.toStdString()) }));
        }
        else
        {
            // Without an entry the output is a byte-for-byte copy, including both older chunks of
            // ours.
            EXPECT_EQ (tagged, sourceBytes);
        }
    }
}

TEST_F (AiffTagWriterFiles, OutsideToolsReadOurChunkAndTheSameAudio)
{
    for (const auto& format : matrix)
    {
        SCOPED_TRACE (format.name);
        const auto source = save ("outside.aiff", foreignAiff (format));
        const auto tagged = save ("outside-tagged.aiff", tag (source, entriesWith (testSupport::loopDocument)));

        const auto exif = testSupport::exifOf (tagged);
        EXPECT_EQ (exif["ApplicationData"].toString(), juce::String ("KRVN") + testSupport::loopDocument);
        EXPECT_EQ (exif["Annotation"].toString(), juce::String (annotation));

        const auto md5 = testSupport::toolOutput ({ "ffmpeg", "-v", "error", "-i", source.getFullPathName(), "-f", "md5", "-" }).trim();
        // Two failed runs could give equal output, so the hash has to be a real one before it is
        // compared.
        EXPECT_TRUE (md5.startsWith ("MD5=")) << md5;
        EXPECT_EQ (testSupport::toolOutput ({ "ffmpeg", "-v", "error", "-i", tagged.getFullPathName(), "-f", "md5", "-" }).trim(), md5);
    }
}

//==============================================================================
TEST_F (AiffTagWriterFiles, LayoutsItCannotRewriteSafelyAreRefusedBeforeWriting)
{
    const auto format = matrix[0];
    const auto good = foreignAiff (format);
    auto smallForm = good;
    // Offset 4 is the FORM size. The type alone takes four bytes, so 3 cannot be right.
    smallForm.replace (4, 4, be32 (3));

    struct Case
    {
        const char* name;
        std::string bytes;
        // Just the ending of the message; the test puts the common prefix in front.
        const char* reason;
    };

    // The good file ends with 4000 bytes of samples and a 12-byte "kvzz" chunk, so cutting 500
    // bytes takes that chunk and 488 bytes of samples. In the last case the input ends before the
    // 12 bytes of the FORM header.
    const Case cases[] = {
        { "truncated sound data", good.substr (0, good.size() - 500), "chunk runs past the end of the file" },
        { "chunk claiming 4 GiB", form ("AIFF", { commonChunk (format), "kvzz" + be32 (0xffffffffu) + "abcd", soundChunk (format) }),
          "chunk runs past the end of the file" },
        { "FORM size below its type", smallForm, "chunk runs past the end of the file" },
        { "no common chunk", form ("AIFF", { soundChunk (format) }), "no \"COMM\" chunk" },
        { "no sound data", form ("AIFF", { commonChunk (format) }), "no \"SSND\" chunk" },
        { "another FORM type", form ("8SVX", { commonChunk (format), soundChunk (format) }), "not an AIFF or AIFF-C file" },
        { "a WAV file", "RIFF" + std::string (4, '\0') + "WAVE", "not an AIFF or AIFF-C file" },
        { "five bytes", "FORM\x01", "not an AIFF or AIFF-C file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = save ("hostile.aiff", c.bytes);
        juce::MemoryOutputStream out;
        EXPECT_EQ (AiffTagWriter::write (file, out, entriesWith (testSupport::loopDocument)).getErrorMessage(),
                   juce::String ("Unsupported file structure for metadata writing: ") + c.reason);
        // The layout has to be checked in full before the first byte goes out, or a refused file
        // would leave a partial copy in the target.
        EXPECT_EQ (out.getDataSize(), 0u);

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (testSupport::toString (after), c.bytes);
    }
}

TEST_F (AiffTagWriterFiles, SourcesThatCannotBeReadAreNamed)
{
    // A path that does not exist and one that exists but is a folder must give the same error.
    const juce::File cases[] = { temp.folder.getChildFile ("missing.aiff"), temp.folder };

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        juce::MemoryOutputStream out;
        EXPECT_EQ (AiffTagWriter::write (file, out, entriesWith (testSupport::loopDocument)).getErrorMessage(),
                   "Cannot read audio file: " + file.getFullPathName());
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}

TEST_F (AiffTagWriterFiles, AFailingTargetGivesTheWriteError)
{
    const auto source = save ("source.aiff", foreignAiff (matrix[1]));
    const auto size = tag (source, entriesWith (testSupport::loopDocument)).size();
    // The budgets stop the output at the first byte, inside the 12-byte FORM header, right after
    // it, further into the chunks, and one byte before the end. A writer that ignored the result
    // of its last write would fail on size - 1.
    const size_t budgets[] = { 0, 5, 12, 100, size / 2, size - 1 };

    for (const auto budget : budgets)
    {
        SCOPED_TRACE (budget);
        testSupport::RefusingStream out (budget);
        EXPECT_EQ (AiffTagWriter::write (source, out, entriesWith (testSupport::loopDocument)).getErrorMessage(), "Failed to write audio data");
    }

    // The exact size must be enough, which shows that the failures above come from the budget and
    // not from this kind of stream.
    testSupport::RefusingStream enough (size);
    EXPECT_TRUE (AiffTagWriter::write (source, enough, entriesWith (testSupport::loopDocument)).wasOk());
}
} // namespace
} // namespace aiffTagWriterTest
