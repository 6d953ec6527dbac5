/*
 * Runs DecodePrefetch against a real SampleDecoder that reads a short tone written to a temporary
 * folder. Conversions are planned with add, under a cache key made from path and box, then
 * released with start and claimed by that key with take. The fixture owns the stop flag and the
 * cache-write counter, which the decoder's hooks reach through the fixture, so the tests can steer
 * a job and see how often it wrote to the cache.
 */
#include "engine/samples/AudioFormats.h"
#include "engine/samples/DecodePrefetch.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleDecoder.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace ids = projectIdentifiers;

namespace
{
constexpr double prefetchRate = 44100.0;
// At 44100 Hz this is 8820 / 44100 = 0.2 s of audio; the first test expects the same count back
// from the decoder.
constexpr int frames = 8820;

// Returns an empty File when writing fails, which the existsAsFile check in SetUp then catches.
juce::File writeTone (const juce::File& file)
{
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / prefetchRate));

    return testSupport::writeWav16 (file, buffer, prefetchRate) ? file : juce::File();
}

juce::var makeBox (std::initializer_list<std::pair<juce::Identifier, juce::var>> keys = {})
{
    // The var returned below takes shared ownership of this object, so nothing here deletes it.
    auto* box = new juce::DynamicObject();

    for (auto& [key, value] : keys)
        box->setProperty (key, value);

    return juce::var (box);
}

/** A decoder on a cache folder of its own, with a stop test the test sets. */
class DecodePrefetchTest : public ::testing::Test
{
protected:
    // The decoder member is already constructed when this runs, so the formats and cache folder
    // are filled in afterwards, but before a test body uses them.
    void SetUp() override
    {
        AudioFormats::registerAll (formats);
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        tone = writeTone (files.folder.getChildFile ("tone.wav"));
        // A fatal failure here makes GoogleTest skip the test body, so no test decodes a missing
        // tone.
        ASSERT_TRUE (tone.existsAsFile());
    }

    SampleDecoder::JobHooks hooks()
    {
        SampleDecoder::JobHooks result;
        // Reads the flag at each call, so a test can set stop after the decoder was built.
        result.shouldStop = [this] { return stop.load(); };
        result.setStatusTitle = [] (const juce::String&) {};
        result.setStatusText = [] (const juce::String&) {};
        result.cacheFileWritten = [this] (const juce::String&) { ++cacheWrites; };
        return result;
    }

    testSupport::ScopedTempFolder files { "DecodePrefetchFiles" };
    testSupport::ScopedTempFolder cache { "DecodePrefetchCache" };
    Context context;
    juce::AudioFormatManager formats;
    std::atomic<double> loaderRate { prefetchRate };
    std::atomic<bool> stop { false };
    std::atomic<int> cacheWrites { 0 };
    // Declared after the formats, rate, flag and counter because members are built in this order
    // and destroyed in reverse: the decoder goes before the state its hooks use.
    SampleDecoder decoder { context, formats, loaderRate, hooks() };
    juce::File tone;
};
} // namespace

TEST_F (DecodePrefetchTest, EachPlannedConversionIsHandedOverOnce)
{
    const auto path = tone.getFullPathName();
    const auto missing = files.folder.getChildFile ("missing.wav").getFullPathName();
    const auto box = makeBox();
    const auto key = SampleCache::makeCacheKey (path, box);
    const auto missingKey = SampleCache::makeCacheKey (missing, box);

    DecodePrefetch prefetch (decoder, [this] { return stop.load(); });
    prefetch.add (key, path, box);
    prefetch.add (missingKey, missing, box);
    EXPECT_TRUE (prefetch.contains (key));
    // The same path with another box makes another key, so planning one conversion does not cover
    // its variants.
    EXPECT_FALSE (prefetch.contains (SampleCache::makeCacheKey (path, makeBox ({ { ids::tempoRatio, 0.5 } }))));
    prefetch.start (4);

    std::optional<LoadedSample> record;
    juce::String failure;
    // Asked for right after start, so take has to wait for a conversion still in progress to
    // answer ready.
    ASSERT_EQ (prefetch.take (key, record, failure), DecodePrefetch::Taken::ready);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ ((int) record->numSamples, frames);
    EXPECT_EQ (record->filePath, path);
    EXPECT_EQ (record->processKey, key);

    std::optional<LoadedSample> again;
    // The first take removed the result: the same key now answers as if it had never been planned,
    // and the record stays empty.
    EXPECT_EQ (prefetch.take (key, again, failure), DecodePrefetch::Taken::notAhead);
    EXPECT_FALSE (again.has_value());

    std::optional<LoadedSample> none;
    // A planned file that does not exist ends as failed, without a record and with an empty
    // failure text.
    EXPECT_EQ (prefetch.take (missingKey, none, failure), DecodePrefetch::Taken::failed);
    EXPECT_FALSE (none.has_value());
    EXPECT_TRUE (failure.isEmpty());

    EXPECT_EQ (prefetch.take ("not planned", none, failure), DecodePrefetch::Taken::notAhead);
    prefetch.join();
}

TEST_F (DecodePrefetchTest, ConversionsSharingACacheFileRunInBoxOrderOnOneWorker)
{
    // The same stretch with different speeds: two conversions, one cache file.
    const auto path = tone.getFullPathName();
    const auto first = makeBox ({ { ids::tempoRatio, 0.5 } });
    const auto second = makeBox ({ { ids::tempoRatio, 0.5 }, { ids::stretch, 2.0 } });
    const auto firstKey = SampleCache::makeCacheKey (path, first);
    const auto secondKey = SampleCache::makeCacheKey (path, second);
    // Equal keys would make this a single conversion and leave the shared cache file untested.
    ASSERT_NE (firstKey, secondKey);

    DecodePrefetch prefetch (decoder, [this] { return stop.load(); });
    prefetch.add (firstKey, path, first);
    prefetch.add (secondKey, path, second);
    prefetch.start (4);

    std::optional<LoadedSample> converted;
    std::optional<LoadedSample> fromCache;
    juce::String failure;
    ASSERT_EQ (prefetch.take (firstKey, converted, failure), DecodePrefetch::Taken::ready);
    ASSERT_EQ (prefetch.take (secondKey, fromCache, failure), DecodePrefetch::Taken::ready);
    // Joined before the counter is read, so no worker can still be adding to it.
    prefetch.join();

    EXPECT_FALSE (converted->fromCache);
    EXPECT_TRUE (fromCache->fromCache);
    // The first conversion writes the file and the second reads it, so two results cost one write.
    EXPECT_EQ (cacheWrites.load(), 1);
}

TEST_F (DecodePrefetchTest, AStoppedJobGivesUpAConversionNoWorkerFinished)
{
    const auto path = tone.getFullPathName();
    const auto box = makeBox();
    const auto key = SampleCache::makeCacheKey (path, box);

    // Never started: the conversion stays unfinished.
    DecodePrefetch prefetch (decoder, [this] { return stop.load(); });
    prefetch.add (key, path, box);
    // Set before take, since no worker will ever finish this key and only the stop test can end
    // the wait.
    stop = true;

    std::optional<LoadedSample> record;
    juce::String failure;
    EXPECT_EQ (prefetch.take (key, record, failure), DecodePrefetch::Taken::stopped);
    EXPECT_FALSE (record.has_value());
}
