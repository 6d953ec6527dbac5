/*
 * Checks that WavTagWriter::write puts INFO fields and an acid chunk into a WAV file while the
 * other chunks stay byte for byte the same. Small builders assemble sources chunk by chunk, the
 * fixture saves and tags them, and a parser that shares no code with the writer takes the result
 * apart for comparison. The builders use fixed values, so a source can be built again for
 * comparison and comes out identical. JUCE's reader and outside tools then look at the same files.
 * The last tests cover refused layouts, unreadable sources and targets that fail, down to the
 * exact error text.
 */
#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/WavTagWriter.h"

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

namespace wavTagWriterTest
{
namespace
{
//==============================================================================
// Files built byte by byte from the RIFF rules.

std::string le32 (std::uint32_t value)
{
    std::string bytes (4, '\0');
    // Shifting by value puts the low byte first whatever the host's byte order: 44100 is 0xac44
    // and becomes 44 ac 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[(size_t) i] = (char) ((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string le16 (std::uint32_t value)
{
    // Keeps the two low bytes, so anything above 0xffff would be cut off; 0xfffe becomes fe ff.
    return le32 (value).substr (0, 2);
}

/** A chunk: header, body and the pad byte after an odd body. */
std::string chunk (const std::string& id, const std::string& body, bool pad = true)
{
    // The size field counts the body but not the pad: "abcde" is stored with size 5 and takes 8 +
    // 5 + 1 = 14 bytes. With pad false an odd body ends bare, which parse accepts only at the end
    // of the RIFF chunk.
    return id + le32 ((std::uint32_t) body.size()) + body + ((body.size() & 1) != 0 && pad ? std::string (1, '\0') : "");
}

std::string riff (const std::vector<std::string>& chunks, const std::string& after = {})
{
    std::string body = "WAVE";
    for (const auto& c : chunks)
        body += c;
    // The RIFF size covers "WAVE" and the chunks, not the 8 header bytes and not the bytes in
    // after, which therefore lie outside the RIFF chunk.
    return "RIFF" + le32 ((std::uint32_t) body.size()) + body + after;
}

/** An INFO field as JUCE's writer stores it: text, zero, zero to an even size. */
std::string infoField (const std::string& id, const std::string& text)
{
    auto body = text + std::string (1, '\0');
    // The second zero belongs to the body, so the size field counts it and chunk() has no pad to
    // add: "Kick" is 4 + 1 = 5 bytes, stored as 6, while "old" is already even at 4.
    if ((body.size() & 1) != 0)
        body += '\0';
    return chunk (id, body);
}

std::string infoList (const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body = "INFO";
    for (const auto& [id, text] : fields)
        body += infoField (id, text);
    return chunk ("LIST", body);
}

// Describes one source file. formatChunk and audioBytes must be given the same value, or the
// header would not match the audio behind it.
struct WavFormat
{
    const char* name;
    int tag; // 1 PCM, 3 float, 0xfffe extensible
    // Bits per sample; a multiple of 8, since the block size is computed by dividing by 8.
    int bits;
    int channels;
    // Sample frames, one sample for each channel; with 8-bit mono an odd count makes an odd data
    // chunk.
    int frames;
};

std::string formatChunk (const WavFormat& format)
{
    // Bytes per frame: 24-bit stereo gives 2 * 24 / 8 = 6, and so a byte rate of 44100 * 6 =
    // 264600.
    const auto blockAlign = (std::uint32_t) (format.channels * format.bits / 8);
    auto body = le16 ((std::uint32_t) format.tag) + le16 ((std::uint32_t) format.channels) + le32 (44100)
              + le32 (44100 * blockAlign) + le16 (blockAlign) + le16 ((std::uint32_t) format.bits);

    if (format.tag == 0xfffe)
    {
        const unsigned char pcm[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        // The 22 is the size of what follows it: 2 bytes of valid bits, 4 of channel mask and the
        // 16-byte format id. The whole body grows from 16 to 40 bytes.
        body += le16 (22) + le16 ((std::uint32_t) format.bits) + le32 (3) + std::string ((const char*) pcm, sizeof (pcm));
    }

    return chunk ("fmt ", body);
}

/** The audio: a quiet sine per channel for float, varied bytes otherwise. */
std::string audioBytes (const WavFormat& format)
{
    std::string bytes;

    if (format.tag == 3)
    {
        for (int frame = 0; frame < format.frames; ++frame)
            for (int channel = 0; channel < format.channels; ++channel)
            {
                // Adding the channel number shifts the phase, so the channels differ and a swap
                // between them would show up in the comparison.
                const auto value = (float) (0.5 * std::sin (0.05 * frame + channel));
                char raw[4];
                std::memcpy (raw, &value, 4);
                bytes.append (raw, 4);
            }

        return bytes;
    }

    // A fixed start value makes the bytes the same on each call, which lets a test rebuild a
    // source instead of keeping it.
    std::uint32_t state = 12345u;
    const auto size = (size_t) (format.frames * format.channels * format.bits / 8);

    for (size_t i = 0; i < size; ++i)
    {
        // The unsigned arithmetic wraps at 32 bits by design. The top byte is taken because the
        // low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        bytes += (char) (state >> 24);
    }

    return bytes;
}

std::string bextBody()
{
    // Zero-filled to an even length, so the chunk needs no pad; replace overwrites the first bytes
    // and leaves the length at 602.
    std::string body (602, '\0');
    const std::string description = "Bext description";
    body.replace (0, description.size(), description);
    return body;
}

std::string smplBody()
{
    // Manufacturer .. sampler data, one loop of id, type, start, end, fraction, count.
    std::string body = le32 (0) + le32 (0) + le32 (22675) + le32 (60) + le32 (0) + le32 (0) + le32 (0) + le32 (1) + le32 (0);
    // The single loop announced by the 1 in the header above, running from sample 10 to 200.
    // Header and loop take 36 + 24 = 60 bytes, so a second loop would also need a higher count.
    body += le32 (1) + le32 (0) + le32 (10) + le32 (200) + le32 (0) + le32 (0);
    return body;
}

std::string cueBody()
{
    // One cue point at sample 50 of the "data" chunk. It refers to audio by position, so it stays
    // right only while the samples themselves are unchanged.
    return le32 (1) + le32 (1) + le32 (0) + "data" + le32 (0) + le32 (0) + le32 (50);
}

// Stored as IART in the source and in none of the entry sets, so finding it after tagging shows
// that a field from the file was merged and not lost.
const std::string artist = "Test Artist";

/** A file with the foreign chunks every tagged file must keep. */
std::string foreignWav (const WavFormat& format)
{
    // Unknown chunks with odd bodies stand on both sides of the data (5 and 3 bytes), so pad
    // handling is tested before and after it. The INFO list holds just the artist, which makes the
    // writer extend an existing list.
    return riff ({ formatChunk (format), chunk ("bext", bextBody()), infoList ({ { "IART", artist } }),
                   chunk ("smpl", smplBody()), chunk ("cue ", cueBody()), chunk ("kvzz", "abcde"),
                   chunk ("data", audioBytes (format)), chunk ("kvyy", "xyz") });
}

//==============================================================================
// Reading files back, independently of the writer.

std::uint32_t readLe32 (const std::string& bytes, size_t at)
{
    std::uint32_t value = 0;
    // Starts at the highest byte and shifts down. The unsigned char cast matters: a signed 0x80 or
    // above would extend its sign over the bytes already read. The caller must make sure that four
    // bytes exist at this place.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | (unsigned char) bytes[at + (size_t) i];
    return value;
}

// The body serves checks of content, the raw bytes checks of identity, since a changed size field
// or pad byte shows only in the latter.
struct ParsedChunk
{
    std::string id, body, raw; // raw: header, body and pad as in the file
};

struct ParsedWav
{
    // The size as the file states it, so that tests can hold it against the real length.
    std::uint32_t riffSize = 0;
    std::vector<ParsedChunk> chunks;
    std::string after; // bytes past the RIFF chunk
};

ParsedWav parse (const std::string& file)
{
    ParsedWav parsed;

    // Too short for "RIFF", size and "WAVE"; the result stays empty. The ids themselves are not
    // checked here.
    if (file.size() < 12)
        return parsed;

    parsed.riffSize = readLe32 (file, 4);
    // A stated size beyond the file is cut to the file's length, which keeps the substr calls
    // below within range.
    const auto end = std::min (file.size(), (size_t) parsed.riffSize + 8);
    size_t at = 12;

    // Stops when less than a chunk header is left. Such leftover bytes inside the RIFF chunk are
    // recorded nowhere, so a test that cares about them must compare the file's ending itself.
    while (at + 8 <= end)
    {
        const auto size = (size_t) readLe32 (file, at + 4);
        // The pad byte is counted only if it is there. An odd 7-byte data chunk at 36 in a 51-byte
        // file would end at 36 + 8 + 7 + 1 = 52 and is cut to 51.
        const auto padded = std::min (end, at + 8 + size + (size & 1));
        parsed.chunks.push_back ({ file.substr (at, 4), file.substr (at + 8, size), file.substr (at, padded - at) });
        at = padded;
    }

    parsed.after = file.substr (end);
    return parsed;
}

bool isInfo (const ParsedChunk& c)
{
    // A LIST chunk can hold other list types; those count as foreign and have to survive
    // unchanged.
    return c.id == "LIST" && c.body.size() >= 4 && c.body.compare (0, 4, "INFO") == 0;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

/** The fields of an INFO list, each text up to its first zero. */
Fields infoFields (const ParsedChunk& list)
{
    Fields fields;
    // Skips the "INFO" type, so the caller should have checked the list with isInfo first.
    size_t at = 4;

    while (at + 8 <= list.body.size())
    {
        const auto size = (size_t) readLe32 (list.body, at + 4);
        const auto text = list.body.substr (at + 8, size);
        // Without a zero, find gives npos and the whole text is kept. The cut also hides how many
        // zeros follow, so these comparisons are about text, not padding.
        fields.push_back ({ list.body.substr (at, 4), text.substr (0, text.find ('\0')) });
        at += 8 + size + (size & 1);
    }

    return fields;
}

// Keeps one entry per list in file order, so a field that ends up in the wrong list of two is
// noticed.
std::vector<Fields> allInfoFields (const ParsedWav& parsed)
{
    std::vector<Fields> lists;
    for (const auto& c : parsed.chunks)
        if (isInfo (c))
            lists.push_back (infoFields (c));
    return lists;
}

std::vector<std::string> ids (const ParsedWav& parsed)
{
    std::vector<std::string> result;
    for (const auto& c : parsed.chunks)
        result.push_back (c.id);
    return result;
}

/** The raw chunks the writer does not own. */
std::vector<std::string> foreignChunks (const ParsedWav& parsed)
{
    std::vector<std::string> result;
    // "fmt " and "data" count as foreign here, so comparing two results also proves format and
    // audio bytes equal.
    for (const auto& c : parsed.chunks)
        if (! isInfo (c) && c.id != "acid")
            result.push_back (c.raw);
    return result;
}

// Gives the first acid body, or an empty string without one; acidBodies is there for files that
// may hold several.
std::string acidOf (const ParsedWav& parsed)
{
    for (const auto& c : parsed.chunks)
        if (c.id == "acid")
            return c.body;
    return {};
}

std::string acidBytes (std::uint32_t flags, std::uint32_t root, std::uint32_t beats, std::uint32_t denominator,
                       std::uint32_t numerator, float tempo)
{
    char raw[4];
    std::memcpy (raw, &tempo, 4);
    // Builds the 24-byte body with the denominator ahead of the numerator. In the flags the cases
    // below use 1 for one shot and 2 for a set root note, so both together give 3.
    return le32 (flags) + le16 (root) + le16 (0) + le32 (0) + le32 (beats) + le16 (denominator) + le16 (numerator)
         + std::string (raw, 4);
}

//==============================================================================
const char* const loopDocument = "{\"name\": \"Loop 1\", \"icon\": 5, \"color\": 3, \"group\": 2, \"length\": 4, "
                                 "\"obpm\": 92, \"loop\": false, \"instrument\": 10, \"key\": 23, \"type\": \"loop\"}";
// Has no tempo or length, in step with sampleEntries, whose acid chunk is expected to hold zeros
// for tempo, beats and meter.
const char* const sampleDocument = "{\"name\": \"Kick\", \"icon\": 0, \"color\": 1, \"instrument\": 0, \"key\": 45, "
                                   "\"type\": \"sample\"}";

juce::StringPairArray makeEntries (const std::vector<std::pair<const char*, juce::String>>& pairs)
{
    juce::StringPairArray entries;
    // Setting a key again replaces its value, so a pair list cannot produce the same entry twice.
    for (const auto& [key, value] : pairs)
        entries.set (key, value);
    return entries;
}

juce::StringPairArray loopEntries()
{
    // Numbers travel as text and the writer has to convert them: "61" must arrive as a 16-bit root
    // note and "92" as the float 92.0.
    return makeEntries ({ { "INAM", "Loop 1" }, { "ISFT", loopDocument }, { "acid tempo", "92" }, { "acid numerator", "4" }, { "acid denominator", "4" }, { "acid beats", "16" }, { "acid root note", "61" }, { "acid one shot", "1" }, { "acid root set", "1" } });
}

juce::StringPairArray sampleEntries()
{
    return makeEntries ({ { "INAM", "Kick" }, { "ISFT", sampleDocument }, { "acid root note", "63" }, { "acid one shot", "1" }, { "acid root set", "1" } });
}

juce::String audioMd5 (const juce::File& file)
{
    // ffmpeg decodes the file and hashes the audio, so tags and chunk order do not affect the
    // result. The trim drops the line end after the "MD5=" text.
    return testSupport::toolOutput ({ "ffmpeg", "-v", "error", "-i", file.getFullPathName(), "-f", "md5", "-" }).trim();
}

// Binds the shared fixture to this writer through the template argument; the save, tag and open
// helpers and the temp folder used below come from that base.
class WavTagWriterFiles : public testSupport::TagWriterFiles<WavTagWriter::write>
{
protected:
    WavTagWriterFiles() : TagWriterFiles ("WavTagWriterTest") {}
};

//==============================================================================
const WavFormat matrix[] = {
    { "8-bit mono, odd data", 1, 8, 1, 1001 },
    { "16-bit stereo", 1, 16, 2, 1000 },
    { "24-bit stereo", 1, 24, 2, 1000 },
    { "32-bit integer stereo", 1, 32, 2, 1000 },
    { "32-bit float stereo", 3, 32, 2, 1000 },
    { "24-bit extensible stereo", 0xfffe, 24, 2, 1000 },
};

// Pairs a set of entries with what must be found after tagging, both as raw acid bytes and as the
// values the engine loads.
struct EntryCase
{
    const char* name;
    // A function, so the entries are built when a test asks for them and not during static
    // initialisation.
    juce::StringPairArray (*entries)();
    const char* document;
    const char* title;
    std::string acid;
    int tempo, numerator, denominator, beats;
};

// Both rows expect flags 3, as both entry sets have one shot and root set at "1". The sample row
// expects zeros where its entries name no tempo, meter or beats.
const EntryCase entryCases[] = {
    { "loop", loopEntries, loopDocument, "Loop 1", acidBytes (3, 61, 16, 4, 4, 92.0f), 92, 4, 4, 16 },
    { "sample", sampleEntries, sampleDocument, "Kick", acidBytes (3, 63, 0, 0, 0, 0.0f), 0, 0, 0, 0 },
};

TEST_F (WavTagWriterFiles, KeepsEveryForeignChunkAndTheAudioBitExact)
{
    for (const auto& format : matrix)
    {
        for (const auto& entryCase : entryCases)
        {
            SCOPED_TRACE (juce::String (format.name) + ", " + entryCase.name);
            const auto sourceBytes = foreignWav (format);
            const auto source = save ("source.wav", sourceBytes);
            // The tagged file comes back as a byte string, so it can be parsed, measured and
            // compared directly.
            const auto tagged = tag (source, entryCase.entries());
            const auto parsedSource = parse (sourceBytes);
            const auto parsed = parse (tagged);

            // Foreign chunks, data included, byte for byte and in order; the
            // new acid chunk just before the data; the RIFF size recomputed.
            EXPECT_EQ (foreignChunks (parsed), foreignChunks (parsedSource));
            // The list keeps its place and receives the new fields; only the acid chunk is an
            // additional one.
            EXPECT_EQ (ids (parsed), (std::vector<std::string> { "fmt ", "bext", "LIST", "smpl", "cue ", "kvzz", "acid",
                                                                 "data", "kvyy" }));
            // Holds because this source has nothing behind its RIFF chunk; the 8 are the id and
            // size field that the RIFF size leaves out.
            EXPECT_EQ ((size_t) parsed.riffSize + 8, tagged.size());
            EXPECT_EQ (acidOf (parsed), entryCase.acid);
            EXPECT_EQ (allInfoFields (parsed),
                       (std::vector<Fields> { { { "IART", artist }, { "INAM", entryCase.title }, { "ISFT", entryCase.document } } }));

            // Tagging the tagged file again changes nothing.
            const auto taggedFile = save ("tagged.wav", tagged);
            EXPECT_EQ (tag (taggedFile, entryCase.entries()), tagged);

            // JUCE's reader sees the same audio and our metadata.
            const auto before = open (source);
            const auto after = open (taggedFile);
            // Both readers are dereferenced below, so a null one has to end the test here.
            ASSERT_NE (before, nullptr);
            ASSERT_NE (after, nullptr);
            EXPECT_EQ (after->sampleRate, before->sampleRate);
            EXPECT_EQ (after->numChannels, before->numChannels);
            EXPECT_EQ (after->lengthInSamples, before->lengthInSamples);
            EXPECT_EQ (after->bitsPerSample, before->bitsPerSample);
            EXPECT_EQ (after->usesFloatingPointData, before->usesFloatingPointData);
            bool completeBefore = false, completeAfter = false;
            EXPECT_TRUE (testSupport::sameAudio (testSupport::readAll (*before, completeBefore),
                                                 testSupport::readAll (*after, completeAfter)));
            EXPECT_TRUE (completeBefore && completeAfter);

            LoadedSample record;
            // Goes through the engine's own metadata path, which shows that the written chunks
            // turn into the right record and not merely into the right bytes.
            AudioFileMetadata::applyTo (AudioFileMetadata::read (taggedFile, *after), record);
            EXPECT_EQ (record.metadataJson, entryCase.document);
            EXPECT_EQ (record.tempo, entryCase.tempo);
            EXPECT_EQ (record.numerator, entryCase.numerator);
            EXPECT_EQ (record.denominator, entryCase.denominator);
            EXPECT_EQ (record.beats, entryCase.beats);
            EXPECT_EQ (after->metadataValues["INAM"], entryCase.title);
            EXPECT_EQ (after->metadataValues["IART"], juce::String (artist));
        }
    }
}

TEST_F (WavTagWriterFiles, AnotherEntrySetReplacesOurs)
{
    const auto source = save ("source.wav", foreignWav (matrix[1]));
    // Tags once with the loop set, so the second tagging starts from a file that already holds our
    // fields and an acid chunk.
    const auto loop = save ("loop.wav", tag (source, loopEntries()));

    // No "INAM" in the entries: the file keeps the title it has.
    const auto entries = makeEntries ({ { "ISFT", sampleDocument }, { "acid root note", "60" }, { "acid one shot", "1" }, { "acid root set", "0" } });
    const auto parsed = parse (tag (loop, entries));

    EXPECT_EQ (allInfoFields (parsed),
               (std::vector<Fields> { { { "IART", artist }, { "INAM", "Loop 1" }, { "ISFT", sampleDocument } } }));
    // The acid chunk is built afresh from the new entries: tempo 92 and 16 beats from the loop are
    // gone. Root set "0" leaves flags at 1, yet note 60 is still stored.
    EXPECT_EQ (acidOf (parsed), acidBytes (1, 60, 0, 0, 0, 0.0f));
    EXPECT_EQ (foreignChunks (parsed), foreignChunks (parse (foreignWav (matrix[1]))));
}

// The root note number is stored in both cases, and the flag bit 2 alone decides whether JUCE
// reports it. Both the raw bytes and JUCE's view are checked, because the view hides the number
// when the bit is clear.
TEST_F (WavTagWriterFiles, RootNoteFlagFollowsTheRootSetEntry)
{
    struct Case
    {
        const char* name;
        const char* rootNote;
        const char* rootSet;
        std::uint32_t flags;
        const char* reported; // JUCE's "acid root note", or nullptr when it reports none
    };

    const Case cases[] = {
        { "key 45", "63", "1", 0x03, "63" },
        { "key 0", "60", "0", 0x01, nullptr },
    };

    const auto source = save ("source.wav", foreignWav (matrix[1]));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto entries = makeEntries ({ { "ISFT", sampleDocument }, { "acid root note", c.rootNote }, { "acid one shot", "1" }, { "acid root set", c.rootSet } });
        const auto tagged = save ("tagged.wav", tag (source, entries));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (tagged.loadFileAsData (bytes));
        EXPECT_EQ (acidOf (parse (testSupport::toString (bytes))),
                   acidBytes (c.flags, (std::uint32_t) juce::String (c.rootNote).getIntValue(), 0, 0, 0, 0.0f));

        const auto reader = open (tagged);
        ASSERT_NE (reader, nullptr);
        const auto keys = reader->metadataValues.getAllKeys();
        // Asks for the key itself, since looking up a missing key gives an empty string and would
        // not tell absent from empty.
        EXPECT_EQ (keys.contains ("acid root note"), c.reported != nullptr);
        EXPECT_EQ (reader->metadataValues["acid root set"], juce::String (c.rootSet));

        if (c.reported != nullptr)
        {
            EXPECT_EQ (reader->metadataValues["acid root note"], c.reported);
        }
    }
}

// Collects the bodies in file order, so a dropped, swapped or wrongly kept second acid chunk is
// seen.
std::vector<std::string> acidBodies (const ParsedWav& parsed)
{
    std::vector<std::string> bodies;
    for (const auto& c : parsed.chunks)
        if (c.id == "acid")
            bodies.push_back (c.body);
    return bodies;
}

TEST_F (WavTagWriterFiles, FieldsAndChunksOfOurIdsAreReplacedOthersKept)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> chunksBeforeData; // after "fmt "
        std::vector<std::pair<const char*, juce::String>> entries;
        // One element per INFO list expected in the result; empty means that no list may exist at
        // all.
        std::vector<Fields> expectedInfo;
        std::vector<std::string> expectedAcid;
        std::vector<std::string> expectedIds;
    };

    const auto format = matrix[1];
    // Two different fill bytes at the length of a real acid body, so the old chunks can be told
    // apart from each other and from a newly built one.
    const std::string oldAcid (24, '\x7f'), otherAcid (24, '\x11');
    // In the first row the new title takes the place of "old", and the later "inam" disappears
    // instead of being written twice. With two lists, our fields leave the second one, missing
    // ones are appended to the first, and "ICOP" stays where it was. The row with just "acid
    // beats" expects zeros elsewhere, so nothing of the old 0x7f body may be carried over.
    const Case cases[] = {
        { "every field of our ids replaced in place, any case",
          { infoList ({ { "IART", "a" }, { "INAM", "old" }, { "ICMT", "c" }, { "inam", "old 2" }, { "ISFT", "prog" } }) },
          { { "INAM", "New" }, { "ISFT", "{}" } },
          { { { "IART", "a" }, { "INAM", "New" }, { "ICMT", "c" }, { "ISFT", "{}" } } },
          {},
          { "fmt ", "LIST", "data" } },
        { "a field not in the entries is kept",
          { infoList ({ { "INAM", "old" }, { "ICMT", "c" } }) },
          { { "ISFT", "{}" } },
          { { { "INAM", "old" }, { "ICMT", "c" }, { "ISFT", "{}" } } },
          {},
          { "fmt ", "LIST", "data" } },
        { "an empty value removes the field",
          { infoList ({ { "INAM", "old" }, { "ICMT", "c" } }) },
          { { "INAM", "" }, { "ISFT", "{}" } },
          { { { "ICMT", "c" }, { "ISFT", "{}" } } },
          {},
          { "fmt ", "LIST", "data" } },
        { "no list: a new one before the data",
          { chunk ("kvzz", "abc") },
          { { "INAM", "New" }, { "ISFT", "{}" } },
          { { { "INAM", "New" }, { "ISFT", "{}" } } },
          {},
          { "fmt ", "kvzz", "LIST", "data" } },
        { "two lists: ours in the first only",
          { infoList ({ { "IART", "a" } }), chunk ("kvzz", "abc"), infoList ({ { "INAM", "old" }, { "ISFT", "x" }, { "ICOP", "c" } }) },
          { { "INAM", "New" }, { "ISFT", "{}" } },
          { { { "IART", "a" }, { "INAM", "New" }, { "ISFT", "{}" } }, { { "ICOP", "c" } } },
          {},
          { "fmt ", "LIST", "kvzz", "LIST", "data" } },
        { "no INFO entries: the list untouched, an acid chunk added",
          { infoList ({ { "INAM", "old" } }), chunk ("kvzz", "abc") },
          { { "acid one shot", "1" } },
          { { { "INAM", "old" } } },
          { acidBytes (1, 0, 0, 0, 0, 0.0f) },
          { "fmt ", "LIST", "kvzz", "acid", "data" } },
        { "an acid chunk replaced in place, a second one dropped",
          { chunk ("acid", oldAcid), chunk ("kvzz", "abc"), chunk ("acid", otherAcid) },
          { { "acid beats", "8" } },
          {},
          { acidBytes (0, 0, 8, 0, 0, 0.0f) },
          { "fmt ", "acid", "kvzz", "data" } },
        { "no acid entries: acid chunks untouched",
          { chunk ("acid", oldAcid), chunk ("acid", otherAcid) },
          { { "ISFT", "{}" } },
          { { { "ISFT", "{}" } } },
          { oldAcid, otherAcid },
          { "fmt ", "acid", "acid", "LIST", "data" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A row lists just the chunks in the middle; the format goes in front and the data at the
        // end, as the expected ids assume.
        std::vector<std::string> chunks { formatChunk (format) };
        chunks.insert (chunks.end(), c.chunksBeforeData.begin(), c.chunksBeforeData.end());
        chunks.push_back (chunk ("data", audioBytes (format)));
        const auto sourceBytes = riff (chunks);
        const auto parsed = parse (tag (save ("info.wav", sourceBytes), makeEntries (c.entries)));

        EXPECT_EQ (allInfoFields (parsed), c.expectedInfo);
        EXPECT_EQ (acidBodies (parsed), c.expectedAcid);
        EXPECT_EQ (ids (parsed), c.expectedIds);
        EXPECT_EQ (foreignChunks (parsed), foreignChunks (parse (sourceBytes)));
    }
}

TEST_F (WavTagWriterFiles, OddEndsAndBytesAfterTheRiffChunkAreKept)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // Counted from the data header on: 8 + 7 = 15 without a pad; 8 + 7 + 1 + 6 = 22 with
        // "ID3xyz" behind it; 8 + 7 + 1 + 3 = 19 with "abc" inside the RIFF chunk. A change to the
        // frames or trailing bytes needs new numbers here.
        size_t sameEnding; // how many last bytes the tagged file shares with the source
    };

    // Seven frames of one byte give an odd data body, which the pad cases depend on.
    const WavFormat mono8 { "8-bit mono", 1, 8, 1, 7 };
    const auto noPad = riff ({ formatChunk (mono8), chunk ("data", audioBytes (mono8), false) });
    const Case cases[] = {
        { "odd data last, no pad byte", noPad, 15 },
        { "bytes after the RIFF chunk", riff ({ formatChunk (mono8), chunk ("data", audioBytes (mono8)) }, "ID3xyz"), 22 },
        { "fewer bytes than a header at the end of the chunk",
          riff ({ formatChunk (mono8), chunk ("data", audioBytes (mono8)), "abc" }), 19 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto source = save ("odd.wav", c.bytes);
        const auto tagged = tag (source, loopEntries());
        const auto before = parse (c.bytes);
        const auto after = parse (tagged);

        EXPECT_EQ (foreignChunks (after), foreignChunks (before));
        EXPECT_EQ (after.after, before.after);
        // RIFF chunk and trailing bytes must add up to the file. In the third case the leftover
        // "abc" lies inside the RIFF size, so after is empty and the sum still has to match.
        EXPECT_EQ ((size_t) after.riffSize + 8 + after.after.size(), tagged.size());
        EXPECT_EQ (ids (after), (std::vector<std::string> { "fmt ", "LIST", "acid", "data" }));
        // Keeps the unsigned subtraction below from wrapping around.
        ASSERT_GE (tagged.size(), c.sameEnding);
        // The one check that sees the leftover "abc", which parse leaves out of its chunks.
        EXPECT_EQ (tagged.substr (tagged.size() - c.sameEnding), c.bytes.substr (c.bytes.size() - c.sameEnding));

        const auto reader = open (save ("odd-tagged.wav", tagged));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 7);
        EXPECT_EQ (reader->metadataValues["ISFT"], loopDocument);
    }
}

TEST_F (WavTagWriterFiles, OutsideToolsReadOurTagsAndTheSameAudio)
{
    for (const auto& format : matrix)
    {
        SCOPED_TRACE (format.name);
        const auto source = save ("outside.wav", foreignWav (format));
        const auto tagged = save ("outside-tagged.wav", tag (source, loopEntries()));

        const auto exif = testSupport::exifOf (tagged);
        EXPECT_EQ (exif["Title"].toString(), "Loop 1");
        EXPECT_EQ (exif["Software"].toString(), loopDocument);
        EXPECT_EQ ((int) exif["AcidizerFlags"], 3);
        EXPECT_EQ ((int) exif["RootNote"], 61);
        EXPECT_EQ ((int) exif["Beats"], 16);
        EXPECT_EQ (exif["Meter"].toString(), "4 4");
        EXPECT_EQ ((double) exif["Tempo"], 92.0);
        EXPECT_EQ (exif["Artist"].toString(), juce::String (artist));

        // ffprobe reports the INFO fields under its own names: INAM as title, ISFT as encoder and
        // IART as artist.
        const auto probe = juce::JSON::parse (testSupport::toolOutput ({ "ffprobe", "-v", "error", "-show_entries",
                                                                         "format_tags=title,encoder,artist", "-of", "json",
                                                                         tagged.getFullPathName() }));
        const auto tags = probe["format"]["tags"];
        EXPECT_EQ (tags["title"].toString(), "Loop 1");
        EXPECT_EQ (tags["encoder"].toString(), loopDocument);
        EXPECT_EQ (tags["artist"].toString(), juce::String (artist));

        const auto md5 = audioMd5 (source);
        // Makes sure ffmpeg really gave a hash; otherwise two equal failures, such as two empty
        // outputs, would pass the comparison that follows.
        EXPECT_TRUE (md5.startsWith ("MD5=")) << md5;
        EXPECT_EQ (audioMd5 (tagged), md5);
    }
}

//==============================================================================
TEST_F (WavTagWriterFiles, LayoutsItCannotRewriteSafelyAreRefusedBeforeWriting)
{
    const auto format = matrix[1];
    const auto good = foreignWav (format);
    const auto data = chunk ("data", audioBytes (format));
    auto rf64 = good;
    rf64.replace (0, 4, "RF64");
    auto bw64 = good;
    bw64.replace (0, 4, "BW64");
    // Put together by hand because chunk() writes the true size; here the field claims 0xffffffff
    // bytes and four follow.
    auto hugeChunk = riff ({ formatChunk (format), "kvzz" + le32 (0xffffffffu) + "abcd", data });
    // The list's own size is right and the field inside it is wrong, claiming 100 bytes with 2
    // present, so the check has to look into the list.
    auto badField = riff ({ formatChunk (format), chunk ("LIST", "INFO" + std::string ("INAM") + le32 (100) + "ab"), data });
    auto smallRiff = good;
    // Overwrites the size field at offset 4. A size of 2 cannot even hold the 4 bytes of "WAVE".
    smallRiff.replace (4, 4, le32 (2));
    std::string noise (1000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (char) ((i * 7919u) >> 3);

    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };

    // Half of the good file is 4816 / 2 = 2408 bytes. The data body starts at 804 and should end
    // at 4804, so the cut falls inside the audio and leaves the chunks before it whole.
    const Case cases[] = {
        { "RF64", rf64, "RF64" },
        { "BW64", bw64, "BW64" },
        { "truncated data", good.substr (0, good.size() / 2), "chunk runs past the end of the file" },
        { "chunk claiming 4 GiB", hugeChunk, "chunk runs past the end of the file" },
        { "RIFF size below its type", smallRiff, "chunk runs past the end of the file" },
        { "no format", riff ({ chunk ("kvzz", "abc"), data }), "no \"fmt \" chunk" },
        { "no data", riff ({ formatChunk (format), chunk ("kvzz", "abc") }), "no \"data\" chunk" },
        { "INFO field past its list", badField, "INFO field runs past its list" },
        { "random bytes", noise, "not a RIFF WAVE file" },
        { "five bytes", "RIFF\x01", "not a RIFF WAVE file" },
        { "AIFF", "FORM" + std::string (4, '\0') + "AIFF", "not a RIFF WAVE file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = save ("hostile.wav", c.bytes);
        juce::MemoryOutputStream out;
        const auto result = WavTagWriter::write (file, out, loopEntries());
        EXPECT_EQ (result.getErrorMessage(), juce::String ("Unsupported file structure for metadata writing: ") + c.reason);
        // An empty target shows that the layout was judged before the first byte went out, so a
        // refusal leaves no partial output.
        EXPECT_EQ (out.getDataSize(), 0u);

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        // The source must also come through a refusal unchanged.
        EXPECT_EQ (testSupport::toString (after), c.bytes);
    }
}

TEST_F (WavTagWriterFiles, SourcesThatCannotBeReadAreNamed)
{
    // A path with no file and a path that is a folder; both must end in the same message with the
    // full path in it.
    const juce::File cases[] = { temp.folder.getChildFile ("missing.wav"), temp.folder };

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        juce::MemoryOutputStream out;
        const auto result = WavTagWriter::write (file, out, loopEntries());
        EXPECT_EQ (result.getErrorMessage(), "Cannot read audio file: " + file.getFullPathName());
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}

TEST_F (WavTagWriterFiles, AFailingTargetGivesTheWriteError)
{
    const auto source = save ("source.wav", foreignWav (matrix[2]));
    // Measured from a successful run, as the budgets are relative to the length of the tagged
    // file.
    const auto size = tag (source, loopEntries()).size();
    // Spread from nothing through the RIFF header and the middle of the file to one byte short, so
    // a failure at the very last write must be reported too.
    const size_t budgets[] = { 0, 5, 12, 100, size / 2, size - 1 };

    for (const auto budget : budgets)
    {
        SCOPED_TRACE (budget);
        testSupport::RefusingStream out (budget);
        EXPECT_EQ (WavTagWriter::write (source, out, loopEntries()).getErrorMessage(), "Failed to write audio data");
    }

    // Room for exactly the whole file must succeed, which shows that the errors above came from
    // the budget and not from the stream itself.
    testSupport::RefusingStream enough (size);
    EXPECT_TRUE (WavTagWriter::write (source, enough, loopEntries()).wasOk());
}
} // namespace
} // namespace wavTagWriterTest
