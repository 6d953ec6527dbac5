/*
 * Encodes known signals to FLAC and Ogg Vorbis, writes the bytes to a temporary folder and opens
 * them again through the registered formats. FLAC is lossless, so its decoded samples must equal
 * the input exactly; Vorbis is lossy, so the length and the level of each channel are compared
 * instead. The last test cuts or overwrites encoded bytes and accepts either no reader at all or
 * one whose length and samples stay within bounds.
 */
#include "engine/samples/AudioFormats.h"

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using testSupport::readAll;

constexpr int numFrames = 12000;
constexpr int sndfileRate = 44100;

/** Integer samples of a stereo signal that spends half its time below zero:
    a sine on the left, a falling ramp through the full range on the right. */
std::vector<FLAC__int32> flacSamples (int bits)
{
    const auto peak = (double) ((1 << (bits - 1)) - 1);
    std::vector<FLAC__int32> interleaved ((size_t) numFrames * 2);

    for (int i = 0; i < numFrames; ++i)
    {
        interleaved[(size_t) (2 * i)] = (FLAC__int32) std::lround (peak * 0.9 * std::sin (0.01 * i));
        // Reaches both ends of the range: at 16 bits peak is 32767, so frame 0 gives 32767 and
        // frame 11999 gives 32767 - 65535 = -32768, the one value with no positive counterpart.
        interleaved[(size_t) (2 * i + 1)] = (FLAC__int32) std::lround (peak - (2.0 * peak + 1.0) * i / (numFrames - 1));
    }

    return interleaved;
}

/** A FLAC stream of the samples; written to a stream, so its header gives
    the length only when told it in advance (withLength). */
juce::MemoryBlock encodeFlac (int bits, const std::vector<FLAC__int32>& interleaved, bool withLength = true)
{
    juce::MemoryOutputStream out;
    auto* encoder = FLAC__stream_encoder_new();
    // The encoder takes its settings only before it is initialised, so they all come ahead of the
    // init call below.
    FLAC__stream_encoder_set_channels (encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample (encoder, (uint32_t) bits);
    FLAC__stream_encoder_set_sample_rate (encoder, sndfileRate);
    // An estimate of 0 is stored as an unknown length.
    FLAC__stream_encoder_set_total_samples_estimate (encoder, withLength ? (FLAC__uint64) numFrames : 0);

    auto write = [] (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t, void* data) {
        static_cast<juce::MemoryOutputStream*> (data)->write (buffer, bytes);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    };

    // With no seek callback the encoder cannot go back to correct its header at the end, so the
    // estimate given above is what stays there.
    EXPECT_EQ (FLAC__stream_encoder_init_stream (encoder, write, nullptr, nullptr, nullptr, &out), FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    EXPECT_TRUE (FLAC__stream_encoder_process_interleaved (encoder, interleaved.data(), (uint32_t) numFrames));
    // Finishing flushes the last, partly filled block through the write callback, so out must
    // still be alive here and is read only afterwards.
    EXPECT_TRUE (FLAC__stream_encoder_finish (encoder));
    FLAC__stream_encoder_delete (encoder);
    return out.getMemoryBlock();
}

/** The signal as JUCE's Ogg Vorbis writer writes it (the writer finishes the
    stream when it goes, so it goes through a file). */
juce::MemoryBlock encodeOgg (const juce::AudioBuffer<float>& signal, const juce::File& scratch)
{
    {
        // The inner scope destroys the writer, and with it the output stream it owns, before the
        // scratch file is read back below.
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (scratch.createOutputStream().release(),
                                                                              sndfileRate, 2, 16, {}, 5));

        if (writer == nullptr)
            return {};

        writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }

    juce::MemoryBlock bytes;
    scratch.loadFileAsData (bytes);
    scratch.deleteFile();
    return bytes;
}

class SndfileAudioFormatTest : public ::testing::Test, protected testSupport::RegisteredFormats
{
protected:
    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    /** Damaged input: whatever opens reads without crashing, to numbers within range. */
    void expectCleanRead (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 maxLength)
    {
        if (reader == nullptr)
            return;

        // A fatal assertion leaves only this helper, so the caller's loop goes on with its next
        // damaged input.
        ASSERT_LE (reader->lengthInSamples, maxLength);
        bool complete = false;
        const auto buffer = readAll (*reader, complete);

        // The limit is 2 rather than 1 because a lossy decoder may overshoot full scale a little
        // even on good data.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)) && std::abs (buffer.getSample (channel, i)) <= 2.0f)
                    << "channel " << channel << " sample " << i;
    }

    testSupport::ScopedTempFolder temp { "SndfileAudioFormatTest" };
};

TEST_F (SndfileAudioFormatTest, FlacDecodesEverySampleExactlyAtEveryWidth)
{
    for (const auto bits : { 8, 16, 24 })
    {
        SCOPED_TRACE (bits);
        const auto samples = flacSamples (bits);
        const auto file = write ("w" + juce::String (bits) + ".FLAC", encodeFlac (bits, samples));

        const auto reader = open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "FLAC file");
        EXPECT_EQ (reader->sampleRate, (double) sndfileRate);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, (unsigned int) bits);
        EXPECT_EQ (reader->lengthInSamples, numFrames);

        bool complete = false;
        const auto decoded = readAll (*reader, complete);
        EXPECT_TRUE (complete);
        // The scale is a power of two and a 24-bit integer fits a float's mantissa, so the product
        // is exact and can be compared without a tolerance: at 16 bits -32768 becomes -1.0.
        const auto scale = 1.0f / (float) (1 << (bits - 1));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numFrames; ++i)
                ASSERT_EQ (decoded.getSample (channel, i), (float) samples[(size_t) (2 * i + channel)] * scale)
                    << "channel " << channel << " frame " << i;

        // From a stream too, without the length in its header, and from the
        // middle of the file.
        const auto streamed = encodeFlac (bits, samples, false);
        const auto fromStream = open (streamed);
        ASSERT_NE (fromStream, nullptr);
        EXPECT_EQ (fromStream->lengthInSamples, numFrames);
        juce::AudioBuffer<float> part (2, 100);
        ASSERT_TRUE (fromStream->read (&part, 0, 100, 7777, true, true));
        // Index 50 of a read starting at 7777 is frame 7827. On the right channel's ramp a seek
        // one frame off shows at 16 bits, where each frame falls about 5.5 steps; at 8 bits the
        // value changes only about every 47 frames.
        EXPECT_EQ (part.getSample (1, 50), decoded.getSample (1, 7827));
    }
}

TEST_F (SndfileAudioFormatTest, OggVorbisDecodesToTheWrittenLengthAndSignal)
{
    juce::AudioBuffer<float> signal (2, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        // The channels differ in level as well as pitch, about 0.354 against 0.212 RMS, so swapped
        // channels would fail the 5 % tolerance below.
        signal.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sndfileRate));
        signal.setSample (1, i, -0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / sndfileRate));
    }

    const auto file = write ("tone.ogg", encodeOgg (signal, temp.folder.getChildFile ("scratch.ogg")));
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "Ogg-Vorbis file");
    EXPECT_EQ (reader->sampleRate, (double) sndfileRate);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, numFrames);

    bool complete = false;
    const auto decoded = readAll (*reader, complete);
    EXPECT_TRUE (complete);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Leaves out the first and last 1000 frames, so that what the codec does at the edges of
        // the signal does not weigh on the level.
        const auto expected = signal.getRMSLevel (channel, 1000, numFrames - 2000);
        EXPECT_NEAR (decoded.getRMSLevel (channel, 1000, numFrames - 2000), expected, 0.05f * expected) << channel;
    }
}

TEST_F (SndfileAudioFormatTest, DamagedFlacAndOggFilesReadCleanlyOrNotAtAll)
{
    juce::AudioBuffer<float> signal (2, numFrames);

    for (int i = 0; i < numFrames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, i, 0.4f * (float) std::sin (0.02 * i * (channel + 1)));

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // The extension in each name is kept for the damaged copies, which are written under it.
    const Case cases[] = { { "cut.flac", encodeFlac (16, flacSamples (16)) }, { "cut.ogg", encodeOgg (signal, temp.folder.getChildFile ("scratch.ogg")) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto size = c.bytes.getSize();
        // Keeps every cut below inside the file and the subtraction from wrapping; noisy rounds
        // that keep 4000 bytes change something only in a longer file.
        ASSERT_GT (size, 1000u);

        // For FLAC, 4 bytes are just the stream marker and 42 end exactly after the stream
        // information block (4 + 4 + 34). The later cuts fall inside the audio or just before the
        // end.
        for (auto cut : { (size_t) 4, (size_t) 42, (size_t) 300, size / 3, size / 2 + 5, size - 7 })
        {
            SCOPED_TRACE ("cut at " + std::to_string (cut));
            expectCleanRead (open (write (c.name, juce::MemoryBlock (c.bytes.getData(), cut))), numFrames);
        }

        // The header kept, the rest overwritten with noise.
        juce::Random random (77);

        // The generator starts from a fixed seed for each file, so a failing round can be
        // repeated.
        for (int round = 0; round < 8; ++round)
        {
            SCOPED_TRACE ("noise " + std::to_string (round));
            auto noisy = c.bytes;
            const auto keep = (size_t) (round < 4 ? 100 : 4000);

            // Even rounds replace about half of the bytes, odd ones about one in 50, which leaves
            // longer intact stretches for the decoder to get into.
            for (auto i = keep; i < size; ++i)
                if (random.nextInt (round % 2 == 0 ? 2 : 50) == 0)
                    noisy[i] = (char) random.nextInt (256);

            // Noise can also change the length a file claims, as Ogg takes it from the position in
            // its last page, so the bound here is only what an int can count.
            expectCleanRead (open (write (c.name, noisy)), std::numeric_limits<int>::max());
        }
    }
}
} // namespace
