/*
 * Exercises MissingSampleReload on a real TsAudioProcessor: boxes that the project names but that
 * have no slot must get their audio back, and slots no box names must go. The tests write boxes
 * straight into the project data, load or drop slots to create a mismatch, then call start and
 * pump the message loop until its callback. Results are read from the slots through frames and
 * bufferOf. Lengths tell the cases apart: the tone has 22050 frames, and a loop converted at ratio
 * 0.5 has 11025.
 */
#include "processor/MissingSampleReload.h"

#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace missingSampleReloadTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Half a second of a stereo tone at 44.1 kHz (the loader's rate): 22050 frames. */
void writeTone (const juce::File& file)
{
    constexpr double rate = 44100.0;
    const auto frames = 22050;
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate));

    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, rate));
}

/** A real processor with an empty project and one audio file. */
struct ProcessorMissingSampleReload : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        context().replaceProjectData (testSupport::makePagesProject());
        writeTone (file);
    }

    void TearDown() override
    {
        // Teardown order matters: the reload was built on the processor and goes first, then the
        // loader has to finish its job and its thread, and only then is the processor destroyed.
        // The wait pumps messages, so work posted to this thread can still complete.
        reload.reset();
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); }, 60000));
        processor.reset();
    }

    Context& context() { return processor->getContext(); }
    SampleLoader& loader() { return processor->getSampleLoader(); }

    /** Box id of the given type playing the file; a loop with a tempo ratio is converted. */
    void makeBox (int id, BoxType type, double tempoRatio = 0.0)
    {
        // Edits the box's object in place, so properties from an earlier makeBox on the same box
        // stay unless they are overwritten here.
        auto* box = context().getBoxData (id).getDynamicObject();
        ASSERT_NE (box, nullptr);
        box->setProperty (ids::type, static_cast<int> (type));
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, file.getFullPathName());
        box->setProperty (ids::vol, 100);

        // The default 0 writes no ratio at all, which leaves the loop without a conversion.
        if (tempoRatio > 0.0)
            box->setProperty (ids::tempoRatio, tempoRatio);
    }

    // Clears only the type; id and filePath stay. A box emptied this way counts as unused because
    // of its type, not because its path is gone.
    void emptyBox (int id) { context().getBoxData (id).getDynamicObject()->setProperty (ids::type, 0); }

    /** Loads the box as the loader's jobs do, on this thread. */
    void load (int id) { loader().loadBoxSample (context().getBoxData (id)); }

    /** The slot's end position (its audio's length), or -1 without a slot. */
    int frames (int id)
    {
        // One lock covers both the search and the read, since the index is only good while no slot
        // is added or removed.
        const juce::ScopedLock lock (context().slotLock);
        const auto index = context().indexOfSlot (id);
        return index < 0 ? -1 : (int) context().slots[(size_t) index].endPosition;
    }

    // Gives -2 without a slot, to keep that apart from -1, which is a slot that has no buffer.
    int bufferOf (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        const auto index = context().indexOfSlot (id);
        return index < 0 ? -2 : context().slots[(size_t) index].bufferIndex;
    }

    // Declaration order counts: file is initialised from files.folder, and reload, declared last,
    // is destroyed before the processor.
    testSupport::ScopedTempFolder files { "MissingSampleReload" };
    juce::File file { files.folder.getChildFile ("tone.wav") };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<MissingSampleReload> reload;
};
} // namespace
} // namespace missingSampleReloadTest

using missingSampleReloadTest::ProcessorMissingSampleReload;

//==============================================================================
TEST_F (ProcessorMissingSampleReload, AnUndoneBoxGetsItsSampleBackConvertedAndUnusedSlotsGo)
{
    // With the loader idle and while it still runs another job.
    for (const bool loaderBusyFirst : { false, true })
    {
        SCOPED_TRACE (loaderBusyFirst ? "loader busy" : "loader idle");
        // Each round starts from a fresh project, an empty history and no samples, so the second
        // cannot pass on slots left by the first.
        context().replaceProjectData (testSupport::makePagesProject());
        context().history.clearHistory();
        context().unloadAllSamples();

        makeBox (2, BoxType::loop, 0.5); // a loop converted to half its length
        makeBox (5, BoxType::sample);
        load (2);
        load (5);
        ASSERT_EQ (frames (2), 11025);
        ASSERT_EQ (frames (5), 22050);
        // Kept to show later that box 5 was left alone; equal length would not rule out a new
        // buffer.
        const auto buffer5 = bufferOf (5);

        // An edit removes the loop box and adds box 9; its slot goes, 9 gets one.
        context().pushHistorySnapshot();
        // The snapshot was taken before this change, so the undo returns to boxes 2 and 5 without
        // box 9.
        emptyBox (2);
        makeBox (9, BoxType::sample);
        context().releaseUnusedSlots();
        load (9);
        ASSERT_EQ (frames (2), -1);
        ASSERT_EQ (frames (9), 22050);

        // The undo brings box 2 back without a slot and leaves 9's slot unused.
        ASSERT_TRUE (context().undoHistory());

        if (loaderBusyFirst)
        {
            // Keeps the loader occupied with a box that already has its slot, so start has to cope
            // with a job that is not its own.
            loader().startLoadBoxList ({ 5 });
            ASSERT_TRUE (loader().isBusy());
        }

        reload = std::make_unique<MissingSampleReload> (*processor);
        int done = 0;
        EXPECT_TRUE (reload->start ([&done] { ++done; }));
        EXPECT_TRUE (reload->isPending());
        EXPECT_EQ (done, 0) << "the audio loads off the message thread";

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&done] { return done > 0; }, 60000));
        EXPECT_EQ (done, 1);
        EXPECT_FALSE (reload->isPending());
        EXPECT_FALSE (loader().isBusy());

        EXPECT_EQ (frames (2), 11025) << "the loop comes back converted";
        EXPECT_EQ (frames (9), -1) << "the slot no box names is released";
        EXPECT_EQ (frames (5), 22050);
        EXPECT_EQ (bufferOf (5), buffer5) << "a box that kept its slot keeps its buffer";
        EXPECT_FALSE (context().getBoxData (2).hasProperty (projectIdentifiers::error));
        EXPECT_TRUE (loader().getLoadErrors().isEmpty());

        reload.reset();
    }
}

TEST_F (ProcessorMissingSampleReload, WithNothingMissingUnusedSlotsAreReleasedAtOnce)
{
    makeBox (1, BoxType::sample);
    makeBox (7, BoxType::sample);
    load (1);
    load (7);
    emptyBox (7);
    // Emptying the box does not release its slot by itself; start has to do that.
    ASSERT_EQ (frames (7), 22050);

    reload = std::make_unique<MissingSampleReload> (*processor);
    bool called = false;
    // False means that nothing had to be loaded: the slots are already released on return and the
    // callback is never called.
    EXPECT_FALSE (reload->start ([&called] { called = true; }));
    EXPECT_FALSE (reload->isPending());
    EXPECT_FALSE (loader().isBusy()) << "no job for nothing";
    EXPECT_EQ (frames (7), -1);
    EXPECT_EQ (frames (1), 22050);

    // Delivers posted messages first, so that a callback queued by mistake would show in the next
    // check.
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (called);
}

TEST_F (ProcessorMissingSampleReload, AStartDuringAReloadAlsoLoadsWhatItRestored)
{
    makeBox (3, BoxType::sample);
    makeBox (4, BoxType::loop, 0.5);

    reload = std::make_unique<MissingSampleReload> (*processor);
    int first = 0, second = 0;
    ASSERT_TRUE (reload->start ([&first] { ++first; }));

    // Box 6 comes back while the first job runs.
    makeBox (6, BoxType::loop, 0.5);
    // A start during a pending reload is accepted, and both callbacks have to come, once each. Box
    // 6 was not in the project when the first start looked, so its audio shows that the second
    // request was not merely merged into the first list.
    EXPECT_TRUE (reload->start ([&second] { ++second; }));

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return first > 0 && second > 0; }, 60000));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 1);
    EXPECT_EQ (frames (3), 22050);
    EXPECT_EQ (frames (4), 11025);
    EXPECT_EQ (frames (6), 11025);
    EXPECT_EQ (bufferOf (4), bufferOf (6)) << "one converted buffer for both";
}

TEST_F (ProcessorMissingSampleReload, ArrangementCopiesTakeTheReloadedBuffer)
{
    makeBox (2, BoxType::loop, 0.5);
    context().getBoxData (2).getDynamicObject()->setProperty (projectIdentifiers::group, 1);
    load (2);

    // Box 2 placed in group 3's lane plays through a copy slot.
    context().timeline.getTimeline();
    context().rebuildTimeline();
    ASSERT_TRUE (context().timeline.setLoopCell (0, 2, 2, 1));
    context().rebuildTimeline();

    int copyId = 0;
    {
        const juce::ScopedLock lock (context().slotLock);

        // Copy slots have ids above 512 that fold back to their box: 514 gives 513 % 512 + 1 = 2.
        // Subtracting 1 first keeps box 512 at 512 instead of 0. If no copy matches, copyId stays
        // 0 and the assertion below stops the test.
        for (const auto& slot : context().slots)
            if (slot.boxId > 512 && (slot.boxId - 1) % 512 + 1 == 2)
                copyId = slot.boxId;
    }
    ASSERT_GT (copyId, 512);

    // The box's slot went (as an edit releases it) and the copy lost track of the audio.
    {
        // Both changes are made under one lock, so no other holder of it sees the box's slot gone
        // while the copy still has its buffer.
        const juce::ScopedLock lock (context().slotLock);
        context().removeSlot (2);
        context().getSlot (copyId).bufferIndex = -1;
    }

    reload = std::make_unique<MissingSampleReload> (*processor);
    bool done = false;
    ASSERT_TRUE (reload->start ([&done] { done = true; }));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&done] { return done; }, 60000));

    ASSERT_EQ (frames (2), 11025);
    // Needed for the next check to mean anything: two slots that both lack a buffer would compare
    // equal at -1.
    EXPECT_GE (bufferOf (2), 0);
    EXPECT_EQ (bufferOf (copyId), bufferOf (2));
    EXPECT_EQ (frames (copyId), 11025);
}

TEST_F (ProcessorMissingSampleReload, TheWalkListsSampleAndLoopBoxesWithoutASlotInBoxOrder)
{
    // Created as 7, 3, 12 so that the expected 3, 7 can only come from box order, not from the
    // order of creation. Box 12 has its slot and must not be listed.
    makeBox (7, BoxType::sample);
    makeBox (3, BoxType::loop);
    makeBox (12, BoxType::sample);
    load (12);
    ASSERT_EQ (frames (12), 22050);

    EXPECT_EQ (MissingSampleReload::collectMissing (context()), (juce::Array<int> { 3, 7 }));

    // Once both have slots the same walk finds nothing, so a box is listed for its lack of a slot
    // and not for its type alone.
    load (3);
    load (7);
    EXPECT_TRUE (MissingSampleReload::collectMissing (context()).isEmpty());
}
