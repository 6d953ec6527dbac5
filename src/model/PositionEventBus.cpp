#include "model/PositionEventBus.h"

#include "model/EventListenerList.h"

#include <cmath>

namespace
{
using PositionInfo = PositionEventBus::PositionInfo;

struct PositionState
{
    EventListenerList<void (PositionInfo&)> listeners;
    juce::SpinLock lock;
    PositionInfo stored = PositionEventBus::defaultPosition(); // guarded by lock
};

PositionState& state()
{
    static PositionState s; // built on first use
    return s;
}

// A host that reports NaN must not make every block look like a change.
bool differs (double a, double b) noexcept
{
    return a != b && ! (std::isnan (a) && std::isnan (b));
}

bool transportDiffers (const PositionInfo& a, const PositionInfo& b) noexcept
{
    return differs (a.bpm, b.bpm)
        || differs (a.ppqPosition, b.ppqPosition)
        || differs (a.timeInSeconds, b.timeInSeconds)
        || a.isPlaying != b.isPlaying
        || a.isRecording != b.isRecording
        || a.isLooping != b.isLooping
        || differs (a.ppqLoopStart, b.ppqLoopStart)
        || differs (a.ppqLoopEnd, b.ppqLoopEnd);
}
} // namespace

int PositionEventBus::subscribe (Callback callback)
{
    return state().listeners.subscribe (std::move (callback));
}

void PositionEventBus::unsubscribe (int id)
{
    state().listeners.unsubscribe (id);
}

bool PositionEventBus::emitIfChanged (const PositionInfo& info)
{
    auto& s = state();
    PositionInfo record;

    {
        // The audio thread never waits for a reader: while one copies the
        // record this block's store is skipped, and the next block compares
        // against the record kept.
        const juce::SpinLock::ScopedTryLockType lock (s.lock);

        if (! lock.isLocked())
            return false;

        const auto changed = transportDiffers (s.stored, info);
        s.stored = info;

        if (! changed)
            return false;

        record = info;
    }

    // Listeners get their own copy on this stack: the stored record may be
    // read or replaced by other threads while they run, and the lock is not
    // held so that a listener may emit again.
    s.listeners.emit (record);
    return true;
}

void PositionEventBus::emit (const PositionInfo& info)
{
    auto& s = state();
    PositionInfo record = info;

    {
        // As in emitIfChanged: a busy lock keeps the previous record.
        const juce::SpinLock::ScopedTryLockType lock (s.lock);

        if (lock.isLocked())
            s.stored = info;
    }

    s.listeners.emit (record);
}

juce::SpinLock& PositionEventBus::getRecordLock() noexcept
{
    return state().lock;
}

PositionEventBus::PositionInfo PositionEventBus::getLastPosition()
{
    auto& s = state();
    const juce::SpinLock::ScopedLockType lock (s.lock);
    return s.stored;
}

PositionEventBus::PositionInfo PositionEventBus::defaultPosition() noexcept
{
    PositionInfo info;
    info.bpm = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.timeInSamples = 0;
    info.timeInSeconds = 0.0;
    info.ppqPosition = 0.0;
    info.isPlaying = false;
    info.isRecording = false;
    info.ppqLoopStart = 0.0;
    info.ppqLoopEnd = 0.0;
    info.isLooping = false;
    info.frameRate = juce::AudioPlayHead::fps23976;
    return info;
}
