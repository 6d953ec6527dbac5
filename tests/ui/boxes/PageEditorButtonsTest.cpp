/*
 * Checks how the page editor's buttons look, when they are enabled and how a selection change
 * reaches them. The availability test writes the selection, clipboard and history straight into
 * the context, calls updateButtons() and compares the names of the enabled buttons. The last two
 * tests go through the modal event bus instead, so there the refresh has to come from the editor's
 * own listener, and the message loop must run before its effect can be seen.
 */
#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorButtons, TwelveButtonsWithTextIconAndOneTooltip)
{
    // The rig does not call activate(), so the disabled states below are those of a new editor.
    // Undo and Redo are enabled here although no edit has been recorded.
    pageEditorTest::Rig rig;
    auto& e = rig.editor;

    struct Case
    {
        zet::Button& button;
        const char* text;
        int icon;
        bool disabledAtFirst;
    };

    const std::vector<Case> cases {
        { e.editBtn, "Edit", 4, true },
        { e.copyBtn, "Copy", 300, false },
        { e.pasteBtn, "Paste", 301, false },
        { e.cutBtn, "Cut", 302, false },
        { e.delBtn, "Delete", 37, false },
        { e.sampleBtn, "Sample", 228, true },
        { e.loopBtn, "Loop", 18, true },
        { e.tempoBtn, "Tempo", 308, true },
        { e.deselectBtn, "Deselect", 9, false },
        { e.undoBtn, "Undo", 303, false },
        { e.redoBtn, "Redo", 304, false },
        { e.saveMetaBtn, "Save Meta", 314, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.text, c.text);
        EXPECT_EQ (c.button.icon, c.icon);
        EXPECT_TRUE (c.button.showIcon);
        EXPECT_EQ (c.button.variant, 11);
        EXPECT_TRUE (c.button.isVisible());
        EXPECT_EQ (c.button.getParentComponent(), &e);
        EXPECT_EQ (c.button.isDisabled(), c.disabledAtFirst);
        // Comparing addresses picks out the single button that has a tooltip; the other eleven
        // must return an empty string.
        EXPECT_EQ (c.button.getTooltip(), &c.button == &e.saveMetaBtn ? "Save metadata to all selected audio files" : "");
    }

    for (auto* panel : { &e.editPanel, &e.convertPanel, &e.actionsPanel, &e.filePanel })
    {
        EXPECT_EQ (panel->variant, 7);
        EXPECT_TRUE (panel->isVisible());
    }

    EXPECT_NE (e.modalListenerId, -1);
}

TEST (PageEditorButtons, AvailabilityFollowsSelectionClipboardAndHistory)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, juce::String>> boxes; // id, JSON
        int left, top, right, bottom; // -1: no selection
        bool selectionFlag;
        bool clipboard;
        int page;
        // The names come in the order of Rig::buttons(), joined by ", ", so a changed button order
        // there breaks these strings.
        const char* enabled;
    };

    using pageEditorTest::boxJson;
    const juce::String wav = "/music/kick.wav";
    const juce::String mp3 = "/music/kick.mp3";

    // The bounds include both ends: 0, 0, 0, 0 is the one cell of box 1, while 0, 0, 1, 1 also
    // takes in boxes 2 and 9 but not 3. Ids run on over the pages in blocks of 64, so 65 is the
    // first cell of page 1 and counts as selected once that page is showing. Paste and Deselect
    // need no box at all, a box with an error can just be deleted, and Save Meta needs a WAV file.
    const std::vector<Case> cases {
        { "no selection", { { 1, boxJson (5, 1, wav) } }, -1, -1, -1, -1, false, true, 0, "" },
        { "flag without bounds", { { 1, boxJson (5, 1, wav) } }, -1, -1, -1, -1, true, true, 0, "Paste, Deselect" },
        { "empty boxes with a clipboard", {}, 0, 0, 1, 1, true, true, 0, "Paste, Deselect" },
        { "empty boxes, an error box of type 0", { { 2, "{\"type\": 0, \"error\": true}" } }, 0, 0, 1, 1, true, true, 0, "Paste, Delete, Deselect" },
        { "an error loop alone", { { 1, boxJson (6, 1, wav, true) } }, 0, 0, 0, 0, true, false, 0, "Delete, Deselect" },
        { "a note box", { { 1, "{\"type\": 1, \"no\": 36}" } }, 0, 0, 0, 0, true, false, 0, "Copy, Cut, Delete, Deselect" },
        { "a WAV sample", { { 1, boxJson (5, 1, wav) } }, 0, 0, 0, 0, true, false, 0, "Edit, Copy, Cut, Delete, Loop, Deselect, Save Meta" },
        { "a WAV loop", { { 9, boxJson (6, 9, wav) } }, 0, 0, 1, 1, true, false, 0, "Edit, Copy, Cut, Delete, Sample, Tempo, Deselect, Save Meta" },
        { "an MP3 sample", { { 1, boxJson (5, 1, mp3) } }, 0, 0, 0, 0, true, false, 0, "Edit, Copy, Cut, Delete, Loop, Deselect" },
        { "a sample outside the rectangle", { { 3, boxJson (5, 3, wav) } }, 0, 0, 1, 1, true, false, 0, "Deselect" },
        { "a sample on another page", { { 65, boxJson (5, 65, wav) } }, 0, 0, 0, 0, true, false, 0, "Deselect" },
        { "the same on its page", { { 65, boxJson (5, 65, wav) } }, 0, 0, 0, 0, true, false, 1, "Edit, Copy, Cut, Delete, Loop, Deselect, Save Meta" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::pair<int, const char*>> boxes;

        // The reference binds to the strings inside cases, which outlive the rig, so the raw
        // pointers taken from them stay valid.
        for (const auto& [id, json] : c.boxes)
            boxes.emplace_back (id, json.toRawUTF8());

        pageEditorTest::Rig rig (boxes);
        auto& context = rig.context;
        // The page goes in before activate(), which is where the editor reads it into pageNo.
        context.settings.setProperty (pageEditorTest::ids::pageNo, c.page, nullptr);
        rig.editor.activate();

        context.selectionActive = c.selectionFlag;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;

        // This has to follow activate(), which empties the clipboard's box list; filled earlier,
        // it would be gone and Paste would stay disabled. One empty object is enough, as the
        // content is not looked at.
        if (c.clipboard)
            context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };

        rig.editor.updateButtons();
        // Activation has also emptied the history, which is why no expected list names Undo or
        // Redo.
        EXPECT_EQ (rig.enabledButtons(), c.enabled);

        // The history alone decides Undo and Redo.
        context.pushHistorySnapshot();
        rig.editor.updateButtons();
        EXPECT_FALSE (rig.editor.undoBtn.isDisabled());
        EXPECT_TRUE (rig.editor.redoBtn.isDisabled());
    }
}

TEST (PageEditorButtons, SelectionChangesRefreshTheButtonsOneMillisecondLater)
{
    struct Case
    {
        const char* name;
        ModalTypes code;
        bool fromAnotherThread;
        bool refreshed;
    };

    const Case cases[] = {
        { "selection changed", ModalTypes::SelectionChanged, false, true },
        { "from another thread", ModalTypes::SelectionChanged, true, true },
        { "another code", ModalTypes::BoxContentsChanged, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
        rig.editor.activate();
        ASSERT_TRUE (rig.editor.copyBtn.isDisabled());
        // With the note box selected, Copy turns enabled at the next refresh, so that one button
        // shows whether a refresh took place.
        testSupport::selectBoxes (rig.context, 0, 0, 0, 0);

        if (c.fromAnotherThread)
            std::thread ([&rig, &c] { rig.context.modalEvents.emit (c.code, {}); }).join();
        else
            rig.context.modalEvents.emit (c.code, {});

        EXPECT_TRUE (rig.editor.copyBtn.isDisabled()) << "not at once";
        // A refresh that is due ends the wait as soon as it happens, so the 30 seconds are just an
        // upper limit. The case without a refresh has to sit out its whole time, hence the short
        // 100 ms.
        const auto refreshed = testSupport::runMessageLoopUntil ([&rig] { return ! rig.editor.copyBtn.isDisabled(); }, c.refreshed ? 30000 : 100);
        EXPECT_EQ (refreshed, c.refreshed);
    }
}

TEST (PageEditorButtons, ARefreshNeverReachesADestroyedEditor)
{
    for (const bool fromAnotherThread : { false, true })
    {
        SCOPED_TRACE (fromAnotherThread ? "posted" : "timer started");
        TsAudioProcessor processor;
        auto& context = processor.getContext();
        // Held by pointer, not in a Rig, so that the editor can be destroyed while its processor
        // and the bus live on.
        auto editor = std::make_unique<PageEditor> (processor);
        const auto listeners = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});

        if (fromAnotherThread)
            std::thread ([&context] { context.modalEvents.emit (ModalTypes::SelectionChanged, {}); }).join();
        else
            context.modalEvents.emit (ModalTypes::SelectionChanged, {});

        // The refresh is still pending at this point, as a posted message or a started timer,
        // because the message loop has not run since the event.
        editor.reset();
        EXPECT_TRUE (testSupport::deliverPosted());
        // The condition is never met, so the loop runs for the full 20 ms and a timer of one
        // millisecond would have time to fire.
        testSupport::runMessageLoopUntil ([] { return false; }, 20);

        // The editor left the bus: only the test's own listener is still called.
        int calls = 0;
        context.modalEvents.unsubscribe (listeners);
        context.modalEvents.subscribe ([&calls] (ModalTypes, const juce::var&) { ++calls; });
        context.modalEvents.emit (ModalTypes::SelectionChanged, {});
        EXPECT_EQ (calls, 1);
    }
}
