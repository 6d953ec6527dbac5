#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

class Context;
class SampleLoader;
class TsAudioProcessor;

/** Gives the sample and loop boxes that an undo or redo brought back without
    a playback slot their audio again, for any editor that restores history.

    The walk is MissingSampleReloader's, with the slot table read under the
    slot lock (ContextSlotTable) and the boxes collected (MissingBoxIds); the
    audio is loaded by the sample loader's box-list job, which loads each box
    as it stands in the project (a converted loop comes back converted) off
    the message thread, rebuilds the timeline and releases the slots and
    buffers no box uses any more. When nothing is missing, the unused slots
    are released at once.

    A start while the loader runs another job waits for it (polled every
    loaderPollMs) instead of being refused. Message thread only. Destroying
    this object drops a pending start and the callbacks; a job already
    started runs to its end.
*/
class MissingSampleReload : private juce::Timer
{
public:
    static constexpr int loaderPollMs = 50;

    /** processor must outlive this object. */
    explicit MissingSampleReload (TsAudioProcessor& processor);
    ~MissingSampleReload() override;

    /** Walks the project for boxes without slots. None: releases the unused
        slots (Context::releaseUnusedSlots, which does nothing while a loader
        job runs), and returns false without calling onDone. Otherwise starts
        the box-list job for the boxes still missing when the loader is idle
        (waiting for another job first) and returns true; once it has ended,
        the arrangement copies take the boxes' new buffers
        (Context::syncClipSlots) and onDone (may be empty) runs.

        A start while one is pending returns true and adds its onDone; the
        project is then walked once more after the running job, so boxes
        restored meanwhile are loaded before the callbacks run.
    */
    bool start (std::function<void()> onDone);

    /** The sample and loop boxes of the project that have no slot, in box
        order: the walk start makes. Message thread (reads the slot table
        under the slot lock).
    */
    static juce::Array<int> collectMissing (Context& context);

    /** From a start that found missing boxes until its onDone has run. */
    [[nodiscard]] bool isPending() const noexcept { return state != State::idle; }

private:
    enum class State
    {
        idle,
        waiting, ///< boxes collected; the loader is busy with another job
        loading ///< our box-list job runs
    };

    void timerCallback() override;
    void startJobIfIdle();
    void finish();

    Context& context;
    SampleLoader& loader;
    State state = State::idle;
    bool walkAgain = false; ///< a start came while pending: walk and load once more before finishing
    std::vector<std::function<void()>> callbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingSampleReload)
};
