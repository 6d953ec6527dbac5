/*
 * Checks that the page editor's buttons, hovers and keys lead to the right grid commands, dialogs,
 * player stops and history moves. Each case activates the editor in a rig of its own and acts on
 * it, and the rig records the commands sent to the grid. Whether a button is enabled depends on
 * selection, clipboard and history, so these are set before activate or followed by updateButtons.
 * A disabled button sends nothing, and neither does its key, though the key still counts as
 * handled.
 */
#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorActions, GridButtonsSendTheirCommands)
{
    struct Case
    {
        const char* name;
        // A pointer to member, so the table can name a button before an editor exists; each rig
        // applies it to its own editor.
        zet::Button PageEditor::*button;
        int command;
    };

    // The same command numbers come back in the key test below, where Ctrl+C has to send 2 just as
    // Copy does.
    const Case cases[] = {
        { "Copy", &PageEditor::copyBtn, 2 },
        { "Cut", &PageEditor::cutBtn, 3 },
        { "Paste", &PageEditor::pasteBtn, 4 },
        { "Delete", &PageEditor::delBtn, 5 },
        { "Deselect", &PageEditor::deselectBtn, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The disabled pass has no selection and puts nothing on the clipboard, and the same click
        // must then send no command.
        for (const bool enabled : { true, false })
        {
            pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
            rig.editor.activate();

            if (enabled)
            {
                testSupport::selectBoxes (rig.context, 0, 0, 0, 0);
                // One empty object is enough to enable Paste; the test looks at the command sent,
                // not at what is pasted.
                rig.context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };
            }

            rig.editor.updateButtons();
            rig.click (rig.editor.*(c.button));
            EXPECT_EQ (rig.gridCommands, enabled ? std::vector<int> { c.command } : std::vector<int> {}) << enabled;
        }
    }
}

TEST (PageEditorActions, HoveringPasteMarksOnlyWhileEnabled)
{
    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        pageEditorTest::Rig rig;
        rig.editor.activate();
        // Both passes select the same boxes, so the clipboard alone decides whether Paste is
        // enabled.
        testSupport::selectBoxes (rig.context, 0, 0, 1, 1);

        if (enabled)
            rig.context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };

        rig.editor.updateButtons();
        ASSERT_EQ (rig.editor.pasteBtn.isDisabled(), ! enabled);

        testSupport::MouseDriver mouse (rig.editor.pasteBtn);
        // Entering sends 6 and leaving sends 7; a disabled button must send neither, or a mark
        // could show for a paste that cannot happen.
        mouse.enter ({ 5.0f, 5.0f });
        mouse.exit ({ 50.0f, 50.0f });
        EXPECT_EQ (rig.gridCommands, (enabled ? std::vector<int> { 6, 7 } : std::vector<int> {}));
    }
}

TEST (PageEditorActions, EditAndTempoOpenTheirDialogsWhenSet)
{
    struct Case
    {
        const char* name;
        bool editSet, tempoSet, loopRunning;
        int editCalls, tempoCalls;
        bool stopped;
    };

    // Stopping depends on the loop player alone: it is stopped even when no dialog is set, and a
    // player at rest gets no stop.
    const Case cases[] = {
        { "both set", true, true, false, 1, 1, false },
        { "none set", false, false, false, 0, 0, false },
        { "loop player running", true, true, true, 1, 1, true },
        { "running, no dialog", false, false, true, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (6, 1, "/music/loop.wav").toRawUTF8() } });
        auto& processor = rig.processor;
        int editCalls = 0, tempoCalls = 0, stops = 0;

        // Left unset otherwise, so the click also shows that a missing dialog does no harm.
        if (c.editSet)
            processor.showEditBoxDialog = [&editCalls] { ++editCalls; };
        if (c.tempoSet)
            processor.showChangeTempoDialog = [&tempoCalls] { ++tempoCalls; };

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        if (c.loopRunning)
        {
            processor.setPlayConfigDetails (0, 2, 44100.0, 256);
            processor.prepareToPlay (44100.0, 256);
            processor.loopPlayer.applyTempo (-1);
            // One block is rendered so that the published transport says running, which the next
            // line confirms before a button is pressed.
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
        }

        // Counts just the stops sent with value 1. It is removed right after the clicks, so a stop
        // sent during releaseResources below is not counted.
        const auto listener = PlayerEventBus::subscribe ([&stops] (PlayerEvent& event) {
            if (event.type == PlayerEvent::stopAll && event.value == 1)
                ++stops;
        });

        // Selected before activate, so both buttons come up enabled without a call to
        // updateButtons.
        testSupport::selectBoxes (rig.context, 0, 0, 0, 0);
        rig.editor.activate();
        ASSERT_FALSE (rig.editor.editBtn.isDisabled());
        ASSERT_FALSE (rig.editor.tempoBtn.isDisabled());
        rig.click (rig.editor.editBtn);
        rig.click (rig.editor.tempoBtn);
        PlayerEventBus::unsubscribe (listener);

        EXPECT_EQ (editCalls, c.editCalls);
        EXPECT_EQ (tempoCalls, c.tempoCalls);
        // The players announce their own stop on the same bus as well.
        EXPECT_EQ (stops > 0, c.stopped) << stops;
        EXPECT_TRUE (rig.gridCommands.empty());

        if (c.loopRunning)
            processor.releaseResources();
    }
}

//==============================================================================
TEST (PageEditorKeys, MappedKeysPressTheirButtonsAndAreAlwaysConsumed)
{
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int shift = juce::ModifierKeys::shiftModifier;

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        // Expected in both passes: a mapped key is consumed even while its button is disabled.
        bool handled;
        std::vector<int> commands; // with everything enabled
        int historyMove; // -1 undo, 1 redo, 0 none
    };

    // Letters work in either case. Delete accepts Shift but not Ctrl. Undo and redo also send
    // command 1, the one the Deselect button sends. The keys expected as false are left for JUCE
    // to offer to the parent components.
    const std::vector<Case> cases {
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), true, { 5 }, 0 },
        { "Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), true, { 5 }, 0 },
        { "Shift+Delete", juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (shift), 0), true, { 5 }, 0 },
        { "Ctrl+Delete", juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (ctrl), 0), false, {}, 0 },
        { "Ctrl+C", juce::KeyPress ('C', juce::ModifierKeys (ctrl), 0), true, { 2 }, 0 },
        { "Ctrl+c", juce::KeyPress ('c', juce::ModifierKeys (ctrl), 0), true, { 2 }, 0 },
        { "Ctrl+V", juce::KeyPress ('v', juce::ModifierKeys (ctrl), 0), true, { 4 }, 0 },
        { "Ctrl+X", juce::KeyPress ('X', juce::ModifierKeys (ctrl), 0), true, { 3 }, 0 },
        { "Ctrl+Z", juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0), true, { 1 }, -1 },
        { "Ctrl+Y", juce::KeyPress ('Y', juce::ModifierKeys (ctrl), 0), true, { 1 }, 1 },
        { "Ctrl+Shift+Z", juce::KeyPress ('Z', juce::ModifierKeys (ctrl | shift), 0), true, { 1 }, 1 },
        { "C alone", juce::KeyPress ('c'), false, {}, 0 },
        { "Ctrl+A", juce::KeyPress ('a', juce::ModifierKeys (ctrl), 0), false, {}, 0 },
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), false, {}, 0 },
    };

    for (const auto& c : cases)
    {
        for (const bool enabled : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (enabled ? " enabled" : " disabled"));
            pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
            auto& context = rig.context;
            rig.editor.activate();

            if (enabled)
            {
                testSupport::selectBoxes (context, 0, 0, 0, 0);
                context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };
                // Two snapshots and one undo leave a step on each side, so undo and redo can both
                // be tried from the same start.
                context.pushHistorySnapshot();
                context.pushHistorySnapshot();
                ASSERT_TRUE (context.undoHistory());
            }

            // Called after selection, clipboard and history are in place, since the keys follow
            // the state of their buttons.
            rig.editor.updateButtons();
            const auto undoBefore = context.history.canUndo(), redoBefore = context.history.canRedo();

            EXPECT_EQ (rig.editor.keyPressed (c.key), c.handled);
            EXPECT_EQ (rig.gridCommands, enabled ? c.commands : std::vector<int> {});

            // Nothing may move in the disabled pass. Enabled, Ctrl+Z uses up the one undo step, so
            // canUndo turns false while canRedo stays true; redo is the mirror image.
            const auto moved = ! enabled || c.historyMove == 0 ? 0 : c.historyMove;
            // One undo of two snapshots leaves one on each side; undo empties
            // the undo side, redo the redo side.
            EXPECT_EQ (context.history.canUndo(), moved == -1 ? false : undoBefore);
            EXPECT_EQ (context.history.canRedo(), moved == 1 ? false : redoBefore);
        }
    }
}
