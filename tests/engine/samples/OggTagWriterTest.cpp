/*
 * Checks that OggTagWriter puts the project's comments into an Ogg Vorbis file while leaving the
 * audio and foreign comments as they were. Sources are encoded in memory, saved to a temp folder
 * and tagged into a memory stream; parse then takes source and result apart with libogg and
 * libvorbis so that pages, packets and comments can be compared. The project's own readers,
 * vorbis-tools and ffmpeg look at the result as well. Further tests feed it damaged, unsupported
 * or missing sources and a target that fails part way, and expect the exact error message.
 */
#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/OggTagWriter.h"

#include "support/FailingStream.h"
#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/TagFixtures.h"
#include "support/ToolChecks.h"
#include "support/VorbisEncoding.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace oggTagWriterTest
{
namespace
{
testSupport::ToolRun runTool (const juce::StringArray& arguments, bool withStdErr = false)
{
    return testSupport::runTool (arguments, "vorbis-tools and ffmpeg", withStdErr);
}

//==============================================================================
void writePage (juce::MemoryOutputStream& out, const ogg_page& page)
{
    // Header and body are separate pointers into memory owned by libogg, which later calls on the
    // stream may reuse, so both are copied out before the next page is fetched.
    out.write (page.header, (size_t) page.header_len);
    out.write (page.body, (size_t) page.body_len);
}

/** Five seconds of a stereo chord encoded with libvorbisenc, the identification
    header alone on the first page as encoders page it.
*/
juce::MemoryBlock encodeOgg (const std::vector<std::string>& comments, int serial)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (testSupport::encodeVorbis (out, 2, 44100, 0.3f, comments, serial, 5 * 44100, 1024,
                                            [] (float** buffer, int start, int count) {
        for (int i = 0; i < count; ++i)
        {
            // Time is taken from the absolute position, so the phase runs on without a jump from
            // one block to the next.
            const auto t = (double) (start + i) / 44100.0;
            buffer[0][i] = (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            buffer[1][i] = (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t));
        }
    }));
    return out.getMemoryBlock();
}

//==============================================================================
/** One stream's pages, packets and comments, read with libogg and libvorbis. */
struct OggParse
{
    struct Page
    {
        // The number stored in the page header. It counts pages from 0 within a stream, so a
        // change in the number of header pages shifts it on each audio page.
        long sequence = 0;
        ogg_int64_t granule = 0;
        // continued means that the page begins with the rest of a packet started on an earlier
        // page.
        bool bos = false, eos = false, continued = false;
        // Packets that end on this page; one that only starts here is not counted.
        int packets = 0;
        // Where the page lies in the parsed bytes, header included, so that tests can cut the file
        // at exact page borders.
        size_t offset = 0, size = 0;
        juce::MemoryBlock body;
    };

    // True only if the three Vorbis headers were read, no page was rejected and the pages cover
    // the input to its last byte.
    bool valid = false;
    std::vector<Page> pages;
    // Pages up to and including the one on which the third header ends, which makes it the index
    // of the first audio page too. It stays 0 if the headers are incomplete.
    size_t headerPages = 0;
    std::vector<juce::MemoryBlock> headers;
    // Packet data with its granule position. libogg gives -1 for packets other than the last one
    // ending on a page, so comparing these pairs also checks how packets fall on pages.
    std::vector<std::pair<juce::MemoryBlock, ogg_int64_t>> audio;
    std::string vendor;
    std::vector<std::string> comments;
};

OggParse parse (const juce::MemoryBlock& bytes)
{
    OggParse result;
    ogg_sync_state sync;
    ogg_sync_init (&sync);
    // The whole input goes in at once, so the page loop never has to refill the buffer.
    auto* buffer = ogg_sync_buffer (&sync, (long) bytes.getSize());
    std::memcpy (buffer, bytes.getData(), bytes.getSize());
    ogg_sync_wrote (&sync, (long) bytes.getSize());

    ogg_stream_state stream {};
    vorbis_info info;
    vorbis_comment vc;
    vorbis_info_init (&info);
    vorbis_comment_init (&vc);
    ogg_page page;
    size_t offset = 0;
    bool ok = true;

    // Anything but 1 ends the loop: 0 means that no whole page is left, -1 that bytes were skipped
    // to find the next one. Garbage or a bad checksum therefore stops the parse, and the pages
    // read before it stay in the result.
    while (ok && ogg_sync_pageout (&sync, &page) == 1)
    {
        // The stream takes its serial number from the first page. A later page with another serial
        // is refused by ogg_stream_pagein, which ends the parse as not ok.
        if (result.pages.empty())
            ogg_stream_init (&stream, ogg_page_serialno (&page));

        const auto size = (size_t) (page.header_len + page.body_len);
        // The body is copied because the page points into the sync buffer.
        result.pages.push_back ({ ogg_page_pageno (&page), ogg_page_granulepos (&page), ogg_page_bos (&page) != 0,
                                  ogg_page_eos (&page) != 0, ogg_page_continued (&page) != 0, ogg_page_packets (&page),
                                  offset, size, juce::MemoryBlock (page.body, (size_t) page.body_len) });
        offset += size;
        ok = ogg_stream_pagein (&stream, &page) == 0;
        ogg_packet packet;

        while (ok && ogg_stream_packetout (&stream, &packet) == 1)
        {
            if (result.headers.size() < 3)
            {
                // libvorbis wants identification, comment and setup header in this order and
                // rejects a packet that is not the expected one, so another codec fails here.
                ok = vorbis_synthesis_headerin (&info, &vc, &packet) == 0;
                result.headers.emplace_back (packet.packet, (size_t) packet.bytes);

                // The current page is already in the list, so its size counts the page on which
                // the setup header ends.
                if (result.headers.size() == 3)
                    result.headerPages = result.pages.size();
            }
            else
            {
                result.audio.emplace_back (juce::MemoryBlock (packet.packet, (size_t) packet.bytes), packet.granulepos);
            }
        }
    }

    // The offset check catches what the loop cannot report, such as a truncated last page or
    // trailing garbage.
    result.valid = ok && result.headers.size() == 3 && offset == bytes.getSize();

    if (result.headers.size() == 3 && vc.vendor != nullptr)
    {
        result.vendor = vc.vendor;

        // The stored lengths are used instead of the terminating zero, so a value with a zero byte
        // in it would be compared in full.
        for (int i = 0; i < vc.comments; ++i)
            result.comments.emplace_back (vc.user_comments[i], (size_t) vc.comment_lengths[i]);
    }

    // The stream state was initialised only if a page was found.
    if (! result.pages.empty())
        ogg_stream_clear (&stream);

    vorbis_comment_clear (&vc);
    vorbis_info_clear (&info);
    ogg_sync_clear (&sync);
    return result;
}

// Tags the source into memory. A failed write is recorded as a test failure, but whatever was
// written is still returned and the calling test goes on.
juce::MemoryBlock tag (const juce::File& source, const juce::StringPairArray& entries)
{
    juce::MemoryOutputStream out;
    const auto result = OggTagWriter::write (source, out, entries);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return out.getMemoryBlock();
}

//==============================================================================
struct TagCase
{
    const char* name;
    std::vector<std::string> comments;
    // Picks the loop entries (title, data and tempo) or the sample entries (data alone).
    bool asLoop;
    // The full list in stored order, since the position of replaced and added comments is checked
    // too.
    std::vector<std::string> expectedComments;
    // Whether tagging gives a different number of header pages, so that the audio pages need new
    // sequence numbers.
    bool headerPagesChange;
};

/** Names the case in failure messages instead of dumping its bytes. */
void PrintTo (const TagCase& tagCase, std::ostream* os)
{
    *os << tagCase.name;
}

class OggTagWriterCases : public ::testing::TestWithParam<TagCase>
{
};

TEST_P (OggTagWriterCases, SetsOursAndKeepsEverythingElse)
{
    const auto& c = GetParam();
    testSupport::ScopedTempFolder temp ("ogg-tag");
    const auto source = testSupport::saved (temp.folder, "source.ogg", encodeOgg (c.comments, 4242));
    const auto entries = c.asLoop ? testSupport::loopComments() : testSupport::sampleComments();
    const auto document = c.asLoop ? testSupport::loopDocument : testSupport::sampleDocument;
    const auto before = testSupport::bytesOf (source);
    const auto tagged = tag (source, entries);
    EXPECT_EQ (testSupport::bytesOf (source), before) << "the source is never touched";

    const auto original = parse (before);
    const auto result = parse (tagged);
    ASSERT_TRUE (original.valid && result.valid);

    // Identification and setup headers, vendor and foreign comments kept; ours once.
    EXPECT_EQ (result.headers[0], original.headers[0]);
    EXPECT_EQ (result.headers[2], original.headers[2]);
    EXPECT_EQ (result.vendor, original.vendor);
    EXPECT_EQ (result.comments, c.expectedComments);

    // Paged as Vorbis requires: the identification header alone, audio on pages of its own.
    EXPECT_EQ (result.pages[0].packets, 1);
    EXPECT_TRUE (result.pages[0].bos);
    // There must be an audio page, or the index in the next line would run past the end.
    ASSERT_LT (result.headerPages, result.pages.size());
    EXPECT_FALSE (result.pages[result.headerPages].continued);
    EXPECT_EQ (result.headerPages != original.headerPages, c.headerPagesChange);

    // Numbers have to run on without a gap from the headers into the audio, also when the header
    // pages have become fewer.
    for (size_t i = 0; i < result.pages.size(); ++i)
        EXPECT_EQ (result.pages[i].sequence, (long) i);

    // Audio packets, page boundaries and granule positions unchanged.
    EXPECT_EQ (result.audio, original.audio);
    // Equal counts are needed before the loop below may index both lists.
    ASSERT_EQ (result.pages.size() - result.headerPages, original.pages.size() - original.headerPages);

    for (size_t i = 0; i < result.pages.size() - result.headerPages; ++i)
    {
        const auto& now = result.pages[result.headerPages + i];
        const auto& was = original.pages[original.headerPages + i];
        // Bodies are compared rather than whole pages, because sequence number and checksum sit in
        // the page header and change when a page is renumbered.
        EXPECT_EQ (now.body, was.body) << i;
        EXPECT_EQ (now.granule, was.granule) << i;
        EXPECT_EQ (now.eos, was.eos) << i;
        EXPECT_EQ (now.continued, was.continued) << i;
    }

    // Tagging the result again changes nothing; another entry set replaces ours.
    const auto taggedFile = testSupport::saved (temp.folder, "tagged.ogg", tagged);
    // Byte equality also shows that a second run neither adds duplicates nor moves comments.
    EXPECT_EQ (tag (taggedFile, entries), tagged);

    // false makes the array's keys case-sensitive. The lower-case key must still replace the
    // upper-case comment in the file, and the new spelling is the one written.
    juce::StringPairArray other (false);
    other.set ("korvani_data", "{\"name\": \"Other\"}");
    auto expectedOther = c.expectedComments;

    // rfind from position 0 is a test for the prefix. Just this comment changes: in the loop cases
    // TITLE and BPM stay, because the new set does not contain them.
    for (auto& entry : expectedOther)
        if (entry.rfind ("KORVANI_DATA=", 0) == 0)
            entry = "korvani_data={\"name\": \"Other\"}";

    EXPECT_EQ (parse (tag (taggedFile, other)).comments, expectedOther);

    // Our readers.
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    std::unique_ptr<juce::AudioFormatReader> sourceReader (formats.createReaderFor (source));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (taggedFile));
    ASSERT_NE (sourceReader, nullptr);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, sourceReader->sampleRate);
    EXPECT_EQ (reader->numChannels, sourceReader->numChannels);
    EXPECT_EQ (reader->lengthInSamples, sourceReader->lengthInSamples);
    EXPECT_EQ (reader->bitsPerSample, sourceReader->bitsPerSample);

    LoadedSample record;
    // The document must come back unchanged by way of the metadata reader that the project itself
    // uses.
    AudioFileMetadata::applyTo (AudioFileMetadata::read (taggedFile, *reader), record);
    EXPECT_EQ (record.metadataJson, juce::String (document));

    // Outside checks.
    juce::StringArray expectedLines;

    for (const auto& entry : c.expectedComments)
        expectedLines.add (juce::String::fromUTF8 (entry.c_str()));

    // The tool lists one comment per line in stored order, so the comparison covers order and
    // duplicates as well as the text.
    const auto listed = runTool ({ "vorbiscomment", "-l", taggedFile.getFullPathName() });
    EXPECT_EQ (listed.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (listed.output.trimEnd()), expectedLines);

    // Standard error is included so that a warning printed there is found by the search below.
    const auto info = runTool ({ "ogginfo", taggedFile.getFullPathName() }, true);
    EXPECT_EQ (info.exitCode, 0) << info.output;
    EXPECT_FALSE (info.output.containsIgnoreCase ("warning")) << info.output;

    testSupport::expectFfmpegSeesEachTagOnce (source, taggedFile, entries,
                                              "stream=codec_name,sample_rate,channels,duration_ts:stream_tags", "vorbis-tools and ffmpeg");
}

const std::string artist = "ARTIST=Some Band";
const std::string titleOfLoop = "TITLE=Loop 1";
const std::string loopData = std::string ("KORVANI_DATA=") + testSupport::loopDocument;
const std::string sampleData = std::string ("KORVANI_DATA=") + testSupport::sampleDocument;
// An Ogg page holds at most 255 segments of 255 bytes, 65,025 in all, so this comment of 70,013
// bytes makes the comment header span pages. Replacing it with a short document frees at least one
// of them.
const std::string bigOldData = "KORVANI_DATA=" + std::string (70000, 'x');

// A comment of ours takes the place of the first one with the same key in any case, later
// duplicates are dropped, and keys not found are appended in the order title, data, tempo. In
// OursReplacedInPlaceIgnoringCase, "title=Old" becomes "TITLE=Loop 1" in first place and
// "TITLE=Older" disappears. In the last case the data keeps second place and title and tempo
// follow it. Sample entries leave an existing TITLE or BPM alone.
INSTANTIATE_TEST_SUITE_P (
    OggTagWriter, OggTagWriterCases,
    ::testing::Values (
        TagCase { "ArtistLoop", { artist }, true, { artist, titleOfLoop, loopData, "BPM=92" }, false },
        TagCase { "ArtistSample", { artist }, false, { artist, sampleData }, false },
        TagCase { "NoComments", {}, true, { titleOfLoop, loopData, "BPM=92" }, false },
        TagCase { "OursReplacedInPlaceIgnoringCase",
                  { "title=Old", artist, "korvani_data={}", "Bpm=100", "TITLE=Older", "COMMENT=x" },
                  true,
                  { titleOfLoop, artist, loopData, "BPM=92", "COMMENT=x" },
                  false },
        TagCase { "SampleKeepsTitleAndTempo",
                  { "TITLE=Mine", artist, "BPM=100", "KORVANI_DATA={}" },
                  false,
                  { "TITLE=Mine", artist, "BPM=100", sampleData },
                  false },
        TagCase { "FewerHeaderPagesRenumberTheAudio", { artist, bigOldData }, true, { artist, loopData, titleOfLoop, "BPM=92" }, true }),
    [] (const ::testing::TestParamInfo<TagCase>& param) { return std::string (param.param.name); });

//==============================================================================
juce::MemoryBlock slice (const juce::MemoryBlock& bytes, size_t start, size_t end)
{
    // An end past the data is clamped, and a start at or beyond the end gives an empty block
    // rather than a size that wraps around.
    end = juce::jmin (end, bytes.getSize());
    return start < end ? juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + start, end - start)
                       : juce::MemoryBlock();
}

juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock result;

    for (const auto& part : parts)
        result.append (part.getData(), part.getSize());

    return result;
}

/** A one-page stream whose first packet is another codec's header. */
juce::MemoryBlock otherCodec()
{
    juce::MemoryOutputStream out;
    ogg_stream_state stream;
    ogg_stream_init (&stream, 7);
    unsigned char head[19] = { 'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xbb, 0, 0, 0, 0, 0 };
    ogg_packet packet {};
    packet.packet = head;
    packet.bytes = sizeof (head);
    packet.b_o_s = 1;
    ogg_stream_packetin (&stream, &packet);
    ogg_page page;

    // Flushing forces the packet out, however little of a page it fills.
    while (ogg_stream_flush (&stream, &page) != 0)
        writePage (out, page);

    ogg_stream_clear (&stream);
    return out.getMemoryBlock();
}

/** The stream paged again with the first audio packet on the setup header's page. */
juce::MemoryBlock audioOnHeaderPage (const OggParse& parsed)
{
    juce::MemoryOutputStream out;
    ogg_stream_state stream;
    ogg_stream_init (&stream, 99);
    ogg_page page;
    std::vector<std::pair<juce::MemoryBlock, ogg_int64_t>> packets;

    for (const auto& header : parsed.headers)
        packets.emplace_back (header, 0);

    // The audio packets keep their granule positions, and the headers before them get 0.
    packets.insert (packets.end(), parsed.audio.begin(), parsed.audio.end());

    for (size_t i = 0; i < packets.size(); ++i)
    {
        ogg_packet packet {};
        packet.packet = static_cast<unsigned char*> (packets[i].first.getData());
        packet.bytes = (long) packets[i].first.getSize();
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.e_o_s = i + 1 == packets.size() ? 1 : 0;
        packet.granulepos = packets[i].second;
        packet.packetno = (ogg_int64_t) i;
        ogg_stream_packetin (&stream, &packet);

        // Packets 0 to 2 are the headers and 3 is the first audio packet. Flushing after 0 leaves
        // the identification header alone on its page; not flushing after 2 lets the setup header
        // and packet 3 share one. The last flush writes out everything still queued.
        if (i == 0 || i == 3 || i + 1 == packets.size())
            while (ogg_stream_flush (&stream, &page) != 0)
                writePage (out, page);
    }

    ogg_stream_clear (&stream);
    return out.getMemoryBlock();
}

/** Byte equality that also holds for empty blocks (JUCE's operator== hands memcmp a null pointer then). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

/** The bytes after the header pages (audio pages need not be valid). */
juce::MemoryBlock audioPagesOf (const juce::MemoryBlock& bytes)
{
    // Damage in the audio does not matter here, since the header pages have been read by the time
    // parse stops.
    const auto parsed = parse (bytes);

    // Without three complete headers there is no known start of the audio.
    if (parsed.headerPages == 0)
        return {};

    const auto& last = parsed.pages[parsed.headerPages - 1];
    return slice (bytes, last.offset + last.size, bytes.getSize());
}

struct BadInputCase
{
    const char* name;
    juce::MemoryBlock bytes;
    const char* expected; // empty: tagging succeeds
};

TEST (OggTagWriterBadInput, RefusesWhatItCannotRewriteSafely)
{
    testSupport::ScopedTempFolder temp ("ogg-bad");
    // Two streams with different serial numbers, as the chained and multiplexed cases need them.
    const auto good = encodeOgg ({ artist }, 11);
    const auto second = encodeOgg ({ artist }, 12);
    const auto parsed = parse (good);
    const auto parsedSecond = parse (second);
    ASSERT_TRUE (parsed.valid && parsedSecond.valid);
    // The cases below cut after pages up to headerPages + 2, and there must be more audio beyond
    // that.
    ASSERT_GT (parsed.pages.size(), parsed.headerPages + 3);

    // The offset just behind a page, where a cut leaves whole pages on both sides.
    const auto afterPage = [&] (size_t index) { return parsed.pages[index].offset + parsed.pages[index].size; };
    auto badChecksum = good;
    // Flipping bits in the last byte changes the body of the final page while its stored checksum
    // stays the same.
    badChecksum[good.getSize() - 1] = (char) (badChecksum[good.getSize() - 1] ^ 0x5a);
    // The long comment shrinks when replaced, so the audio pages must be renumbered. That needs
    // new checksums, which would hide the damage, so this file is refused while the one above is
    // copied byte for byte.
    auto badChecksumRenumbered = encodeOgg ({ artist, bigOldData }, 13);
    const auto lastByte = badChecksumRenumbered.getSize() - 1;
    badChecksumRenumbered[lastByte] = (char) (badChecksumRenumbered[lastByte] ^ 0x5a);

    // The seed is fixed, so the noise is the same on each run.
    juce::Random random (29);
    juce::MemoryBlock noise (1000);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    // A file that ends on a page border is accepted even without an end-of-stream page, while one
    // that ends inside a page is refused. Chained puts the second stream after the first;
    // multiplexed puts its first page right behind the first page of the other.
    const BadInputCase cases[] = {
        { "empty", {}, "no Ogg page" },
        { "noise", noise, "damaged page" },
        { "cut in the first page", slice (good, 0, 20), "truncated page at the end of the file" },
        { "cut in the headers", slice (good, 0, afterPage (parsed.headerPages - 1) - 7),
          "truncated page at the end of the file" },
        { "headers only, no end", slice (good, 0, afterPage (parsed.headerPages - 1)), "" },
        { "cut in the audio", slice (good, 0, good.getSize() / 2 + 13), "truncated page at the end of the file" },
        { "cut after an audio page", slice (good, 0, afterPage (parsed.headerPages + 2)), "" },
        { "damaged checksum, copied as it is", badChecksum, "" },
        { "damaged checksum on a page to renumber", badChecksumRenumbered, "damaged page" },
        { "garbage between audio pages",
          joined ({ slice (good, 0, afterPage (parsed.headerPages + 1)), slice (noise, 0, 50),
                    slice (good, afterPage (parsed.headerPages + 1), good.getSize()) }),
          "damaged page" },
        { "garbage before the stream", joined ({ slice (noise, 0, 100), good }), "damaged page" },
        { "chained", joined ({ good, second }), "chained streams" },
        { "multiplexed",
          joined ({ slice (good, 0, afterPage (0)), slice (second, 0, parsedSecond.pages[0].size),
                    slice (good, afterPage (0), good.getSize()) }),
          "several logical streams" },
        { "another codec", otherCodec(), "not a Vorbis stream" },
        { "audio on a header page", audioOnHeaderPage (parsed), "audio on a header page" },
        { "no stream start", slice (good, afterPage (0), good.getSize()), "the first page does not begin a stream" },
    };

    const juce::String prefix = "Unsupported file structure for metadata writing: ";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = testSupport::saved (temp.folder, "bad.ogg", c.bytes);
        juce::MemoryOutputStream out;
        const auto result = OggTagWriter::write (file, out, testSupport::loopComments());

        if (juce::String (c.expected).isEmpty())
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            // Whole pages are compared, headers included: in these cases the number of header
            // pages stays the same, so sequence numbers and checksums must too. With headers only,
            // both sides are empty.
            EXPECT_TRUE (sameBytes (audioPagesOf (out.getMemoryBlock()), audioPagesOf (c.bytes)));
            // The artist plus title, data and tempo. Validity is not asked for, because a page
            // with a damaged checksum is copied as it is and parse stops there.
            EXPECT_EQ (parse (out.getMemoryBlock()).comments.size(), 4u);
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), prefix + c.expected);
        }

        EXPECT_TRUE (sameBytes (testSupport::bytesOf (file), c.bytes)) << "the source is never touched";
    }
}

TEST (OggTagWriterBadInput, MissingSourceOrFolderCannotBeRead)
{
    testSupport::ScopedTempFolder temp ("ogg-missing");

    // The folder is a path that exists but cannot be opened as a file; it must give the same
    // message as a missing one.
    for (const auto& file : { temp.folder.getChildFile ("missing.ogg"), temp.folder })
    {
        juce::MemoryOutputStream out;
        EXPECT_EQ (OggTagWriter::write (file, out, testSupport::loopComments()).getErrorMessage(),
                   "Cannot read audio file: " + file.getFullPathName());
        // The source has to be opened before anything reaches the target.
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}

TEST (OggTagWriterBadInput, FailingTargetGivesTheWriteError)
{
    testSupport::ScopedTempFolder temp ("ogg-failing");
    const auto source = testSupport::saved (temp.folder, "source.ogg", encodeOgg ({ artist }, 5));
    const auto size = (size_t) source.getSize();

    // The limits fall at the very start, inside the first page, further on, half way and near the
    // end. The output is longer than the source because three comments are added, so even size - 1
    // runs out before the last byte.
    for (const auto budget : { (size_t) 0, (size_t) 30, (size_t) 5000, size / 2, size - 1 })
    {
        SCOPED_TRACE ("after " + juce::String ((juce::int64) budget) + " bytes");
        const auto target = temp.folder.getChildFile ("target.ogg");
        // Declared outside the block so that it outlives the stream, which has to be closed before
        // the target is deleted.
        juce::Result result = juce::Result::ok();

        {
            testSupport::FailingStream out (target, budget);
            result = OggTagWriter::write (source, out, testSupport::loopComments());
        }

        // The same message is expected wherever the write fails, in the headers or in the audio.
        EXPECT_EQ (result.getErrorMessage(), "Failed to write audio data");
        target.deleteFile();
    }
}
} // namespace
} // namespace oggTagWriterTest
