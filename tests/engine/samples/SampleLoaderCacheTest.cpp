/*
 * Tests how converted samples pass through the loader's cache folder. The tests write source
 * audio, give boxes a tempo or stretch setting and load them; results are read back from the
 * context's slots and loaded samples, from the loader's list of written cache files and from the
 * folder itself. Besides the plain write and read, they cover failed writes, two threads
 * converting the same file, cancelling while another thread polls the texts, and the tempo an
 * outside program hears.
 */
#include "SampleLoaderRig.h"

namespace sampleLoaderCacheTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================
TEST_F (SampleLoaderTest, ASecondLoadReadsTheCacheAndAThirdReadsNothing)
{
    const auto file = audio ("cached.wav", 1.0, clicks (11025));
    // Both boxes name the same file and ratio, so the second can later share what the first
    // loaded.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });
    makeBox (context, 2, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_FALSE (sampleOf (1)->fromCache);
    ASSERT_EQ (loader->getWrittenCacheFiles().size(), 1);
    EXPECT_TRUE (juce::File (loader->getWrittenCacheFiles()[0]).existsAsFile());

    // Read again from disk, as after a restart.
    {
        // Records and slots go together under the lock that guards them; a record left behind
        // could answer the next load from memory instead of from disk.
        const juce::ScopedLock lock (context.slotLock);
        context.loadedSamples.clear();
        context.slots.clear();
    }
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_TRUE (sampleOf (1)->fromCache);
    // The ratio scales the length: 1 s at 44100 Hz times 0.5 is 22050 samples.
    EXPECT_EQ (sampleOf (1)->numSamples, 22050u);
    EXPECT_EQ (loader->getWrittenCacheFiles().size(), 1);

    // In memory: the source may be unreadable now, as long as its time and so its key stay.
    const auto time = file.getLastModificationTime();
    file.replaceWithText ("no longer audio");
    file.setLastModificationTime (time);
    loader->loadBoxSample (boxOf (context, 2));
    ASSERT_NE (slotOf (2), nullptr);
    // Equal indices mean that both slots play one record, not two copies of it.
    EXPECT_EQ (slotOf (2)->bufferIndex, slotOf (1)->bufferIndex);
}

TEST_F (SampleLoaderTest, AFailedCacheWriteLeavesNoFileAndTheLoadIntact)
{
    const auto file = audio ("nocache.wav", 0.5);
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    // The injector is static, so it outlives this load and has to be cleared before the second
    // half, where a missing folder is to cause the failure instead.
    SampleCache::writeFailureInjector = [] { return false; };
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_EQ (sampleOf (1)->numSamples, 11025u);
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
    SampleCache::writeFailureInjector = nullptr;

    context.appSettings.cacheFolder = cache.folder.getChildFile ("not there").getFullPathName();
    loader->loadBoxSample (boxOf (context, 1));
    EXPECT_NE (sampleOf (1), nullptr);
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
    EXPECT_TRUE (loader->getWrittenCacheFiles().isEmpty());
}

TEST_F (SampleLoaderTest, TwoThreadsConvertingOneFileLeaveOneCompleteCacheFile)
{
    const auto file = audio ("race.wav", 2.0, clicks (22050));
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.75 } });
    const auto box = boxOf (context, 1);

    // The negative start value keeps a thread that never stored a result from passing the checks
    // below.
    std::atomic<int> indices[2] { { -2 }, { -2 } };
    std::thread threads[2];

    // The loop variable is captured by value because it changes while the threads run; the other
    // captures may be references because both threads are joined before the test leaves this
    // scope.
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread ([&, i] { auto path = file.getFullPathName(); indices[i] = loader->loadAudioFile (path, box, false); });

    for (auto& thread : threads)
        thread.join();

    EXPECT_GE (indices[0].load(), 0);
    EXPECT_GE (indices[1].load(), 0);

    const auto names = cacheFilesIn (cache.folder);
    // Exactly one name also rules out a leftover partial file from the thread that finished
    // second.
    ASSERT_EQ (names.size(), 1u);
    EXPECT_TRUE (SampleCache::isCacheFileName (names[0]));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cache.folder.getChildFile (names[0])));
    ASSERT_NE (reader, nullptr);
    // 2 s at 44100 Hz times 0.75 is 66150 samples; a shorter length would mean a truncated file.
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (2.0 * loaderRate * 0.75));
}

TEST_F (SampleLoaderTest, CancelAndRestartWhileTheTextsArePolled)
{
    for (int i = 0; i < 12; ++i)
        makeBox (context, i + 1, BoxType::loop, audio ("s" + juce::String (i) + ".wav", 0.5).getFullPathName(), { { ids::stretch, 1.5 } });

    std::atomic<bool> polling { true };
    std::thread poller ([&] {
        while (polling)
        {
            const auto text = loader->getStatusTitle() + loader->getStatusText() + loader->getLoadErrors();
            juce::ignoreUnused (text);
        }
    });

    for (int round = 0; round < 25; ++round)
    {
        loader->startLoadAllBoxes();
        // Waits of 0 to 4 ms let the cancel arrive at different stages of the load.
        std::this_thread::sleep_for (std::chrono::milliseconds (round % 5));
        loader->cancel();
        EXPECT_FALSE (loader->isBusy());
    }

    // The last run is left to finish, with the poller still active, to show that the cancelled
    // rounds did not keep a box from getting its slot.
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    polling = false;
    poller.join();

    for (int i = 1; i <= 12; ++i)
        EXPECT_NE (slotOf (i), nullptr) << i;
}

//==============================================================================
/** aubio, which knows nothing of this program, must hear the new tempo in the cache file. */
TEST_F (SampleLoaderTest, AubioHearsTheConvertedTempo)
{
    if (juce::File ("/usr/bin/aubio").existsAsFile() == false)
        GTEST_FAIL() << "aubio-tools is not installed";

    // 100 beats a minute at 44100 Hz puts 26460 frames between beats.
    constexpr int beat = (int) (loaderRate * 60.0 / 100.0);
    // 20 ms bursts of 1 kHz on every beat, 32 beats.
    const auto file = audio ("click100.wav", 32 * 60.0 / 100.0, [] (int, int frame) {
        const auto phase = frame % beat;
        return phase < 882 ? 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * phase / loaderRate) : 0.0f;
    });
    // The ratio is a length factor: 19.2 s shrink to 16 s, so the same 32 beats come at 120 a
    // minute.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 100.0 / 120.0 } });
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_EQ (loader->getWrittenCacheFiles().size(), 1);

    auto tempoOf = [] (const juce::String& path) {
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { "aubio", "tempo", "-i", path }));
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        return output.upToFirstOccurrenceOf ("bpm", false, false).trim().getDoubleValue();
    };

    // A tempo tracker may settle on half or double the beat, so those count too, with the
    // tolerance scaled: 120 accepts 118 to 122, 59 to 61 and 236 to 244.
    auto near = [] (double measured, double expected) {
        for (auto factor : { 1.0, 0.5, 2.0 })
            if (std::abs (measured - expected * factor) <= 2.0 * factor)
                return true;

        return false;
    };

    const auto converted = tempoOf (loader->getWrittenCacheFiles()[0]);
    const auto source = tempoOf (file.getFullPathName());
    EXPECT_TRUE (near (converted, 120.0)) << converted;
    // The source's 100, 50 or 200 falls outside those ranges, which proves that the conversion
    // made the difference.
    EXPECT_FALSE (near (source, 120.0)) << source;
}
} // namespace
} // namespace sampleLoaderCacheTest
