#pragma once

#include "model/PlayedTimeline.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

/** Hands each rebuild's PlayedTimeline to the audio thread by one pointer
    store, so that the loop player reads the arrangement every block without
    a lock and never misses it.

    The audio thread (whichever thread owns the loop player's voices) takes
    the latest timeline with beginRead() at the start of a block and gives
    it back with endRead() at its end; a read it makes between blocks (the
    tempo a pad starts the transport at) takes and gives back one the same
    way. A published timeline is never changed;
    an older one is freed by a later publish() once the audio thread can no
    longer hold it: when no block is running, or when the block that runs
    has taken a newer one. A timeline left behind thus lives until the next
    publish. Freeing, like publishing, happens on the rebuilding thread.

    Threads: publish(), takeSpare(), latest() and getNumKept() run on the
    message or loader thread with the Context's timelineLock held, which
    orders them; beginRead() and endRead() on the audio thread only, where
    they never wait and never allocate. Not copyable.
*/
class TimelinePublisher
{
public:
    /** Publishes an empty timeline: a block always finds one. */
    TimelinePublisher();
    ~TimelinePublisher();

    /** A timeline to fill for the next publish: the one a publish last freed,
        whose storage the fill reuses, or a new one. Caller holds timelineLock.
    */
    std::unique_ptr<PlayedTimeline> takeSpare();

    /** Numbers timeline, makes it the one every block from the next on reads,
        and frees the older ones the audio thread has left. Caller holds
        timelineLock. Allocates; never on the audio thread.
    */
    void publish (std::unique_ptr<PlayedTimeline> timeline);

    /** The latest timeline, which stays valid and unchanged until endRead().
        Audio thread, at the start of a block or of a read between blocks;
        called again before endRead() it gives the latest once more. Never
        waits, never allocates.
    */
    const PlayedTimeline& beginRead() noexcept;

    /** The block is done with what beginRead() gave it. Audio thread. */
    void endRead() noexcept;

    /** The latest timeline; valid while the caller holds timelineLock. */
    const PlayedTimeline& latest() const noexcept;

    /** Published timelines not freed yet, the latest included. Caller holds timelineLock. */
    int getNumKept() const noexcept;

private:
    std::atomic<PlayedTimeline*> current { nullptr };
    std::atomic<bool> reading { false }; ///< a block holds what beginRead() gave it
    std::atomic<juce::uint64> readGeneration { 0 }; ///< the generation the running (or last) block took
    juce::uint64 takenGeneration = 0; ///< what readGeneration holds; audio thread only

    juce::uint64 lastGeneration = 0;
    std::vector<std::unique_ptr<PlayedTimeline>> kept; ///< oldest first; the last one is current
    std::unique_ptr<PlayedTimeline> spare;

    JUCE_DECLARE_NON_COPYABLE (TimelinePublisher)
};
