/*
 * Checks how the tags of an audio file end up in a LoadedSample. Two calls do the work:
 * AudioFileMetadata::read merges what an open reader already holds with what it finds in the named
 * file, and applyTo turns the merged pairs into record fields. The table tests skip the first call
 * and hand applyTo pairs made in memory. The fixture tests write real WAV, Ogg Vorbis, FLAC and
 * AIFF files into a temporary folder, open a reader, call read, and mostly pass its result on to
 * applyTo. They rely on read taking the path and the reader separately, so the two may belong to
 * different files.
 */
#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "model/Utf8Text.h"

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/VorbisEncoding.h"

#include <gtest/gtest.h>

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Pairs = std::vector<std::pair<const char*, const char*>>;

// Goes through set, so a key that comes twice keeps its last value. JUCE's default array also
// compares keys without regard to case, which makes "Tempo" and "tempo" the same entry.
juce::StringPairArray makeMetadata (const Pairs& pairs)
{
    juce::StringPairArray metadata;

    for (const auto& [key, value] : pairs)
        metadata.set (juce::String::fromUTF8 (key), juce::String::fromUTF8 (value));

    return metadata;
}

//==============================================================================
struct TableCase
{
    // Shown through SCOPED_TRACE when a row fails, since the loop's line numbers are the same for
    // all rows.
    const char* name;
    Pairs metadata;
    // Expected numbers, filled by position: a row ending in "0, 6, 8" expects tempo 0 and a 6/8
    // metre. What a row leaves out stays at 0 or empty, which is what applyTo must give for a key
    // that is absent or refused.
    int tempo = 0, numerator = 0, denominator = 0, beats = 0, rootNote = 0;
    const char* keyText = "";
    const char* metadataJson = "";
};

// Pins the precedence and rounding rules of applyTo, one rule to a row, by comparing the seven
// fields it writes.
TEST (AudioFileMetadataTable, AppliesTheRules)
{
    // The limits that out-of-range numbers are clamped to: 1e300 as a tempo gives intMax, and
    // -99999999999 as a root note gives intMin.
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    // The two tempo keys differ in rounding: "acid tempo" 97.5 is cut to 97, while "tempo" 119.6
    // becomes 120 and 120.5 becomes 121, where rounding to even would give 120. An acid tempo of 0
    // counts as absent, so "tempo" 128 is used. The acid metre needs both parts to win: numerator
    // 3 alone gives way to "6/8", but stays as 3 over 0 when the text is the unusable "6-8". ISFT
    // is taken only if its first character after leading spaces is a brace, and those spaces are
    // kept.
    const TableCase cases[] = {
        { "nothing", {} },
        { "acid tempo is cut, ISFT object taken",
          { { "acid tempo", "97.5" }, { "ISFT", "{\"name\":\"loop\"}" } },
          97, 0, 0, 0, 0, "", "{\"name\":\"loop\"}" },
        { "KORVANI_DATA wins over ISFT",
          { { "acid tempo", "97.5" }, { "ISFT", "{\"name\":\"loop\"}" }, { "KORVANI_DATA", "{\"name\":\"own\"}" } },
          97, 0, 0, 0, 0, "", "{\"name\":\"own\"}" },
        { "empty KORVANI_DATA leaves ISFT",
          { { "KORVANI_DATA", "" }, { "ISFT", "{}" } }, 0, 0, 0, 0, 0, "", "{}" },
        { "tempo rounds up",        { { "tempo", "119.6" } }, 120 },
        { "negative tempo ignored", { { "tempo", "-5" } } },
        { "tempo half rounds away", { { "tempo", "120.5" } }, 121 },
        { "tempo after acid zero",  { { "acid tempo", "0" }, { "tempo", "128" } }, 128 },
        { "acid tempo wins",        { { "acid tempo", "100" }, { "tempo", "128" } }, 100 },
        { "huge tempo saturates",   { { "tempo", "1e300" } }, intMax },
        { "time signature",         { { "time signature", "6/8" } }, 0, 6, 8 },
        { "no slash",               { { "time signature", "6-8" } } },
        { "zero part",              { { "time signature", "0/4" } } },
        { "spaces around parts",    { { "time signature", " 7 / 8 " } }, 0, 7, 8 },
        { "acid metre wins",
          { { "acid numerator", "3" }, { "acid denominator", "4" }, { "time signature", "6/8" } }, 0, 3, 4 },
        { "half an acid metre is replaced",
          { { "acid numerator", "3" }, { "time signature", "6/8" } }, 0, 6, 8 },
        { "half an acid metre kept without a valid text",
          { { "acid numerator", "3" }, { "time signature", "6-8" } }, 0, 3, 0 },
        { "ISFT with leading spaces kept whole",
          { { "ISFT", "  {\"a\":1}" } }, 0, 0, 0, 0, 0, "", "  {\"a\":1}" },
        { "ISFT not starting with a brace", { { "ISFT", "x{" } } },
        { "key signature trimmed",  { { "key signature", " Am " } }, 0, 0, 0, 0, 0, "Am" },
        { "atoi prefix",            { { "acid beats", " -12abc" }, { "acid root note", "60" } }, 0, 0, 0, -12, 60 },
        { "atoi saturates",         { { "acid beats", "99999999999" }, { "acid root note", "-99999999999" } },
          0, 0, 0, intMax, intMin },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new record for each row, so a field that applyTo failed to write would show its
        // default and not the previous row's value.
        LoadedSample record;
        AudioFileMetadata::applyTo (makeMetadata (c.metadata), record);

        EXPECT_EQ (record.tempo, c.tempo);
        EXPECT_EQ (record.numerator, c.numerator);
        EXPECT_EQ (record.denominator, c.denominator);
        EXPECT_EQ (record.beats, c.beats);
        EXPECT_EQ (record.rootNote, c.rootNote);
        EXPECT_EQ (record.keyText, juce::String (c.keyText));
        EXPECT_EQ (record.metadataJson, juce::String (c.metadataJson));
    }
}

// The exponent 4457664470 does not fit in a 32-bit int. With either sign the tempo comes out as 0,
// unlike 1e300 in the table above, which saturates. A long run of zeros is still exponent 0, so
// 90.4 rounds to 90.
TEST (AudioFileMetadataTable, ReadsTempoTextWithLongExponents)
{
    const struct
    {
        const char* text;
        int tempo;
    } cases[] = { { "1e4457664470", 0 }, { "120e-4457664470", 0 }, { "90.4e00000000000000000000", 90 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::StringPairArray metadata;
        metadata.set ("tempo", c.text);
        LoadedSample record;
        AudioFileMetadata::applyTo (metadata, record);
        EXPECT_EQ (record.tempo, c.tempo);
    }
}

// applyTo resets its own fields even when the metadata offers nothing for them, so a record can be
// reused without being cleared first. The other four fields set here must come through untouched.
TEST (AudioFileMetadataTable, OverwritesItsSevenFieldsOnly)
{
    LoadedSample record;
    record.tempo = record.numerator = record.denominator = record.beats = record.rootNote = 5;
    record.keyText = "old key";
    record.metadataJson = "{\"old\":1}";
    record.filePath = "/a/b.wav";
    record.numChannels = 2;
    record.numSamples = 44100;
    record.processKey = "key";

    // "not json" does not start with a brace and is dropped, so the metadata contributes no value
    // at all and the old ones have to be cleared by applyTo itself.
    AudioFileMetadata::applyTo (makeMetadata ({ { "ISFT", "not json" } }), record);

    EXPECT_EQ (record.tempo, 0);
    EXPECT_EQ (record.numerator, 0);
    EXPECT_EQ (record.denominator, 0);
    EXPECT_EQ (record.beats, 0);
    EXPECT_EQ (record.rootNote, 0);
    EXPECT_EQ (record.keyText, "");
    EXPECT_EQ (record.metadataJson, "");
    EXPECT_EQ (record.filePath, "/a/b.wav");
    EXPECT_EQ (record.numChannels, 2);
    EXPECT_EQ (record.numSamples, 44100u);
    EXPECT_EQ (record.processKey, "key");
}

// Leading white space is skipped, then one optional sign directly before the digits, and reading
// stops at the first other character. So "1.9" gives 1, while "- 5" and "--5" give 0. Values one
// past either end of int, such as 2147483648, are clamped and do not wrap.
TEST (AudioFileMetadataTable, ParsesIntegersAsAtoiDoes)
{
    const std::pair<const char*, int> cases[] = {
        { "", 0 }, { "abc", 0 }, { "+7", 7 }, { "\t\n\v\f\r 42x", 42 }, { "- 5", 0 }, { "--5", 0 },
        { "1.9", 1 }, { "-0", 0 }, { "007", 7 },
        { "2147483647", 2147483647 }, { "2147483648", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() }, { "-2147483649", std::numeric_limits<int>::min() },
    };

    // The text is printed in quotes so that an empty or blank input can be recognised in a failure
    // message.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (AudioFileMetadata::parseInteger (text), expected) << '"' << text << '"';
}

//==============================================================================
/** Writes one second of a quiet mono sine as Ogg Vorbis with the given comments. */
void writeOggVorbis (const juce::File& file, const std::vector<std::string>& comments)
{
    constexpr int rate = 44100;
    juce::FileOutputStream out (file);
    // A fatal assertion returns from the function it stands in, which must therefore return void.
    // It ends this helper, not the test that called it.
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (testSupport::encodeVorbis (out, 1, rate, 0.3f, comments, 1, rate, rate,
                                            [] (float** channels, int start, int count) {
        // The samples are asked for in blocks. The sine runs on the absolute index i so that it
        // continues smoothly from block to block, while the channel buffer is indexed from the
        // block's own start.
        for (int i = start; i < start + count; ++i)
            channels[0][i - start] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
    }));
}

/** Writes a short 16-bit mono FLAC file with the given Vorbis comments. */
void writeFlac (const juce::File& file, const std::vector<std::string>& comments)
{
    // Created here and released at the end of this function. The encoder is only given a pointer
    // to it.
    auto* tags = FLAC__metadata_object_new (FLAC__METADATA_TYPE_VORBIS_COMMENT);
    ASSERT_NE (tags, nullptr);

    for (const auto& comment : comments)
    {
        // The entry borrows the string's bytes and needs no terminating zero, as the length is
        // passed along. The const_cast is there because the struct's pointer is not const; the
        // bytes are only read.
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        entry.length = (FLAC__uint32) comment.size();
        entry.entry = reinterpret_cast<FLAC__byte*> (const_cast<char*> (comment.data()));
        // The last argument asks libFLAC to copy the entry, so the tags do not depend on the
        // caller's strings.
        ASSERT_TRUE (FLAC__metadata_object_vorbiscomment_append_comment (tags, entry, true));
    }

    auto* encoder = FLAC__stream_encoder_new();
    // These settings, the metadata included, have to be made before the encoder is initialised;
    // afterwards the setters refuse.
    FLAC__stream_encoder_set_channels (encoder, 1);
    FLAC__stream_encoder_set_bits_per_sample (encoder, 16);
    FLAC__stream_encoder_set_sample_rate (encoder, 44100);
    FLAC__stream_encoder_set_metadata (encoder, &tags, 1);
    ASSERT_EQ (FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr),
               FLAC__STREAM_ENCODER_INIT_STATUS_OK);

    // A tenth of a second at 44.1 kHz. libFLAC takes samples as 32-bit integers whatever the bit
    // depth, so the values must stay within 16 bits themselves; the peak of 8000 does.
    std::vector<FLAC__int32> samples (4410);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (FLAC__int32) (8000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / 44100.0));

    // The count is in samples per channel, which equals the vector's size only because the file is
    // mono.
    EXPECT_TRUE (FLAC__stream_encoder_process_interleaved (encoder, samples.data(), (uint32_t) samples.size()));
    // Writes out what is still buffered and closes the file, so it has to come before anyone reads
    // the file back.
    EXPECT_TRUE (FLAC__stream_encoder_finish (encoder));
    FLAC__stream_encoder_delete (encoder);
    // Must follow finish, because the encoder uses the metadata object until then.
    FLAC__metadata_object_delete (tags);
}

// Gives each test an empty folder of its own and the registered audio formats. The formats are a
// protected base, which the test bodies can reach because TEST_F makes each one a class derived
// from this.
class AudioFileMetadataFiles : public ::testing::Test, protected testSupport::RegisteredFormats
{
protected:
    void SetUp() override
    {
        // Picks a name not yet in use, so leftovers of an earlier run cannot mix with this test's
        // files. If the folder can't be created, the fatal assertion in SetUp keeps the test body
        // from running.
        folder = testSupport::processTempFolder().getNonexistentChildFile ("AudioFileMetadataTest", {});
        ASSERT_TRUE (folder.createDirectory());
    }

    // Runs after a failed test body too, so the files don't pile up.
    void TearDown() override { folder.deleteRecursively(); }

    // Writes a stereo WAV file whose acid chunk and INFO item carry known values, and returns its
    // path. It returns a value, so it can only use EXPECT; a failed write is recorded and the test
    // goes on.
    juce::File writeWavWithMetadata (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        juce::StringPairArray values;
        values.set ("acid tempo", "97.5");
        values.set ("acid numerator", "3");
        values.set ("acid denominator", "4");
        values.set ("acid beats", "12");
        // JUCE reports the root note of an acid chunk only if this flag is set, so without it
        // "acid root note" would be missing on reading.
        values.set ("acid root set", "1");
        values.set ("acid root note", "57");
        // The words "wav loop" are searched for and overwritten byte for byte by the test of
        // invalid UTF-8, so the two places must change together.
        values.set ("ISFT", "{\"name\":\"wav loop\"}");

        // An AudioBuffer's memory is not initialised, hence the clear before it is written.
        juce::AudioBuffer<float> silence (2, 1000);
        silence.clear();
        EXPECT_TRUE (testSupport::writeWav16 (file, silence, 44100.0, values));
        return file;
    }

    juce::File folder;
};

// Keys in mixed spellings, "tempo" twice with different values, and MOOD, which applyTo has no
// field for. The order matters: TEMPO=128 has to come before tempo=90 for the rule that the first
// one counts.
const std::vector<std::string> taggedComments { "KORVANI_DATA={\"name\":\"x\"}", "KEY SIGNATURE=F#m", "TEMPO=128",
                                                "Time Signature=7/8", "tempo=90", "MOOD=calm" };

// Follows the values through a real WAV file: written by JUCE, read back by its reader, passed on
// by read and applied.
TEST_F (AudioFileMetadataFiles, WavAcidChunkAndInfoItem)
{
    const auto file = writeWavWithMetadata ("acid.wav");
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);

    const auto metadata = AudioFileMetadata::read (file, *reader);

    // The second argument of contains turns off ignoring case, so the exact spelling that
    // applyTo's keys use is checked.
    for (auto* key : { "acid tempo", "acid numerator", "acid denominator", "acid beats", "acid root note", "ISFT" })
        EXPECT_TRUE (metadata.getAllKeys().contains (key, false)) << key;

    LoadedSample record;
    AudioFileMetadata::applyTo (metadata, record);
    // The 97.5 in the file is cut, as in the table.
    EXPECT_EQ (record.tempo, 97);
    EXPECT_EQ (record.numerator, 3);
    EXPECT_EQ (record.denominator, 4);
    EXPECT_EQ (record.beats, 12);
    EXPECT_EQ (record.rootNote, 57);
    EXPECT_EQ (record.metadataJson, "{\"name\":\"wav loop\"}");
    EXPECT_EQ (record.keyText, "");
}

TEST_F (AudioFileMetadataFiles, ReaderTextsThatAreNotUtf8ComeOutSafe)
{
    // An INFO item holding an over-long form, written over a placeholder of
    // the same length: JUCE's reader makes a string of it unchecked.
    const auto file = writeWavWithMetadata ("bad.wav");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::string placeholder = "wav loop";
    // Eight bytes, like the placeholder: the two bytes c0 80 stand in for "v" and the space. Equal
    // length keeps the chunk sizes in the WAV file valid.
    const std::string hostile = "wa\xc0\x80loop";
    ASSERT_EQ (placeholder.size(), hostile.size());
    // Built with an explicit size, because a WAV file holds zero bytes that would otherwise end
    // the string long before the INFO item.
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto at = text.find (placeholder);
    ASSERT_NE (at, std::string::npos);
    bytes.copyFrom (hostile.data(), (int) at, hostile.size());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    const auto metadata = AudioFileMetadata::read (file, *reader);

    // Checks all the values, not just ISFT: whatever read returns has to be strict UTF-8.
    for (const auto& value : metadata.getAllValues())
        EXPECT_TRUE (Utf8Text::isStrict (value.toRawUTF8(), std::strlen (value.toRawUTF8()))) << value;

    LoadedSample record;
    AudioFileMetadata::applyTo (metadata, record);
    // Each of the two bad bytes turns into its own U+FFFD (ef bf bd), and the text around them
    // survives. CharPointer_UTF8 is needed since a plain literal given to juce::String is expected
    // to be ASCII.
    EXPECT_EQ (record.metadataJson, juce::CharPointer_UTF8 ("{\"name\":\"wa\xef\xbf\xbd\xef\xbf\xbdloop\"}"));
    EXPECT_EQ (record.tempo, 97);
}

// Known keys come out in the spelling applyTo looks up, whatever the file used: "KEY SIGNATURE"
// becomes "key signature". Unknown ones such as MOOD are kept. The upper-case file names show that
// the extension is matched in any case.
TEST_F (AudioFileMetadataFiles, VorbisCommentsOfOggAndFlacUnderTheTableSpelling)
{
    struct Case { const char* fileName; bool ogg; };
    const Case cases[] = { { "tagged.ogg", true }, { "tagged.flac", false }, { "UPPER.OGG", true }, { "UPPER.FLAC", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = folder.getChildFile (c.fileName);

        if (c.ogg)
            writeOggVorbis (file, taggedComments);
        else
            writeFlac (file, taggedComments);

        const auto reader = open (file);
        ASSERT_NE (reader, nullptr);

        const auto metadata = AudioFileMetadata::read (file, *reader);
        const auto keys = metadata.getAllKeys();

        // Compared with case, since looking up a value with metadata[...] ignores case and would
        // not notice a wrong spelling.
        for (auto* key : { "KORVANI_DATA", "key signature", "tempo", "time signature", "MOOD" })
            EXPECT_TRUE (keys.contains (key, false)) << key;

        EXPECT_EQ (metadata["KORVANI_DATA"], "{\"name\":\"x\"}");
        EXPECT_EQ (metadata["key signature"], "F#m");
        EXPECT_EQ (metadata["tempo"], "128");  // the first of two
        EXPECT_EQ (metadata["MOOD"], "calm");

        LoadedSample record;
        AudioFileMetadata::applyTo (metadata, record);
        EXPECT_EQ (record.tempo, 128);
        EXPECT_EQ (record.numerator, 7);
        EXPECT_EQ (record.denominator, 8);
        EXPECT_EQ (record.keyText, "F#m");
        EXPECT_EQ (record.metadataJson, "{\"name\":\"x\"}");
    }
}

// Comments from the file only fill gaps: a key the reader already has keeps the reader's value.
TEST_F (AudioFileMetadataFiles, ReaderValuesWinOverComments)
{
    const auto file = folder.getChildFile ("reader.flac");
    writeFlac (file, taggedComments);
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    // Set by hand so that it clashes with TEMPO=128 in the file. The key signature does not clash
    // and still comes from the comments.
    reader->metadataValues.set ("tempo", "99");

    const auto metadata = AudioFileMetadata::read (file, *reader);
    EXPECT_EQ (metadata["tempo"], "99");
    EXPECT_EQ (metadata["key signature"], "F#m");
}

TEST_F (AudioFileMetadataFiles, UnreadableCommentsGiveTheReaderValues)
{
    // A WAV file under a ".flac" and an ".ogg" name, read through a stream,
    // and a FIFO of that name (which must not block).
    const auto wavFile = writeWavWithMetadata ("plain.wav");
    const auto reader = open (wavFile);
    ASSERT_NE (reader, nullptr);

    // The extension promises comments but the bytes are a WAV file's, so the result must be
    // exactly the reader's values, with nothing added or lost.
    for (auto* name : { "fake.flac", "fake.ogg" })
    {
        const auto fake = folder.getChildFile (name);
        ASSERT_TRUE (wavFile.copyFileTo (fake));
        EXPECT_EQ (AudioFileMetadata::read (fake, *reader), reader->metadataValues) << name;
    }

    // Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a plain open would hang the test.
    const auto fifo = folder.getChildFile ("pipe.ogg");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (AudioFileMetadata::read (fifo, *reader), reader->metadataValues);

    EXPECT_EQ (AudioFileMetadata::read (folder.getChildFile ("missing.flac"), *reader), reader->metadataValues);
}
//==============================================================================
std::string aiffBigEndian32 (std::uint32_t value)
{
    // Most significant byte first, as AIFF wants it: 100 becomes 00 00 00 64.
    std::string bytes (4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[(size_t) i] = (char) ((value >> (8 * (3 - i))) & 0xff);
    return bytes;
}

// The size field counts the body alone. A body of odd length is followed by a zero byte that is
// not counted: "abcdxyz" is stored with size 7 but takes up 8 bytes, so the next chunk starts at
// an even offset.
std::string aiffChunk (const std::string& id, const std::string& body)
{
    return id + aiffBigEndian32 ((std::uint32_t) body.size()) + body + ((body.size() & 1) != 0 ? std::string (1, '\0') : "");
}

/** A 16-bit mono AIFF file of 100 silent frames at 44.1 kHz, with the given
    chunks between its common chunk and its sound data.
*/
std::string aiffWith (const std::vector<std::string>& chunks)
{
    // The rate as an 80-bit extended float: exponent 400e is 2^15 and the mantissa begins with
    // ac44, which is 44100. The length 10 is given because the literal contains zero bytes.
    const std::string rate ("\x40\x0e\xac\x44\0\0\0\0\0\0", 10);
    std::string body = "AIFF" + aiffChunk ("COMM", std::string ("\0\x01", 2) + aiffBigEndian32 (100) + std::string ("\0\x10", 2) + rate);

    for (const auto& c : chunks)
        body += c;

    // Eight zero bytes for the offset and block size, then 100 frames of two bytes each.
    body += aiffChunk ("SSND", std::string (8 + 200, '\0'));
    // The FORM size covers "AIFF" and the chunks, but not the eight bytes of the FORM header.
    return "FORM" + aiffBigEndian32 ((std::uint32_t) body.size()) + body;
}

// An application chunk starts with a four-character signature, and the text fills the rest. An
// empty text leaves a chunk of just the signature, which counts as no document.
std::string krvn (const std::string& text)
{
    return aiffChunk ("APPL", "KRVN" + text);
}

TEST_F (AudioFileMetadataFiles, AiffApplicationChunkOfOurSignature)
{
    // Has to outlive the table below, whose rows point into it through c_str().
    const std::string document = "{\"name\": \"aiff loop\"}";

    struct Case
    {
        const char* fileName;
        std::string bytes;
        const char* readerValue; // set on the reader first, or nullptr
        const char* expected; // "KORVANI_DATA", or nullptr when absent
    };

    // A chunk with another signature or with invalid UTF-8 is passed over and the search goes on;
    // after the first usable one, later ones are ignored. The "past the end" row declares
    // 0xfffffff0 bytes with only eight present. The last row holds a perfectly good document, but
    // its .wav name keeps it from being looked at.
    const Case cases[] = {
        { "ours.aif", aiffWith ({ krvn (document) }), nullptr, document.c_str() },
        { "ours.aiff", aiffWith ({ krvn (document) }), nullptr, document.c_str() },
        { "UPPER.AIF", aiffWith ({ krvn (document) }), nullptr, document.c_str() },
        { "after others.aiff", aiffWith ({ aiffChunk ("APPL", "abcdxyz"), aiffChunk ("ANNO", "note"), krvn (document) }),
          nullptr, document.c_str() },
        { "the first one counts.aiff", aiffWith ({ krvn (document), krvn ("{\"second\": 2}") }), nullptr, document.c_str() },
        { "invalid UTF-8 skipped.aiff", aiffWith ({ krvn ("{\"a\": \"\xc0\x80\"}"), krvn (document) }), nullptr,
          document.c_str() },
        { "the reader's value wins.aiff", aiffWith ({ krvn (document) }), "{\"reader\": 1}", "{\"reader\": 1}" },
        { "another signature.aiff", aiffWith ({ aiffChunk ("APPL", "abcd" + document) }), nullptr, nullptr },
        { "only the signature.aiff", aiffWith ({ krvn ("") }), nullptr, nullptr },
        { "shorter than a signature.aiff", aiffWith ({ aiffChunk ("APPL", "KR") }), nullptr, nullptr },
        { "a zero byte.aiff", aiffWith ({ krvn (std::string ("{}\0", 3)) }), nullptr, nullptr },
        { "past the end.aiff", aiffWith ({}) + "APPL" + aiffBigEndian32 (0xfffffff0u) + "KRVN{}", nullptr, nullptr },
        { "not a form.aiff", "RIFF" + aiffBigEndian32 (4) + "WAVE", nullptr, nullptr },
        { "not an AIFF name.wav", aiffWith ({ krvn (document) }), nullptr, nullptr },
    };

    // The reader is opened on this file for each row, so the rows with broken bytes get a working
    // reader too.
    const auto plain = folder.getChildFile ("plain.aiff");
    const auto plainBytes = aiffWith ({});
    ASSERT_TRUE (plain.replaceWithData (plainBytes.data(), plainBytes.size()));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = folder.getChildFile (c.fileName);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        // The reader of a plain file: the metadata must come from the named file.
        const auto reader = open (plain);
        ASSERT_NE (reader, nullptr);
        EXPECT_FALSE (reader->metadataValues.containsKey ("KORVANI_DATA"));

        if (c.readerValue != nullptr)
            reader->metadataValues.set ("KORVANI_DATA", c.readerValue);

        const auto metadata = AudioFileMetadata::read (file, *reader);
        EXPECT_EQ (metadata.containsKey ("KORVANI_DATA"), c.expected != nullptr);
        // Exactly one key is added when the document comes from the file, and none when the reader
        // had it already or nothing usable was found.
        EXPECT_EQ (metadata.size(), reader->metadataValues.size() + (c.expected != nullptr && c.readerValue == nullptr ? 1 : 0));

        LoadedSample record;
        AudioFileMetadata::applyTo (metadata, record);
        EXPECT_EQ (record.metadataJson, juce::CharPointer_UTF8 (c.expected != nullptr ? c.expected : ""));
    }
}
} // namespace
