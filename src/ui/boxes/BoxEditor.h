#pragma once

#include "processor/SampleTools.h"
#include "ui/BuiltOnFirstUse.h"
#include "ui/boxes/BeatBoxEditor.h"
#include "ui/boxes/EmptyBoxEditor.h"
#include "ui/boxes/NoteBoxEditor.h"
#include "ui/boxes/LoopBoxEditor.h"
#include "ui/boxes/SampleBoxEditor.h"
#include "ui/boxes/StopBoxEditor.h"
#include "ui/boxes/TempoBoxEditor.h"
#include "ui/widgets/WidgetStyle.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

class Context;
class LaunchpadEventBus;
class PageModel;
class TsAudioProcessor;
struct LaunchpadEvent;

/** The box-editor host: the side panel of the controller panel that edits
    the selected box.

    While the panel is open (the controller panel calls subscribeEvents on
    opening and deactivate on closing) a pad press selects the box to edit
    instead of playing it; the host then opens the editor of the box's
    "type": 0 (or none) empty, 1 note, 2 beat, 3 stop, 5 sample, 6 loop,
    7 tempo; other types open none. Closing a sample or loop box removes the
    cache files its conversions left behind; a sample box's sound stops, a
    loop's too unless loops run (then its group stops it).

    The host also fills an empty box from the kind's template, empties a
    box and turns a sample box into a loop box and back. Edits land in the
    project at once; the grid learns of them through PageModel::loadPage and
    LaunchpadEvent 16.

    Threads: the Launchpad listener runs on the emitting thread, the audio
    thread for device presses. It hands the pad over through an atomic slot
    (no allocation, no lock) that a timer of this panel drains on the
    message thread. Everything else runs on the message thread.

    The editor of each type is made when it is first asked for (a box of
    that type opens, or a caller asks through its getter), hidden, at its
    place in the stacking order, and kept until the host goes.
*/
class BoxEditor : public juce::Component,
                  public ZetGraphics,
                  private juce::Timer
{
public:
    /** The processor must outlive the panel. Message thread. */
    explicit BoxEditor (TsAudioProcessor& processor);

    /** deactivate(), so no listener or timer outlives the panel. */
    ~BoxEditor() override;

    //==============================================================================
    /** Subscribes the Launchpad listener unless it is subscribed already and
        starts draining handed-over presses. Message thread.
    */
    void subscribeEvents();

    /** Unsubscribes the listener (id back to -1), drops a handed-over press,
        closes the open editor, hides every editor and forgets the box: the
        panel shows "NOTHING SELECTED" again. Message thread.
    */
    void deactivate();

    /** The Launchpad listener: a pad press (kind 2, pad 0-63) selects that
        pad's box while "boxEdited" is true; everything else is ignored. On
        the message thread it selects at once (after any press handed over
        before it); on another thread it only stores the pad for the message
        thread, never allocating, locking or waiting. "boxEdited" is read on
        the message thread, where it is written. Any thread.
    */
    void handleLaunchpadInEvents (const LaunchpadEvent& event);

    /** Selects pad of the shown page: boxIndex, pageIndex ("pageNo"),
        currentPage and "lastBoxNo" are set, then showBoxEditor(). Message thread.
    */
    void selectBox (int pad);

    /** Closes the open editor and opens the one of the selected box. Message thread. */
    void showBoxEditor();

    /** Closes the open editor, running the closing steps of its box type;
        nothing when none is open. Message thread.
    */
    void closeCurrentEditor();

    //==============================================================================
    // Filling the selected box from the kind's template ("lastSample",
    // "lastLoop", "lastNote", "lastBeat"); the box id is the selected one.
    // Nothing without a selected box. Message thread.
    void createSampleBox();
    void createLoopBox();
    void createNoteBox();
    void createBeatBox();

    /** Stops the selected box's slot at once and resets a loop group playing
        it (the group records become idle at the start of the next block).
        Nothing without a box or with an "id" below 1. Message thread.
    */
    void stopBoxPlayback();

    /** For an open sample or loop box removes its playback slot (under the
        slot lock), then closes the editor; nothing when none is open.
        Message thread.
    */
    void removeBoxSlotAndClose();

    //==============================================================================
    // What the sample and loop editors ask of the host: they install these
    // methods as their onClearBox, onConvertToLoop and onConvertToSample.

    /** Empties the selected box and opens the empty editor on it; nothing
        before a box was opened or while the empty editor is open. Message thread.
    */
    void onClearBox();

    /** Turns the selected sample box into a loop box, bringing it to the
        project tempo when "autoConvertTempo" is on (default) and the project
        "bpm" is above 0. When its audio must be converted again the loader
        does so behind the "Converting..." spinner and the timer refreshes
        once it is idle; otherwise the refresh follows at once. A box
        without "id" gets its box id first. A failed conversion leaves the
        box as it was, reopens its editor and alerts. Message thread.
    */
    void onConvertToLoop();

    /** Turns the selected loop box into a sample box and reopens its editor;
        a failure leaves it unchanged and alerts. Message thread.
    */
    void onConvertToSample();

    /** The refresh after a change: stops the timer, hides the spinner,
        refreshes grid and pads (LaunchpadEvent 16, loadPage), announces the
        box contents (33) and reopens the selected box's editor. Message thread.
    */
    void refreshAfterChange();

    /** Deletes the cache files the loader recorded as written that no loaded
        sample uses any more, and only files with a cache name directly in
        the cache folder; the loader's list stays as it is. Message thread.
    */
    void deleteUnusedCacheFiles();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The box id of the selected box, 1-512. */
    int selectedBoxId() const noexcept { return boxIndex + pageIndex * 64 + 1; }

    /** currentType while no editor is open. */
    static constexpr int noEditor = 100;

    /** The box kinds the host tells apart; stored in projects, never change. */
    static constexpr int emptyType = 0;
    static constexpr int noteType = 1;
    static constexpr int beatType = 2;
    static constexpr int stopType = 3;
    static constexpr int sampleType = 5;
    static constexpr int loopType = 6;
    static constexpr int tempoType = 7;

    /** How often handed-over presses are looked for while the panel is open. */
    static constexpr int padPollMs = 20;

    /** How often a conversion's reload is looked at. */
    static constexpr int reloadPollMs = 100;

    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;
    PageModel& pageModel;
    LaunchpadEventBus& launchpadEvents;

    WidgetStyle widgetStyle;
    SampleTools sampleTools;

    //==============================================================================
    // The editor of each box type, made on the first call. Message thread.
    EmptyBoxEditor& getEmptyEditor() { return emptyEditor.get(); }
    StopBoxEditor& getStopEditor() { return stopEditor.get(); }
    TempoBoxEditor& getTempoEditor() { return tempoEditor.get(); }
    NoteBoxEditor& getNoteEditor() { return noteEditor.get(); }
    BeatBoxEditor& getBeatEditor() { return beatEditor.get(); }
    SampleBoxEditor& getSampleEditor() { return sampleEditor.get(); }
    LoopBoxEditor& getLoopEditor() { return loopEditor.get(); }

    /** The editors made so far, in their stacking order: empty, stop, tempo,
        note, beat, sample, loop (a later one lies above an earlier one).
    */
    [[nodiscard]] std::vector<juce::Component*> getBuiltEditors() const;

    int boxIndex = 0;
    int pageIndex = 0;
    juce::var currentBox; ///< the project's box object (shared); void when nothing is selected
    juce::var currentPage; ///< the project's array of the selected box's page (shared)
    int currentType = noEditor;
    bool active = false;

    /** Id of the listener on the Launchpad bus, -1 while none is subscribed. */
    int launchpadListenerId = -1;

private:
    /** Drains the handed-over press on the message thread. */
    class PadPoll : public juce::Timer
    {
    public:
        explicit PadPoll (BoxEditor& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.takeHandedOverPad(); }

    private:
        BoxEditor& owner;
    };

    static constexpr int numEditors = 7;

    /** The editors in their stacking order, null where one is not made yet. */
    [[nodiscard]] std::array<juce::Component*, numEditors> editorSlots() const noexcept;

    /** Where every editor lies in the panel. */
    [[nodiscard]] juce::Rectangle<int> editorArea() const;

    /** Adds a new editor, hidden and placed, at stackingIndex of editorSlots(). */
    template <typename Editor>
    std::unique_ptr<Editor> adopt (std::unique_ptr<Editor> editor, int stackingIndex);

    std::unique_ptr<EmptyBoxEditor> makeEmptyEditor();
    std::unique_ptr<SampleBoxEditor> makeSampleEditor();
    std::unique_ptr<LoopBoxEditor> makeLoopEditor();
    void addBox (void (BoxEditor::*build)());
    void timerCallback() override;
    void takeHandedOverPad();
    bool boxEdited() const;
    int readBoxType() const;
    /** Gives a box without a usable "id" its box id; returns the value it had (void when none), or nothing when it had one. */
    std::optional<juce::var> ensureBoxId();
    /** Puts the box back as it was and alerts, with refusal (why its file did not load) when there is one. */
    void conversionFailed (const std::optional<juce::var>& previousId, const juce::String& refusal);
    /** Both conversions' start: the box stops, its editor closes and, with an
        id (its box id when it had none), it turns into newType. The result,
        or nothing when there is no box or it failed (the box then as it was,
        its editor open again, the failure alerted).
    */
    std::optional<int> convertSelectedBox (int newType);
    void emitRefresh();
    void openBeatBox (int page);
    void closeBeatBox();

    /** The last pad pressed off the message thread and not yet taken; -1 for none.
        Written by the emitting thread, taken by the message thread.
    */
    std::atomic<int> handedOverPad { -1 };

    /** The box id of the open editor's box: a new selection changes boxIndex before the close. */
    int openBoxId = 0;
    PadPoll padPoll { *this };

    // Declared in their stacking order; getBuiltEditors() lists them so.
    BuiltOnFirstUse<EmptyBoxEditor> emptyEditor { [this] { return makeEmptyEditor(); } };
    BuiltOnFirstUse<StopBoxEditor> stopEditor { [this] { return adopt (std::make_unique<StopBoxEditor> (processor), 1); } };
    BuiltOnFirstUse<TempoBoxEditor> tempoEditor { [this] { return adopt (std::make_unique<TempoBoxEditor> (processor), 2); } };
    BuiltOnFirstUse<NoteBoxEditor> noteEditor { [this] { return adopt (std::make_unique<NoteBoxEditor> (processor), 3); } };
    BuiltOnFirstUse<BeatBoxEditor> beatEditor { [this] { return adopt (std::make_unique<BeatBoxEditor> (processor), 4); } };
    BuiltOnFirstUse<SampleBoxEditor> sampleEditor { [this] { return makeSampleEditor(); } };
    BuiltOnFirstUse<LoopBoxEditor> loopEditor { [this] { return makeLoopEditor(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxEditor)
};
