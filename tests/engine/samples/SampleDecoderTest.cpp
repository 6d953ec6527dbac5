#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleDecoder.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/HeapPeak.h"
#include "support/MusicLikeAudio.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedTempFolder;

constexpr double decoderRate = 44100.0;

/** What the probe readers of a format saw. */
struct ReadLog
{
    std::atomic<int> largestRequest { 0 };
    std::atomic<int> requests { 0 };
    int failFromRequest = -1; ///< this request and every later one fails; -1 never
};

/** Reads through a WAV reader and logs every request. */
class ProbeReader final : public juce::AudioFormatReader
{
public:
    ProbeReader (juce::AudioFormatReader* sourceToUse, ReadLog& logToUse)
        : juce::AudioFormatReader (nullptr, "Probe WAV"), source (sourceToUse), log (logToUse)
    {
        sampleRate = source->sampleRate;
        bitsPerSample = source->bitsPerSample;
        lengthInSamples = source->lengthInSamples;
        numChannels = source->numChannels;
        usesFloatingPointData = source->usesFloatingPointData;
        metadataValues = source->metadataValues;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        const auto request = log.requests++;
        log.largestRequest = std::max (log.largestRequest.load(), numSamples);

        if (log.failFromRequest >= 0 && request >= log.failFromRequest)
            return false;

        return source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
    }

private:
    std::unique_ptr<juce::AudioFormatReader> source;
    ReadLog& log;
};

class ProbeWavFormat final : public juce::WavAudioFormat
{
public:
    explicit ProbeWavFormat (ReadLog& logToUse) : log (logToUse) {}

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        if (auto* reader = juce::WavAudioFormat::createReaderFor (stream, deleteStreamIfOpeningFails))
            return new ProbeReader (reader, log);

        return nullptr;
    }

private:
    ReadLog& log;
};

/** A drum-like loop: decaying noise hits on the beat over a tone per channel. */
void writeLoop (const juce::File& file, int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    juce::Random random (7);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const auto phase = i % 11025;
            const auto hit = phase < 2000 ? 0.5f * std::exp (-(float) phase / 300.0f) * (random.nextFloat() * 2.0f - 1.0f) : 0.0f;
            buffer.setSample (c, i, hit + 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * c) * i / decoderRate));
        }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), decoderRate,
                                                                          (unsigned int) channels, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

/** The file decoded whole and stretched in memory. */
LoadedSample stretchedInMemory (const juce::File& file, double tempoRatio, float semitones)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    LoadedSample record;

    if (reader == nullptr)
        return record;

    record.sampleRate = reader->sampleRate;
    record.numChannels = (int) reader->numChannels;
    record.numSamples = (juce::uint32) reader->lengthInSamples;
    record.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&record.buffer, 0, (int) reader->lengthInSamples, 0, true, true);

    if (! SampleConversion::stretchSample (record, tempoRatio, semitones, decoderRate, {}))
        record.buffer.setSize (0, 0);

    return record;
}

using testSupport::sameAudio;

class SampleDecoderConversion : public ::testing::Test
{
protected:
    SampleDecoderConversion()
    {
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        formats.registerFormat (new ProbeWavFormat (log), true);
    }

    SampleDecoder::JobHooks makeHooks()
    {
        SampleDecoder::JobHooks hooks;
        hooks.shouldStop = [] { return false; };
        hooks.setStatusTitle = [] (const juce::String&) {};
        hooks.setStatusText = [] (const juce::String&) {};
        hooks.cacheFileWritten = [this] (const juce::String& path) { written.add (path); };
        return hooks;
    }

    static juce::var makeBox (double tempoRatio, float semitones)
    {
        auto* box = new juce::DynamicObject();
        box->setProperty (ids::tempoRatio, tempoRatio);

        if (semitones != 0.0f)
            box->setProperty (ids::transpose, semitones);

        return juce::var (box);
    }

    ScopedTempFolder files { "SampleDecoderFiles" };
    ScopedTempFolder cache { "SampleDecoderCache" };
    Context context;
    ReadLog log;
    juce::AudioFormatManager formats;
    std::atomic<double> loaderRate { decoderRate };
    juce::StringArray written;
    SampleDecoder decoder { context, formats, loaderRate, makeHooks() };
};

TEST_F (SampleDecoderConversion, StretchesStraightFromTheFileInChunks)
{
    struct Case
    {
        int channels;
        int frames;
        double tempoRatio;
        float semitones;
    };

    // The decoded input never sits in memory whole next to the result: the
    // stretcher takes the file a chunk at a time, and the result is the same
    // as stretching the decoded file.
    const Case cases[] = { { 2, 4 * 44100, 0.9375, 0.0f }, { 1, 3 * 44100, 1.5, 3.0f }, { 2, 44100 + 17, 0.8, -2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, ratio " + juce::String (c.tempoRatio));
        const auto file = files.folder.getNonexistentChildFile ("loop", ".wav");
        writeLoop (file, c.channels, c.frames);
        log.largestRequest = 0;
        written.clear();

        auto path = file.getFullPathName();
        juce::String failure;
        const auto box = makeBox (c.tempoRatio, c.semitones);
        const auto record = decoder.prepareSample (path, box, false, failure);

        ASSERT_TRUE (record.has_value()) << failure;
        EXPECT_FALSE (record->fromCache);
        EXPECT_LE (log.largestRequest.load(), c.frames / 4);

        const auto expected = stretchedInMemory (file, c.tempoRatio, c.semitones);
        ASSERT_EQ (record->buffer.getNumSamples(), (int) std::trunc (c.frames * c.tempoRatio));
        EXPECT_EQ ((int) record->numSamples, record->buffer.getNumSamples());
        EXPECT_EQ (record->numChannels, c.channels);

        // Played as the cache file keeps it (24-bit), as every later load plays it.
        const auto expectedFile = files.folder.getNonexistentChildFile ("expected", ".wav");
        ASSERT_TRUE (SampleCache::writeCacheWav (expected, expectedFile));
        juce::WavAudioFormat expectedWav;
        std::unique_ptr<juce::AudioFormatReader> expectedReader (expectedWav.createReaderFor (expectedFile.createInputStream().release(), true));
        ASSERT_NE (expectedReader, nullptr);
        bool complete = false;
        EXPECT_TRUE (sameAudio (record->buffer, testSupport::readAll (*expectedReader, complete)));
        EXPECT_TRUE (complete);

        // The cache file holds that result.
        ASSERT_EQ (written.size(), 1);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> cached (wav.createReaderFor (juce::File (written[0]).createInputStream().release(), true));
        ASSERT_NE (cached, nullptr);
        EXPECT_EQ (cached->lengthInSamples, (juce::int64) expected.buffer.getNumSamples());
        EXPECT_EQ (cached->bitsPerSample, 24u);
    }
}

TEST_F (SampleDecoderConversion, AConvertedSampleSoundsTheSameWhenItsCacheFileIsReadLater)
{
    // A project plays the same before and after it is saved and opened again:
    // the first load, which converts, gives what later loads read from the cache.
    const auto file = files.folder.getChildFile ("loop.wav");
    writeLoop (file, 2, 2 * 44100);
    const auto box = makeBox (100.0 / 120.0, 0.499f);

    auto path = file.getFullPathName();
    juce::String failure;
    const auto converted = decoder.prepareSample (path, box, false, failure);
    ASSERT_TRUE (converted.has_value()) << failure;
    ASSERT_FALSE (converted->fromCache);
    ASSERT_EQ (written.size(), 1);

    const auto fromCache = decoder.prepareSample (path, box, false, failure);
    ASSERT_TRUE (fromCache.has_value()) << failure;
    ASSERT_TRUE (fromCache->fromCache);

    EXPECT_TRUE (sameAudio (converted->buffer, fromCache->buffer));
    EXPECT_EQ (converted->numSamples, fromCache->numSamples);
    EXPECT_EQ (converted->sampleRate, fromCache->sampleRate);
}

TEST_F (SampleDecoderConversion, AFileThatStopsReadingFailsTheLoadWithoutACacheFile)
{
    const auto file = files.folder.getChildFile ("loop.wav");
    writeLoop (file, 2, 2 * 44100);

    // Opening reads nothing; the first requests succeed, a later one fails.
    log.failFromRequest = 3;
    auto path = file.getFullPathName();
    juce::String failure;

    EXPECT_FALSE (decoder.prepareSample (path, makeBox (0.9375, 0.0f), false, failure).has_value());
    EXPECT_TRUE (written.isEmpty());
    EXPECT_TRUE (cache.folder.findChildFiles (juce::File::findFiles, false, "*").isEmpty());
}
//==============================================================================
TEST (SampleDecoderHeaderClaims, UncompressedFilesMustHoldEverySampleTheirHeaderClaims)
{
    struct Case
    {
        const char* name;
        int container;
        bool uncompressed;
    };

    const Case cases[] = { { "a.wav", SF_FORMAT_WAV, true }, { "a.aiff", SF_FORMAT_AIFF, true }, { "a.caf", SF_FORMAT_CAF, true }, { "a.flac", SF_FORMAT_FLAC, false } };
    constexpr int frames = 4410, channels = 2;

    ScopedTempFolder files { "SampleDecoderHeaderClaims" };
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = files.folder.getChildFile (c.name);
        {
            SF_INFO info {};
            info.samplerate = (int) decoderRate;
            info.channels = channels;
            info.format = c.container | SF_FORMAT_PCM_16;
            auto* sndFile = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
            ASSERT_NE (sndFile, nullptr) << sf_strerror (nullptr);
            std::vector<short> samples ((size_t) (frames * channels), (short) 1000);
            EXPECT_EQ (sf_writef_short (sndFile, samples.data(), frames), frames);
            sf_close (sndFile);
        }

        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, frames);

        // The file as written holds its claim.
        EXPECT_TRUE (SampleDecoder::fitsInFile (*reader, file.getSize()));

        // One byte short of the sample data: a lie for an uncompressed file,
        // plausible for a compressed one. No bytes hold nothing.
        const auto sampleBytes = (juce::int64) frames * channels * 2;
        EXPECT_EQ (SampleDecoder::fitsInFile (*reader, sampleBytes - 1), ! c.uncompressed);
        EXPECT_FALSE (SampleDecoder::fitsInFile (*reader, 0));
    }
}
/** A reader of a header alone: the format, channels and claimed length given, no audio. */
class ClaimOnlyReader final : public juce::AudioFormatReader
{
public:
    ClaimOnlyReader (const juce::String& format, unsigned int channels, juce::int64 frames)
        : juce::AudioFormatReader (nullptr, format)
    {
        sampleRate = decoderRate;
        bitsPerSample = 16;
        numChannels = channels;
        lengthInSamples = frames;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};

TEST (SampleDecoderHeaderClaims, ACompressedClaimIsAllocatedBeforeDecodingOnlyWhenItsFileCouldHoldIt)
{
    struct Case
    {
        const char* format;
        unsigned int channels;
        double frames;
        juce::int64 fileBytes;
        bool allocatedFirst;
    };

    // One 32 MiB block is 4,194,304 stereo or 8,388,608 mono frames; beyond
    // it a compressed claim may give at most 64 samples a byte of its file.
    const Case cases[] = {
        { "WAV file", 2, 1.0e9, 1000, true }, // fitsInFile holds a plain claim
        { "AIFF file", 1, 1.0e9, 1000, true },
        { "FLAC file", 2, 4194304.0, 1000, true }, // within one block
        { "FLAC file", 1, 8388608.0, 1000, true },
        { "FLAC file", 2, 4194305.0, 1000, false },
        { "FLAC file", 2, 32.0e6, 1000000, true }, // 64 samples a byte
        { "FLAC file", 2, 32.0e6 + 1.0, 1000000, false },
        { "Ogg-Vorbis file", 1, 64.0e6, 1000000, true },
        { "Ogg-Vorbis file", 1, 64.0e6 + 1.0, 1000000, false },
        { "MP3 file", 2, 5292000.0, 1920000, true }, // 120 s at 128 kbit/s: 5.5 a byte
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.format) + ", " + juce::String (c.channels) + " channels, " + juce::String (c.frames, 0)
                      + " frames in " + juce::String (c.fileBytes) + " bytes");
        const ClaimOnlyReader reader (c.format, c.channels, (juce::int64) c.frames);
        EXPECT_EQ (SampleDecoder::mayAllocateBeforeDecoding (reader, c.frames, c.fileBytes), c.allocatedFirst);
    }
}

//==============================================================================
class SampleDecoderLongLoop : public ::testing::Test
{
protected:
    SampleDecoderLongLoop() { AudioFormats::registerAll (formats); }

    static SampleDecoder::JobHooks quietHooks()
    {
        SampleDecoder::JobHooks hooks;
        hooks.shouldStop = [] { return false; };
        hooks.setStatusTitle = [] (const juce::String&) {};
        hooks.setStatusText = [] (const juce::String&) {};
        hooks.cacheFileWritten = [] (const juce::String&) {};
        return hooks;
    }

    /** 120 s of stereo FLAC that is silent but for a click every 4 s. */
    static bool writeMostlySilentFlac (const juce::File& file, int frames)
    {
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (file.createOutputStream().release(), decoderRate, 2, 16, {}, 0));
        juce::AudioBuffer<float> audio (2, frames);
        audio.clear();

        for (int start = 0; start < frames; start += 4 * (int) decoderRate)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 2000 && start + i < frames; ++i)
                    audio.setSample (c, start + i, 0.5f * std::exp (-(float) i / 300.0f) * (float) std::sin (0.07 * i * (c + 1)));

        return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, frames);
    }

    ScopedTempFolder files { "SampleDecoderLongLoop" };
    Context context;
    juce::AudioFormatManager formats;
    std::atomic<double> loaderRate { decoderRate };
    SampleDecoder decoder { context, formats, loaderRate, quietHooks() };
};

TEST_F (SampleDecoderLongLoop, DecodesToTheSamplesOfOneWholeReadAndHoldsThemOnce)
{
    struct Case
    {
        const char* name;
        const char* extension;
        bool musicLike; ///< else silent with clicks
        bool allocatedFirst;
    };

    // 120 s of stereo floats are 40 MiB, more than one 32 MiB decoding block.
    // Music-like FLAC and Ogg give a few samples a byte and are decoded
    // straight into their buffer; silence compresses beyond what a claim may
    // give before decoding and goes through blocks and a copy.
    const Case cases[] = { { "music-like FLAC", ".flac", true, true },
                           { "music-like Ogg Vorbis", ".ogg", true, true },
                           { "mostly silent FLAC", ".flac", false, false } };
    constexpr int frames = 120 * (int) decoderRate;
    constexpr auto bufferBytes = (size_t) frames * 2 * sizeof (float);
    static_assert (bufferBytes > ((size_t) 32 << 20));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = files.folder.getNonexistentChildFile ("long loop", c.extension);
        juce::FlacAudioFormat flac;
        juce::OggVorbisAudioFormat ogg;
        auto& format = juce::String (c.extension) == ".flac" ? static_cast<juce::AudioFormat&> (flac) : static_cast<juce::AudioFormat&> (ogg);
        ASSERT_TRUE (c.musicLike ? testSupport::writeMusicLike (file, format, 120.0, decoderRate, 3) : writeMostlySilentFlac (file, frames));

        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, frames);
        ASSERT_EQ (reader->numChannels, 2u);
        ASSERT_EQ (SampleDecoder::mayAllocateBeforeDecoding (*reader, frames, file.getSize()), c.allocatedFirst);

        auto path = file.getFullPathName();
        juce::String failure;
        HeapPeak heap;
        const auto record = decoder.prepareSample (path, juce::var (new juce::DynamicObject()), false, failure);
        const auto allocated = heap.bytesAbove();
        ASSERT_TRUE (record.has_value()) << failure;

        // Decoded in place, the frames are held once; through blocks, twice
        // before the copy.
        EXPECT_LT (allocated, (c.allocatedFirst ? bufferBytes : 2 * bufferBytes) + bufferBytes / 4);

        bool complete = false;
        const auto wholeRead = testSupport::readAll (*reader, complete);
        ASSERT_TRUE (complete);
        EXPECT_EQ (record->buffer.getNumSamples(), frames);
        EXPECT_EQ ((int) record->numSamples, frames);
        EXPECT_TRUE (sameAudio (record->buffer, wholeRead));
    }
}

//==============================================================================
/** A compressed stream's header whose every read succeeds at once, writing
    nothing: a claim near the largest buffer is read through without the
    gigabytes it names. Logs where the reads went.
*/
class SucceedingReader final : public juce::AudioFormatReader
{
public:
    SucceedingReader (unsigned int channels, juce::int64 frames) : juce::AudioFormatReader (nullptr, "FLAC file")
    {
        sampleRate = decoderRate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        numChannels = channels;
        lengthInSamples = frames;
    }

    bool readSamples (int* const*, int, int, juce::int64 startSampleInFile, int numSamples) override
    {
        ++reads;
        inOrder = inOrder && startSampleInFile == next;
        next = startSampleInFile + numSamples;
        return true;
    }

    juce::int64 reads = 0;
    juce::int64 next = 0; ///< the frame after the last one read
    bool inOrder = true; ///< each read began where the one before it ended
};

TEST (SampleDecoderChunks, AClaimWithinAChunkOfTheLargestBufferIsReadToItsEndOnce)
{
    struct Case
    {
        unsigned int channels;
        int frames;
        int chunk;
    };

    // A compressed stream is decoded 1 MiB of samples at a time (131,072
    // stereo or 262,144 mono frames), a cache file 8192 frames at a time. A
    // count in int passes INT_MAX on its last step for stereo claims above
    // 2,147,352,576 frames; one that ends on a whole chunk never does.
    constexpr auto largest = std::numeric_limits<int>::max();
    const Case cases[] = { { 2, largest, 131072 }, { 2, 2147352577, 131072 }, { 2, 2147352576, 131072 }, { 1, largest - 1, 262144 }, { 2, largest, 8192 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.frames) + " frames, " + juce::String (c.chunk) + " a chunk");
        const auto expectedReads = ((juce::int64) c.frames + c.chunk - 1) / c.chunk;

        SucceedingReader reader (c.channels, c.frames);
        juce::AudioBuffer<float> scratch ((int) c.channels, c.chunk);
        juce::int64 lastDone = -1;
        bool doneInStep = true;

        const auto into = [&] (juce::int64 done) {
            doneInStep = doneInStep && done == (lastDone < 0 ? 0 : lastDone + c.chunk);
            lastDone = done;
            return scratch.getArrayOfWritePointers();
        };

        // A count that wraps would read from the start again without end:
        // the stop after twice the reads ends it.
        const auto read = SampleDecoder::readInChunks (reader, 0, c.frames, c.chunk, into, [&] { return reader.reads > 2 * expectedReads; });

        EXPECT_TRUE (read);
        EXPECT_EQ (reader.reads, expectedReads);
        EXPECT_TRUE (reader.inOrder);
        EXPECT_EQ (reader.next, (juce::int64) c.frames);
        EXPECT_TRUE (doneInStep);
        EXPECT_EQ (lastDone, (expectedReads - 1) * c.chunk);
    }
}

TEST (SampleDecoderReasons, AFailedLoadSaysWhyInWordsTheUserCanRead)
{
    struct Case
    {
        const char* label;
        std::function<void()> fail;
        juce::String reason;
    };

    const Case cases[] = {
        { "no memory", [] { throw std::bad_alloc(); }, SampleDecoder::notEnoughMemoryReason },
        { "an array too large", [] { throw std::bad_array_new_length(); }, SampleDecoder::notEnoughMemoryReason },
        { "another failure", [] { throw std::runtime_error ("the stream ended"); }, "the stream ended" },
        { "text that is not UTF-8", [] { throw std::runtime_error ("caf\xe9 \xc0\xae"); }, juce::String (juce::CharPointer_UTF8 ("caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd")) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        try
        {
            c.fail();
            FAIL() << "nothing was thrown";
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ (SampleDecoder::reasonOf (e), c.reason);
        }
    }
}
} // namespace
