#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eventListenerDetail
{
/** One emission in progress, kept on the emitting thread's stack, so that a
    writer can tell its own thread's emissions (which it must never wait for)
    from those of other threads.
*/
struct EmissionFrame
{
    const void* list = nullptr;
    const void* snapshot = nullptr;
    EmissionFrame* next = nullptr;
};

/** The emissions running on this thread, innermost first. */
inline thread_local EmissionFrame* innermostFrame = nullptr;

/** Takes a writer lock with lock()/unlock(). */
template <typename Lock>
class ScopedWriterLock
{
public:
    explicit ScopedWriterLock (Lock& l) : lock (l) { lock.lock(); }
    ~ScopedWriterLock() { lock.unlock(); }

    ScopedWriterLock (const ScopedWriterLock&) = delete;
    ScopedWriterLock& operator= (const ScopedWriterLock&) = delete;

private:
    Lock& lock;
};

/** juce::SpinLock spells it enter()/exit(). */
template <>
class ScopedWriterLock<juce::SpinLock>
{
public:
    explicit ScopedWriterLock (juce::SpinLock& l) : lock (l) { lock.enter(); }
    ~ScopedWriterLock() { lock.exit(); }

    ScopedWriterLock (const ScopedWriterLock&) = delete;
    ScopedWriterLock& operator= (const ScopedWriterLock&) = delete;

private:
    juce::SpinLock& lock;
};
} // namespace eventListenerDetail

template <typename Signature, typename WriterLock = std::mutex>
class EventListenerList;

/** An ordered list of callbacks with integer ids, called synchronously on the
    emitting thread. It is the storage of every event bus.

    Ids count up from 0 per list and are never reused. Callbacks are called in
    subscription order; empty callbacks are skipped.

    Every emission works on an immutable snapshot of the list taken when it
    starts (copy-on-write: subscribe and unsubscribe publish a new snapshot).
    Hence, at any nesting depth:
    - a callback unsubscribed while an emission runs on the same thread (from
      inside a listener) is still called later in that emission if it comes
      later in its snapshot, and never by a later emission;
    - a callback subscribed during an emission is first called by the next one.

    Threads: emit() may run on any thread, the audio thread included, and
    concurrently with subscribe() and unsubscribe() on other threads. It never
    allocates, never takes a lock and never waits (two atomic counter updates
    and a pointer load). subscribe() and unsubscribe() allocate and are
    serialised by the WriterLock (std::mutex, or juce::SpinLock).

    Once unsubscribe() returns, no emission running on another thread can call
    the removed callback any more, so its owner may be destroyed right away.
    To guarantee this, unsubscribe() waits for the emissions of other threads
    that may still be using the previous snapshot; it never waits for an
    emission on its own thread. Consequently two threads must not unsubscribe
    from the same list from inside listeners of that list at the same time
    (each would wait for the other), and unsubscribe() must not be called
    while holding a lock that a listener of this list may take on another
    thread. subscribe() never waits.

    Callbacks are copied into each new snapshot: keep their state outside the
    callable (capture a pointer), not in a mutable lambda.

    A callback that throws leaves the emission; the list stays consistent.
    The list must outlive every emission on it (asserted in the destructor).
*/
template <typename WriterLock, typename... Args>
class EventListenerList<void (Args...), WriterLock>
{
public:
    using Callback = std::function<void (Args...)>;

    EventListenerList() : current (new Snapshot()) {}

    ~EventListenerList()
    {
        // Destroying a list while something emits on it would leave the
        // emitter reading freed memory.
        jassert (activeEmissions.load() == 0);
        delete current.load();
    }

    EventListenerList (const EventListenerList&) = delete;
    EventListenerList& operator= (const EventListenerList&) = delete;

    /** Appends a copy of the callback and returns its id (0 for the first
        subscription of this list, then one more each time).
        Any thread, also from inside a listener; never waits for emissions.
        Throws std::bad_alloc when out of memory (the list is unchanged then,
        but the id is used up).
    */
    int subscribe (Callback callback)
    {
        std::vector<std::unique_ptr<Snapshot>> unreachable;

        const Guard guard (writerLock);
        const int id = nextId++;

        auto next = std::make_unique<Snapshot>();
        const auto& entries = current.load (std::memory_order_relaxed)->entries;
        next->entries.reserve (entries.size() + 1);
        next->entries = entries;
        next->entries.push_back ({ id, std::move (callback) });

        const auto retiredAt = publish (std::move (next));

        // Free what is already out of use without waiting for anyone.
        if (activeEmissions.load (std::memory_order_seq_cst) == countOwnFrames())
            takeUnreachable (retiredAt, unreachable);

        return id;
    }

    /** Removes the callback with this id; the others keep their order. An id
        that is not in the list is ignored.
        Any thread, also from inside a listener. On return no emission on
        another thread calls the callback again; it may wait for emissions of
        other threads to finish, never for those of the calling thread.
    */
    void unsubscribe (int id)
    {
        std::vector<std::unique_ptr<Snapshot>> unreachable;
        std::uint64_t retiredAt = 0;

        {
            const Guard guard (writerLock);
            const auto& entries = current.load (std::memory_order_relaxed)->entries;

            const auto hasId = [id] (const Entry& e) { return e.id == id; };

            if (std::none_of (entries.begin(), entries.end(), hasId))
                return;

            auto next = std::make_unique<Snapshot>();
            next->entries.reserve (entries.size());
            std::remove_copy_if (entries.begin(), entries.end(), std::back_inserter (next->entries), hasId);

            retiredAt = publish (std::move (next));
        }

        // Wait outside the lock, so that listeners running on other threads
        // can still subscribe meanwhile.
        waitForOtherThreads();

        const Guard guard (writerLock);
        takeUnreachable (retiredAt, unreachable);
    }

    /** Calls every non-empty callback of the current snapshot in order with
        these arguments (a by-value argument is copied for each callback).
        Any thread; never allocates, locks or waits. Callbacks run on the
        calling thread and may subscribe, unsubscribe and emit again.
    */
    void emit (Args... args)
    {
        const EmissionScope scope (*this);

        for (const auto& entry : scope.snapshot->entries)
            if (entry.callback)
                entry.callback (args...);
    }

private:
    struct Entry
    {
        int id;
        Callback callback;
    };

    /** Never changed once published. */
    struct Snapshot
    {
        std::vector<Entry> entries;
        std::uint64_t retiredAt = 0;
    };

    using Guard = eventListenerDetail::ScopedWriterLock<WriterLock>;
    using Frame = eventListenerDetail::EmissionFrame;

    /** Counts the emission and pins its snapshot; undone on every exit path,
        exceptions included.
    */
    struct EmissionScope
    {
        explicit EmissionScope (EventListenerList& l) noexcept
            : list (l)
        {
            // Counted before the load: a writer that swaps the snapshot
            // either sees this emission in the count or is seen by the load.
            list.activeEmissions.fetch_add (1, std::memory_order_seq_cst);
            snapshot = list.current.load (std::memory_order_seq_cst);

            frame.list = &list;
            frame.snapshot = snapshot;
            frame.next = eventListenerDetail::innermostFrame;
            eventListenerDetail::innermostFrame = &frame;
        }

        ~EmissionScope()
        {
            eventListenerDetail::innermostFrame = frame.next;
            list.activeEmissions.fetch_sub (1, std::memory_order_seq_cst);
        }

        EmissionScope (const EmissionScope&) = delete;
        EmissionScope& operator= (const EmissionScope&) = delete;

        EventListenerList& list;
        const Snapshot* snapshot = nullptr;
        Frame frame;
    };

    /** Installs the new snapshot and keeps the old one until no emission can
        use it. Returns the old one's retire number. Called under the lock.
    */
    std::uint64_t publish (std::unique_ptr<Snapshot> next)
    {
        if (retired.size() == retired.capacity()) // nothing may throw after the swap
            retired.reserve (std::max<std::size_t> (4, 2 * retired.capacity()));

        auto* old = current.exchange (next.release(), std::memory_order_seq_cst);
        old->retiredAt = ++retireCount;
        retired.emplace_back (old);
        return old->retiredAt;
    }

    /** This thread's emissions of this list; they are counted in
        activeEmissions but must never be waited for.
    */
    int countOwnFrames() const noexcept
    {
        int count = 0;

        for (auto* f = eventListenerDetail::innermostFrame; f != nullptr; f = f->next)
            if (f->list == this)
                ++count;

        return count;
    }

    [[nodiscard]] bool isUsedByOwnFrame (const Snapshot* snapshot) const noexcept
    {
        for (auto* f = eventListenerDetail::innermostFrame; f != nullptr; f = f->next)
            if (f->snapshot == snapshot)
                return true;

        return false;
    }

    /** Returns once every emission of another thread that was running when
        this was called has finished. Emissions that start later load the
        newer snapshot.
    */
    void waitForOtherThreads() const
    {
        const auto own = countOwnFrames();

        // Emissions are short: spin first, then yield, then sleep so that an
        // emitter preempted on a busy machine gets the processor back.
        for (int attempt = 0; activeEmissions.load (std::memory_order_seq_cst) > own; ++attempt)
        {
            if (attempt < 64)
                continue;

            if (attempt < 256)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    }

    /** Moves out the retired snapshots that no emission can reach any more:
        retired no later than `safeUpTo` (published before the caller saw no
        other thread emitting) and not pinned by this thread's emissions.
        Called under the lock; the caller frees them after releasing it.
    */
    void takeUnreachable (std::uint64_t safeUpTo, std::vector<std::unique_ptr<Snapshot>>& out)
    {
        out.reserve (retired.size());

        for (auto& s : retired)
            if (s->retiredAt <= safeUpTo && ! isUsedByOwnFrame (s.get()))
                out.push_back (std::move (s));

        retired.erase (std::remove (retired.begin(), retired.end(), nullptr), retired.end());
    }

    std::atomic<Snapshot*> current;
    std::atomic<int> activeEmissions { 0 };

    // Guarded by writerLock.
    WriterLock writerLock;
    int nextId = 0;
    std::uint64_t retireCount = 0;
    std::vector<std::unique_ptr<Snapshot>> retired;
};
