#include "ui/mediaexplorer/StretchLoader.h"

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/SampleSlots.h"
#include "support/SanitizerBuild.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace stretchLoaderTest
{
namespace
{
constexpr double rate = 48000.0;

/** Long enough for the stretcher to be past its set-up on a 120 s file and
    into its blocks (the sanitizer builds run it several times slower).
*/
#if defined(KORVANI_TEST_ADDRESS_SANITIZER) || defined(KORVANI_TEST_THREAD_SANITIZER)
constexpr int pastSetUpMs = 1200;
#else
constexpr int pastSetUpMs = 300;
#endif

/** Only a hang: a stop takes well under a second, a sanitizer's a few. */
constexpr int stopHangLimitMs = 30000;

/** One answer as onDone delivered it. */
struct Answer
{
    bool loaded = false;
    int requestId = 0;
};

/** Whether this process still has the thread of that kernel id. */
bool threadExists (long tid)
{
    return juce::File ("/proc/self/task").getChildFile (juce::String ((juce::int64) tid)).isDirectory();
}

long currentThreadId()
{
    return (long) syscall (SYS_gettid);
}

/** A processor prepared at 48 kHz, so the loader converts to that rate, with
    generated audio files in a folder of this process's temporary home.
*/
struct Rig
{
    Rig()
    {
        processor.setPlayConfigDetails (0, 2, rate, 512);
        processor.prepareToPlay (rate, 512);
    }

    ~Rig() { processor.releaseResources(); }

    Rig (const Rig&) = delete;
    Rig& operator= (const Rig&) = delete;

    /** A mono 48 kHz WAV of a 220 Hz tone with a slow swell: something the stretcher works on. */
    juce::File makeTone (const juce::String& name, double seconds)
    {
        const auto frames = (int) std::lround (seconds * rate);
        juce::AudioBuffer<float> buffer (1, frames);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            buffer.setSample (0, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t) * (0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * t))));
        }

        const auto file = folder.folder.getChildFile (name);
        EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate)) << name;
        return file;
    }

    StretchLoader::Request request (const juce::File& file, juce::var options, int id)
    {
        StretchLoader::Request r;
        r.file = file;
        r.slotId = Context::previewSlotId;
        r.loadOptions = std::move (options);
        r.requestId = id;
        r.onDone = [this] (bool loaded, int requestId) { answers.push_back ({ loaded, requestId }); };
        return r;
    }

    static juce::var tempoRatio (double ratio)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("tempoRatio", ratio);
        return juce::var (object);
    }

    /** Frames of slot 4609's buffer, -1 without the slot; read under the slot lock. */
    int previewFrames()
    {
        auto& context = processor.getContext();
        const juce::ScopedLock sl (context.slotLock);

        if (! context.hasSlot (Context::previewSlotId))
            return -1;

        const auto index = context.getSlot (Context::previewSlotId).bufferIndex;

        if (index < 0 || index >= (int) context.loadedSamples.size())
            return 0;

        return context.loadedSamples[(size_t) index].buffer.getNumSamples();
    }

    int previewSlotCount()
    {
        auto& context = processor.getContext();
        const juce::ScopedLock sl (context.slotLock);
        int count = 0;

        for (const auto& slot : context.slots)
            if (slot.boxId == Context::previewSlotId)
                ++count;

        return count;
    }

    /** Waits until the sample loader reports that it converts file (its status texts). */
    bool waitUntilConverting (const juce::File& file)
    {
        auto& loader = processor.getSampleLoader();
        return testSupport::runMessageLoopUntil ([&] {
            return loader.getStatusTitle() == "Converting sample" && loader.getStatusText() == file.getFileName();
        },
                                                 20000);
    }

    bool waitForAnswers (size_t count, int timeoutMs = 30000)
    {
        return testSupport::runMessageLoopUntil ([this, count] { return answers.size() >= count; }, timeoutMs);
    }

    testSupport::ScopedTempFolder folder { "stretch-loader" };
    TsAudioProcessor processor;
    std::vector<Answer> answers;
};
} // namespace

//==============================================================================
TEST (MediaExplorerStretchLoader, LoadsTheFileIntoThePreviewSlotAsAsked)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());
    constexpr double seconds = 1.0;

    // "tempoRatio" is the file's tempo over the project's (a 90 BPM loop in a
    // 120 BPM project: 0.75), and the converted loop lasts that share of the
    // original: four beats at 120 BPM take 0.75 of four beats at 90.
    const struct
    {
        const char* name;
        double ratio; // 0: no conversion asked
        double lengthFactor;
    } cases[] = { { "plain", 0.0, 1.0 }, { "to a faster project", 0.75, 0.75 }, { "to a slower project", 1.5, 1.5 } };

    int id = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.answers.clear();
        const auto file = rig.makeTone (juce::String (c.name) + ".wav", seconds);

        loader.start (rig.request (file, c.ratio > 0.0 ? Rig::tempoRatio (c.ratio) : juce::var(), ++id));
        ASSERT_TRUE (rig.waitForAnswers (1));
        ASSERT_EQ (rig.answers.size(), 1u);
        EXPECT_TRUE (rig.answers[0].loaded);
        EXPECT_EQ (rig.answers[0].requestId, id);

        const auto expected = seconds * rate * c.lengthFactor;
        EXPECT_NEAR (rig.previewFrames(), expected, expected * 0.01);
        EXPECT_EQ (rig.previewSlotCount(), 1) << "a load replaces the preview slot";
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isLoading(); }));
    }
}

TEST (MediaExplorerStretchLoader, AFileThatDoesNotLoadIsAnsweredNotLoaded)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());

    const auto text = rig.folder.folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    const struct
    {
        const char* name;
        juce::File file;
    } cases[] = { { "missing", rig.folder.folder.getChildFile ("missing.wav") },
                  { "not audio", text },
                  { "a folder", rig.folder.folder } };

    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.answers.clear();
        loader.start (rig.request (c.file, Rig::tempoRatio (0.75), ++id));
        ASSERT_TRUE (rig.waitForAnswers (1));
        EXPECT_FALSE (rig.answers[0].loaded);
        EXPECT_EQ (rig.answers[0].requestId, id);
        EXPECT_EQ (rig.previewFrames(), -1) << "no slot after a failed load";
    }
}

TEST (MediaExplorerStretchLoader, ASecondRequestQueuesBehindTheRunningOne)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());
    const auto first = rig.makeTone ("queue-first.wav", 2.0);
    const auto second = rig.makeTone ("queue-second.wav", 0.5);

    loader.start (rig.request (first, Rig::tempoRatio (0.75), 1));
    ASSERT_TRUE (rig.waitUntilConverting (first));

    loader.start (rig.request (second, juce::var(), 2));
    EXPECT_TRUE (loader.isLoading());

    ASSERT_TRUE (rig.waitForAnswers (2));
    ASSERT_EQ (rig.answers.size(), 2u);
    EXPECT_EQ (rig.answers[0].requestId, 1) << "the first answer carries the old id";
    EXPECT_TRUE (rig.answers[0].loaded);
    EXPECT_EQ (rig.answers[1].requestId, 2);
    EXPECT_TRUE (rig.answers[1].loaded);

    // The queued load ran after the first: its buffer is what the slot plays.
    EXPECT_EQ (rig.previewFrames(), (int) std::lround (0.5 * rate));
    EXPECT_EQ (rig.previewSlotCount(), 1);
}

TEST (MediaExplorerStretchLoader, ANewerWaitingRequestReplacesAnOlderOne)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());
    const auto first = rig.makeTone ("replace-first.wav", 2.0);
    const auto second = rig.makeTone ("replace-second.wav", 0.5);
    const auto third = rig.makeTone ("replace-third.wav", 0.25);

    loader.start (rig.request (first, Rig::tempoRatio (0.75), 1));
    ASSERT_TRUE (rig.waitUntilConverting (first));
    loader.start (rig.request (second, juce::var(), 2));
    loader.start (rig.request (third, juce::var(), 3));

    ASSERT_TRUE (rig.waitForAnswers (3));
    ASSERT_EQ (rig.answers.size(), 3u);

    // The replaced request is answered at once, the running one when done.
    EXPECT_EQ (rig.answers[0].requestId, 2);
    EXPECT_FALSE (rig.answers[0].loaded);
    EXPECT_EQ (rig.answers[1].requestId, 1);
    EXPECT_EQ (rig.answers[2].requestId, 3);
    EXPECT_TRUE (rig.answers[2].loaded);
    EXPECT_EQ (rig.previewFrames(), (int) std::lround (0.25 * rate));
}

TEST (MediaExplorerStretchLoader, CancelStopsAConversion)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());

    // The stretcher tests the stop between its blocks. Before its first block
    // it sets itself up for the whole file, which it does not interrupt: a
    // stop that lands there waits for the set-up (tens of milliseconds). How
    // long either stop takes is bench/MediaExplorerStopBench.cpp's figure.
    const struct
    {
        const char* name;
        int runFirstMs;
    } cases[] = { { "mid-conversion", pastSetUpMs }, { "while the stretcher sets up", 0 } };

    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.answers.clear();
        const auto file = rig.makeTone ("cancel-long-" + juce::String (id) + ".wav", 120.0);

        loader.start (rig.request (file, Rig::tempoRatio (0.75), ++id));
        ASSERT_TRUE (rig.waitUntilConverting (file));

        // Nothing tells how far the conversion got; the file takes seconds.
        if (c.runFirstMs > 0)
            juce::Thread::sleep (c.runFirstMs);

        loader.cancel();
        EXPECT_TRUE (rig.answers.empty()) << "cancel does not wait for the answer";

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isLoading(); }, stopHangLimitMs));
        ASSERT_TRUE (rig.waitForAnswers (1));
        EXPECT_FALSE (rig.answers[0].loaded);
        EXPECT_EQ (rig.answers[0].requestId, id);
        EXPECT_EQ (rig.previewFrames(), -1);
    }
}

TEST (MediaExplorerStretchLoader, ARequestAfterACancelRunsOnceTheStoppedLoadEnded)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());
    const auto first = rig.makeTone ("restart-long.wav", 120.0);
    const auto second = rig.makeTone ("restart-short.wav", 0.5);

    loader.start (rig.request (first, Rig::tempoRatio (0.75), 1));
    ASSERT_TRUE (rig.waitUntilConverting (first));

    loader.cancel();
    loader.start (rig.request (second, Rig::tempoRatio (0.5), 2));

    ASSERT_TRUE (rig.waitForAnswers (2));
    EXPECT_EQ (rig.answers[0].requestId, 1);
    EXPECT_FALSE (rig.answers[0].loaded);
    EXPECT_EQ (rig.answers[1].requestId, 2);
    EXPECT_TRUE (rig.answers[1].loaded) << "the stop of the first must not stop the second";
    EXPECT_NEAR (rig.previewFrames(), 0.5 * rate * 0.5, 0.5 * rate * 0.5 * 0.01);
}

TEST (MediaExplorerStretchLoader, CancelAnswersAWaitingRequestNotLoaded)
{
    Rig rig;
    StretchLoader loader (rig.processor.getSampleLoader());
    const auto first = rig.makeTone ("drop-long.wav", 120.0);
    const auto second = rig.makeTone ("drop-short.wav", 0.5);

    loader.start (rig.request (first, Rig::tempoRatio (0.75), 1));
    ASSERT_TRUE (rig.waitUntilConverting (first));
    loader.start (rig.request (second, juce::var(), 2));
    loader.cancel();

    ASSERT_TRUE (rig.waitForAnswers (2));
    ASSERT_TRUE (testSupport::deliverPosted());
    ASSERT_EQ (rig.answers.size(), 2u) << "each request is answered once";
    EXPECT_EQ (rig.answers[0].requestId, 2);
    EXPECT_FALSE (rig.answers[0].loaded);
    EXPECT_EQ (rig.answers[1].requestId, 1);
    EXPECT_FALSE (rig.answers[1].loaded);
    EXPECT_FALSE (loader.isLoading());
    EXPECT_EQ (rig.previewFrames(), -1);
}

TEST (MediaExplorerStretchLoader, DestroyedDuringALoadLeavesNoThreadAndNoAnswer)
{
    Rig rig;
    const auto file = rig.makeTone ("destroy-long.wav", 120.0);

    // With a preview slot in place, the load first announces its replacement:
    // on the loader's thread, whose kernel id the test keeps.
    testSupport::addSampleSlot (rig.processor.getContext(), Context::previewSlotId, 100, rate, [] (int) { return 0.0f; });
    auto& sampleLoader = rig.processor.getSampleLoader();
    const auto previous = sampleLoader.onSlotReplaced;
    std::atomic<long> loaderThread { 0 };
    sampleLoader.onSlotReplaced = [&loaderThread, previous] (int id) {
        if (id == Context::previewSlotId)
            loaderThread = currentThreadId();

        if (previous != nullptr)
            previous (id);
    };

    auto loader = std::make_unique<StretchLoader> (sampleLoader);
    loader->start (rig.request (file, Rig::tempoRatio (0.75), 1));
    ASSERT_TRUE (rig.waitUntilConverting (file));
    const auto tid = loaderThread.load();
    ASSERT_NE (tid, 0);
    EXPECT_NE (tid, currentThreadId());
    EXPECT_TRUE (threadExists (tid));

    // Past the stretcher's set-up (see CancelStopsAConversion).
    juce::Thread::sleep (pastSetUpMs);

    loader.reset();

    // The destructor joined the run; the detached system thread is gone a moment later.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([tid] { return ! threadExists (tid); }, stopHangLimitMs));

    // The stopped load's answer was posted before the loader went: it is dropped.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (rig.answers.empty());
    EXPECT_EQ (rig.previewFrames(), -1);
    sampleLoader.onSlotReplaced = previous;
}
} // namespace stretchLoaderTest
