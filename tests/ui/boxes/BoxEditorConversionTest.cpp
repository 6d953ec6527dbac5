/*
 * Checks the conversion of a box between sample and loop through the editor's own actions, and
 * what converting, clearing or closing does to audio that is playing. A conversion to a loop
 * either finishes within the call or, when the tempo must change, leaves a spinner up until the
 * loader is idle and a message-loop callback reopens the editor. The rig records the callbacks in
 * "heard" and the alerts in "alerts", so the tests compare whole sequences and clear them before
 * the step they measure. The playback tests render audio blocks themselves, because a stop shows
 * in the players after the next block.
 */
#include "BoxEditorRig.h"

#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"

//==============================================================================
class BoxEditorConversion : public ::testing::Test
{
protected:
    // The media database must have finished loading before a test starts. The project runs at 120
    // BPM and the loop file at 90, so a conversion needs the tempo step unless a test changes the
    // settings.
    void SetUp() override
    {
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.context().mediaDbLoaded.load(); }, 10000));
        rig.context().settings.setProperty (boxEditorTest::ids::bpm, 120, nullptr);
        ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));
    }

    /** Box 3 (pad 2 of page 0): a sample box of the loop file with a few keys of its own. */
    void putSample (bool withId)
    {
        auto* box = new juce::DynamicObject();
        box->setProperty (boxEditorTest::ids::type, 5);
        box->setProperty (boxEditorTest::ids::filePath, loopFile.getFullPathName());
        box->setProperty (boxEditorTest::ids::name, "Groove");
        box->setProperty (boxEditorTest::ids::color, 5);
        box->setProperty (boxEditorTest::ids::vol, 80);

        if (withId)
            box->setProperty (boxEditorTest::ids::id, 3);

        // Box numbers start at 1 and array indices at 0, so box 3 is element 2. The var takes a
        // reference to the new object, which keeps it alive, and a former box 3 is replaced whole.
        rig.context().projectData[boxEditorTest::ids::pages][0].getArray()->set (2, juce::var (box));
    }

    // The order of these members matters: the loop file's path is built from the folder, and the
    // rig, declared last, is destroyed before the folder it reads from.
    testSupport::ScopedTempFolder files { "BoxEditorConversion" };
    juce::File loopFile { files.folder.getChildFile ("Groove_90bpm.wav") };
    boxEditorTest::Rig rig;
};

TEST_F (BoxEditorConversion, ASampleWithAMissingFileStaysAsItWas)
{
    struct Case
    {
        const char* name;
        juce::var id; // void: none
    };

    // An id that is missing, 0 or text must survive a failed conversion just as a valid one does,
    // rather than being replaced by the box number.
    for (const auto& c : { Case { "with id", 3 }, Case { "without id", {} }, Case { "id 0", 0 }, Case { "id as text", "x" } })
    {
        SCOPED_TRACE (c.name);
        rig.alerts.clear();
        putSample (false);
        auto* box = rig.box (3).getDynamicObject();
        box->setProperty (boxEditorTest::ids::filePath, files.folder.getChildFile ("gone.wav").getFullPathName());
        box->setProperty (boxEditorTest::ids::hpf, 200);

        if (! c.id.isVoid())
            box->setProperty (boxEditorTest::ids::id, c.id);

        rig.press (2);
        // Taken after the box is opened, because opening can itself write to it: the sample and
        // loop editors mark a box that has no file as failed.
        const auto before = boxEditorTest::json (rig.box (3));

        rig.editor->onConvertToLoop();

        EXPECT_EQ (boxEditorTest::json (rig.box (3)), before);
        EXPECT_EQ ((int) rig.box (3)[boxEditorTest::ids::type], 5);
        EXPECT_EQ (rig.alerts, (std::vector<juce::String> { "Conversion Failed / The box could not be converted: The file '"
                                                            + files.folder.getChildFile ("gone.wav").getFullPathName()
                                                            + "' cannot be loaded. It is unchanged." }));
        EXPECT_EQ (rig.editor->currentType, 5) << "reopened";
        EXPECT_TRUE (rig.editor->active);
        EXPECT_FALSE (rig.processor.getSampleLoader().isBusy());
    }
}

TEST_F (BoxEditorConversion, ALoopThatDoesNotFitBesideAnotherLoadSaysWhy)
{
    // A bar of mono at 44.1 kHz (459 KiB) fits the 512 KiB a sample may take
    // with 1 MiB available, but not the (1024 - 448) / 2 KiB left beside
    // another load that holds 448 KiB while the conversion runs on the
    // message thread. Without an id the box has no audio the conversion's
    // load could reuse.
    putSample (false);
    rig.press (2);
    // Opening the box starts a load of its own. It has to end before the memory is limited below,
    // or it would fall under the same limit.
    ASSERT_TRUE (rig.waitForLoader());
    const auto before = boxEditorTest::json (rig.box (3));
    rig.alerts.clear();

    const testSupport::ScopedAvailableMemory available ((juce::int64) 1 << 20);
    const testSupport::HeldReservation other ((juce::int64) 448 << 10);
    ASSERT_TRUE (other.isHeld());

    rig.editor->onConvertToLoop();
    EXPECT_FALSE (other.gaveUp()) << "the conversion waited for the other load";

    EXPECT_EQ (boxEditorTest::json (rig.box (3)), before);
    // One bar at 90 BPM lasts 4 * 60 / 90 = 2.667 s, which is 117600 samples at 44.1 kHz. At 4
    // bytes each that is 470400 bytes, the 459.4 KB in the text; 288.0 KB is (1024 - 448) / 2.
    EXPECT_EQ (rig.alerts, (std::vector<juce::String> { "Conversion Failed / The box could not be converted: The file '"
                                                        + loopFile.getFullPathName()
                                                        + "' cannot be loaded: it would take 459.4 KB of memory, more than the 288.0 KB a sample may "
                                                          "take now (half the memory available, at most 4.0 GB), while other loads under way "
                                                          "hold 448.0 KB. It is unchanged." }));
    EXPECT_EQ (rig.editor->currentType, 5) << "reopened";
    EXPECT_TRUE (rig.editor->active);
}

TEST_F (BoxEditorConversion, AFailureWithoutALoadKeepsTheShortAlert)
{
    // No file to load: nothing says more than that the box stayed.
    putSample (true);
    // The path is emptied rather than pointed at a missing file, so no load is tried and there is
    // no reason to put into the alert.
    rig.box (3).getDynamicObject()->setProperty (boxEditorTest::ids::filePath, "");
    rig.press (2);
    ASSERT_TRUE (rig.waitForLoader());
    const auto before = boxEditorTest::json (rig.box (3));

    rig.editor->onConvertToLoop();

    EXPECT_EQ (boxEditorTest::json (rig.box (3)), before);
    EXPECT_EQ (rig.alerts, (std::vector<juce::String> { "Conversion Failed / The box could not be converted. It is unchanged." }));
    EXPECT_EQ (rig.editor->currentType, 5) << "reopened";
}

TEST_F (BoxEditorConversion, ToLoopWithAndWithoutTheTempoStep)
{
    namespace ids = boxEditorTest::ids;

    // The ratio is the loop's own tempo over the project's: 90 / 120 = 0.75, or 90 / 100 = 0.9 at
    // the default tempo. Without a tempo step it is 1.0 and the box keeps 90 as its bpm.
    struct Case
    {
        const char* name;
        bool withId;
        juce::var autoConvert; // void: not set (on)
        juce::var projectBpm;
        bool spinner;
        double ratio;
        int bpm;
    };

    // The text 4294967416 is 2^32 + 120, so a reading that wrapped to 32 bits would yield a
    // plausible 120 and a ratio of 0.75. Expecting 100 and 0.9 tells the fallback to the default
    // tempo from such a wrap.
    const std::vector<Case> cases {
        { "tempo step", true, {}, 120, true, 0.75, 120 },
        { "no id, tempo step", false, true, 120, true, 0.75, 120 },
        { "automatic conversion off", true, false, 120, false, 1.0, 90 },
        { "project at the loop's tempo", true, true, 90, false, 1.0, 90 },
        { "project bpm 0", true, true, 0, false, 1.0, 90 },
        { "project bpm negative", true, true, -20, false, 1.0, 90 },
        // Beyond an int (casting it was undefined) the project plays at the default tempo.
        { "project bpm beyond an int", true, true, 1.0e300, true, 0.9, 100 },
        { "project bpm text beyond an int", true, true, "4294967416", true, 0.9, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        putSample (c.withId);
        auto& settings = rig.context().settings;

        // The rig is shared by all cases, so the key has to be removed to get the unset state
        // back; otherwise a value from an earlier case would remain.
        if (c.autoConvert.isVoid())
            settings.removeProperty (ids::autoConvertTempo, nullptr);
        else
            settings.setProperty (ids::autoConvertTempo, c.autoConvert, nullptr);

        settings.setProperty (ids::bpm, c.projectBpm, nullptr);
        rig.press (2);
        rig.heard.clear();

        rig.editor->onConvertToLoop();

        const auto& box = rig.box (3);
        EXPECT_EQ ((int) box[ids::type], 6);
        // The box gets its own number as id, also in the case that started without one.
        EXPECT_EQ ((int) box[ids::id], 3);
        EXPECT_EQ ((int) box[ids::obpm], 90);
        EXPECT_EQ ((int) box[ids::bpm], c.bpm);
        EXPECT_EQ (box[ids::name].toString(), "Groove");
        EXPECT_EQ ((int) box[ids::vol], 80);

        // The conversion itself writes the loop's ratio to its own tempo.
        EXPECT_DOUBLE_EQ ((double) box[ids::tempoRatio], c.ratio);

        if (c.spinner)
        {
            // The box already holds its loop values here, while the audio is still to be
            // converted. The remaining callbacks come from the message loop, which runs only
            // inside the wait below.
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
            EXPECT_EQ (rig.editor->currentType, 100) << "no editor until the refresh";
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.editor->currentType == 6; }, 60000));
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
            EXPECT_TRUE (rig.context().hasSlot (3)) << "the loader converted its audio";
        }
        else
        {
            // Without a tempo step nothing is waited for: the whole sequence is complete when the
            // call returns, with no spinner in it.
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh", "contents", "hide", "refresh", "contents" }));
            EXPECT_EQ (rig.editor->currentType, 6);
        }

        EXPECT_TRUE (rig.editor->active);
        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 6);
        // The reopened editor may still have a load under way, which must not reach into the next
        // case, where box 3 is replaced.
        ASSERT_TRUE (rig.waitForLoader());
    }
}

TEST_F (BoxEditorConversion, ABusyLoaderKeepsTheSpinnerUntilItIsIdle)
{
    namespace ids = boxEditorTest::ids;
    // The loader has to be idle first, since the job started further down is meant to be the one
    // that keeps it busy.
    putSample (true);
    rig.press (2);
    ASSERT_TRUE (rig.waitForLoader()) << "the sample editor's own load of the box";
    rig.heard.clear();

    // Another job: busy until its changes are applied on the message thread, which has not run yet.
    auto other = rig.box (3).clone();
    // The clone is a separate object, so giving it id 9 leaves box 3 and its id untouched.
    other.getDynamicObject()->setProperty (ids::id, 9);
    auto& loader = rig.processor.getSampleLoader();
    ASSERT_TRUE (loader.startLoadBox (other, true));

    rig.editor->onConvertToLoop();
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
    // The box is rewritten at once even though the loader is busy; just the reopening of the
    // editor is put off.
    EXPECT_DOUBLE_EQ ((double) rig.box (3)[ids::tempoRatio], 0.75);

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.editor->currentType == 6; }, 60000));
    EXPECT_FALSE (loader.isBusy()) << "the refresh waited for the loader";
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
}

TEST_F (BoxEditorConversion, ClosingThePanelWhileTheLoaderConvertsLeavesItEmpty)
{
    namespace ids = boxEditorTest::ids;
    putSample (true);
    rig.press (2);
    rig.heard.clear();

    rig.editor->onConvertToLoop();
    ASSERT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
    // The panel closes between the start of the conversion and its end, so the late refresh finds
    // an inactive editor and must not open one.
    rig.editor->deactivate();

    // Waits for the four callbacks rather than for type 6, which the closed editor must not reach.
    // Type 100 stands for no editor.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.heard.size() == 4; }, 60000));
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
    EXPECT_FALSE (rig.editor->active);
    EXPECT_EQ (rig.editor->currentType, 100);
    EXPECT_EQ (rig.shownEditor(), "none");
    // Closing the panel does not undo the conversion: the box and its pad on the grid are still a
    // loop.
    EXPECT_EQ ((int) rig.box (3)[ids::type], 6);
    EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 6);
}

TEST_F (BoxEditorConversion, ToSampleKeepsTheFileAndReopens)
{
    namespace ids = boxEditorTest::ids;

    for (const auto withId : { true, false })
    {
        SCOPED_TRACE (withId ? "with id" : "without id");
        // With automatic conversion off the step to a loop ends within the call, so the way back
        // can be tested without running the message loop.
        rig.context().settings.setProperty (ids::autoConvertTempo, false, nullptr);
        putSample (withId);
        rig.press (2);
        rig.editor->onConvertToLoop();
        ASSERT_EQ ((int) rig.box (3)[ids::type], 6);

        // The conversion to a loop has just given the box an id, so it is taken away again to make
        // this a loop without one.
        if (! withId)
            rig.box (3).getDynamicObject()->removeProperty (ids::id);

        rig.heard.clear();
        rig.editor->onConvertToSample();

        const auto& box = rig.box (3);
        EXPECT_EQ ((int) box[ids::type], 5);
        EXPECT_EQ ((int) box[ids::id], 3);
        EXPECT_FALSE (box.hasProperty (ids::obpm));
        EXPECT_EQ (box[ids::filePath].toString(), loopFile.getFullPathName());
        // The way back needs no tempo step, so there is one refresh and no spinner, and the sample
        // editor is open when the call returns.
        EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh" }));
        EXPECT_EQ (rig.editor->currentType, 5);
        EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 5);
        EXPECT_TRUE (rig.alerts.empty());
    }
}

TEST (BoxEditorPlayback, AConvertedOrClearedLoopLeavesItsGroupIdleAfterTheNextBlock)
{
    namespace ids = boxEditorTest::ids;

    struct Case
    {
        const char* name;
        // A pointer to the editor's action, so that both ways of ending a loop run through the
        // same steps.
        void (BoxEditor::*action)();
        int typeAfter;
    };

    const std::vector<Case> cases {
        { "to sample", &BoxEditor::onConvertToSample, 5 },
        { "clear", &BoxEditor::onClearBox, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 10, R"({"type": 6, "id": 10, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav", "loop": true})" } });
        auto& processor = rig.processor;
        auto& context = rig.context();
        boxEditorTest::prepareToPlay (processor);
        // Four bars at 120 BPM: a bar lasts 2 s, which is 88200 samples at 44.1 kHz.
        testSupport::addSampleSlot (context, 10, 4 * 88200, 44100.0, [] (int) { return 0.25f; });

        // Played from the grid while the panel is closed.
        context.settings.setProperty (ids::boxEdited, false, nullptr);
        rig.press (9);
        rig.press (9, LaunchpadEvent::padReleased);
        boxEditorTest::runBlocks (processor, 4);
        ASSERT_TRUE (boxEditorTest::slotPlays (context, 10));
        // Groups count from 1 and the player's arrays from 0, so group 1 is entry 0.
        ASSERT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);
        EXPECT_FALSE (rig.editor->active) << "a press with the panel closed selects nothing";

        // With the panel open the same press selects the box for editing, and the loop started
        // before is still the one playing when the action runs.
        context.settings.setProperty (ids::boxEdited, true, nullptr);
        rig.press (9);
        ASSERT_EQ (rig.editor->currentType, 6);
        (rig.editor.get()->*c.action)();
        // One block is enough to carry out the stop. The slot, the active entry and the pending
        // entry are then all checked, since a loop left pending could start again.
        boxEditorTest::runBlocks (processor, 1);

        EXPECT_FALSE (boxEditorTest::slotPlays (context, 10));
        EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateIdle);
        EXPECT_EQ (processor.loopPlayer.pending[0].state, LoopPlayerProcessor::stateIdle);
        EXPECT_EQ ((int) rig.box (10)[ids::type], c.typeAfter);
        processor.releaseResources();
    }
}

TEST (BoxEditorPlayback, ClosingASampleBoxStopsItsSlot)
{
    boxEditorTest::Rig rig ({ { 11, R"({"type": 5, "id": 11, "name": "Shot"})" } });
    auto& processor = rig.processor;
    auto& context = rig.context();
    boxEditorTest::prepareToPlay (processor);
    testSupport::addSampleSlot (context, 11, 44100, 44100.0, [] (int) { return 0.25f; });

    rig.press (10);
    ASSERT_EQ (rig.editor->currentType, 5);
    // Started directly on the player, because a press with the panel open selects the box.
    ASSERT_TRUE (processor.samplePlayer.play (11, 127, 0, 0, 0, true));
    boxEditorTest::runBlocks (processor, 2);
    ASSERT_TRUE (boxEditorTest::slotPlays (context, 11));

    EXPECT_TRUE (boxEditorTest::slotPlays (context, 11)) << "selecting alone does not stop it";
    // Pad 20 belongs to another box, so selecting it closes the editor of box 11, which asks the
    // slot to stop; the block after it carries that out.
    rig.press (20);
    boxEditorTest::runBlocks (processor, 1);
    EXPECT_FALSE (boxEditorTest::slotPlays (context, 11));
    processor.releaseResources();
}
