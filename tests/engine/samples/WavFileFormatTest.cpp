#include "engine/samples/AudioFormats.h"
#include "engine/samples/WavFileFormat.h"
#include "engine/samples/XmlChunkText.h"

#include "support/CutIxmlWav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
void putId (juce::MemoryOutputStream& out, const char* id)
{
    out.write (id, 4);
}

/** A 16-bit extensible WAV file of four silent frames, with no speaker
    mask; a chunk of oddSize bytes (padded) before the format chunk when
    oddSize > 0.
*/
juce::MemoryBlock extensibleWav (int channels, int oddSize = 0, const char* riff = "RIFF", const char* extraId = nullptr,
                                 juce::uint32 extraClaim = 0)
{
    juce::MemoryOutputStream body;
    putId (body, "WAVE");

    if (oddSize > 0)
    {
        putId (body, "JUNK");
        body.writeInt (oddSize);
        body.writeRepeatedByte (0, (size_t) (oddSize + (oddSize & 1)));
    }

    const auto blockAlign = channels * 2;
    putId (body, "fmt ");
    body.writeInt (40);
    body.writeShort ((short) (juce::uint16) 0xfffe);
    body.writeShort ((short) channels);
    body.writeInt (48000);
    body.writeInt ((int) (48000u * (juce::uint32) blockAlign)); // wraps for absurd counts, as a crafted file may
    body.writeShort ((short) blockAlign);
    body.writeShort (16);
    body.writeShort (22);
    body.writeShort (16);
    body.writeInt (0); // no speaker mask: every channel is discrete
    const juce::uint8 pcm[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    body.write (pcm, sizeof (pcm));

    // A chunk of four bytes that claims extraClaim; a list chunk holds labels.
    if (extraId != nullptr)
    {
        putId (body, extraId);
        body.writeInt ((int) extraClaim);

        if (std::strcmp (extraId, "LIST") == 0)
            putId (body, "adtl");
        else
            body.writeInt (0);
    }

    putId (body, "data");
    body.writeInt (4 * blockAlign);
    body.writeRepeatedByte (0, (size_t) (4 * blockAlign));

    juce::MemoryOutputStream file;
    putId (file, riff);
    file.writeInt ((int) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}

TEST (WavFileFormat, JudgesTheChannelCountItsFormatChunkClaims)
{
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool refused;
    } cases[] = {
        { "stereo", extensibleWav (2), false },
        { "after an odd-sized chunk", extensibleWav (6, 7), false },
        { "RF64", extensibleWav (3, 0, "RF64"), false },
        { "the most JUCE lays out", extensibleWav (128), false },
        { "one more", extensibleWav (129), true },
        { "RF64, one more", extensibleWav (129, 0, "RF64"), true },
        { "after an odd-sized chunk, one more", extensibleWav (129, 7), true },
        { "65535", extensibleWav (65535), true },
        // Not ours to judge: JUCE's reader refuses these itself.
        { "not RIFF", extensibleWav (300, 0, "RIFX"), false },
        { "cut in the header", juce::MemoryBlock ("RIFF\0\0\0\0WAV", 11), false },
        { "no format chunk", juce::MemoryBlock ("RIFF\4\0\0\0WAVEdata\0\0\0\0", 20), false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream (c.bytes, false);
        EXPECT_EQ (WavFileFormat::isRefused (stream), c.refused) << c.name;
    }
}

TEST (WavFileFormat, RefusesMoreChannelsThanJuceLaysOutAndOpensTheRest)
{
    // Past 128 channels JUCE's reader numbers discrete channels beyond its
    // channel type (undefined behaviour the sanitizer tree stops at).
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    for (const int channels : { 1, 2, 128, 129, 300, 65535 })
    {
        SCOPED_TRACE (channels);
        const auto bytes = extensibleWav (channels);
        // As a file is opened: by the format of its extension.
        auto* format = formats.findFormatForFileExtension ("wav");
        ASSERT_NE (format, nullptr);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::MemoryInputStream (bytes, false), true));

        if (channels <= WavFileFormat::maxChannels)
        {
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->getFormatName(), "WAV file");
            EXPECT_EQ ((int) reader->numChannels, channels);
            EXPECT_EQ (reader->lengthInSamples, 4);
        }
        else
        {
            EXPECT_EQ (reader, nullptr);
        }
    }

    // Metadata chunks JUCE allocates at their claimed size must fit in the file.
    const struct
    {
        const char* id;
        juce::uint32 claim;
        bool opens;
    } chunks[] = {
        { "bext", 4, true },
        { "bext", 0xfffffff0u, false },
        { "smpl", 0x7fffffffu, false },
        { "inst", 100000, false },
        { "cue ", 0x80000000u, false },
        { "JUNK", 4, true },
        { "JUNK", 100000, true },
        { "LIST", 4, true },
        { "LIST", 100000, false }, // a label list JUCE's reader would loop over for ever
    };

    for (const auto& c : chunks)
    {
        SCOPED_TRACE (c.id);
        const auto bytes = extensibleWav (2, 0, "RIFF", c.id, c.claim);
        juce::MemoryInputStream stream (bytes, false);
        EXPECT_EQ (WavFileFormat::isRefused (stream), ! c.opens);
    }

    // A refused stream the caller keeps is where it was.
    const auto bytes = extensibleWav (129);
    juce::MemoryInputStream kept (bytes, false);
    kept.setPosition (0);
    WavFileFormat format;
    EXPECT_EQ (format.createReaderFor (&kept, false), nullptr);
    EXPECT_EQ (kept.getPosition(), 0);
}
//==============================================================================
using Chunk = std::pair<const char*, juce::MemoryBlock>;

juce::MemoryBlock bytesOf (const std::string& text)
{
    return { text.data(), text.size() };
}

/** The 16-bit mono format chunk of an 8 kHz file. */
Chunk monoFormat()
{
    juce::MemoryOutputStream body;
    body.writeShort (1);
    body.writeShort (1);
    body.writeInt (8000);
    body.writeInt (16000);
    body.writeShort (2);
    body.writeShort (16);
    return { "fmt ", body.getMemoryBlock() };
}

/** A data chunk of frames 16-bit samples counting up from 1. */
Chunk rampData (int frames)
{
    juce::MemoryOutputStream body;

    for (int i = 0; i < frames; ++i)
        body.writeShort ((short) (i + 1));

    return { "data", body.getMemoryBlock() };
}

/** A RIFF WAVE file of the chunks, each padded to an even size. */
juce::MemoryBlock wavOf (const std::vector<Chunk>& chunks)
{
    juce::MemoryOutputStream body;
    putId (body, "WAVE");

    for (const auto& [id, bytes] : chunks)
    {
        putId (body, id);
        body.writeInt ((int) bytes.getSize());
        body << bytes;

        if ((bytes.getSize() & 1) != 0)
            body.writeByte (0);
    }

    juce::MemoryOutputStream file;
    putId (file, "RIFF");
    file.writeInt ((int) body.getDataSize());
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

/** What the program's WAV format reads from bytes: nullptr when refused. */
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::MemoryBlock& bytes)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    auto* format = formats.findFormatForFileExtension ("wav");
    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (new juce::MemoryInputStream (bytes, true), true));
}

/** An iXML document giving the ASWG tempo, followed by tail. */
std::string aswgTempo (const std::string& tail = {})
{
    return "<?xml version=\"1.0\"?><BWFXML><ASWG><tempo>97</tempo></ASWG></BWFXML>" + tail;
}

TEST (WavFileFormatXml, TheCutUtf8SequenceOfThe50ByteFileNeverReachesJucesParser)
{
    // Before the check, the sanitizer tree stopped here: JUCE's XML parser
    // read past the string of the chunk (a heap-buffer-overflow).
    const auto reader = openWav (testSupport::cutIxmlWav());
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 8000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 0);

    // With audio after the chunk: the audio reads as it is, the chunk stays unread.
    const auto withAudio = openWav (testSupport::cutIxmlWavWithAudio (100));
    ASSERT_NE (withAudio, nullptr);
    ASSERT_EQ (withAudio->lengthInSamples, 100);
    juce::AudioBuffer<float> buffer (1, 100);
    ASSERT_TRUE (withAudio->read (&buffer, 0, 100, 0, true, true));

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.getSample (0, i), (float) testSupport::cutIxmlWavSample (i) / 32768.0f) << i;
}

TEST (WavFileFormatXml, AParseableChunkKeepsItsTempoAndADamagedOneIsHiddenAlone)
{
    const struct
    {
        const char* name;
        const char* id;
        std::string text;
        bool kept;
    } cases[] = {
        { "ASWG tempo", "iXML", aswgTempo(), true },
        { "padded with zeros, garbage after them", "iXML", aswgTempo (std::string ("\0\0\xf0", 3)), true },
        { "a cut sequence at its end", "iXML", aswgTempo ("\xe2\x82"), false },
        { "a byte that starts no sequence", "iXML", aswgTempo ("\xff"), false },
        { "an over-long form", "iXML", aswgTempo ("\xc0\xbc"), false },
        { "an instruction before text", "iXML", "<BWFXML><?x?>97</BWFXML>", false },
        { "a character reference cut at its end", "iXML", "<BWFXML>&#x4", false },
        { "an unknown entity", "iXML", "<BWFXML>&<a>&#x41;", false },
        { "an entity declared", "iXML", "<!DOCTYPE BWFXML [<!ENTITY e \"<a>&e;</a>\">]>" + aswgTempo ("&e;"), false },
        { "a DOCTYPE alone", "iXML", "<!DOCTYPE BWFXML>" + aswgTempo(), true },
        { "axml, cut", "axml", "<ebucore:ebuCoreMain>\xf4\x8f", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = wavOf ({ monoFormat(), { c.id, bytesOf (c.text) }, rampData (10) });

        juce::MemoryInputStream stream (bytes, false);
        juce::Array<juce::int64> hidden;
        EXPECT_FALSE (WavFileFormat::isRefused (stream, hidden));
        // Checked first: JUCE's parser would not return from some of these.
        ASSERT_EQ (hidden, c.kept ? juce::Array<juce::int64>() : juce::Array<juce::int64> ({ 36 }));

        const auto reader = openWav (bytes);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 10);

        if (juce::String (c.id) == "iXML")
        {
            EXPECT_EQ (reader->metadataValues.getValue ("tempo", {}), c.kept ? "97" : "");
        }
    }
}

TEST (WavFileFormatXml, AChunkLongerThanTheFileIsHidden)
{
    auto bytes = wavOf ({ monoFormat(), rampData (4), { "iXML", bytesOf (aswgTempo()) } });
    // The iXML chunk's length, after the data chunk's 8 bytes of samples, claims 1000 more.
    const auto lengthAt = 12 + 24 + 16 + 4;
    auto* length = static_cast<juce::uint8*> (bytes.getData()) + lengthAt;
    const auto claimed = juce::ByteOrder::littleEndianInt (length) + 1000;

    for (int k = 0; k < 4; ++k)
        length[k] = (juce::uint8) (claimed >> (8 * k));

    juce::MemoryInputStream stream (bytes, false);
    juce::Array<juce::int64> hidden;
    EXPECT_FALSE (WavFileFormat::isRefused (stream, hidden));
    EXPECT_EQ (hidden, juce::Array<juce::int64> ({ lengthAt - 4 }));
}

TEST (WavFileFormatXml, TheMostElementsTheCheckLetsThroughParseOnAThreadsStack)
{
    // Nested as deep as they can be: JUCE's parser recurses once per level.
    std::string deep;

    for (size_t i = 0; i < XmlChunkText::maxElements; ++i)
        deep += "<a>";

    EXPECT_TRUE (XmlChunkText::isParseable (deep.data(), deep.size()));
    EXPECT_FALSE (XmlChunkText::isParseable ((deep + "<a>").data(), deep.size() + 3));

    const auto bytes = wavOf ({ monoFormat(), { "iXML", bytesOf (deep) }, rampData (2) });
    juce::int64 length = -1;

    // The default stack of a thread, as the loader's and the media explorer's threads have.
    std::thread reading ([&] {
        if (const auto reader = openWav (bytes))
            length = reader->lengthInSamples;
    });
    reading.join();
    EXPECT_EQ (length, 2);
}

TEST (WavFileFormatLabels, AnEntryShorterThanItsFieldsHidesItsList)
{
    const auto labelList = [] (const char* entry, juce::uint32 length) {
        juce::MemoryOutputStream list;
        putId (list, "adtl");
        putId (list, entry);
        list.writeInt ((int) length);
        list.writeInt (1); // the cue's identifier
        list.write ("Intro\0", 6);
        return list.getMemoryBlock();
    };

    const struct
    {
        const char* entry;
        juce::uint32 length;
        bool hidden;
    } cases[] = {
        { "labl", 10, false },
        { "labl", 3, true },
        { "note", 0xffffffffu, true },
        { "ltxt", 10, true },
        { "ltxt", 20, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.entry) + " " + juce::String (c.length));
        const auto bytes = wavOf ({ monoFormat(), rampData (4), { "LIST", labelList (c.entry, c.length) } });

        juce::MemoryInputStream stream (bytes, false);
        juce::Array<juce::int64> hidden;
        EXPECT_FALSE (WavFileFormat::isRefused (stream, hidden));
        EXPECT_EQ (hidden.size(), c.hidden ? 1 : 0);

        const auto reader = openWav (bytes);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 4);
        EXPECT_EQ (reader->metadataValues.containsKey ("NumCueLabels") || reader->metadataValues.containsKey ("NumCueNotes")
                       || reader->metadataValues.containsKey ("NumCueRegions"),
                   ! c.hidden);
    }
}

TEST (WavFileFormatLabels, AnOddListEndingWithTheFileIsRefused)
{
    // Its pad byte is missing: JUCE's reader would wait for ever, one byte past the file.
    juce::MemoryOutputStream list;
    putId (list, "adtl");
    putId (list, "labl");
    list.writeInt (5);
    list.writeInt (1);
    list.writeByte ('x');

    auto bytes = wavOf ({ monoFormat(), rampData (4), { "LIST", list.getMemoryBlock() } });
    bytes.setSize (bytes.getSize() - 1); // the pad byte
    // The RIFF size no longer counts it either.
    static_cast<juce::uint8*> (bytes.getData())[4]--;

    juce::MemoryInputStream stream (bytes, false);
    ASSERT_TRUE (WavFileFormat::isRefused (stream)); // else the open below would not return
    EXPECT_EQ (openWav (bytes), nullptr);

    // With its pad byte the file opens.
    bytes.append ("", 1);
    static_cast<juce::uint8*> (bytes.getData())[4]++;
    juce::MemoryInputStream padded (bytes, false);
    EXPECT_FALSE (WavFileFormat::isRefused (padded));
}

TEST (WavFileFormatVorbis, VorbisDataIsRefusedAndPcmIsNot)
{
    for (const int tag : { 0x674f, 0x6750, 0x6751, 0x676f, 0x6770, 0x6771, 1, 3 })
    {
        SCOPED_TRACE (tag);
        auto format = monoFormat();
        static_cast<juce::uint8*> (format.second.getData())[0] = (juce::uint8) (tag & 0xff);
        static_cast<juce::uint8*> (format.second.getData())[1] = (juce::uint8) (tag >> 8);
        const auto bytes = wavOf ({ format, rampData (4) });

        juce::MemoryInputStream stream (bytes, false);
        EXPECT_EQ (WavFileFormat::isRefused (stream), tag != 1 && tag != 3);
    }
}

/** An RF64 file: its "ds64" chunk gives dataLength, its data chunk claims
    0xffffffff bytes and holds frames samples, then the chunks of after.
*/
juce::MemoryBlock rf64Of (juce::int64 dataLength, int frames, const std::vector<Chunk>& after)
{
    juce::MemoryOutputStream file;
    putId (file, "RF64");
    file.writeInt (-1);
    putId (file, "WAVE");
    putId (file, "ds64");
    file.writeInt (28);
    file.writeInt64 (0x7fffffff); // the RIFF size: walk to the end
    file.writeInt64 (dataLength);
    file.writeInt64 (frames);
    file.writeInt (0);

    const auto format = monoFormat();
    putId (file, "fmt ");
    file.writeInt ((int) format.second.getSize());
    file << format.second;

    putId (file, "data");
    file.writeInt (-1);
    file << rampData (frames).second;

    for (const auto& [id, bytes] : after)
    {
        putId (file, id);
        file.writeInt ((int) bytes.getSize());
        file << bytes;
    }

    return file.getMemoryBlock();
}

TEST (WavFileFormatRF64, ChunksAfterTheDataAreCheckedWhereTheDs64ChunkPutsThem)
{
    const auto damaged = rf64Of (8, 4, { { "iXML", bytesOf ("<a>bc\xf1") } });
    juce::MemoryInputStream stream (damaged, false);
    juce::Array<juce::int64> hidden;
    EXPECT_FALSE (WavFileFormat::isRefused (stream, hidden));
    // After the header (12), ds64 (36), fmt (24) and data (8 + 8).
    EXPECT_EQ (hidden, juce::Array<juce::int64> ({ 12 + 36 + 24 + 16 }));

    const auto reader = openWav (damaged);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 4);

    // A data length near the end of 64 bits is refused; one the file cannot hold is JUCE's to read.
    for (const auto& [length, refused] : { std::pair { WavFileFormat::maxRF64DataLength + 1, true },
                                           std::pair { std::numeric_limits<juce::int64>::max(), true },
                                           std::pair { WavFileFormat::maxRF64DataLength, false },
                                           std::pair { (juce::int64) 1000000, false } })
    {
        SCOPED_TRACE (length);
        const auto bytes = rf64Of (length, 4, {});
        juce::MemoryInputStream claims (bytes, false);
        EXPECT_EQ (WavFileFormat::isRefused (claims), refused);
    }
}

TEST (WavFileFormatXml, AReaderOfAHiddenChunkTakesTheStreamAndAFailedOneLeavesIt)
{
    // No format chunk: JUCE's reader fails after the check hid the iXML chunk.
    const auto bytes = wavOf ({ { "iXML", bytesOf ("<a>\xf1") }, rampData (4) });
    juce::MemoryInputStream kept (bytes, false);
    WavFileFormat format;
    EXPECT_EQ (format.createReaderFor (&kept, false), nullptr);
    // Still ours and whole (JUCE's reader moved it).
    ASSERT_TRUE (kept.setPosition (0));
    char id[4] {};
    EXPECT_EQ (kept.read (id, 4), 4);
    EXPECT_EQ (std::string (id, 4), "RIFF");

    // Opened: the reader owns the stream through the hiding stream and deletes both.
    const auto good = wavOf ({ monoFormat(), { "iXML", bytesOf ("<a>\xf1") }, rampData (4) });
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (good, true), false));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 4);
}
} // namespace
