// Long because every slot operation comes twice, as the call that hands itself
// over to the thread owning the voices and as the do... function that carries
// it out, next to the allocation-free mix those voices feed; keeping each pair
// beside the mix it changes is what makes the ownership rules checkable here.

#include "engine/players/SamplePlayerProcessor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace
{
/** "out" outside 0-15 reads as Output 1. */
int sanitisedOutput (int output) noexcept
{
    return output >= 0 && output <= 15 ? output : 0;
}

/** Readable frames of a buffer: what both the record and the storage hold. */
juce::uint32 readableLength (const LoadedSample& sample) noexcept
{
    if (sample.buffer.getNumChannels() <= 0 || sample.buffer.getNumSamples() <= 0)
        return 0;

    // Takes the smaller of the two counts, so a record of 1000 frames over a buffer of 800 gives
    // 800 and mixing stays inside the storage.
    return std::min (sample.numSamples, (juce::uint32) sample.buffer.getNumSamples());
}

/** The loaded buffer a slot names, or nullptr when the index names none with audio. */
const LoadedSample* findBuffer (const Context& context, int bufferIndex) noexcept
{
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (bufferIndex < 0 || (size_t) bufferIndex >= context.loadedSamples.size())
        return nullptr;

    const auto& sample = context.loadedSamples[(size_t) bufferIndex];
    return readableLength (sample) > 0 ? &sample : nullptr;
}

/** Adds num frames of source to dest with a gain moving linearly from startGain
    (first frame) towards endGain (the frame after the last).
*/
void addWithRamp (float* dest, const float* source, int num, float startGain, float endGain) noexcept
{
    if (num <= 0)
        return;

    // A constant gain goes through JUCE's vector routine. It is the usual case for a flat fade,
    // whose start and end gains are the same.
    if (startGain == endGain)
    {
        juce::FloatVectorOperations::addWithMultiply (dest, source, startGain, num);
        return;
    }

    // Four frames from 1.0 to 0.0 get the gains 1.0, 0.75, 0.5 and 0.25. The end gain itself is
    // not used here: the next block starts with it, so the ramp runs on without a repeated step.
    // Each gain is computed from the start and not summed up, which keeps rounding errors from
    // growing.
    const auto step = ((double) endGain - (double) startGain) / (double) num;

    for (int i = 0; i < num; ++i)
        dest[i] += source[i] * (float) ((double) startGain + step * (double) i);
}
} // namespace

//==============================================================================
SamplePlayerProcessor::SamplePlayerProcessor (Context& c)
    : loader (c),
      context (c),
      view ((size_t) numSlotIds),
      order ((size_t) numSlotIds, 0),
      nextOrder ((size_t) numSlotIds, 0)
{
    // The loader calls this before it removes a box's slot: the old sound
    // fades out, and the slot does not start from a view that may still hold
    // the old audio.
    loader.onSlotReplaced = [this] (int id) { submit ({ handOverReplaced, id, 0, 0, 0, 0, false }); };
}

SamplePlayerProcessor::~SamplePlayerProcessor()
{
    // The loader's thread calls back into this object: it stops before any member goes.
    loader.cancel();
    // The exit flag is set before notify, so a waiting thread that wakes finds it. The wait has no
    // time limit, because going on while the thread still runs would leave it with a destroyed
    // object.
    loader.signalThreadShouldExit();
    loader.notify();
    loader.waitForThreadToExit (-1);
    // Cleared only after the thread has ended, so it can't be replaced while that thread is
    // calling it.
    loader.onSlotReplaced = nullptr;
}

//==============================================================================
void SamplePlayerProcessor::prepare (double newSampleRate, int newBlockSize, int newOutputChannels)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    outputChannels = std::max (0, newOutputChannels);

    if (newSampleRate > 0.0 && std::isfinite (newSampleRate))
    {
        // At least one frame, since the fades divide by this length. A sample rate that is zero,
        // negative or not finite leaves the former length in place.
        fadeLength = std::max (1, (int) std::lround (fadeSeconds * newSampleRate));

        // Number of blocks in a tenth of a second: 48000 Hz with blocks of 512 frames gives 9.375,
        // cut to 9. The upper bound below keeps the conversion to int in range.
        const auto blocks = newBlockSize > 0 ? newSampleRate / 10.0 / (double) newBlockSize : 1.0;
        checkPeriod = blocks >= 1.0 ? (int) std::min (blocks, 1.0e6) : 1;
    }
    else
    {
        checkPeriod = 1;
    }

    stopAllVoicesNow();
}

// Ends everything at once, without fades, in the shared slots and in the mixer's own view. It
// needs a moment when no render is running: render also changes the view when it could not get the
// lock, so holding the lock here doesn't keep the two apart.
void SamplePlayerProcessor::stopAllVoicesNow()
{
    const juce::ScopedLock sl (context.slotLock);

    for (auto& slot : context.slots)
    {
        slot.playing = false;
        slot.fading = false;
    }

    clearView();
    // With the view emptied the mixer has no pointers to sample buffers left, and this tells the
    // context so.
    context.mixHoldsView = false;
    sounding = false;
}

//==============================================================================
bool SamplePlayerProcessor::play (int boxId, int velocity, int startFrame, int endFrame, int startOffset, bool repeat)
{
    // The owner thread starts the voice here and now. Another thread must not touch the view, so
    // it predicts the outcome from the shared slots and queues the request for the next render.
    HandOver handOver { handOverPlay, boxId, velocity, startFrame, endFrame, startOffset, repeat };

    if (isOwnerThread())
    {
        // Only tried, because the owner is the thread that renders and must not block on a thread
        // editing the slots.
        const juce::ScopedTryLock stl (context.slotLock);

        if (stl.isLocked())
        {
            refreshView();
            applyWaiting();
        }
        else if (mustWait (handOver))
        {
            // The view may not know the slot's new audio yet. The request joins the waiting list,
            // and false tells the caller that nothing has started so far.
            handle (handOver, false);
            return false;
        }

        const auto started = doPlay (boxId, velocity, startFrame, endFrame, startOffset, repeat);

        if (stl.isLocked())
            publishView();

        return started;
    }

    // Also fills in the identity of the buffer the caller saw, so the mixer can tell later whether
    // its view shows that same audio.
    const auto started = decidePlay (boxId, velocity, handOver.identity);

    // Pushed even when the prediction is false: a velocity of 0 has to arrive as well, since
    // doPlay turns it into a stop. The result is true only if the request was queued and is
    // expected to sound.
    return handOvers.push (handOver) && started;
}

void SamplePlayerProcessor::playAt (int boxId, int startFrame, int endFrame, int startOffset, bool restart)
{
    // The same flag field carries restart for this kind of request and repeat for a play request.
    const HandOver handOver { handOverPlayAt, boxId, 0, startFrame, endFrame, startOffset, restart };

    if (! isOwnerThread())
    {
        submit (handOver);
        return;
    }

    const juce::ScopedTryLock stl (context.slotLock);

    if (stl.isLocked())
    {
        refreshView();
        applyWaiting();
    }

    // With the lock held the view is current and the request is applied at once; without it,
    // handle may put it on the waiting list.
    handle (handOver, stl.isLocked());

    if (stl.isLocked())
        publishView();
}

void SamplePlayerProcessor::submit (const HandOver& request)
{
    // A full queue drops the request: 1024 of them between two blocks only pile
    // up while nothing renders, and then nothing sounds that they would change.
    if (isOwnerThread())
        handle (request, false);
    else
        juce::ignoreUnused (handOvers.push (request));
}

void SamplePlayerProcessor::stop (int boxId)                  { submit ({ handOverStop, boxId, 0, 0, 0, 0, false }); }
// The handOver argument travels in the request's startOffset field, where apply picks it up again.
void SamplePlayerProcessor::release (int boxId, int handOver) { submit ({ handOverRelease, boxId, 0, 0, 0, handOver, false, 0.0 }); }
void SamplePlayerProcessor::stopSlot (int boxId)              { submit ({ handOverStopSlot, boxId, 0, 0, 0, 0, false }); }
void SamplePlayerProcessor::stopAllButPreview()               { submit ({ handOverStopAllButPreview, 0, 0, 0, 0, 0, false }); }

void SamplePlayerProcessor::cutSlotToBars (int boxId, double samplesPerBar)
{
    // The bar length is the one fractional value a request carries and has its own field, amount.
    submit ({ handOverCut, boxId, 0, 0, 0, 0, false, samplesPerBar });
}

void SamplePlayerProcessor::silenceAll()
{
    submit ({ handOverSilenceAll, 0, 0, 0, 0, 0, false });
}

//==============================================================================
void SamplePlayerProcessor::render (juce::AudioBuffer<float>& output)
{
    // Comes first, so that calls made on this thread from now on act on the view directly and
    // calls from other threads are queued.
    claimOwnership();
    hasRendered = true;

    const juce::ScopedNoDenormals noDenormals;

    // Only tried: when another thread edits the slots, this block is mixed
    // from the view as it stands and the edits are taken over next time.
    const auto locked = context.slotLock.tryEnter();

    if (locked)
    {
        refreshView();
        applyWaiting();
    }

    // Runs after the refresh and the waiting requests, so new requests meet the newest view
    // available and can't overtake older ones.
    applyHandOvers (locked);

    const auto numFrames = output.getNumSamples();
    const auto volume = context.sampleOverallVol.load();
    // The volume is a percentage: 80 gives a gain of 0.8. Zero, negative and non-finite values
    // give silence; NaN already fails the first comparison.
    const auto master = volume > 0.0f && std::isfinite (volume) ? volume / 100.0f : 0.0f;

    // Read before mixing, because getWritePointer drops the buffer's cleared mark.
    outputNeedsClearing = output.hasBeenCleared();

    auto anySounded = false;

    // mixSlot stands on the left of the || on purpose. The other way round, the first slot that
    // sounded would keep the rest from being mixed.
    for (int i = 0; i < orderCount; ++i)
        anySounded = mixSlot (view[(size_t) order[(size_t) i]], output, master, numFrames) || anySounded;

    for (auto& orphan : orphans)
    {
        if (orphan.active)
        {
            anySounded = true;
            mixOrphan (orphan, output, master, numFrames);
        }
    }

    sounding.store (anySounded, std::memory_order_relaxed);

    const auto numChannels = output.getNumChannels();

    // A buffer still marked clear received nothing, so its peaks are zero without a scan.
    if (numChannels == 0 || numFrames <= 0 || output.hasBeenCleared())
    {
        context.publishOutputPeaks (0.0f, 0.0f);
    }
    else
    {
        const auto left = output.getMagnitude (0, 0, numFrames);
        context.publishOutputPeaks (left, numChannels > 1 ? output.getMagnitude (1, 0, numFrames) : left);
    }

    // Publishing writes to the shared slots, so it happens only when this block holds the lock,
    // and before the lock is given back.
    if (locked)
    {
        publishView();
        context.slotLock.exit();
        // Counted after the view is published; blocks that ran without the lock don't count.
        publishedViews.fetch_add (1, std::memory_order_release);
    }

    // Asks the loader only every checkPeriod blocks. The end of a load is reported once, since
    // loadPending is cleared along with it.
    if (blockCounter % std::max (1, checkPeriod) == 0 && loadPending.load() && ! loader.isBusy())
    {
        loadPending = false;
        loadFinished = true;
    }

    // This count is the clock for waiting requests. It advances at the end, so during a block it
    // names the block's first frame.
    renderedFrames += numFrames;
    ++blockCounter;
}

//==============================================================================
void SamplePlayerProcessor::claimOwnership() noexcept
{
    owner.store (std::this_thread::get_id());
}

// A default thread id matches no running thread, so after this the requests of every thread go
// into the queue until render claims ownership again.
void SamplePlayerProcessor::releaseOwnership() noexcept
{
    owner.store (std::thread::id());
}

bool SamplePlayerProcessor::isOwnerThread() const noexcept
{
    return owner.load() == std::this_thread::get_id();
}

const SampleSlot* SamplePlayerProcessor::findOwnSlot (int boxId) const noexcept
{
    // Index 0 is unused because box ids start at 1. The view is read without a lock, so the
    // pointer is meant for the owner thread, and a later refresh can change what it points to.
    if (boxId < 1 || boxId >= numSlotIds || ! view[(size_t) boxId].present)
        return nullptr;

    return &view[(size_t) boxId].slot;
}

int SamplePlayerProcessor::getOwnBufferLength (int boxId) const noexcept
{
    if (boxId < 1 || boxId >= numSlotIds || ! view[(size_t) boxId].present)
        return 0;

    return (int) view[(size_t) boxId].length;
}

//==============================================================================
bool SamplePlayerProcessor::isSlotPlaying (int boxId) const
{
    // Answers from the shared slots, which hold the state of the last published view. While the
    // lock is busy at each block, the answer lags behind what sounds.
    const juce::ScopedLock sl (context.slotLock);
    return context.hasSlot (boxId) && context.getSlot (boxId).playing;
}

juce::uint32 SamplePlayerProcessor::getSlotPosition (int boxId) const
{
    const juce::ScopedLock sl (context.slotLock);

    if (! context.hasSlot (boxId))
        return 0;

    return (juce::uint32) std::max (0, context.getSlot (boxId).position);
}

double SamplePlayerProcessor::getBoxSampleLength (int boxId) const
{
    const juce::ScopedLock sl (context.slotLock);
    const auto* sample = findSampleRecordById (boxId);
    return sample != nullptr ? (double) readableLength (*sample) : 0.0;
}

double SamplePlayerProcessor::getBoxSampleDuration (int boxId) const
{
    const juce::ScopedLock sl (context.slotLock);
    const auto* sample = findSampleRecordById (boxId);
    return sample != nullptr && std::isfinite (sample->duration) ? sample->duration : 0.0;
}

int SamplePlayerProcessor::loadBoxSample (const juce::File& file, int boxId)
{
    try
    {
        if (! loader.loadFileToSlot (file.getFullPathName(), boxId, juce::var(), false))
            return -1;
    }
    catch (const std::exception&)
    {
        // Out of memory while decoding a long file: reported as any load that fails.
        return -1;
    }

    const juce::ScopedLock sl (context.slotLock);
    // Looked up again under the lock: the load has finished, but the slot counts only if its
    // buffer has readable audio.
    return findSampleRecordById (boxId) != nullptr ? context.getSlot (boxId).bufferIndex : -1;
}

const LoadedSample* SamplePlayerProcessor::findSampleRecordById (int boxId) const
{
    // Re-entrant: callers hold the lock already, this only keeps the lookup itself consistent.
    const juce::ScopedLock sl (context.slotLock);

    if (! context.hasSlot (boxId))
        return nullptr;

    return findBuffer (context, context.getSlot (boxId).bufferIndex);
}

//==============================================================================
SamplePlayerProcessor::OwnSlot* SamplePlayerProcessor::findPlayable (int boxId) noexcept
{
    if (boxId < 1 || boxId >= numSlotIds)
        return nullptr;

    auto& own = view[(size_t) boxId];
    // A slot whose buffer is missing or empty is present with length 0 and counts as unplayable
    // here.
    return own.present && own.length > 0 ? &own : nullptr;
}

// Predicts what doPlay will do, for threads that may not read the view. It uses the shared slots
// under a blocking lock, so it isn't meant for the rendering thread.
bool SamplePlayerProcessor::decidePlay (int boxId, int velocity, const float*& identity) const
{
    identity = nullptr;

    if (velocity <= 0)
        return false;

    const juce::ScopedLock sl (context.slotLock);
    const auto index = context.indexOfSlot (boxId);

    if (index < 0 || boxId < 1 || boxId >= numSlotIds)
        return false;

    const auto& slot = context.slots[(size_t) index];
    const auto* sample = findBuffer (context, slot.bufferIndex);

    if (sample == nullptr)
        return false;

    // The address of the first channel serves as the buffer's identity. It is set before the
    // output test, so the request carries it even when that test fails.
    identity = sample->buffer.getReadPointer (0);
    // Each output is a stereo pair: with 2 channels only output 0 exists, with 8 channels outputs
    // 0 to 3.
    return sanitisedOutput (slot.output) < outputChannels / 2;
}

int SamplePlayerProcessor::getFadeLength() const noexcept
{
    // Never below 1, because the mix divides by it.
    return std::max (1, fadeLength.load());
}

//==============================================================================
bool SamplePlayerProcessor::doPlay (int boxId, int velocity, int startFrame, int endFrame, int startOffset,
                                    bool repeat) noexcept
{
    if (boxId < 1 || boxId >= numSlotIds || ! view[(size_t) boxId].present)
        return false;

    auto& own = view[(size_t) boxId];
    // Stored before the velocity test, so a velocity-0 hit also changes whether the slot repeats.
    own.slot.repeat = repeat;

    // A velocity-0 hit ends what its slot plays; it never starts a voice.
    if (velocity <= 0)
    {
        doStop (boxId);
        return false;
    }

    if (own.length == 0 || own.slot.output >= outputChannels / 2)
        return false;

    // The old main voice moves to the slot's fade voice before startMain overwrites its position
    // and gain. A slot has one fade voice, so a fade that is still running is replaced.
    if (own.slot.playing)
        handToFade (own);

    // An end of 0 means the whole buffer. The cast also turns a negative end into a number larger
    // than a buffer's length, which falls back to the whole buffer as well.
    const auto end = (juce::uint32) endFrame;
    // Velocity 64 gives a gain of about 0.504, and values above 127 count as 127.
    startMain (own, (float) std::min (velocity, 127) / 127.0f, startFrame,
               end != 0 && end <= own.length ? end : own.length, startOffset);

    // A repeating voice does not really end: no fade before it starts again.
    own.endFade = ! repeat;
    return true;
}

void SamplePlayerProcessor::doPlayAt (int boxId, int startFrame, int endFrame, int startOffset, bool restart) noexcept
{
    auto* own = findPlayable (boxId);

    if (own == nullptr || own->slot.output >= outputChannels / 2)
        return;

    auto& slot = own->slot;
    // An end past the buffer is cut to its length, while 0 stays 0 and is read as the whole buffer
    // further down.
    const auto end = std::min ((juce::uint32) endFrame, own->length);

    if (slot.playing && startOffset != 0 && ! restart)
    {
        // The old voice plays on at its gain up to the bar line, where the new
        // one takes over: the loop passes its bar line without a dip.
        slot.fading = true;
        slot.fadeVelocityGain = slot.velocityGain;
        slot.fadePosition = slot.position;
        slot.fadeGain = slot.endFadeGain;
        slot.fadeEndPosition = (int) std::min ((juce::uint64) own->length,
                                               (juce::uint64) (juce::uint32) slot.position + (juce::uint32) std::max (0, startOffset));
        // Tells the mix to hold this voice's gain instead of ramping it down.
        own->flatFade = true;
    }

    startMain (*own, 1.0f, startFrame, end != 0 ? end : own->length, startOffset);

    // A loop's voice ends where the loop player releases or cuts it.
    own->endFade = false;
}

// Ends the main voice with a fade. A slot that is not playing is left alone, so a repeated stop
// doesn't restart a running fade.
void SamplePlayerProcessor::doStop (int boxId) noexcept
{
    auto* own = findPlayable (boxId);

    if (own == nullptr || ! own->slot.playing)
        return;

    own->slot.playing = false;
    handToFade (*own);
}

// Silences a box at once, without a fade, including the voices that still play from audio the box
// had before.
void SamplePlayerProcessor::doStopSlot (int boxId) noexcept
{
    if (boxId < 1 || boxId >= numSlotIds)
        return;

    auto& own = view[(size_t) boxId];
    own.slot.playing = false;
    own.slot.fading = false;
    own.flatFade = false;

    for (auto& orphan : orphans)
        if (orphan.active && orphan.boxId == boxId)
            orphan.active = false;
}

// Goes through doStop, so the voices fade out. Orphans are not touched: they run to their own end.
void SamplePlayerProcessor::doStopAllButPreview() noexcept
{
    for (int i = 0; i < orderCount; ++i)
        if (order[(size_t) i] != Context::previewSlotId)
            doStop (order[(size_t) i]);
}

void SamplePlayerProcessor::doSilenceAll() noexcept
{
    for (int i = 0; i < orderCount; ++i)
        doStopSlot (order[(size_t) i]);

    // Orphans may belong to boxes that are no longer in the view, which the loop above doesn't
    // reach.
    for (auto& orphan : orphans)
        orphan.active = false;
}

// Fades the old sound and marks the slot. The mark makes later starts wait in mustWait until
// refreshView finds different audio; a refresh that still sees the old buffer leaves it set.
void SamplePlayerProcessor::doReplaced (int boxId) noexcept
{
    doStop (boxId);

    if (boxId >= 1 && boxId < numSlotIds && view[(size_t) boxId].present)
        view[(size_t) boxId].replaced = true;
}

// Takes the main voice off the slot. With handOver set it fades out; with 0 it ends at once.
void SamplePlayerProcessor::doRelease (int boxId, int handOver) noexcept
{
    auto* own = findPlayable (boxId);

    if (own == nullptr)
        return;

    // Remembered first because the next line clears it. Without it, releasing an idle slot would
    // fade in a voice from a stale position.
    const auto wasPlaying = own->slot.playing;
    own->slot.playing = false;

    if (handOver != 0 && wasPlaying)
        handToFade (*own);
}

void SamplePlayerProcessor::doCutSlotToBars (int boxId, double samplesPerBar) noexcept
{
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (! (samplesPerBar > 0.0) || ! std::isfinite (samplesPerBar))
        return;

    auto* own = findPlayable (boxId);

    if (own == nullptr)
        return;

    auto& slot = own->slot;

    if (slot.endPosition == 0)
    {
        slot.playing = false;
        return;
    }

    // Moves the end to the next bar line at or after the position. With 48000 frames a bar,
    // position 50000 gives 1.04, rounded up to 2 bars, so the voice ends at 96000, or at the end
    // of a shorter buffer.
    const auto bars = std::ceil ((double) slot.position / samplesPerBar);
    const auto end = std::min (std::round (bars * samplesPerBar), (double) own->length);

    // Position 0 gives zero bars: the voice hasn't begun, so there is nothing to finish and it
    // stops.
    if (! (end > 0.0))
    {
        slot.playing = false;
        return;
    }

    slot.endPosition = (int) end;
    // doPlayAt turned the end fade off for its loops. The cut gives the voice a real end, so the
    // fade is wanted again.
    own->endFade = true;
}

void SamplePlayerProcessor::apply (const HandOver& handOver) noexcept
{
    switch (handOver.kind)
    {
        case handOverPlay:
            doPlay (handOver.boxId, handOver.velocity, handOver.startFrame, handOver.endFrame, handOver.startOffset,
                    handOver.flag);
            break;
        case handOverPlayAt:
            doPlayAt (handOver.boxId, handOver.startFrame, handOver.endFrame, handOver.startOffset, handOver.flag);
            break;
        case handOverStop:
            doStop (handOver.boxId);
            break;
        case handOverStopSlot:
            doStopSlot (handOver.boxId);
            break;
        case handOverStopAllButPreview:
            doStopAllButPreview();
            break;
        case handOverRelease:
            // For this kind startOffset holds the handOver value that release put there, not a
            // frame offset.
            doRelease (handOver.boxId, handOver.startOffset);
            break;
        case handOverCut:
            doCutSlotToBars (handOver.boxId, handOver.amount);
            break;
        case handOverSilenceAll:
            doSilenceAll();
            break;
        case handOverReplaced:
            doReplaced (handOver.boxId);
            break;
        default:
            break;
    }
}

// Empties the queue in the order of arrival. A request that has to wait moves on to the waiting
// list, so reading the queue doesn't stall on it.
void SamplePlayerProcessor::applyHandOvers (bool viewIsCurrent) noexcept
{
    HandOver handOver;

    // Bounded by what was queued when the block began, so a busy writer cannot hold the mix.
    for (auto remaining = handOvers.size(); remaining > 0 && handOvers.pop (handOver); --remaining)
        handle (handOver, viewIsCurrent);
}

// Decides whether a request must be held back until the view has been refreshed under the lock.
// Stops and cuts wait only behind an earlier request for the same box; starts also wait when the
// view doesn't show the audio they were meant for.
bool SamplePlayerProcessor::mustWait (const HandOver& request) const noexcept
{
    // A later request for a slot with waiting ones keeps its place behind them.
    for (int i = 0; i < numWaiting; ++i)
        if (waiting[(size_t) i].request.boxId == request.boxId)
            return true;

    if ((request.kind != handOverPlay && request.kind != handOverPlayAt) || request.boxId < 1
        || request.boxId >= numSlotIds)
        return false;

    // A view without the lock may predate the slot: the loader created or
    // replaced it in a block whose lock was busy. A start on the owner thread
    // brings no identity; the loader's announcement marks the slot instead.
    const auto& own = view[(size_t) request.boxId];
    // A null identity means there is nothing to compare, so presence and the replaced mark decide
    // alone.
    return ! own.present || own.replaced || (request.identity != nullptr && request.identity != own.identity);
}

// The single entry for requests: it drops waiting ones that this request overrides, holds the
// request back or applies it. viewIsCurrent says that the view was refreshed in the lock the
// caller still holds, in which case nothing has to wait.
void SamplePlayerProcessor::handle (const HandOver& request, bool viewIsCurrent) noexcept
{
    if (request.kind == handOverStopAllButPreview)
    {
        // Asked after the waiting requests: it ends them, as it ends what sounds.
        int kept = 0;

        // Keeps the preview's requests by moving them to the front of the same array, which
        // preserves their order. kept never passes i, so no unread element is overwritten.
        for (int i = 0; i < numWaiting; ++i)
            if (waiting[(size_t) i].request.boxId == Context::previewSlotId)
                waiting[(size_t) kept++] = waiting[(size_t) i];

        numWaiting = kept;
    }
    else if (request.kind == handOverSilenceAll)
    {
        // Nothing asked before it may sound after it.
        numWaiting = 0;
    }
    else if (! viewIsCurrent && mustWait (request))
    {
        // The offset counts from the start of the block that runs next, or runs now.
        if (numWaiting < maxHandOvers)
            waiting[(size_t) numWaiting++] = { request, renderedFrames + std::max (0, request.startOffset) };

        // When the list is full the request is dropped, as nothing may be allocated here.
        return;
    }

    apply (request);
}

// Runs right after refreshView under the same lock and empties the list in the order in which the
// requests came.
void SamplePlayerProcessor::applyWaiting() noexcept
{
    // The view was just refreshed: a slot that is still missing does not exist,
    // and its start fails here as it would have on time.
    for (int i = 0; i < numWaiting; ++i)
    {
        auto request = waiting[(size_t) i].request;

        if (request.kind == handOverPlayAt)
        {
            // A loop joins its buffer where it would be by now, on its bar lines;
            // a one-shot still plays from its start, only later.
            const auto late = renderedFrames - waiting[(size_t) i].dueFrame;

            // Asked for when 10000 frames had been rendered, with offset 100, a start is due at
            // 10100. Applied at 10512 it is 412 frames late, so it begins 412 frames further into
            // the buffer at the start of the block. The sum is held within the range of int.
            if (late > 0)
            {
                request.startFrame = (int) std::min ((juce::int64) request.startFrame + late,
                                                     (juce::int64) std::numeric_limits<int>::max());
                request.startOffset = 0;
            }
            else
            {
                // Not late yet: the distance still to go becomes the offset. Applied at 10000, the
                // same start gets back its offset of 100.
                request.startOffset = (int) -late;
            }
        }

        apply (request);
    }

    numWaiting = 0;
}

//==============================================================================
void SamplePlayerProcessor::startMain (OwnSlot& own, float velocityGain, int startFrame, juce::uint32 endFrame,
                                       int startOffset) noexcept
{
    // Overwrites the main voice completely. A caller that wants the old one to go on has to copy
    // it to the fade voice first, and it sets endFade itself, since this leaves the flag as it
    // was.
    auto& slot = own.slot;
    slot.playing = true;
    slot.velocityGain = velocityGain;
    // The mix reads this as unsigned, so a negative start counts as past the end and the voice
    // finishes without sounding.
    slot.position = startFrame;
    slot.startOffset = std::max (0, startOffset);
    slot.endPosition = (int) endFrame;
    slot.endFadeGain = 1.0;
}

// Copies the main voice to the slot's fade voice, but leaves playing as it is: the caller clears
// it or starts a new main voice.
void SamplePlayerProcessor::handToFade (OwnSlot& own) noexcept
{
    auto& slot = own.slot;
    const auto position = (juce::uint32) slot.position;

    slot.fading = true;
    slot.fadePosition = slot.position;
    slot.fadeVelocityGain = slot.velocityGain;
    // From where the main voice stands: 1.0 unless it was already inside its end fade.
    slot.fadeGain = slot.endFadeGain;
    // At position 1000 with a fade of 480 frames the voice ends at 1480, or sooner where the
    // buffer ends. The addition is done in 64 bits so it can't wrap.
    slot.fadeEndPosition = (int) std::min ((juce::uint64) own.length, (juce::uint64) position + (juce::uint64) getFadeLength());
    own.flatFade = false;
}

// Moves the slot's voices to independent records that hold the old buffer's pointers, so they can
// fade out after the slot has new audio or is gone. It must run before the slot's pointers are
// overwritten.
void SamplePlayerProcessor::orphanVoices (OwnSlot& own) noexcept
{
    auto& slot = own.slot;

    if (own.length == 0 || own.sourceLeft == nullptr)
        return;

    const auto adopt = [this, &own, &slot] (juce::uint32 position, juce::uint32 end, double gain, float velocityGain, bool flat)
    {
        if (position >= end)
            return;

        // Takes the first free record. When none is free the voice just ends, because the pool
        // can't grow during the mix.
        for (auto& orphan : orphans)
        {
            if (orphan.active)
                continue;

            orphan.sourceLeft = own.sourceLeft;
            orphan.sourceRight = own.sourceRight;
            orphan.position = position;
            orphan.end = end;
            orphan.gain = gain;
            orphan.velocityGain = velocityGain;
            orphan.gainLeft = slot.gainLeft;
            orphan.gainRight = slot.gainRight;
            orphan.output = slot.output;
            // Kept so that doStopSlot can still find and end the voice by its box.
            orphan.boxId = slot.boxId;
            orphan.velocityEnabled = slot.velocityEnabled;
            orphan.flat = flat;
            orphan.active = true;
            return;
        }
    };

    if (slot.playing)
    {
        const auto position = (juce::uint32) slot.position;
        // The main voice gets a fresh fade length from where it stands. The fade voice below keeps
        // the end, gain and flat mode it already had.
        adopt (position, (juce::uint32) std::min ((juce::uint64) own.length, (juce::uint64) position + (juce::uint64) getFadeLength()),
               slot.endFadeGain, slot.velocityGain, false);
    }

    if (slot.fading)
        adopt ((juce::uint32) slot.fadePosition, std::min ((juce::uint32) slot.fadeEndPosition, own.length),
               slot.fadeGain, slot.fadeVelocityGain, own.flatFade);

    slot.playing = false;
    slot.fading = false;
    own.flatFade = false;
}

// Brings the slot's routing, gains and buffer pointers up to date without touching its voices. As
// it runs at each refresh, a gain changed elsewhere reaches a voice that is already sounding.
void SamplePlayerProcessor::takeBuffer (OwnSlot& own, const SampleSlot& source) noexcept
{
    own.slot.bufferIndex = source.bufferIndex;
    own.slot.output = sanitisedOutput (source.output);
    own.slot.gainLeft = source.gainLeft;
    own.slot.gainRight = source.gainRight;
    own.slot.velocityEnabled = source.velocityEnabled;

    const auto* sample = findBuffer (context, source.bufferIndex);

    if (sample == nullptr)
    {
        // A length of 0 goes with the null pointers: the mix tests the length before it reads
        // through them.
        own.identity = own.sourceLeft = own.sourceRight = nullptr;
        own.length = 0;
        return;
    }

    const auto numChannels = sample->buffer.getNumChannels();
    const auto left = 2 * own.slot.output;

    // Channel c of the pair plays source channel c mod the buffer's channels: a mono buffer feeds both sides.
    own.identity = sample->buffer.getReadPointer (0);
    // For output 1 the pair is channels 2 and 3: a stereo buffer gives source channels 0 and 1, a
    // mono buffer gives 0 twice.
    own.sourceLeft = sample->buffer.getReadPointer (left % numChannels);
    own.sourceRight = sample->buffer.getReadPointer ((left + 1) % numChannels);
    own.length = readableLength (*sample);
}

//==============================================================================
void SamplePlayerProcessor::refreshView() noexcept
{
    // Brings the view in line with the shared slots; the caller must hold the slot lock. The new
    // stamp makes each entry count as unseen without a pass to clear flags.
    ++refreshStamp;
    int count = 0;

    for (const auto& source : context.slots)
    {
        const auto id = source.boxId;

        if (id < 1 || id >= numSlotIds)
            continue;

        auto& own = view[(size_t) id];

        // The first slot with an id is the one that plays.
        if (own.seen == refreshStamp)
            continue;

        own.seen = refreshStamp;

        const auto* sample = findBuffer (context, source.bufferIndex);
        const auto* identity = sample != nullptr ? sample->buffer.getReadPointer (0) : nullptr;
        const auto length = sample != nullptr ? readableLength (*sample) : 0u;

        // Compares the address and the length as well as the index, because other audio can sit
        // under the same index.
        if (! own.present || own.slot.bufferIndex != source.bufferIndex || own.identity != identity || own.length != length)
        {
            // Another buffer: whatever sounded fades out from the old audio, the new slot starts idle.
            if (own.present)
                orphanVoices (own);

            own.slot = source;
            own.slot.playing = false;
            own.slot.fading = false;
            own.slot.startOffset = 0;
            own.present = true;
            own.endFade = true;
            own.flatFade = false;
            own.replaced = false;
        }

        // Follows the comparison and the hand-over to orphans, both of which need the old
        // pointers.
        takeBuffer (own, source);
        // Each id gets here once per refresh, so count stays within the size the vector was given
        // at construction.
        nextOrder[(size_t) count++] = id;
    }

    for (int i = 0; i < orderCount; ++i)
    {
        auto& own = view[(size_t) order[(size_t) i]];

        // Was in the last view but not among the slots now, so its box is gone. The voices live on
        // as orphans and the entry goes back to its initial state.
        if (own.present && own.seen != refreshStamp)
        {
            orphanVoices (own);
            own = OwnSlot();
        }
    }

    // Voices are mixed in box order, not in the order the slots were loaded:
    // float sums depend on their order, and a project must render the same
    // whichever of its loads finished first. In place: no allocation.
    std::sort (nextOrder.begin(), nextOrder.begin() + count);

    // Swapping reuses both vectors' storage, so no memory is allocated in the block.
    std::swap (order, nextOrder);
    orderCount = count;
}

// Copies the voices' state back to the shared slots for other threads to read. It needs the lock
// under which the view was refreshed. Buffer index, output and gains are not written back, since
// they flow the other way.
void SamplePlayerProcessor::publishView() noexcept
{
    ++publishStamp;

    for (auto& target : context.slots)
    {
        const auto id = target.boxId;

        if (id < 1 || id >= numSlotIds)
            continue;

        auto& own = view[(size_t) id];

        // When two slots share an id only the first is written, matching refreshView, which takes
        // the first one for the view.
        if (! own.present || own.written == publishStamp)
            continue;

        own.written = publishStamp;

        const auto& slot = own.slot;
        target.playing = slot.playing;
        target.fading = slot.fading;
        target.velocityGain = slot.velocityGain;
        target.fadeVelocityGain = slot.fadeVelocityGain;
        target.position = slot.position;
        target.fadePosition = slot.fadePosition;
        target.endPosition = slot.endPosition;
        target.fadeEndPosition = slot.fadeEndPosition;
        target.startOffset = slot.startOffset;
        target.endFadeGain = slot.endFadeGain;
        target.fadeGain = slot.fadeGain;
        target.repeat = slot.repeat;
        // The refresh under this same lock has already taken the new gains over.
        target.gainsChanged = false;
    }

    context.mixHoldsView = true;

    // Every buffer retired so far is out of the view, unless an orphan still plays one.
    const auto orphanSounding = std::any_of (orphans.begin(), orphans.end(), [] (const Orphan& o) { return o.active; });

    // An orphan reads from a buffer its slot no longer names, so the released generation stays
    // back until no orphan is active.
    if (! orphanSounding)
        context.mixReleasedGeneration = context.retireGeneration.load();
}

void SamplePlayerProcessor::clearView() noexcept
{
    for (int i = 0; i < orderCount; ++i)
        view[(size_t) order[(size_t) i]] = OwnSlot();

    orderCount = 0;

    for (auto& orphan : orphans)
        orphan.active = false;
}

//==============================================================================
void SamplePlayerProcessor::prepareForWriting (juce::AudioBuffer<float>& output) noexcept
{
    // Called before each write and does its work once per block, when the first voice really adds
    // something. A silent block therefore keeps its cleared mark, which render uses for the peaks.
    if (! outputNeedsClearing)
        return;

    // The first contribution to a buffer marked clear replaces what it holds.
    outputNeedsClearing = false;

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (output.getWritePointer (channel), output.getNumSamples());
}

bool SamplePlayerProcessor::mixSlot (OwnSlot& own, juce::AudioBuffer<float>& output, float master, int numFrames) noexcept
{
    auto& slot = own.slot;

    if (! (slot.playing || slot.fading) || own.length == 0)
        return false;

    const auto leftChannel = 2 * slot.output;
    const auto rightChannel = leftChannel + 1;
    const auto offset = std::max (0, slot.startOffset);
    // Used up here: the offset delays the voice within one block, and the next block continues
    // from its first frame.
    slot.startOffset = 0;

    // The output's channel pair doesn't exist in this buffer, so the voices end instead of writing
    // past the channels.
    if (rightChannel >= output.getNumChannels())
    {
        slot.playing = false;
        slot.fading = false;
        own.flatFade = false;
        return false;
    }

    const auto space = (juce::uint32) std::max (numFrames - offset, 0);
    const auto fade = (juce::uint32) getFadeLength();

    if (slot.playing)
    {
        const auto velocity = slot.velocityEnabled ? slot.velocityGain : 1.0f;
        const auto gainLeft = slot.gainLeft * master * velocity;
        const auto gainRight = slot.gainRight * master * velocity;

        const auto position = (juce::uint32) slot.position;
        const auto end = (juce::uint32) slot.endPosition;
        // An end past the buffer stops at the buffer's last frame and gets no end fade.
        const auto beyond = end > own.length;
        const auto stopAt = beyond ? own.length : end;

        if (position < stopAt)
        {
            const auto left = stopAt - position;
            const auto count = std::min (left, space);
            juce::uint32 plain = count, ramp = 0;

            // The end fade covers the last fadeLength frames before endPosition,
            // for a voice that really ends there and an end inside its buffer.
            if (beyond || ! own.endFade || (left >= space && left - space >= fade))
            {
                plain = count;
            }
            else if (left < fade)
            {
                plain = 0;
                ramp = count;
            }
            else
            {
                // Fade 480, block 512, 700 frames left: 220 play plainly and 292 are ramped from
                // 1.0 to about 0.39. The next block has 188 left, fewer than the fade, and ramps
                // from 0.39 to 0.
                slot.endFadeGain = 1.0;
                plain = left - fade;
                ramp = count - plain;
            }

            if (count > 0)
            {
                prepareForWriting (output);
                auto* outLeft = output.getWritePointer (leftChannel) + offset;
                auto* outRight = output.getWritePointer (rightChannel) + offset;

                juce::FloatVectorOperations::addWithMultiply (outLeft, own.sourceLeft + position, gainLeft, (int) plain);
                juce::FloatVectorOperations::addWithMultiply (outRight, own.sourceRight + position, gainRight, (int) plain);

                if (ramp > 0)
                {
                    const auto g0 = slot.endFadeGain;
                    const auto g1 = std::max (g0 - (double) ramp / (double) fade, 0.0);

                    addWithRamp (outLeft + plain, own.sourceLeft + position + plain, (int) ramp,
                                 (float) (gainLeft * g0), (float) (gainLeft * g1));
                    addWithRamp (outRight + plain, own.sourceRight + position + plain, (int) ramp,
                                 (float) (gainRight * g0), (float) (gainRight * g1));
                    // Stored so that the next block, or a fade that takes over from this voice,
                    // continues at the gain reached here.
                    slot.endFadeGain = g1;
                }
            }

            slot.position = (int) (position + count);
        }

        if ((juce::uint32) slot.position >= stopAt)
        {
            // Cleared before the repeat, so doPlay doesn't hand the finished voice to the fade.
            // The restarted voice is first mixed in the next block.
            slot.playing = false;

            if (slot.repeat)
                doPlay (slot.boxId, 127, 0, slot.endPosition, 0, true);
        }
    }

    // Handled after the main voice and from the block's first frame, since startOffset applies to
    // the new main voice only.
    if (slot.fading)
    {
        const auto velocity = slot.velocityEnabled ? slot.fadeVelocityGain : 1.0f;
        const auto gainLeft = slot.gainLeft * master * velocity;
        const auto gainRight = slot.gainRight * master * velocity;

        const auto position = (juce::uint32) slot.fadePosition;
        const auto end = std::min ((juce::uint32) slot.fadeEndPosition, own.length);
        const auto count = position < end ? std::min (end - position, (juce::uint32) std::max (numFrames, 0)) : 0u;

        if (count < 1)
        {
            slot.fading = false;
            own.flatFade = false;
        }
        else
        {
            const auto g0 = slot.fadeGain;
            // Falls by count / fade: 120 frames of a 480-frame fade take off 0.25. A voice taken
            // over at a lower gain reaches 0 before its end frame, and the lower bound keeps the
            // gain from turning negative there.
            const auto g1 = own.flatFade ? g0 : std::max (g0 - (double) count / (double) fade, 0.0);

            prepareForWriting (output);
            addWithRamp (output.getWritePointer (leftChannel), own.sourceLeft + position, (int) count,
                         (float) (gainLeft * g0), (float) (gainLeft * g1));
            addWithRamp (output.getWritePointer (rightChannel), own.sourceRight + position, (int) count,
                         (float) (gainRight * g0), (float) (gainRight * g1));

            slot.fadeGain = g1;
            slot.fadePosition = (int) (position + count);

            // Ends in the block that plays the last frame, so the slot is published as no longer
            // fading without waiting for another block.
            if (position + count >= end)
            {
                slot.fading = false;
                own.flatFade = false;
            }
        }
    }

    return true;
}

// Mixes a voice that has outlived its slot, in the same way as a slot's fade voice but from its
// own copy of pointers, gains and output. Later changes to the box's gains don't reach it.
void SamplePlayerProcessor::mixOrphan (Orphan& orphan, juce::AudioBuffer<float>& output, float master, int numFrames) noexcept
{
    const auto leftChannel = 2 * orphan.output;
    const auto count = orphan.position < orphan.end ? std::min (orphan.end - orphan.position, (juce::uint32) std::max (numFrames, 0)) : 0u;

    // Frees the record when its channel pair is missing or nothing is left to play.
    if (leftChannel + 1 >= output.getNumChannels() || count < 1)
    {
        orphan.active = false;
        return;
    }

    const auto velocity = orphan.velocityEnabled ? orphan.velocityGain : 1.0f;
    const auto gainLeft = orphan.gainLeft * master * velocity;
    const auto gainRight = orphan.gainRight * master * velocity;
    const auto g0 = orphan.gain;
    const auto g1 = orphan.flat ? g0 : std::max (g0 - (double) count / (double) getFadeLength(), 0.0);

    prepareForWriting (output);
    addWithRamp (output.getWritePointer (leftChannel), orphan.sourceLeft + orphan.position, (int) count,
                 (float) (gainLeft * g0), (float) (gainLeft * g1));
    addWithRamp (output.getWritePointer (leftChannel + 1), orphan.sourceRight + orphan.position, (int) count,
                 (float) (gainRight * g0), (float) (gainRight * g1));

    orphan.gain = g1;
    orphan.position += count;

    // Freeing the record makes room for another voice, and once none is active publishView can
    // report the old buffers as released.
    if (orphan.position >= orphan.end)
        orphan.active = false;
}
