#pragma once

#include "engine/samples/BoxTools.h"
#include "engine/samples/FileChooserFactory.h"
#include "engine/samples/SampleFile.h"
#include "model/BoxProcessing.h"
#include "processor/SampleTools.h"
#include "ui/ExternalFileOpener.h"
#include "ui/boxes/AudioBoxForm.h"
#include "ui/boxes/BoxFileWatch.h"
#include "ui/boxes/BoxProcessingPanel.h"
#include "ui/boxes/BoxWaveform.h"
#include "ui/boxes/FiltersChart.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/ColorPicker.h"
#include "zetgui/components/IconPicker.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/SearchableSelect.h"
#include "zetgui/components/Select.h"
#include "zetgui/components/TextField.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Context;
class PageModel;
class TsAudioProcessor;

/** What the sample and loop box editors share: the controls both have, what
    they write into the edited box (and the kind's template), the pending and
    applied sound processing, the file watch, the open of files or a folder
    through the loader, and the waveform with its play-state display.

    Property controls write at once, into the box and then the template
    ("lastSample" or "lastLoop"); the processing knobs only collect changes
    until Apply, which writes them and hands the box to the loader for a new
    conversion. The derived editor builds its own form (layout, setBox,
    painting, timer) and adds the controls only it has. The D S P panel's
    controls belong to BoxProcessingPanel (processing) and the look both
    forms share to AudioBoxForm.

    Message thread. The timer polls what the audio and loader threads
    publish (slot play state, loader busy and status) instead of listening.
*/
class AudioBoxEditor : public juce::Component,
                       public ZetGraphics,
                       public juce::Timer
{
public:
    /** Which twin this is: its box type, template and texts. */
    struct Kind
    {
        bool loop = false;
        juce::Identifier templateKey;
        int loPassReset = 640;
        juce::String clearTitle;
        juce::String clearQuestion;

        /** The sample editor's (loop false) or the loop editor's. */
        static Kind of (bool loop);
    };

    /** The processor must outlive the editor; choosers come from chooserFactory. */
    AudioBoxEditor (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory, Kind kind);
    ~AudioBoxEditor() override;

    //==============================================================================
    // Property controls: each writes its key into the box, then the template.

    /** The name field shows name (no notification), "name" is written and the page reloaded. */
    void applyName (const juce::String& name);

    /** LaunchpadEvent 16: the grid and the Launchpad re-read the page. */
    void refreshPage();

    /** The slot's gains and output from volume, pan and out; Apply and Cancel
        enabled while processing changes are pending.
    */
    void refreshGains();

    /** PageModel::loadPage of the current page. */
    void reloadPage();

    //==============================================================================
    // Processing: a pending set the knobs change and an applied set that the
    // box holds.

    /** Writes the pending set into box and template and starts the box's
        conversion (once the loader is idle). showSpinner: "Applying Filters".
    */
    void applyFilters (bool showSpinner);

    /** Cancel: the pending set returns to the applied one; nothing is written. */
    void revertFilters();

    /** Property and processing controls usable or not (a box without file). */
    virtual void setControlsEnabled (bool enabled);

    /** "transpose" from the Pitch and Fine Tune knobs. */
    float currentTranspose() const;

    /** The waveform shows path (an empty one clears it). */
    void updateThumbnail (const juce::String& path);

    /** The chart's spectrum of the audio in the box's slot; cleared without. */
    void updateSpectrum();

    /** Shows the pending set on the knobs (without notification) and the chart. */
    void showProcessing();

    //==============================================================================
    // Actions.

    /** Silences every slot, then (unless loops play) opens the file or folder
        chooser; the loader writes the choice from this box on and the timer
        completes the open.
    */
    void handleOpenBtn (bool folder);

    /** The box's file in the system's default application; nothing for a file
        that cannot be opened so.
    */
    void openExternally();

    /** Asks, then runs onClearBox. */
    void confirmClearBox();

    /** Writes the box's metadata into its audio file; a failure is alerted.
        The file's new time is taken, so the watch does not reload it.
    */
    void saveMetadata();

    /** The box as JSON in the code view. */
    void showBoxJson();

    //==============================================================================
    /** Host's close: stops playback, applies pending processing (without the
        spinner), stops the timer unless a reload still runs, forgets the box.
    */
    virtual void closeBox();

    /** The 66 ms tick: the file watch, the play state, the open's completion,
        the end of a conversion and a requested repaint.
    */
    void timerCallback() override;

    //==============================================================================
    std::function<void()> onClearBox;

    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;
    PageModel& pageModel;
    const Kind kind;

    SampleTools sampleTools;
    BoxTools storeTools;
    BoxWaveform waveform;
    ExternalFileOpener externalOpener;

    // The edited box.
    juce::var boxObject;
    juce::var pageVar;
    juce::var templateObject;
    int pageNo = 0;
    int boxIndex = 0;
    int boxId = 1;

    // Properties.
    int colour = 0;
    int icon = 0;
    int out = 0;
    int volume = 100;
    int pan = 0;

    // Processing.
    BoxProcessing pending;
    BoxProcessing applied;
    bool dirty = false;
    bool reloading = false;
    bool reloadStarted = false; ///< the conversion job has really started (it may wait for the loader)
    int conversionCount = 0; ///< conversions asked for so far; only the last one's start counts
    bool spinnerShown = false;
    bool resumeAfterReload = false;
    double resumeRatio = 0.0;

    // File.
    juce::String resolvedPath;
    BoxFileWatch fileWatch;
    bool loaded = false;
    bool reloadThumbnail = false;
    bool firstLoad = false; ///< the reload is setBox's load of a box without slot

    // Open.
    bool playingAtOpen = false; ///< the box's preview played when the open started
    bool openPending = false;
    bool openDone = false;
    int openBoxId = 0; ///< the box the open started from; its result is shown only while that box is
    SampleFile openResult;
    juce::StringArray skippedNames;
    UnreadableNames unreadableChoices; ///< chosen names left out as not strict UTF-8, until the open's report

    // Display.
    bool playing = false;
    juce::uint32 playPosition = 0;
    double sampleLength = 0.0;
    bool repaintPending = false;
    int startGraceTicks = 0;
    juce::uint32 startRequestedView = 0;
    static constexpr int startGrace = 8;

    static constexpr int timerMs = 66;
    static constexpr int pollEvery = BoxFileWatch::pollEvery;

    // The form's grid: property rows, their labels and the D S P panel.
    static constexpr int rowTop = AudioBoxForm::rowTop;
    static constexpr int rowStep = AudioBoxForm::rowStep;
    static constexpr int dspTop = AudioBoxForm::dspTop;

    // Controls both editors have.
    zet::TextField nameField { 0 };
    zet::Button openFileBtn { 5 };
    zet::Button openFolderBtn { 5 };
    zet::Button openExternalEditorBtn { 5 };
    zet::Button saveMetaBtn { 5 };
    zet::SearchableSelect instrumentTypeCombo;
    zet::Select keyScaleCombo;
    zet::Button clearBoxBtn { 5 };
    zet::Button playBtn { 5 };
    zet::Button stopBtn { 5 };
    zet::IconPicker iconPicker;
    zet::ColorPicker colorPicker;
    zet::Select outCombo;
    zet::Knob volKnob { 0 };
    zet::Knob panKnob { 0 };
    zet::TextField pathField { 1 };

    // The D S P panel.
    BoxProcessingPanel processing { processor, pending, kind.loPassReset };

    zet::Button dbg1Btn { 5 };
    zet::Button dbg2Btn { 5 };
    zet::Button dbg3Btn { 5 };
    zet::Button dbg4Btn { 5 };

    /** The palette positions the colour picker offers, in its order. */
    static const std::array<int, 16> colourChoices;

protected:
    //==============================================================================
    // Twin differences.

    /** "tempoRatio" for a Tempo knob value. */
    virtual double tempoRatioForKnob (int value) const = 0;

    /** The Tempo knob's value for a "tempoRatio". */
    virtual int knobForTempoRatio (double ratio) const = 0;

    /** Opens the chooser (and starts the loader job) for this kind. */
    virtual void openChooser (bool folder) = 0;

    /** Right after the pending set was written into the box, before the conversion starts. */
    virtual void afterProcessingWritten() {}

    /** Right after Apply's bookkeeping. */
    virtual void afterApply() {}

    /** First step of every tick. */
    virtual void beforeTick() {}

    /** The tick after an open's result arrived: applies it to box and form. */
    virtual void completeOpen() = 0;

    /** Right after Cancel brought the applied set back onto the knobs. */
    virtual void afterRevert() {}

    /** A conversion that interrupted the preview has ended: plays it on. */
    virtual void resumeAfterConversion();

    /** Last step of a finished conversion, before the chart's spectrum. */
    virtual void afterConversionEnd() {}

    /** Whether closing the editor silences the box's slot. */
    virtual bool stopsSlotOnClose() const { return true; }

    //==============================================================================
    /** Writes key = value into the box, then the template, and compiles the
        box records pad presses read again.
    */
    void writeKey (const juce::Identifier& key, const juce::var& value);

    /** key = value in object, when it is an object. */
    static void setKey (const juce::var& object, const juce::Identifier& key, const juce::var& value);

    /** key removed from object, when it is an object. */
    static void removeKey (const juce::var& object, const juce::Identifier& key);

    /** The items of the output select, " !" on pairs the device lacks. */
    void fillOutputItems();

    /** Whether output pair id is beyond the sample player's output channels. */
    bool isMissingOutput (int id) const;

    /** The file-dependent buttons after resolvedPath changed. */
    void updateFileButtons();

    /** An existing regular file (a directory counts as missing). */
    static bool isExistingFile (const juce::String& path) { return BoxFileWatch::isExistingFile (path); }

    /** The "key" of the box: 0 when absent, void or no key. */
    int readBoxKey() const;

    /** Step of the timer: every 15th tick, a changed file is reloaded. */
    void pollFileWatch();

    /** Step of the timer: the slot's play state swaps Play and Stop. */
    void pollPlayState();

    /** Step of the timer: the thumbnail finished loading, the conversion finished. */
    void pollReloadEnd();

    /** Step of the timer: a requested repaint. */
    void flushRepaint();

    /** The editor has just started its slot (playing is true): until the
        players have written back the block that takes the start, the play
        state keeps Stop although the slot still reads stopped (at most
        startGrace ticks, for a device that renders nothing).
    */
    void expectStart();

    /** Starts the box's conversion when the loader is idle; the timer sees its end. */
    void startBoxConversion (bool force);

    /** What both editors do once an open's result is valid: name, path, buttons, thumbnail, "filePath", colour and icon. */
    void applyOpenedFile (const SampleFile& result);

    /** The open's result callback: keeps the result, the skipped names and
        the count of unreadable choices for the next tick. */
    std::function<void (SampleFile)> makeOpenCompletion();

    /** setBox's first steps, shared: the edit state of box at boxIndex on the
        current page, and its shared properties shown quietly. Returns whether
        the box's file exists.
    */
    bool loadSharedProperties (const juce::var& box, int boxIndex);

    /** The box's processing as the pending set, on the knobs and into the template. */
    void loadProcessing (const juce::var& box);

    /** setBox's last shared steps: the applied set, the conversions list,
        the chart, the file watch, the controls and the timer.
    */
    void finishLoading (bool fileExists);

    /** Places the controls both forms have; convertButton is the third toolbar button. */
    void layOutSharedControls (juce::Component& convertButton);

    /** The open's result, taken: nothing is pending any more. */
    SampleFile takeOpenResult();

    /** Hides the spinner, stops the loader (with stopLoader) and reports skipped and unreadable files. */
    void finishOpen (bool stopLoader = true);

    /** Whether the box the pending open started from is the one shown. */
    bool isOpenBoxShown() const;

    /** An open whose box is no longer shown: the grid shows what the loader
        wrote, the shown box stays as it is, and the open finishes.
    */
    void completeOpenOfHiddenBox();

    /** The waveform area of the form. */
    virtual juce::Rectangle<int> getWaveArea() const = 0;

    /** The left and right time read-out boxes under the waveform: the
        play position and lengthSeconds.
    */
    void paintTimes (juce::Graphics& g, double lengthSeconds);

    /** Frames of the sample player's rate in seconds; 0 without a rate. */
    double toSeconds (double frames) const;

    /** The editor's background, its card and the "Box ID" footer. */
    void paintCard (juce::Graphics& g) const;

    /** A processing knob changed: the edit waits for Apply. */
    void knobChanged();

private:
    void initControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioBoxEditor)
};
