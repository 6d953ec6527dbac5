/*
 * Checks the timeline panel as a whole: opening and closing, layout, project loads, the toolbar
 * and the child editors for length, transport and sample clips. Opening subscribes the panel to
 * modal events, starts the lanes' timer and the transport display and refreshes the solo and mute
 * strip; closing undoes the subscriptions and timers. Reinitialising is the common reset, reached
 * directly or through a modal event, and it clears clipboard, history and selection before play
 * goes back to the start marker. Some tests build a bare TimelineEditor to see its state before it
 * is opened, while the rest use PanelRig, which hands out an open panel.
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

/** The id the modal bus hands out next (ids count up and are never reused). */
int nextModalId (Context& context)
{
    // Subscribing is the only way used here to learn the counter, so every call uses up one id
    // itself. Two calls in a row give different answers, which the expected values below take into
    // account.
    const auto id = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});
    context.modalEvents.unsubscribe (id);
    return id + 1;
}

/** "timelineEdited" as stored: -1 absent, else 0 or 1. */
int storedEdited (const juce::ValueTree& settings)
{
    // Reading a property that is absent gives false, so presence is asked first; otherwise -1 and
    // 0 could not be told apart.
    return settings.hasProperty (ids::timelineEdited) ? ((bool) settings[ids::timelineEdited] ? 1 : 0) : -1;
}
} // namespace
} // namespace timelineEditorTest

TEST (TimelineEditorPanel, OpeningAndClosingMarkTheTimelineEditedWhenItMarksEdits)
{
    // With marking on, opening stores 1 and closing stores 0 whatever was there before. With
    // marking off the stored value is left as it was, including its absence.
    struct Case
    {
        bool marksEdited;
        int before; ///< "timelineEdited" before: -1 absent, 0 false, 1 true
        int afterActivate;
        int afterDeactivate;
    };

    const Case cases[] = {
        { true, -1, 1, 0 },
        { true, 0, 1, 0 },
        { true, 1, 1, 0 },
        { false, -1, -1, -1 },
        { false, 0, 0, 0 },
        { false, 1, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("marks ") + (c.marksEdited ? "on" : "off") + ", before " + juce::String (c.before));
        TsAudioProcessor processor;
        auto& settings = processor.getContext().settings;

        // The drag toggle decides whether opening and closing mark edits.
        TimelineEditor timeline (processor);
        timeline.editBtn.setSelected (c.marksEdited);

        // The constructor writes this property itself, so the starting value can only be set after
        // the editor is built.
        if (c.before == -1)
            settings.removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
        else
            settings.setProperty (timelineEditorTest::ids::timelineEdited, c.before == 1, nullptr);

        // Made visible by hand, because activate() does not do it. Closing does hide the panel,
        // which is checked further down.
        timeline.setVisible (true);

        timeline.activate();
        EXPECT_TRUE (timeline.active);
        EXPECT_TRUE (timeline.isVisible()) << "the controller panel shows it, not the activation";
        EXPECT_EQ (timelineEditorTest::storedEdited (settings), c.afterActivate);

        timeline.deactivate();
        EXPECT_FALSE (timeline.active);
        EXPECT_FALSE (timeline.isVisible());
        EXPECT_EQ (timelineEditorTest::storedEdited (settings), c.afterDeactivate);
    }
}

TEST (TimelineEditorPanel, MarksEditsUnlessToldOtherwise)
{
    TsAudioProcessor processor;
    // Removed before construction, so that the 1 found afterwards must come from the constructor.
    processor.getContext().settings.removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
    TimelineEditor timeline (processor);
    EXPECT_TRUE (timeline.editBtn.isSelected());
    EXPECT_EQ (timelineEditorTest::storedEdited (processor.getContext().settings), 1) << "written at construction";
    EXPECT_FALSE (timeline.active);
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
}

TEST (TimelineEditorPanel, SubscribesItsModalListenerOnceWhileOpen)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    TimelineEditor timeline (processor);

    const auto first = timelineEditorTest::nextModalId (context);
    timeline.activate();
    EXPECT_EQ (timeline.modalSubscriptionId, first);

    // Open again while open, and an explicit subscribe: the same listener.
    timeline.activate();
    timeline.subscribeEvents();
    EXPECT_EQ (timeline.modalSubscriptionId, first);
    // The panel holds the id first, and this probe uses first + 1 and so reports first + 2. A
    // second subscription by the panel would have made it first + 3.
    EXPECT_EQ (timelineEditorTest::nextModalId (context), first + 2);

    timeline.deactivate();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
    // A repeated unsubscribe is allowed and leaves the id at -1.
    timeline.unsubscribeEvents();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);

    // Reopened: a new subscription.
    const auto second = timelineEditorTest::nextModalId (context);
    timeline.activate();
    EXPECT_EQ (timeline.modalSubscriptionId, second);
}

TEST (TimelineEditorPanel, ConsumesNoKeyWithoutAShortcut)
{
    TsAudioProcessor processor;
    TimelineEditor timeline (processor);
    timeline.activate();

    // The letters need Ctrl to be shortcuts, and Ctrl+Q has no button. Returning false lets such
    // keys travel on, so that space, for instance, remains usable elsewhere.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('z'), juce::KeyPress ('c'),
                             juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress (juce::KeyPress::returnKey) })
        EXPECT_FALSE (timeline.keyPressed (key)) << key.getTextDescription();

    // Delete has a shortcut: its disabled button takes the key.
    EXPECT_TRUE (timeline.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}

TEST (TimelineEditorPanel, LaysOutItsChildrenAndToolbar)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();

    EXPECT_EQ (panel.timelineDnD.getBounds(), juce::Rectangle<int> (2, 90, 462, 530));
    EXPECT_EQ (panel.soloMuteButtons.getBounds(), juce::Rectangle<int> (42, 77, 393, 12));

    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (5, zet::Theme::key (zet::Theme::WidgetState::normal));
    // The width is measured on one button and expected of all seven, so the toolbar stays even
    // whatever the theme's metrics are. The height is the style's own plus its margin above and
    // below.
    const auto w = (int) panel.editBtn.getPreferredWidth();
    const auto h = (int) (style.height + 2.0f * style.marginY);
    ASSERT_GT (w, 0);

    struct Row
    {
        zet::Button* button;
        const char* tooltip;
        int icon, x;
        bool disabled;
    };

    // Buttons stand 28 pixels apart within a group and 32 between groups: 0, then 32, 60, 88 and
    // 116, then 148 and 176. Everything but the drag toggle starts disabled, because there is no
    // selection, clipboard or history yet.
    const Row rows[] = {
        { &panel.editBtn, "Drag clips from grid", 19, 0, false },
        { &panel.copyBtn, "Copy", 300, 32, true },
        { &panel.pasteBtn, "Paste", 301, 60, true },
        { &panel.cutBtn, "Cut", 302, 88, true },
        { &panel.delBtn, "Delete", 37, 116, true },
        { &panel.undoBtn, "Undo", 303, 148, true },
        { &panel.redoBtn, "Redo", 304, 176, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.tooltip);
        EXPECT_EQ (row.button->getBounds(), juce::Rectangle<int> (row.x, 8, w, h));
        EXPECT_EQ (row.button->getTooltip(), row.tooltip);
        EXPECT_EQ (row.button->icon, row.icon);
        EXPECT_TRUE (row.button->showIcon);
        EXPECT_EQ (row.button->variant, 5);
        EXPECT_EQ (row.button->isDisabled(), row.disabled);
        EXPECT_TRUE (row.button->isVisible());
        EXPECT_EQ (row.button->getParentComponent(), &panel);
    }

    EXPECT_TRUE (panel.editBtn.isSelected());
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
}

TEST (TimelineEditorPanel, HeadingBoxesFollowTheLaneCells)
{
    timelinePanelRig::PanelRig rig (16);
    const auto& panel = rig.panel();
    ASSERT_EQ (panel.laneHeadings.size(), 13);
    // One heading for the bar-number column, eight for the loop lanes and four for the sample
    // lanes, whose numbers start again at 1.
    EXPECT_EQ (panel.laneHeadings.joinIntoString (" "), "TIME 1 2 3 4 5 6 7 8 1 2 3 4");

    // Headings follow the 33 pixel lane pitch from x = 12: heading 9, the first sample lane, is at
    // 12 + 9 * 33 = 309. Each box is 30 wide, which leaves a gap of 3.
    const std::pair<int, juce::Rectangle<int>> cases[] = {
        { 0, { 12, 62, 30, 20 } },
        { 1, { 45, 62, 30, 20 } },
        { 8, { 276, 62, 30, 20 } },
        { 9, { 309, 62, 30, 20 } },
        { 12, { 408, 62, 30, 20 } },
    };

    for (const auto& [index, bounds] : cases)
        EXPECT_EQ (panel.headingBounds (index), bounds) << "heading " << index;
}

TEST (TimelineEditorPanel, OpenedLanesHaveTheArrangersGeometryAndFollow)
{
    timelinePanelRig::PanelRig rig (16);
    const auto& lanes = rig.lanes();

    EXPECT_FLOAT_EQ (lanes.geometry().barPitch, 33.0f);
    EXPECT_EQ (lanes.geometry().lanesHeight, 526);
    EXPECT_EQ (lanes.geometry().clipTopLimit, -1);
    EXPECT_EQ (lanes.geometry().clipBottomLimit, 528);
    EXPECT_EQ (lanes.geometry().dropZoneTop, -2);
    EXPECT_EQ (lanes.geometry().dropZoneHeight, 531);
    EXPECT_EQ (lanes.geometry().sampleDropZoneX, 302);
    EXPECT_EQ (lanes.geometry().sampleDropZoneWidth, 135);
    EXPECT_EQ (lanes.geometry().loopDropZoneWidth, 36);
    EXPECT_TRUE (lanes.view().isWheelEnabled());
    EXPECT_TRUE (lanes.isTimerRunning());
    EXPECT_TRUE (lanes.view().isTimelineActive());
}

TEST (TimelineEditorPanel, ReinitialisingPutsThePlayPositionOnTheStartMarker)
{
    // The play position takes the start marker as it is, while the first visible bar is a whole
    // bar limited to the bar count less 16. With 40 bars, start 30 shows bar 24 first and start
    // 10.5 shows bar 11. An inactive marker counts as bar 0.
    struct Case
    {
        int bars;
        bool startActive;
        double start;
        double playPosition;
        int firstVisibleBar;
    };

    const Case cases[] = {
        { 40, false, 30.0, 0.0, 0 },
        { 40, true, 10.0, 10.0, 10 },
        { 40, true, 30.0, 30.0, 24 },
        { 40, true, 10.5, 10.5, 11 },
        { 10, true, 5.0, 5.0, 0 },
        { 16, true, 3.0, 3.0, 0 },
        // A start beyond an int (casting it was undefined) is bar 0, as the players read it.
        { 40, true, 1.0e300, 0.0, 0 },
        { 40, true, 3.0e9, 0.0, 0 },
        { 40, true, -2.0, 0.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bars) + " bars, start " + std::to_string (c.start));
        timelinePanelRig::PanelRig rig (c.bars);
        rig.settings().setProperty (timelineEditorTest::ids::timelineStartActive, c.startActive, nullptr);
        rig.settings().setProperty (timelineEditorTest::ids::timelineStart, c.start, nullptr);
        // Moved away from the top so that an expected first bar of 0 shows a reset and not a view
        // nobody touched.
        timelineLanesRig::scrollbarOf (rig.lanes()).onScroll (3.0f * 33.0f); // where the last project left the view

        rig.panel().reinitializeProject();
        EXPECT_DOUBLE_EQ (rig.lanes().view().playPosition(), c.playPosition);
        EXPECT_EQ (rig.lanes().view().firstVisibleBar(), c.firstVisibleBar);
    }
}

TEST (TimelineEditorPanel, ReinitialisingEmptiesClipboardHistoryAndSelection)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.focus (0, 0);
    rig.panel().copyClips();
    // A clip pressed and, with the left button still down, a rubber band begun.
    testSupport::MouseDriver mouse (rig.lanes());
    mouse.press (timelinePanelRig::PanelRig::cell (0, 0));
    mouse.pressWith (timelinePanelRig::PanelRig::cell (3, 2), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (rig.lanes().dragState().isDragging());
    ASSERT_TRUE (rig.lanes().selection().rubberBand().active);
    // The step comes from copyClips. It makes the expected depth of 0 below mean that the history
    // was cleared.
    ASSERT_EQ (rig.undoDepth(), 1);

    rig.panel().reinitializeProject();
    EXPECT_TRUE (rig.context().timelineClipboard.empty());
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_FALSE (rig.lanes().selection().hasFocus());
    EXPECT_FALSE (rig.lanes().dragState().isDragging());
    EXPECT_FALSE (rig.lanes().selection().rubberBand().active);
    EXPECT_TRUE (rig.panel().undoBtn.isDisabled());
    EXPECT_TRUE (rig.panel().copyBtn.isDisabled());
}

TEST (TimelineEditorPanel, ModalListenerTakesProjectLoadsAndSavedSettingsOnly)
{
    struct Case
    {
        ModalTypes type;
        bool reinitialises;
    };

    const Case cases[] = {
        { ModalTypes::ProjectReloaded, true },
        { ModalTypes::SettingsSaved, true },
        { ModalTypes::SelectionChanged, false },
        { ModalTypes::OpenTimeline, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        timelinePanelRig::PanelRig rig (16);
        rig.loop (0, 0, 1, 1);
        rig.focus (0, 0);
        rig.panel().copyClips();

        rig.context().modalEvents.emit (c.type, {});
        // The clipboard serves as the probe: reinitialising empties it, so its state tells whether
        // the listener acted on the event.
        EXPECT_EQ (rig.context().timelineClipboard.empty(), c.reinitialises);

        // Closed, the panel no longer listens.
        rig.focus (0, 0);
        rig.panel().copyClips();
        rig.panel().deactivate();
        rig.context().modalEvents.emit (c.type, {});
        // This also shows that closing by itself keeps the clipboard.
        EXPECT_FALSE (rig.context().timelineClipboard.empty());
    }
}

TEST (TimelineEditorPanel, OpeningAndClosingDriveTheLanesAndTheStrip)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    EXPECT_NE (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_TRUE (panel.active);
    // A clip dragged onto the bar numbers: the panel takes it and deletes it.
    testSupport::MouseDriver mouse (rig.lanes());
    // Puts a clip at bar 5, drags it to x = 15 in the same row, and reports whether it was
    // deleted. The target y is 33 * 5 + 16 = 181, the middle of the row.
    const auto dragOut = [&] {
        rig.loop (5, 0, 1, 1);
        timelineLanesRig::dragFromTo (mouse, timelinePanelRig::PanelRig::cell (5, 0), { 15.0f, 33.0f * 5 + 16.0f });
        return rig.model().getLoopCell (5, 0) == 0;
    };
    ASSERT_TRUE (dragOut());

    // Set while the panel is open and not applied by that alone; the strip picks it up when the
    // panel is opened again.
    rig.settings().setProperty (timelineEditorTest::ids::muteGroup2, true, nullptr);
    panel.deactivate();
    EXPECT_EQ (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_FALSE (rig.lanes().isTimerRunning());
    EXPECT_FALSE (rig.lanes().view().isWheelEnabled());
    EXPECT_FALSE (dragOut()) << "closed: no one takes the dragged clip";
    // The refused drag left the clip in the arrangement, so it is removed by hand.
    ASSERT_TRUE (rig.model().clearLoopCell (5, 0));
    // Forced to true so that the false expected after opening can only come from the strip. Index
    // 1 belongs to muteGroup2, since the array counts from 0.
    rig.context().trackAudible[1] = true;

    panel.activate();
    EXPECT_NE (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_TRUE (rig.lanes().isTimerRunning());
    EXPECT_TRUE (panel.soloMuteButtons.muteButtons[1]->isSelected());
    EXPECT_FALSE (rig.context().trackAudible[1].load()) << "opening refreshes the strip and applies it";
}

TEST (TimelineEditorPanel, DragToggleFlipsTimelineEdited)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    ASSERT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);

    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_FALSE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);
    EXPECT_FALSE (panel.editBtn.isSelected());

    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);
    EXPECT_TRUE (panel.editBtn.isSelected());

    // The toggle button is still selected here while the setting is gone. The click stores true,
    // which shows that it flips the stored value and does not follow the button's look.
    rig.settings().removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]) << "missing reads as false";
}

TEST (TimelineEditorPanel, UsedLengthReachesTheLastBarInUse)
{
    struct Case
    {
        const char* name;
        std::function<void (timelinePanelRig::PanelRig&)> fill;
        int used;
    };

    // The result is a count of bars, one more than the index of the last used bar. A loop box
    // counts with its own length: box 5 at bar 20 gives 24 even when stopped after two bars. A
    // sample item takes one bar, so bar 30 gives 31, and the furthest end wins.
    const Case cases[] = {
        { "empty", [] (timelinePanelRig::PanelRig&) {}, 0 },
        { "a four-bar loop box over four bars at bar 20", [] (timelinePanelRig::PanelRig& rig) { rig.loop (20, 0, 5, 4); }, 24 },
        { "a four-bar loop box stopped after two bars", [] (timelinePanelRig::PanelRig& rig) { rig.loop (20, 0, 5, 2); }, 24 },
        { "a one-bar loop box running to the end", [] (timelinePanelRig::PanelRig& rig) {
             // A length of 40 from bar 25 would reach past the 32 bars, and the used length stops
             // at 32. The cell is written straight to the model, so the lanes are brought up to
             // date by the call that follows.
             EXPECT_TRUE (rig.model().setLoopCell (25, 1, 1, 40));
             rig.lanes().updateWarnings (true);
         },
          32 },
        { "a sample item at bar 30", [] (timelinePanelRig::PanelRig& rig) { rig.sample (30, 9, 10); }, 31 },
        { "the later of two", [] (timelinePanelRig::PanelRig& rig) { rig.loop (3, 0, 1, 1); rig.sample (7, 8, 10); }, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto boxes = timelineLanesRig::defaultBoxes();
        boxes.push_back ({ 5, R"({"id": 5, "type": 6, "group": 1, "length": 4, "name": "Four"})" });
        timelinePanelRig::PanelRig rig (32, boxes);
        c.fill (rig);
        EXPECT_EQ (rig.panel().usedLength(), c.used);
    }
}

TEST (TimelineEditorPanel, ARightClickOnOneSampleClipOpensItsDialogInTheWidgetOverlay)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.sample (2, 8, 10, 90);
    auto& panel = rig.panel();
    auto& overlay = rig.window->overlay;

    const auto rightClick = [&rig] (int bar, int lane) {
        // Cleared first, so that the right click acts on this one clip and not on a selection left
        // from the step before.
        rig.lanes().clearSelection();
        testSupport::MouseDriver mouse (rig.lanes());
        const auto at = timelinePanelRig::PanelRig::cell (bar, lane);
        mouse.pressWith (at, juce::ModifierKeys::rightButtonModifier);
        mouse.release (at);
    };

    rig.focus (2, 8);
    EXPECT_FALSE (overlay.isVisible()) << "a left click selects only";
    // The panel has no overlay pointer until a dialog is first opened.
    EXPECT_EQ (panel.widgetOverlay, nullptr);

    rightClick (0, 0);
    EXPECT_FALSE (overlay.isVisible()) << "a loop clip";

    rightClick (2, 8);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (panel.widgetOverlay, &overlay);
    EXPECT_EQ (panel.sampleEdit.getParentComponent(), &overlay);
    // The dialog takes over the velocity the clip was placed with, 90 in this test.
    EXPECT_EQ (panel.sampleEdit.velocity, 90);
    EXPECT_FALSE (panel.delBtn.isDisabled()) << "the buttons follow the selection";

    overlay.close();
    // Whichever way the overlay is closed, the panel hears of it here: the selection goes and
    // Delete is disabled along with it.
    EXPECT_FALSE (rig.lanes().selection().hasFocus()) << "closing clears the selection";
    EXPECT_TRUE (panel.delBtn.isDisabled());
}

TEST (TimelineEditorPanel, PlacesTheLengthEditorAndTheTransportAndOpensThem)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    EXPECT_EQ (panel.lenEdit.getBounds(), juce::Rectangle<int> (210, 5, 140, 29));
    // Centred on a width of 466: 233 - 85 = 148 for a width of 171.
    EXPECT_EQ (panel.timelinePlayer.getBounds(), juce::Rectangle<int> (466 / 2 - 85, 630, 171, 29));
    EXPECT_EQ (panel.lenEdit.getParentComponent(), &panel);
    EXPECT_EQ (panel.timelinePlayer.getParentComponent(), &panel);
    EXPECT_EQ (panel.sampleEdit.getParentComponent(), nullptr) << "the dialog lives in the overlay only";

    EXPECT_TRUE (panel.lenEdit.active);
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "16");
    EXPECT_TRUE (panel.timelinePlayer.active);
    EXPECT_TRUE (panel.timelinePlayer.isTimerRunning());
    EXPECT_NE (panel.timelinePlayer.positionSubscriptionId, -1);
    EXPECT_EQ (panel.lenEdit.getUsedLength(), 0);

    panel.deactivate();
    EXPECT_FALSE (panel.lenEdit.active);
    EXPECT_FALSE (panel.timelinePlayer.active);
    EXPECT_FALSE (panel.timelinePlayer.isTimerRunning());
    EXPECT_EQ (panel.timelinePlayer.positionSubscriptionId, -1);
}

TEST (TimelineEditorPanel, LengthChangesUndoAndProjectLoadsRefreshTheLengthEditor)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    rig.loop (0, 0, 1, 1);

    // Resizing records a history step before it changes the length, which is why undo becomes
    // available and can bring back 16 bars.
    panel.lenEdit.resizeTimeline (20);
    EXPECT_EQ (rig.model().getNumBars(), 20);
    EXPECT_EQ (rig.lanes().barCount(), 20) << "the lanes rebuilt";
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");
    EXPECT_FALSE (panel.undoBtn.isDisabled());

    EXPECT_TRUE (rig.ctrlKey ('z'));
    EXPECT_EQ (rig.model().getNumBars(), 16);
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "16");

    EXPECT_TRUE (rig.ctrlKey ('y'));
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");

    // A project load puts the field back on the project's length.
    panel.lenEdit.lengthField.editor.setText ("77", false);
    rig.context().modalEvents.emit (ModalTypes::ProjectReloaded, {});
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");
    EXPECT_EQ (rig.undoDepth(), 0);
}

TEST (TimelineEditorPanel, TransportActionsDriveThePlayerAndTheLanes)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    auto& settings = rig.settings();
    timelineLanesRig::PlayerEventLog log;

    // The players answer with events of their own; the action's event is among what the bus carries.
    const auto sent = [&log] (const std::string& event) {
        return std::find (log.events.begin(), log.events.end(), event) != log.events.end();
    };

    // The callbacks are called directly, in place of clicks on the transport buttons.
    panel.timelinePlayer.onPlay();
    EXPECT_TRUE (sent ("1 1 0 0 0"));

    log.events.clear();
    // A position between two bars, to show that pausing keeps the fraction and does not round to a
    // bar.
    rig.lanes().setPlayPosition (3.5);
    panel.timelinePlayer.onPause();
    EXPECT_TRUE (sent ("3 1 0 0 0"));
    EXPECT_FALSE (sent ("1 1 0 0 0"));
    EXPECT_TRUE ((bool) settings[timelineEditorTest::ids::timelineTempStartActive]);
    EXPECT_DOUBLE_EQ ((double) settings[timelineEditorTest::ids::timelineTempStart], 3.5);

    // The log is emptied before each action. Pause and stop send the same event text, so without
    // this the one from pausing would satisfy the check for stopping.
    log.events.clear();
    settings.setProperty (timelineEditorTest::ids::timelineStartActive, true, nullptr);
    settings.setProperty (timelineEditorTest::ids::timelineStart, 6, nullptr);
    panel.timelinePlayer.onStop();
    EXPECT_TRUE (sent ("3 1 0 0 0"));
    // Stop returns to the start marker, bar 6, and drops the temporary start at 3.5 that pausing
    // had stored. Were it kept, the next play could resume from there.
    EXPECT_DOUBLE_EQ (rig.lanes().view().playPosition(), 6.0);
    EXPECT_FALSE ((bool) settings[timelineEditorTest::ids::timelineTempStartActive]);

    // A bar picked in the lanes' cue strip shows in the read-out.
    testSupport::MouseDriver mouse (rig.lanes());
    mouse.click ({ 30.0f, 33.0f * 9 + 16.0f }); // the cue strip of the bar-number column, bar 9
    ASSERT_DOUBLE_EQ (rig.lanes().view().playPosition(), 9.0);
    EXPECT_DOUBLE_EQ (panel.timelinePlayer.position, 9.0);
    // Positions count from 0 and the read-out from 1, so position 9.0 is shown as bar 10, beat 1.
    EXPECT_EQ (panel.timelinePlayer.getPositionText(), "10:1:00");
}
