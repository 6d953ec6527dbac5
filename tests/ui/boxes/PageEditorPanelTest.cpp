/*
 * Checks what activate() and deactivate() do to the state the editor shares with the context.
 * Session starts with a filled clipboard and a history that can go both ways, so anything
 * activation clears shows up as a change. The page number is read from the settings at activation
 * and kept in the editor.
 */
#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorPanel, ActivationStartsAFreshSession)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    std::vector<int> modalCodes;
    // Subscribed after Session is built, so the snapshots and the undo in its constructor are not
    // recorded.
    const auto id = context.modalEvents.subscribe ([&modalCodes] (ModalTypes type, const juce::var&) {
        modalCodes.push_back ((int) type);
    });

    EXPECT_FALSE (session.editor.active);
    session.editor.activate();

    EXPECT_TRUE (session.editor.active);
    EXPECT_TRUE (context.clipboardBoxes.empty());
    EXPECT_FALSE (context.history.canUndo());
    EXPECT_FALSE (context.history.canRedo());
    EXPECT_TRUE (modalCodes.empty()) << "emptying the history announces nothing";

    // Only the clipboard's box list goes; the rest of the clipboard stays.
    EXPECT_EQ (context.clipboardSlots.size(), 2u);
    EXPECT_EQ (context.clipboardWidth, 1);

    // The listener refers to modalCodes, which is destroyed before the session, so it has to leave
    // the bus first.
    context.modalEvents.unsubscribe (id);
}

TEST (PageEditorPanel, ActivationCachesThePageNumber)
{
    struct Case
    {
        const char* name;
        juce::var stored; ///< void: the key is absent
        int cached;
    };

    // Pages 0 to 7 are valid and text is converted; a number outside that range becomes 0 and is
    // not clamped, so 8 gives 0 and not 7.
    const Case cases[] = {
        { "absent", juce::var(), 0 },
        { "first page", 0, 0 },
        { "page 3", 3, 3 },
        { "last page", 7, 7 },
        { "as text", "5", 5 },
        { "past the last", 8, 0 },
        { "negative", -1, 0 },
    };

    TsAudioProcessor processor;
    auto& settings = processor.getContext().settings;
    PageEditor editor (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One editor serves all the cases, and 99 is a value none of them expects. Without it, a
        // run that failed to write the page could pass on the previous case's 0.
        editor.pageNo = 99;

        if (c.stored.isVoid())
            settings.removeProperty (pageEditorTest::ids::pageNo, nullptr);
        else
            settings.setProperty (pageEditorTest::ids::pageNo, c.stored, nullptr);

        editor.activate();
        EXPECT_EQ (editor.pageNo, c.cached);
    }
}

TEST (PageEditorPanel, DeactivationEndsTheSessionAndKeepsTheClipboard)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    session.editor.activate();
    // Filled after activation, which would otherwise have emptied it.
    context.clipboardBoxes = { juce::var (7) };

    session.editor.deactivate();
    EXPECT_FALSE (session.editor.active);
    EXPECT_EQ (context.clipboardBoxes.size(), 1u);
}

TEST (PageEditorPanel, ActivationDisablesUndoAndRedoUntilTheNextEdit)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    // Session's three snapshots and one undo leave steps in both directions, so both buttons must
    // be enabled before activation can be seen to disable them.
    session.editor.updateButtons();
    ASSERT_FALSE (session.editor.undoBtn.isDisabled());
    ASSERT_FALSE (session.editor.redoBtn.isDisabled());

    session.editor.activate();
    EXPECT_TRUE (session.editor.undoBtn.isDisabled());
    EXPECT_TRUE (session.editor.redoBtn.isDisabled());

    // One new snapshot gives a step to undo and none to redo.
    context.pushHistorySnapshot();
    session.editor.updateButtons();
    EXPECT_FALSE (session.editor.undoBtn.isDisabled());
    EXPECT_TRUE (session.editor.redoBtn.isDisabled());
}
