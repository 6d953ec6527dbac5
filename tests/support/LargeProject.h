#pragma once

#include "support/ProjectPages.h"

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

namespace testSupport
{
/** Project data whose document grows with numBars: 512 named boxes and an
    arrangement of numBars bars, each with all 12 loop lanes and 4 sample
    hits. The names carry quotes, '&', '<' and non-ASCII letters, so the
    document's text is dense with the references XML writes for them, as a
    real project's is.
*/
inline juce::var makeLargeProject (int numBars)
{
    namespace ids = projectIdentifiers;

    auto project = makePagesProject ([] (juce::DynamicObject& box, int page, int pad) {
        const auto id = page * 64 + pad + 1;
        box.setProperty (ids::type, id <= 12 ? 6 : 5);
        box.setProperty (ids::id, id);
        box.setProperty (ids::group, (id - 1) % 8 + 1);
        box.setProperty (ids::length, 1 + id % 4);
        box.setProperty (ids::name, juce::String::fromUTF8 ("Kick \"\xc3\xa9\" <&> ") + juce::String (id));
        box.setProperty (ids::filePath, juce::String::fromUTF8 ("Caf\xc3\xa9 & \"Co\"/") + juce::String (id) + ".wav");
    });

    juce::Array<juce::var> bars;
    bars.ensureStorageAllocated (numBars);

    for (int b = 0; b < numBars; ++b)
    {
        juce::Array<juce::var> loops, samples;

        for (int lane = 0; lane < 12; ++lane)
            loops.add ((b + lane) % 13 == 0 ? 0 : 1 + (b + lane) % 12);

        for (int i = 0; i < 4; ++i)
        {
            auto* hit = new juce::DynamicObject();
            hit->setProperty (ids::i, 13 + (b * 4 + i) % 499);
            hit->setProperty (ids::s, 0.25 * i);
            samples.add (juce::var (hit));
        }

        auto* bar = new juce::DynamicObject();
        bar->setProperty (ids::l, loops);
        bar->setProperty (ids::s, samples);
        bars.add (juce::var (bar));
    }

    project.getDynamicObject()->setProperty (ids::timeline, bars);
    return project;
}
} // namespace testSupport
