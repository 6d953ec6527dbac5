#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** A bounded queue of plain values handed from any number of writer threads
    to one reader thread (the audio thread).

    Writers serialise on a lock of their own; the reader takes no lock and
    never allocates: the read and write positions are atomic and a value is
    published after it has been copied. A push into a full queue is dropped
    and reported by the return value.
*/
template <typename Value, int capacity>
class SingleReaderQueue
{
public:
    SingleReaderQueue() = default;

    /** Appends a copy of value; false when the queue is full. Any thread but the reader. */
    [[nodiscard]] bool push (const Value& value)
    {
        const juce::SpinLock::ScopedLockType sl (writerLock);

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (1, start1, size1, start2, size2);

        if (size1 == 0)
            return false;

        slots[(size_t) start1] = value;
        fifo.finishedWrite (1);
        return true;
    }

    /** Takes the oldest value into out; false when the queue is empty. Reader only. */
    [[nodiscard]] bool pop (Value& out) noexcept
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (1, start1, size1, start2, size2);

        if (size1 == 0)
            return false;

        out = slots[(size_t) start1];
        fifo.finishedRead (1);
        return true;
    }

    /** Values waiting. Any thread. */
    int size() const noexcept    { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<Value, (size_t) capacity> slots {};
    juce::SpinLock writerLock;

    JUCE_DECLARE_NON_COPYABLE (SingleReaderQueue)
};
