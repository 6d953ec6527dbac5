/*
 * Clicks the loop editor's buttons through the shared rig and checks what reaches the host
 * callbacks, the box and the recorded questions and code views. Where ticks matter, the editor's
 * timer is stopped once the load has settled, so that timerCallback runs just where a test calls
 * it. The last test opens the editor inside the host panel and alternates rendered blocks with
 * ticks, because requests to the players wait for the next block.
 */
#include "LoopBoxEditorActionsRig.h"

//==============================================================================
TEST (LoopBoxEditorActions, ClearBoxAsksTheLoopQuestionAndClearsOnlyOnYes)
{
    namespace t = loopBoxEditorActionsTest;

    for (const auto yes : { true, false })
    {
        SCOPED_TRACE (yes ? "yes" : "no");
        // The empty path makes loopBox leave out filePath, so the question is asked even for a box
        // without a file.
        t::Rig rig ({ { 1, t::loopBox (1, {}, 120, 1, 1) } });
        int cleared = 0;
        rig.editor->onClearBox = [&cleared] { ++cleared; };
        rig.open (1);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->clearBoxBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Loop Box");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear this loop box?");
        EXPECT_EQ (rig.questions[0].button, "OK");
        // The click alone must not clear anything; the callback waits for the answer.
        EXPECT_EQ (cleared, 0);

        rig.questions[0].answer (yes);
        EXPECT_EQ (cleared, yes ? 1 : 0);
    }
}

TEST (LoopBoxEditorActions, ConvertToSampleDropsPendingChangesAndAsksTheHost)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopConvert");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 1.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
    int conversions = 0;
    // The check inside the callback pins the order: after the click it would be too late to tell
    // whether the flag fell before or after the host was asked.
    rig.editor->onConvertToSample = [&] {
        EXPECT_FALSE (rig.editor->dirty) << "cleared first";
        ++conversions;
    };
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;
    EXPECT_FALSE (editor.convertToSampleBtn.isDisabled());
    EXPECT_EQ (editor.convertToSampleBtn.getTooltip(), "Convert loop to single-shot sample");

    // Pitch is a switchable knob, so its lamp is clicked before the value is set.
    t::clickLamp (editor.processing.transposeKnob);
    editor.processing.transposeKnob.setValue (3, true);
    ASSERT_TRUE (editor.dirty);

    t::click (editor.convertToSampleBtn);
    EXPECT_EQ (conversions, 1);
    EXPECT_FALSE (editor.dirty);
    EXPECT_FALSE (rig.box (1).hasProperty (t::ids::transpose)) << "the pending change is not applied";
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);
}

TEST (LoopBoxEditorActions, DebugButtonsOneAndThreeDoNothingAndDebugBoxShowsTheJson)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopDebug");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 1.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;

    struct Row
    {
        zet::Button* button;
        const char* tooltip;
    };

    const Row rows[] = {
        { &editor.dbg1Btn, "Loop info test" },
        { &editor.dbg2Btn, "Sample debug" },
        { &editor.dbg3Btn, "Test all metas" },
        { &editor.dbg4Btn, "Debug box" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.button->getTooltip(), row.tooltip);

    // The snapshots are taken after the load has settled, so changes made by opening the box do
    // not count. Comparing whole texts catches a change to any property without naming it.
    const auto boxBefore = t::json (rig.box (1));
    const auto templateBefore = t::json (rig.lastLoop());
    const auto settingsBefore = rig.context().settings.toXmlString();
    rig.heard.clear();

    for (auto* button : { &editor.dbg1Btn, &editor.dbg3Btn })
    {
        t::click (*button);
        // A tick after each click gives the editor the chance to act on something the click left
        // for its timer.
        editor.timerCallback();
    }

    EXPECT_EQ (t::json (rig.box (1)), boxBefore);
    EXPECT_EQ (t::json (rig.lastLoop()), templateBefore);
    EXPECT_EQ (rig.context().settings.toXmlString(), settingsBefore);
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_TRUE (rig.codeViews.empty());
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_TRUE (rig.questions.empty());

    t::click (editor.dbg4Btn);
    ASSERT_EQ (rig.codeViews.size(), 1u);
    // Parsing the shown text and writing it again with the same helper keeps its line breaks and
    // spacing out of the comparison.
    EXPECT_EQ (t::json (testSupport::parseJson (rig.codeViews[0].toRawUTF8())), boxBefore);
}

//==============================================================================
TEST (LoopBoxEditorHost, TheHostOpensItForALoopBoxAndItsCloseCancelsAWaitingStart)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopHost");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 3) },
                  { 2, t::loopBox (2, "/loops/other.wav", 120, 1, 1) } });
    // 96,000 frames at 48 kHz are 2 s, one 4/4 bar at 120 bpm. The slot is filled by hand because
    // no file is written for box 2.
    testSupport::addSampleSlot (rig.context(), 2, 96000, t::rate, [] (int) { return 0.25f; });
    rig.audioThread = true;
    rig.render (1);
    rig.pressPad (1);
    // 200 blocks are five bars of forty blocks, ample for a start that waits for a bar line.
    ASSERT_TRUE (rig.renderUntil ([&] { return rig.shown (1, false).state == t::plays; }, 200));
    // Five blocks move the clock half a beat on, so the bar line that the click on Play will wait
    // for is still ahead.
    rig.render (5);

    // The panel opens; a pad press now selects the box.
    rig.context().settings.setProperty (t::ids::boxEdited, true, nullptr);
    BoxEditor host (rig.processor);
    host.setBounds (0, 0, 460, 677);
    // The argument is the pad, not the box id: pad 0 holds box 1.
    host.selectBox (0);

    auto& editor = host.getLoopEditor();
    EXPECT_EQ (host.currentType, 6);
    EXPECT_TRUE (editor.isVisible());
    EXPECT_FALSE (host.getSampleEditor().isVisible());
    EXPECT_FALSE (host.getEmptyEditor().isVisible());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 10, t::editorWidth, t::editorHeight));
    EXPECT_EQ (editor.boxId, 1);
    EXPECT_TRUE (editor.loaded);
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, t::loaderTimeoutMs));
    editor.stopTimer();
    // The box and the project are both at 120 bpm, so the 2 s tone keeps its length of 2 x 48,000
    // frames.
    ASSERT_DOUBLE_EQ (editor.bufferLength, 96000.0);

    const auto requestedIn = rig.bar();
    t::click (editor.playBtn);
    // The block takes up the click's request and the tick then sees the result. Two such rounds
    // are 0.2 beats, too few to reach the bar line, so the start is still pending when the host
    // closes.
    rig.render (1);
    editor.timerCallback();
    rig.render (1);
    editor.timerCallback();
    ASSERT_TRUE (editor.playback.barStart.startPending);

    host.closeCurrentEditor();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.loaded);
    EXPECT_FALSE (editor.playback.barStart.startPending);
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);

    // The ticks go on after the close on purpose, since a start left in the queue would fire once
    // the bar changes. 60 blocks are more than the forty of a bar, so the line is sure to be
    // crossed.
    ASSERT_TRUE (rig.renderUntil ([&] { editor.timerCallback(); return rig.bar() > requestedIn; }, 60));
    rig.render (3);
    editor.timerCallback();
    EXPECT_FALSE (rig.slot (1).playing);
    // Box 1 belongs to group 3 and must stay idle, while box 2 in group 1 plays on: the close
    // cancels the waiting start and leaves the running loop alone.
    EXPECT_EQ (rig.shown (3, false).state, t::idle);
    EXPECT_EQ (rig.shown (1, false).state, t::plays);
}
