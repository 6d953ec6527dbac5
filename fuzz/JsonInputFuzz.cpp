// Every JSON text from outside (projects, plug-in state, metadata, saved
// beats) goes through JsonInput. Input: the text's bytes.
#include "FuzzHarness.h"

#include "model/JsonInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// What the readers rely on: no container deeper than the cap, no number that
// is not finite. Walked with a stack of our own, as deep input must not recurse.
bool holdsOnlySafeValues (const juce::var& root)
{
    std::vector<std::pair<const juce::var*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [value, depth] = pending.back();
        pending.pop_back();

        if (value->isDouble() && ! std::isfinite ((double) *value))
            return false;

        if (const auto* array = value->getArray())
        {
            if (depth > JsonInput::maxDepth)
                return false;

            for (const auto& element : *array)
                pending.push_back ({ &element, depth + 1 });
        }
        else if (auto* object = value->getDynamicObject())
        {
            if (depth > JsonInput::maxDepth)
                return false;

            for (const auto& property : object->getProperties())
                pending.push_back ({ &property.value, depth + 1 });
        }
    }

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::var parsed;

    if (JsonInput::parse (data, size, parsed).failed())
    {
        if (! parsed.isVoid())
            std::abort();

        return 0;
    }

    if (! (parsed.isArray() || parsed.getDynamicObject() != nullptr) || ! holdsOnlySafeValues (parsed))
        std::abort();

    // Whatever was read can be written and read again: projects are saved
    // with JUCE's writer and opened with this reader.
    juce::var again;

    if (JsonInput::parse (juce::JSON::toString (parsed, true), again).failed() || ! holdsOnlySafeValues (again))
        std::abort();

    if (JsonInput::parse (juce::JSON::toString (parsed, false), again).failed())
        std::abort();

    return 0;
}
