#pragma once

#include "model/AppSettings.h"
#include "model/ClipEvent.h"
#include "model/EditHistory.h"
#include "model/HandOverPoll.h"
#include "model/LaunchpadEventBus.h"
#include "model/LoadedSample.h"
#include "model/ModalEventBus.h"
#include "model/PageModel.h"
#include "model/SampleInfoCache.h"
#include "model/SampleSlot.h"
#include "model/TimelineClip.h"
#include "model/TimelineModel.h"
#include "model/TimelinePublisher.h"
#include "model/BoxAddress.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace juce
{
class MouseEvent;
struct MouseWheelDetails;
} // namespace juce

/** The one shared state object of the program. The processor holds exactly one,
    built before any engine object; every engine object keeps a reference to it
    and every component reaches it through the processor.

    It owns the project data and the settings tree, the sample slots and their
    decoded buffers, the page and timeline models, the modal and Launchpad
    buses, the edit history, the machine-wide settings, the media database, the
    grid clipboard and selection, and atomic mirrors of the settings that the
    audio thread reads instead of the tree. The members are public: the other
    parts of the program use them directly.

    Locks: slotLock guards slots and loadedSamples (the sample player holds it
    on the audio thread for every block, so other holders only do list and
    index updates under it); timelineLock guards the project data against
    replacement and the clip arrays during a rebuild. The audio thread never
    takes it: the loop player reads the arrangement from the timeline the
    last rebuild published (playedTimeline). Where both are needed,
    timelineLock is taken first.

    Construction reads and rewrites "config.ini" and starts a thread that loads
    the media database when the application-data folder exists; destruction
    waits for that thread and then saves the database. Neither fails.
    Not copyable.
*/
class Context
{
public:
    /** The highest id of an arrangement copy slot: box 512 in the last lane (4608). */
    static constexpr int maxCopySlotId = BoxAddress::maxCopySlotId;

    /** The media explorer's preview slot. Above every copy slot id (513 to 4608), so it never clashes with one. */
    static constexpr int previewSlotId = maxCopySlotId + 1;
    static_assert (previewSlotId == 4609, "the preview slot is 4609");

    /** Number of arrangement tracks: 8 loop groups, then 4 sample tracks. */
    static constexpr int numTracks = TimelineModel::numLanes;

    /** Every member at its initial value; "config.ini" prepared, read and
        written back whole, after the stale temporaries of killed writers are
        swept from the settings and cache folders; then the media-database load
        started on a thread of its own, or mediaDbLoaded set at once when the
        application-data folder does not exist. Does not wait for the load. Never fails. Message thread.
    */
    Context();

    /** Waits for the media-database load, saves the database, then destroys
        the members in reverse order. Message thread.
    */
    ~Context();

    //==============================================================================
    /** The first slot with this box id; defaultSlot when id is outside 1 to
        previewSlotId or no slot has it. Takes no lock: callers that can race
        with the loader hold slotLock. Never allocates.
    */
    SampleSlot& getSlot (int id) noexcept;

    /** Whether a slot has this box id. Takes no lock. */
    [[nodiscard]] bool hasSlot (int id) const noexcept;

    /** Index in slots of the first slot with this box id, or -1. Takes no lock. */
    int indexOfSlot (int id) const noexcept;

    /** Erases the first slot with this box id, keeping the others in order;
        nothing when there is none. Takes no lock: the caller holds slotLock.
    */
    void removeSlot (int id);

    /** Under slotLock: every arrangement copy slot (513 to 4608) whose source
        box ((id - 1) % 512 + 1) has a slot takes over that slot's bufferIndex
        and endPosition, so copies play the box's current audio. Gains and play
        state of the copies stay. The preview slot is never touched. Any thread
        but the audio thread.
    */
    void syncClipSlots();

    /** Publishes the peaks of the block just played for the master meter
        and counts the block in outputClipsLeft / outputClipsRight when its
        peak on that side reached outputClipLevel. Audio thread (the sample
        player is the one writer); never allocates, never locks.
    */
    void publishOutputPeaks (float left, float right) noexcept;

    /** The box object of a slot id inside projectData: the box itself for
        1 to 512, the source box for a copy id. Writes through it change the
        project.

        For any other id (the preview's included) and for a box that the
        document lacks (or that is not an object) it returns an empty object
        that belongs to no page: writes to it reach no project, and the next
        such call on the same thread gets a fresh empty one. Never indexes
        outside "pages". The reference stays valid until projectData is
        replaced; hold timelineLock when another thread may replace it.
    */
    juce::var& getBoxData (int id);

    /** A grid selection to act on: the flag set and all four bounds 0 or
        more. Message thread.
    */
    [[nodiscard]] bool hasUsableSelection() const noexcept;

    /** Whether a box of the grid selection on the shown page ("pageNo") has
        "type" equal to type and no "error" set. Expects a usable selection,
        which callers test first; without one it is false. Bounds past the last column or row stop at
        it. Message thread.
    */
    [[nodiscard]] bool selectionHasType (int type);

    /** Rewrites the absolute "filePath" of every sample and loop box (ids 1 to
        512) as a path relative to the setting "docFolder". Paths that are
        empty, begin with ".", are already relative, or name no file on this
        system (a drive or network path here) are left as they are.
        Returns false, changing nothing, when "docFolder" is empty or is not an
        absolute folder path of this system. Message thread.
    */
    [[nodiscard]] bool makeFilePathsRelative();

    /** Rewrites every relative "filePath" of sample and loop boxes as the full
        path it names inside "docFolder". Absolute paths, drive and network
        paths included, stay as they are. Returns false, changing nothing, when
        "docFolder" is empty or not an absolute folder path. Message thread.
    */
    [[nodiscard]] bool makeFilePathsAbsolute();

    /** Under slotLock, unless loaderBusy: empties (LoadedSample::clear) every
        entry of loadedSamples that has a source path but no slot pointing at
        it. Entries are never removed, so slot indices stay valid.
        Any thread but the audio thread.
    */
    void releaseUnusedBuffers();

    /** Takes a buffer out of use without freeing it: its storage moves to the
        retired list (buffer is left empty) until the sample player's mix has
        let go of it. Caller holds slotLock. Any thread but the audio thread.
    */
    void retireBuffer (juce::AudioBuffer<float>& buffer);

    /** Retires the buffer of loadedSamples[index], then clears the entry. Caller holds slotLock. */
    void retireLoadedSample (size_t index);

    /** Retires every buffer of loadedSamples and empties both loadedSamples
        and slots, under slotLock. Any thread but the audio thread.
    */
    void unloadAllSamples();

    /** Frees the retired buffers that the mix no longer uses (all of them
        while no mix holds a view), under slotLock. Any thread but the audio
        thread.
    */
    void freeRetiredBuffers();

    /** Retired buffers not freed yet. Takes slotLock. */
    int getNumRetiredBuffers() const;

    /** Under slotLock, unless loaderBusy: erases every slot with a box id up to
        512 that no sample or loop box of the project names in its "id"; slots
        above 512 (copies and the preview) stay. Then releaseUnusedBuffers().
        Any thread but the audio thread.
    */
    void releaseUnusedSlots();

    //==============================================================================
    /** Makes newData the project data: swapped in under timelineLock, so a
        rebuild never reads a released tree; the old tree is released after the
        lock. Prepare (parse, clone) newData before calling. Message thread.
    */
    void replaceProjectData (juce::var newData);

    /** Call before an edit of projectData: stores a deep clone on the undo side
        of history (emptying the redo side) and emits SelectionChanged.
        Message thread.
    */
    void pushHistorySnapshot();

    /** Makes the newest undo snapshot the project data, under timelineLock;
        history then announces it (Launchpad refresh, SelectionChanged) with
        the new data in place. Returns false, changing nothing, when there is
        nothing to undo. Message thread.
    */
    [[nodiscard]] bool undoHistory();

    /** The mirror image of undoHistory(). */
    [[nodiscard]] bool redoHistory();

    /** Rebuilds the clip arrays, the clip slots and the clip list from the
        project under timelineLock, then publishes them to the loop player
        (playedTimeline). Message or loader thread, never the audio thread.
    */
    void rebuildTimeline();

    /** Adds and removes the arrangement copy slots to match the last rebuild,
        under timelineLock and then slotLock. Never the audio thread.
    */
    void syncTimelineSlots();

    /** When nextClip indexes the clip list of another timeline than played,
        places it on the first event of played's list at or after
        position (the list's end when there is none), so that a shorter or
        longer list neither skips a due event nor repeats a past one.
        Otherwise nothing. The thread that plays (see nextClip); never waits,
        never allocates.
    */
    void followClipListRebuild (const PlayedTimeline& played, double position) noexcept;

    //==============================================================================
    /** Test hook: when set, the media-database thread calls it before it reads
        anything (tests use it to slow the load). Set it only while no Context
        exists.
    */
    static std::function<void()> mediaDbLoadHook;

    //==============================================================================
    juce::String projectFileToOpen;               ///< a project archive handed over by the application
    std::atomic<int> loaderBusy { 0 };            ///< sample work in progress: each worker (loader job, loop conversion) raises it (++) and lowers it (--) for itself; nothing is released while it is above 0
    std::atomic<bool> mediaDbLoaded { false };    ///< the media database has been read (or there is nothing to read)
    juce::CriticalSection slotLock;               ///< guards slots and loadedSamples (re-entrant)
    juce::CriticalSection timelineLock; ///< guards projectData replacement and the clip arrays (re-entrant); never the audio thread's

    // Mirrors of settings for the audio thread; written by the processor only.
    std::atomic<float> sampleOverallVol { 1.0f };   ///< the setting in percent; the processor copies it in
    std::atomic<int> panelType { 0 };
    std::atomic<float> outputLevelLeft { 0.0f };  ///< peak of the sample player's last block, left
    std::atomic<float> outputLevelRight { 0.0f }; ///< peak of the sample player's last block, right
    /** A block whose peak reaches this overloads the output. */
    static constexpr float outputClipLevel = 1.0f;
    // Overloaded blocks since the start, written by publishOutputPeaks only:
    // counted where they are measured, so a reader that polls now and then
    // (the meter, whose timer stops with the controller panel) misses none.
    std::atomic<std::uint32_t> outputClipsLeft { 0 };
    std::atomic<std::uint32_t> outputClipsRight { 0 };
    std::atomic<bool> blockControllerInput { false };
    std::atomic<int> timeSigNumerator { 4 };
    std::atomic<int> timeSigDenominator { 4 };
    std::atomic<double> bpm { 120.0 };
    std::atomic<bool> latencyCom { true };
    std::atomic<bool> strictMode { false };
    std::atomic<int> pageNo { 0 };
    std::atomic<bool> timelineEndActive { false };
    std::atomic<int> timelineEnd { 0 };
    std::atomic<bool> timelineLoop { false };
    std::atomic<bool> timelineActive { false };
    std::atomic<bool> timelineStartActive { false };
    std::atomic<int> timelineStart { 0 };
    std::atomic<bool> timelineTempStartActive { false };
    std::atomic<double> timelineTempStart { 0.0 };

    double maxSampleSeconds = 32.0;               ///< longest audio file, in seconds, a box may take
    bool isStandalone = true;                     ///< set by the processor from its wrapper type
    bool clipboardFromCut = false;                ///< the grid clipboard came from a cut
    std::vector<LoadedSample> loadedSamples;      ///< decoded buffers; slots refer to them by index
    std::vector<SampleSlot> slots;                ///< the slot table, looked up by box id
    std::vector<std::pair<juce::uint64, juce::AudioBuffer<float>>> retiredBuffers; ///< (generation, storage), guarded by slotLock
    std::vector<juce::var> clipboardBoxes;        ///< deep clones of the copied boxes, column by column
    std::vector<juce::var> timelineClipboard; ///< the arranger's copied clip records, in copy order; apart from the grid's boxes
    SampleSlot defaultSlot { SampleSlot::makeDefault() }; ///< what lookups of a missing id return
    std::vector<SampleSlot> clipboardSlots;       ///< slots of the copied boxes, so a paste can reuse their buffers
    int clipboardWidth = 0;                       ///< right minus left column of the copied rectangle
    int clipboardHeight = 0;                      ///< bottom minus top row of the copied rectangle
    bool selectionActive = false;
    int selectionLeft = -1;
    int selectionTop = -1;
    int selectionRight = -1;
    int selectionBottom = -1;
    juce::var projectData;                        ///< the project document; replace it with replaceProjectData()
    juce::StringArray textLog; ///< the lines of the text log, oldest first; message thread
    ModalEventBus modalEvents;
    HandOverPoll handOverPoll; ///< the one message-thread poll of what the audio thread hands over
    juce::ValueTree settings;                     ///< the settings tree; filled by the processor
    std::array<std::atomic<bool>, numTracks> trackAudible { { true, true, true, true, true, true,
                                                               true, true, true, true, true, true } }; ///< loop groups 0-7, sample tracks 8-11; true = audible
    TimelineModel timeline;
    PageModel pageModel;
    LaunchpadEventBus launchpadEvents;
    EditHistory history;
    /** The per-bar clip arrays of the last rebuild: the timeline model's own
        arrays, shared rather than copied after every edit.
    */
    TimelineBars& barClips = timeline.barClips;
    ClipEventList clipList; ///< sample starts and stops of the last rebuild, by position; under timelineLock
    int clipCount = 0;                            ///< entries of clipList, written last by a rebuild
    juce::uint32 clipListRebuilds = 0; ///< counts the rebuilds of clipList; under timelineLock
    TimelinePublisher playedTimeline; ///< what the last rebuild published for the loop player
    int nextClip = 0; ///< the loop player's next index in its timeline's clipList; the thread that plays
    juce::uint64 nextClipRebuild = 0; ///< the generation of the timeline nextClip indexes; the thread that plays
    juce::String signatureKey;                    ///< key mixed into the project-file signature
    AppSettings appSettings;                      ///< "config.ini", prepared, loaded and rewritten at construction
    SampleInfoCache mediaDb;
    std::atomic<bool> outputSuspended { false };  ///< the audio callback outputs silence
    std::atomic<int> audioCallbacksInside { 0 };  ///< audio callbacks running past their silence check

    /** Retirement bookkeeping: retireGeneration counts retirements (under
        slotLock); the mix stores into mixReleasedGeneration the count up to
        which it holds no retired buffer, and sets mixHoldsView while its view
        may refer to buffers.
    */
    std::atomic<juce::uint64> retireGeneration { 0 };
    std::atomic<juce::uint64> mixReleasedGeneration { 0 };
    std::atomic<bool> mixHoldsView { false };
    juce::Array<int> selectableIconNumbers;       ///< copy of ::selectableIconNumbers: the icons the pickers offer, in order

    std::function<void (juce::var)> onGridDragStart;
    std::function<void (int, int)> onGridDragMove;
    std::function<void()> onGridDragEnd;
    std::function<void (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onGridMouseWheel;

private:
    [[nodiscard]] bool restoreHistory (std::optional<juce::var> restored);

    /** Calls rewrite with the "filePath" of every sample and loop box and stores
        what it returns, unless that is empty. */
    void rewriteAudioBoxPaths (const std::function<juce::String (const juce::String&)>& rewrite);

    static AppSettings makeAppSettings();
    static juce::var& detachedBox();

    void startMediaDbLoad();
    void loadMediaDb (juce::File appDataFolder);

    // Declared last: joined in the destructor before anything it uses goes.
    std::thread mediaDbLoader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Context)
};

/** Removes the last 20 characters (code points, not bytes) of text in place:
    the signature that follows the document in a project archive entry. A
    text of 20 characters or fewer becomes empty. Any thread.
*/
void stripProjectTrailer (juce::String& text);
