#pragma once

#include "engine/samples/BoxChangeQueue.h"
#include "engine/samples/BoxSlotAssigner.h"
#include "engine/samples/BoxTools.h"
#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleDecoder.h"
#include "engine/samples/SampleFile.h"
#include "model/Context.h"
#include "model/LoadFailureReport.h"
#include "model/UnreadableNames.h"
#include "model/LoadedSample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** The worker thread of the sample pipeline: loads, converts and caches the
    audio of boxes and puts it into their playback slots.

    One job per start. A start operation (message thread) stores the job's
    data, marks the loader busy and starts the thread; run() carries the job
    out, resets the loader at its very end and the thread ends. Jobs:
    2 every box of the 8 pages, 3 one box, 4 a list of boxes, 5/6 sample files
    or a sample folder into free boxes, 7/8 the same for loops, 9 a list of
    boxes assigned their files again and converted to a new tempo, 10 clear
    the converted-sample cache.

    Jobs 2 and 4 decode and convert the distinct files ahead on a small pool of
    workers and commit box by box in order, so slots, buffer sharing, "error"
    marks and load-error lines come out as one worker would make them.

    The box operations (loadBoxSample, loadFileToSlot, assignFile, setBoxGain)
    and loadAudioFile also run on other threads (message thread, preview and
    classification workers). Flags are atomics; texts and lists are guarded and
    handed out as copies. Cancel and the destructor never kill the thread: they
    ask it to stop and wait; every step, the pool and the stretcher test for it.

    The project data is written on the message thread only: the loader's
    threads compute, then hand each box change (and a job's timeline rebuild,
    slot release and end) to the message thread, which applies them in order
    and then lets onBoxesChanged recompile the boxes. busy clears, and a job's
    callbacks run, only after its changes are in the project. A job reads
    copies of its boxes that its start took there, never the boxes themselves.

    This class holds the jobs, their status texts and errors; the work is
    done by SampleDecoder (decoding, conversion, cache files), DecodePrefetch
    (the worker pool of jobs 2 and 4), BoxSlotAssigner (the loaded-sample
    list and the slots) and BoxChangeQueue (the hand-over to the message
    thread). The public box and conversion functions forward to them.
*/
class SampleLoader : public juce::Thread
{
public:
    enum JobCode
    {
        idleJob = 1,
        loadAllBoxesJob = 2,
        loadBoxJob = 3,
        loadBoxListJob = 4,
        openSampleFilesJob = 5,
        openSampleFolderJob = 6,
        openLoopFilesJob = 7,
        openLoopFolderJob = 8,
        updateBpmJob = 9,
        clearCacheJob = 10
    };

    /** Builds the members; the thread is not started. Message thread. */
    explicit SampleLoader (Context& context);

    /** Cancels a running job (asks the thread to stop and waits for it). */
    ~SampleLoader() override;

    //==============================================================================
    // Start operations, message thread. A start while busy is refused and
    // changes nothing (the folder starts still set the status texts first).

    void startLoadAllBoxes();
    [[nodiscard]] bool startLoadBox (juce::var box, bool force);
    void startLoadBoxList (juce::Array<int> boxIds);
    void openSampleWithProgress (int firstBox, juce::Array<juce::File> files,
                                 std::function<void (SampleFile, juce::Array<int>)> callback);
    void startOpenSampleFolder (int firstBox, const juce::String& folderPath,
                                std::function<void (SampleFile, juce::Array<int>)> callback);
    void startOpenLoopFiles (int firstBox, juce::Array<juce::File> files, std::function<void (SampleFile)> callback);
    void startOpenLoopFolder (int firstBox, const juce::String& folderPath, std::function<void (SampleFile)> callback);
    [[nodiscard]] bool startUpdateBpm (juce::Array<int> boxIds, int tempo, std::function<void()> callback);
    void startClearCache();

    /** When busy: requests the stop, waits for the thread to end, drops the
        tempo and loop callbacks and clears busy. Nothing when idle. Message thread.
    */
    void cancel();

    /** True when the calling thread has been asked to exit or a cancel was requested. Any thread. */
    [[nodiscard]] bool shouldStop() const;

    //==============================================================================
    // Box loading; any thread but the audio thread. The slot work is BoxSlotAssigner's.

    /** Loads the sample of a sample or loop box as it describes it; sets or
        removes its "error" (on the message thread) and appends a load-error
        line on failure.
    */
    void loadBoxSample (juce::var box);

    /** Finds or loads the converted audio of a file for a box and (re)creates
        the box's slot. path is a full path: every "\" in it becomes "/" before
        it must be absolute by StoredPath's rule, so "\tmp\x.wav" loads
        "/tmp/x.wav" and "C:\x.wav" stays a drive path; anything else loads
        nothing. True when the box has playable audio afterwards; on
        failure the box has no slot, and failure (when given) gets the reason
        an exception gave, or stays empty.
    */
    [[nodiscard]] bool loadFileToSlot (juce::String path, int boxId, juce::var box, bool force,
                                       juce::String* failure = nullptr)
    {
        return slots.loadFileToSlot (std::move (path), boxId, std::move (box), force, failure);
    }

    /** Loads a file into slot boxNumber and describes it; never throws: every
        failure is a record with hasError and its message.
    */
    SampleFile assignFile (const juce::String& path, int boxNumber) { return slots.assignFile (path, boxNumber); }

    /** Gains and output of a box's slot and its arrangement copies, from volume (%) and pan (-100 to 100). */
    void setBoxGain (int boxId, int volume, int pan, int output) { slots.setBoxGain (boxId, volume, pan, output); }

    /** Removes the cache file of the audio the box's slot plays, so that the
        next load converts the source again, and clears the record's cache
        path. Deletes only a regular file directly inside the cache folder
        whose name is a cache name (SampleCache::isCacheFileName): a record
        naming anything else loses the path but the file stays. Nothing
        happens for a box without a slot, audio or cache path. The slot lock
        is held for the lookups only, not while the file goes. Message thread.
    */
    void deleteBoxCacheFile (int boxId);

    /** Describes an audio file from its header, decoding no audio: the record
        carries the path with every backslash turned into "/" and, when that path
        names a regular file that a reader of the program's formats opens with
        at least one frame (a length the file can hold, at one of the file
        sample rates), the channel count, the sample rate, the length in frames
        and duration = length / rate. Otherwise every other field keeps its
        default. Any thread; never throws.
    */
    static LoadedSample readAudioFileInfo (const juce::String& path);

    //==============================================================================
    // The hand-over of box changes to the message thread (BoxChangeQueue).

    /** Runs change, a write to the project data, on the message thread: at
        once when called there (after the changes queued before it), else
        queued and run from the message loop in the order of the calls. Any
        thread.
    */
    void applyOnMessageThread (std::function<void()> change) { changes.applyOnMessageThread (std::move (change)); }

    /** Runs the queued changes now, then onBoxesChanged. Message thread. */
    void applyPendingChanges() { changes.applyPending(); }

    /** Hands what a thread changed in its copy of a box (keys set, changed or
        removed between before and after) to target, the box itself, through
        applyOnMessageThread. Any thread.
    */
    void handOverBoxChanges (const juce::var& before, const juce::var& after, const juce::var& target)
    {
        changes.handOverBoxChanges (before, after, target);
    }

    /** loadBoxSample reading box (e.g. a thread's copy) and marking "error"
        on target, the box itself, on the message thread. place, when above
        0, is where target sits (1-512): the load-error line names it rather
        than the box's own "id", which a project may give any value.
    */
    void loadBoxInto (const juce::var& box, const juce::var& target, int place = 0);

    //==============================================================================
    // Reading, conversion and cache; any thread, on a private record. The
    // loaded-sample list is BoxSlotAssigner's, the rest SampleDecoder's.

    /** Decodes, converts and stores one file for a box; the index in the
        loaded-sample list, or -1 (nothing stored). path comes back with "/".
        On -1, failure (when given) gets the reason an exception gave.
    */
    int loadAudioFile (juce::String& path, const juce::var& box, bool refreshCache, juce::String* failure = nullptr)
    {
        return slots.loadAudioFile (path, box, refreshCache, failure);
    }

    /** Moves the record into the first free entry of the loaded-sample list
        (or appends it), under the slot lock. Returns the index used.
    */
    int storeLoadedSample (LoadedSample& record) { return slots.storeLoadedSample (record); }

    [[nodiscard]] bool stretchSample (LoadedSample& record, double tempoRatio, float semitones)
    {
        return decoder.stretchSample (record, tempoRatio, semitones);
    }
    void fadeIn (LoadedSample& record) { decoder.fadeIn (record); }
    [[nodiscard]] bool convertSample (LoadedSample& record, double stretch) { return decoder.convertSample (record, stretch); }
    void applyLowPass (LoadedSample& record, float cutoff) { decoder.applyLowPass (record, cutoff); }
    void applyHighPass (LoadedSample& record, float cutoff) { decoder.applyHighPass (record, cutoff); }
    [[nodiscard]] bool resample (LoadedSample& record, double targetRate) { return decoder.resample (record, targetRate); }
    static int getFilterMode (const juce::var& box) { return SampleConversion::getFilterMode (box); }

    static juce::String getProcessKeyText (const juce::String& path, const juce::var& box)
    {
        return SampleCache::processKeyText (path, box);
    }
    static juce::String makeCacheKey (const juce::String& path, const juce::var& box) { return SampleCache::makeCacheKey (path, box); }
    juce::File getCacheFilePath (const juce::File& file, const juce::var& box) const { return decoder.getCacheFilePath (file, box); }
    void writeCacheWav (const LoadedSample& record, const juce::File& source, const juce::var& box)
    {
        decoder.writeCacheWav (record, source, box);
    }

    //==============================================================================
    // State read by the user interface; copies, any thread.

    /** From a start until the job's end and changes are applied on the message thread. */
    [[nodiscard]] bool isBusy() const noexcept { return busy.load(); }
    int getJobCode() const noexcept { return jobCode.load(); }
    /** Boxes the last tempo job converted: those whose file could be assigned again. */
    int getConvertedBoxCount() const noexcept { return convertedBoxes.load(); }
    juce::String getStatusTitle() const;
    juce::String getStatusText() const;
    juce::String getLoadErrors() const;
    /** Returns the collected load-error lines and empties them. */
    juce::String takeLoadErrors();
    /** Appends the load-error line of box boxId (1-512) for its audio lost
        outside a load (a device-rate change refused it). Any thread.
    */
    void addLoadError (int boxId, const juce::String& path, const juce::String& failure)
    {
        appendLoadError (boxId, path, failure);
    }
    /** Returns the collected load errors, with their kinds, and empties them. */
    LoadFailureReport takeLoadFailures();
    /** Names (without folder or extension) the last open job skipped for their length. */
    juce::StringArray getSkippedNames() const;
    /** The audio files and folders the last open job's folder held whose
        names are not strict UTF-8, left out (FolderScan); none for an open of
        files.
    */
    UnreadableNames getUnreadableNames() const;
    /** Every cache file this loader wrote, in order. */
    juce::StringArray getWrittenCacheFiles() const;
    /** Appends path to the written cache files; the decoder's hook calls it after each write. Any thread. */
    void addWrittenCacheFile (const juce::String& path);
    void clearWrittenCacheFiles();

    /** Worker threads of jobs 2 and 4: 0 picks (cores - 1, at least 1); 1 or
        more uses that many; -1 loads one box after another on the loader
        thread alone. Set while idle.
    */
    void setLoadWorkers (int count) noexcept { loadWorkers = count; }

    //==============================================================================
    std::function<void()> onBpmUpdated;
    std::function<void (SampleFile)> onFileLoaded;
    std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded;
    /** Called (on the loading thread, before the slot lock) when a box's slot is about to be replaced. */
    std::function<void (int)> onSlotReplaced;
    /** Called on the message thread after handed-over box changes were applied. Set on the message thread. */
    std::function<void()> onBoxesChanged;

    std::atomic<double> sampleRate { 44100.0 };   ///< rate loaded audio is converted to; set by prepareToPlay
    std::atomic<bool> devicePrepared { false };   ///< set by prepareToPlay; job 2 waits for it
    std::atomic<bool> forceReload { false };      ///< the next loadBoxSample converts again

    juce::AudioFormatManager formatManager;

private:
    void run() override;
    /** shouldStop() as a function the loader's helpers can hold. */
    std::function<bool()> makeStopTest();
    /** The decoder's way to this job's stop test, status texts and list of written cache files. */
    SampleDecoder::JobHooks makeDecoderHooks();
    /** After each batch of applied box changes: onBoxesChanged, then a job's end. Message thread. */
    void boxChangesApplied();
    void endJob();
    void finishJob();
    [[nodiscard]] bool beginStart();
    void launch (int code);

    /** Jobs 2 and 4: the job's boxes in order, then the timeline rebuild. */
    void runLoadBoxes();
    [[nodiscard]] bool loadBoxesInOrder();
    void runOpenFolder (bool loops);
    /** Whether the file's header gives a length above maxSampleSeconds (loader thread). */
    bool isTooLong (const juce::File& file) const;
    /** Lists the file as too long to open (loader thread). */
    void addSkipped (const juce::File& file);
    void doOpenSampleFile();
    void doOpenLoopFile();
    void doUpdateBpm();
    void runClearCache();

    /** The boxes of these ids (ids below 1 left out) and copies of them, as
        the job's boxes. Message thread, before the job's thread starts.
    */
    void takeJobBoxes (const juce::Array<int>& boxIds);
    void postCallback (std::function<void()> callback);
    juce::String resolveBoxPath (const juce::var& box) const;
    void setStatusTitle (const juce::String& text);
    void setStatusText (const juce::String& text);
    void setUnreadableNames (const UnreadableNames& names);
    /** Collects the failure of box boxId's load (makeLoadErrorLine), counted
        as a memory failure when the budget refused it or memory ran out. */
    void appendLoadError (int boxId, const juce::String& path, const juce::String& failure);
    /** The load-error line of box boxId (1-512): page, position on the page, file and reason. */
    static juce::String makeLoadErrorLine (int boxId, const juce::String& path, const juce::String& failure);
    void postFileCallbacks (const SampleFile& first, const juce::Array<int>& written, bool withList);

    Context& context;
    juce::String statusTitle;
    juce::String statusText;
    std::atomic<bool> busy { false };
    BoxTools boxTools;
    SampleDecoder decoder;
    BoxSlotAssigner slots;
    LoadFailureReport loadErrors;
    juce::Array<juce::File> pendingFiles;
    std::atomic<int> jobCode { idleJob };
    std::atomic<bool> cancelRequested { false };

    /** A box of the running job: the box in the project, which only the
        message thread writes, and the copy the job reads, taken there by
        the start (a box editor may write the box while the job runs).
    */
    struct JobBox
    {
        int id = 0;
        juce::var target;
        juce::var copy;
    };

    juce::Array<JobBox> jobBoxes; ///< set by a start, read by the job's thread, cleared at its end
    juce::String pendingFolder;
    int targetBox = 0;
    int newTempo = 0;
    std::atomic<int> convertedBoxes { 0 };

    juce::StringArray skippedNames;
    UnreadableNames unreadableNames; // guarded by textLock: set by an open's start and its folder walk, read by its callback
    juce::StringArray writtenCacheFiles;
    std::atomic<int> loadWorkers { 0 };
    mutable juce::CriticalSection textLock;
    BoxChangeQueue changes; // filled by any thread, applied on the message thread
    bool jobEnded = false; // message thread only: a job's end was applied, busy clears next

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleLoader)
};
