#pragma once

#include "engine/players/BoxRecordTable.h"
#include "engine/players/CompiledBeat.h"
#include "engine/players/DefaultKitSynth.h"
#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/players/SingleReaderQueue.h"

#include "model/Context.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "engine/players/BlockTiming.h"
#include "model/BoxKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

/** Plays beat boxes: 16 beat slots, two per group, so a group can hold the
    beat that plays and the one that replaces it at the next bar.

    The player follows the loop player's clock (one beat = 4 of its 16ths,
    same bar lines and tempo changes). Each block it turns the clock's window
    into note events of the slots' patterns, read from the compiled beats of
    their boxes, and plays them one block later, sample-accurately, exactly
    when the sample player sounds what the loop player scheduled in the same
    block: into the drum kit and as MIDI notes on the group's channel.

    Threads. Driven on the audio thread only (the owner of the sample
    player's voices): process(), the controller's pad actions (start,
    startBeat, stopGroup) and the slots. Player events arriving on other
    threads (1, 3, 11) are handed over and carried out at the start of the
    next process(). Settings come from the Context's atomic mirrors. The LED
    refresh and the views read the slots through getShownSlot(), which other
    threads get from a copy published once per block. Nothing on the audio
    thread allocates.
*/
class BeatPlayerProcessor
{
public:
    static constexpr int numSlots = 2 * BoxKeys::maxGroup;  ///< two per group
    static constexpr int maxSlotEvents = 512;     ///< pending events per slot; more are dropped
    static constexpr int maxReadyEvents = 2048;   ///< events of one block; more wait for the next
    static constexpr int launchPlaying = 5;
    static constexpr int launchQueued = 6;
    static constexpr int launchIdle = 7;
    static constexpr int launchStopping = 8;
    static constexpr int defaultGroupChannel = 4;

    using StepEvent = CompiledBeat::StepEvent;

    /** One beat slot; slot i belongs to group i / 2 + 1. The first six fields
        are what getShownSlot() describes.
    */
    struct BeatSlot
    {
        int padIndex = -1;      ///< pad 0-63 of the launching box on its page; -1 = none
        int boxPage = -1;       ///< page of the launching box; -1 = none
        bool isLoaded = false;  ///< a pattern is loaded (queued or playing)
        bool isActive = false;  ///< the slot plays
        double startPos = 0.0;  ///< position, in 16ths, from which the slot plays
        double stopPos = -1.0;  ///< position at which it stops; -1 = plays until stopped

        float noteLength = 0.25f;   ///< length of every note in 16ths
        int stepCount = 32;         ///< pattern steps at load, 1-32
        int trackCount = 0;         ///< tracks at load
        int beatGroup = 1;          ///< group 1-8
        int slotIndex = 0;          ///< 0-15
        int quantization = 16;      ///< 4, 8, 16 or 32 build; others build nothing
        int launchState = launchIdle; ///< 6 queued by the controller, 8 stop scheduled
        int lastStep = -1;          ///< last step built for quantization 4 and 8
        double nextPass = 0.0;      ///< the next pass position the clock schedules

        /** Events built and not yet played; eventTime counts from basePosition. */
        std::array<StepEvent, (size_t) maxSlotEvents> stepEvents {};
        int numStepEvents = 0;
    };

    /** What the LED refresh and the views read of a beat slot: its display
        code (launchPlaying, launchQueued, launchIdle or launchStopping) and
        the pad and page of the box that launched it.
    */
    struct ShownSlot
    {
        int code = launchIdle;
        int padIndex = -1;
        int boxPage = -1;
    };

    /** Transport stopped, position -1, 16 empty slots; subscribes to the
        player event bus. kit and samplePlayer must outlive the player.
        Message thread. Never fails.
    */
    BeatPlayerProcessor (Context& context, DefaultKitSynth& kit, SamplePlayerProcessor& samplePlayer);

    /** Unsubscribes. Message thread. */
    ~BeatPlayerProcessor();

    /** The compiled boxes whose beats the slots play (the controller's table);
        nullptr detaches. Without it slots load nothing.
    */
    void setBoxRecords (BoxRecordTable* table) noexcept;

    /** Stores rate and block size in timing. Ignores a non-positive rate or
        block size. Never concurrent with process().
    */
    void prepare (double newSampleRate, int newBlockSize);

    /** One block, right after the loop player's process(): carries out
        handed-over events, sends the note-offs of a transport stop, plays the
        events due in this block (scheduled in the last one) and schedules the
        clock's window [clock.position, clock.position + its beats per block)
        for the next block. Audio thread; allocates nothing once midi has room.
    */
    void process (juce::MidiBuffer& midi, const LoopPlayerProcessor& clock);

    //==============================================================================
    /** Starts the transport unless it runs: emits 1, reads the tempo, resets
        every slot, runs a pass at 0 and emits 2. Owner thread; on another
        thread once audio runs, it is handed over.
    */
    void start();

    /** A transport stop (player event 3): when running, clears the flag and
        emits 3 then 4; the next process() sends every pending note-off and
        releases the kit's voices. Owner thread; handed over otherwise.
    */
    void stop();

    /** Loads the compiled beat of box (page, pad) into slot 0-15 from startPos
        to stopPos (-1 = until stopped). The caller has set the slot's
        quantization, launchState, padIndex and boxPage. A box without a
        loadable pattern leaves the slot not loaded. Notes of the slot that
        already sound keep their note-offs. Owner thread; other slots ignored.
    */
    void startBeat (int slot, int page, int pad, double startPos, double stopPos);

    /** The first bar line at or after position, in 16ths ("timeSigNumerator"
        x 4 per bar; a numerator below 1 reads as 4); 0 while position <= 0.
    */
    double currentBarStart() const noexcept;

    /** Schedules the stop of group 1-8's beat at the next bar and emits 8;
        other groups, and a group with nothing active or queued, do nothing.
        Owner thread; handed over otherwise.
    */
    void stopGroup (int group);

    /** Appends the events of one step of the slot's pattern to its
        stepEvents (eventTime relative to the pass); see CompiledBeat.
        Owner thread.
    */
    void buildStepEvents (int slot, int step, int baseTime, double scale, double offset);

    /** Activates and deactivates every slot for position p (16ths) and builds
        the step due in each active one. Owner thread.
    */
    void stepPass (double p);

    /** Slot 0-15 as shown: from the live slot on the thread that acts for the
        player, else the copy published at the end of the last block. Other
        indices, and every slot while the transport stands, read as idle.
        Any thread; never waits.
    */
    ShownSlot getShownSlot (int slot) const noexcept;

    /** The MIDI channel of a group's notes; the processor sets it to the
        controller's getGroupChannel. Unset: 4 for every group.
    */
    std::function<int (int group)> groupChannel;

    //==============================================================================
    // Written by the owner thread only; other threads read getShownSlot().
    bool isRunning = false;     ///< the player's transport runs
    double position = -1.0;     ///< in 16ths: where the next block starts; -1 after start
    std::array<BeatSlot, numSlots> beatSlots;

    /** The prepared rate and block size and the tempo of the last start; the
        blocks themselves run on the loop player's timing. */
    BlockTiming timing;
    int subscriptionId = -1;

private:
    struct ReadyEvent
    {
        int frame = 0;
        bool isNoteOn = false;
        int kitNote = 0;
        int midiNote = 0;
        int velocity = 0;
        int group = 1;
    };

    struct HandOver
    {
        PlayerEvent event;
    };

    void handlePlayerEvent (const PlayerEvent& event);
    [[nodiscard]] bool actsHere() const noexcept;
    void handOver (const PlayerEvent& event) noexcept;
    [[nodiscard]] ShownSlot describeSlot (int slot) const noexcept;
    void publishSlots() noexcept;
    void runHandedOver();
    void resetSlots() noexcept;
    void passSlot (int slot, double p, const CompiledBeat* beat, bool everyPassBuilds);
    void buildInto (int slot, const CompiledBeat* beat, int step, int baseTime, double scale, double offset);
    void collectDue (BeatSlot& slot, double windowEnd16, const LoopPlayerProcessor& clock);
    void playReady (juce::MidiBuffer& midi, int numFrames);
    void flushNoteOffs (juce::MidiBuffer& midi);
    void sendNote (juce::MidiBuffer& midi, const ReadyEvent& event, int numFrames);
    const CompiledBeat* beatOf (const BoxRecordTable::ScopedRead* boxes, const BeatSlot& slot) const noexcept;
    int channelOf (int group) const;

    Context& context;
    DefaultKitSynth& kit;
    SamplePlayerProcessor& samplePlayer;
    std::atomic<BoxRecordTable*> boxRecords { nullptr };
    SingleReaderQueue<HandOver, 64> handedOver;

    // The slots as shown, packed (code, pad, page) so a reader never mixes two
    // blocks; written by the owner once per block.
    std::array<std::atomic<juce::uint32>, numSlots> shownSlots {};

    std::array<ReadyEvent, (size_t) maxReadyEvents> ready {};
    int numReady = 0;
    bool flushPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPlayerProcessor)
};
