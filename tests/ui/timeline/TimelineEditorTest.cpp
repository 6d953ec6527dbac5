/*
 * Drives the timeline panel through its life and its input: opening and closing, layout,
 * reinitialising, toolbar, shortcuts, undo, length, transport and what it paints. A rig places
 * clips, the test then acts through a key, a click, a direct call or an event on the modal bus,
 * and reads the outcome from the settings, the clipboard, the undo history, the lanes or rendered
 * pixels. Shortcuts act through the toolbar buttons, so tests that change clips or history
 * directly call updateButtons() before they send keys. A history snapshot is taken before the edit
 * it is meant to undo.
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
    // The probe uses up an id itself, so the answer holds only until the next subscription. If the
    // bus hands out 7 here, the result is 8; a second call then gets 8 and returns 9.
    const auto id = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});
    context.modalEvents.unsubscribe (id);
    return id + 1;
}

/** "timelineEdited" as stored: -1 absent, else 0 or 1. */
int storedEdited (const juce::ValueTree& settings)
{
    // Presence is asked first because a missing property would read as false and could not be told
    // from a stored 0.
    return settings.hasProperty (ids::timelineEdited) ? ((bool) settings[ids::timelineEdited] ? 1 : 0) : -1;
}
} // namespace
} // namespace timelineEditorTest

// Opening stores true and closing stores false while the toggle is on, whatever was stored before.
// With the toggle off both leave the property as it was, even when it is absent.
TEST (TimelineEditorPanel, OpeningAndClosingMarkTheTimelineEditedWhenItMarksEdits)
{
    struct Case
    {
        bool marksEdited;
        int before; ///< "timelineEdited" before: -1 absent, 0 false, 1 true
        int afterActivate;
        int afterDeactivate;
    };

    // The upper three rows end the same way from each starting state; the lower three keep their
    // starting state throughout.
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
        // A new processor for each case, so nothing stored by the case before is carried over.
        TsAudioProcessor processor;
        auto& settings = processor.getContext().settings;

        // The drag toggle decides whether opening and closing mark edits.
        TimelineEditor timeline (processor);
        timeline.editBtn.setSelected (c.marksEdited);

        // The starting state has to be written after the panel is built, because the constructor
        // stores "timelineEdited" itself and would overwrite it.
        if (c.before == -1)
            settings.removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
        else
            settings.setProperty (timelineEditorTest::ids::timelineEdited, c.before == 1, nullptr);

        // Shown by hand, so that the panel being hidden after deactivate() can be put down to
        // deactivate().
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
    // Removed before the panel exists, so the 1 found below can only have been written during
    // construction.
    processor.getContext().settings.removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
    TimelineEditor timeline (processor);
    EXPECT_TRUE (timeline.editBtn.isSelected());
    EXPECT_EQ (timelineEditorTest::storedEdited (processor.getContext().settings), 1) << "written at construction";
    EXPECT_FALSE (timeline.active);
    // -1 means no subscription: building the panel does not yet make it listen, activate() does.
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
}

// Counts subscriptions through the ids of the bus, since a second listener would show up as a
// skipped id.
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
    // The panel took first and this probe takes first + 1, hence the result first + 2. A second
    // subscription in between would have made it first + 3.
    EXPECT_EQ (timelineEditorTest::nextModalId (context), first + 2);

    timeline.deactivate();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);
    // Unsubscribing a panel that no longer listens has to leave the id at -1.
    timeline.unsubscribeEvents();
    EXPECT_EQ (timeline.modalSubscriptionId, -1);

    // Reopened: a new subscription.
    const auto second = timelineEditorTest::nextModalId (context);
    timeline.activate();
    EXPECT_EQ (timeline.modalSubscriptionId, second);
}

// A key the panel does not consume goes on to its parent component, so false matters here as much
// as true does for a shortcut.
TEST (TimelineEditorPanel, ConsumesNoKeyWithoutAShortcut)
{
    TsAudioProcessor processor;
    TimelineEditor timeline (processor);
    timeline.activate();

    // Plain z and c are among the keys because they are shortcuts only together with Ctrl.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress ('z'), juce::KeyPress ('c'),
                             juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress (juce::KeyPress::returnKey) })
        EXPECT_FALSE (timeline.keyPressed (key)) << key.getTextDescription();

    // Delete has a shortcut: its disabled button takes the key.
    EXPECT_TRUE (timeline.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}

//==============================================================================
namespace timelineEditorTest
{
namespace
{

/** The boxes of the pixel tests: loop 1 (no audio: "No sample assigned"),
    loop 3 at 100 BPM against the project's 120, sample 10.
*/
std::vector<std::pair<int, const char*>> pixelBoxes()
{
    // Group 1 and group 3 put the loops into lanes 0 and 2 in the tests below. Box 10 has no tempo
    // of its own.
    return {
        { 1, R"({"id": 1, "type": 6, "group": 1, "length": 1, "name": "Broken"})" },
        { 3, R"({"id": 3, "type": 6, "group": 3, "length": 1, "name": "Slow", "bpm": 100, "color": 20})" },
        { 10, R"({"id": 10, "type": 5, "name": "Clap", "color": 12})" },
    };
}

juce::Image render (TimelineEditor& panel)
{
    return testSupport::renderComponent (panel);
}

/** The colour of the warning box's inside: the notice fill with the
    severity colour over it at alpha 0x1A.
*/
juce::Colour warningFill (bool isError)
{
    // Has to be called while the theme of the rendered image is still set, since the colours come
    // from the current theme. The tint is 26 parts in 255.
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.noticeBackgroundColor.overlaidWith ((isError ? theme.errorColor : theme.warningColor).withAlpha ((juce::uint8) 0x1A));
}

juce::Image sideBySide (const juce::Image& left, const juce::Image& right)
{
    // The left image starts at x 0 and the right one directly at the left one's width, without a
    // gap. Areas neither of them covers stay transparent.
    juce::Image image (juce::Image::ARGB, left.getWidth() + right.getWidth(), juce::jmax (left.getHeight(), right.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.drawImageAt (left, 0, 0);
    g.drawImageAt (right, left.getWidth(), 0);
    return image;
}
} // namespace
} // namespace timelineEditorTest

// The rig is built without clips, so this also fixes how the toolbar looks when there is nothing
// to copy, paste, delete or undo.
TEST (TimelineEditorPanel, LaysOutItsChildrenAndToolbar)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();

    EXPECT_EQ (panel.timelineDnD.getBounds(), juce::Rectangle<int> (2, 90, 462, 530));
    EXPECT_EQ (panel.soloMuteButtons.getBounds(), juce::Rectangle<int> (42, 77, 393, 12));

    // The expected button size is taken from the theme's style 5, the variant the buttons are
    // checked for below, and not written as a number. The height includes the margin twice, above
    // and below: a style height of 24 with a margin of 2 would give 28.
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (5, zet::Theme::key (zet::Theme::WidgetState::normal));
    const auto w = (int) panel.editBtn.getPreferredWidth();
    const auto h = (int) (style.height + 2.0f * style.marginY);
    // A width of 0 would let the bounds checks pass for buttons that cannot be seen.
    ASSERT_GT (w, 0);

    struct Row
    {
        zet::Button* button;
        const char* tooltip;
        int icon, x;
        bool disabled;
    };

    // Within a group the buttons are 28 pixels apart, between groups 32: the toggle at 0, the clip
    // buttons at 32, 60, 88 and 116, the history buttons at 148 and 176. Only the drag toggle is
    // enabled at first.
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

// One heading for the time column, eight for the loop lanes and four for the sample lanes, whose
// numbers start at 1 again.
TEST (TimelineEditorPanel, HeadingBoxesFollowTheLaneCells)
{
    timelinePanelRig::PanelRig rig (16);
    const auto& panel = rig.panel();
    ASSERT_EQ (panel.laneHeadings.size(), 13);
    EXPECT_EQ (panel.laneHeadings.joinIntoString (" "), "TIME 1 2 3 4 5 6 7 8 1 2 3 4");

    // The headings are 33 pixels apart, starting at 12: heading 9 lies at 12 + 9 * 33 = 309. The
    // row goes from the loop lanes to the sample lanes between 8 and 9 without an extra gap.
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

// These values belong to an arrangement of 16 bars, and the pitch is tied to that: 16 bars of 33
// pixels make 528, the value expected for clipBottomLimit.
TEST (TimelineEditorPanel, ReinitialisingSetsTheLanesGeometry)
{
    timelinePanelRig::PanelRig rig (16);
    const auto& lanes = rig.lanes();

    EXPECT_FLOAT_EQ (lanes.barPitch, 33.0f);
    EXPECT_EQ (lanes.lanesHeight, 526);
    EXPECT_EQ (lanes.clipTopLimit, -1);
    EXPECT_EQ (lanes.clipBottomLimit, 528);
    EXPECT_EQ (lanes.dropZoneTop, -2);
    EXPECT_EQ (lanes.dropZoneHeight, 531);
    EXPECT_EQ (lanes.sampleDropZoneX, 302);
    EXPECT_EQ (lanes.sampleDropZoneWidth, 135);
    EXPECT_EQ (lanes.loopDropZoneWidth, 36);
    EXPECT_TRUE (lanes.wheelEnabled);
    EXPECT_TRUE (lanes.isTimerRunning());
    EXPECT_TRUE (lanes.timelineActive);
}

// An active start marker sets the play position exactly and scrolls the lanes to it; an inactive
// one counts as position 0, whatever bar is stored.
TEST (TimelineEditorPanel, ReinitialisingPutsThePlayPositionOnTheStartMarker)
{
    struct Case
    {
        int bars;
        bool startActive;
        double start;
        double playPosition;
        int firstVisibleBar;
    };

    // The first visible bar stops 16 short of the end: with 40 bars a start at 30 gives 40 - 16 =
    // 24. A start between two bars, 10.5, scrolls to 11 while the play position keeps the half.
    // Arrangements of up to 16 bars stay at 0.
    const Case cases[] = {
        { 40, false, 30.0, 0.0, 0 },
        { 40, true, 10.0, 10.0, 10 },
        { 40, true, 30.0, 30.0, 24 },
        { 40, true, 10.5, 10.5, 11 },
        { 10, true, 5.0, 5.0, 0 },
        { 16, true, 3.0, 3.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bars) + " bars, start " + std::to_string (c.start));
        timelinePanelRig::PanelRig rig (c.bars);
        rig.settings().setProperty (timelineEditorTest::ids::timelineStartActive, c.startActive, nullptr);
        rig.settings().setProperty (timelineEditorTest::ids::timelineStart, c.start, nullptr);
        // 3 is not an expected result in any case, so a scroll position that was left alone would
        // be noticed.
        rig.lanes().firstVisibleBar = 3;

        // The rig has opened the panel already, before the markers were stored, so they take
        // effect only through this second run.
        rig.panel().reinitializeProject();
        EXPECT_DOUBLE_EQ (rig.lanes().playPosition, c.playPosition);
        EXPECT_EQ (rig.lanes().firstVisibleBar, c.firstVisibleBar);
    }
}

// Clips copied and edits recorded before a project is loaded must not reach into the new one, so
// reinitialising drops them together with the selection.
TEST (TimelineEditorPanel, ReinitialisingEmptiesClipboardHistoryAndSelection)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.focus (0, 0);
    rig.panel().copyClips();
    // Set by hand to stand for a mouse gesture still under way when the project changes.
    rig.lanes().dragging = true;
    rig.lanes().rubberBandActive = true;
    // The one entry comes from copyClips(): copying records a history step too.
    ASSERT_EQ (rig.undoDepth(), 1);

    rig.panel().reinitializeProject();
    EXPECT_TRUE (rig.context().timelineClipboard.empty());
    EXPECT_EQ (rig.undoDepth(), 0);
    EXPECT_FALSE (rig.lanes().hasFocus);
    EXPECT_FALSE (rig.lanes().dragging);
    EXPECT_FALSE (rig.lanes().rubberBandActive);
    EXPECT_TRUE (rig.panel().undoBtn.isDisabled());
    EXPECT_TRUE (rig.panel().copyBtn.isDisabled());
}

// The clipboard serves as the sign of a reaction, because reinitialising empties it and the other
// events leave it filled.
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

        // The result is checked right after emit(), so the listener has to have run by the time
        // the call returns.
        rig.context().modalEvents.emit (c.type, {});
        EXPECT_EQ (rig.context().timelineClipboard.empty(), c.reinitialises);

        // Closed, the panel no longer listens.
        rig.focus (0, 0);
        // Copied again, since a reinitialising event has just emptied the clipboard and the check
        // after closing needs it filled.
        rig.panel().copyClips();
        rig.panel().deactivate();
        rig.context().modalEvents.emit (c.type, {});
        EXPECT_FALSE (rig.context().timelineClipboard.empty());
    }
}

// Follows one panel through open, closed and open again, and checks that its parts start and stop
// with it.
TEST (TimelineEditorPanel, OpeningAndClosingDriveTheLanesAndTheStrip)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    // The rig hands over a panel that is already open, so the strip is subscribed from the start.
    EXPECT_NE (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_TRUE (panel.active);
    ASSERT_TRUE (rig.lanes().onEdit != nullptr);

    // Stored without a click on the mute button, so the strip has to pick it up from the settings
    // when the panel opens again.
    rig.settings().setProperty (timelineEditorTest::ids::muteGroup2, true, nullptr);
    panel.deactivate();
    EXPECT_EQ (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_FALSE (rig.lanes().isTimerRunning());
    EXPECT_FALSE (rig.lanes().wheelEnabled);
    EXPECT_TRUE (rig.lanes().onEdit == nullptr);
    // Set to the opposite of what the mute asks for, so that the false found after opening must
    // have been applied by it. Index 1 belongs to group 2, as the arrays count from 0.
    rig.context().trackAudible[1] = true;

    panel.activate();
    EXPECT_NE (panel.soloMuteButtons.positionSubscriptionId, -1);
    EXPECT_TRUE (rig.lanes().isTimerRunning());
    EXPECT_TRUE (panel.soloMuteButtons.muteButtons[1]->isSelected());
    EXPECT_FALSE (rig.context().trackAudible[1].load()) << "opening refreshes the strip and applies it";
}

// The stored property and the selected state of the button have to change together on each click.
TEST (TimelineEditorPanel, DragToggleFlipsTimelineEdited)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    // Opening the panel has stored true, so the first click below turns it off.
    ASSERT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);

    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_FALSE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);
    EXPECT_FALSE (panel.editBtn.isSelected());

    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]);
    EXPECT_TRUE (panel.editBtn.isSelected());

    // A click negates the stored value. With the property gone it starts from false, so the click
    // stores true although the button was selected just before.
    rig.settings().removeProperty (timelineEditorTest::ids::timelineEdited, nullptr);
    timelinePanelRig::PanelRig::clickButton (panel.editBtn);
    EXPECT_TRUE ((bool) rig.settings()[timelineEditorTest::ids::timelineEdited]) << "missing reads as false";
}

//==============================================================================
TEST (TimelineEditorKeys, EveryShortcutDrivesItsButton)
{
    // Each case states the whole outcome, so a shortcut that also touches the clipboard or the
    // history by mistake is noticed.
    struct Case
    {
        const char* name;
        int keyCode;
        int modifiers;
        // One number for each of the 8 bars: the box id where a clip starts, -1 on the bar where
        // it has ended, 0 for nothing. "1,-1,0,0,0,0,1,-1" is box 1 for one bar at bar 0 and again
        // at bar 6.
        const char* lane0; ///< lane 0 afterwards
        int clipboard;
        // The undo depth is 1 before the key. Delete, cut, paste and also copy add a step and make
        // it 2; undo moves the one step over to redo, 0 and 1; the redo cases start from there and
        // end at 1 and 0.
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
        // Copying has left a step of its own, which is dropped to get a known depth. The snapshot
        // is then taken before the clip at bar 6 is placed, so undoing it removes just that clip.
        rig.context().history.clearHistory();
        rig.context().pushHistorySnapshot();
        rig.loop (6, 0, 1, 1);
        // A key acts only if its button is enabled, and the history was changed behind the
        // buttons' back, so they are brought up to date first.
        rig.panel().updateButtons();

        // The preparation hangs on words in the case's name: renaming a case can change what it
        // tests.
        if (juce::String (c.name).contains ("after an undo"))
            rig.panel().undo();

        // Paste puts the clip at the focus, and bar 0 is taken, so the focus moves to the free bar
        // 3 first.
        if (juce::String (c.name).contains ("Ctrl+V"))
            rig.focus (3, 0);

        EXPECT_TRUE (rig.key (c.keyCode, c.modifiers));
        EXPECT_EQ (rig.loops (0), c.lane0);
        EXPECT_EQ ((int) rig.context().timelineClipboard.size(), c.clipboard);
        EXPECT_EQ (rig.undoDepth(), c.undo);
        EXPECT_EQ (rig.redoDepth(), c.redo);
    }
}

// The key is reported as consumed although nothing happens, so it does not travel on to a parent
// component that might act on it.
TEST (TimelineEditorKeys, ADisabledButtonConsumesItsKeyAndDoesNothing)
{
    timelinePanelRig::PanelRig rig (8);
    rig.loop (0, 0, 1, 1);
    rig.loop (3, 0, 1, 1);

    // Clip 1 copied, then the focus on the occupied bar 3: Paste is refused.
    rig.focus (0, 0);
    rig.panel().copyClips();
    // Removes the step made by copying, so that neither Undo nor Redo has anything to work on.
    rig.context().history.clearHistory();
    rig.panel().updateButtons();
    const auto before = rig.timelineJson();

    struct Case
    {
        int keyCode, modifiers;
        // True puts the focus on the occupied bar 3, which blocks Paste; false clears the
        // selection, which leaves Copy, Cut and Delete without a clip. Undo and Redo are blocked
        // by the empty history in either state.
        bool focusOnClip;
    };

    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::KeyPress (c.keyCode, c.modifiers, 0).getTextDescription().toStdString());

        if (c.focusOnClip)
            rig.focus (3, 0);
        else
            rig.lanes().clearSelection();

        // The arrangement, the history and the clipboard are compared after each key, so a case
        // that changes something fails on its own and not in a later one.
        EXPECT_TRUE (rig.key (c.keyCode, c.modifiers));
        EXPECT_EQ (rig.timelineJson(), before);
        EXPECT_EQ (rig.undoDepth(), 0);
        EXPECT_EQ (rig.context().timelineClipboard.size(), 1u);
    }
}

// Here the keys are not even consumed, unlike those of a disabled button, so they stay available
// to others.
TEST (TimelineEditorKeys, NothingWhileThePageEditorIsOpen)
{
    timelinePanelRig::PanelRig rig (8);
    rig.loop (0, 0, 1, 1);
    rig.focus (0, 0);
    // Gives the keys something they could do: a clip is selected, the clipboard is filled and the
    // history has a step, so an unchanged state cannot come from a lack of work.
    rig.panel().copyClips();
    rig.settings().setProperty (timelineEditorTest::ids::pageEdited, true, nullptr);
    const auto before = rig.timelineJson();
    const auto depth = rig.undoDepth();

    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

    // Ctrl+A is in the list too, although it has no toolbar button; the page editor has to hold it
    // back as well.
    const std::pair<int, int> keys[] = { { juce::KeyPress::deleteKey, 0 }, { juce::KeyPress::backspaceKey, 0 }, { 'c', ctrl }, { 'v', ctrl }, { 'x', ctrl }, { 'z', ctrl }, { 'y', ctrl }, { 'a', ctrl } };

    for (const auto& [code, mods] : keys)
    {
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
        // Attached after the rig is built, so refreshes made during the set-up are not counted.
        timelineLanesRig::RefreshCounter refreshes (rig.context());
        EXPECT_TRUE (rig.ctrlKey ('a')) << "consumed also on an empty arrangement";
        EXPECT_EQ (rig.selection(), "");
        EXPECT_FALSE (rig.lanes().hasFocus);
        EXPECT_EQ (refreshes.count, 0);
    }

    timelinePanelRig::PanelRig rig (16);
    rig.loop (1, 1, 2, 3); // a clip over bars 1 to 3
    rig.sample (2, 8, 10);
    rig.loop (6, 0, 1, 1);
    // Set beforehand to show that selecting clips on the timeline takes the selection away from
    // the rest of the program's state.
    rig.context().selectionActive = true;
    timelineLanesRig::RefreshCounter refreshes (rig.context());

    EXPECT_TRUE (rig.ctrlKey ('A'));
    // The selection is written as bar:lane for each clip, ordered by bar. The clip over bars 1 to
    // 3 appears once, under its first bar, and not three times.
    EXPECT_EQ (rig.selection(), "1:1 2:8 6:0");
    EXPECT_TRUE (rig.lanes().hasFocus);
    // The focus lands on the last clip in that order, the one at bar 6 in lane 0.
    EXPECT_EQ (rig.lanes().focusClip.startBar, 6);
    EXPECT_EQ (rig.lanes().focusClip.lane, 0);
    EXPECT_FALSE (rig.context().selectionActive);
    // One refresh for the whole selection, not one for each of the three clips.
    EXPECT_EQ (refreshes.count, 1);
    EXPECT_FALSE (rig.panel().copyBtn.isDisabled());
    EXPECT_FALSE (rig.panel().delBtn.isDisabled());

    // A second Ctrl+A selects the same clips anew.
    EXPECT_TRUE (rig.ctrlKey ('a'));
    EXPECT_EQ (rig.selection(), "1:1 2:8 6:0");
}

// The selected clips exist on both sides of the undone edit, so the selection can survive the undo
// and the redo unchanged.
TEST (TimelineEditorKeys, UndoAndRedoKeepTheSelectionAndRefreshTheButtons)
{
    timelinePanelRig::PanelRig rig (16);
    rig.loop (0, 0, 1, 1);
    rig.sample (2, 8, 10);
    // Taken with two clips placed and before the third, so undo removes the clip at bar 10 and
    // leaves the selected ones alone.
    rig.context().pushHistorySnapshot();
    rig.loop (10, 3, 3, 1);
    rig.panel().updateButtons();

    rig.focus (0, 0);
    // The last argument makes the click add to the selection, as the two entries below show.
    rig.click (2, 8, true);
    ASSERT_EQ (rig.selection(), "0:0 2:8");

    EXPECT_TRUE (rig.ctrlKey ('z'));
    // 0 is an empty cell.
    EXPECT_EQ (rig.model().getLoopCell (10, 3), 0);
    EXPECT_EQ (rig.selection(), "0:0 2:8");
    EXPECT_TRUE (rig.panel().undoBtn.isDisabled());
    EXPECT_FALSE (rig.panel().redoBtn.isDisabled());
    EXPECT_FALSE (rig.lanes().clipAt (10, 3).active) << "the clip arrays are rebuilt";

    timelinePanelRig::PanelRig::clickButton (rig.panel().redoBtn);
    EXPECT_EQ (rig.model().getLoopCell (10, 3), 3);
    EXPECT_EQ (rig.selection(), "0:0 2:8");
    EXPECT_FALSE (rig.panel().undoBtn.isDisabled());
    EXPECT_TRUE (rig.panel().redoBtn.isDisabled());
    EXPECT_TRUE (rig.lanes().clipAt (10, 3).active);
}

//==============================================================================
TEST (TimelineEditorPixels, WarningBoxTakesTheSeverityColourOverTheNoticeFill)
{
    struct Case
    {
        const char* name;
        int boxId;
        bool isError;
        const char* message;
    };

    // The two severities come from different causes: missing audio is an error, a differing tempo
    // only a warning.
    const Case cases[] = {
        { "error", 1, true, "Missing Samples" },
        { "warning", 3, false, "BPM Mismatch" },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        // The scope covers the rig, the render and the colour look-up, which all have to use the
        // same theme.
        const testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + c.name);
            timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
            // The lane follows the group of the box: lane 0 for box 1, lane 2 for box 3.
            rig.loop (0, c.boxId == 1 ? 0 : 2, c.boxId, 1);
            ASSERT_EQ (rig.lanes().warning.message, c.message);
            ASSERT_EQ (rig.lanes().warning.isError, c.isError);

            const auto image = timelineEditorTest::render (rig.panel());
            const auto& colours = *zet::Themes::getInstance().theme;

            // The points are fixed panel coordinates, so moving or resizing the banner means
            // moving them as well.
            for (const auto& p : { juce::Point<int> (364, 30), juce::Point<int> (458, 8), juce::Point<int> (365, 7) })
                EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), timelineEditorTest::warningFill (c.isError), 2))
                    << p.toString() << ": " << image.getPixelAt (p.x, p.y).toDisplayString (true);

            // Together with the next check this pins the left edge: x 357 is still the panel's
            // background, x 360 is the outline and x 364 the fill.
            EXPECT_FALSE (testSupport::coloursNear (image.getPixelAt (360, 20), timelineEditorTest::warningFill (c.isError), 10))
                << "the outline";
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (357, 20), colours.backgroundColor, 1)) << "outside the box";
        }
    }
}

TEST (TimelineEditorPixels, ClipErrorBoxShowsForAFocusedClipInError)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        SCOPED_TRACE (themeName);
        timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
        rig.loop (0, 0, 1, 1);
        rig.loop (2, 2, 3, 1);
        const auto& colours = *zet::Themes::getInstance().theme;
        // The probe recognises the box by its card colour, so that colour must not equal the
        // background.
        ASSERT_NE (colours.cardColor, colours.backgroundColor);

        const auto box = rig.panel().clipErrorBounds().toNearestInt();
        ASSERT_GT (box.getWidth(), 100);
        // Holds the box by value and the rig by reference: the place stays fixed while each call
        // paints the rig's present state.
        const auto inBox = [&rig, box] { return timelineEditorTest::render (rig.panel()).getPixelAt (box.getRight() - 10, box.getBottom() - 4); };
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.backgroundColor, 1)) << "no focus";

        // This clip has the differing tempo but its audio is there, so it counts as free of error
        // and no box may appear.
        rig.focus (2, 2);
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.backgroundColor, 1)) << "a clip without error";

        rig.focus (0, 0);
        ASSERT_TRUE (rig.lanes().focusClip.error);
        EXPECT_EQ (rig.lanes().focusClip.message, "No sample assigned");
        EXPECT_TRUE (testSupport::coloursNear (inBox(), colours.cardColor, 1));

        // The fault mark, centred 15 pixels in from the box's left edge, in the warning colour.
        const auto image = timelineEditorTest::render (rig.panel());
        const auto mark = juce::Point<int> (box.getX() + 15, box.getCentreY());
        auto marked = false;

        // Searches 4 pixels to each side of the expected centre and accepts any close match, so
        // thin or softened strokes still count.
        for (int y = mark.y - 4; y <= mark.y + 4; ++y)
            for (int x = mark.x - 4; x <= mark.x + 4; ++x)
                marked = marked || testSupport::coloursNear (image.getPixelAt (x, y), colours.warningColor, 8);

        EXPECT_TRUE (marked);
    }
}

TEST (TimelineEditorPixels, ClipErrorBoxLeavesTheLengthLabelAndTheBannerClear)
{
    // A loop without audio: its clip is in error and the arrangement shows
    // the "Missing Samples" banner at the same time.
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        SCOPED_TRACE (themeName);
        timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
        rig.loop (0, 0, 1, 1);
        ASSERT_TRUE (rig.lanes().warning.isError);
        ASSERT_FALSE (rig.panel().lenEdit.applyBtn.isVisible());

        // Rendered before the focus is set; the order matters, since this image is the reference
        // the second one is measured against.
        const auto unfocused = timelineEditorTest::render (rig.panel());
        rig.focus (0, 0);
        ASSERT_TRUE (rig.lanes().focusClip.error);
        const auto focused = timelineEditorTest::render (rig.panel());

        // What the error box changed: outside the lanes (where the focus
        // outline is drawn) and the toolbar (whose Copy, Cut and Delete the
        // focus enables).
        auto& panel = rig.panel();
        juce::RectangleList<int> elsewhere (panel.timelineDnD.getBounds());
        for (auto* button : { &panel.editBtn, &panel.copyBtn, &panel.pasteBtn, &panel.cutBtn, &panel.delBtn, &panel.undoBtn, &panel.redoBtn })
            elsewhere.add (button->getBounds());

        // Starts empty and takes in each differing pixel outside the excluded areas, so in the end
        // it bounds what the error box painted.
        juce::Rectangle<int> changed;

        for (int y = 0; y < focused.getHeight(); ++y)
            for (int x = 0; x < focused.getWidth(); ++x)
                if (! elsewhere.containsPoint ({ x, y }) && focused.getPixelAt (x, y) != unfocused.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : changed.getUnion ({ x, y, 1, 1 });

        // Without a changed pixel the overlap checks below would hold for a box that was never
        // drawn.
        ASSERT_FALSE (changed.isEmpty());
        EXPECT_FALSE (changed.intersects (rig.panel().lenEdit.getBounds())) << changed.toString() << ": \"BARS\" is covered";
        EXPECT_FALSE (changed.toFloat().intersects (rig.panel().warningBounds)) << changed.toString();

        // Not cut by the banner: the box is at least as wide as the mark and
        // the whole message.
        const auto font = EmbeddedFonts::robotoRegularFont().withHeight (12.0f);
        // Measured on painted pixels and not on the bounds the panel reports, so a box cut off on
        // the right comes out too narrow here.
        EXPECT_GE ((float) changed.getWidth(), 25.0f + font.getStringWidthFloat (rig.lanes().focusClip.message))
            << changed.toString();
    }
}

TEST (TimelineEditorPixels, Screenshots)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        // The theme's name goes into the file name, so the Dark run does not replace the images of
        // the Light run.
        const auto suffix = juce::String (themeName).toLowerCase() + ".png";

        {
            timelinePanelRig::PanelRig rig (16);
            EXPECT_TRUE (testSupport::writeScreenshot (timelineEditorTest::render (rig.panel()), "timeline-panel-empty-" + suffix));
        }

        {
            // One rig for each severity, drawn next to each other, so that a single image shows
            // both banners.
            timelinePanelRig::PanelRig error (16, timelineEditorTest::pixelBoxes(), { 1 });
            error.loop (0, 0, 1, 1);
            timelinePanelRig::PanelRig warning (16, timelineEditorTest::pixelBoxes(), { 1 });
            warning.loop (0, 2, 3, 2);
            warning.sample (1, 8, 10);
            const auto image = timelineEditorTest::sideBySide (timelineEditorTest::render (error.panel()),
                                                               timelineEditorTest::render (warning.panel()));
            EXPECT_TRUE (testSupport::writeScreenshot (image, "timeline-panel-banners-" + suffix));
        }

        {
            timelinePanelRig::PanelRig rig (16, timelineEditorTest::pixelBoxes(), { 1 });
            rig.loop (0, 0, 1, 1);
            rig.loop (3, 2, 3, 2);
            rig.sample (4, 9, 10);
            rig.focus (0, 0);
            EXPECT_TRUE (testSupport::writeScreenshot (timelineEditorTest::render (rig.panel()), "timeline-panel-clip-error-" + suffix));
        }
    }
}

// The used length is a count of bars: one more than the index of the last bar in use, and 0 for an
// empty arrangement.
TEST (TimelineEditorPanel, UsedLengthReachesTheLastBarInUse)
{
    struct Case
    {
        const char* name;
        // Places the clips of the case on a fresh rig.
        std::function<void (timelinePanelRig::PanelRig&)> fill;
        int used;
    };

    // A loop box counts with its own length even if it is stopped early: four bars from bar 20
    // give 24, also when only two of them play. A sample takes one bar, so bar 30 gives 31. Of two
    // clips the later end wins: max (3 + 1, 7 + 1) = 8.
    const Case cases[] = {
        { "empty", [] (timelinePanelRig::PanelRig&) {}, 0 },
        { "a four-bar loop box over four bars at bar 20", [] (timelinePanelRig::PanelRig& rig) { rig.loop (20, 0, 5, 4); }, 24 },
        { "a four-bar loop box stopped after two bars", [] (timelinePanelRig::PanelRig& rig) { rig.loop (20, 0, 5, 2); }, 24 },
        { "a one-bar loop box running to the end", [] (timelinePanelRig::PanelRig& rig) {
             // The 40 reaches past the end of the 32 bars, so the clip runs to the end and the
             // used length stops at 32.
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
        // 32 bars leave room behind the four-bar loop at bar 20, so its 24 is not the result of
        // the arrangement's end.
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

    // Clears the selection first, so that the right click alone has to select the clip. Press and
    // release hit the same spot, which makes it a click and not a drag.
    const auto rightClick = [&rig] (int bar, int lane) {
        rig.lanes().clearSelection();
        testSupport::MouseDriver mouse (rig.lanes());
        const auto at = timelinePanelRig::PanelRig::cell (bar, lane);
        mouse.pressWith (at, juce::ModifierKeys::rightButtonModifier);
        mouse.release (at);
    };

    // The cases that must not open the dialog come first, while the panel still has no overlay;
    // once the dialog has opened, a null check would tell nothing.
    rig.focus (2, 8);
    EXPECT_FALSE (overlay.isVisible()) << "a left click selects only";
    EXPECT_EQ (panel.widgetOverlay, nullptr);

    rightClick (0, 0);
    EXPECT_FALSE (overlay.isVisible()) << "a loop clip";

    rightClick (2, 8);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (panel.widgetOverlay, &overlay);
    EXPECT_EQ (panel.sampleEdit.getParentComponent(), &overlay);
    // 90 is the velocity the clip was placed with, so the dialog shows the values of the clicked
    // clip.
    EXPECT_EQ (panel.sampleEdit.velocity, 90);
    EXPECT_FALSE (panel.delBtn.isDisabled()) << "the buttons follow the selection";

    // Closing the overlay itself, not the dialog, has to reach the panel as well, which then
    // clears the selection and disables the buttons.
    overlay.close();
    EXPECT_FALSE (rig.lanes().hasFocus) << "closing clears the selection";
    EXPECT_TRUE (panel.delBtn.isDisabled());
}

// The undone edit has nothing to do with the sample: undo restores the whole state and then loads
// audio for a box that has a file but no slot.
TEST (TimelineEditorKeys, UndoReloadsTheSampleOfARestoredBoxWithoutASlot)
{
    testSupport::ScopedTempFolder files ("TimelineEditorUndo");
    const auto file = files.folder.getChildFile ("clap.wav");
    // Two channels of 4410 samples at 44100 Hz, a tenth of a second, which keeps loading short.
    juce::AudioBuffer<float> buffer (2, 4410);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, 44100.0));

    auto boxes = timelineLanesRig::defaultBoxes();
    boxes.push_back ({ 12, R"({"id": 12, "type": 5, "name": "Clap"})" });
    timelinePanelRig::PanelRig rig (16, boxes, { 12 });
    auto& context = rig.context();
    // Set after the rig is built, so the box has a file by now but its audio has not been loaded,
    // which the clip's error confirms below.
    context.getBoxData (12).getDynamicObject()->setProperty (timelineEditorTest::ids::filePath, file.getFullPathName());
    rig.sample (3, 9, 12);
    ASSERT_TRUE (rig.lanes().clipAt (3, 9).error);

    // Taken after the path is stored, so the state that undo brings back contains the path.
    context.pushHistorySnapshot();
    rig.loop (5, 0, 1, 1);
    rig.panel().updateButtons();

    // Slots are read under slotLock, because the loader can change them while the test is waiting.
    const auto hasSlot = [&context] {
        const juce::ScopedLock lock (context.slotLock);
        return context.hasSlot (12);
    };

    ASSERT_FALSE (hasSlot());
    EXPECT_TRUE (rig.ctrlKey ('z'));
    EXPECT_EQ (rig.model().getLoopCell (5, 0), 0);
    // Undo only starts the loading. The message loop has to run for it to finish, so the test
    // waits for the slot and does not expect it at once.
    EXPECT_TRUE (testSupport::runMessageLoopUntil (hasSlot, 20000));
    auto& loader = rig.processor.getSampleLoader();
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isBusy() && ! rig.lanes().clipAt (3, 9).error; }, 20000))
        << "the lanes follow once the audio is back";
    // Waits for the loader's thread to end as well, so that it does not still run while the rig
    // and the temporary folder are taken down.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); }, 20000));
}

TEST (TimelineEditorPanel, PlacesTheLengthEditorAndTheTransportAndOpensThem)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    EXPECT_EQ (panel.lenEdit.getBounds(), juce::Rectangle<int> (210, 5, 140, 29));
    // Centred on a panel 466 pixels wide: 466 / 2 - 85 = 148, so the 171 pixels run from 148 to
    // 319.
    EXPECT_EQ (panel.timelinePlayer.getBounds(), juce::Rectangle<int> (466 / 2 - 85, 630, 171, 29));
    EXPECT_EQ (panel.lenEdit.getParentComponent(), &panel);
    EXPECT_EQ (panel.timelinePlayer.getParentComponent(), &panel);
    EXPECT_EQ (panel.sampleEdit.getParentComponent(), nullptr) << "the dialog lives in the overlay only";

    EXPECT_TRUE (panel.lenEdit.active);
    // Opening the panel fills the field from the project, here the rig's 16 bars.
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "16");
    EXPECT_TRUE (panel.timelinePlayer.active);
    EXPECT_TRUE (panel.timelinePlayer.isTimerRunning());
    EXPECT_NE (panel.timelinePlayer.positionSubscriptionId, -1);
    EXPECT_EQ (panel.lenEdit.getUsedLength(), 0);

    // The length editor and the transport are closed along with the panel; a timer or subscription
    // left behind would keep working for a hidden component.
    panel.deactivate();
    EXPECT_FALSE (panel.lenEdit.active);
    EXPECT_FALSE (panel.timelinePlayer.active);
    EXPECT_FALSE (panel.timelinePlayer.isTimerRunning());
    EXPECT_EQ (panel.timelinePlayer.positionSubscriptionId, -1);
}

// The field has to follow the project's length on each way it can change: a resize, an undo, a
// redo and a project load.
TEST (TimelineEditorPanel, LengthChangesUndoAndProjectLoadsRefreshTheLengthEditor)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    rig.loop (0, 0, 1, 1);

    // A resize is recorded as an edit, which is why Undo is enabled below and can bring back the
    // 16 bars.
    panel.lenEdit.resizeTimeline (20);
    EXPECT_EQ (rig.model().getNumBars(), 20);
    EXPECT_EQ (rig.lanes().barCount, 20) << "the lanes rebuilt";
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");
    EXPECT_FALSE (panel.undoBtn.isDisabled());

    EXPECT_TRUE (rig.ctrlKey ('z'));
    EXPECT_EQ (rig.model().getNumBars(), 16);
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "16");

    EXPECT_TRUE (rig.ctrlKey ('y'));
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");

    // A project load puts the field back on the project's length.
    panel.lenEdit.lengthField.editor.setText ("77", false);
    // The 77 was put into the field but never applied, and the redo above has left the project at
    // 20 bars, so 20 is what the field must return to.
    rig.context().modalEvents.emit (ModalTypes::ProjectReloaded, {});
    EXPECT_EQ (panel.lenEdit.lengthField.getText(), "20");
    EXPECT_EQ (rig.undoDepth(), 0);
}

// Calls the transport's callbacks directly, as its buttons would, and checks the event sent to the
// players along with the settings and the lanes.
TEST (TimelineEditorPanel, TransportActionsDriveThePlayerAndTheLanes)
{
    timelinePanelRig::PanelRig rig (16);
    auto& panel = rig.panel();
    auto& settings = rig.settings();
    // Collects the player events as text, so an action can be recognised by one line.
    timelineLanesRig::PlayerEventLog log;

    // The players answer with events of their own; the action's event is among what the bus carries.
    const auto sent = [&log] (const std::string& event) {
        return std::find (log.events.begin(), log.events.end(), event) != log.events.end();
    };

    panel.timelinePlayer.onPlay();
    EXPECT_TRUE (sent ("1 1 0 0 0"));

    // Emptied before each action, so an event of the previous one cannot satisfy the checks.
    log.events.clear();
    // Pausing has to remember this position, 3.5, as the temporary start, so that playing can go
    // on from there.
    rig.lanes().playPosition = 3.5;
    panel.timelinePlayer.onPause();
    EXPECT_TRUE (sent ("3 1 0 0 0"));
    EXPECT_FALSE (sent ("1 1 0 0 0"));
    EXPECT_TRUE ((bool) settings[timelineEditorTest::ids::timelineTempStartActive]);
    EXPECT_DOUBLE_EQ ((double) settings[timelineEditorTest::ids::timelineTempStart], 3.5);

    log.events.clear();
    // An active start marker at 6, away from the paused 3.5, shows which of the two positions
    // stopping returns to.
    settings.setProperty (timelineEditorTest::ids::timelineStartActive, true, nullptr);
    settings.setProperty (timelineEditorTest::ids::timelineStart, 6, nullptr);
    panel.timelinePlayer.onStop();
    // Stopping sends the same event as pausing. The difference lies in what follows: the play
    // position goes back to the marker and the temporary start is switched off.
    EXPECT_TRUE (sent ("3 1 0 0 0"));
    EXPECT_DOUBLE_EQ (rig.lanes().playPosition, 6.0);
    EXPECT_FALSE ((bool) settings[timelineEditorTest::ids::timelineTempStartActive]);

    // A bar picked in the lanes' cue strip shows in the read-out.
    ASSERT_TRUE (rig.lanes().onCuePicked != nullptr);
    // Positions count from 0 and the read-out from 1, so position 9.0 is shown as bar 10, beat 1.
    rig.lanes().onCuePicked (9.0);
    EXPECT_DOUBLE_EQ (panel.timelinePlayer.position, 9.0);
    EXPECT_EQ (panel.timelinePlayer.getPositionText(), "10:1:00");
}
