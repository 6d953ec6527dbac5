/*
 * Plays one beat pattern on its own clock, and single auditioned notes, into the drum kit and a
 * MIDI buffer. load() compiles a pattern and passes it through incoming; process() makes it
 * current and hands the old one back through retired, so patterns are freed outside the audio
 * callback. start(), stop() and audition() only push commands, which process() carries out before
 * it builds and sends the events of its block. The atomics derived in updateTiming() serve the
 * calling side, while process() runs on its own timing and playPosition.
 */
#include "engine/players/BeatPreviewPlayer.h"

#include "model/WorkingStateKeys.h"
#include "model/BoxKeys.h"

#include <cmath>

namespace
{
// Passes beyond this limit are not lost: nextPass stays where it is and the next block goes on
// from there.
constexpr int maxPreviewPassesPerBlock = 256;
} // namespace

BeatPreviewPlayer::BeatPreviewPlayer (DefaultKitSynth& kitToUse)
    : kit (kitToUse)
{
    // Both tables start as the identity, so switching either one on changes no note until it is
    // filled.
    for (int note = 0; note < numNotes; ++note)
        translationTable[(size_t) note] = remapTable[(size_t) note] = note;
}

BeatPreviewPlayer::~BeatPreviewPlayer()
{
    // A pattern can sit in any of three places: waiting, handed back or in use. current is a plain
    // pointer, so process() must have stopped for good by now.
    delete incoming.exchange (nullptr);
    delete retired.exchange (nullptr);
    delete current;
}

void BeatPreviewPlayer::prepare (double newSampleRate, int newBlockSize)
{
    // process() reads timing without a lock, so the two must not run at the same time.
    timing.setDevice (newSampleRate, newBlockSize);

    // The same rule as the timing's: both or neither.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0 && newBlockSize >= 1)
    {
        const juce::ScopedLock lock (timingLock);
        sampleRate = newSampleRate;
        blockSize = newBlockSize;
        updateTiming();
    }
}

void BeatPreviewPlayer::updateTiming() noexcept
{
    // Re-entrant: the writers of the inputs hold it already.
    const juce::ScopedLock lock (timingLock);
    // At 120 BPM, 48000 Hz, 480 frames and quantization 16: 2 beats per second, 480 * 2 / 48000 =
    // 0.02 beats per block and 16 * 0.25 * 0.02 = 0.08 steps per block. The lock keeps two writers
    // from deriving these from a mix of old and new inputs.
    const auto rate = sampleRate.load();
    const auto beatsPerSecond = bpm.load() / 60.0;
    const auto perBlock = blockSize.load() * beatsPerSecond / rate;
    beatsPerSample = beatsPerSecond / rate;
    beatsPerBlock = perBlock;
    stepsPerBlock = quantization.load() * 0.25 * perBlock;
}

void BeatPreviewPlayer::freeRetired()
{
    // Emptying retired also lets process() accept another pattern, since takeNewPattern() refuses
    // while it is occupied.
    delete retired.exchange (nullptr);
}

void BeatPreviewPlayer::load (const juce::var& pattern)
{
    auto beat = std::make_unique<CompiledBeat> (CompiledBeat::compile (pattern));

    // Read while the beat is still owned here and before its tracks may be cleared; after the
    // exchange below the audio thread may have it.
    stepCount = beat->steps;
    patternName = beat->name;
    trackCount = (int) beat->tracks.size();

    {
        const juce::ScopedLock lock (timingLock);
        quantization = beat->quantization;
        updateTiming();
    }

    // Not loadable: previewed as silence.
    if (! beat->isLoadable())
        beat->tracks.clear();

    freeRetired();

    // A pattern the audio thread never took is ours to free.
    delete incoming.exchange (beat.release());
}

void BeatPreviewPlayer::start (int newBpm)
{
    freeRetired();
    const auto tempo = newBpm >= 1 ? newBpm : fallbackBpm;

    {
        const juce::ScopedLock lock (timingLock);
        bpm = tempo;
        updateTiming();
    }

    // Changes at once, whereas running follows only when process() reaches the command.
    isPlaying = true;

    // The playhead starts over at once, not a poll later with the old run's place.
    position = 0.0;

    Command command;
    command.kind = commandStart;
    // The tempo travels with the command because timing belongs to the audio thread and is set
    // there.
    command.bpm = tempo;
    juce::ignoreUnused (pushCommand (command));
}

void BeatPreviewPlayer::stop()
{
    freeRetired();
    isPlaying = false;

    Command command;
    command.kind = commandStop;
    juce::ignoreUnused (pushCommand (command));
}

int BeatPreviewPlayer::audition (int note, int group)
{
    Command command;
    command.kind = commandAudition;
    command.note = note;
    // nextInt() excludes its bound, so the velocity lies between the minimum and the minimum plus
    // the range less one.
    command.velocity = minAuditionVelocity + auditionRandom.nextInt (auditionVelocityRange);
    command.group = juce::jlimit (BoxKeys::minGroup, BoxKeys::maxGroup, group);

    // Half a pattern step of 4 / quantization beats at the preview's tempo.
    const auto stepBeats = 4.0 / juce::jmax (1, quantization.load());
    // With quantization 16 a step is 0.25 beats. At 120 BPM and 48000 Hz, half of it is 0.125 *
    // 24000 = 3000 samples. The cap of 1.0e9 keeps the result inside an int.
    const auto perSample = beatsPerSample.load();
    command.offDelay = perSample > 0.0 ? juce::roundToInt (juce::jmin (1.0e9, 0.5 * stepBeats / perSample)) : 0;

    // The return value is the velocity queued, or 0 when the queue was full.
    return pushCommand (command) ? command.velocity : 0;
}

bool BeatPreviewPlayer::pushCommand (const Command& command) noexcept
{
    // A full queue drops the command: 64 commands between two blocks only
    // pile up while no audio runs, and then the preview sounds nothing.
    return commands.push (command);
}

int BeatPreviewPlayer::translateNote (int note) const noexcept
{
    if (note < 0 || note >= numNotes)
        return note;

    if (useRemap.load())
        note = remapTable[(size_t) note];

    // Works on the remapped note: if the remap turns 36 into 38 and this table turns 38 into 40,
    // the result is 40. The range is tested again because a remap entry may lie outside the table.
    if (useTranslation.load() && translationLoaded.load() && note >= 0 && note < numNotes)
        note = translationTable[(size_t) note];

    return note;
}

//==============================================================================
void BeatPreviewPlayer::takeNewPattern() noexcept
{
    // The message thread has not freed the last one yet: take it next block.
    if (retired.load() != nullptr)
        return;

    if (auto* beat = incoming.exchange (nullptr))
    {
        // retired was null just above, and the other methods only ever empty it, so this store
        // cannot overwrite a pattern. Events already built are copies and play on after the swap.
        retired.store (current);
        current = beat;
    }
}

void BeatPreviewPlayer::sendEvent (juce::MidiBuffer& midi, const StepEvent& event, int frame)
{
    const auto channel = groupChannel ? groupChannel (event.beatGroup) : defaultGroupChannel;
    const auto note = juce::jlimit (0, numNotes - 1, translateNote (event.midiNote));
    const juce::uint8 bytes[] = { WorkingStateKeys::noteStatusByte (event.isNoteOn, channel), (juce::uint8) note,
                                  WorkingStateKeys::limitVelocity (event.velocity) };
    midi.addEvent (bytes, 3, frame);
    // The kit gets the untranslated note; translation and clamping apply to the MIDI message only.
    kit.queueNote (event.isNoteOn, event.midiNote, event.velocity, frame);
}

void BeatPreviewPlayer::startAudition (juce::MidiBuffer& midi, const Command& command, int numSamples)
{
    // Without room for its note-off the note is not started at all: a note
    // left hanging is worse than one click unheard.
    if (numPendingOffs >= maxPendingAuditions || numSamples <= 0)
        return;

    StepEvent on;
    on.midiNote = command.note;
    on.velocity = (juce::uint8) juce::jlimit (1, 127, command.velocity);
    on.isNoteOn = true;
    on.beatGroup = command.group;
    sendEvent (midi, on, 0);

    auto off = on;
    off.isNoteOn = false;
    // A delay of at least one block puts the note-off in a later block than its note-on, even when
    // offDelay is 0.
    pendingOffs[(size_t) numPendingOffs++] = { off, juce::jmax (numSamples, command.offDelay) };
}

void BeatPreviewPlayer::sendDueAuditionOffs (juce::MidiBuffer& midi, int numSamples)
{
    auto kept = 0;

    for (int i = 0; i < numPendingOffs; ++i)
    {
        auto pending = pendingOffs[(size_t) i];

        // With blocks of 512, a delay of 3000 shrinks to 2488, 1976, 1464, 952 and 440, and the
        // off goes out at frame 440 of the sixth block. The countdown includes the block in which
        // the note started.
        if (pending.framesLeft < numSamples)
        {
            sendEvent (midi, pending.event, pending.framesLeft);
            continue;
        }

        pending.framesLeft -= numSamples;
        pendingOffs[(size_t) kept++] = pending;
    }

    numPendingOffs = kept;
}

void BeatPreviewPlayer::releaseSounding (juce::MidiBuffer& midi)
{
    // Only note-offs whose note-on went out are sent; the rest is dropped unheard. Auditioned
    // notes live in pendingOffs and ring on through a start or stop.
    for (int i = 0; i < numStepEvents; ++i)
        if (! stepEvents[(size_t) i].isNoteOn && stepEvents[(size_t) i].onSent)
            sendEvent (midi, stepEvents[(size_t) i], 0);

    numStepEvents = 0;
}

void BeatPreviewPlayer::process (juce::MidiBuffer& midi, int numSamples)
{
    // Precedes the commands so that a start handled in this block plays a pattern loaded before
    // it, unless the retired one has yet to be freed.
    takeNewPattern();

    Command command;

    while (commands.pop (command))
    {
        if (command.kind == commandAudition)
        {
            startAudition (midi, command, numSamples);
            continue;
        }

        // Applies to a start as well as a stop, since a restart also discards the pending events
        // of the old run.
        releaseSounding (midi);

        if (command.kind == commandStart)
        {
            running = true;
            timing.setTempo (command.bpm);
            playPosition = 0.0;
            nextPass = 0.0;
            lastStep = -1;
        }
        else
        {
            running = false;
        }
    }

    // Ahead of the running test, because auditioned notes need their note-offs while the preview
    // stands still too.
    if (numSamples > 0)
        sendDueAuditionOffs (midi, numSamples);

    if (! running || numSamples <= 0)
        return;

    const auto blockStart = playPosition;

    const auto sixteenthsPerSample = timing.sixteenthsPerSample();
    // In sixteenths: at 120 BPM and 48000 Hz one lasts 6000 samples, so 480 samples advance the
    // window by 0.08.
    const auto windowEnd = blockStart + numSamples * sixteenthsPerSample;
    const auto group = juce::jlimit (BoxKeys::minGroup, BoxKeys::maxGroup, beatGroup.load());

    if (current != nullptr)
    {
        // Taken from the pattern in use, not from the quantization member, which load() may
        // already have set for the next one.
        const auto q = current->quantization;
        const auto spacing = CompiledBeat::passSpacing (q);
        const auto ahead = CompiledBeat::lookahead (q);
        const auto length = (float) (noteLength * CompiledBeat::stepScale (q));

        for (int n = 0; n < maxPreviewPassesPerBlock && nextPass - ahead < windowEnd; ++n)
        {
            std::array<CompiledBeat::PassStep, 2> steps;
            // Cleared for each pass so that none is skipped as a repeat of the step before.
            lastStep = -1;
            const auto count = CompiledBeat::stepsOfPass (q, current->steps, nextPass, lastStep, steps);

            for (int i = 0; i < count; ++i)
            {
                const auto before = numStepEvents;
                const auto& s = steps[(size_t) i];
                numStepEvents = current->buildStepEvents ((int) current->tracks.size(), s.step, 0, s.scale, s.offset,
                                                          length, group, stepEvents.data(), numStepEvents, maxEvents);

                for (int e = before; e < numStepEvents; ++e)
                    stepEvents[(size_t) e].basePosition = nextPass + ahead;
            }

            nextPass += spacing;
        }
    }

    auto kept = 0;
    auto onMovedOut = false;

    for (int i = 0; i < numStepEvents; ++i)
    {
        auto event = stepEvents[(size_t) i];

        // A note-off left behind by its note-on is marked here, which is how releaseSounding()
        // later knows that the note sounds.
        if (onMovedOut && ! event.isNoteOn)
            event.onSent = true;

        onMovedOut = false;
        const auto when = event.basePosition + (double) event.eventTime;

        if (when < windowEnd)
        {
            // At 6000 samples per sixteenth, an event 0.04 after the block start lands on frame
            // 240. Events from before the block go to frame 0, and rounding cannot pass the last
            // frame.
            const auto frame = juce::roundToInt (juce::jlimit (0.0, (double) (numSamples - 1),
                                                               (when - blockStart) / sixteenthsPerSample));
            sendEvent (midi, event, frame);
            onMovedOut = event.isNoteOn;
            continue;
        }

        stepEvents[(size_t) kept++] = event;
    }

    numStepEvents = kept;
    // The run is computed from playPosition alone; position is the shared playhead, which start()
    // also writes.
    playPosition = windowEnd;
    position = windowEnd;
}
