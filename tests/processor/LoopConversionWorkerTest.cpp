/*
 * Runs LoopConversionWorker with a recorded pass in place of real conversion work, to pin down
 * when its busy flags rise and fall and when its callbacks arrive. makeWorker hands the worker a
 * PassRecorder hook, start sends box ids to that hook on a second thread, and the completion
 * callback arrives while the test pumps the message loop. The recorder is therefore shared between
 * two threads, by mutex or by atomics. context().loaderBusy is the flag under test; the sample
 * loader's own jobs use it too.
 */
#include "processor/LoopConversionWorker.h"

#include "model/BoxKeys.h"

#include "SampleToolsRig.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

using testSupport::runMessageLoopUntil;

namespace loopConversionWorkerTest
{
namespace
{
/** Records every conversion pass; the first one can be held until released. */
struct PassRecorder
{
    // The returned pass captures this recorder by pointer, so the recorder must outlive every pass
    // run from it.
    LoopConversionWorker::Pass hook (bool holdFirst)
    {
        return [this, holdFirst] (juce::Array<int> ids) {
            bool first;

            {
                // Held only while recording. The wait below runs without it, so getPasses can be
                // called while a pass is being held.
                const std::lock_guard<std::mutex> guard (lock);
                passes.push_back (ids);
                first = passes.size() == 1;
            }

            // Without a source the value stays at its initial -1. With one, any other value tells
            // the test that the pass has begun.
            flagDuringPass = flagSource != nullptr ? flagSource->load() : -1;

            while (holdFirst && first && ! released.load())
                juce::Thread::sleep (1);

            // Thrown after the pass was recorded, so a failing pass still counts in getPasses.
            if (throwInPass)
                throw std::runtime_error ("broken pass");
        };
    }

    std::vector<juce::Array<int>> getPasses()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return passes;
    }

    std::mutex lock;
    std::vector<juce::Array<int>> passes;
    std::atomic<bool> released { false };
    std::atomic<int> flagDuringPass { -1 };
    // Plain members, unlike the atomics above: set them before start, since the pass reads them on
    // its own thread.
    std::atomic<int>* flagSource = nullptr;
    bool throwInPass = false;
};

/** A conversion worker on the processor's Context, running a recorded pass. */
class LoopConversionWorkerFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void releaseParts() override { worker.reset(); }

    void makeWorker (LoopConversionWorker::Pass pass)
    {
        worker = std::make_unique<LoopConversionWorker> (context(), std::move (pass));
    }

    std::unique_ptr<LoopConversionWorker> worker;
};
} // namespace
} // namespace loopConversionWorkerTest

using loopConversionWorkerTest::LoopConversionWorkerFixture;
using loopConversionWorkerTest::PassRecorder;

//==============================================================================
TEST_F (LoopConversionWorkerFixture, ASecondConversionRequestOnlyCallsBack)
{
    const auto kick = files.folder.getChildFile ("hit.wav");
    writeWav (kick, 44100, [] { juce::StringPairArray m; m.set ("ISFT", "{\"type\":\"loop\"}"); return m; }());
    dropSample (3, kick);

    PassRecorder recorder;
    recorder.flagSource = &context().loaderBusy;
    // Holding the first pass keeps the worker busy until the test sets released, so the second
    // start is certain to meet a running conversion.
    makeWorker (recorder.hook (true));

    int firstDone = 0, secondDone = 0;
    worker->start ({ 1, 2 }, [&] { ++firstDone; });
    worker->start ({ 3 }, [&] { ++secondDone; });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return secondDone > 0; }, 30000));
    EXPECT_EQ (firstDone, 0);
    EXPECT_TRUE (worker->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 1);
    EXPECT_EQ (BoxKeys::getType (box (3)), BoxType::sample);

    // The pass has begun (and seen the flag) before the loader job starts.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return recorder.flagDuringPass.load() != -1; }, 30000));

    // A loader job that ends meanwhile leaves the conversion's flag up.
    ASSERT_TRUE (loader().startLoadBox (box (3), false));
    ASSERT_TRUE (waitIdle());
    EXPECT_EQ (context().loaderBusy.load(), 1);

    recorder.released = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return firstDone > 0; }, 30000));
    // Still 1: the end of the first conversion must not call the refused request's callback again.
    EXPECT_EQ (secondDone, 1);
    EXPECT_EQ (recorder.flagDuringPass.load(), 1);
    ASSERT_EQ (recorder.getPasses().size(), 1u);
    EXPECT_EQ (recorder.getPasses()[0], (juce::Array<int> { 1, 2 }));
    EXPECT_EQ (BoxKeys::getType (box (3)), BoxType::sample);
    EXPECT_FALSE (worker->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (LoopConversionWorkerFixture, FlagsClearBeforeOnDoneWhichMayStartTheNextConversion)
{
    PassRecorder recorder;
    makeWorker (recorder.hook (false));

    // These start at the opposite of what is expected, so a callback that never writes them fails
    // the checks.
    bool busyInDone = true;
    int flagInDone = -1;
    bool secondAccepted = false;
    int secondDone = 0;

    worker->start ({ 1 }, [&] {
        busyInDone = worker->isBusy();
        flagInDone = context().loaderBusy.load();
        worker->start ({ 7 }, [&] { ++secondDone; });
        secondAccepted = worker->isBusy();
    });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return secondDone > 0; }, 30000));
    EXPECT_FALSE (busyInDone);
    EXPECT_EQ (flagInDone, 0);
    EXPECT_TRUE (secondAccepted);
    // The count of passes is what proves a real second conversion. A refused start would also
    // raise secondDone, as the test above shows, but would record no pass.
    ASSERT_EQ (recorder.getPasses().size(), 2u);
    EXPECT_EQ (recorder.getPasses()[1], (juce::Array<int> { 7 }));
    EXPECT_FALSE (worker->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (LoopConversionWorkerFixture, AnExceptionInThePassStillReachesOnDone)
{
    PassRecorder recorder;
    recorder.throwInPass = true;
    makeWorker (recorder.hook (false));

    int done = 0;
    worker->start ({ 1 }, [&] { ++done; });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return done > 0; }, 30000));
    EXPECT_FALSE (worker->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (LoopConversionWorkerFixture, DestroyedWithAQueuedFinishStep)
{
    PassRecorder recorder;
    makeWorker (recorder.hook (false));

    int done = 0;
    // The message loop does not run between here and the reset, so the finish step cannot be
    // delivered before the worker is gone.
    worker->start ({ 1 }, [&] { ++done; });
    EXPECT_EQ (context().loaderBusy.load(), 1);

    // The destructor joins the worker, which has posted its finish step by then.
    worker.reset();
    // The finish step has not run, so the destructor itself has to lower the flag.
    EXPECT_EQ (context().loaderBusy.load(), 0);

    // The condition is never true, so the loop runs to its limit and gives the orphaned finish
    // step time to be delivered.
    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (done, 0);
    EXPECT_EQ (recorder.getPasses().size(), 1u);
    EXPECT_EQ (context().loaderBusy.load(), 0);
}
