#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testSupport
{
/** The documents and entries the tag writers' tests and benchmarks write. */
inline constexpr const char* loopDocument = "{\"name\": \"Loop 1\", \"icon\": 5, \"color\": 3, \"group\": 2, \"length\": 4, "
                                            "\"obpm\": 92, \"loop\": false, \"instrument\": 10, \"key\": 23, \"type\": \"loop\"}";
inline constexpr const char* sampleDocument = "{\"name\": \"\", \"icon\": 0, \"color\": 1, \"instrument\": 0, \"key\": 0, "
                                              "\"type\": \"sample\"}";

/** A loop's Vorbis comments: title, our document and tempo. */
inline juce::StringPairArray loopComments()
{
    juce::StringPairArray entries (false);
    entries.set ("TITLE", "Loop 1");
    entries.set ("KORVANI_DATA", loopDocument);
    entries.set ("BPM", "92");
    return entries;
}

/** A one-shot sample's Vorbis comments: our document alone. */
inline juce::StringPairArray sampleComments()
{
    juce::StringPairArray entries (false);
    entries.set ("KORVANI_DATA", sampleDocument);
    return entries;
}

inline std::string toString (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** An output stream that takes budget bytes, then refuses every write. */
class RefusingStream final : public juce::OutputStream
{
public:
    explicit RefusingStream (size_t budgetBytes) : budget (budgetBytes) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) taken; }

    bool write (const void*, size_t numBytes) override
    {
        if (numBytes > budget - taken)
            return false;

        taken += numBytes;
        return true;
    }

private:
    size_t budget, taken = 0;
};
} // namespace testSupport
