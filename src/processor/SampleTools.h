#pragma once

#include "engine/samples/BoxTools.h"
#include "engine/samples/FileChooserFactory.h"
#include "engine/samples/SampleEnvelope.h"
#include "engine/samples/SampleFile.h"
#include "processor/BoxSlotAudio.h"
#include "processor/BoxTypeConverter.h"
#include "processor/LoaderHandOver.h"
#include "processor/LoopClassificationPass.h"
#include "processor/LoopConversionWorker.h"
#include "processor/SampleFileChoosers.h"
#include "processor/SelectionConversion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class SampleLoader;
class TsAudioProcessor;

/** Gets audio files into boxes for one owner (the grid, each box editor),
    each job done by a part:
    - SampleFileChoosers: the sample and loop box editors' file and folder
      choosers (handed to the processor's SampleLoader as jobs 5 to 8) and
      the folder they open in;
    - LoaderHandOver: loader jobs started once the loader is idle;
    - LoopConversionWorker running LoopClassificationPass, which reads slots
      through BoxSlotAudio: the background pass that turns dropped samples
      which are really loops into loop boxes at the project tempo;
    - BoxTypeConverter: one box between sample and loop at the user's request;
    - SelectionConversion: the same for the page selection.
    Single-file loads go to the loader directly.

    Built, used and destroyed on the message thread; the conversion pass runs
    on worker. Every step queued for later (chooser results, retries while
    the loader is busy, loader completions, the conversion's finish) does
    nothing once this object is gone; the steps of a selection's "Loop" run
    from its own timer, which stops with it.
*/
class SampleTools
{
public:
    /** Delay between hand-over attempts while the loader runs another job. */
    static constexpr int loaderRetryMs = LoaderHandOver::loaderRetryMs;

    /** Works with the processor's Context and SampleLoader; processor must
        outlive this. Choosers come from chooserFactory, which the interface
        supplies (its native dialogs) and tests replace; it must not be null.
        Message thread.
    */
    SampleTools (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory);

    /** Asks a running conversion to stop before its next box and waits for
        it; lowers the work flag the conversion raised; drops a selection's
        "Loop" with its spinner; closes an open chooser. A finish step still
        queued then finds this object gone: its onDone is dropped. Message
        thread.
    */
    ~SampleTools();

    //==============================================================================
    // Open requests (SampleFileChoosers). Message thread.

    /** "Select sample audio file ...": several files as sample boxes (job 5). */
    void openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** A folder's audio files as sample boxes (job 6); onLoaded also gets the filled box numbers. */
    void openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded);

    /** "Select loop audio file ...": several files as loop boxes (job 7). */
    void openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** A folder's audio files as loop boxes (job 8). */
    void openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** The chosen entries the last choice left out as not strict UTF-8, and
        the audio files its folder held so (SampleFileChoosers::takeUnreadableChoices).
        Message thread.
    */
    UnreadableNames takeUnreadableChoices();

    /** The names the last choice's job skipped as too long
        (SampleFileChoosers::takeSkippedNames). Message thread.
    */
    juce::StringArray takeSkippedNames();

    /** The choosers' start folder (SampleFileChoosers::getBrowseFolder). Message thread. */
    juce::String getBrowseFolder();

    /** Remembers the folder that contains file for the choosers. Message thread. */
    void storeBrowseFolder (const juce::File& file);

    /** storeBrowseFolder of the first entry; nothing for an empty list. Message thread. */
    void storeBrowseFolderOfFirst (const juce::Array<juce::File>& files);

    /** Loads file into box boxId's slot and describes it (SampleLoader::assignFile),
        on the calling thread; a failure is a record with hasError. Any thread
        but the audio thread.
    */
    SampleFile loadIntoBox (const juce::File& file, int boxId);

    /** Starts a loader job once the loader is idle (LoaderHandOver::handOver).
        Dropped once this object is gone. Message thread.
    */
    void handOver (std::function<void()> start);

    //==============================================================================
    /** Turns the sample boxes among boxIds that are loops into loop boxes (and
        brings listed loop boxes to the project tempo) on worker; onDone (may
        be empty) runs afterwards on the message thread, after busy and the
        Context's work flag are cleared, so it may start the next conversion.
        A request while another has not reported back converts nothing: its
        onDone is posted at once (LoopConversionWorker::start). Message thread.
    */
    void autoConvertToLoopsAsync (juce::Array<int> boxIds, std::function<void()> onDone);

    /** The conversion pass (LoopClassificationPass::classifySampleFiles). Runs
        on worker; tests call it directly.
    */
    void classifySampleFiles (juce::Array<int> boxIds);

    /** Whether sample box boxId is a loop (LoopClassificationPass::classifyBox). Conversion thread. */
    [[nodiscard]] bool classifyBox (int boxId);

    /** The envelope of the audio in box boxId's playback slot
        (BoxSlotAudio::computeEnvelope). Any thread but the audio thread;
        relies on the work flag to keep the buffer from being released while
        it is read.
    */
    void computeEnvelope (int boxId, SampleEnvelope& out);

    //==============================================================================
    // Turning boxes between sample and loop: one box (BoxTypeConverter), or
    // the page selection (SelectionConversion; the page editor's "Sample" and
    // "Loop" buttons).

    static constexpr int converted = BoxTypeConverter::converted;
    static constexpr int convertedAdjusted = BoxTypeConverter::convertedAdjusted;
    static constexpr int notConverted = BoxTypeConverter::notConverted;
    static constexpr int reloadPollMs = SelectionConversion::reloadPollMs;
    static constexpr int loopTurnDelayMs = SelectionConversion::loopTurnDelayMs;

    /** Box boxId to a sample box (newType 5) or a loop box (6); converted,
        convertedAdjusted or notConverted, with why a file did not load in
        refusal (untouched otherwise). Message thread.
    */
    int convertBoxType (int boxId, int newType, juce::String& refusal);

    /** "Sample" over the grid selection; false without one. Message thread. */
    bool convertSelectionToSamples();

    /** "Loop" over the grid selection; false, doing nothing, without one or
        while an earlier one runs. Message thread.
    */
    bool convertSelectionToLoops (std::function<void()> onDone = {});

    /** True from an accepted convertSelectionToLoops until just before its onDone. Message thread. */
    [[nodiscard]] bool isConvertingSelection() const noexcept { return selection.isConvertingSelection(); }

    //==============================================================================
    /** True from an accepted conversion request until its finish step. Any thread. */
    [[nodiscard]] bool isBusy() const noexcept { return conversion.isBusy(); }

    /** The boxes classifyBox found to be loops in the last conversion. Read it
        when no conversion runs (e.g. in onDone). */
    juce::Array<int> getLoopBoxIds() const { return pass.getLoopBoxIds(); }

    /** Test hook: the pass the worker runs with the requested ids;
        classifySampleFiles when empty. Set while no conversion runs.
    */
    std::function<void (juce::Array<int>)> conversionPass;

private:
    void runConversion (juce::Array<int> boxIds);

    SampleLoader& loader;
    BoxTools boxTools;
    LoaderHandOver loaderHandOver;
    SampleFileChoosers choosers;
    BoxSlotAudio slotAudio;
    BoxTypeConverter typeConverter;
    SelectionConversion selection;
    LoopClassificationPass pass;

    // Declared last: its worker is joined before anything the pass uses goes.
    LoopConversionWorker conversion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleTools)
};
