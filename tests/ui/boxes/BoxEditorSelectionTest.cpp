/*
 * Follows a pad press from the Launchpad bus to an open editor, and checks which events the panel
 * must leave alone. A press emitted on the message thread takes effect before emit returns, so
 * those tests check right after rig.press. A press from another thread is only stored and is
 * picked up later by the panel's poll, so those tests run the message loop or count poll periods.
 * Each test reads the selection from the panel's fields, the visible editor and the "lastBoxNo"
 * setting, whose absence shows that nothing was ever selected.
 */
#include "BoxEditorRig.h"

//==============================================================================
TEST (BoxEditorSelection, AGridPressOpensTheEditorOfTheBoxType)
{
    struct Case
    {
        const char* name;
        const char* box;
        const char* shown;
        int type;
    };

    // A box without a type counts as type 0 and opens the empty editor. Types 4 and 42 have no
    // editor, yet they still become the selection with their own type number.
    const std::vector<Case> cases {
        { "empty", R"({"type": 0})", "empty", 0 },
        { "no type", R"({"name": "x"})", "empty", 0 },
        { "note", R"({"type": 1, "no": 49, "group": 1, "color": 14, "name": "CR 1"})", "note", 1 },
        { "stop", R"({"type": 3, "group": 2})", "stop", 3 },
        { "tempo", R"({"type": 7, "bpm": 128})", "tempo", 7 },
        { "program", R"({"type": 4})", "none", 4 },
        { "beat", R"({"type": 2, "id": 150, "group": 1, "data": {"g": [{"n": 36, "d": []}]}})", "beat", 2 },
        { "sample", R"({"type": 5, "id": 150})", "sample", 5 },
        { "loop", R"({"type": 6, "id": 150, "group": 1})", "loop", 6 },
        { "unknown type", R"({"type": 42})", "none", 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Box 150 is pad 21 of page 2.
        boxEditorTest::Rig rig ({ { 150, c.box } }, 2);
        // Box ids start at 1 and run on through pages of 64 pads, so this press means 2 * 64 + 21
        // + 1 = 150.
        rig.press (21);

        EXPECT_TRUE (rig.editor->active);
        EXPECT_EQ (rig.editor->boxIndex, 21);
        EXPECT_EQ (rig.editor->pageIndex, 2);
        EXPECT_EQ (rig.editor->selectedBoxId(), 150);
        EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 21);
        EXPECT_EQ (rig.editor->currentType, c.type);
        EXPECT_EQ (rig.shownEditor(), c.shown);
        // Compares the object pointers, not the contents: the panel must hold the project's own
        // box, because edits to a copy would never reach the project.
        EXPECT_TRUE (rig.editor->currentBox.getDynamicObject() == rig.box (150).getDynamicObject());
        EXPECT_TRUE (rig.editor->currentPage.getArray() == rig.context().projectData[boxEditorTest::ids::pages][2].getArray());
    }
}

TEST (BoxEditorSelection, EachEditorIsLoadedWithTheSelectedBox)
{
    // Boxes 1, 2 and 64 are pads 0, 1 and 63 of page 0, and box 512 is pad 63 of page 7 (7 * 64 +
    // 63 + 1).
    boxEditorTest::Rig rig ({ { 1, R"({"type": 7, "bpm": 133})" }, { 64, R"({"type": 3, "group": 4})" }, { 2, R"({"type": 1, "no": 60, "group": 3, "name": "SD"})" }, { 512, R"({"type": 0})" } });
    auto& editor = *rig.editor;

    rig.press (0);
    EXPECT_TRUE (editor.getTempoEditor().loaded);
    EXPECT_EQ (editor.getTempoEditor().tempo, 133);

    rig.press (63);
    EXPECT_FALSE (editor.getTempoEditor().loaded) << "closed before the next one opens";
    EXPECT_TRUE (editor.getStopEditor().loaded);
    EXPECT_EQ (editor.getStopEditor().boxIndex, 63);
    EXPECT_EQ (editor.getStopEditor().group, 4);

    rig.press (1);
    EXPECT_FALSE (editor.getStopEditor().loaded);
    EXPECT_TRUE (editor.getNoteEditor().loaded);
    EXPECT_EQ (editor.getNoteEditor().note, 60);
    EXPECT_EQ (editor.getNoteEditor().group, 3);

    // The page is read from the settings at the time of the press, so pad 63, which meant box 64
    // above, now means box 512.
    rig.context().settings.setProperty (boxEditorTest::ids::pageNo, 7, nullptr);
    rig.press (63);
    EXPECT_FALSE (editor.getNoteEditor().loaded);
    EXPECT_EQ (rig.shownEditor(), "empty");
    EXPECT_EQ (editor.getEmptyEditor().boxId, 512);
    EXPECT_EQ (editor.getEmptyEditor().page, 7);
    EXPECT_EQ (editor.getEmptyEditor().boxIndex, 63);

    // The same box again closes and reopens it.
    rig.context().settings.setProperty (boxEditorTest::ids::pageNo, 0, nullptr);
    rig.press (0);
    // Changes the box behind the open editor's back, so the editor can only show 90 if the second
    // press loads the box afresh.
    rig.box (1).getDynamicObject()->setProperty (boxEditorTest::ids::bpm, 90);
    rig.press (0);
    EXPECT_EQ (editor.getTempoEditor().tempo, 90);
    EXPECT_EQ (rig.shownEditor(), "tempo");
}

TEST (BoxEditorSelection, OtherEventsAndAClosedPanelChangeNothing)
{
    struct Case
    {
        const char* name;
        int kind;
        int pad;
        bool boxEdited;
        bool subscribed;
    };

    // The rows with pad 5 aim at box 6, a tempo box, so an event taken by mistake would open a
    // visible editor. Pads 64 and -1 lie just outside the valid range 0 to 63.
    const std::vector<Case> cases {
        { "release", LaunchpadEvent::padReleased, 5, true, true },
        { "top button", LaunchpadEvent::topButtonPressed, 5, true, true },
        { "side button", LaunchpadEvent::sideButtonPressed, 5, true, true },
        { "refresh", LaunchpadEvent::refreshAfterHistory, 5, true, true },
        { "ignored kind", LaunchpadEvent::ignored, 5, true, true },
        { "press while boxEdited is false", LaunchpadEvent::padPressed, 5, false, true },
        { "press after deactivate", LaunchpadEvent::padPressed, 5, true, false },
        { "pad outside the grid", LaunchpadEvent::padPressed, 64, true, true },
        { "negative pad", LaunchpadEvent::padPressed, -1, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 6, R"({"type": 7})" } });
        // Rig turns boxEdited on, so a row that needs it off has to override it after the rig is
        // made.
        rig.context().settings.setProperty (boxEditorTest::ids::boxEdited, c.boxEdited, nullptr);

        if (! c.subscribed)
            rig.editor->deactivate();

        rig.press (c.pad, c.kind);

        EXPECT_FALSE (rig.editor->active);
        // 100 is the value currentType holds while nothing is open. It can't be 0, which is the
        // type of an empty box.
        EXPECT_EQ (rig.editor->currentType, 100);
        EXPECT_EQ (rig.shownEditor(), "none");
        // Rig never writes this property, so finding it would mean that a press got as far as the
        // selection.
        EXPECT_FALSE (rig.context().settings.hasProperty (boxEditorTest::lastBoxNo));
    }
}

TEST (BoxEditorSelection, OtherEventsKeepAnOpenSelection)
{
    struct Case
    {
        const char* name;
        int kind;
        bool boxEdited;
    };

    // Unlike the test above, a box is open already, so these events must neither close it nor move
    // the selection.
    const std::vector<Case> cases {
        { "release", LaunchpadEvent::padReleased, true },
        { "side button", LaunchpadEvent::sideButtonPressed, true },
        { "top button release", LaunchpadEvent::topButtonReleased, true },
        { "press while boxEdited is false", LaunchpadEvent::padPressed, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The stop box is opened from pad 0 and the events name pad 5, the tempo box, so a wrong
        // switch would show in the index, the type and the visible editor.
        boxEditorTest::Rig rig ({ { 1, R"({"type": 3, "group": 2})" }, { 6, R"({"type": 7})" } });
        rig.press (0);
        ASSERT_EQ (rig.shownEditor(), "stop");
        rig.context().settings.setProperty (boxEditorTest::ids::boxEdited, c.boxEdited, nullptr);

        rig.press (5, c.kind);

        EXPECT_EQ (rig.editor->boxIndex, 0);
        EXPECT_EQ (rig.editor->currentType, 3);
        EXPECT_EQ (rig.shownEditor(), "stop");
        EXPECT_TRUE (rig.editor->getStopEditor().loaded);
        EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 0);
    }
}

TEST (BoxEditorSelection, APressFromAnotherThreadIsHandedOverWithoutAllocating)
{
    boxEditorTest::Rig rig ({ { 6, R"({"type": 7, "bpm": 140})" } });
    auto& bus = rig.context().launchpadEvents;

    // Warm the bus up on this thread: a first emission may set up thread-local state.
    std::size_t allocations = 1;
    std::thread audio ([&bus, &allocations] {
        // A release is ignored by the panel, so it warms the bus without leaving a press behind
        // that could be mistaken for the real one.
        bus.emit ({ LaunchpadEvent::padReleased, 5, 0, 0 });
        AllocationCounter counter;
        bus.emit ({ LaunchpadEvent::padPressed, 5, 127, 0 });
        // Replaces the starting value of 1, which would fail the check below if the thread never
        // got this far.
        allocations = counter.count();
    });
    // The count may only be read once the thread has ended. The join also makes sure the press was
    // emitted before the checks start.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    // The message loop has not run since the press, so the poll has had no chance to pick it up.
    EXPECT_FALSE (rig.editor->active) << "the selection happens on the message thread";
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.editor->active; }));
    EXPECT_EQ (rig.editor->boxIndex, 5);
    EXPECT_EQ (rig.shownEditor(), "tempo");
    EXPECT_EQ (rig.editor->getTempoEditor().tempo, 140);
    EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 5);
}

TEST (BoxEditorSelection, AHandedOverPressComesBeforeALaterGridPress)
{
    boxEditorTest::Rig rig ({ { 3, R"({"type": 3})" }, { 10, R"({"type": 7})" } });
    boxEditorTest::LastBoxNoRecorder recorder;
    // The last value alone would be 9 even if the first press were lost, so the whole sequence is
    // recorded.
    rig.context().settings.addListener (&recorder);

    std::thread audio ([&rig] { rig.context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 2, 127, 0 }); });
    audio.join();
    // No message loop runs between the two presses, so the one from the thread is still waiting
    // here. The panel has to take it first: in the other order box 3 would end up open although
    // pad 9 was pressed last.
    rig.press (9);

    // The recorder is declared after the rig and dies before it, so it must leave the settings
    // tree while both exist.
    rig.context().settings.removeListener (&recorder);
    EXPECT_EQ (recorder.values, (std::vector<int> { 2, 9 }));
    EXPECT_EQ (rig.editor->boxIndex, 9);
    EXPECT_EQ (rig.shownEditor(), "tempo");
}

TEST (BoxEditorSelection, AHandedOverPressNeverReachesAClosedOrDestroyedPanel)
{
    struct Case
    {
        const char* name;
        bool destroy;
    };

    for (const auto& c : { Case { "closed", false }, Case { "destroyed", true } })
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 6, R"({"type": 7})" } });
        std::thread audio ([&rig] { rig.context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 5, 127, 0 }); });
        audio.join();

        // The press is still waiting at this point because the message loop has not run. Rig's
        // destructor resets the editor too, which does nothing on a pointer that is already empty.
        if (c.destroy)
            rig.editor.reset();
        else
            rig.editor->deactivate();

        // Several polls of an open panel.
        boxEditorTest::PollPeriods periods;
        // Waits for counted timer ticks rather than a fixed time, so a slow machine can't let the
        // test pass before a poll could have run.
        ASSERT_TRUE (periods.wait (5));

        EXPECT_FALSE (rig.context().settings.hasProperty (boxEditorTest::lastBoxNo));

        if (! c.destroy)
        {
            EXPECT_FALSE (rig.editor->active);
            EXPECT_EQ (rig.shownEditor(), "none");

            // Opened again, the old press stays forgotten.
            rig.editor->subscribeEvents();
            // The same counter serves again, since wait counts on from the ticks reached so far.
            // Three periods give a stored press time to show up if closing had not dropped it.
            ASSERT_TRUE (periods.wait (3));
            EXPECT_FALSE (rig.editor->active);
        }
    }
}

TEST (BoxEditorSelection, DeactivatingClosesTheEditorAndForgetsTheBox)
{
    boxEditorTest::Rig rig ({ { 1, R"({"type": 1, "no": 40})" } });
    rig.press (0);
    ASSERT_EQ (rig.shownEditor(), "note");

    rig.editor->deactivate();
    EXPECT_FALSE (rig.editor->active);
    EXPECT_EQ (rig.editor->currentType, 100);
    EXPECT_FALSE (rig.editor->currentBox.isObject());
    EXPECT_FALSE (rig.editor->getNoteEditor().loaded);
    EXPECT_EQ (rig.shownEditor(), "none");
    EXPECT_EQ (rig.editor->launchpadListenerId, -1);
}

//==============================================================================
TEST (BoxEditorSelection, EachEditorIsMadeWhenABoxOfItsTypeFirstOpens)
{
    // Boxes 1 to 9 are pads 0 to 8 and cover the editor types plus a program box. Boxes 3 and 6
    // are both note boxes, to show that an editor is used again.
    boxEditorTest::Rig rig ({ { 1, R"({"type": 4})" },
                              { 2, R"({"type": 6, "id": 2, "group": 1})" },
                              { 3, R"({"type": 1, "no": 60, "group": 3, "name": "SD"})" },
                              { 4, R"({"type": 0})" },
                              { 5, R"({"type": 7, "bpm": 133})" },
                              { 6, R"({"type": 1, "no": 62, "group": 3, "name": "HH"})" },
                              { 7, R"({"type": 3, "group": 2})" },
                              { 8, R"({"type": 2, "id": 8, "group": 1, "data": {"g": [{"n": 36, "d": []}]}})" },
                              { 9, R"({"type": 5, "id": 9})" } });
    auto& editor = *rig.editor;

    // Reads the list of made editors instead of the getters, because a getter would make the
    // editor it is asked for.
    const auto builtNames = [&rig] {
        juce::StringArray names;
        for (auto* component : rig.editor->getBuiltEditors())
            names.add (boxEditorTest::Rig::editorName (*component));
        return names.joinIntoString (" ");
    };

    EXPECT_EQ (builtNames(), "") << "nothing is made before a box opens";
    EXPECT_EQ (editor.getNumChildComponents(), 0);

    // Each row: the pad pressed, the editor shown, and every editor made by
    // then in the stacking order.
    struct Case
    {
        int pad;
        const char* shown;
        const char* built;
    };

    // The press order differs from the stacking order on purpose: the loop editor is made first
    // but stays last in the list as others are put in before it. The second note box and the last
    // loop press add nothing.
    for (const auto& c : { Case { 0, "none", "" },
                           Case { 1, "loop", "loop" },
                           Case { 2, "note", "note loop" },
                           Case { 3, "empty", "empty note loop" },
                           Case { 4, "tempo", "empty tempo note loop" },
                           Case { 5, "note", "empty tempo note loop" },
                           Case { 6, "stop", "empty stop tempo note loop" },
                           Case { 7, "beat", "empty stop tempo note beat loop" },
                           Case { 8, "sample", "empty stop tempo note beat sample loop" },
                           Case { 1, "loop", "empty stop tempo note beat sample loop" } })
    {
        SCOPED_TRACE (juce::String (c.pad) + " " + c.shown);
        rig.press (c.pad);
        EXPECT_EQ (rig.shownEditor(), c.shown);
        EXPECT_EQ (builtNames(), c.built);

        // Made editors are the panel's children in the stacking order, each in the editors' area.
        const auto built = editor.getBuiltEditors();
        // Equal counts have to hold before the loop indexes both lists side by side.
        ASSERT_EQ ((size_t) editor.getNumChildComponents(), built.size());

        for (size_t i = 0; i < built.size(); ++i)
        {
            EXPECT_EQ (editor.getChildComponent ((int) i), built[i]);
            EXPECT_EQ (built[i]->getBounds(), juce::Rectangle<int> (0, 10, boxEditorTest::panelWidth,
                                                                    boxEditorTest::panelHeight - 50));
        }
    }

    // A made editor stays, hidden, once the panel closes, and follows the panel's size.
    editor.deactivate();
    EXPECT_EQ (rig.shownEditor(), "none");
    EXPECT_EQ (editor.getBuiltEditors().size(), 7u);
    // A height of 500 gives the hidden editors 450, so resizing has to reach them while they are
    // not shown.
    editor.setSize (300, 500);

    for (auto* component : editor.getBuiltEditors())
        EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (0, 10, 300, 450));
}
