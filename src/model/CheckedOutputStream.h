#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Forwards to another stream and records, in a flag that outlives it,
    whether any write, seek or flush failed.

    A JUCE audio writer takes its stream over and deletes it, so only such a
    flag can tell afterwards whether the writer's last header rewrite and the
    final flush reached the disk. A FileOutputStream's failed status after a
    flush counts as a failure too. Used on one thread at a time.
*/
class CheckedOutputStream final : public juce::OutputStream
{
public:
    /** Takes stream over; failedFlag must outlive this object. */
    CheckedOutputStream (std::unique_ptr<juce::OutputStream> stream, bool& failedFlag);

    /** Closes the stream (see close). */
    ~CheckedOutputStream() override;

    /** Flushes and closes the real stream; later calls do nothing. */
    void close();

    void flush() override;
    bool setPosition (juce::int64 position) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

private:
    std::unique_ptr<juce::OutputStream> inner;
    bool& failed;

    JUCE_DECLARE_NON_COPYABLE (CheckedOutputStream)
};
