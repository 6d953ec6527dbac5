/*
 * Ties the clip lanes, transport, length editor, solo and mute strip and toolbar together through
 * callbacks. Toolbar clicks and most shortcuts meet in the buttons' onClick: an edit pushes a
 * history snapshot first, then TimelineClipboard works on the lanes' focus and selection. History,
 * clipboard and settings belong to the Context, not to the panel. activate subscribes to project
 * events and resets the panel, and deactivate or the destructor drops the subscription. The error
 * box and warning banner are painted over the children from the lanes' state, so changes there
 * must repaint the panel.
 */
#include "ui/timeline/TimelineEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "ui/MessageThreadCall.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace timelineEditor
{
namespace
{
namespace ids = projectIdentifiers;

// Icon table numbers of the toolbar and the clip-error mark.
constexpr int iconDragRight = 19;
constexpr int iconCopy = 300;
constexpr int iconPaste = 301;
constexpr int iconCut = 302;
constexpr int iconDelete = 37;
constexpr int iconUndo = 303;
constexpr int iconRedo = 304;
constexpr int iconFault = 16;

constexpr int toolbarY = 8;

// Works on a copy, so the embedded font passed in keeps its own height.
juce::Font font (const juce::Font& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}
} // namespace
} // namespace timelineEditor

// timelineModel and settings point into the processor's Context, which must therefore outlive the
// panel.
TimelineEditor::TimelineEditor (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      timelineModel (&processorToUse.getContext().timeline),
      soloMuteButtons (processorToUse),
      timelineDnD (processorToUse),
      timelinePlayer (processorToUse),
      settings (&processorToUse.getContext().settings),
      lenEdit (processorToUse.getContext().timeline, processorToUse),
      context (processorToUse.getContext())
{
    // Holds because paint fills the whole area first; an opaque component must leave no pixel
    // undrawn.
    setOpaque (true);
    setWantsKeyboardFocus (true);

    initSoloMuteButtons();
    initTimelineDnD();
    initTimelinePlayer();
    initLenEdit();
    initSampleEdit();
    initDelBtn();
    initCopyBtn();
    initPasteBtn();
    initCutBtn();
    initEditBtn();
    initUndoBtn();
    initRedoBtn();
}

TimelineEditor::~TimelineEditor()
{
    // The subscription id is stored only here, so it has to be given back before the panel goes.
    unsubscribeEvents();
}

//==============================================================================
void TimelineEditor::initSoloMuteButtons()
{
    addAndMakeVisible (soloMuteButtons);
    soloMuteButtons.onChange = [this] {
        timelineDnD.repaintLayer();
    };
}

void TimelineEditor::initTimelineDnD()
{
    addAndMakeVisible (timelineDnD);

    // Runs on each selection change, not only when a dialog opens: the handler also brings the
    // buttons up to date.
    timelineDnD.setOnSelectionChanged ([this] { showEditSampleDialog(); });

    // The repaint removes the error box, which paintOverChildren draws only while a clip has
    // focus.
    timelineDnD.setOnSelectionCleared ([this] {
        updateButtons();
        repaint();
    });

    timelineDnD.setOnCuePicked ([this] (double bar) {
        timelinePlayer.position = bar;
        timelinePlayer.repaint();
    });

    // The banner is painted by this panel, not by the lanes, so the panel has to repaint itself.
    timelineDnD.setOnWarningChanged ([this] { repaint(); });
}

void TimelineEditor::initTimelinePlayer()
{
    addAndMakeVisible (timelinePlayer);
    timelinePlayer.onPlay = [this] { timelinePlayer.startArrangement(); };
    // The play position travels both ways: pausing hands the lanes' position to the transport,
    // while stopping hands the position returned by the transport back to the lanes.
    timelinePlayer.onPause = [this] { timelinePlayer.pauseArrangement (timelineDnD.view().playPosition()); };
    timelinePlayer.onStop = [this] { timelineDnD.setPlayPosition (timelinePlayer.stopArrangement()); };
}

void TimelineEditor::initLenEdit()
{
    addAndMakeVisible (lenEdit);
    lenEdit.getLength = [this] { return timelineModel->getNumBars(); };
    lenEdit.getUsedLength = [this] { return usedLength(); };
    // A new length can change which warnings apply, so they are worked out before the buttons and
    // the length editor are refreshed.
    lenEdit.onChange = [this] {
        timelineDnD.updateWarnings (true);
        updateButtons();
        lenEdit.refresh();
    };
}

void TimelineEditor::initSampleEdit()
{
    sampleEdit.installItemHooks (timelineDnD, context);
}

void TimelineEditor::showEditSampleDialog()
{
    // A null result means no dialog opened; widgetOverlay then keeps the overlay found earlier.
    if (auto* overlay = sampleEdit.openFor (*this, timelineDnD, context, getMouseXYRelative()))
        widgetOverlay = overlay;

    updateButtons();
    repaint();
}

void TimelineEditor::initToolbarButton (zet::Button& button, const juce::String& tooltip, int iconNumber,
                                        std::function<void()> action)
{
    addAndMakeVisible (button);
    button.setTooltip (tooltip);
    button.showIcon = true;
    button.icon = iconNumber;
    // Comes after showIcon and icon are set, so that it works with both new values.
    button.updateIcon();
    button.onClick = std::move (action);
}

void TimelineEditor::initDelBtn()
{
    initToolbarButton (delBtn, "Delete", timelineEditor::iconDelete, [this] { deleteClips(); });
    // There is no clip to act on yet; updateButtons enables the button once there is a target.
    delBtn.setDisabled (true);
}

void TimelineEditor::initCopyBtn()
{
    initToolbarButton (copyBtn, "Copy", timelineEditor::iconCopy, [this] { copyClips(); });
    copyBtn.setDisabled (true);
}

void TimelineEditor::initPasteBtn()
{
    initToolbarButton (pasteBtn, "Paste", timelineEditor::iconPaste, [this] { pasteClips(); });
    pasteBtn.setDisabled (true);
}

void TimelineEditor::initCutBtn()
{
    initToolbarButton (cutBtn, "Cut", timelineEditor::iconCut, [this] { cutClips(); });
    cutBtn.setDisabled (true);
}

void TimelineEditor::initEditBtn()
{
    initToolbarButton (editBtn, "Drag clips from grid", timelineEditor::iconDragRight, [this] { toggleDragFromGrid(); });
    editBtn.setSelected (true);
    // Keeps the setting in step with the selected button. toggleDragFromGrid works out the next
    // state from the setting, not from the button, so a mismatch would make the first click appear
    // to do nothing. The null argument means that no juce::UndoManager records the change.
    settings->setProperty (timelineEditor::ids::timelineEdited, true, nullptr);
}

void TimelineEditor::initUndoBtn()
{
    initToolbarButton (undoBtn, "Undo", timelineEditor::iconUndo, [this] { undo(); });
    undoBtn.setDisabled (true);
}

void TimelineEditor::initRedoBtn()
{
    initToolbarButton (redoBtn, "Redo", timelineEditor::iconRedo, [this] { redo(); });
    redoBtn.setDisabled (true);
}

//==============================================================================
void TimelineEditor::activate()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    active = false;
    // Subscribed before the reset, so a reload reported during the rest of the sequence is still
    // heard.
    subscribeEvents();
    reinitializeProject();

    // The button remembers the user's choice while the panel is closed. With the toggle on,
    // deactivate writes false but leaves the button selected, and this line writes true again on
    // reopening. With the toggle off, neither method touches the setting.
    if (editBtn.isSelected())
        settings->setProperty (timelineEditor::ids::timelineEdited, true, nullptr);

    lenEdit.activate();
    timelinePlayer.activate();
    soloMuteButtons.subscribeEvents();
    soloMuteButtons.refreshFromState();
    soloMuteButtons.applySoloMute (false);

    active = true;
}

void TimelineEditor::deactivate()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    setVisible (false);
    lenEdit.deactivate();
    // Project changes go unnoticed from here on; activate makes up for it by running
    // reinitializeProject each time.
    unsubscribeEvents();

    // The lanes have no position listener of their own to drop.
    timelineDnD.setWheelEnabled (false);
    timelineDnD.stopTimer();

    if (editBtn.isSelected())
        settings->setProperty (timelineEditor::ids::timelineEdited, false, nullptr);

    timelinePlayer.deactivate();
    soloMuteButtons.unsubscribeEvents();
    active = false;
}

void TimelineEditor::subscribeEvents()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (modalSubscriptionId == -1)
    {
        // Called on the emitting thread: the work runs on the message thread
        // while the panel lives.
        const juce::Component::SafePointer<juce::Component> self (this);
        // The lambda holds a SafePointer instead of this, because the queued work may run after
        // the panel has been deleted. On the emitting thread it only compares the type and touches
        // no panel state.
        modalSubscriptionId = context.modalEvents.subscribe ([self] (ModalTypes type, const juce::var&) {
            if (type != ModalTypes::ProjectReloaded && type != ModalTypes::SettingsSaved)
                return;

            MessageThreadCall::run (self, [self] {
                // The pointer is null once the panel is deleted, the cast then gives null too, and
                // the event is dropped.
                if (auto* panel = dynamic_cast<TimelineEditor*> (self.getComponent()))
                {
                    panel->reinitializeProject();
                    // reinitializeProject makes no direct call to refresh the length editor, so it
                    // follows here.
                    panel->lenEdit.refresh();
                }
            });
        });
    }

    // Outside the id check, so the handler is installed again even when the listener is already
    // subscribed.
    timelineDnD.setOnEdit ([this] { deleteDraggedClip(); });
}

void TimelineEditor::unsubscribeEvents()
{
    // The check and the reset to -1 allow repeated calls: deactivate runs this first and the
    // destructor runs it again.
    if (modalSubscriptionId != -1)
    {
        context.modalEvents.unsubscribe (modalSubscriptionId);
        modalSubscriptionId = -1;
    }

    timelineDnD.setOnEdit ({});
}

void TimelineEditor::reinitializeProject()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    context.timelineClipboard.clear();
    // Saving the settings leads here as well as reloading a project, so it also empties the
    // clipboard and the undo history.
    context.history.clearHistory();

    const auto startActive = VarReader::readBool (*settings, timelineEditor::ids::timelineStartActive, false);
    // The stored start position counts only while timelineStartActive is true. With a stored
    // position of 8 and the flag false, the lanes start at 0.
    const auto playPosition = startActive ? ProjectSettingsKeys::readTimelineStartPosition (*settings) : 0.0;
    auto& lanes = timelineDnD;
    lanes.resetForProject (playPosition, timelineModel->getNumBars(),
                           VarReader::readBool (*settings, timelineEditor::ids::timelineActive, false));

    updateButtons();
    // Installed after the reset, so on the first activation the reset runs without this callback.
    // Later runs replace it with an equal one.
    lanes.setOnTimelineChanged ([this] {
        updateButtons();
        lenEdit.refresh();
    });

    soloMuteButtons.refreshFromState();
    soloMuteButtons.applySoloMute (false);
}

//==============================================================================
void TimelineEditor::updateButtons()
{
    const auto& lanes = timelineDnD;
    undoBtn.setDisabled (context.history.getUndoStack().empty());
    redoBtn.setDisabled (context.history.getRedoStack().empty());

    // Two or more selected clips are always a target. With fewer, the focused cell decides, and
    // slotId 0 counts as nothing to act on: one selected clip with focus on slotId 5 enables the
    // buttons, while focus on slotId 0 or no focus disables them. hasFocus is tested before the
    // focused clip is read.
    const auto noTarget = lanes.selection().clips().size() < 2 && (! lanes.selection().hasFocus() || focused().slotId == 0);

    for (auto* button : { &copyBtn, &cutBtn, &delBtn })
        button->setDisabled (noTarget);

    pasteBtn.setDisabled (! clipboard.canPaste());
}

bool TimelineEditor::canPasteSingle() const
{
    return clipboard.canPasteSingle();
}

bool TimelineEditor::canPasteMultiple() const
{
    return clipboard.canPasteMultiple();
}

//==============================================================================
void TimelineEditor::copySelection()
{
    clipboard.copySelection();
}

void TimelineEditor::deleteSelection()
{
    clipboard.deleteSelection();
}

void TimelineEditor::deleteSelectedClips()
{
    clipboard.deleteSelectedClips();
}

void TimelineEditor::copyClips()
{
    // A snapshot although nothing changes: a copy empties the redo list.
    context.pushHistorySnapshot();
    copySelection();
    updateButtons();
}

void TimelineEditor::pasteClips()
{
    context.pushHistorySnapshot();

    // The snapshot has already changed the history, so Undo and Redo must be updated even when
    // nothing was pasted.
    if (! clipboard.paste())
        updateButtons();
}

void TimelineEditor::cutClips()
{
    // One snapshot covers both steps, so a single undo restores the cut clips. Calling copyClips
    // and deleteClips instead would push two. The copy must come first, because deleting clears
    // the selection it reads.
    context.pushHistorySnapshot();
    copySelection();
    deleteSelection();
    updateButtons();
}

void TimelineEditor::deleteClips()
{
    context.pushHistorySnapshot();
    deleteSelection();
    updateButtons();
}

void TimelineEditor::undo()
{
    restoreHistory (true);
}

void TimelineEditor::redo()
{
    restoreHistory (false);
}

void TimelineEditor::restoreHistory (bool undoing)
{
    // With nothing to undo or redo, the panel stays as it is.
    if (! (undoing ? context.undoHistory() : context.redoHistory()))
        return;

    // The loader rebuilds the timeline when the audio is back; the lanes then
    // show the restored clips without their "No sample assigned".
    const juce::Component::SafePointer<juce::Component> self (this);
    missingSamples.start ([self] {
        if (auto* panel = dynamic_cast<TimelineEditor*> (self.getComponent()))
            panel->timelineDnD.updateWarnings (true);
    });

    // Shows the restored state at once, without waiting for audio; the callback above repeats it
    // when loading is done.
    timelineDnD.updateWarnings (true);
    context.syncClipSlots();
    // A step moves the position in the history, so both Undo and Redo may change state.
    updateButtons();
    lenEdit.refresh();
}

void TimelineEditor::deleteDraggedClip()
{
    auto& lanes = timelineDnD;
    context.pushHistorySnapshot();

    // Dragging one clip out of a selection of two or more deletes the whole selection. Otherwise
    // only the dragged clip goes, taken from the drag state rather than from the focus.
    if (lanes.selection().clips().size() >= 2)
    {
        deleteSelectedClips();
        return;
    }

    clipboard.removeClip (lanes.dragState().draggedClip());
    lanes.updateWarnings (true);
    updateButtons();
    // Removing the last clip of the arrangement can shorten the used length.
    lenEdit.refresh();
}

int TimelineEditor::usedLength() const
{
    return TimelineLengthEditor::usedLength (context);
}

void TimelineEditor::toggleDragFromGrid()
{
    // A missing setting reads as false, so the first toggle then turns it on.
    const auto edited = ! VarReader::readBool (*settings, timelineEditor::ids::timelineEdited, false);
    settings->setProperty (timelineEditor::ids::timelineEdited, edited, nullptr);
    editBtn.setSelected (edited);
}

void TimelineEditor::selectAll()
{
    timelineDnD.selectAll();
}

//==============================================================================
bool TimelineEditor::press (zet::Button& button)
{
    // Calling an empty std::function would throw, hence the second test.
    if (! button.isDisabled() && button.onClick)
        button.onClick();

    return true;
}

bool TimelineEditor::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unconsumed, so JUCE can offer it to other components.
    if (VarReader::readBool (*settings, timelineEditor::ids::pageEdited, false))
        return false;

    const auto mods = key.getModifiers();

    // Delete and Backspace work only without Ctrl; with it they reach the switch and fall to its
    // default.
    if (! mods.isCtrlDown())
    {
        const auto code = key.getKeyCode();

        if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
            return press (delBtn);

        return false;
    }

    // Lower-casing lets a key code of 'Z' or 'z' match the same case; Shift is read from the
    // modifiers instead.
    switch (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()))
    {
        case 'c': return press (copyBtn);
        case 'v': return press (pasteBtn);
        case 'x': return press (cutBtn);
        case 'z': return press (mods.isShiftDown() ? redoBtn : undoBtn);
        case 'y': return press (redoBtn);
        // Has no toolbar button, so nothing can disable it and the key is always consumed.
        case 'a': selectAll(); return true;
        default: return false;
    }
}

//==============================================================================
void TimelineEditor::resized()
{
    timelineDnD.setBounds (2, 90, 462, 530);
    // Ends at y 89, just above the lanes at 90, and spans x 42 to 435 like the bracket drawn in
    // paintOverChildren.
    soloMuteButtons.setBounds (42, 77, 393, 12);
    lenEdit.setBounds (210, 5, 140, 29);
    // Centres the 171 pixel wide transport: in a panel 464 wide it runs from 147 to 318.
    timelinePlayer.setBounds (getWidth() / 2 - 85, 630, 171, 29);

    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        toolbarButtonVariant, zet::Theme::key (zet::Theme::WidgetState::normal));
    // All seven buttons take the width of this one.
    const auto w = (int) editBtn.getPreferredWidth();
    const auto h = (int) (style.height + 2.0f * style.marginY);
    // Neighbours in a group are 28 pixels apart and groups 32. The extra 4 pixels leave room for
    // the separators that paintOverChildren draws at x 28 and 144, so the two sets of numbers must
    // change together.
    const std::pair<zet::Button*, int> toolbar[] = { { &editBtn, 0 }, { &copyBtn, 32 }, { &pasteBtn, 60 }, { &cutBtn, 88 }, { &delBtn, 116 }, { &undoBtn, 148 }, { &redoBtn, 176 } };

    for (const auto& [button, x] : toolbar)
        button->setBounds (x, timelineEditor::toolbarY, w, h);
}

void TimelineEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    // The half-pixel inset puts the 1 pixel outline on whole pixels, so it stays sharp. In a panel
    // 660 high the frame runs from 40.5 to 621.5, between the toolbar and the transport.
    const juce::Rectangle<float> frame (0.5f, 40.5f, (float) getWidth() - 1.0f, (float) getHeight() - 79.0f);
    g.setColour (theme.timelineBackgroundColor);
    g.fillRoundedRectangle (frame, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (frame, 6.0f, 1.0f);
}

void TimelineEditor::paintOverChildren (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto& lanes = timelineDnD;

    g.setColour (theme.separatorColor);
    g.fillRect (28, 11, 1, 18);
    g.fillRect (144, 11, 1, 18);

    const auto medium = timelineEditor::font (EmbeddedFonts::robotoMediumFont(), 11.0f);
    g.setColour (theme.textColor);
    g.setFont (medium);

    for (int i = 0; i < laneHeadings.size(); ++i)
        g.drawText (laneHeadings[i], headingBounds (i), juce::Justification::centred, false);

    g.setColour (theme.textColor.withMultipliedAlpha (0.5f));
    // Bracket over the lane headings: one horizontal line, with ticks at both ends and at 306,
    // where loops give way to samples.
    g.drawLine (42.0f, 60.0f, 435.0f, 60.0f, 1.0f);

    for (const auto x : { 42.0f, 306.0f, 435.0f })
        g.drawLine (x, 60.0f, x, 87.0f, 1.0f);

    // Cuts gaps for the two labels by painting over the line in the frame's colour, so it must
    // come after the line and before the text. The gaps are centred like the labels: 157 to 191
    // around 174, the middle of 42 and 306.
    g.setColour (theme.timelineBackgroundColor);
    g.fillRect (157, 59, 34, 2);
    g.fillRect (347, 59, 47, 2);

    g.setColour (theme.textColor);
    g.drawText ("Loops", 42, 50, 264, 20, juce::Justification::centred, false);
    g.drawText ("Samples", 306, 50, 129, 20, juce::Justification::centred, false);

    if (lanes.selection().hasFocus() && lanes.selection().focusClip().error)
    {
        const auto box = clipErrorBounds();
        g.setColour (theme.cardColor);
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (theme.warningColor);
        // The icon takes 10 to 20 pixels from the box's left edge; the text starts at 25 to clear
        // it.
        g.fillPath (getIconFitted (timelineEditor::iconFault, box.getX() + 10.0f, box.getCentreY() - 5.0f, 10.0f, 10.0f));
        g.setColour (theme.textColor);
        g.setFont (timelineEditor::font (EmbeddedFonts::robotoRegularFont(), 12.0f));
        g.drawText (lanes.selection().focusClip().message, box.withTrimmedLeft (25.0f).withTrimmedRight (4.0f),
                    juce::Justification::centredLeft, true);
    }

    const auto& warning = lanes.warning();

    // An error wins when both flags are set, so at most one banner is drawn.
    if (warning.isError)
        drawWarning (g, warning.message, true, warning.longMessage);
    else if (warning.isWarning)
        drawWarning (g, warning.message, false, warning.longMessage);
}

juce::Rectangle<float> TimelineEditor::clipErrorBounds() const noexcept
{
    // The header is full (toolbar, length editor with its "BARS", banner), and
    // a clip in error comes with the "Missing Samples" banner: the box takes
    // the bottom row right of the transport instead.
    const auto transport = timelinePlayer.getBounds().toFloat();
    const auto left = transport.getRight() + 4.0f;
    // In a panel 464 wide the transport ends at 318, so the box starts at 322 and is 140 wide. In
    // a very narrow panel the width would turn negative and is held at 0.
    return { left, transport.getY(), juce::jmax (0.0f, (float) getWidth() - 2.0f - left), 30.0f };
}

juce::Rectangle<int> TimelineEditor::headingBounds (int index) const noexcept
{
    const auto& geometry = timelineDnD.geometry();
    // Truncated once, after the sum, so rounding does not build up from lane to lane. With cells
    // 30 wide and a gap of 3, index 2 starts at 2 * 33 + 12 = 78.
    return { (int) ((geometry.cellWidth + geometry.gap) * (float) index + (float) headingOffset), 62, (int) geometry.cellWidth, 20 };
}

void TimelineEditor::drawWarning (juce::Graphics& g, const juce::String& text, bool isError, bool multiLine)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto severity = isError ? theme.errorColor : theme.warningColor;

    // The notice background goes first to cover what lies below; the severity colour then tints it
    // at alpha 26 of 255, about a tenth, and outlines it at full strength.
    g.setColour (theme.noticeBackgroundColor);
    g.fillRoundedRectangle (warningBounds, warningCornerRadius);
    g.setColour (severity.withAlpha ((juce::uint8) 0x1A));
    g.fillRoundedRectangle (warningBounds, warningCornerRadius);
    g.setColour (severity);
    g.drawRoundedRectangle (warningBounds, warningCornerRadius, 1.0f);

    g.setColour (theme.textColor);
    g.setFont (timelineEditor::font (EmbeddedFonts::robotoMediumFont(), 12.0f));

    // Long messages wrap to the banner's width, with 17 as the baseline of the first line. Short
    // ones stay on one line and end in an ellipsis if they do not fit.
    if (multiLine)
        g.drawMultiLineText (text, (int) warningBounds.getX(), 17, (int) warningBounds.getWidth(),
                             juce::Justification::centred, 0.0f);
    else
        g.drawText (text, warningBounds, juce::Justification::centred, true);
}
