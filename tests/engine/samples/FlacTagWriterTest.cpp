/*
 * Tests tag writing on real FLAC files: libFLAC encodes a fixture, FlacTagWriter::write copies it
 * with new comments into a stream, and the bytes are taken apart by a small parser that does not
 * depend on the writer. The parameterised test compares blocks, comments and audio frames before
 * and after, then reads the result back through the audio readers, metaflac, flac and ffmpeg.
 * Further tests damage a valid file, pass unreadable sources, or let the target stream fail, and
 * compare the exact error text. Files live in a temporary folder that belongs to the single test.
 */
#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/FlacTagWriter.h"

#include "support/FailingStream.h"
#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/TagFixtures.h"
#include "support/ToolChecks.h"

#include <gtest/gtest.h>

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace flacTagWriterTest
{
namespace
{
//==============================================================================
testSupport::ToolRun runTool (const juce::StringArray& arguments, bool withStdErr = false)
{
    // Fixes the tool names once so that callers give just the command line; the qualified name
    // selects the shared helper, not this function.
    return testSupport::runTool (arguments, "flac and ffmpeg", withStdErr);
}

//==============================================================================
/** The blocks of a native FLAC file, read by hand from its layout. */
struct FlacLayout
{
    // One metadata block in file order, without its four-byte header.
    struct Block
    {
        // The seven type bits alone; the flag for the last block is masked off.
        int type = 0;
        juce::MemoryBlock body;
    };

    // Turns true once the marker and the whole chain of blocks have been walked. If it is false,
    // blocks may hold the part read so far and frames is empty.
    bool valid = false;
    std::vector<Block> blocks;
    // Everything behind the last metadata block, taken as raw bytes and not decoded.
    juce::MemoryBlock frames;
};

// Walks from header to header until one carries the last-block flag. Bounds are checked before
// each read, so a file cut anywhere in its metadata comes back as not valid.
FlacLayout layoutOf (const juce::MemoryBlock& file)
{
    FlacLayout layout;
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    const auto size = file.getSize();

    if (size < 4 || std::memcmp (bytes, "fLaC", 4) != 0)
        return layout;

    size_t position = 4;

    // The flag is read from the header inside the loop, so the block that carries it is still
    // stored before the loop ends.
    for (bool last = false; ! last;)
    {
        // A header takes four bytes: one for flag and type, three for the length.
        if (position + 4 > size)
            return layout;

        last = (bytes[position] & 0x80) != 0;
        // The length is big-endian and leaves out the header. Bytes 84 00 00 28 mean the last
        // block, type 4, with 40 bytes of body.
        const auto length = ((size_t) bytes[position + 1] << 16) | ((size_t) bytes[position + 2] << 8) | bytes[position + 3];

        // Checked before the copy below, which would otherwise read behind the buffer.
        if (position + 4 + length > size)
            return layout;

        layout.blocks.push_back ({ bytes[position] & 0x7f, juce::MemoryBlock (bytes + position + 4, length) });
        position += 4 + length;
    }

    layout.frames = juce::MemoryBlock (bytes + position, size - position);
    layout.valid = true;
    return layout;
}

// Leaves the order of the remaining blocks as it is, so two files can be compared index by index
// even if their comment blocks sit in different places or have different sizes.
std::vector<FlacLayout::Block> blocksOtherThanComments (const FlacLayout& layout)
{
    std::vector<FlacLayout::Block> result;

    for (const auto& block : layout.blocks)
        if (block.type != FLAC__METADATA_TYPE_VORBIS_COMMENT)
            result.push_back (block);

    return result;
}

/** The vendor string and comments of the VORBIS_COMMENT block (little-endian lengths). */
struct Comments
{
    // Counted separately because the entries of several blocks would run together in one list and
    // hide a duplicate block.
    int blockCount = 0;
    std::string vendor;
    std::vector<std::string> entries;
};

// Comment lengths are little-endian, unlike the block lengths: 09 00 00 00 is 9. The casts come
// before the shifts because a byte is promoted to signed int, where shifting by 24 could reach the
// sign bit.
juce::uint32 readLittleEndian32 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

// The body holds the vendor length, the vendor text, the number of entries, and then a length and
// text per entry. None of the texts ends in a zero byte, so the strings are built from pointer and
// length.
Comments commentsOf (const FlacLayout& layout)
{
    Comments comments;

    for (const auto& block : layout.blocks)
    {
        if (block.type != FLAC__METADATA_TYPE_VORBIS_COMMENT)
            continue;

        ++comments.blockCount;
        const auto* p = static_cast<const juce::uint8*> (block.body.getData());
        const auto* end = p + block.body.getSize();
        auto length = readLittleEndian32 (p);
        comments.vendor.assign (reinterpret_cast<const char*> (p + 4), length);
        p += 4 + length;
        const auto count = readLittleEndian32 (p);
        p += 4;

        // Stops at the stored count, or earlier when no further length field fits into the block.
        for (juce::uint32 i = 0; i < count && p + 4 <= end; ++i)
        {
            length = readLittleEndian32 (p);
            comments.entries.emplace_back (reinterpret_cast<const char*> (p + 4), length);
            p += 4 + length;
        }
    }

    return comments;
}

//==============================================================================
struct FixtureSpec
{
    // Sets the encoder's depth and also the loudness of the test signal. The specs are written as
    // brace lists, so the order of these fields matters to all of them.
    int bitsPerSample = 16;
    bool withCommentBlock = true;
    // Complete entries in the form NAME=value; they reach the file only when withCommentBlock is
    // set.
    std::vector<std::string> comments;
    bool allForeignBlocks = true; // SEEKTABLE, PICTURE, APPLICATION, PADDING
};

/** Encodes two seconds of a stereo chord with libFLAC and the given blocks. */
bool writeFixture (const juce::File& file, const FixtureSpec& spec)
{
    constexpr unsigned sampleRate = 48000;
    // 96000 frames of one sample per channel.
    constexpr unsigned frames = 2 * sampleRate;

    auto* encoder = FLAC__stream_encoder_new();
    // Owned by this function. The encoder keeps pointers to the block objects, so they have to
    // live until encoding is finished.
    std::vector<FLAC__StreamMetadata*> blocks;

    if (spec.allForeignBlocks)
    {
        auto* seekTable = FLAC__metadata_object_new (FLAC__METADATA_TYPE_SEEKTABLE);
        // Reserves four seek points spread over the length, 24000 samples apart. The encoder fills
        // in their positions in the file as it writes.
        FLAC__metadata_object_seektable_template_append_spaced_points (seekTable, 4, frames);
        blocks.push_back (seekTable);
    }

    if (spec.withCommentBlock)
    {
        auto* comments = FLAC__metadata_object_new (FLAC__METADATA_TYPE_VORBIS_COMMENT);

        for (const auto& text : spec.comments)
        {
            // The entry merely borrows the text. The true passed to the append call makes libFLAC
            // copy it, so the const_cast never leads to a write into the spec.
            FLAC__StreamMetadata_VorbisComment_Entry entry { (FLAC__uint32) text.size(),
                                                             (FLAC__byte*) const_cast<char*> (text.c_str()) };
            FLAC__metadata_object_vorbiscomment_append_comment (comments, entry, true);
        }

        blocks.push_back (comments);
    }

    if (spec.allForeignBlocks)
    {
        auto* picture = FLAC__metadata_object_new (FLAC__METADATA_TYPE_PICTURE);
        // Values grow in steps of 7 and wrap past 255, so the last one, 39 * 7 = 273, is stored as
        // 17. A shifted or cut picture is therefore noticed. The local array may go out of scope
        // since the data is copied.
        FLAC__byte pixels[40];

        for (int i = 0; i < 40; ++i)
            pixels[i] = (FLAC__byte) (i * 7);

        FLAC__metadata_object_picture_set_mime_type (picture, const_cast<char*> ("image/png"), true);
        FLAC__metadata_object_picture_set_description (picture, (FLAC__byte*) const_cast<char*> ("cover"), true);
        FLAC__metadata_object_picture_set_data (picture, pixels, sizeof (pixels), true);
        picture->data.picture.type = FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER;
        blocks.push_back (picture);

        auto* application = FLAC__metadata_object_new (FLAC__METADATA_TYPE_APPLICATION);
        // The id is exactly four bytes without a terminator.
        std::memcpy (application->data.application.id, "KTST", 4);
        const FLAC__byte appData[] = { 1, 2, 3, 4, 5, 6, 7 };
        FLAC__metadata_object_application_set_data (application, const_cast<FLAC__byte*> (appData), sizeof (appData), true);
        blocks.push_back (application);

        auto* padding = FLAC__metadata_object_new (FLAC__METADATA_TYPE_PADDING);
        // Padding has a length and no content to supply. It is compared like the other foreign
        // blocks, so a writer that used it up for larger comments would fail the test.
        padding->length = 333;
        blocks.push_back (padding);
    }

    // Format and metadata have to be set before the encoder is initialised; libFLAC refuses them
    // afterwards.
    FLAC__stream_encoder_set_channels (encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned) spec.bitsPerSample);
    FLAC__stream_encoder_set_sample_rate (encoder, sampleRate);
    FLAC__stream_encoder_set_total_samples_estimate (encoder, frames);
    // STREAMINFO is not in this list because the encoder writes it itself, as the first block.
    FLAC__stream_encoder_set_metadata (encoder, blocks.data(), (unsigned) blocks.size());

    bool ok = FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr)
           == FLAC__STREAM_ENCODER_INIT_STATUS_OK;

    // 40 percent of full scale: about 13107 at 16 bits and 3355443 at 24 bits. That leaves room
    // for the up to 96 units added to the right channel below.
    const auto peak = std::pow (2.0, spec.bitsPerSample - 1) * 0.4;
    // One chunk of 4096 frames, left and right in turn, filled again on each round.
    std::vector<FLAC__int32> interleaved (2 * 4096);

    for (unsigned start = 0; ok && start < frames; start += 4096)
    {
        // 96000 is no multiple of 4096: after 23 full chunks the last one has 1792 frames.
        const auto count = juce::jmin (4096u, frames - start);

        for (unsigned i = 0; i < count; ++i)
        {
            const auto t = (double) (start + i) / sampleRate;
            interleaved[2 * i] = (FLAC__int32) (peak * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            // The second term is a repeatable scatter from 0 to 96, so a fixture has the same
            // samples on each run. The product wraps around in unsigned arithmetic, which is well
            // defined.
            interleaved[2 * i + 1] = (FLAC__int32) (peak * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)
                                                    + (double) ((start + i) * 2654435761u % 97));
        }

        // The count is in samples per channel, so the encoder reads twice as many values.
        ok = FLAC__stream_encoder_process_interleaved (encoder, interleaved.data(), count);
    }

    // Finish stands on the left so that it also runs after an earlier failure. It flushes the
    // remaining frames, completes STREAMINFO with the MD5 of the audio, and closes the file.
    ok = FLAC__stream_encoder_finish (encoder) && ok;
    // The encoder goes before the blocks it points to.
    FLAC__stream_encoder_delete (encoder);

    for (auto* block : blocks)
        FLAC__metadata_object_delete (block);

    return ok;
}

// Tags into memory, so the source stays the single file involved and results can be compared as
// bytes.
juce::MemoryBlock tag (const juce::File& source, const juce::StringPairArray& entries)
{
    juce::MemoryOutputStream out;
    const auto result = FlacTagWriter::write (source, out, entries);
    // EXPECT is used because ASSERT needs a function without a return value. After a failure the
    // caller still gets whatever was written.
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return out.getMemoryBlock();
}

//==============================================================================
struct TagCase
{
    const char* name;
    FixtureSpec fixture;
    // Selects the loop entries with title, data and tempo, or the sample entries, which set the
    // data alone.
    bool asLoop;
    // Whole entries in the order they must have in the file.
    std::vector<std::string> expectedComments;
};

/** Names the case in failure messages instead of dumping its bytes. */
void PrintTo (const TagCase& tagCase, std::ostream* os)
{
    *os << tagCase.name;
}

class FlacTagWriterCases : public ::testing::TestWithParam<TagCase>
{
};

// One run per row: tag, compare the structure, tag again, then read the result with other
// software.
TEST_P (FlacTagWriterCases, SetsOursAndKeepsEverythingElse)
{
    const auto& c = GetParam();
    testSupport::ScopedTempFolder temp ("flac-tag");
    const auto source = temp.folder.getChildFile ("source.flac");
    ASSERT_TRUE (writeFixture (source, c.fixture));

    const auto entries = c.asLoop ? testSupport::loopComments() : testSupport::sampleComments();
    const auto document = c.asLoop ? testSupport::loopDocument : testSupport::sampleDocument;
    // Taken before tagging, both as the reference for the kept blocks and to show afterwards that
    // the source did not change.
    const auto before = testSupport::bytesOf (source);
    const auto tagged = tag (source, entries);
    EXPECT_EQ (testSupport::bytesOf (source), before) << "the source is never touched";

    const auto original = layoutOf (before);
    const auto result = layoutOf (tagged);
    // All later comparisons rest on both files having been parsed to the end of their metadata.
    ASSERT_TRUE (original.valid && result.valid);

    // Frames, STREAMINFO (MD5 included) and the foreign blocks byte for byte, in order.
    EXPECT_EQ (result.frames, original.frames);
    // Guards the call to front, which is undefined on an empty vector.
    ASSERT_FALSE (result.blocks.empty());
    EXPECT_EQ (result.blocks.front().type, FLAC__METADATA_TYPE_STREAMINFO);
    const auto kept = blocksOtherThanComments (original);
    const auto now = blocksOtherThanComments (result);
    // Must stop here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ (now.size(), kept.size());

    for (size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ (now[i].type, kept[i].type) << i;
        EXPECT_EQ (now[i].body, kept[i].body) << i;
    }

    const auto comments = commentsOf (result);
    // New entries belong into the comment block that is there; a second block would be a failure
    // even if its entries were right.
    EXPECT_EQ (comments.blockCount, 1);
    // Compares order as well as text, so entries of other programs have to keep their places.
    EXPECT_EQ (comments.entries, c.expectedComments);

    // The vendor text is compared just for fixtures that supplied a comment block of their own.
    if (c.fixture.withCommentBlock)
    {
        EXPECT_EQ (comments.vendor, commentsOf (original).vendor);
    }

    // Tagging the result again changes nothing; another entry set replaces ours.
    const auto taggedFile = testSupport::saved (temp.folder, "tagged.flac", tagged);
    // Byte equality for the whole file: repeated tagging must not make it grow, move entries or
    // eat into the padding.
    EXPECT_EQ (tag (taggedFile, entries), tagged);

    // False makes the keys case-sensitive. Only the data entry is given, so the title and tempo
    // written before have to survive.
    juce::StringPairArray other (false);
    other.set ("KORVANI_DATA", "{\"name\": \"Other\"}");
    const auto retagged = commentsOf (layoutOf (tag (taggedFile, other))).entries;
    auto expectedOther = c.expectedComments;

    // rfind from position 0 can match nowhere but at the start, which makes it a prefix test.
    for (auto& entry : expectedOther)
        if (entry.rfind ("KORVANI_DATA=", 0) == 0)
            entry = "KORVANI_DATA={\"name\": \"Other\"}";

    EXPECT_EQ (retagged, expectedOther);

    // Our readers.
    juce::AudioFormatManager formats;
    // Has to come before any reader is created, as the manager knows no formats at first.
    AudioFormats::registerAll (formats);
    // createReaderFor hands over ownership and gives null when no format can open the file, hence
    // the checks before use.
    std::unique_ptr<juce::AudioFormatReader> sourceReader (formats.createReaderFor (source));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (taggedFile));
    ASSERT_NE (sourceReader, nullptr);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, sourceReader->sampleRate);
    EXPECT_EQ (reader->numChannels, sourceReader->numChannels);
    EXPECT_EQ (reader->lengthInSamples, sourceReader->lengthInSamples);
    EXPECT_EQ (reader->bitsPerSample, (unsigned) c.fixture.bitsPerSample);

    LoadedSample record;
    // Follows the path from file to record: the JSON text must arrive exactly as it was written.
    AudioFileMetadata::applyTo (AudioFileMetadata::read (taggedFile, *reader), record);
    EXPECT_EQ (record.metadataJson, juce::String (document));

    // Outside checks.
    const auto tags = runTool ({ "metaflac", "--export-tags-to=-", taggedFile.getFullPathName() });
    juce::StringArray expectedLines;

    // The entries are UTF-8 bytes and are decoded here to match the text form of the tool output.
    for (const auto& entry : c.expectedComments)
        expectedLines.add (juce::String::fromUTF8 (entry.c_str()));

    // Without trimEnd the final line break would yield one more, empty line.
    EXPECT_EQ (juce::StringArray::fromLines (tags.output.trimEnd()), expectedLines);
    // The stored MD5 covers the decoded samples, so it must be the same before and after tagging.
    EXPECT_EQ (runTool ({ "metaflac", "--show-md5sum", taggedFile.getFullPathName() }).output,
               runTool ({ "metaflac", "--show-md5sum", source.getFullPathName() }).output);
    // Decodes the whole file and checks it against the stored MD5. Error output is included so
    // that a failure message shows the reason.
    const auto test = runTool ({ "flac", "-t", "-s", taggedFile.getFullPathName() }, true);
    EXPECT_EQ (test.exitCode, 0) << test.output;

    testSupport::expectFfmpegSeesEachTagOnce (source, taggedFile, entries,
                                              "stream=codec_name,sample_rate,channels,bits_per_raw_sample,duration_ts:format_tags", "flac and ffmpeg");
}

const std::string artist = "ARTIST=Some Band";
const std::string titleOfLoop = "TITLE=Loop 1";
const std::string loopData = std::string ("KORVANI_DATA=") + testSupport::loopDocument;
const std::string sampleData = std::string ("KORVANI_DATA=") + testSupport::sampleDocument;

// The mixed-case row shows the replacement rule. "title=Old" turns into "TITLE=Loop 1" at its own
// place, the later "TITLE=Older" is dropped, the data and tempo entries are replaced where they
// stand, and "COMMENT=x" stays last. Entries that did not exist are appended, as in the first row.
// The sample row leaves title and tempo alone because they are not among the sample entries. The
// lambda gives each case its readable test name.
INSTANTIATE_TEST_SUITE_P (
    FlacTagWriter, FlacTagWriterCases,
    ::testing::Values (
        TagCase { "AllBlocksLoop24Bit", { 24, true, { artist }, true }, true, { artist, titleOfLoop, loopData, "BPM=92" } },
        TagCase { "AllBlocksSample16Bit", { 16, true, { artist }, true }, false, { artist, sampleData } },
        TagCase { "NoCommentBlock", { 16, false, {}, true }, true, { titleOfLoop, loopData, "BPM=92" } },
        TagCase { "NoForeignBlocks", { 16, true, { artist }, false }, true, { artist, titleOfLoop, loopData, "BPM=92" } },
        TagCase { "OursReplacedInPlaceIgnoringCase",
                  { 16, true, { "title=Old", artist, "korvani_data={}", "Bpm=100", "TITLE=Older", "COMMENT=x" }, true },
                  true,
                  { titleOfLoop, artist, loopData, "BPM=92", "COMMENT=x" } },
        TagCase { "SampleKeepsTitleAndTempo",
                  { 16, true, { "TITLE=Mine", artist, "BPM=100", "KORVANI_DATA={}" }, true },
                  false,
                  { "TITLE=Mine", artist, "BPM=100", sampleData } }),
    [] (const ::testing::TestParamInfo<TagCase>& param) { return std::string (param.param.name); });

//==============================================================================
juce::MemoryBlock slice (const juce::MemoryBlock& bytes, size_t size)
{
    // Clamped to the bytes available, so asking for too much returns the whole block and does not
    // read past it.
    return juce::MemoryBlock (bytes.getData(), juce::jmin (size, bytes.getSize()));
}

/** The fixture with its second block's 24-bit length set to the given value. */
juce::MemoryBlock withSecondBlockLength (juce::MemoryBlock bytes, juce::uint32 length)
{
    // The block came in by value, so this changes a private copy and the caller's fixture stays
    // good.
    auto* p = static_cast<juce::uint8*> (bytes.getData());
    // The first header starts at byte 4, behind the marker; its length is in bytes 5 to 7.
    const auto first = ((size_t) p[5] << 16) | ((size_t) p[6] << 8) | p[7];
    // Skips the marker, the first header and the first body: with the 34 bytes of STREAMINFO that
    // is offset 42. The type byte there is left alone and just the length behind it is replaced.
    auto* header = p + 4 + 4 + first;
    header[1] = (juce::uint8) (length >> 16);
    header[2] = (juce::uint8) (length >> 8);
    header[3] = (juce::uint8) length;
    return bytes;
}

/** The fixture with its VORBIS_COMMENT block (the second one) written twice. */
juce::MemoryBlock withTwoCommentBlocks (const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const juce::uint8*> (bytes.getData());
    const size_t second = 4 + 4 + (((size_t) p[5] << 16) | ((size_t) p[6] << 8) | p[7]);
    // Includes the four header bytes, so the block is copied as a complete unit.
    const size_t length = 4 + (((size_t) p[second + 1] << 16) | ((size_t) p[second + 2] << 8) | p[second + 3]);
    juce::MemoryBlock result (p, second + length);
    result[second] = (char) (p[second] & 0x7f); // the first copy is no longer the last block
    result.append (p + second, length);
    // The second copy keeps its original flag byte, so it still says correctly whether further
    // blocks follow. The rest of the file comes after it.
    result.append (p + second + length, bytes.getSize() - second - length);
    return result;
}

/** Byte equality that also holds for empty blocks (JUCE's operator== hands memcmp a null pointer then). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

struct BadInputCase
{
    const char* name;
    // Gets the good bytes and returns those to test. Some of the lambdas capture local variables
    // by reference, so the table must not outlive the test body.
    std::function<juce::MemoryBlock (const juce::MemoryBlock&)> damage;
    const char* expected; // empty: tagging succeeds
};

TEST (FlacTagWriterBadInput, RefusesWhatItCannotRewriteSafely)
{
    testSupport::ScopedTempFolder temp ("flac-bad");
    const auto fixture = temp.folder.getChildFile ("good.flac");
    ASSERT_TRUE (writeFixture (fixture, { 16, false, {}, true })); // SEEKTABLE second, no comments
    const auto good = testSupport::bytesOf (fixture);
    // The offset of the first audio frame, by which the cuts below are placed exactly.
    const auto metadataEnd = good.getSize() - layoutOf (good).frames.getSize();

    const juce::String prefix = "Unsupported file structure for metadata writing: ";
    // A fixed seed gives the same noise on each run.
    juce::Random random (29);
    juce::MemoryBlock noise (1000);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    // The cuts reach different checks. Four bytes hold the marker but no header. Twenty bytes hold
    // the STREAMINFO header, but its body would end at byte 42. One byte less than metadataEnd
    // leaves the last block short by one. The last row cuts only the audio and must succeed,
    // because the frames are carried over as they are.
    const BadInputCase cases[] = {
        { "empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); }, "not a FLAC stream" },
        { "noise", [&] (const juce::MemoryBlock&) { return noise; }, "not a FLAC stream" },
        { "marker only", [] (const juce::MemoryBlock& b) { return slice (b, 4); }, "metadata runs past the end of the file" },
        { "cut in STREAMINFO", [] (const juce::MemoryBlock& b) { return slice (b, 20); },
          "metadata block runs past the end of the file" },
        { "cut in the last block", [&] (const juce::MemoryBlock& b) { return slice (b, metadataEnd - 1); },
          "metadata block runs past the end of the file" },
        { "block past the end", [] (const juce::MemoryBlock& b) { return withSecondBlockLength (b, 0xffffff); },
          "metadata block runs past the end of the file" },
        { "two comment blocks",
          [&] (const juce::MemoryBlock&) {
        // Needs its own fixture without foreign blocks: the helper doubles the second block, which
        // has to be the comments.
        const auto withComments = temp.folder.getChildFile ("comments.flac");
        writeFixture (withComments, { 16, true, { "ARTIST=x" }, false });
        return withTwoCommentBlocks (testSupport::bytesOf (withComments));
         },
          "several VORBIS_COMMENT blocks" },
        { "cut in the frames", [&] (const juce::MemoryBlock& b) { return slice (b, metadataEnd + 1000); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts again from the good bytes, so damage does not add up from case to case.
        const auto bytes = c.damage (good);
        const auto file = testSupport::saved (temp.folder, "bad.flac", bytes);
        juce::MemoryOutputStream out;
        const auto result = FlacTagWriter::write (file, out, testSupport::loopComments());

        if (juce::String (c.expected).isEmpty())
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            // Compared with the cut input, not with the good file: the shortened audio must come
            // through unchanged.
            EXPECT_EQ (layoutOf (out.getMemoryBlock()).frames, layoutOf (bytes).frames);
        }
        else
        {
            // The full message is compared, so a case refused for the wrong reason also fails.
            EXPECT_EQ (result.getErrorMessage(), prefix + c.expected);
        }

        EXPECT_TRUE (sameBytes (testSupport::bytesOf (file), bytes)) << "the source is never touched";
    }
}

TEST (FlacTagWriterBadInput, MissingSourceOrFolderCannotBeRead)
{
    testSupport::ScopedTempFolder temp ("flac-missing");

    // A path that does not exist and a folder that does must end in the same message.
    for (const auto& file : { temp.folder.getChildFile ("missing.flac"), temp.folder })
    {
        juce::MemoryOutputStream out;
        EXPECT_EQ (FlacTagWriter::write (file, out, testSupport::loopComments()).getErrorMessage(),
                   "Cannot read audio file: " + file.getFullPathName());
        // The source has to be opened before anything goes to the target.
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}

TEST (FlacTagWriterBadInput, FailingTargetGivesTheWriteError)
{
    testSupport::ScopedTempFolder temp ("flac-failing");
    const auto source = temp.folder.getChildFile ("source.flac");
    ASSERT_TRUE (writeFixture (source, { 16, true, { artist }, true }));
    // A complete tagged file serves as second source and also tells how many bytes a full write
    // takes.
    const auto once = testSupport::saved (temp.folder, "once.flac", tag (source, testSupport::loopComments()));
    const auto size = (size_t) once.getSize();

    // The untagged source takes the copying path, the tagged one the rewrite in place.
    for (const auto& file : { source, once })
    {
        // The budgets stop the write before the first byte, inside the four-byte marker, early in
        // the file, halfway, and one byte before the end. Tagging a tagged file gives the same
        // size again, so size - 1 is one byte short for both sources.
        for (const auto budget : { (size_t) 0, (size_t) 3, (size_t) 200, size / 2, size - 1 })
        {
            SCOPED_TRACE (file.getFileName() + " after " + juce::String ((juce::int64) budget) + " bytes");
            const auto target = temp.folder.getChildFile ("target.flac");
            // Result has no public default constructor, so it starts as ok and is overwritten in
            // the block below.
            juce::Result result = juce::Result::ok();

            {
                // The inner block destroys the stream before the target is deleted; an open file
                // cannot be deleted on Windows.
                testSupport::FailingStream out (target, budget);
                result = FlacTagWriter::write (file, out, testSupport::loopComments());
            }

            // One message for all budgets, so even a failure on the last byte is reported and not
            // taken for success.
            EXPECT_EQ (result.getErrorMessage(), "Failed to write audio data");
            // The next budget starts without a partial file from this one.
            target.deleteFile();
        }
    }
}
} // namespace
} // namespace flacTagWriterTest
