/*
 * Loads the same nine boxes twice, once with a single worker and once with four, and compares all
 * that the loads leave behind. Each run builds its own context, cache folder and loader, then
 * copies slots, samples, errors and box flags into a result that outlives them. The boxes mix
 * shared files, differing conversions and two failures, so the order in which workers finish would
 * show up as differing buffer indices, error order or audio.
 */
#include "SampleLoaderRig.h"

namespace sampleLoaderPoolTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================
/** One project loaded by the pool and by one worker alone must come out the same. */
TEST (SampleLoaderPool, PooledLoadEqualsOneWorker)
{
    ScopedTempFolder files { "SampleLoaderPoolFiles" };

    const auto shared = files.folder.getChildFile ("shared.wav");
    const auto loop = files.folder.getChildFile ("loop.wav");
    const auto other = files.folder.getChildFile ("other.wav");
    // The files differ in kind: 8000 frames of tone, four clicks 5000 frames apart, and a mono
    // file at 48 kHz that has to be resampled for a 44.1 kHz device.
    writeWav (shared, 8000, sine (200.0));
    writeWav (loop, 20000, clicks (5000));
    writeWav (other, 6000, sine (500.0), 1, 48000.0);
    files.folder.getChildFile ("broken.wav").replaceWithText ("RIFF nonsense");

    const auto missing = files.folder.getChildFile ("missing.wav").getFullPathName();

    // The slots keep their bufferIndex, so equality also requires the samples to be stored in the
    // same order.
    struct Result
    {
        std::vector<std::tuple<int, int, int>> slots;
        std::vector<std::tuple<juce::String, juce::String, juce::uint32, bool>> samples;
        std::vector<juce::AudioBuffer<float>> buffers;
        juce::String errors;
        std::vector<bool> errorFlags;
    };

    // A fresh cache folder for each run keeps the second from finding the stretched audio the
    // first one stored; fromCache is among the compared values.
    auto run = [&] (int workers) {
        ScopedTempFolder cache { "SampleLoaderPoolCache" };
        Context context;
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();

        struct Box
        {
            int id;
            juce::String path;
            Keys keys;
        };
        // Boxes 3 and 65 fail. The other seven need five buffers: shared.wav once, loop.wav once
        // for each lpf value, and other.wav once with stretch and once without.
        const Box boxes[] = {
            { 1, shared.getFullPathName(), {} },
            { 2, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 800 } } },
            { 3, missing, {} },
            { 5, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 200 } } },
            { 64, shared.getFullPathName(), {} },
            { 65, files.folder.getChildFile ("broken.wav").getFullPathName(), {} },
            { 100, other.getFullPathName(), { { ids::stretch, 2.0 } } },
            { 300, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 800 } } },
            { 512, other.getFullPathName(), {} },
        };

        for (auto& box : boxes)
            makeBox (context, box.id, BoxType::loop, box.path, box.keys);

        SampleLoader loader (context);
        loader.setLoadWorkers (workers);
        loader.devicePrepared = true;
        loader.startLoadAllBoxes();
        // Waiting for the thread to stop as well lets the code below read the slots and samples
        // without a lock.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isBusy() && ! loader.isThreadRunning(); }, 60000));

        Result result;

        for (auto& slot : context.slots)
            result.slots.emplace_back (slot.boxId, slot.bufferIndex, slot.endPosition);

        for (auto& sample : context.loadedSamples)
        {
            result.samples.emplace_back (sample.filePath, sample.processKey, sample.numSamples, sample.fromCache);
            result.buffers.push_back (sample.buffer);
        }

        result.errors = loader.getLoadErrors();

        for (auto& box : boxes)
            result.errorFlags.push_back ((bool) context.getBoxData (box.id)[ids::error]);

        // Boxes 2, 5 and 300 use the same stretch of loop.wav at ratio 0.8, which makes the one
        // cache file. Their lpf values and the stretch of box 100 add none.
        EXPECT_EQ (cacheFilesIn (cache.folder).size(), 1u);
        return result;
    };

    // The -1 run is the reference with one worker.
    const auto alone = run (-1);
    const auto pooled = run (4);

    EXPECT_EQ (pooled.slots, alone.slots);
    EXPECT_EQ (pooled.samples, alone.samples);
    EXPECT_EQ (pooled.errors, alone.errors);
    EXPECT_EQ (pooled.errorFlags, alone.errorFlags);
    // The loop indexes both vectors by the size of one, so a difference has to end the test here.
    ASSERT_EQ (pooled.buffers.size(), alone.buffers.size());

    for (size_t i = 0; i < alone.buffers.size(); ++i)
    {
        // Equal lengths are required first, because the comparison below reads as many frames from
        // both buffers.
        ASSERT_EQ (pooled.buffers[i].getNumSamples(), alone.buffers[i].getNumSamples());

        // Comparing bytes allows no rounding difference between the two runs.
        for (int c = 0; c < alone.buffers[i].getNumChannels(); ++c)
            EXPECT_EQ (std::memcmp (pooled.buffers[i].getReadPointer (c), alone.buffers[i].getReadPointer (c),
                                    sizeof (float) * (size_t) alone.buffers[i].getNumSamples()),
                       0)
                << i;
    }

    // Boxes 1 and 64 share one buffer; 2 and 300 another; box 5 converts the same stretch with its own filter.
    EXPECT_EQ (alone.samples.size(), 5u);
    // Lines come in box order, and box 65 is the first of page 2. The missing file gets no reason,
    // the unreadable one does.
    EXPECT_EQ (alone.errors, "Page: 1, box: 3, file: " + missing + "\nPage: 2, box: 1, file: "
                                 + files.folder.getChildFile ("broken.wav").getFullPathName() + " (not a readable audio file)\n");
}
} // namespace
} // namespace sampleLoaderPoolTest
