#pragma once

#include "support/JsonHelpers.h"

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace testSupport
{
/** A project document whose "pages" hold 8 pages of 64 boxes: the given
    boxes (JSON texts) at their box ids (1-512), {"type": 0} everywhere else.
*/
inline juce::var makePagesProject (const std::vector<std::pair<int, const char*>>& boxesById = {})
{
    juce::Array<juce::var> pages;

    for (int p = 0; p < 8; ++p)
    {
        juce::Array<juce::var> page;

        for (int i = 0; i < 64; ++i)
            page.add (parseJson (R"({"type": 0})"));

        pages.add (page);
    }

    for (const auto& [id, json] : boxesById)
        pages.getReference ((id - 1) / 64).getArray()->set ((id - 1) % 64, parseJson (json));

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    return juce::var (object);
}
} // namespace testSupport
