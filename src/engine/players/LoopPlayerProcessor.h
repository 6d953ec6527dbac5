#pragma once

#include "engine/players/ArrangementPlayback.h"
#include "engine/players/BoxRecordTable.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/players/SingleReaderQueue.h"

#include "model/Context.h"
#include "model/PlayerEvent.h"
#include "model/PlayedTimeline.h"
#include "engine/players/BlockTiming.h"
#include "model/BoxKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <limits>

/** Keeps the musical clock and plays loop boxes in time: 8 groups, each
    playing at most one loop; a launched loop is queued for its group's next
    bar line, a queued stop ends a group's loop there. With the arrangement
    active it also plays the timeline's loop lanes and sample hits on the same
    clock, and it renders the arrangement offline.

    The player makes no sound itself: it starts, restarts and stops slots of
    the SamplePlayerProcessor, which mixes them in the next block.

    Threads. The owner of the sample player's voices (the audio thread, or the
    offline render) runs process(), schedule() and every group operation.
    Player events and settings-saved notices arriving on other threads are
    handed over and carried out at the start of the next process(). What must
    happen on the message thread after an audio-thread tempo start (writing
    "bpm", clearing "timelineTempStartActive", rebuilding the timeline) is
    flagged and done by the context's poll there. Settings are read from the Context's
    atomic mirrors, boxes from the compiled BoxRecordTable, clips from the
    timeline the last rebuild published (Context::playedTimeline), which
    process() takes once at its start without a lock and reads for the
    whole block, so that no block misses the arrangement. Group stops from the grid (postGroupStop)
    always wait for the start of the next block, in a ring of their own. The
    transport and the group records are published in atomics at the end of
    every block for the other threads.
*/
class LoopPlayerProcessor
{
public:
    static constexpr int numGroups = BoxKeys::maxGroup;
    static constexpr int numLoopLanes = TimelineModel::numLoopLanes;

    /** The state of a group record. */
    static constexpr int stateIdle = 1;
    static constexpr int stateStart = 2;   ///< pending: a start is queued; active: the loop plays
    static constexpr int stateStop = 3;    ///< pending only: a stop is queued

    /** Message-thread poll for the work an audio-thread tempo start hands over. */
    static constexpr int followUpPollMs = 15;

    /** One group's record in pending or active. Page and index always follow
        from the box the slot id belongs to. The default is the idle record.
    */
    struct GroupSlot
    {
        int state = stateIdle;
        int boxId = 1;            ///< slot id of the loop: box id or arrangement copy id
        double startBeat = 1.0;   ///< clock beat at which the loop's first frame belongs
        double endBeat = 1.0;     ///< clock beat at which the loop's length ends
        bool loop = true;         ///< the loop starts again when its length ends
        int page = 0;             ///< page of the box, 0-7
        int index = 0;            ///< position of the box on its page, 0-63
        int bpm = 82;             ///< the tempo the loop was launched for
    };

    /** The transport as a block left it (see getPublishedTransport). */
    struct TransportSnapshot
    {
        bool running = false; ///< the player's own transport runs
        bool followingHost = false; ///< the host plays and drives the clock
        bool hostTempoDiffers = false; ///< the host plays at another tempo than bpm (tempo pending)
        int bpm = 120; ///< the tempo in effect
        double position = -1.0; ///< the clock in beats

        /** Whether loops run: the player's own transport, or a playing host
            that drives the clock (also after a stop of every loop while the
            host plays on, when running alone reads false).
        */
        [[nodiscard]] bool loopsRun() const noexcept { return running || followingHost; }
    };

    /** The two ways the grid stops a group (see postGroupStop). */
    enum class GroupStopKind
    {
        /** The stop hotspot of a playing loop pad: when the group's current
            record plays (state 2), its slot stops at once; the state field,
            and only that field, of the current and the target record becomes
            idle.
        */
        stopAndIdleStates,

        /** Before a box is moved, swapped or deleted: when the group's
            current record plays (state 2) that box, both records become the
            idle record (as resetGroups writes it). A group playing another
            box is left alone. The caller stops the box's slot itself
            (SamplePlayerProcessor::stopSlot).
        */
        resetIfPlayingBox
    };

    /** Requests posted by postGroupStop that may wait for one block. */
    static constexpr int maxWaitingGroupStops = 63;

    /** What the LED refresh and the views read of a group record. */
    struct ShownGroup
    {
        int state = stateIdle;
        int page = 0;
        int index = 0;
    };

    /** Every record idle, the timing computed for 44.1 kHz and 64-frame
        blocks; subscribes to the player-event and modal buses. Never fails.
        Message thread.
    */
    LoopPlayerProcessor (Context& context, SamplePlayerProcessor& samplePlayer);

    /** Unsubscribes both buses and leaves the context's poll. Message thread. */
    ~LoopPlayerProcessor();

    /** The compiled boxes that loop, tempo and arrangement lookups read; the
        controller sets it and clears it (nullptr) before it goes. Without it
        every box reads as empty.
    */
    void setBoxRecords (BoxRecordTable* table) noexcept;

    /** Device preparation: rate and block size, the "latencyCom" mirror and
        the timing. Never concurrent with process().
    */
    void prepare (double newSampleRate, int newBlockSize);

    //==============================================================================
    /** One block of the clock and the schedule (audio thread, while
        "panelType" is 1). Allocation-free; reads the arrangement from the
        timeline the last rebuild published, without a lock.
    */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    /** The per-block work of a running transport at the current position. */
    void schedule (double hostPosition);

    /** Queues a loop for its group's next bar line. group -1 = the box's own
        group, slotId -1 = the box's id.
    */
    void toggleLoop (const BoxRecord& box, int group, int slotId, double barsIntoLoop);

    /** Queues a stop of a playing group, or cancels a queued start. */
    void stopGroup (int group);

    /** Queues a stop whatever the group does. */
    void forceStopGroup (int group);

    /** Sets the pending tempo and queues a stop of every group playing a loop
        launched for another tempo.
    */
    void stopOtherGroups (int tempo);

    /** Makes a playing loop slot end at its next bar line. */
    void cutSlotToBars (int slotId);

    /** Makes slot boxId (1 to maxCopySlotId) the playing loop of group 1-8
        now, not at a bar line: a loop the group plays fades out; the slot
        starts at the clock's phase within the current bar (or at its first
        frame with fromFirstFrame) and ends after the smaller of its length
        and bars bars (bars below 1 read as 1). The group's active record
        spans from the current bar's start for bars bars; its pending
        record, holding the same box, goes idle. The phase is that of the
        block the slot first sounds in. An id or group out of range changes
        nothing. Any thread; on one that does not act for the player it is
        carried out at the start of the next block, in order with the
        other calls.
    */
    void startInGroupNow (int boxId, int bars, int group, bool loop, bool fromFirstFrame = false);

    /** When stopped: optionally changes the tempo (-1 keeps it), then starts
        the transport. On the audio thread the "bpm" write and the timeline
        rebuild follow on the message thread.
    */
    void applyTempo (int tempo);

    /** Stops the transport and every sounding slot but the preview. */
    void stopAll();

    /** Back to the stopped state at position 0. */
    void resetTransport();

    /** Rewinds the own transport to its start: the count of processed blocks
        (and the offset a tempo change added to it) becomes 0, so the clock
        of the next block stands at beat 0. Changes nothing else; a host's
        play head, which drives the clock itself, is not affected. Any
        thread; handed over like the other calls.
    */
    void rewindTransport();

    /** Every pending and active record becomes idle. */
    void resetGroups();

    /** The 8 lane clips become empty. */
    void resetGroupBoxList();

    /** Takes bpm and the time signature into the timing, and the mirrors. */
    void updateTiming();

    /** Starts the transport at the start position. */
    void rebuildTimeline();

    /** The tempo in effect for a start: "bpm", or with the arrangement active
        the "bpm" of the first loop clip from the start bar on. The thread
        that acts for the player reads the published timeline (its block's,
        or the latest between blocks) and never the lock; the message thread
        waits for a rebuild under way.
    */
    int currentTempo() const;

    /** Renders the arrangement offline into 2 channels (0 samples when the
        range is empty). Message thread; the audio callback is silent
        meanwhile. Leaves the transport stopped.
    */
    juce::AudioBuffer<float> renderArrangement();

    /** Does the message-thread follow-ups of an audio-thread tempo start at
        once (the context's poll does this at least every followUpPollMs).
        Message thread.
    */
    void runFollowUps();

    /** Group 0-7's pending (or active) record: the live one on the thread
        that acts for the player, else the copy published at the end of the
        last block. Other groups read as idle. Any thread; never waits.
    */
    ShownGroup getShownGroup (int group, bool pendingRecord) const noexcept;

    /** running, followingHost, hostTempoDiffers, bpm and position as the end
        of the last block (or of an offline render) stored them. Each field
        comes from an atomic of its own, so two fields may belong to two
        consecutive blocks. Any thread; never waits, never allocates.
    */
    TransportSnapshot getPublishedTransport() const noexcept;

    /** Hands a stop of group 1-8 to the start of the next block, where it is
        carried out as kind says (boxId: the box of resetIfPlayingBox, unused
        by stopAndIdleStates). Returns false, changing nothing, for a group
        outside 1-8 or when maxWaitingGroupStops requests wait already (the
        request is dropped). Never waits, never allocates; the requests keep
        their order. One writer thread at a time: the message thread.
    */
    bool postGroupStop (GroupStopKind kind, int group, int boxId = 0) noexcept;

    //==============================================================================
    // Written by the owner thread only (see Threads); other threads read the
    // group records through getShownGroup() and the transport through
    // getPublishedTransport().
    int bpm = 120;
    int hostBpm = 120;
    bool hostTempoDiffers = false;
    bool followingHost = false;
    bool running = false;
    double beatsSinceChange = 0.0;
    double position = -1.0;
    bool timelineActive = false;
    std::array<GroupSlot, numGroups> pending;
    std::array<GroupSlot, numGroups> active;
    std::array<PlayedClip, numLoopLanes> laneClips; ///< the clip each loop lane plays
    bool tempStartUsed = false;
    bool resyncDone = false;
    double clockOffset = 0.0;
    int startBar = 0;
    bool latencyCompensation = true;
    BlockTiming timing;                 ///< the clock's tempo, rate, block size and bar as of the last updateTiming
    double jumpTolerance = 0.0;
    double nextBoundary = 0.0;
    double lastHostPosition = -9999.0;
    double blockCounter = 0.0;
    double clockEpsilon = 0.01;
    int pendingBpm = 80;
    juce::uint64 arrangementMisses = 0; ///< blocks scheduled with the arrangement active but no timeline to read: never expected

private:
    // The arrangement's steps and its render work on the clock and the
    // groups kept here.
    friend class ArrangementPlayback;
    friend class ArrangementRender;
    friend class ArrangementRenderScope;

    /** A call made on a thread that does not own the voices, carried out by
        the owner at the start of its next process(). Plain data, so handing
        it over neither locks nor allocates on the owner's side.
    */
    struct HandOver
    {
        int kind = 0;
        PlayerEvent event;
        int group = 0;
        int slotId = 0;
        double bars = 0.0;
        int tempo = 0;
        bool loop = true;
        bool fromFirstFrame = false;
        BoxRecord box;
    };

    enum HandOverKind
    {
        handOverEvent = 1,
        handOverToggleLoop,
        handOverStopGroup,
        handOverForceStopGroup,
        handOverStopOtherGroups,
        handOverCutSlot,
        handOverApplyTempo,
        handOverStopAll,
        handOverResetTransport,
        handOverRebuildTimeline,
        handOverStartInGroupNow,
        handOverRewindTransport
    };

    void pollFollowUps();

    [[nodiscard]] bool actsHere() const noexcept;
    [[nodiscard]] bool callActsHere() const noexcept;
    void handOver (const HandOver& item) noexcept;
    void runHandedOver() noexcept;
    void carryOut (const HandOver& item);

    /** Carries the call out when this thread acts for the player, else hands it over. */
    void submit (const HandOver& item);
    void handlePlayerEvent (const PlayerEvent& event);

    void doToggleLoop (const BoxRecord& box, int group, int slotId, double barsIntoLoop);
    void doStopGroup (int group);
    void doForceStopGroup (int group);
    void doStopOtherGroups (int tempo);
    void doCutSlotToBars (int slotId);
    void doStartInGroupNow (int slotId, int bars, int group, bool loop, bool fromFirstFrame);
    void doApplyTempo (int tempo);
    void doStopAll();
    void doResetTransport();
    void doRebuildTimeline();
    void doRewindTransport() noexcept;

    void applyPendingTempo();
    int seamlessOffset (int slotId, int offset) const noexcept;
    double nextMixBeat() const noexcept;
    void runGroupsAtBarLine (int offset);

    BoxRecord lookupBox (int slotId) const noexcept;
    int projectTempo() const noexcept;
    int firstLoopClipTempo (const PlayedTimeline& timeline, int fallback) const noexcept;
    double timelineStartBars() noexcept;
    void setTimelineTempStartConsumed();
    [[nodiscard]] bool onMessageThread() const noexcept;
    /** Stores the group records and the transport for other threads. */
    void publishState() noexcept;
    void runGroupStops() noexcept;
    void doGroupStop (GroupStopKind kind, int group, int boxId) noexcept;

    Context& context;
    SamplePlayerProcessor& samplePlayer;
    ArrangementPlayback arrangementPlayback;
    std::atomic<BoxRecordTable*> boxRecords { nullptr };
    SingleReaderQueue<HandOver, 64> handedOverEvents;
    std::atomic<bool> timingChanged { false };
    int playerSubscriptionId = -1;
    int modalSubscriptionId = -1;
    int pollId = 0;

    // The group records for other threads, packed (state, page, index) so a
    // reader never mixes two blocks; written by the owner once per block.
    std::array<std::atomic<juce::uint32>, numGroups> shownPending {};
    std::array<std::atomic<juce::uint32>, numGroups> shownActive {};

    // The transport for other threads, written by the owner at the end of every block.
    std::atomic<bool> shownRunning { false };
    std::atomic<bool> shownFollowingHost { false };
    std::atomic<bool> shownHostTempoDiffers { false };
    std::atomic<int> shownBpm { 120 };
    std::atomic<double> shownPosition { -1.0 };

    /** A group stop waiting for the next block. */
    struct GroupStopRequest
    {
        GroupStopKind kind = GroupStopKind::stopAndIdleStates;
        int group = 0;
        int boxId = 0;
    };

    // Single writer (postGroupStop), single reader (the owner at the start of
    // a block): the fifo's positions are atomic, so neither side locks.
    juce::AbstractFifo groupStopFifo { maxWaitingGroupStops + 1 };
    std::array<GroupStopRequest, (size_t) maxWaitingGroupStops + 1> groupStops {};

    // Message-thread work of an audio-thread tempo start (see runFollowUps).
    std::atomic<int> tempoToWrite { 0 };           ///< "bpm" still to be written; 0 = none
    std::atomic<bool> tempStartToClear { false };  ///< "timelineTempStartActive" still to be cleared
    std::atomic<bool> rebuildWanted { false };     ///< Context::rebuildTimeline still to run

    // Set while process() carries out the calls handed over (see nextMixBeat).
    bool runningHandOvers = false;

    int preparedBlockSize = 64;
    const PlayedTimeline* blockTimeline = nullptr; ///< what this block (or render step) reads of the arrangement; owner thread
    bool transportRestarted = false;    ///< the transport started again inside this block's schedule
    bool rendering = false;             ///< inside renderArrangement
    bool firstBlockPending = true;      ///< no block scheduled since the last start
    double startPosition = 0.0;         ///< position of the first block after the last start
    double lastBarLine = std::numeric_limits<double>::lowest(); ///< the bar line handled last
    std::array<int, numLoopLanes> laneGroups {}; ///< the group each lane's loop plays in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopPlayerProcessor)
};
