#pragma once

#include "engine/samples/BoxTools.h"
#include "engine/samples/FileChooserFactory.h"
#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleEnvelope.h"
#include "engine/samples/SampleFile.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxType.h"
#include "model/SampleSlot.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class Context;
class SampleLoader;
class TsAudioProcessor;

/** Gets audio files into boxes: the sample and loop box editors' file and
    folder choosers (handed to the processor's SampleLoader as jobs 5 to 8),
    single-file loads, the background pass that turns dropped samples which
    are really loops into loop boxes at the project tempo, and turning boxes
    between sample and loop at the user's request.

    Each owner (the grid, each box editor) has its own. Built, used and
    destroyed on the message thread; the conversion pass runs on worker.
    Every step queued for later (chooser results, retries while the loader is
    busy, loader completions, the conversion's finish) holds a weak reference
    and does nothing once this object is gone; the steps of a selection's
    "Loop" run from its own timer, which stops with it.
*/
class SampleTools : private juce::Timer
{
public:
    /** Delay between hand-over attempts while the loader runs another job. */
    static constexpr int loaderRetryMs = 100;

    /** Works with the processor's Context and SampleLoader; processor must
        outlive this. Choosers come from chooserFactory, which the interface
        supplies (its native dialogs) and tests replace; it must not be null.
        Message thread.
    */
    SampleTools (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory);

    /** Asks a running conversion to stop before its next box and waits for
        it; lowers the work flag the conversion raised; closes an open chooser.
        A finish step still queued then finds this object gone: its onDone is
        dropped. Message thread.
    */
    ~SampleTools() override;

    //==============================================================================
    // Open requests. Message thread. Each shows the busy spinner (the caller
    // hides it), opens a chooser in getBrowseFolder() and, on a choice, loads
    // it from boxNumber on through the loader; the loader's completion calls
    // onLoaded. A cancelled chooser, or a folder choice that is not an
    // existing folder, calls onLoaded once with a default SampleFile (and an
    // empty list) and starts nothing. While the loader runs another job the
    // choice waits for it (retried every loaderRetryMs), leaving that job and
    // its texts alone.

    /** "Select sample audio file ...": several files as sample boxes (job 5). */
    void openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** "Please select the folder you want to load...": a folder's audio files
        as sample boxes (job 6); onLoaded also gets the filled box numbers.
    */
    void openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded);

    /** "Select loop audio file ...": several files as loop boxes (job 7). */
    void openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** "Please select the folder you want to load...": a folder's audio files as loop boxes (job 8). */
    void openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded);

    //==============================================================================
    /** The choosers' start folder from "lastLoopFolder" ("\\" read as "/"):
        when that is an absolute path of this system, the folder it names if
        it exists, else empty. Any other text (empty, or a Windows path such
        as C:\\Kits here) gives the user's documents folder, which is stored
        back as "lastLoopFolder" (empty, and nothing stored, when the system
        has none). Message thread.
    */
    juce::String getBrowseFolder();

    /** Stores the folder that contains file (a chosen file or folder) as
        "lastLoopFolder"; nothing when it has none. Message thread.
    */
    void storeBrowseFolder (const juce::File& file);

    /** storeBrowseFolder of the first entry; nothing for an empty list. Message thread. */
    void storeBrowseFolderOfFirst (const juce::Array<juce::File>& files);

    /** Loads file into box boxId's slot and describes it (SampleLoader::assignFile),
        on the calling thread; a failure is a record with hasError. Any thread
        but the audio thread.
    */
    SampleFile loadIntoBox (const juce::File& file, int boxId);

    /** Runs start, which starts a loader job, at once when the loader is idle;
        otherwise tries again every loaderRetryMs until it is, leaving the
        running job alone. Dropped once this object is gone. Message thread.
    */
    void handOver (std::function<void()> start);

    //==============================================================================
    /** Turns the sample boxes among boxIds that are loops into loop boxes (and
        brings listed loop boxes to the project tempo) on worker; onDone (may
        be empty) runs afterwards on the message thread, after busy and the
        Context's work flag are cleared, so it may start the next conversion.

        A request while another has not reported back converts nothing: its
        onDone is posted at once. A worker that cannot be started ends the
        request the same way as a finished one. Message thread.
    */
    void autoConvertToLoopsAsync (juce::Array<int> boxIds, std::function<void()> onDone);

    /** The conversion pass: classifies the sample boxes among boxIds in order
        (the file's metadata "type", then its media-database record, then a
        name tempo that fits whole bars within 0.03 %, then a name that says
        loop without a tempo on audio of at least 1.2 s, then classifyBox) and
        writes each loop as a loop box that keeps its keys; reloads the boxes
        that stay samples; with "autoConvertTempo" brings every listed loop
        box whose "obpm" differs from "bpm" to that tempo. Stops before the
        next box once a stop is requested. Runs on worker (tests call it
        directly). Reads copies of the boxes, taken under the Context's
        timelineLock (which guards the project data against replacement
        only) once per pass, and writes them; every change reaches the box
        itself on the message thread (SampleLoader::handOverBoxChanges).
    */
    void classifySampleFiles (juce::Array<int> boxIds);

    /** Reloads the file of sample box boxId into its slot and decides from
        its name, tempos and envelope whether it is a loop; a loop's id is
        appended to the loop list. False for a box that is not a sample box,
        has no path or whose file fails to load. Conversion thread.
    */
    [[nodiscard]] bool classifyBox (int boxId);

    /** The envelope of the audio in box boxId's playback slot (ids 1 to 4608;
        any other id reads the Context's default slot); invalid when the slot
        has no audio, its buffer index names no loaded sample, or the audio
        has fewer than 127 frames. The slot lock is held for the lookup only.
        Any thread but the audio thread; relies on the work flag to keep the
        buffer from being released while it is read.
    */
    void computeEnvelope (int boxId, SampleEnvelope& out);

    //==============================================================================
    // Turning boxes between sample and loop: one box, or the page selection
    // (the page editor's "Sample" and "Loop" buttons).

    /** convertBoxType's answers; handed to the editors, never stored. */
    static constexpr int converted = 1; ///< done, or the box already had the type
    static constexpr int convertedAdjusted = 2; ///< done, and its tempo keys changed: its audio must be loaded again
    static constexpr int notConverted = 3; ///< nothing done: the box is exactly as it was

    /** Delay between looks at the loader while a selection's reload runs. */
    static constexpr int reloadPollMs = 200;

    /** Pause between the boxes of a selection's "Loop", for the window's events. */
    static constexpr int loopTurnDelayMs = 10;

    /** Turns box boxId (1 to 512) into a sample box (newType 5) or a loop
        box (6), keeping its file and common keys, and returns converted,
        convertedAdjusted or notConverted.

        A box that has the type already answers converted untouched. Otherwise
        its slot stops; to sample, the loop keys go. To loop, the file (its
        stored path resolved) is analysed in the scratch slot
        Context::previewSlotId, which is removed again, and the box gets the
        analysis' length, loop flag and group, "obpm" the file tempo and "bpm"
        that tempo over the box's "tempoRatio" (a ratio that is not a finite
        number above 0 counts as 1), limited to 40 to 200. convertedAdjusted
        says the stored ratio had to change. A box without "type", of another
        kind, a type other than 5 and 6, no path, or a file that does not load
        answers notConverted with the box as it was. Message thread.
    */
    int convertBoxType (int boxId, int newType);

    /** "Sample": with a usable grid selection on the shown page, takes one
        undo snapshot, stops every player, turns each loop box of the selection
        that has an id and no "error" into a sample box (column by column) and
        asks for a grid refresh. False, changing nothing, without a selection.
        Message thread.
    */
    bool convertSelectionToSamples();

    /** "Loop": with a usable grid selection on the shown page, takes one undo
        snapshot and turns each sample box of the selection that has an id and
        no "error" into a loop box, one box per turn of the message loop behind
        the "Converting..." spinner. With "autoConvertTempo" (default on) and a
        project "bpm" above 0 (absent: 100) a loop whose "obpm" differs is set
        to the project tempo. The boxes whose tempo keys changed are reloaded by
        the loader (once it is idle, however long it runs another job). Then
        the spinner goes, the grid and the box contents are announced
        (launchpad 16, modal 33), and onDone runs.

        False, doing nothing (onDone is not called), without a selection or
        while an earlier one runs. A selection without such boxes finishes
        before this returns. Once this object is gone, nothing more happens and
        the spinner is hidden. Message thread.
    */
    bool convertSelectionToLoops (std::function<void()> onDone = {});

    /** True from an accepted convertSelectionToLoops until just before its onDone. Message thread. */
    [[nodiscard]] bool isConvertingSelection() const noexcept { return loopBatch != nullptr; }

    //==============================================================================
    /** True from an accepted conversion request until its finish step. Any thread. */
    [[nodiscard]] bool isBusy() const noexcept { return busy.load(); }

    /** The boxes classifyBox found to be loops in the last conversion. Read it
        when no conversion runs (e.g. in onDone). */
    juce::Array<int> getLoopBoxIds() const { return loopBoxIds; }

    /** Test hook: the pass the worker runs with the requested ids;
        classifySampleFiles when empty. Set while no conversion runs.
    */
    std::function<void (juce::Array<int>)> conversionPass;

private:
    /** What the audio of a box's playback slot offers, copied under the slot lock. */
    struct SlotAudio
    {
        bool present = false;
        juce::uint32 frames = 0;
        double sampleRate = 0.0;
        juce::String metadataJson;
    };

    enum class Job { sampleFiles, sampleFolder, loopFiles, loopFolder };

    /** A running "Loop" over the selection. */
    struct LoopBatch
    {
        juce::Array<int> boxIds; ///< the sample boxes found at the start, column by column
        int next = 0; ///< index into boxIds of the next turn's box
        juce::Array<int> reloadIds;
        std::function<void()> onDone;
        double lastTurnEnd = 0.0; ///< when the last box's turn ended (Time::getMillisecondCounterHiRes)
        bool reloading = false; ///< the boxes are converted; the timer now waits for the reload
    };

    void openChooser (Job job, int boxNumber, std::function<void (SampleFile)> onFileLoaded,
                      std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded);
    void handleFileChoice (Job job, int boxNumber, const juce::Array<juce::File>& results,
                           std::function<void (SampleFile)> onFileLoaded,
                           std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded);
    void handleFolderChoice (Job job, int boxNumber, const juce::Array<juce::File>& results,
                             std::function<void (SampleFile)> onFileLoaded,
                             std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded);

    void raiseWorkFlag();
    void lowerWorkFlag();
    void finishConversion (std::function<void()> onDone);
    void runConversion (juce::Array<int> boxIds);

    juce::var lookUpBox (int boxId);
    juce::var findLiveBox (int boxId);
    const SampleSlot& playbackSlot (int boxId) const;
    SlotAudio lookUpSlotAudio (int boxId);
    void convertToLoop (int boxId, const juce::String& path);
    int projectTempo (int absent) const;

    [[nodiscard]] std::optional<BoxAlgorithms::LoopAnalysis> analyseForLoop (const juce::String& path);
    juce::Array<int> selectedBoxIds (BoxType kind);
    /** The selection's "Loop" steps: the next box, or the next look at the reload. */
    void timerCallback() override;
    void scheduleLoopTurn();
    void convertNextSelectedLoop();
    void reloadConvertedLoops();
    void waitForLoopReload();
    void finishLoopBatch (bool spinnerShown);

    TsAudioProcessor* processor;
    Context& context;
    SampleLoader& loader;
    BoxTools boxTools;
    const FileNameAnalyser& analyser;
    juce::Array<int> loopBoxIds;
    std::unique_ptr<FileChooserFactory> chooser;
    bool workFlagRaised = false;   // message thread only
    std::atomic<bool> busy { false };
    std::atomic<bool> stopRequested { false };

    // The running pass's copies of the boxes it read, so its later steps see
    // its own writes; the pass's thread only.
    juce::HashMap<int, juce::var> passCopies;
    bool passRunning = false;

    std::unique_ptr<LoopBatch> loopBatch; // message thread only

    // Checked by queued steps on the message thread: false once this is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

    // Declared last: joined in the destructor before anything it uses goes.
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleTools)
};
