#pragma once

#include "engine/players/KitSynthesiser.h"
#include "engine/players/SamplePack.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

/** The built-in drum kit as an instrument: a synthesiser with 16 sampler
    voices and one sampler sound per kit sample, answering to the
    sample's note only.

    The beat player and the beat preview queue their notes for the current
    block (queueNote) and the processor renders the kit once per block
    (render) into the first output pair. Both run on the audio thread and
    allocate nothing once prepare() has run.

    Note-ons rendered before the decoded sounds are installed are held (up to
    maxHeldNotes different notes) and start at frame 0 of the first block
    that has the sounds; a note-off that came for a held note follows it
    after as many frames as it followed the note-on.
*/
class DefaultKitSynth
{
public:
    static constexpr int voiceCount = KitSynthesiser::maxVoices;
    static constexpr double attackSeconds = 0.001;   ///< short enough to keep every drum transient
    static constexpr double maxSampleSeconds = 10.0;
    static constexpr int maxQueuedNotes = 512;
    /// Notes held while the kit decodes: they all start on one frame, where
    /// more notes than voices would only steal each other's voices.
    static constexpr int maxHeldNotes = voiceCount;
    /// Threads that decode the kit while the rest starts: nothing waits for the
    /// kit, so two, leaving the other cores to the threads the start waits for.
    static constexpr int maxDecodeThreads = 2;

    /** Registers the basic formats, adds the 16 voices and starts decoding
        one sound per kit sample on up to maxDecodeThreads threads of their
        own; a sample that does not decode is left out (its note stays
        silent). The sounds reach the synthesiser, in kit order, in the first
        render() after all of them are decoded, or in finishLoading(). Kit
        notes rendered until then are held for them. Message thread.
    */
    DefaultKitSynth();

    /** The same, over another pack (tests feed it damaged entries). The pack
        must outlive the synthesiser. With decodeNow false, decoding waits
        for startDecoding() (or finishLoading()). Message thread.
    */
    explicit DefaultKitSynth (const SamplePack& pack, bool decodeNow = true);

    /** Waits for the decoding threads. */
    ~DefaultKitSynth();

    /** Starts the decoding threads unless they were started. Message thread. */
    void startDecoding();

    /** Starts decoding if needed and waits until every sound is decoded,
        without handing them to the synthesiser. Message thread.
    */
    void waitUntilDecoded();

    /** Waits until the sounds are decoded and adds them to the synthesiser,
        unless render() did so already; does nothing once done. Message
        thread, never while render() may run (tests, findSound()).
    */
    void finishLoading();

    /** True once every sound is decoded (whether or not it has reached the synthesiser). Any thread. */
    bool isDecoded() const noexcept;

    /** True once the sounds are in the synthesiser. Any thread. */
    bool isLoaded() const noexcept;

    /** Sets the synthesiser's playback rate and sizes the scratch buffers for
        blocks of up to maxBlockSize frames. Does not wait for the kit. Never
        concurrent with render().
    */
    void prepare (double sampleRate, int maxBlockSize);

    /** Queues a note-on (velocity 1-127) or note-off of a kit note at a frame
        of the current block; notes outside 0-127 and notes beyond
        maxQueuedNotes are dropped. Audio thread.
    */
    void queueNote (bool isNoteOn, int note, int velocity, int sampleOffset) noexcept;

    /** Hands the decoded kit to the synthesiser when it is ready, plays the
        queued notes at their frames and adds numSamples frames of the kit,
        times gain, into channels 0 and 1 of output (channel 0 only for a mono
        buffer), then empties the queue. Without the sounds it holds the
        queued notes instead and leaves output as it is. Audio thread.
    */
    void render (juce::AudioBuffer<float>& output, int numSamples, float gain) noexcept;

    /** Every voice releases (with its release tail); queued and held notes are dropped. Audio thread. */
    void allNotesOff() noexcept;

    /** The sound of a note, nullptr when the kit has none (tests); after finishLoading(). */
    const juce::SamplerSound* findSound (int note);

    const SamplePack& kit;
    juce::AudioFormatManager formatManager;
    KitSynthesiser synth;

private:
    /** The sound of one kit sample, or null when it does not decode. Any thread:
        it reads only the sample and the registered formats. */
    std::unique_ptr<juce::SynthesiserSound> decodeKitSound (const KitSample& sample) const;

    /** Decodes the samples nobody has taken yet; each decoding thread runs it. */
    void decodeRemaining();

    /** Adds the decoded sounds to the synthesiser once all are decoded and its
        lock is free. Never waits, allocates nothing. Audio thread (or the
        message thread while no render() runs).
    */
    void tryInstallDecodedSounds() noexcept;

    /** Moves the queued notes of a block rendered without the sounds into heldNotes. */
    void holdQueuedNotes (int numSamples) noexcept;

    /** Puts the held note-ons at the front of the block's queue and their
        note-offs at their frames, in this block or a later one. */
    void releaseHeldNotes (int numSamples) noexcept;

    void renderChunk (juce::AudioBuffer<float>& output, int startFrame, int numFrames, int lastFrame, float gain) noexcept;

    struct HeldNote
    {
        juce::int64 onFrame = 0; // on heldClock
        juce::int64 offFrame = -1; // on heldClock; -1 while its note-off has not come
        int note = 0;
        int velocity = 0;
    };

    struct DelayedNoteOff
    {
        juce::int64 framesLeft = 0; // from the start of the next block rendered
        int note = 0;
    };

    // Audio thread only (and prepare()).
    std::array<HeldNote, maxHeldNotes> heldNotes;
    std::array<DelayedNoteOff, maxHeldNotes> delayedNoteOffs;
    int numHeld = 0;
    int numDelayedNoteOffs = 0;
    juce::int64 heldClock = 0; // frames rendered without the sounds

    juce::MidiBuffer queuedNotes;
    // The queued notes of one scratch-sized chunk, shifted to its start; also
    // where a block's own notes wait while the held notes go in front of them.
    juce::MidiBuffer chunkNotes;
    juce::AudioBuffer<float> scratch;
    int numQueued = 0;
    bool prepared = false;

    // Filled by the decoding threads (one slot each); read by whoever installs
    // the sounds once numDecoded, counted up by the decoding threads, says all are there.
    std::vector<std::unique_ptr<juce::SynthesiserSound>> decodedSounds;
    std::atomic<size_t> nextToDecode { 0 };
    std::atomic<size_t> numDecoded { 0 };
    std::atomic<bool> installed { false }; // written by the installer (audio or message thread)
    std::vector<std::thread> decodeThreads; // message thread only
    bool decodingStarted = false; // message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultKitSynth)
};
