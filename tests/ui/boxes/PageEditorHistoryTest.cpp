/*
 * Follows edits back through the history and checks that boxes, sample slots and the arrangement
 * agree afterwards. A click on Undo restores the box data at once; boxes left without a slot are
 * then loaded in the background, between a spinner and a closing announcement. The tests therefore
 * check the data right after the click, run the message loop until modal code 33 arrives, and then
 * read the slots and what the rig recorded. activate() has to come before the snapshots, since it
 * empties the history.
 */
#include "PageEditorRig.h"

#include "model/BoxAddress.h"

//==============================================================================
TEST (PageEditorHistory, UndoOfADeleteBringsTheBoxBackWithItsSampleLoaded)
{
    for (const bool loaderBusy : { false, true })
    {
        SCOPED_TRACE (loaderBusy ? "the loader runs another job first" : "the loader is idle");
        const testSupport::ScopedTempFolder folder ("PageEditorUndo");
        const auto kick = pageEditorTest::writeAudio (folder.folder, "kick.wav");
        const auto snare = pageEditorTest::writeAudio (folder.folder, "snare.wav");
        // The raw pointers are valid until the constructor returns, because the temporary strings
        // die at the end of this statement.
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                                   { 2, pageEditorTest::boxJson (5, 2, snare).toRawUTF8() } });
        auto& context = rig.context;
        auto& loader = rig.processor.getSampleLoader();

        // A converted box must come back converted: "stretch" 2 halves its length.
        context.getBoxData (1).getDynamicObject()->setProperty (pageEditorTest::ids::stretch, 2.0);

        // Box 1 must own a loaded slot first, or the release further down would have nothing to
        // take away.
        loader.startLoadBoxList ({ 1 });
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 20000));
        ASSERT_TRUE (context.hasSlot (1));

        rig.editor.activate();

        // The grid's delete: a snapshot, then the box emptied and its slot released.
        context.pushHistorySnapshot();
        // The snapshot has to come before this change: it records the state that the undo goes
        // back to.
        auto* box = context.getBoxData (1).getDynamicObject();
        box->clear();
        box->setProperty (pageEditorTest::ids::type, 0);
        // Without its slot the box cannot simply play again after the undo, so the editor has to
        // start a load.
        context.releaseUnusedSlots();
        ASSERT_FALSE (context.hasSlot (1));
        // Activation left Undo disabled; this reads the history again so that the button takes the
        // click.
        rig.editor.updateButtons();
        ASSERT_FALSE (rig.editor.undoBtn.isDisabled());

        if (loaderBusy)
        {
            // Box 2's job occupies the loader, so the undo meets a loader that cannot start on box
            // 1 right away.
            loader.startLoadBoxList ({ 2 });
            ASSERT_TRUE (loader.isBusy());
        }

        // Cleared so that the two refreshes counted below belong to the undo and its reload. The
        // modal codes are kept, so their exact list at the end also shows that the earlier loads
        // announced nothing.
        rig.launchpadKinds.clear();
        rig.click (rig.editor.undoBtn);

        // The message loop has not been run since the click, so the data must come back within the
        // click itself.
        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], 5) << "the box is back at once";
        EXPECT_EQ (rig.gridCommands, std::vector<int> { 1 });
        EXPECT_EQ (rig.spinnerTitles, juce::StringArray { "Loading samples" });
        EXPECT_TRUE (loader.isBusy()) << "the load runs on the loader";

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 1; }, 20000));
        // Code 33 is sent after the load, so whoever reacts to it finds the loader idle.
        EXPECT_FALSE (loader.isBusy());
        // In order: the spinner opens (20), it is hidden (21), the end is announced (33).
        EXPECT_EQ (rig.modalCodes, (std::vector<int> { 20, 21, 33 }));
        EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        EXPECT_EQ (rig.count (rig.launchpadKinds, LaunchpadEvent::refreshAfterHistory), 2) << "the undo's and the reload's";

        // Held over all the reads below, so that the slot's buffer index and the list it points
        // into belong together.
        const juce::ScopedLock lock (context.slotLock);
        ASSERT_TRUE (context.hasSlot (1));
        const auto index = context.getSlot (1).bufferIndex;
        ASSERT_TRUE (juce::isPositiveAndBelow (index, (int) context.loadedSamples.size()));
        const auto& sample = context.loadedSamples[(size_t) index];
        // The file lasts 0.5 seconds and "stretch" 2 halves it: at 48000 Hz, for example, 12000
        // samples give 0.25. A reload that ignored the property would give 0.5.
        EXPECT_NEAR ((double) sample.numSamples / loader.sampleRate.load(), 0.25, 0.01);
    }
}

TEST (PageEditorHistory, AConversionBatchIsOneUndoStep)
{
    struct Case
    {
        const char* name;
        int fromType, toType;
        // A pointer to member, because the table is built before the editor whose button it names.
        zet::Button PageEditor::*button;
    };

    const Case cases[] = { { "Loop", 5, 6, &PageEditor::loopBtn }, { "Sample", 6, 5, &PageEditor::sampleBtn } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testSupport::ScopedTempFolder folder ("PageEditorBatch");
        const auto first = pageEditorTest::writeAudio (folder.folder, "first.wav");
        const auto second = pageEditorTest::writeAudio (folder.folder, "second.wav");
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (c.fromType, 1, first).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (c.fromType, 9, second).toRawUTF8() } });
        auto& context = rig.context;
        rig.editor.activate();
        // The bounds cover boxes 1 and 9, the first two in one line of the grid, so the batch
        // holds two boxes.
        testSupport::selectBoxes (context, 0, 0, 0, 1);
        rig.editor.updateButtons();
        ASSERT_FALSE ((rig.editor.*(c.button)).isDisabled());

        rig.click (rig.editor.*(c.button));

        // "Loop" turns box by box and ends with the editor's wait for the loader.
        if (c.toType == 6)
        {
            // Stopping at the first 33 would be too early, because the batch is still going on;
            // the second one is the editor's own, sent at the very end.
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 2; }, 30000));
            EXPECT_EQ (rig.modalCodes.back(), 33);
            EXPECT_EQ (rig.modalCodes[rig.modalCodes.size() - 2], 21) << "the editor hides the spinner, then announces";
            EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        }

        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.toType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.toType);

        // Called on the context and not through the button, so no reload mixes in. A snapshot for
        // each box would leave one of the two still converted here.
        ASSERT_TRUE (context.undoHistory());
        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.fromType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.fromType);
        // Activation emptied the history, so the batch's snapshot was its one entry and nothing
        // may be left below it.
        EXPECT_FALSE (context.history.canUndo()) << "one step for the whole batch";
    }
}

namespace
{
/** What the arranger and the loop player hold for bar 0's loop clip in lane,
    and the slot that clip plays.
*/
struct LaneClip
{
    // Both flags start as true, so a lane for which no played clip is found counts as an error and
    // cannot pass by accident.
    bool drawnError = true;
    bool playedError = true;
    int slotId = 0;
    int playedSlotId = 0;
    int bufferIndex = -2; ///< -2 while the clip's slot does not exist
};

// Copies the values out under the locks, so the result can be checked after they are released. The
// slot lock is taken inside the timeline lock; a caller already holding slotLock would reverse
// that order and risk a deadlock.
LaneClip laneClip (Context& context, int lane)
{
    LaneClip clip;
    const juce::ScopedLock timelineLock (context.timelineLock);
    // Bar 0 and the lane must exist by now, as getReference() offers no fallback for an index out
    // of range.
    const auto& drawn = context.barClips.getReference (0).getReference (lane);
    clip.drawnError = drawn.error;
    clip.slotId = drawn.slotId;

    // The played timeline is separate from the drawn clips, so the two can disagree; reading both
    // shows whether a change reached the player as well.
    if (const auto* played = context.playedTimeline.latest().findClip (0, lane))
    {
        clip.playedError = played->error;
        clip.playedSlotId = played->slotId;
    }

    const juce::ScopedLock slotLock (context.slotLock);

    if (const auto index = context.indexOfSlot (clip.slotId); index >= 0)
        clip.bufferIndex = context.slots[(size_t) index].bufferIndex;

    return clip;
}
} // namespace

// Takes a loop through a missing file and back: both of its clips first carry an error, then an
// undo sets off the reload that must clear it in the drawn and the played timeline.
TEST (PageEditorHistory, AReloadGivesTheArrangementTheSampleThatCameBack)
{
    namespace ids = pageEditorTest::ids;
    const testSupport::ScopedTempFolder folder ("PageEditorReloadClips");
    const juce::File file (pageEditorTest::writeAudio (folder.folder, "loop.wav"));
    // Renaming within the same folder makes the box's path fail and later work again without
    // touching the box.
    const auto away = folder.folder.getChildFile ("loop.away");
    pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (6, 1, file.getFullPathName()).toRawUTF8() } });
    auto& context = rig.context;
    auto& loader = rig.processor.getSampleLoader();

    auto* box = context.getBoxData (1).getDynamicObject();
    // Groups count from 1 and lanes from 0, so group 1 is lane 0 and group 3 is lane 2.
    box->setProperty (ids::group, 1);
    box->setProperty (ids::length, 1);
    box->setProperty (ids::loop, true);

    // The loop in its own group's lane, and in group 3's, where it plays through a copy slot.
    context.timeline.getTimeline();
    context.rebuildTimeline();
    // The first two arguments are the bar and the lane, the same pair that laneClip() reads back.
    ASSERT_TRUE (context.timeline.setLoopCell (0, 0, 1, 1));
    ASSERT_TRUE (context.timeline.setLoopCell (0, 2, 1, 1));

    // The project's boxes load while the file is gone.
    ASSERT_TRUE (file.moveFileTo (away));
    loader.startLoadBoxList ({ 1 });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 20000));
    ASSERT_FALSE (context.hasSlot (1));
    ASSERT_TRUE ((bool) context.getBoxData (1)[ids::error]);
    ASSERT_TRUE (laneClip (context, 0).drawnError);
    ASSERT_TRUE (laneClip (context, 2).drawnError);

    // The file is back; an undo from the page editor brings the box back without a slot.
    ASSERT_TRUE (away.moveFileTo (file));
    rig.editor.activate();
    // No edit follows the snapshot, so the undo has no visible change to make. What matters is
    // that it looks for boxes without a slot and loads them.
    context.pushHistorySnapshot();
    rig.editor.updateButtons();
    ASSERT_FALSE (rig.editor.undoBtn.isDisabled());
    // Emptied so that the wait for one 33 means this undo's announcement.
    rig.modalCodes.clear();
    rig.click (rig.editor.undoBtn);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 1; }, 20000));
    EXPECT_FALSE (loader.isBusy());

    // The snapshot was taken with the mark on the box, so the reload has to remove it; restoring
    // the data does not.
    EXPECT_FALSE (context.getBoxData (1).hasProperty (ids::error)) << "the box loses its missing mark";

    int boxBuffer = -2;
    {
        // The block ends before the loop below, so slotLock is free again when laneClip() takes
        // timelineLock first.
        const juce::ScopedLock lock (context.slotLock);
        ASSERT_TRUE (context.hasSlot (1));
        boxBuffer = context.getSlot (1).bufferIndex;
        ASSERT_TRUE (juce::isPositiveAndBelow (boxBuffer, (int) context.loadedSamples.size()));
    }

    struct Lane
    {
        int lane;
        int slotId;
    };

    // Lane 0 plays the box's own slot, 1. Lane 2 plays a copy slot with an id of its own, yet both
    // must point to the same buffer.
    for (const auto& expected : { Lane { 0, 1 }, Lane { 2, BoxAddress::copySlotId (1, 2) } })
    {
        SCOPED_TRACE ("lane " + juce::String (expected.lane));
        const auto clip = laneClip (context, expected.lane);
        EXPECT_FALSE (clip.drawnError) << "the arranger shows no \"No sample assigned\"";
        EXPECT_FALSE (clip.playedError) << "the loop player plays the clip";
        EXPECT_EQ (clip.slotId, expected.slotId);
        EXPECT_EQ (clip.playedSlotId, expected.slotId);
        EXPECT_EQ (clip.bufferIndex, boxBuffer) << "the clip plays the audio that came back";
    }
}

TEST (PageEditorHistory, AnUndoThatLeavesNothingMissingReleasesTheSlotsNoBoxUses)
{
    const testSupport::ScopedTempFolder folder ("PageEditorUndoRelease");
    const auto kick = pageEditorTest::writeAudio (folder.folder, "kick.wav");
    const auto snare = pageEditorTest::writeAudio (folder.folder, "snare.wav");
    pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() } });
    auto& context = rig.context;
    auto& loader = rig.processor.getSampleLoader();
    // This call loads before it returns, so the slot can be checked without running the message
    // loop.
    loader.loadBoxSample (context.getBoxData (1));
    ASSERT_TRUE (context.hasSlot (1));
    rig.editor.activate();

    // An edit fills box 7 and loads it; the undo empties the box again.
    context.pushHistorySnapshot();
    auto* box = context.getBoxData (7).getDynamicObject();
    box->setProperty (pageEditorTest::ids::type, 5);
    box->setProperty (pageEditorTest::ids::id, 7);
    box->setProperty (pageEditorTest::ids::filePath, snare);
    loader.loadBoxSample (context.getBoxData (7));
    ASSERT_TRUE (context.hasSlot (7));

    rig.editor.updateButtons();
    rig.modalCodes.clear();
    rig.click (rig.editor.undoBtn);

    EXPECT_EQ ((int) context.getBoxData (7)[pageEditorTest::ids::type], 0);
    // Box 1 kept its slot and box 7 is empty again, so nothing is missing and the undo can release
    // slots without starting a job.
    EXPECT_FALSE (context.hasSlot (7)) << "the emptied box's slot goes with the undo";
    EXPECT_TRUE (context.hasSlot (1));
    EXPECT_FALSE (loader.isBusy()) << "no job for nothing";
    EXPECT_TRUE (rig.spinnerTitles.isEmpty());
    EXPECT_EQ (rig.gridCommands, std::vector<int> { 1 });
}

TEST (PageEditorHistory, AnUndoDuringAReloadIsLoadedByItAndAnnouncedOnce)
{
    const testSupport::ScopedTempFolder folder ("PageEditorUndoTwice");
    const auto kick = pageEditorTest::writeAudio (folder.folder, "kick.wav");
    const auto snare = pageEditorTest::writeAudio (folder.folder, "snare.wav");
    pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                               { 2, pageEditorTest::boxJson (5, 2, snare).toRawUTF8() } });
    auto& context = rig.context;
    auto& loader = rig.processor.getSampleLoader();
    rig.editor.activate();

    // Two deletes, each after its snapshot: box 1, then box 2.
    for (const int id : { 1, 2 })
    {
        // Two snapshots make two undo steps, and they come back in reverse: the first click
        // restores box 2, the second box 1.
        context.pushHistorySnapshot();
        auto* box = context.getBoxData (id).getDynamicObject();
        box->clear();
        box->setProperty (pageEditorTest::ids::type, 0);
    }

    context.releaseUnusedSlots();
    rig.editor.updateButtons();

    // The second undo comes while the first one's load still runs.
    rig.click (rig.editor.undoBtn);
    // Confirms the overlap this test is about; with an idle loader the second undo would just
    // start a load of its own.
    ASSERT_TRUE (loader.isBusy());
    rig.click (rig.editor.undoBtn);
    EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], 5);
    EXPECT_EQ ((int) context.getBoxData (2)[pageEditorTest::ids::type], 5);

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) >= 1; }, 20000));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 20000));
    // Delivers what is still queued, so that a late second announcement would be recorded before
    // the exact list is compared.
    EXPECT_TRUE (testSupport::deliverPosted());

    EXPECT_TRUE (context.hasSlot (1)) << "the second undo's box is loaded too";
    EXPECT_TRUE (context.hasSlot (2));
    EXPECT_EQ (rig.spinnerTitles, juce::StringArray { "Loading samples" });
    EXPECT_EQ (rig.modalCodes, (std::vector<int> { 20, 21, 33 })) << "one spinner and one announcement for both";
    // The grid command is sent for each undo, unlike the spinner and the announcement, which the
    // two share.
    EXPECT_EQ (rig.gridCommands, (std::vector<int> { 1, 1 }));
}
