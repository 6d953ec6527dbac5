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

    Threads. load(), start() and stop() run on the message thread; the
    pattern is compiled there and handed to the audio thread through an
    atomic pointer (the replaced one is freed on the message thread later).
    process() runs on the audio thread and allocates nothing. Set the note
    tables and flags while the preview is stopped.
*/
class BeatPreviewPlayer
{
public:
    static constexpr int numNotes = 128;
    static constexpr int maxEvents = 1024;
    static constexpr int defaultGroupChannel = 4;

    using StepEvent = CompiledBeat::StepEvent;

    /** Stopped, position -1, "unknown", 32 steps, quantization 16, group 1,
        both note tables the identity. Message thread.
    */
    BeatPreviewPlayer (Context& context, DefaultKitSynth& kit);

    /** Frees the patterns. The audio thread must not run process() any more. */
    ~BeatPreviewPlayer();

    /** Stores rate and block size in timing; ignores non-positive values.
        Never concurrent with process().
    */
    void prepare (double newSampleRate, int newBlockSize);

    /** Compiles a pattern (a beat's "data" object) and hands it to the audio
        thread; a running preview goes on with it from its current step.
        Fills patternName, stepCount, trackCount and quantization. A value that
        is not an object, or has no "g", previews silence. Message thread.
    */
    void load (const juce::var& pattern);

    /** Starts the preview from step 0 at bpm (below 1 reads as 120), or
        restarts it. Message thread.
    */
    void start (int bpm);

    /** Stops the preview; its sounding notes get their note-offs in the next
        block. Message thread.
    */
    void stop();

    /** One block of numSamples frames: carries out load, start and stop, then
        plays the events falling into the block. Audio thread; allocates
        nothing once midi has room.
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
    double position = -1.0;     ///< 16ths since the start (audio thread)
    int quantization = 16;

private:
    struct Command
    {
        int kind = 0;
        int bpm = 0;
    };

    enum CommandKind
    {
        commandStart = 1,
        commandStop
    };

    void takeNewPattern() noexcept;
    void sendEvent (juce::MidiBuffer& midi, const StepEvent& event, int frame);
    void releaseSounding (juce::MidiBuffer& midi);
    void freeRetired();
    void pushCommand (const Command& command) noexcept;

    Context& context;
    DefaultKitSynth& kit;
    SingleReaderQueue<Command, 32> commands;

    std::atomic<CompiledBeat*> incoming { nullptr };  ///< compiled, not yet taken by the audio thread
    std::atomic<CompiledBeat*> retired { nullptr };   ///< taken out of use, freed by the message thread
    CompiledBeat* current = nullptr;                  ///< audio thread's pattern

    // Audio-thread state; prepare() sets the rate and block size of timing
    // while process() cannot run, a start command its tempo.
    bool running = false;
    BlockTiming timing;
    double nextPass = 0.0;
    int lastStep = -1;
    std::array<StepEvent, (size_t) maxEvents> stepEvents {};
    int numStepEvents = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPreviewPlayer)
};
