/*
 * Drives the loop editor against rendered blocks to see what a change of group or of the loop tick
 * does to the stored box, to the template kept as the last loop, to the pad on the grid and to the
 * players. Each test writes a tone, opens box 1 on it and lets the editor settle before it acts.
 * The edit reaches the box, the template and the pad at once, while a playing loop moves only when
 * the next block is rendered, so the checks are split around the render calls.
 */
#include "LoopBoxEditorActionsRig.h"

//==============================================================================
TEST (LoopBoxEditorGroup, AGroupChangeMovesAPlayingLoopAtTheNextBlock)
{
    namespace t = loopBoxEditorActionsTest;
    // One 4/4 bar at 120 bpm lasts 2 s, just as long as the tone, so the loop fills its audio and
    // is still sounding when the group changes.
    const testSupport::ScopedTempFolder files ("LoopGroupPlaying");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 2) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;
    rig.audioThread = true;
    rig.render (1);

    // Launched from the grid: the loop plays in group 2.
    rig.pressPad (0);
    // Both conditions must hold, the group's record and the sounding slot, or the group change
    // below would not meet a loop that really plays.
    ASSERT_TRUE (rig.renderUntil ([&] { return rig.shown (2, false).state == t::plays && rig.slot (1).playing; }, 200));
    rig.render (3);

    editor.groupCombo.setSelectedId (5, true);
    EXPECT_EQ ((int) rig.box (1)[t::ids::group], 5);
    EXPECT_EQ ((int) rig.lastLoop()[t::ids::group], 5);
    EXPECT_EQ (editor.group, 5);
    EXPECT_EQ (rig.context().pageModel.getPadState (0).loop.group, 5) << "the pad shows the new group";
    EXPECT_EQ (rig.shown (2, false).state, t::plays) << "nothing before the next block";

    // A block of just 128 is short enough that the fade of the old start is still under way when
    // the slot is read.
    rig.render (1, 128);
    EXPECT_EQ (rig.shown (2, false).state, t::idle);
    EXPECT_EQ (rig.shown (2, true).state, t::idle);
    const auto moved = rig.shown (5, false);
    EXPECT_EQ (moved.state, t::plays);
    EXPECT_EQ (moved.page, 0);
    EXPECT_EQ (moved.index, 0);
    EXPECT_EQ (rig.shown (5, true).state, t::idle);
    EXPECT_TRUE (rig.slot (1).fading) << "the old start fades out";
    EXPECT_TRUE (rig.slot (1).playing);

    rig.render (2);
    EXPECT_TRUE (rig.slot (1).playing);
    EXPECT_EQ (rig.shown (5, false).state, t::plays);
    EXPECT_EQ (rig.shown (2, false).state, t::idle);
}

// The same edit with nothing running must leave it that way: the slot, the transport and all eight
// groups stay idle after a block.
TEST (LoopBoxEditorGroup, WithTheLoopPlayerIdleOnlyTheGroupChanges)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopGroupIdle");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 2) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    rig.render (1);
    // A var that holds an object shares it, so without clone() these copies would change along
    // with the edit and the comparison would prove nothing.
    const auto boxBefore = rig.box (1).clone();
    const auto templateBefore = rig.lastLoop().clone();

    rig.editor->groupCombo.setSelectedId (5, true);
    EXPECT_EQ (t::json (rig.box (1)), t::json (t::withKey (boxBefore, t::ids::group, 5)));
    EXPECT_EQ (t::json (rig.lastLoop()), t::json (t::withKey (templateBefore, t::ids::group, 5)));
    EXPECT_EQ (rig.context().pageModel.getPadState (0).loop.group, 5);

    rig.render (1);
    EXPECT_FALSE (rig.slot (1).playing);
    EXPECT_FALSE (rig.loops().getPublishedTransport().running);

    for (int group = 1; group <= 8; ++group)
    {
        EXPECT_EQ (rig.shown (group, false).state, t::idle) << group;
        EXPECT_EQ (rig.shown (group, true).state, t::idle) << group;
    }
}

TEST (LoopBoxEditorGroup, UntickingLoopMakesTheNextPlayPlayOnce)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopLooping");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 0.5)); // 24,000 frames: ten blocks, shorter than its bar

    // The second pass leaves the tick alone as a control: same file, same blocks, opposite result
    // at the end.
    for (const auto untick : { true, false })
    {
        SCOPED_TRACE (untick ? "unticked" : "left ticked");
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_TRUE (editor.loopCheckbox.isSelected());
        const auto boxBefore = rig.box (1).clone();

        if (untick)
        {
            t::click (editor.loopCheckbox);
            EXPECT_FALSE (editor.loopCheckbox.isSelected());
            EXPECT_FALSE (editor.looping);
            // The type is checked before the cast, because a stored 0 would also convert to false.
            EXPECT_TRUE (rig.box (1)[t::ids::loop].isBool());
            EXPECT_FALSE ((bool) rig.box (1)[t::ids::loop]);
            EXPECT_TRUE (rig.lastLoop()[t::ids::loop].isBool());
            EXPECT_FALSE ((bool) rig.lastLoop()[t::ids::loop]);
            EXPECT_EQ (t::json (rig.box (1)), t::json (t::withKey (boxBefore, t::ids::loop, false)));
            EXPECT_FALSE (rig.context().pageModel.getPadState (0).loop.loop);
        }

        // Nine blocks of 2,400 frames reach 21,600 of the 24,000, so both passes still play here;
        // two more make 26,400, past the end.
        t::click (editor.playBtn);
        rig.render (9);
        EXPECT_TRUE (rig.slot (1).playing);
        EXPECT_EQ (rig.slot (1).repeat, ! untick);

        rig.render (2);
        EXPECT_EQ (rig.slot (1).playing, ! untick) << "once, or again and again";
    }
}
