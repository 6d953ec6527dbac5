#include "engine/samples/AudioFormats.h"
#include "engine/samples/WavFileFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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
} // namespace
