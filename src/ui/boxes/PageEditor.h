#pragma once

#include "engine/samples/BoxTools.h"
#include "processor/MissingSampleReload.h"
#include "processor/SampleTools.h"
#include "ui/OneShotTimer.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class Context;
class LaunchpadEventBus;
class TsAudioProcessor;

/** The page editor: the side panel of the controller panel for actions on
    the boxes of the grid selection on the shown page.

    Twelve buttons in four sections. Copy, Cut, Paste, Delete and Deselect
    are grid commands; Undo and Redo restore the edit history and reload the
    samples the restored boxes lack behind the spinner, as the arranger does
    (MissingSampleReload); Sample and Loop convert the selection (SampleTools); Edit
    and Tempo open the processor's dialogs; Save Meta tags the selection's
    audio files on a worker behind the spinner. Which buttons work follows
    the selection, the clipboard and the history (updateButtons), refreshed
    1 ms after every SelectionChanged.

    Message thread. The modal-bus listener only posts to the message thread;
    every deferred step (the 1 ms refresh, a confirmation's answer, the end
    of Save Meta, the reload's completion) does nothing once the editor is
    gone, and the destructor stops and joins the Save Meta worker.
*/
class PageEditor : public juce::Component,
                   private juce::Timer
{
public:
    /** The processor must outlive the editor. Subscribes to the modal bus. */
    explicit PageEditor (TsAudioProcessor& processor);

    /** Unsubscribes, stops the timers, asks a Save Meta run to stop after its
        current file and waits for it.
    */
    ~PageEditor() override;

    /** Run when the panel opens: not active while it works; the grid
        clipboard's boxes and the edit history emptied (neither survives into
        a new session); "pageNo" cached; buttons set for the selection and
        repainted; Edit's callback attached; then active.
    */
    void activate();

    /** Run when the panel closes: no longer active. The state stays. */
    void deactivate();

    /** Enables exactly the buttons the selection, the clipboard and the edit
        history allow; Save Meta needs a taggable audio file in the selection.
    */
    void updateButtons();

    /** Delete or Backspace without Ctrl, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z,
        Ctrl+Y and Ctrl+Shift+Z (letters in either case) press their button
        when it is enabled and are consumed either way; other keys are not.
    */
    bool keyPressed (const juce::KeyPress& key) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Side of every button: round (height + 2 × marginY) of the button
        style (variant 11) in the current theme.
    */
    int buttonSide() const;

    /** Save Meta's click: counts the selection's taggable sample and loop
        files and, when there are any, asks through the processor's
        confirmCallback; on yes the files are tagged on a worker.
    */
    void saveMetadata();

    /** From an accepted Save Meta until its end reached the message thread. */
    [[nodiscard]] bool isSavingMetadata() const noexcept { return metadataRun != nullptr; }

    /** Set from the end of activate() to deactivate(). */
    bool active = false;

    /** "pageNo" as the last activation read it (0 to 7; 0 when absent or out of range). */
    int pageNo = 0;

    // Icon numbers of the icon table; stored in no file.
    static constexpr int editIcon = 4;
    static constexpr int copyIcon = 300;
    static constexpr int pasteIcon = 301;
    static constexpr int cutIcon = 302;
    static constexpr int deleteIcon = 37;
    static constexpr int sampleIcon = 228;
    static constexpr int loopIcon = 18;
    static constexpr int tempoIcon = 308;
    static constexpr int deselectIcon = 9;
    static constexpr int undoIcon = 303;
    static constexpr int redoIcon = 304;
    static constexpr int saveMetaIcon = 314;

    /** The grid commands of ModalTypes::GridCommand. Stored in no file. */
    static constexpr int deselectCommand = 1;
    static constexpr int copyCommand = 2;
    static constexpr int cutCommand = 3;
    static constexpr int pasteCommand = 4;
    static constexpr int deleteCommand = 5;
    static constexpr int markPasteCommand = 6;
    static constexpr int clearPasteMarksCommand = 7;

    /** Look at the loader every this many ms while waiting for it. */
    static constexpr int loaderPollMs = 200;

    zet::Panel editPanel { 7 };
    zet::Panel convertPanel { 7 };
    zet::Panel actionsPanel { 7 };
    zet::Panel filePanel { 7 };

    TsAudioProcessor& processor;
    SampleTools sampleTools;
    Context& context;
    juce::ValueTree& settings;

    zet::Button editBtn { 11 };
    zet::Button copyBtn { 11 };
    zet::Button pasteBtn { 11 };
    zet::Button cutBtn { 11 };
    zet::Button delBtn { 11 };
    zet::Button sampleBtn { 11 };
    zet::Button loopBtn { 11 };
    zet::Button tempoBtn { 11 };
    zet::Button deselectBtn { 11 };
    zet::Button undoBtn { 11 };
    zet::Button redoBtn { 11 };
    zet::Button saveMetaBtn { 11 };

    LaunchpadEventBus& launchpadEvents;

    /** The modal-bus subscription, -1 while none. */
    int modalListenerId = -1;

private:
    /** What one Save Meta run shares with its worker. */
    struct MetadataRun
    {
        struct File
        {
            juce::String path;
            juce::var box; ///< a deep copy taken on the message thread
            bool isLoop = false;
        };

        std::vector<File> files;
        std::atomic<bool> stop { false };
        int failures = 0; ///< written by the worker, read after it ended
        juce::String firstError; ///< written by the worker, read after it ended
    };

    void addButton (zet::Button& button, const juce::String& text, int icon);
    void initArrangeBoxes();
    void initCopyBtn();
    void initPasteBtn();
    void initCutBtn();
    void initDelBtn();
    void initConvertToSampleBtn();
    void initConvertToLoopBtn();
    void initConvertTempoBtn();
    void initdeselectBtn();
    void initUndoBtn();
    void initRedoBtn();
    void initSaveMetaBtn();
    void subscribeEvents();

    /** Undo (or redo), the missing samples, the timeline, then deselect. */
    void restoreHistory (bool undo);

    /** Reloads the sample and loop boxes without a slot (MissingSampleReload)
        behind the spinner, then announces the boxes' audio; with nothing
        missing it only releases the slots no box uses.
    */
    void reloadMissingBoxSamples();

    /** The spinner goes and the grid and box contents are announced. */
    void announceLoaded();

    /** Presses button for a key: its click only when it is enabled. */
    void pressForKey (zet::Button& button);

    [[nodiscard]] bool hasValidSelection() const noexcept;

    /** Calls visit with each box of the selection, column by column. */
    void forEachSelectedBox (const std::function<bool (const juce::var&)>& visit);

    /** The resolved "filePath" of a box with a type and no error, when it is
        a file the metadata writer can tag; empty otherwise.
    */
    juce::String taggablePath (const juce::var& box) const;

    int countTaggableFiles();
    void startMetadataRun();
    void finishMetadataRun();

    /** Waits for the loader after a conversion, then announceLoaded. */
    void timerCallback() override;

    BoxTools boxTools;
    OneShotTimer buttonRefresh;
    MissingSampleReload missingSamples { processor };
    juce::Component::SafePointer<juce::Component> self { this };
    std::unique_ptr<MetadataRun> metadataRun;

    // Declared last: joined in the destructor before anything it uses goes.
    std::thread metadataWorker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageEditor)
};
