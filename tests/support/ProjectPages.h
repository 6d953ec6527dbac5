#pragma once

#include "support/JsonHelpers.h"

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace testSupport
{
/** A project document of 8 pages of 64 boxes; fill (box, page, pad) writes
    each box's keys (an untouched box stays an empty object).
*/
inline juce::var makePagesProject (const std::function<void (juce::DynamicObject& box, int page, int pad)>& fill)
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
        {
            auto* box = new juce::DynamicObject();
            fill (*box, page, pad);
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    return juce::var (object);
}

/** The same document with the given boxes (JSON texts) at their box ids
    (1-512) and {"type": 0} everywhere else.
*/
inline juce::var makePagesProject (const std::vector<std::pair<int, const char*>>& boxesById = {})
{
    auto project = makePagesProject ([] (juce::DynamicObject& box, int, int) { box.setProperty (projectIdentifiers::type, 0); });
    auto* pages = project[projectIdentifiers::pages].getArray();

    for (const auto& [id, json] : boxesById)
        pages->getReference ((id - 1) / 64).getArray()->set ((id - 1) % 64, parseJson (json));

    return project;
}
} // namespace testSupport
