/*
 * Starts four loader jobs in turn and one direct box load from a second thread, and checks on
 * which thread and in what order their results reach the project. The main test thread is also the
 * message thread: it pumps the message loop and reads the boxes between messages, so a change made
 * to them elsewhere would collide with those reads. Each job supplies a start function and a test
 * of whether its changes are in. That test is asked before the job, whenever boxes are compiled,
 * at the callback and when the loader first shows idle.
 */
#include "SampleLoaderRig.h"

namespace sampleLoaderMessageThreadTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================

/** Reads every key of the first page's boxes, as compiling the boxes does on the message thread. */
void readFirstPage (Context& context)
{
    // Summing the lengths gives the string conversions a result, so each property value is really
    // visited.
    juce::int64 length = 0;

    // Page one is boxes 1 to 64. An entry that holds no object yields null and is passed over.
    for (int id = 1; id <= 64; ++id)
        if (auto* box = context.getBoxData (id).getDynamicObject())
            for (const auto& property : box->getProperties())
                length += property.value.toString().length();

    juce::ignoreUnused (length);
}

/** A job changes boxes while the message thread reads the project: the
    changes reach the project on the message thread only, the compiled boxes
    follow them there, and neither the end of the job nor its callback comes
    before them.
*/
TEST_F (SampleLoaderTest, JobsChangeBoxesOnTheMessageThreadBeforeTheyEnd)
{
    using Done = std::function<void()>;

    const auto a = audio ("a.wav", 0.2);
    const auto b = audio ("b.wav", 0.2);
    const auto missing = files.folder.getChildFile ("missing.wav");

    // The lambdas capture by reference and run only inside the loop below, so each row makes its
    // own boxes just before its job starts.
    const struct
    {
        const char* what;
        std::function<void (Done)> start;
        std::function<bool()> applied;
        bool callsBack;
    } jobs[] {
        { "tempo",
          [&] (Done done) {
        // Box 1 has an obpm of 120, equal to the new tempo, so its tempoRatio has to go. Box 2
        // starts without a ratio and has to gain one. Both must end with a bpm of 120.
        makeBox (context, 1, BoxType::loop, a.getFullPathName(), { { ids::bpm, 100 }, { ids::obpm, 120 }, { ids::tempoRatio, 1.2 } });
        makeBox (context, 2, BoxType::loop, b.getFullPathName(), { { ids::bpm, 100 } });
        ASSERT_TRUE (loader->startUpdateBpm ({ 1, 2 }, 120, done));
         },
          [&] {
        return ! boxOf (context, 1).hasProperty (ids::tempoRatio) && (int) boxOf (context, 1)[ids::bpm] == 120
            && boxOf (context, 2).hasProperty (ids::tempoRatio) && (int) boxOf (context, 2)[ids::bpm] == 120;
        },
        true },
        { "every box",
          [&] (Done) {
        // The two boxes cover both directions of the flag: box 3 names a file that isn't there and
        // must gain an error, while box 4 names a good file and must lose the error it starts
        // with.
        makeBox (context, 3, BoxType::sample, missing.getFullPathName());
        makeBox (context, 4, BoxType::sample, a.getFullPathName(), { { ids::error, true } });
        loader->startLoadAllBoxes();
         },
          [&] { return (bool) boxOf (context, 3)[ids::error] && ! boxOf (context, 4).hasProperty (ids::error); },
          false },
        { "sample files",
          [&] (Done done) { loader->openSampleWithProgress (10, { a, b }, [done] (SampleFile, juce::Array<int>) { done(); }); },
          [&] {
        return (int) boxOf (context, 10)[ids::type] == static_cast<int> (BoxType::sample)
            && boxOf (context, 11)[ids::filePath].toString() == b.getFullPathName();
         },
          true },
        { "loop files",
          [&] (Done done) { loader->startOpenLoopFiles (20, { a, b }, [done] (SampleFile) { done(); }); },
          [&] {
        return (int) boxOf (context, 20)[ids::type] == static_cast<int> (BoxType::loop)
            && boxOf (context, 21)[ids::filePath].toString() == b.getFullPathName();
         },
          true },
        };

    for (const auto& job : jobs)
    {
        SCOPED_TRACE (job.what);
        // Without this, a row whose state already held would pass the later checks although its
        // job did nothing.
        ASSERT_FALSE (job.applied());

        int compiles = 0;
        bool compiledOnMessageThread = true, compiledAfterChanges = false;
        // This handler refers to locals of one loop turn, so it is cleared at the end of the turn,
        // before they go out of scope.
        loader->onBoxesChanged = [&] {
            ++compiles;
            compiledOnMessageThread = compiledOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            compiledAfterChanges = compiledAfterChanges || job.applied();
        };

        bool called = false, appliedAtCallback = false, appliedWhenIdle = false;
        job.start ([&] { called = true; appliedAtCallback = job.applied(); });

        // The first time the loader shows idle, its changes are in.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] {
            readFirstPage (context);

            if (loader->isBusy())
                return false;

            // Sampled in the same call that first sees the loader idle, so no later message can
            // put the changes in and hide a job that ended too early.
            appliedWhenIdle = job.applied();
            return true;
        },
                                                       60000));

        EXPECT_TRUE (appliedWhenIdle);
        EXPECT_GT (compiles, 0);
        EXPECT_TRUE (compiledOnMessageThread);
        EXPECT_TRUE (compiledAfterChanges);

        // The "every box" row ignores the done function it is given, so waiting for a callback
        // there would only time out.
        if (job.callsBack)
        {
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { readFirstPage (context); return called; }, 30000));
            EXPECT_TRUE (appliedAtCallback);
        }

        // Idle here also means that the loader's thread has stopped, so the next job starts from
        // rest.
        ASSERT_TRUE (waitIdle());
        loader->onBoxesChanged = nullptr;
    }
}

/** A box operation run on another thread marks its box on the message thread. */
TEST_F (SampleLoaderTest, ABoxLoadedOnAnotherThreadIsMarkedOnTheMessageThread)
{
    makeBox (context, 5, BoxType::sample, files.folder.getChildFile ("missing.wav").getFullPathName());
    const auto box = boxOf (context, 5);

    std::atomic<bool> loaded { false };
    std::thread other ([&] { loader->loadBoxSample (box); loaded = true; });

    // Reading without pumping messages keeps anything the other thread posts in the queue until
    // the check below has been made.
    while (! loaded)
        readFirstPage (context);

    other.join();
    EXPECT_FALSE (box.hasProperty (ids::error)) << "not before the message loop runs";

    // Now the loop runs, and the mark may arrive.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return box.hasProperty (ids::error); }));
    EXPECT_TRUE ((bool) box[ids::error]);
}
} // namespace
} // namespace sampleLoaderMessageThreadTest
