#pragma once

#include "processor/MissingSampleReload.h"
#include "processor/TsAudioProcessor.h"
#include "resources/Icons.h"
#include "ui/timeline/EditSampleContent.h"
#include "ui/timeline/TimelineClipboard.h"
#include "ui/timeline/SoloMuteButtons.h"
#include "ui/timeline/TimelineDnD.h"
#include "ui/timeline/TimelineLengthEditor.h"
#include "ui/timeline/TimelinePlayer.h"
#include "ui/widgets/Shapes.h"
#include "zetgui/components/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TimelineModel;
class TsAudioProcessor;

namespace zet
{
class WidgetOverlay;
}

/** The arranger: the side panel of the controller panel around the clip
    lanes. It owns the lanes, the solo and mute strip, the edit toolbar
    ("Drag clips from grid", Copy, Paste, Cut, Delete, Undo, Redo), draws
    the lane headings, the clip-error box and the arrangement's warning, and
    implements the arranger's clipboard (Context::timelineClipboard), its
    keyboard shortcuts and undo and redo through the Context's edit history.
    The clipboard's work against the lanes is TimelineClipboard's; the
    toolbar's actions push the snapshot and update the buttons around it.

    Every edit pushes an undo snapshot before it writes the "timeline"
    through the TimelineModel, then rebuilds the clip arrays.

    Built once with the controller panel, which opens it (activate) on modal
    code 26 and closes it (deactivate) on 27, and forwards it the keys the
    page editor declines. Message thread, except the modal listener, which
    runs on the emitting thread and hands its work to the message thread.
*/
class TimelineEditor : public juce::Component,
                       public Shapes,
                       public zet::Icons
{
public:
    static constexpr int numToolbarButtons = 7;
    static constexpr int toolbarButtonVariant = 5;

    /** Builds and wires the children; the toolbar's toggle starts selected
        and writes "timelineEdited" true. Message thread.
    */
    explicit TimelineEditor (TsAudioProcessor& processor);

    /** Unsubscribes the modal listener and empties the lanes' onEdit. */
    ~TimelineEditor() override;

    //==============================================================================
    /** The opening sequence (modal code 26; the controller panel has written
        "timelineActive" and shown or kept the panel hidden): the modal
        listener, reinitializeProject, "timelineEdited" = true while the drag
        toggle is selected, the length editor and the transport active, the
        solo and mute strip listening and refreshed.
    */
    void activate();

    /** The closing sequence (modal code 27): hidden, the length editor
        inactive, the modal listener gone, the lanes' wheel and timer stopped,
        "timelineEdited" = false while the drag toggle is selected, the
        transport inactive and the strip's position listener gone.
    */
    void deactivate();

    /** Subscribes the modal listener unless it is subscribed; installs the
        drag-out deletion as the lanes' onEdit. The listener takes modal codes
        15 (project replaced) and 6 (settings saved) only.
    */
    void subscribeEvents();

    /** Unsubscribes the modal listener (nothing when there is none) and
        empties the lanes' onEdit.
    */
    void unsubscribeEvents();

    /** Resets the panel for the current project: clipboard and history
        emptied, the lanes' geometry, pointer state, play position, view,
        warning and timer, the buttons and the strip.
    */
    void reinitializeProject();

    //==============================================================================
    /** Enables Undo and Redo by the history, Copy, Cut and Delete by the
        selection and focus, Paste by the clipboard and the focused cell.
    */
    void updateButtons();

    /** Whether the clipboard's first entry fits at the focused cell. */
    [[nodiscard]] bool canPasteSingle() const;

    /** Whether every clipboard entry fits, placed relative to the focused
        cell (all or nothing).
    */
    [[nodiscard]] bool canPasteMultiple() const;

    /** The clipboard from the focused clip or the selection; nothing
        without focus, and an empty focused cell leaves it as it is.
    */
    void copySelection();

    /** Deletes the selection, or the focused clip, then clears the selection. */
    void deleteSelection();

    /** Deletes every selected clip, the last selected first. */
    void deleteSelectedClips();

    // The toolbar's and the keys' actions.
    void copyClips();
    void pasteClips();
    void cutClips();
    void deleteClips();
    void undo();
    void redo();
    void toggleDragFromGrid();

    /** The bars that hold clips: the highest bar in use + 1 over the clip
        arrays of the last rebuild (a loop clip counts to the later of its
        box length and its span); 0 for an empty arrangement.
    */
    [[nodiscard]] int usedLength() const;

    /** Ctrl+A: selects every clip of the arrangement once. */
    void selectAll();

    /** The lanes' onSelectionChanged: the sample clip dialog opens on a
        right click on one sample clip without error; then the buttons
        follow the selection.
    */
    void showEditSampleDialog();

    /** The lanes' onEdit: a clip dragged onto the bar numbers is deleted. */
    void deleteDraggedClip();

    //==============================================================================
    /** The shortcuts; false for keys it does not take and always while
        "pageEdited" is true. A key whose button is disabled is consumed.
    */
    bool keyPressed (const juce::KeyPress& key) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The box telling the focused clip's error: right of the transport, to the panel's edge. */
    juce::Rectangle<float> clipErrorBounds() const noexcept;

    /** Where lane heading index (0 the bar numbers, 1 to 12 the lanes) is centred. */
    juce::Rectangle<int> headingBounds (int index) const noexcept;

    /** The warning banner in warningBounds, in the error or warning colour. */
    void drawWarning (juce::Graphics& g, const juce::String& text, bool isError, bool multiLine);

    //==============================================================================
    TsAudioProcessor& processor;
    zet::WidgetOverlay* widgetOverlay = nullptr; ///< the editor's popup layer, found when a dialog opens
    TimelineModel* timelineModel = nullptr;
    SoloMuteButtons soloMuteButtons;
    zet::Button editBtn { toolbarButtonVariant };
    zet::Button copyBtn { toolbarButtonVariant };
    zet::Button pasteBtn { toolbarButtonVariant };
    zet::Button cutBtn { toolbarButtonVariant };
    zet::Button delBtn { toolbarButtonVariant };
    zet::Button undoBtn { toolbarButtonVariant };
    zet::Button redoBtn { toolbarButtonVariant };
    TimelineDnD timelineDnD;
    juce::StringArray laneHeadings { "TIME", "1", "2", "3", "4", "5", "6", "7", "8", "1", "2", "3", "4" };
    int headingOffset = 12;
    TimelinePlayer timelinePlayer;
    juce::ValueTree* settings = nullptr;
    int modalSubscriptionId = -1; ///< -1 while no modal listener is subscribed
    TimelineLengthEditor lenEdit;
    EditSampleContent sampleEdit; ///< shown in the widget overlay, never a child of the panel
    juce::Rectangle<float> warningBounds { 360.0f, 3.0f, 102.0f, 32.0f };
    float warningCornerRadius = 5.0f;

    /** Set from the end of activate() to deactivate(). */
    bool active = false;

private:
    Context& context;

    /** Loads the audio of boxes an undo or redo brought back without a slot. */
    MissingSampleReload missingSamples { processor };

    /** Copy, paste and delete against the lanes' focus and selection. */
    TimelineClipboard clipboard { timelineDnD.selection(),
                                  { [this] (int bar, int lane) { return timelineDnD.clipAt (bar, lane); },
                                    [this] { timelineDnD.clearSelection(); },
                                    [this] { timelineDnD.updateWarnings (true); } },
                                  processor.getContext() };

    void initTimelineDnD();
    void initSoloMuteButtons();
    void initTimelinePlayer();
    void initLenEdit();
    void initSampleEdit();
    void initDelBtn();
    void initCopyBtn();
    void initPasteBtn();
    void initCutBtn();
    void initEditBtn();
    void initUndoBtn();
    void initRedoBtn();
    void initToolbarButton (zet::Button& button, const juce::String& tooltip, int iconNumber, std::function<void()> action);

    /** Undo (true) or redo, then the panel follows the restored project. */
    void restoreHistory (bool undoing);

    /** Runs button's click action unless it is disabled; true either way. */
    static bool press (zet::Button& button);

    /** The focused cell's clip as the lanes hold it. */
    const TimelineClip& focused() const noexcept { return timelineDnD.selection().focusClip(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineEditor)
};
