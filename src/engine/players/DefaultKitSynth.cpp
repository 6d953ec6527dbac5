#include "engine/players/DefaultKitSynth.h"

#include "engine/samples/AudioFormats.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    // A MidiBuffer event is stored as a 32-bit frame, a 16-bit size and the message bytes.
    constexpr int bytesPerQueuedNote = (int) (sizeof (juce::int32) + sizeof (juce::uint16) + 3);

    // A block's own notes, the held note-ons and their note-offs.
    constexpr int maxNotesPerBlock = DefaultKitSynth::maxQueuedNotes + 2 * DefaultKitSynth::maxHeldNotes;

    void addNote (juce::MidiBuffer& buffer, bool isNoteOn, int note, int velocity, int frame) noexcept
    {
        // Raw bytes on channel 1: the sounds answer on every channel. A note-on keeps a
        // velocity of at least 1, as velocity 0 would read as a note-off.
        const juce::uint8 bytes[] { (juce::uint8) (isNoteOn ? 0x90 : 0x80),
                                    (juce::uint8) note,
                                    (juce::uint8) (isNoteOn ? juce::jlimit (1, 127, velocity) : 0) };

        buffer.addEvent (bytes, 3, frame);
    }

    bool startsNote (const juce::MidiMessageMetadata& event) noexcept
    {
        return (event.data[0] & 0xf0) == 0x90;
    }
}

DefaultKitSynth::DefaultKitSynth() : DefaultKitSynth (defaultKit()) {}

DefaultKitSynth::DefaultKitSynth (const SamplePack& pack, bool decodeNow) : kit (pack)
{
    AudioFormats::registerAll (formatManager);

    for (int i = 0; i < voiceCount; ++i)
        synth.addVoice (new juce::SamplerVoice());

    // The queued notes carry their own frames: start every note exactly there,
    // instead of up to 31 frames early as the synthesiser's default sub-blocks would.
    synth.setMinimumRenderingSubdivisionSize (1, true);

    // The audio thread adds the sounds: room for all of them now.
    decodedSounds.resize (kit.kitSamples.size());
    synth.reserveSounds ((int) kit.kitSamples.size());

    if (decodeNow)
        startDecoding();
}

void DefaultKitSynth::startDecoding()
{
    if (std::exchange (decodingStarted, true))
        return;

    // Decoding the kit is most of a processor's construction: it runs on
    // threads of its own, side by side, while the program starts.
    const auto threads = juce::jlimit (1, maxDecodeThreads, (int) std::thread::hardware_concurrency());

    for (int i = 0; i < threads && (size_t) i < kit.kitSamples.size(); ++i)
        decodeThreads.emplace_back ([this] { decodeRemaining(); });
}

void DefaultKitSynth::decodeRemaining()
{
    const auto& samples = kit.kitSamples;

    for (auto index = nextToDecode++; index < samples.size(); index = nextToDecode++)
    {
        decodedSounds[index] = decodeKitSound (samples[index]);
        numDecoded.fetch_add (1, std::memory_order_acq_rel);
    }
}

void DefaultKitSynth::waitUntilDecoded()
{
    startDecoding();

    for (auto& thread : decodeThreads)
        thread.join();

    decodeThreads.clear();
}

void DefaultKitSynth::finishLoading()
{
    waitUntilDecoded();

    // No render() runs now, so the lock is free.
    tryInstallDecodedSounds();
    jassert (isLoaded());
}

bool DefaultKitSynth::isDecoded() const noexcept
{
    return numDecoded.load (std::memory_order_acquire) == decodedSounds.size();
}

bool DefaultKitSynth::isLoaded() const noexcept
{
    return installed.load (std::memory_order_acquire);
}

void DefaultKitSynth::tryInstallDecodedSounds() noexcept
{
    if (isLoaded() || ! isDecoded())
        return;

    // The lock is only ever taken on this thread or while no block renders, so
    // it is free in practice; when it is not, the next block tries again.
    // In kit order, whatever order they were decoded in.
    if (synth.tryAddSounds (decodedSounds))
        installed.store (true, std::memory_order_release);
}

DefaultKitSynth::~DefaultKitSynth()
{
    // The decoding threads read the pack and write decodedSounds.
    for (auto& thread : decodeThreads)
        thread.join();
}

std::unique_ptr<juce::SynthesiserSound> DefaultKitSynth::decodeKitSound (const KitSample& sample) const
{
    if (sample.oggData.isEmpty() || ! juce::isPositiveAndBelow (sample.midiNote, 128))
        return {};

    auto* format = formatManager.findFormatForFileExtension ("ogg");

    if (format == nullptr)
        return {};

    // The stream reads the pack's bytes in place; the reader owns the stream, and
    // deletes it too when the data does not open.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (
        new juce::MemoryInputStream (sample.oggData.getData(), sample.oggData.getSize(), false), true));

    // A file that does not decode leaves its note silent; the rest of the kit still loads.
    // A sound without audio would be played from an empty buffer, so it is left out as well.
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return {};

    juce::BigInteger notes;
    notes.setBit (sample.midiNote);

    return std::make_unique<juce::SamplerSound> (sample.longName, *reader, notes, sample.midiNote,
                                                 attackSeconds, sample.releaseTime, maxSampleSeconds);
}

void DefaultKitSynth::prepare (double sampleRate, int maxBlockSize)
{
    prepared = false;
    synth.allNotesOff (0, false);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    const auto frames = juce::jmax (1, maxBlockSize);
    scratch.setSize (2, frames, false, true, false);
    queuedNotes.clear();
    chunkNotes.clear();
    queuedNotes.ensureSize ((size_t) (maxNotesPerBlock * bytesPerQueuedNote));
    chunkNotes.ensureSize ((size_t) (maxNotesPerBlock * bytesPerQueuedNote));
    numQueued = 0;
    numHeld = 0;
    numDelayedNoteOffs = 0;
    heldClock = 0;
    prepared = sampleRate > 0.0;
}

void DefaultKitSynth::queueNote (bool isNoteOn, int note, int velocity, int sampleOffset) noexcept
{
    if (! juce::isPositiveAndBelow (note, 128) || numQueued >= maxQueuedNotes)
        return;

    addNote (queuedNotes, isNoteOn, note, velocity, juce::jmax (0, sampleOffset));
    ++numQueued;
}

void DefaultKitSynth::render (juce::AudioBuffer<float>& output, int numSamples, float gain) noexcept
{
    numSamples = juce::jmin (numSamples, output.getNumSamples());

    if (! prepared || numSamples <= 0 || output.getNumChannels() == 0)
    {
        // Notes of a block that is not rendered are dropped rather than played late.
        queuedNotes.clear();
        numQueued = 0;
        return;
    }

    tryInstallDecodedSounds();

    // A note played while the kit decodes (a fraction of a second after the
    // window shows) sounds late rather than not at all.
    if (! isLoaded())
    {
        holdQueuedNotes (numSamples);
        return;
    }

    if (numHeld > 0 || numDelayedNoteOffs > 0)
        releaseHeldNotes (numSamples);

    const auto chunkSize = scratch.getNumSamples();

    // A host may pass a longer block than it prepared for: play it in scratch-sized chunks.
    for (int start = 0; start < numSamples; start += chunkSize)
        renderChunk (output, start, juce::jmin (chunkSize, numSamples - start), numSamples - 1, gain);

    queuedNotes.clear();
    numQueued = 0;
}

void DefaultKitSynth::holdQueuedNotes (int numSamples) noexcept
{
    const auto held = heldNotes.begin();

    for (const auto event : queuedNotes)
    {
        const auto note = (int) event.data[1];
        const auto frame = heldClock + juce::jlimit (0, numSamples - 1, event.samplePosition);
        auto entry = std::find_if (held, held + numHeld, [note] (const HeldNote& h) { return h.note == note; });

        if (startsNote (event))
        {
            // A later hit of a held note replaces it: both would start on the same
            // frame, where the second only cuts the first off.
            if (entry == held + numHeld)
            {
                if (numHeld == maxHeldNotes)
                    continue;

                ++numHeld;
            }

            *entry = { frame, -1, note, (int) event.data[2] };
        }
        else if (entry != held + numHeld && entry->offFrame < 0)
        {
            entry->offFrame = frame;
        }
    }

    queuedNotes.clear();
    numQueued = 0;
    heldClock += numSamples;
}

void DefaultKitSynth::releaseHeldNotes (int numSamples) noexcept
{
    // The block's own notes step aside so that the held note-ons, played
    // before them, come first on frame 0.
    chunkNotes.clear();
    chunkNotes.swapWith (queuedNotes);

    for (int i = 0; i < numHeld; ++i)
    {
        const auto& held = heldNotes[(size_t) i];
        addNote (queuedNotes, true, held.note, held.velocity, 0);

        // Its note-off ends it as kit notes end: the release starts as long after
        // the start as it did when played.
        if (held.offFrame >= 0 && numDelayedNoteOffs < maxHeldNotes)
            delayedNoteOffs[(size_t) numDelayedNoteOffs++] = { held.offFrame - held.onFrame, held.note };
    }

    numHeld = 0;
    heldClock = 0;

    for (const auto event : chunkNotes)
        queuedNotes.addEvent (event.data, event.numBytes, event.samplePosition);

    auto kept = 0;

    for (int i = 0; i < numDelayedNoteOffs; ++i)
    {
        auto off = delayedNoteOffs[(size_t) i];
        auto superseded = false;

        // A newer note of the same note, before the delayed note-off, ends the held one itself.
        for (const auto event : chunkNotes)
            if (event.data[1] == off.note && juce::jmin (event.samplePosition, numSamples - 1) <= off.framesLeft)
                superseded = true;

        if (superseded)
            continue;

        if (off.framesLeft < numSamples)
        {
            addNote (queuedNotes, false, off.note, 0, (int) off.framesLeft);
            continue;
        }

        off.framesLeft -= numSamples;
        delayedNoteOffs[(size_t) kept++] = off;
    }

    numDelayedNoteOffs = kept;
    chunkNotes.clear();
}

void DefaultKitSynth::renderChunk (juce::AudioBuffer<float>& output, int startFrame, int numFrames,
                                   int lastFrame, float gain) noexcept
{
    chunkNotes.clear();

    for (const auto metadata : queuedNotes)
    {
        // A note queued past the block plays at its last frame rather than not at all.
        const auto frame = juce::jmin (metadata.samplePosition, lastFrame);

        if (frame >= startFrame && frame < startFrame + numFrames)
            chunkNotes.addEvent (metadata.data, metadata.numBytes, frame - startFrame);
    }

    scratch.clear (0, numFrames);

    // renderNextBlock takes the synthesiser's own lock. Nothing but this object's
    // audio-thread functions touches the synthesiser after construction, so that
    // lock is never contended and never waits.
    synth.renderNextBlock (scratch, chunkNotes, 0, numFrames);

    output.addFrom (0, startFrame, scratch, 0, 0, numFrames, gain);

    if (output.getNumChannels() > 1)
        output.addFrom (1, startFrame, scratch, 1, 0, numFrames, gain);
}

void DefaultKitSynth::allNotesOff() noexcept
{
    synth.allNotesOff (0, true);
    queuedNotes.clear();
    numQueued = 0;
    numHeld = 0;
    numDelayedNoteOffs = 0;
    heldClock = 0;
}

const juce::SamplerSound* DefaultKitSynth::findSound (int note)
{
    finishLoading();

    for (int i = 0; i < synth.getNumSounds(); ++i)
        if (auto* sound = dynamic_cast<juce::SamplerSound*> (synth.getSound (i).get()))
            if (sound->appliesToNote (note))
                return sound;

    return nullptr;
}
