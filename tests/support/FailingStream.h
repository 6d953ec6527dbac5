#pragma once

#include <juce_core/juce_core.h>

namespace testSupport
{
/** Passes writes to a file stream until a byte budget is spent, then fails them. */
class FailingStream final : public juce::OutputStream
{
public:
    FailingStream (const juce::File& file, size_t budgetBytes) : inner (file), budget (budgetBytes) {}

    void flush() override { inner.flush(); }
    bool setPosition (juce::int64 position) override { return inner.setPosition (position); }
    juce::int64 getPosition() override { return inner.getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        if (numBytes > budget)
            return false;

        budget -= numBytes;
        return inner.write (data, numBytes);
    }

private:
    juce::FileOutputStream inner;
    size_t budget;
};
} // namespace testSupport
