/*
 * Sends key presses to an opened timeline panel and checks the arrangement, clipboard, history
 * depth and selection afterwards. A shortcut acts through its toolbar button, so the button's
 * state decides the result: an enabled one acts, a disabled one takes the key without acting.
 * While the page editor is open the panel leaves these keys alone altogether. Tests that write
 * clips or push snapshots directly call updateButtons() before using undo or redo, because the
 * buttons have to match the history by then. Lanes 0 to 7 hold loops and the sample clips used
 * here stand from lane 8 on.
 */
#include "TimelinePanelRig.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include "ui/timeline/TimelineEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace timelineEditorTest
{
namespace
{
namespace ids = projectIdentifiers;
} // namespace
} // namespace timelineEditorTest

//==============================================================================
TEST (TimelineEditorKeys, EveryShortcutDrivesItsButton)
{
    // The lane text has one entry per bar: a box id where a clip starts and -1 where it ends.
    // "1,-1,0,0,0,0,1,-1" is box 1 at bar 0 for one bar and again at bar 6. Deleting the first
    // clip clears its -1 as well, which leaves "0,0,0,0,0,0,1,-1". The undo and redo numbers are
    // history depths after the key.
    struct Case
    {
        const char* name;
        int keyCode;
        int modifiers;
        const char* lane0; ///< lane 0 afterwards
        int clipboard;
        int undo, redo;
    };

    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
    constexpr auto alt = juce::ModifierKeys::altModifier;

    // Before each key: clip 1 at bar 0 focused, one earlier edit (a clip at
    // bar 6, undone for the redo keys), the clipboard holding clip 1.
    const Case cases[] = {
        { "Delete", juce::KeyPress::deleteKey, 0, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Backspace", juce::KeyPress::backspaceKey, 0, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Shift+Delete", juce::KeyPress::deleteKey, shift, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Alt+Delete", juce::KeyPress::deleteKey, alt, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Alt+Backspace", juce::KeyPress::backspaceKey, alt, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Ctrl+C", 'c', ctrl, "1,-1,0,0,0,0,1,-1", 1, 2, 0 },
        { "Ctrl+Shift+C", 'C', ctrl | shift, "1,-1,0,0,0,0,1,-1", 1, 2, 0 },
        { "Ctrl+X", 'x', ctrl, "0,0,0,0,0,0,1,-1", 1, 2, 0 },
        { "Ctrl+V on bar 3", 'v', ctrl, "1,-1,0,1,-1,0,1,-1", 1, 2, 0 },
        { "Ctrl+Z", 'z', ctrl, "1,-1,0,0,0,0,0,0", 1, 0, 1 },
        { "Ctrl+Z upper case", 'Z', ctrl, "1,-1,0,0,0,0,0,0", 1, 0, 1 },
        { "Ctrl+Y after an undo", 'y', ctrl, "1,-1,0,0,0,0,1,-1", 1, 1, 0 },
        { "Ctrl+Shift+Z after an undo", 'Z', ctrl | shift, "1,-1,0,0,0,0,1,-1", 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePanelRig::PanelRig rig (8);
        rig.loop (0, 0, 1, 1);
        rig.focus (0, 0);
        rig.panel().copyClips(); // the one earlier edit on the stack
        // copyClips leaves a history step of its own, as the Ctrl+C rows show by ending at depth
        // 2. It is dropped here so that the counts start from the single snapshot pushed next.
        rig.context().history.clearHistory();
        // The snapshot has to come before the clip at bar 6 is written, because undo goes back to
        // the state held in it. In the other order Ctrl+Z would leave the clip in place.
        rig.context().pushHistorySnapshot();
        rig.loop (6, 0, 1, 1);
        rig.panel().updateButtons();

        // The case name steers the set-up, here and for Ctrl+V below. Renaming a case can
        // therefore change what it tests. After this undo the depths are 0 and 1, and redoing
        // brings them to 1 and 0.
        if (juce::String (c.name).contains ("after an undo"))
            rig.panel().undo();

        if (juce::String (c.name).contains ("Ctrl+V"))
            rig.focus (3, 0);

        EXPECT_TRUE (rig.key (c.keyCode, c.modifiers));
        EXPECT_EQ (rig.loops (0), c.lane0);
        EXPECT_EQ ((int) rig.context().timelineClipboard.size(), c.clipboard);
        EXPECT_EQ (rig.undoDepth(), c.undo);
        EXPECT_EQ (rig.redoDepth(), c.redo);
    }
}

TEST (TimelineEditorKeys, ADisabledButtonConsumesItsKeyAndDoesNothing)
{
    timelinePanelRig::PanelRig rig (8);
    rig.loop (0, 0, 1, 1);
    rig.loop (3, 0, 1, 1);

    // Clip 1 copied, then the focus on the occupied bar 3: Paste is refused.
    rig.focus (0, 0);
    rig.panel().copyClips();
    // Emptied so that undo and redo have nothing to act on; copying has just added a step.
    rig.context().history.clearHistory();
    rig.panel().updateButtons();
    const auto before = rig.timelineJson();

    struct Case
    {
        int keyCode, modifiers;
        bool focusOnClip;
    };

    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The flag picks the reason for the refusal. With a clip focused, paste meets an occupied bar
    // and undo and redo an empty history; copy, cut and delete are refused for want of a
    // selection.
    const Case cases[] = {
        { 'v', ctrl, true },
        { 'z', ctrl, true },
        { 'y', ctrl, true },
        { 'z', ctrl | juce::ModifierKeys::shiftModifier, true },
        { 'c', ctrl, false },
        { 'x', ctrl, false },
        { juce::KeyPress::deleteKey, 0, false },
        { juce::KeyPress::backspaceKey, 0, false },
    };

    // One rig serves all cases. That works only because no key may change anything; a case that
    // did would also disturb those after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::KeyPress (c.keyCode, c.modifiers, 0).getTextDescription().toStdString());

        if (c.focusOnClip)
            rig.focus (3, 0);
        else
            rig.lanes().clearSelection();

        EXPECT_TRUE (rig.key (c.keyCode, c.modifiers));
        EXPECT_EQ (rig.timelineJson(), before);
        EXPECT_EQ (rig.undoDepth(), 0);
        EXPECT_EQ (rig.context().timelineClipboard.size(), 1u);
    }
}

TEST (TimelineEditorKeys, NothingWhileThePageEditorIsOpen)
{
    timelinePanelRig::PanelRig rig (8);
    rig.loop (0, 0, 1, 1);
    rig.focus (0, 0);
    rig.panel().copyClips();
    rig.settings().setProperty (timelineEditorTest::ids::pageEdited, true, nullptr);
    const auto before = rig.timelineJson();
    // Taken after copying, so it is not zero. An undo that slipped through would show as a smaller
    // depth.
    const auto depth = rig.undoDepth();

    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

    const std::pair<int, int> keys[] = { { juce::KeyPress::deleteKey, 0 }, { juce::KeyPress::backspaceKey, 0 }, { 'c', ctrl }, { 'v', ctrl }, { 'x', ctrl }, { 'z', ctrl }, { 'y', ctrl }, { 'a', ctrl } };

    for (const auto& [code, mods] : keys)
    {
        // False means the key is passed on for others to handle, unlike a disabled button, which
        // returns true.
        EXPECT_FALSE (rig.key (code, mods)) << code;
        EXPECT_EQ (rig.timelineJson(), before);
        EXPECT_EQ (rig.undoDepth(), depth);
        EXPECT_EQ (rig.selection(), "0:0");
    }
}

TEST (TimelineEditorKeys, CtrlATakesEveryClipOnce)
{
    {
        timelinePanelRig::PanelRig rig (16);
        timelineLanesRig::RefreshCounter refreshes (rig.context());
        EXPECT_TRUE (rig.ctrlKey ('a')) << "consumed also on an empty arrangement";
        EXPECT_EQ (rig.selection(), "");
        EXPECT_FALSE (rig.lanes().selection().hasFocus());
        // With no clip to select, the other listeners are not asked to refresh.
        EXPECT_EQ (refreshes.count, 0);
    }

    timelinePanelRig::PanelRig rig (16);
    rig.loop (1, 1, 2, 3); // a clip over bars 1 to 3
    // Bar 2 is also covered by the three-bar loop in lane 1. The selection must list that loop
    // once, by its start bar, as 1:1 and not again as 2:1.
    rig.sample (2, 8, 10);
    rig.loop (6, 0, 1, 1);
    // Set beforehand to show that selecting clips ends the selection this flag stands for.
    rig.context().selectionActive = true;
    timelineLanesRig::RefreshCounter refreshes (rig.context());

    EXPECT_TRUE (rig.ctrlKey ('A'));
    EXPECT_EQ (rig.selection(), "1:1 2:8 6:0");
    EXPECT_TRUE (rig.lanes().selection().hasFocus());
    // The focus goes to the last clip in the order of the list, bar first and then lane.
    EXPECT_EQ (rig.lanes().selection().focusClip().startBar, 6);
    EXPECT_EQ (rig.lanes().selection().focusClip().lane, 0);
    EXPECT_FALSE (rig.context().selectionActive);
    // One refresh for the whole selection, not one for each of the three clips.
    EXPECT_EQ (refreshes.count, 1);
    EXPECT_FALSE (rig.panel().copyBtn.isDisabled());
    EXPECT_FALSE (rig.panel().delBtn.isDisabled());

    // A second Ctrl+A selects the same clips anew.
    EXPECT_TRUE (rig.ctrlKey ('a'));
    EXPECT_EQ (rig.selection(), "1:1 2:8 6:0");
}

TEST (TimelineEditorKeys, UndoAndRedoKeepTheSelectionAndRefreshTheButtons)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.sample (2, 8, 10);
    // The selected clips are inside this snapshot and the one at bar 10 is not. Undo therefore
    // removes only a clip outside the selection.
    rig.context().pushHistorySnapshot();
    rig.loop (10, 3, 3, 1);
    rig.panel().updateButtons();

    rig.focus (0, 0);
    // The last argument adds to the selection; a plain click would replace 0:0.
    rig.click (2, 8, true);
    ASSERT_EQ (rig.selection(), "0:0 2:8");

    EXPECT_TRUE (rig.ctrlKey ('z'));
    EXPECT_EQ (rig.model().getLoopCell (10, 3), 0);
    EXPECT_EQ (rig.selection(), "0:0 2:8");
    EXPECT_TRUE (rig.panel().undoBtn.isDisabled());
    EXPECT_FALSE (rig.panel().redoBtn.isDisabled());
    EXPECT_FALSE (rig.lanes().clipAt (10, 3).active) << "the clip arrays are rebuilt";

    // Redo goes through the button here and undo through the key above, so both ways in are
    // covered.
    timelinePanelRig::PanelRig::clickButton (rig.panel().redoBtn);
    EXPECT_EQ (rig.model().getLoopCell (10, 3), 3);
    EXPECT_EQ (rig.selection(), "0:0 2:8");
    EXPECT_FALSE (rig.panel().undoBtn.isDisabled());
    EXPECT_TRUE (rig.panel().redoBtn.isDisabled());
    EXPECT_TRUE (rig.lanes().clipAt (10, 3).active);
}

TEST (TimelineEditorKeys, UndoReloadsTheSampleOfARestoredBoxWithoutASlot)
{
    // Declared before the rig, so it is destroyed after it: the wave file outlives the processor
    // that reads it.
    testSupport::ScopedTempFolder files ("TimelineEditorUndo");
    const auto file = files.folder.getChildFile ("clap.wav");
    juce::AudioBuffer<float> buffer (2, 4410);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, 44100.0));

    auto boxes = timelineLanesRig::defaultBoxes();
    boxes.push_back ({ 12, R"({"id": 12, "type": 5, "name": "Clap"})" });
    timelinePanelRig::PanelRig rig (16, boxes, { 12 });
    auto& context = rig.context();
    // The path is entered once the rig exists, and the clip placed next still shows the error
    // state, since the box has no audio yet.
    context.getBoxData (12).getDynamicObject()->setProperty (timelineEditorTest::ids::filePath, file.getFullPathName());
    rig.sample (3, 9, 12);
    ASSERT_TRUE (rig.lanes().clipAt (3, 9).error);

    // The clip of box 12 is part of the snapshot. Undoing the unrelated loop at bar 5 restores a
    // state that uses this box, and that is what starts the load.
    context.pushHistorySnapshot();
    rig.loop (5, 0, 1, 1);
    rig.panel().updateButtons();

    const auto hasSlot = [&context] {
        // The slots are also touched while samples load, so they are read only under the lock. The
        // lambda is polled below, hence the lock is taken anew each time and not held between
        // polls.
        const juce::ScopedLock lock (context.slotLock);
        return context.hasSlot (12);
    };

    ASSERT_FALSE (hasSlot());
    EXPECT_TRUE (rig.ctrlKey ('z'));
    EXPECT_EQ (rig.model().getLoopCell (5, 0), 0);
    EXPECT_TRUE (testSupport::runMessageLoopUntil (hasSlot, 20000));
    auto& loader = rig.processor.getSampleLoader();
    // The slot can exist before the lanes have caught up, so the end of the error mark is waited
    // for separately.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isBusy() && ! rig.lanes().clipAt (3, 9).error; }, 20000))
        << "the lanes follow once the audio is back";
    // The loader's thread has to be finished before the test leaves, because the rig and then the
    // temporary folder are torn down next.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); }, 20000));
}
