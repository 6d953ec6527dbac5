/*
 * Follows the loop editor's Play and Stop buttons and its waveform clicks down to the sample slot
 * and the loop player's groups. With the loop player idle, Play starts the slot directly; while
 * loops run, it waits for the next bar and starts the loop in the box's group. Nothing advances by
 * itself: render() moves the players and timerCallback() lets the editor see them, so the order of
 * these two calls decides what each check finds. Positions are counted in blocks of 2,400 frames,
 * which lets the tests name exact frames.
 */
#include "LoopBoxEditorActionsRig.h"

//==============================================================================
TEST (LoopBoxEditorPlay, PlayEndsTheSlotAfterTheBarsOfALongerFile)
{
    namespace t = loopBoxEditorActionsTest;

    struct Row
    {
        const char* name;
        double seconds;
        int bars;
        bool loop;
        // The limit is set only when the bars end before the file does; equal or longer bars need
        // none, so those rows expect 0.
        int endLimit; ///< getPlayEndLimit(): 0 plays the whole audio
    };

    // At 96 bpm a 4/4 bar lasts 2.5 s: 120,000 frames.
    const Row rows[] = {
        { "5 s, 1 bar: half the file", 5.0, 1, false, 120000 },
        { "5 s, 1 bar, looping: half the file again and again", 5.0, 1, true, 120000 },
        { "5 s, 2 bars: the bars are the file", 5.0, 2, false, 0 },
        { "2 s, 1 bar: shorter than the bar", 2.0, 1, false, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("LoopPlayEnd");
        const auto tone = files.folder.getChildFile ("Tone.wav");
        ASSERT_TRUE (t::writeTone (tone, row.seconds));
        // The tone's length at the players' rate, which the loaded buffer must match exactly for
        // the frame counts below to hold.
        const auto frames = (int) std::lround (row.seconds * t::rate);

        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, row.bars, 1, row.loop) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_DOUBLE_EQ (editor.bufferLength, (double) frames);
        EXPECT_EQ (editor.getPlayEndLimit(), row.endLimit);

        t::click (editor.playBtn);
        EXPECT_TRUE (editor.playing);
        EXPECT_TRUE (editor.stopBtn.isVisible());
        EXPECT_FALSE (editor.playBtn.isVisible());
        EXPECT_FALSE (editor.playback.barStart.startPending);

        // Without a limit the slot runs to the end of the file.
        const auto end = row.endLimit > 0 ? row.endLimit : frames;
        const auto blocksToEnd = end / t::blockSize;
        // The end has to fall on a block edge, or the positions expected one block before and
        // after it would be off. For the first row, 120,000 / 2,400 gives 50 blocks.
        ASSERT_EQ (end % t::blockSize, 0);

        rig.render (1);
        const auto started = rig.slot (1);
        EXPECT_TRUE (started.playing);
        EXPECT_EQ (started.position, t::blockSize);
        EXPECT_EQ (started.endPosition, end) << "the end as the player set it";
        EXPECT_EQ (started.repeat, row.loop);

        // One block before the end it still plays; past it, it has stopped or started again.
        rig.render (blocksToEnd - 2);
        EXPECT_TRUE (rig.slot (1).playing);
        EXPECT_EQ (rig.slot (1).position, end - t::blockSize);

        // One block reaches the end and one goes past it. In the looping row that is block 51, so
        // the position reads 2,400 again, one block into the second round.
        rig.render (2);
        const auto after = rig.slot (1);
        EXPECT_EQ (after.playing, row.loop);

        if (row.loop)
        {
            EXPECT_EQ (after.position, t::blockSize) << "again from the first frame at the end";
        }

        // The editor learns that the slot ended only from a tick; until then it would still show
        // Stop.
        editor.timerCallback();
        EXPECT_EQ (editor.playing, row.loop);
        EXPECT_EQ (editor.playBtn.isVisible(), ! row.loop);
    }
}

// After Play the slot may not be playing yet when the first ticks arrive. The editor trusts its
// own start for startGrace ticks before it believes a silent slot, or the button would flicker
// back to Play.
TEST (LoopBoxEditorPlay, StopStaysUntilTheBlockThatTakesTheStartIsWrittenBack)
{
    namespace t = loopBoxEditorActionsTest;

    const testSupport::ScopedTempFolder files ("LoopPlayGrace");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 5.0));

    // Ticks between Play and the players' next blocks, with blocks or without (a device that renders nothing).
    for (const auto rendering : { true, false })
    {
        SCOPED_TRACE (rendering ? "the players render" : "nothing renders");
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, 2, 1, true) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;

        t::click (editor.playBtn);
        ASSERT_TRUE (editor.playing);

        // No block is rendered during these ticks, in either pass, so the grace count alone keeps
        // Stop visible.
        for (int tick = 0; tick < AudioBoxEditor::startGrace; ++tick)
        {
            editor.timerCallback();
            EXPECT_TRUE (editor.stopBtn.isVisible()) << tick;
            EXPECT_FALSE (editor.playBtn.isVisible()) << tick;
        }

        if (rendering)
            rig.render (2);

        // This is the first tick past the grace. With two blocks rendered the slot is found
        // playing and Stop stays; without them the editor gives up the start.
        editor.timerCallback();
        EXPECT_EQ (editor.playing, rendering);
        EXPECT_EQ (editor.stopBtn.isVisible(), rendering) << "a start that never came gives Play back";
        EXPECT_EQ (editor.playBtn.isVisible(), ! rendering);
    }
}

// A start between bars would put the loop out of step with the others, so Play only notes the
// current bar and the ticks wait for it to change. The group starts in the loop player, not just
// in the slot.
TEST (LoopBoxEditorPlay, WhileLoopsRunPlayBlinksUntilTheNextBarThenStartsFromTheFirstFrameInItsGroup)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopPlaySync");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::RunningLoopsRig running (tone);
    auto& rig = running.rig;
    auto& editor = *rig.editor;
    // The bar at the time of the click. The editor must store the same one in queuedBar, since
    // leaving that bar is what releases the start.
    const auto requestedIn = rig.bar();

    t::click (editor.playBtn);
    EXPECT_TRUE (editor.playback.barStart.startPending);
    EXPECT_DOUBLE_EQ (editor.playback.barStart.queuedBar, requestedIn);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);

    // Until the bar line the button blinks, changing every second tick, and nothing starts.
    int ticks = 0;
    bool dimmed = false;

    for (;;)
    {
        rig.render (1);

        // Leaves before the tick, so the editor has not yet seen the new bar and the start is
        // still pending after the loop.
        if (rig.bar() != requestedIn)
            break;

        editor.timerCallback();
        ++ticks;
        SCOPED_TRACE (ticks);
        EXPECT_TRUE (editor.playback.barStart.startPending);
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), t::blinkAlpha (ticks));
        EXPECT_FALSE (rig.slot (1).playing);
        // Remembers whether the button was ever dim, because a blinkAlpha that stayed at 1 would
        // let the comparison above pass without any blinking.
        dimmed = dimmed || editor.playBtn.getAlpha() < 1.0f;
        ASSERT_LT (ticks, 60);
    }

    // Guards against a click that happened to fall just before the bar line, which would leave too
    // few ticks to judge the blinking.
    EXPECT_GT (ticks, 20);
    EXPECT_TRUE (dimmed);
    EXPECT_EQ (rig.shown (3, false).state, t::idle);

    // A few blocks into the new bar the tick sees it: the loop starts from its first frame, not at the bar's phase.
    rig.render (3);
    editor.timerCallback();
    EXPECT_FALSE (editor.playback.barStart.startPending);
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
    EXPECT_TRUE (editor.playing);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_EQ (rig.shown (3, false).state, t::idle) << "the start waits for the next block";

    rig.render (2);
    const auto started = rig.slot (1);
    EXPECT_TRUE (started.playing);
    // Three blocks of the new bar, 7,200 frames, had passed before the start. A loop started at
    // the bar's phase would be beyond that, while one started from its first frame is at most one
    // block in.
    EXPECT_GT (started.position, 0);
    EXPECT_LE (started.position, t::blockSize);

    const auto active = rig.shown (3, false);
    EXPECT_EQ (active.state, t::plays);
    EXPECT_EQ (active.page, 0);
    EXPECT_EQ (active.index, 0);
    EXPECT_EQ (rig.shown (3, true).state, t::idle);
    EXPECT_EQ (rig.shown (1, false).state, t::plays) << "the other loop plays on";

    // Nothing renders now: the group's own record says which box and that it loops.
    EXPECT_EQ (rig.loops().active[2].boxId, 1);
    // The records count from 0, so group 3 is at index 2.
    EXPECT_TRUE (rig.loops().active[2].loop);

    editor.timerCallback();
    EXPECT_TRUE (editor.stopBtn.isVisible());

    // Stop while loops run: the group stops in the loop player, the slot fades at once.
    t::click (editor.stopBtn);
    // The block is kept to 128 so that the slot's fade and the group's pending stop can both still
    // be seen.
    rig.render (1, 128);
    EXPECT_EQ (rig.shown (3, true).state, t::stops);
    EXPECT_FALSE (rig.slot (1).playing);
    EXPECT_TRUE (rig.slot (1).fading);
    EXPECT_EQ (rig.shown (1, false).state, t::plays);

    editor.timerCallback();
    EXPECT_FALSE (editor.playing);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
}

// While the start is pending, Play works as a cancel. Stop must do the same without touching the
// slot, which has not started anything yet.
TEST (LoopBoxEditorPlay, PlayOrStopWhileBlinkingCancelsAndLeavesTheSlotAlone)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopPlayCancel");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    for (const auto byStop : { false, true })
    {
        SCOPED_TRACE (byStop ? "Stop" : "Play again");
        t::RunningLoopsRig running (tone);
        auto& rig = running.rig;
        auto& editor = *rig.editor;
        // Kept to prove later that the slot's position was never touched.
        const auto before = rig.slot (1);
        const auto requestedIn = rig.bar();

        t::click (editor.playBtn);
        rig.render (1);
        editor.timerCallback();
        rig.render (1);
        editor.timerCallback();
        ASSERT_TRUE (editor.playback.barStart.startPending);
        // Two ticks are enough to reach the dim half of the blink, so the cancel also has to
        // restore full opacity.
        ASSERT_FLOAT_EQ (editor.playBtn.getAlpha(), 0.2f);

        // The Stop button is hidden while Play blinks, so this pass calls its action directly.
        if (byStop)
            editor.stopLoop();
        else
            t::click (editor.playBtn);

        EXPECT_FALSE (editor.playback.barStart.startPending);
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
        EXPECT_TRUE (editor.playBtn.isVisible());
        EXPECT_FALSE (editor.stopBtn.isVisible());

        // Past the next bar line nothing starts.
        ASSERT_TRUE (rig.renderUntil ([&] { editor.timerCallback(); return rig.bar() > requestedIn; }, 60));
        // The ticks in the wait above ran right up to the bar line; three more blocks and a tick
        // cover the moment at which a start left pending would have fired.
        rig.render (3);
        editor.timerCallback();

        const auto after = rig.slot (1);
        EXPECT_FALSE (after.playing);
        EXPECT_FALSE (after.fading);
        EXPECT_EQ (after.position, before.position);
        EXPECT_EQ (rig.shown (3, false).state, t::idle);
        EXPECT_EQ (rig.shown (3, true).state, t::idle);
        EXPECT_EQ (rig.shown (1, false).state, t::plays);
        EXPECT_FALSE (editor.playing);
        EXPECT_TRUE (editor.playBtn.isVisible());
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
    }
}

// The click's x is turned into a share of the loop, not of the file, and the slot starts there
// without waiting for a block.
TEST (LoopBoxEditorPlay, AClickOnTheWaveformPlaysFromThatPointOfTheLoop)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopClick");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 5.0));

    struct Row
    {
        const char* name;
        float x, y;
        double fraction; ///< < 0: no play
    };

    // The area includes its left and top edges and excludes the right and bottom ones: y 69 and
    // 204 play, 68 and 205 do not. At 430 columns the last one stands for 429/430 of the loop,
    // frame 119,721.
    const Row rows[] = {
        { "a quarter", t::waveLeft + 0.25f * t::waveWidth, 100.0f, 0.25 },
        { "the middle, bottom row", t::waveLeft + 0.5f * t::waveWidth, 204.0f, 0.5 },
        { "the left edge, top row", t::waveLeft, 69.0f, 0.0 },
        { "the last column", t::waveLeft + t::waveWidth - 1.0f, 150.0f, 429.0 / 430.0 },
        { "left of the area", t::waveLeft - 1.0f, 100.0f, -1.0 },
        { "right of the area", t::waveLeft + t::waveWidth, 100.0f, -1.0 },
        { "above the area", 200.0f, 68.0f, -1.0 },
        { "below the area", 200.0f, 205.0f, -1.0 },
    };

    for (const auto loop : { true, false })
    {
        SCOPED_TRACE (loop ? "looping" : "once");

        // 1 bar at 96 bpm is 2.5 s: the loop is the first half of the file.
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, 1, 1, loop) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_DOUBLE_EQ (editor.loopLengthSamples, 120000.0);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            // Clears what the previous row started; the block lets the stop take effect before the
            // next click.
            rig.samples().stopSlot (1);
            rig.render (1);
            ASSERT_FALSE (rig.slot (1).playing);

            testSupport::MouseDriver mouse (editor);
            mouse.click ({ row.x, row.y });
            const auto slot = rig.slot (1);

            if (row.fraction < 0.0)
            {
                EXPECT_FALSE (slot.playing);
                continue;
            }

            EXPECT_TRUE (slot.playing);
            // No block has been rendered since the click, so the position is exactly where playing
            // starts: a quarter of 120,000 is frame 30,000.
            EXPECT_EQ (slot.position, juce::roundToInt (row.fraction * 120000.0));
            // Unlike Play, which would stop this loop at 120,000, a click plays on to the end of
            // the 5 s file.
            EXPECT_EQ (slot.endPosition, 240000) << "no end limit";
            EXPECT_EQ (slot.repeat, loop);
        }

        // Ignored while the loop player runs ...
        rig.samples().stopSlot (1);
        // Gets the loop player running without starting this box, as the assertion below confirms.
        rig.loops().applyTempo (-1);
        rig.render (1);
        ASSERT_TRUE (editor.isLoopPlayerRunning());
        testSupport::MouseDriver mouse (editor);
        mouse.click ({ t::waveLeft + 0.5f * t::waveWidth, 100.0f });
        rig.render (1);
        EXPECT_FALSE (rig.slot (1).playing);

        // ... and while the loop has no length.
        rig.loops().stopAll();
        rig.render (1);
        ASSERT_FALSE (editor.isLoopPlayerRunning());
        // Set by hand, with the loop player stopped again, so that the missing length is the one
        // reason left for ignoring the click.
        editor.loopLengthSamples = 0.0;
        mouse.click ({ t::waveLeft + 0.5f * t::waveWidth, 100.0f });
        EXPECT_FALSE (rig.slot (1).playing);
    }
}
