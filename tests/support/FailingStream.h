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

/** The whole content of a file (empty when it cannot be read). */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Every file name in the folder, hidden ones included, sorted. */
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());

    names.sort (false);
    return names;
}
} // namespace testSupport
