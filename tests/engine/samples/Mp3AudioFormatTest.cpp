/*
 * Encodes test tones to MP3 and checks that the project's reader gives back the right length and
 * samples, with ffmpeg as the reference, and that cut or random input never yields wild values.
 * The fixture supplies a temp folder and open for a file or a memory block; readAll then decodes
 * from start to end and reports through complete whether that worked. Intact streams are compared
 * sample by sample or by level, while damaged ones may be refused with a null reader and otherwise
 * need only give finite, bounded output. The comparisons need ffmpeg on the search path.
 */
#include "engine/samples/AudioFormats.h"

#include "support/AudioHelpers.h"
#include "support/Mp3Encoding.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using testSupport::readAll;

/** Decodes the file with ffmpeg into a 32-bit float WAV next to it and reads
    that back: an independent decoder's view of the same stream (ffmpeg also
    honours LAME's delay and padding).
*/
juce::AudioBuffer<float> decodeWithFfmpeg (const juce::File& mp3)
{
    const auto wav = mp3.getSiblingFile (mp3.getFileNameWithoutExtension() + "-ffmpeg.wav");
    juce::ChildProcess ffmpeg;

    if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", mp3.getFullPathName(),
                                            "-c:a", "pcm_f32le", wav.getFullPathName() }))
    {
        ADD_FAILURE() << "ffmpeg missing: bash tools/install-deps.sh installs it";
        return {};
    }

    // The output is drained before waiting, because a child process with a full pipe would block
    // and never exit.
    const auto output = ffmpeg.readAllProcessOutput();
    EXPECT_TRUE (ffmpeg.waitForProcessToFinish (30000));
    EXPECT_EQ (ffmpeg.getExitCode(), 0u) << output;

    juce::WavAudioFormat format;
    // The reader takes over the released stream, and true has it deleted if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "ffmpeg wrote no WAV file: " << output;
        return {};
    }

    juce::AudioBuffer<float> decoded ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&decoded, 0, decoded.getNumSamples(), 0, true, true);
    return decoded;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return buffer.getRMSLevel (channel, start, length);
}

class Mp3Decoding : public ::testing::Test, protected testSupport::RegisteredFormats
{
protected:
    /** Every sample a number within the range a damaged frame can reach. */
    static void expectSane (const juce::AudioBuffer<float>& buffer)
    {
        // ASSERT_TRUE returns from this function alone, so the first bad sample ends the scan with
        // one message and the calling test goes on.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)) && std::abs (buffer.getSample (channel, i)) < 8.0f)
                    << "channel " << channel << " sample " << i;
    }

    testSupport::ScopedTempFolder temp { "Mp3Decoding" };
};

TEST_F (Mp3Decoding, LameFilesDecodeToTheirExactLengthAtEveryMpegVersion)
{
    struct Case
    {
        const char* name;
        int rate, channels;
    };

    // MPEG-1 frames hold 1,152 samples, MPEG-2 frames 576.
    const Case cases[] = { { "mpeg1-44k-stereo", 44100, 2 }, { "mpeg1-48k-mono", 48000, 1 }, { "mpeg2-22k-stereo", 22050, 2 }, { "mpeg2-24k-mono", 24000, 1 } };
    // Not a multiple of either frame size: 26 frames of 1,152 and 52 of 576 both end at 29,952, so
    // 48 samples spill into one more frame. The length can match only if the encoder's delay and
    // padding are trimmed.
    constexpr int numFrames = 30000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto signal = testSupport::mp3TestSignal (c.channels, numFrames, c.rate);
        const auto bytes = testSupport::encodeMp3 (signal, c.rate, true);
        ASSERT_GT (bytes.getSize(), 1000u);

        const auto file = temp.folder.getChildFile (juce::String (c.name) + ".mp3");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto reader = open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "MP3 file");
        EXPECT_EQ (reader->sampleRate, (double) c.rate);
        EXPECT_EQ (reader->numChannels, (unsigned int) c.channels);
        EXPECT_EQ (reader->lengthInSamples, numFrames);

        bool complete = false;
        const auto decoded = readAll (*reader, complete);
        EXPECT_TRUE (complete);

        // The same samples as ffmpeg's decoder gives, to the last one.
        const auto reference = decodeWithFfmpeg (file);
        // A mismatch stops the test here, because the loops below index the reference up to
        // numFrames and c.channels.
        ASSERT_EQ (reference.getNumSamples(), numFrames);
        ASSERT_EQ (reference.getNumChannels(), c.channels);

        for (int channel = 0; channel < c.channels; ++channel)
        {
            // Only the largest difference is kept, so a bad decode gives one message per channel
            // rather than thousands.
            float worst = 0.0f;

            for (int i = 0; i < numFrames; ++i)
                worst = juce::jmax (worst, std::abs (decoded.getSample (channel, i) - reference.getSample (channel, i)));

            EXPECT_LT (worst, 1.0e-3f) << "channel " << channel;

            // The tone reaches the end: no silent second half.
            const auto expected = rms (signal, channel, numFrames - 5000, 4000);
            // The window covers samples 25,000 to 28,999, and the level may differ by a tenth.
            EXPECT_NEAR (rms (decoded, channel, numFrames - 5000, 4000), expected, 0.1f * expected) << "channel " << channel;
        }
    }
}

TEST_F (Mp3Decoding, WithoutAnInfoFrameEveryFrameCounts)
{
    // MPEG-2 at 24 kHz, the click's kind of stream: 576 samples a frame.
    constexpr int numFrames = 20000;
    const auto bytes = testSupport::encodeMp3 (testSupport::mp3TestSignal (1, numFrames, 24000.0), 24000, false);
    const auto file = temp.folder.getChildFile ("plain.mp3");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    // Opened from memory; the copy on disk is there for ffmpeg.
    const auto reader = open (bytes);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples % 576, 0);
    EXPECT_GE (reader->lengthInSamples, numFrames);
    // 20,000 samples need 35 frames (20,160), and the limit of 22,304 allows up to 38 (21,888),
    // which leaves room for delay and padding that nothing trims here.
    EXPECT_LT (reader->lengthInSamples, numFrames + 4 * 576);
    EXPECT_EQ (reader->lengthInSamples, decodeWithFfmpeg (file).getNumSamples());

    bool complete = false;
    const auto decoded = readAll (*reader, complete);
    EXPECT_TRUE (complete);
    EXPECT_GT (decoded.getRMSLevel (0, numFrames - 2000, 1000), 0.2f);
}

TEST_F (Mp3Decoding, ReadingFromAnywhereGivesTheSameSamples)
{
    constexpr int numFrames = 40000;
    const auto bytes = testSupport::encodeMp3 (testSupport::mp3TestSignal (2, numFrames, 22050.0), 22050, true);
    const auto reader = open (bytes);
    ASSERT_NE (reader, nullptr);

    bool complete = false;
    const auto whole = readAll (*reader, complete);
    ASSERT_TRUE (complete);

    // Forwards, backwards, across the end (the rest silence) and past it.
    const int starts[] = { 31111, 5, 17000, numFrames - 300, numFrames + 10 };

    // The first read jumps far in and the second goes back to sample 5. From 39,700, 300 samples
    // come from the stream and 700 are silence; from 40,010 the whole block is silence.
    for (auto start : starts)
    {
        SCOPED_TRACE (start);
        juce::AudioBuffer<float> part (2, 1000);
        part.clear();
        // MP3 frames overlap and can draw on bits stored in earlier ones, so a seek has to run the
        // decoder in before the wanted sample. The reads share one reader, so state left over from
        // the previous position would show up too.
        EXPECT_TRUE (reader->read (&part, 0, 1000, start, true, true));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 1000; ++i)
                ASSERT_NEAR (part.getSample (channel, i), start + i < numFrames ? whole.getSample (channel, start + i) : 0.0f, 1.0e-6f)
                    << "channel " << channel << " sample " << i;
    }
}

TEST_F (Mp3Decoding, TruncatedFilesDecodeWhatIsThereOrNothing)
{
    constexpr int numFrames = 30000;

    for (const auto rate : { 44100, 24000 })
    {
        SCOPED_TRACE (rate);
        const auto whole = testSupport::encodeMp3 (testSupport::mp3TestSignal (2, numFrames, rate), rate, true);
        const auto size = whole.getSize();

        // One and three bytes are less than a four-byte frame header, and the last cut removes a
        // single byte.
        for (const auto cut : { (size_t) 1, (size_t) 3, (size_t) 100, size / 3, size / 2 + 17, size - 1 })
        {
            SCOPED_TRACE ("cut at " + std::to_string (cut));
            const auto file = temp.folder.getChildFile ("cut.mp3");
            ASSERT_TRUE (file.replaceWithData (whole.getData(), cut));
            const auto reader = open (file);

            // Refusing the file is an accepted result at any cut.
            if (reader == nullptr)
                continue;

            // A cut stream no longer matches its Info header, so it may keep
            // the encoder's delay and padding (under two MPEG-1 frames), but
            // never claims more.
            EXPECT_LE (reader->lengthInSamples, numFrames + 2 * 1152);

            bool complete = false;
            // complete is left unchecked, since a cut stream may fail before its claimed end.
            expectSane (readAll (*reader, complete));
        }
    }
}

TEST_F (Mp3Decoding, RandomBytesNeverCrashTheReader)
{
    // The fixed seed repeats the same bytes on each run, so a failing round can be reproduced.
    juce::Random random (20231);

    for (int round = 0; round < 40; ++round)
    {
        // The upper bound is exclusive: blocks have 1 to 19,999 bytes.
        juce::MemoryBlock bytes ((size_t) random.nextInt ({ 1, 20000 }));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());

        // Every other round a frame sync at the start, so that the decoder gets further.
        if (round % 2 == 1 && bytes.getSize() > 4)
        {
            bytes[0] = (char) 0xff;
            // Rounds 1, 5, 9 and so on start like an MPEG-1 Layer III frame, rounds 3, 7, 11 and
            // so on like an MPEG-2 one.
            bytes[1] = (char) (round % 4 == 1 ? 0xfb : 0xf3);
        }

        SCOPED_TRACE (round);
        const auto file = temp.folder.getChildFile ("random.mp3");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        std::unique_ptr<juce::AudioFormatReader> readers[] = { open (file), open (bytes) };

        for (auto& reader : readers)
        {
            // Random headers can claim huge lengths. The cap keeps the decoded buffer small: ten
            // million floats already take 40 MB per channel.
            if (reader == nullptr || reader->lengthInSamples > 10000000)
                continue;

            bool complete = false;
            expectSane (readAll (*reader, complete));
        }
    }
}
} // namespace
