#pragma once

#include "engine/players/CompiledBeat.h"
#include "engine/players/DefaultKitSynth.h"
#include "engine/players/SingleReaderQueue.h"
#include "engine/players/BlockTiming.h"

#include "model/Context.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

/** Previews one beat pattern outside the grid (the beat editors and the beat
    load dialog): on its own clock from step 0, looping the pattern at its
    tempo until stopped, into the drum kit and as MIDI on its group's channel.

    Threads. load(), start(), stop() and audition() run on the message
    thread; the pattern is compiled there and handed to the audio thread
    through an atomic pointer (the replaced one is freed on the message
    thread later), the rest through a bounded command queue. process() runs
    on the audio thread, allocates nothing and publishes the position it
    reached in `position` once per block. Set the note tables and flags
    while the preview is stopped.

    The timing fields have two writers: prepare() on the device's thread and
    start() and load() on the message thread. They are atomics, and each
    writer sets its inputs and recomputes the derived fields under one lock,
    so that these always follow the last value of every input.
*/
class BeatPreviewPlayer
{
public:
    static constexpr int numNotes = 128;
    static constexpr int maxEvents = 1024;
    static constexpr int defaultGroupChannel = 4;
    static constexpr int fallbackBpm = 120;
    static constexpr int minAuditionVelocity = 80;
    static constexpr int auditionVelocityRange = 30; ///< auditions sound at 80 to 109
    static constexpr int maxQueuedCommands = 64; ///< starts, stops and auditions between two blocks
    static constexpr int maxPendingAuditions = 64; ///< auditions whose note-off is still to go out

    using StepEvent = CompiledBeat::StepEvent;

    /** Stopped, position -1, "unknown", 32 steps, quantization 16, group 1,
        80 bpm, the timing fields 0 until the first prepare, start or load,
        both note tables the identity. Message thread.
    */
    explicit BeatPreviewPlayer (DefaultKitSynth& kit);

    /** Frees the patterns. The audio thread must not run process() any more. */
    ~BeatPreviewPlayer();

    /** Stores rate and block size for the audio thread and in the timing
        fields; ignores non-positive values. Never concurrent with process().
    */
    void prepare (double newSampleRate, int newBlockSize);

    /** Recomputes beatsPerSample, beatsPerBlock and stepsPerBlock from bpm,
        blockSize, sampleRate and quantization. start(), load() and prepare()
        run it. Any thread but the audio thread (it takes the timing lock).
    */
    void updateTiming() noexcept;

    /** Compiles a pattern (a beat's "data" object) and hands it to the audio
        thread; a running preview goes on with it from its current step.
        Fills patternName, stepCount, trackCount and quantization. A value that
        is not an object, or has no "g", previews silence. Message thread.
    */
    void load (const juce::var& pattern);

    /** Starts the preview from step 0 at newBpm (below 1 reads as 120), or
        restarts it. Message thread.
    */
    void start (int newBpm);

    /** Stops the preview; its sounding notes get their note-offs in the next
        block. Message thread.
    */
    void stop();

    /** Sounds one note of a track now, playing or not: its note-on goes out
        at the start of the next block, on the kit and as MIDI on the group's
        channel (group outside 1-8 clamped), its note-off half a step later at
        the preview's timing (bpm and quantization), never in the same block.
        The velocity is drawn here, 80 to 109, and returned. Dropped (and 0
        returned) when the command queue is full. Message thread.
    */
    int audition (int note, int group);

    /** One block of numSamples frames: carries out load, start, stop and the
        auditions, then plays the events falling into the block and publishes
        the position. Audio thread; allocates nothing once midi has room.
    */
    void process (juce::MidiBuffer& midi, int numSamples);

    /** The note sent for pattern note n: remapped when useRemap, then
        translated when useTranslation and translationLoaded; a note outside
        0-127 is never looked up. Any thread.
    */
    int translateNote (int note) const noexcept;

    /** The MIDI channel of a group; unset: 4. The processor sets it to the
        controller's getGroupChannel.
    */
    std::function<int (int group)> groupChannel;

    //==============================================================================
    std::atomic<bool> isPlaying { false };
    std::atomic<int> blockSize { 64 }; ///< set by prepare (the timing's copy)
    std::atomic<int> bpm { 80 }; ///< the tempo of the last start
    double noteLength = 0.25;   ///< in pattern steps
    int stepCount = 32;
    juce::String patternName { "unknown" };
    int trackCount = 0;
    std::atomic<int> beatGroup { 1 };
    std::atomic<bool> translationLoaded { false };
    std::atomic<bool> useTranslation { false };
    std::atomic<bool> useRemap { false };
    std::array<int, numNotes> translationTable {};
    std::array<int, numNotes> remapTable {};
    std::atomic<double> beatsPerBlock { 0.0 }; ///< blockSize x bpm / 60 / sampleRate
    std::atomic<double> stepsPerBlock { 0.0 }; ///< quantization x 0.25 x beatsPerBlock: pattern steps per block
    std::atomic<double> beatsPerSample { 0.0 }; ///< bpm / 60 / sampleRate
    std::atomic<double> sampleRate { 44100.0 }; ///< set by prepare (the timing's copy)

    /** 16ths since the start, as of the end of the last block (x quantization
        / 16 gives pattern steps); -1 before the first start. Written by the
        audio thread once per block, read anywhere.
    */
    std::atomic<double> position { -1.0 };
    std::atomic<int> quantization { 16 }; ///< of the loaded pattern

private:
    struct Command
    {
        int kind = 0;
        int bpm = 0;
        int note = 0;
        int velocity = 0;
        int group = 1;
        int offDelay = 0; ///< audition: frames from the note-on to its note-off
    };

    enum CommandKind
    {
        commandStart = 1,
        commandStop,
        commandAudition
    };

    /** An audition's note-off still to go out. */
    struct PendingOff
    {
        StepEvent event;
        int framesLeft = 0; ///< from the start of the coming block
    };

    void takeNewPattern() noexcept;
    void sendEvent (juce::MidiBuffer& midi, const StepEvent& event, int frame);
    void releaseSounding (juce::MidiBuffer& midi);
    void freeRetired();
    [[nodiscard]] bool pushCommand (const Command& command) noexcept;
    void startAudition (juce::MidiBuffer& midi, const Command& command, int numSamples);
    void sendDueAuditionOffs (juce::MidiBuffer& midi, int numSamples);

    DefaultKitSynth& kit;
    SingleReaderQueue<Command, maxQueuedCommands + 1> commands; // the FIFO keeps one slot free
    juce::Random auditionRandom; ///< message thread only
    juce::CriticalSection timingLock; ///< held while an input of the timing fields is set and they are recomputed

    std::atomic<CompiledBeat*> incoming { nullptr };  ///< compiled, not yet taken by the audio thread
    std::atomic<CompiledBeat*> retired { nullptr };   ///< taken out of use, freed by the message thread
    CompiledBeat* current = nullptr;                  ///< audio thread's pattern

    // Audio-thread state; prepare() sets the rate and block size of timing
    // while process() cannot run, a start command its tempo.
    bool running = false;
    BlockTiming timing;
    double playPosition = -1.0; ///< 16ths since the start
    std::array<PendingOff, (size_t) maxPendingAuditions> pendingOffs {};
    int numPendingOffs = 0;
    double nextPass = 0.0;
    int lastStep = -1;
    std::array<StepEvent, (size_t) maxEvents> stepEvents {};
    int numStepEvents = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPreviewPlayer)
};
