#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorHistory, UndoOfADeleteBringsTheBoxBackWithItsSampleLoaded)
{
    for (const bool loaderBusy : { false, true })
    {
        SCOPED_TRACE (loaderBusy ? "the loader runs another job first" : "the loader is idle");
        const testSupport::ScopedTempFolder folder ("PageEditorUndo");
        const auto kick = pageEditorTest::writeAudio (folder.folder, "kick.wav");
        const auto snare = pageEditorTest::writeAudio (folder.folder, "snare.wav");
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                                   { 2, pageEditorTest::boxJson (5, 2, snare).toRawUTF8() } });
        auto& context = rig.context;
        auto& loader = rig.processor.getSampleLoader();

        // A converted box must come back converted: "stretch" 2 halves its length.
        context.getBoxData (1).getDynamicObject()->setProperty (pageEditorTest::ids::stretch, 2.0);

        loader.startLoadBoxList ({ 1 });
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 20000));
        ASSERT_TRUE (context.hasSlot (1));

        rig.editor.activate();

        // The grid's delete: a snapshot, then the box emptied and its slot released.
        context.pushHistorySnapshot();
        auto* box = context.getBoxData (1).getDynamicObject();
        box->clear();
        box->setProperty (pageEditorTest::ids::type, 0);
        context.releaseUnusedSlots();
        ASSERT_FALSE (context.hasSlot (1));
        rig.editor.updateButtons();
        ASSERT_FALSE (rig.editor.undoBtn.isDisabled());

        if (loaderBusy)
        {
            loader.startLoadBoxList ({ 2 });
            ASSERT_TRUE (loader.isBusy());
        }

        rig.launchpadKinds.clear();
        rig.click (rig.editor.undoBtn);

        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], 5) << "the box is back at once";
        EXPECT_EQ (rig.gridCommands, std::vector<int> { 1 });
        EXPECT_EQ (rig.spinnerTitles, juce::StringArray { "Loading samples" });
        EXPECT_TRUE (loader.isBusy()) << "the load runs on the loader";

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 1; }, 20000));
        EXPECT_FALSE (loader.isBusy());
        EXPECT_EQ (rig.modalCodes, (std::vector<int> { 20, 21, 33 }));
        EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        EXPECT_EQ (rig.count (rig.launchpadKinds, LaunchpadEvent::refreshAfterHistory), 2) << "the undo's and the reload's";

        const juce::ScopedLock lock (context.slotLock);
        ASSERT_TRUE (context.hasSlot (1));
        const auto index = context.getSlot (1).bufferIndex;
        ASSERT_TRUE (juce::isPositiveAndBelow (index, (int) context.loadedSamples.size()));
        const auto& sample = context.loadedSamples[(size_t) index];
        EXPECT_NEAR ((double) sample.numSamples / loader.sampleRate.load(), 0.25, 0.01);
    }
}

TEST (PageEditorHistory, AConversionBatchIsOneUndoStep)
{
    struct Case
    {
        const char* name;
        int fromType, toType;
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
        testSupport::selectBoxes (context, 0, 0, 0, 1);
        rig.editor.updateButtons();
        ASSERT_FALSE ((rig.editor.*(c.button)).isDisabled());

        rig.click (rig.editor.*(c.button));

        // "Loop" turns box by box and ends with the editor's wait for the loader.
        if (c.toType == 6)
        {
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 2; }, 30000));
            EXPECT_EQ (rig.modalCodes.back(), 33);
            EXPECT_EQ (rig.modalCodes[rig.modalCodes.size() - 2], 21) << "the editor hides the spinner, then announces";
            EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        }

        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.toType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.toType);

        ASSERT_TRUE (context.undoHistory());
        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.fromType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.fromType);
        EXPECT_FALSE (context.history.canUndo()) << "one step for the whole batch";
    }
}
