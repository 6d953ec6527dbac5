/*
 * Checks that CAF files are decoded correctly by CafAudioFormat and that AudioFormats registers it
 * along with the basic formats. The fixture writes one known signal as a WAV file and reads it
 * back through the manager as the reference; the tests write the same signal as CAF with
 * libsndfile and compare frames. Other tests cover the reader's contract: seeking, silence past
 * the end, who owns the stream, and refusal of foreign or cut files. Each fixture test works in
 * its own temporary folder, which is removed afterwards.
 */
#include "engine/samples/AudioFormats.h"
#include "engine/samples/CafAudioFormat.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace cafAudioFormatTest
{
namespace
{
constexpr int numFrames = 3000;
constexpr int numChannels = 2;
constexpr double cafRate = 44100.0;

/** A stereo test signal: a 440 Hz sine left, a falling ramp right, both within ±0.8. */
juce::AudioBuffer<float> makeSignal()
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        buffer.setSample (0, i, 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / cafRate));
        // The ramp runs from 0.8 down to just above -0.8. As the channels differ, swapped channels
        // show up in the comparison.
        buffer.setSample (1, i, 0.8f - 1.6f * (float) i / (float) numFrames);
    }

    return buffer;
}

/** Writes the signal as a CAF file with libsndfile. PCM encodings get the
    samples scaled to the full integer range and rounded, so each decoded
    sample lies within half a step of the signal. */
void writeCaf (const juce::File& file, const juce::AudioBuffer<float>& signal, int encoding, double scale)
{
    SF_INFO info {};
    info.samplerate = (int) cafRate;
    info.channels = numChannels;
    info.format = SF_FORMAT_CAF | encoding;

    auto* sndFile = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    // An ASSERT returns only from this helper, not from the calling test, and it needs a function
    // returning void.
    ASSERT_NE (sndFile, nullptr) << sf_strerror (nullptr);

    // With normalisation on, libsndfile would take doubles as lying within ±1 and scale them
    // itself. The samples below are already integers for PCM, so that scaling has to be off.
    if (scale != 1.0)
        sf_command (sndFile, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);

    std::vector<double> interleaved ((size_t) (numFrames * numChannels));

    for (int i = 0; i < numFrames; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const double sample = signal.getSample (c, i);
            // For 8 bits, 0.8 * 128 = 102.4 is rounded to 102, which decodes to 0.796875. The
            // error of about 0.0031 is below half a step, 0.0039. Float encodings use a scale of 1
            // and take the sample unrounded.
            interleaved[(size_t) (i * numChannels + c)] = scale == 1.0 ? sample : std::round (sample * scale);
        }
    }

    // The count is in frames, not samples, so it is 3000 for 6000 interleaved values. The file
    // must then be closed before anyone reads it, so that its header and data are complete.
    EXPECT_EQ (sf_writef_double (sndFile, interleaved.data(), numFrames), numFrames);
    sf_close (sndFile);
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal)
{
    juce::WavAudioFormat wav;
    // The writer takes over the released stream. 32-bit WAV is written by JUCE as float, so the
    // reference loses nothing, and the writer's destruction at the end of this function completes
    // the file before it is read.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(),
                                                                          cafRate, numChannels, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE (reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true));
    return buffer;
}

/** A stream that records its own deletion. */
class TrackedStream : public juce::MemoryInputStream
{
public:
    // The base class keeps its own copy of the bytes, so a temporary block may be passed. The flag
    // is held by reference and must outlive the stream.
    TrackedStream (const juce::MemoryBlock& bytes, bool& deletedFlag)
        : juce::MemoryInputStream (bytes, true), deleted (deletedFlag) {}

    ~TrackedStream() override { deleted = true; }

private:
    bool& deleted;
};

class CafAudioFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testSupport::processTempFolder().getNonexistentChildFile ("CafAudioFormatTest", {});
        ASSERT_TRUE (folder.createDirectory());

        signal = makeSignal();
        wavFile = folder.getChildFile ("signal.wav");
        writeWav (wavFile, signal);

        // Has to come before the first open, because the manager can only create readers for
        // formats it already knows.
        AudioFormats::registerAll (manager);

        std::unique_ptr<juce::AudioFormatReader> wavReader (manager.createReaderFor (wavFile));
        ASSERT_NE (wavReader, nullptr);
        wavFrames = readAll (*wavReader);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Gives the caller ownership of the reader, or null if no registered format accepts the file.
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
    }

    /** Writes a float CAF of the signal and returns its bytes. */
    juce::MemoryBlock floatCafBytes()
    {
        const auto file = folder.getChildFile ("bytes.caf");
        writeCaf (file, signal, SF_FORMAT_FLOAT, 1.0);
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data));
        return data;
    }

    juce::File folder, wavFile;
    juce::AudioBuffer<float> signal, wavFrames;
    juce::AudioFormatManager manager;
};

TEST_F (CafAudioFormatTest, EveryEncodingDecodesToTheWavFrames)
{
    // The tolerance is one step of the integer encoding. For 32 bits that step is finer than a
    // float can hold near 0.8, where neighbouring floats are about 6e-8 apart, hence 1e-7. Both
    // floating-point encodings hold the float samples exactly, so no difference is allowed.
    struct Case { const char* name; int encoding; unsigned int bits; double scale; float tolerance; };
    const Case cases[] = {
        { "pcm8",   SF_FORMAT_PCM_S8, 8,  128.0,        1.0f / 128.0f },
        { "pcm16",  SF_FORMAT_PCM_16, 16, 32768.0,      1.0f / 32768.0f },
        { "pcm24",  SF_FORMAT_PCM_24, 24, 8388608.0,    1.0f / 8388608.0f },
        { "pcm32",  SF_FORMAT_PCM_32, 32, 2147483648.0, 1.0e-7f },
        { "float",  SF_FORMAT_FLOAT,  32, 1.0,          0.0f },
        { "double", SF_FORMAT_DOUBLE, 64, 1.0,          0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".caf");
        writeCaf (file, signal, c.encoding, c.scale);

        const auto reader = open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "CAF file");
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->lengthInSamples, numFrames);
        EXPECT_EQ (reader->bitsPerSample, c.bits);
        // Holds for the PCM encodings too: samples are delivered as floats, while bitsPerSample
        // still tells the width stored in the file.
        EXPECT_TRUE (reader->usesFloatingPointData);

        const auto decoded = readAll (*reader);
        float worst = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numFrames; ++i)
                worst = juce::jmax (worst, std::abs (decoded.getSample (ch, i) - wavFrames.getSample (ch, i)));

        EXPECT_LE (worst, c.tolerance);
    }
}

TEST_F (CafAudioFormatTest, UpperCaseExtensionIsRead)
{
    const auto file = folder.getChildFile ("X.CAF");
    writeCaf (file, signal, SF_FORMAT_PCM_16, 32768.0);

    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "CAF file");
    EXPECT_EQ (reader->lengthInSamples, numFrames);
    EXPECT_NE (manager.findFormatForFileExtension (".CAF"), nullptr);
}

TEST_F (CafAudioFormatTest, ReadSamplesHonoursOffsetsNullChannelsAndTheEnd)
{
    const auto file = folder.getChildFile ("contract.caf");
    writeCaf (file, signal, SF_FORMAT_FLOAT, 1.0);
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);

    // 20 frames from 2990 land at offset 5: ten from the file, ten of silence.
    constexpr float untouched = 9.0f;
    std::vector<float> left (40, untouched);
    // The interface takes int pointers, but a floating-point reader writes float bits through
    // them, hence the cast. The null entry asks for the right channel to be skipped.
    int* destinations[] = { reinterpret_cast<int*> (left.data()), nullptr };
    EXPECT_TRUE (reader->readSamples (destinations, 2, 5, 2990, 20));

    // The 40 slots split into 0-4 untouched, 5-14 from the file, 15-24 silence and 25-39
    // untouched. The marker 9 lies outside the signal's range, so it cannot be mistaken for a
    // decoded sample.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (left[(size_t) i], untouched) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (left[(size_t) (5 + i)], wavFrames.getSample (0, 2990 + i)) << i;
    for (int i = 15; i < 25; ++i)
        EXPECT_EQ (left[(size_t) i], 0.0f) << i;
    for (int i = 25; i < 40; ++i)
        EXPECT_EQ (left[(size_t) i], untouched) << i;

    // Reading backwards seeks.
    juce::AudioBuffer<float> part (2, 100);
    ASSERT_TRUE (reader->read (&part, 0, 100, 1000, true, true));
    ASSERT_TRUE (reader->read (&part, 0, 100, 10, true, true));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (part.getSample (ch, i), wavFrames.getSample (ch, 10 + i));

    // Entirely past the end: silence.
    part.applyGain (0.0f);
    // The rest of the buffer is already zero, so this one marker makes the check fail if the
    // reader leaves the buffer alone instead of writing silence.
    part.setSample (0, 0, untouched);
    ASSERT_TRUE (reader->read (&part, 0, 100, numFrames + 50, true, true));
    EXPECT_EQ (part.getMagnitude (0, 100), 0.0f);
}

TEST_F (CafAudioFormatTest, StreamIsReadFromItsCurrentPosition)
{
    const auto caf = floatCafBytes();
    juce::MemoryBlock data ("junk!", 5);
    data.append (caf.getData(), caf.getSize());

    auto* stream = new juce::MemoryInputStream (data, true);
    // The CAF data starts behind five foreign bytes, so the reader must count its positions from
    // here and not from the start of the stream.
    stream->setPosition (5);

    CafAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream, true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, numFrames);
    EXPECT_EQ (readAll (*reader).getSample (1, 123), wavFrames.getSample (1, 123));
}

// A stream carries no file name, so the format must be found from the content alone.
TEST_F (CafAudioFormatTest, ManagerFindsCafInAStream)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        manager.createReaderFor (std::make_unique<juce::MemoryInputStream> (floatCafBytes(), true)));

    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "CAF file");
    EXPECT_EQ (reader->lengthInSamples, numFrames);
}

// The second argument decides only what happens to the stream when opening fails. After a success
// the reader owns the stream in either case.
TEST_F (CafAudioFormatTest, FailedOpenDeletesTheStreamOnlyWhenAsked)
{
    const juce::MemoryBlock junk ("this is not an audio file at all", 32);
    CafAudioFormat format;

    bool deleted = false;
    EXPECT_EQ (format.createReaderFor (new TrackedStream (junk, deleted), true), nullptr);
    EXPECT_TRUE (deleted);

    deleted = false;
    {
        // The unique_ptr still owns the stream, so a deletion by the format would free it twice.
        auto kept = std::make_unique<TrackedStream> (junk, deleted);
        EXPECT_EQ (format.createReaderFor (kept.get(), false), nullptr);
        EXPECT_FALSE (deleted);
        // The position after a failed attempt is not relied on. Rewinding and reading the text
        // shows that the stream is still usable.
        kept->setPosition (0);
        EXPECT_EQ (kept->readString(), "this is not an audio file at all");
    }
    EXPECT_TRUE (deleted);

    // On success the reader owns the stream.
    deleted = false;
    auto* reader = format.createReaderFor (new TrackedStream (floatCafBytes(), deleted), false);
    ASSERT_NE (reader, nullptr);
    EXPECT_FALSE (deleted);
    delete reader;
    EXPECT_TRUE (deleted);
}

TEST_F (CafAudioFormatTest, WavFileNamedCafIsRefused)
{
    // libsndfile itself would read it as WAV; the CAF format refuses every
    // other container, and no other format claims the ".caf" extension.
    const auto renamed = folder.getChildFile ("renamed.caf");
    ASSERT_TRUE (wavFile.copyFileTo (renamed));
    EXPECT_EQ (open (renamed), nullptr);

    bool deleted = false;
    juce::MemoryBlock wavBytes;
    ASSERT_TRUE (wavFile.loadFileAsData (wavBytes));
    // The stream lives on the stack, so the format must be told not to delete it. Calling the
    // format directly shows that the refusal is its own and not the manager's.
    TrackedStream stream (wavBytes, deleted);
    CafAudioFormat format;
    EXPECT_EQ (format.createReaderFor (&stream, false), nullptr);
    EXPECT_FALSE (deleted);
}

TEST_F (CafAudioFormatTest, TruncatedFilesFailCleanly)
{
    const auto whole = folder.getChildFile ("whole.caf");
    writeCaf (whole, signal, SF_FORMAT_PCM_16, 32768.0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));

    // The audio data follows the chunk type "data", its 8-byte size and a 4-byte edit count.
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    const char dataType[] = { 'd', 'a', 't', 'a' };
    const auto* dataTag = std::search (begin, end, dataType, dataType + 4);
    ASSERT_NE (dataTag, end);
    // 4 bytes of chunk type, 8 of size and 4 of edit count make 16. A 16-bit stereo frame then
    // takes 4 bytes.
    const auto dataStart = (size_t) (dataTag - begin) + 16;
    const auto frameBytes = (size_t) (2 * numChannels);
    // Makes sure the audio is the last thing in the file, so that shortening the file removes
    // audio frames and not some trailing chunk.
    ASSERT_EQ (bytes.getSize(), dataStart + frameBytes * numFrames);

    const auto file = folder.getChildFile ("cut.caf");

    // libsndfile 1.2 refuses a file missing half its data, and reports a
    // little less than the frames present of one missing a little (2897 of
    // 2899 for the cut near the end). Either way every frame read is the
    // file's own or, past the reported length, silence.
    auto expectCleanFailure = [&] (size_t size)
    {
        SCOPED_TRACE ("cut at " + std::to_string (size));
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), size));
        const auto reader = open (file);

        if (size < dataStart)
        {
            EXPECT_EQ (reader, nullptr);
            return;
        }

        if (reader == nullptr)
            return;

        // The division drops a frame that was cut in two. Cutting 401 of the 12000 audio bytes
        // leaves 11599, which is 2899 whole frames.
        EXPECT_LE (reader->lengthInSamples, (juce::int64) ((size - dataStart) / frameBytes));

        // Sized for the uncut signal on purpose, so the read runs past the shortened end and the
        // silence there is checked too.
        juce::AudioBuffer<float> decoded (2, numFrames);
        decoded.clear();
        reader->read (&decoded, 0, numFrames, 0, true, true);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (int i = 0; i < numFrames; ++i)
            {
                const auto expected = i < reader->lengthInSamples ? wavFrames.getSample (ch, i) : 0.0f;
                ASSERT_NEAR (decoded.getSample (ch, i), expected, 1.0f / 32768.0f) << "frame " << i;
            }
        }
    };

    expectCleanFailure (0);
    expectCleanFailure (30);                                               // inside the header
    expectCleanFailure (dataStart + frameBytes * numFrames / 2 + 1);       // middle of the data
    expectCleanFailure (bytes.getSize() - frameBytes * 100 - 1);           // near the end

    // As 61 is one more than a multiple of 4, each cut moves on by one byte within a frame, so the
    // cuts fall on frame borders as well as inside samples.
    for (size_t size = 1; size < bytes.getSize(); size += 61)
        expectCleanFailure (size);
}

TEST (AudioFormats, RegistersTheBasicFormatsAndCafOnce)
{
    juce::AudioFormatManager manager;
    AudioFormats::registerAll (manager);
    // The second call must change nothing: the count below stays at six, one for each extension in
    // the loop, and WAV remains the default.
    AudioFormats::registerAll (manager);

    EXPECT_EQ (manager.getNumKnownFormats(), 6);
    EXPECT_EQ (manager.getDefaultFormat()->getFormatName(), "WAV file");

    for (auto* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3", ".caf" })
        EXPECT_NE (manager.findFormatForFileExtension (extension), nullptr) << extension;

    EXPECT_EQ (manager.findFormatForFileExtension (".caf")->getFormatName(), "CAF file");
}
} // namespace
} // namespace cafAudioFormatTest
