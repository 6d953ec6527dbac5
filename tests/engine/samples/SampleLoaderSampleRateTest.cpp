#include "SampleLoaderRig.h"

#include "support/HeapPeak.h"
#include "support/ResidentPeak.h"

#include <cmath>
#include <cstring>

namespace sampleLoaderSampleRateTest
{
using namespace sampleLoaderRig;

namespace
{
/** frames of a stereo tone (or silence) at rate, as JUCE's writer for format makes them. */
juce::MemoryBlock written (juce::AudioFormat& format, double rate, int frames, bool silent)
{
    juce::AudioBuffer<float> audio (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, silent ? 0.0f : sine (330.0 + 110.0 * c) (c, i));

    juce::MemoryBlock bytes;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 2, 16, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, frames))
            return {};
    }
    return bytes;
}

/** A FLAC file as JUCE writes it whose STREAMINFO then gives rate (its 20
    bits) and, above 0, claims that many frames; PADDING brings it to at
    least fileBytes. The frames' own headers keep the rate they were written
    at, which the reader does not compare.
*/
juce::MemoryBlock flacAt (juce::uint32 rate, int frames, bool silent, juce::int64 claimed = 0, int fileBytes = 0)
{
    juce::FlacAudioFormat flac;
    auto bytes = written (flac, loaderRate, frames, silent);
    auto* data = static_cast<juce::uint8*> (bytes.getData());

    // The first metadata block is STREAMINFO: 10 bytes of block and frame sizes,
    // then the rate's 20 bits, 3 of channels, 5 of depth and 36 of frames.
    if (bytes.getSize() < 8 + 34 || std::memcmp (data, "fLaC", 4) != 0 || (data[4] & 0x7f) != 0)
        return {};

    auto* info = data + 8;
    info[10] = (juce::uint8) (rate >> 12);
    info[11] = (juce::uint8) (rate >> 4);
    info[12] = (juce::uint8) (((rate & 0x0f) << 4) | (info[12] & 0x0f));

    if (claimed > 0)
    {
        info[13] = (juce::uint8) ((info[13] & 0xf0) | ((claimed >> 32) & 0x0f));

        for (int i = 0; i < 4; ++i)
            info[14 + i] = (juce::uint8) (claimed >> (24 - 8 * i));
    }

    const auto padding = fileBytes - (int) bytes.getSize() - 4;

    if (padding <= 0)
        return bytes;

    // A PADDING block right after STREAMINFO, which stops being the last block.
    const auto streamInfoLast = (data[4] & 0x80) != 0;
    data[4] &= 0x7f;
    juce::MemoryOutputStream out;
    out.write (data, 8 + 34);
    out.writeByte ((char) (streamInfoLast ? 0x81 : 0x01));
    out.writeByte ((char) (padding >> 16));
    out.writeByte ((char) (padding >> 8));
    out.writeByte ((char) padding);
    out.writeRepeatedByte (0, (size_t) padding);
    out.write (data + 8 + 34, bytes.getSize() - 8 - 34);
    return out.getMemoryBlock();
}

/** A 16-bit WAV as JUCE writes it whose fmt chunk then gives rate. */
juce::MemoryBlock wavAt (juce::uint32 rate, int frames)
{
    juce::WavAudioFormat wav;
    auto bytes = written (wav, loaderRate, frames, false);
    auto* data = static_cast<juce::uint8*> (bytes.getData());

    for (size_t at = 12; at + 16 <= bytes.getSize(); at += 8 + (size_t) juce::ByteOrder::littleEndianInt (data + at + 4))
    {
        if (std::memcmp (data + at, "fmt ", 4) == 0)
        {
            // Format tag and channels, then the rate's 32 bits.
            for (int i = 0; i < 4; ++i)
                data[at + 12 + (size_t) i] = (juce::uint8) (rate >> (8 * i));

            return bytes;
        }
    }

    return {};
}

class SampleLoaderSampleRate : public SampleLoaderTest
{
protected:
    juce::File save (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = files.folder.getChildFile (name);
        EXPECT_GT (bytes.getSize(), 0u);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    const Keys toATempo { { ids::tempoRatio, 0.75 } };
};

//==============================================================================
TEST_F (SampleLoaderSampleRate, ARateNoAudioFileHasOrAConversionTooLongIsRefusedWithItsReasonBeforeDecoding)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* extension;
        Keys keys;
        const char* reason;
    };

    // At 1 Hz 4096 frames (3 KB) resample to 180 million at the device's
    // rate, 1.4 GB; at 50 Hz 2.5 million frames of silence (9 KB) to more
    // than a buffer holds, found only after decoding them. A WAV header's rate
    // has 32 bits. Within the rates a file may have, a claim can still
    // convert to more than a buffer holds: 70 million frames at 1 kHz are
    // 3.1 billion at 44.1 kHz (2.3 billion to the tempo), known from the
    // header alone.
    const std::vector<Case> cases {
        { "FLAC at 1 Hz", flacAt (1, 4096, false), ".flac", {}, "its header gives a sample rate of 1 Hz, outside 1000 Hz to 768000 Hz" },
        { "FLAC at 50 Hz", flacAt (50, 2500000, true), ".flac", {}, "its header gives a sample rate of 50 Hz, outside 1000 Hz to 768000 Hz" },
        { "WAV at 1,152,122,880 Hz, to a tempo", wavAt (1152122880u, 480), ".wav", toATempo,
          "its header gives a sample rate of 1152122880 Hz, outside 1000 Hz to 768000 Hz" },
        { "FLAC at 1 kHz claiming 70 million frames", flacAt (1000, 4096, false, 70000000, 4 << 10), ".flac", {}, "resampling to 44100 Hz makes the sample longer than 2147483647 frames" },
        { "FLAC at 1 kHz claiming 70 million frames, to a tempo", flacAt (1000, 4096, false, 70000000, 4 << 10), ".flac",
          toATempo, "resampling to 44100 Hz makes the sample longer than 2147483647 frames" },
    };

    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        const auto file = save ("rate " + juce::String (id) + c.extension, c.bytes);
        makeBox (context, id, c.keys.empty() ? BoxType::sample : BoxType::loop, file.getFullPathName(), c.keys);
        loader->takeLoadErrors();

        {
            // Where the normal tree refuses gigabytes, their failure is not
            // taken for the refusal asked for.
            HeapPeak refusing ((size_t) 256 << 20);
            ResidentPeak resident;
            loader->loadBoxSample (boxOf (context, id));
            EXPECT_TRUE (resident.isMeasured());
            EXPECT_LT (resident.bytesAbove(), (size_t) 64 << 20);
        }

        EXPECT_EQ (slotOf (id), nullptr);
        EXPECT_EQ (loader->takeLoadErrors(),
                   "Page: 1, box: " + juce::String (id) + ", file: " + file.getFullPathName() + " (" + c.reason + ")\n");
    }
}

TEST_F (SampleLoaderSampleRate, HonestFilesAtTheLowestAndHighestCommonRatesLoadAtTheDeviceRate)
{
    struct Case
    {
        const char* name;
        double rate;
        int frames;
        bool flac;
        Keys keys;
        int expectedFrames;
    };

    // ceil (frames x 44100 / rate), after trunc (frames x 0.75) to a tempo.
    const std::vector<Case> cases {
        { "FLAC at 8 kHz", 8000, 4000, true, {}, 22050 },
        { "FLAC at 8 kHz, to a tempo", 8000, 4000, true, toATempo, 16538 },
        { "WAV at 192 kHz", 192000, 48000, false, {}, 11025 },
        { "WAV at 192 kHz, to a tempo", 192000, 48000, false, toATempo, 8269 },
    };

    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        juce::FlacAudioFormat flac;
        juce::WavAudioFormat wav;
        const auto file = save ("honest " + juce::String (id) + (c.flac ? ".flac" : ".wav"),
                                written (c.flac ? static_cast<juce::AudioFormat&> (flac) : static_cast<juce::AudioFormat&> (wav),
                                         c.rate, c.frames, false));
        makeBox (context, id, c.keys.empty() ? BoxType::sample : BoxType::loop, file.getFullPathName(), c.keys);
        loader->takeLoadErrors();

        loader->loadBoxSample (boxOf (context, id));

        EXPECT_EQ (loader->takeLoadErrors(), "");
        const auto* sample = sampleOf (id);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->sampleRate, loaderRate);
        EXPECT_EQ ((int) sample->numSamples, c.expectedFrames);
        EXPECT_EQ (sample->buffer.getNumSamples(), c.expectedFrames);
        EXPECT_EQ (sample->buffer.getNumChannels(), 2);
        EXPECT_NEAR (sample->duration, (double) c.expectedFrames / loaderRate, 1.0e-9);
        EXPECT_GT (sample->buffer.getMagnitude (0, sample->buffer.getNumSamples()), 0.1f);
    }
}
} // namespace
} // namespace sampleLoaderSampleRateTest
