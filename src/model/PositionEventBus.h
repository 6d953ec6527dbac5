#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

/** The process-wide channel for the host transport: tempo, position, play and
    record state and loop points, as the audio callback last saw them.

    Keeps the last transport record (a default transport of 120 BPM, 4/4, not
    playing until a host reports one), guarded by a spin lock so that any
    thread can read it. The audio callback calls emitIfChanged() once per
    block; in the stand-alone application nothing emits.

    Emitting never allocates and never waits: a store only tries the lock and,
    while a reader holds it, keeps the previous record. Callbacks run on the emitting thread; nested
    emission and subscription changes follow the snapshot rule of
    EventListenerList. Created on first use, destroyed at exit.
*/
class PositionEventBus
{
public:
    using PositionInfo = juce::AudioPlayHead::CurrentPositionInfo;
    using Callback = std::function<void (PositionInfo&)>;

    PositionEventBus() = delete;

    /** Adds a listener and returns its id (0 for the first in the process,
        then one more each time; never reused). Not on the audio thread.
    */
    static int subscribe (Callback callback);

    /** Removes the listener with this id; an unknown id is ignored. After it
        returns, no emission on another thread calls that listener (it may
        wait for such an emission to end). Not on the audio thread.
    */
    static void unsubscribe (int id);

    /** Stores `info`, and calls every listener when the tempo, the position
        (ppq or seconds), the play, record or looping state or a loop point
        differs from the record stored before. Other fields (time signature,
        sample time, frame rate) alone do not count as a change. While another
        thread holds the record lock it returns at once, storing and emitting
        nothing. Returns true when it emitted. Any thread; real-time safe.
    */
    static bool emitIfChanged (const PositionInfo& info);

    /** Stores `info` (unless another thread holds the record lock, which
        keeps the previous record) and calls every listener, changed or not.
        Any thread; real-time safe.
    */
    static void emit (const PositionInfo& info);

    /** A copy of the stored record; waits for the record lock. Any thread. */
    static PositionInfo getLastPosition();

    /** The lock around the stored record: readers wait for it, stores only try it. */
    static juce::SpinLock& getRecordLock() noexcept;

    /** The record used when no host transport is known: 120 BPM, 4/4, at
        zero, not playing, recording or looping, 23.976 frames per second.
    */
    static PositionInfo defaultPosition() noexcept;
};
