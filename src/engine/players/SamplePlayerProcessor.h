#pragma once

#include "model/Context.h"
#include "engine/samples/SampleLoader.h"
#include "engine/players/SingleReaderQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

/** The one voice engine: every sample, loop, arrangement hit and preview
    sounds through a slot of the Context that this player mixes.

    A slot plays one buffer from a start frame to an end frame with a velocity
    gain, left and right gains, a linear end fade where its end cuts into the
    sound, an optional repeat and a routing to one stereo output pair. A
    restarted or stopped voice is handed to the slot's fade voice, which plays
    on from where it was and fades to silence over fadeLength frames.

    Threads. One thread owns the voices: the one that calls render() (the
    audio thread, or the offline render while the callback is silent). The
    voice state lives in the player's own view of the slots; the owner acts on
    it directly. Starts and stops asked for on any other thread are handed
    over through a bounded queue, without lock or allocation on the owner's
    side, and carried out at the start of the next render().

    render() only tries the Context's slotLock. When it gets it, the view takes
    over the slots' configuration (buffer, output, gains; slots created,
    recreated or removed by the loader), the slots' voice fields are written
    back for readers, and the buffers the view no longer uses may be freed.
    When the lock is held elsewhere, the block is mixed from the view as it
    stands: no block is ever dropped and no voice pauses. A sounding voice
    whose slot disappears (loader replacement, unload) fades out from the
    view. Buffers taken out of the Context are only freed once the view has
    let go of them (Context::retireBuffer).

    A start for a slot that a block without the lock cannot see (not in the
    view yet, there with other audio than the caller saw under the lock, or
    announced by the loader as getting other audio since the view took it)
    waits, with every later request for that slot, until the first block
    that gets the lock: a play right after a load always sounds, from that
    block on, the owner's own starts (the pads') included. A loop start (playAt) that waited past its frame starts that
    many frames further into its buffer, so the loop keeps its phase.
*/
class SamplePlayerProcessor
{
public:
    static constexpr double fadeSeconds = 0.01;
    static constexpr int maxHandOvers = 1024;

    /** Builds the loader and installs the fade it asks for before it replaces
        a box's slot. Message thread.
    */
    explicit SamplePlayerProcessor (Context& context);

    /** Stops the loader's job and thread before anything it uses goes. */
    ~SamplePlayerProcessor();

    //==============================================================================
    /** Device preparation: block size, rate, the processor's output channel
        count, fadeLength = round(0.01 * rate), checkPeriod = max(1,
        trunc(rate / 10 / blockSize)); every voice stops at once and the view
        is emptied. Never concurrent with render().
    */
    void prepare (double newSampleRate, int newBlockSize, int newOutputChannels);

    /** Both voices of every slot (and of the view) stop at once, without fade,
        under the slot lock. Never concurrent with render().
    */
    void stopAllVoicesNow();

    //==============================================================================
    /** Starts the main voice of a slot; a sounding main voice is handed to the
        fade voice first. endFrame 0 = to the end of the buffer. Returns false
        when the slot does not exist, has no valid buffer or is routed to an
        output pair the device lacks (and for velocity 0: a velocity-0 hit only
        stops its slot); on the owner thread also while the slot lock is busy
        and the view does not hold the slot yet (the start then waits for it).
        Any thread.
    */
    bool play (int boxId, int velocity, int startFrame, int endFrame, int startOffset, bool repeat);

    /** The loop player's start of a loop slot at a bar line. Any thread. */
    void playAt (int boxId, int startFrame, int endFrame, int startOffset, bool restart);

    /** The main voice stops and fades out over fadeLength frames. Any thread. */
    void stop (int boxId);

    /** The loop player's end of a loop slot: the main voice stops, fading out
        when handOver is not 0. Meant for the owner thread, where it takes no
        lock; called on another thread it is handed over like a stop.
    */
    void release (int boxId, int handOver);

    /** Both voices stop at once, without fade. Any thread. */
    void stopSlot (int boxId);

    /** Every sounding main voice but the preview's fades out as by stop().
        Any thread.
    */
    void stopAllButPreview();

    /** Sounds off: both voices of every slot, the preview's included, and
        every voice of a removed slot stop at the next block, without fade;
        waiting starts are dropped. The loop player's group states are not
        touched. Handed over like stopSlot() (one queue entry). Any thread.
    */
    void silenceAll();

    /** Makes a playing loop slot end at its next bar line: e = round(ceil(
        position / samplesPerBar) * samplesPerBar), capped at the buffer length;
        a slot without buffer is left alone; an end of 0 or e = 0 stops the
        main voice; samplesPerBar <= 0 does nothing. Meant for the owner
        thread, where it takes no lock; called on another thread it is handed
        over like a stop.
    */
    void cutSlotToBars (int boxId, double samplesPerBar);

    /** Mixes every sounding slot into output (adding, or copying into a buffer
        marked clear), publishes the block's peaks to the Context (which counts
        overloads) and runs the loading watch. Allocation-free; only tries the
        slot lock. The calling thread becomes the owner.
    */
    void render (juce::AudioBuffer<float>& output);

    //==============================================================================
    // Queries of the box editors. They read the Context's slots, where render()
    // writes the voice state back after every block that got the lock, so they
    // lag the audio by at most a block or two. Each holds slotLock for the
    // lookup only. Message thread (safe on any thread but the audio thread).

    /** The playing flag of the box's slot; false when the box has no slot. */
    [[nodiscard]] bool isSlotPlaying (int boxId) const;

    /** The play position of the box's slot in frames; 0 without a slot. */
    juce::uint32 getSlotPosition (int boxId) const;

    /** Frames of the audio the box's slot plays; 0 without a slot or audio. */
    double getBoxSampleLength (int boxId) const;

    /** Seconds of the audio the box's slot plays; 0 without a slot or audio. */
    double getBoxSampleDuration (int boxId) const;

    /** Loads file into the box's slot on the calling thread, through the
        loader's loadFileToSlot with no box settings and without forcing (a
        buffer already converted the same way is shared). Returns the index of
        the slot's loaded sample, or -1 when the file gave no playable audio
        (after a failed load of an absolute path the box has no slot; a
        relative path changes nothing). Any thread but the audio thread; blocks while it decodes.
    */
    int loadBoxSample (const juce::File& file, int boxId);

    /** How many blocks have written the voices' state back into the
        Context's slots. A start requested now shows in the slots after
        this count has grown by 2. Any thread.
    */
    juce::uint32 getPublishedViewCount() const noexcept { return publishedViews.load (std::memory_order_acquire); }

    /** The loaded sample the box's slot plays; nullptr when the box has no
        slot or the slot no audio. The caller holds context.slotLock for as
        long as it uses the record: the loader may replace it once the lock
        is given up.
    */
    const LoadedSample* findSampleRecordById (int boxId) const;

    //==============================================================================
    /** Makes the calling thread the owner (render() does this itself). */
    void claimOwnership() noexcept;

    /** Nobody owns the voices until the next render(): calls from any thread
        are handed over. The offline render gives them back this way.
    */
    void releaseOwnership() noexcept;

    /** Whether the calling thread owns the voices. */
    [[nodiscard]] bool isOwnerThread() const noexcept;

    /** Starts and stops waiting for the owner. */
    int getNumHandOvers() const noexcept    { return handOvers.size(); }

    /** The view's record of a slot: its voice state as the owner sees it;
        nullptr when the view has no such slot. Owner thread only.
    */
    const SampleSlot* findOwnSlot (int boxId) const noexcept;

    /** Frames of the buffer the owner's view plays for a slot; 0 when none.
        Owner thread only.
    */
    int getOwnBufferLength (int boxId) const noexcept;

    //==============================================================================
    int blockSize = 64;                     ///< samples per block, from prepare()
    double sampleRate = 44100.0;            ///< device rate, from prepare()
    int outputChannels = 2;                 ///< the processor's output channel count, from prepare()

    SampleLoader loader;

    juce::int64 blockCounter = 0;           ///< blocks rendered
    int checkPeriod = 4;                    ///< blocks between two checks of the loading watch
    std::atomic<int> fadeLength { 1000 };   ///< frames of every fade: round(0.01 * rate)

    /** Set on the message thread when a load whose end must be reported starts
        (module start, project load); the loading watch clears it and raises
        loadFinished once the loader is idle.
    */
    std::atomic<bool> loadPending { false };
    std::atomic<bool> loadFinished { false };

    /** Whether the last render() played or faded any voice. Set by render(),
        read without a lock by the toolbar's timer.
    */
    std::atomic<bool> sounding { false };

    /** Set by render(); tells prepareToPlay that loaded buffers follow the device rate. */
    std::atomic<bool> hasRendered { false };

private:
    /** Blocks whose voice state render() wrote back (getPublishedViewCount). */
    std::atomic<juce::uint32> publishedViews { 0 };

    /** One start or stop handed over by a thread that does not own the voices. */
    struct HandOver
    {
        int kind = 0;
        int boxId = 0;
        int velocity = 0;
        int startFrame = 0;
        int endFrame = 0;
        int startOffset = 0;
        bool flag = false;   ///< repeat (play) or restart (playAt)
        double amount = 0.0; ///< samples per bar (cutSlotToBars)
        const float* identity = nullptr; ///< a play's buffer as its caller saw it under the lock; nullptr = not known
    };

    enum HandOverKind
    {
        handOverPlay = 1,
        handOverPlayAt,
        handOverStop,
        handOverStopSlot,
        handOverStopAllButPreview,
        handOverRelease,
        handOverCut,
        handOverSilenceAll,
        handOverReplaced
    };

    /** The owner's record of one slot id: the slot as the mix sees it, the
        audio it plays and how its voices end.
    */
    struct OwnSlot
    {
        SampleSlot slot;                      ///< configuration from the Context, voice state of the owner
        const float* identity = nullptr;      ///< first channel of the buffer: a changed buffer is a new slot
        const float* sourceLeft = nullptr;    ///< source channel of the pair's left side
        const float* sourceRight = nullptr;   ///< source channel of the pair's right side
        juce::uint32 length = 0;              ///< readable frames of the buffer; 0 = nothing to play
        juce::uint64 seen = 0;                ///< refresh in which the Context last listed the slot
        juce::uint64 written = 0;             ///< publication in which its voices were last written back
        bool present = false;                 ///< the Context has this slot
        bool endFade = true;                  ///< the main voice fades over its last fadeLength frames
        bool flatFade = false;                ///< the fade voice keeps its gain (a seamless hand-over)
        bool replaced = false; ///< the loader announced other audio: no start until a refresh shows it
    };

    /** A voice that lost its slot (replaced, removed) while sounding: it fades
        out from the old audio, which stays alive until it ends.
    */
    struct Orphan
    {
        const float* sourceLeft = nullptr;
        const float* sourceRight = nullptr;
        juce::uint32 position = 0;
        juce::uint32 end = 0;
        double gain = 1.0;
        float velocityGain = 1.0f;
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        int output = 0;
        int boxId = 0;
        bool velocityEnabled = false;
        bool flat = false;
        bool active = false;
    };

    static constexpr int numSlotIds = Context::previewSlotId + 1;
    static constexpr int maxOrphans = 64;

    OwnSlot* findPlayable (int boxId) noexcept;
    /** Whether a play would start, under the slot lock; identity: the slot's audio then. */
    [[nodiscard]] bool decidePlay (int boxId, int velocity, const float*& identity) const;

    bool doPlay (int boxId, int velocity, int startFrame, int endFrame, int startOffset, bool repeat) noexcept;
    void doPlayAt (int boxId, int startFrame, int endFrame, int startOffset, bool restart) noexcept;
    void doStop (int boxId) noexcept;
    void doStopSlot (int boxId) noexcept;
    void doStopAllButPreview() noexcept;
    void doSilenceAll() noexcept;
    void doRelease (int boxId, int handOver) noexcept;
    /** The loader's announcement that a slot gets other audio: a stop, and the mark for mustWait. */
    void doReplaced (int boxId) noexcept;
    void doCutSlotToBars (int boxId, double samplesPerBar) noexcept;
    void apply (const HandOver& handOver) noexcept;

    /** Carries the request out on the owner thread, else queues it for the next block. */
    void submit (const HandOver& request);

    /** Carries out the queued requests; viewIsCurrent: the view was just refreshed. */
    void applyHandOvers (bool viewIsCurrent) noexcept;

    /** Owner thread: carries a request out now, or keeps it in the waiting list
        when the view may be stale and cannot serve it (mustWait).
    */
    void handle (const HandOver& request, bool viewIsCurrent) noexcept;
    [[nodiscard]] bool mustWait (const HandOver& request) const noexcept;

    /** Carries out the waiting requests in their order; right after a refresh. */
    void applyWaiting() noexcept;

    void startMain (OwnSlot& own, float velocityGain, int startFrame, juce::uint32 endFrame, int startOffset) noexcept;
    void handToFade (OwnSlot& own) noexcept;
    void orphanVoices (OwnSlot& own) noexcept;
    void takeBuffer (OwnSlot& own, const SampleSlot& source) noexcept;

    void refreshView() noexcept;
    void publishView() noexcept;
    void clearView() noexcept;

    /** Returns whether a voice of the slot played or faded in this block. */
    bool mixSlot (OwnSlot& own, juce::AudioBuffer<float>& output, float master, int numFrames) noexcept;
    void mixOrphan (Orphan& orphan, juce::AudioBuffer<float>& output, float master, int numFrames) noexcept;
    void prepareForWriting (juce::AudioBuffer<float>& output) noexcept;
    int getFadeLength() const noexcept;

    Context& context;
    SingleReaderQueue<HandOver, maxHandOvers> handOvers;
    std::atomic<std::thread::id> owner {};

    /** A request that waits for a block with the lock, and the frame of the
        mix it was asked for.
    */
    struct WaitingRequest
    {
        HandOver request;
        juce::int64 dueFrame = 0;
    };

    // Requests met in a block without the lock whose slot that block could not
    // see: kept in order for the next block with the lock. Owner only; full
    // like the queue, it drops further requests.
    std::array<WaitingRequest, maxHandOvers> waiting {};
    int numWaiting = 0;
    juce::int64 renderedFrames = 0; ///< frames of every render() so far: where the next block starts

    // The owner's view: preallocated for every slot id, never resized after construction.
    std::vector<OwnSlot> view;
    std::vector<int> order;                 ///< ids of the view's slots, in the Context's list order
    std::vector<int> nextOrder;             ///< scratch list of a refresh
    int orderCount = 0;
    std::array<Orphan, maxOrphans> orphans {};
    juce::uint64 refreshStamp = 0;
    juce::uint64 publishStamp = 0;
    bool outputNeedsClearing = false;       ///< the block's buffer was marked clear and nothing was mixed yet

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplePlayerProcessor)
};
