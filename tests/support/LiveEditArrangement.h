#pragma once

#include "support/EngineRig.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include "model/Identifiers.h"

#include <utility>
#include <vector>

namespace testSupport
{
/** An arrangement of the arranger's longest length (999 bars) for playing
    while it is edited, at 48 kHz and 120 bpm in 4/4: lane 0 changes its loop
    every bar, lane 1 starts a two-bar loop every other bar, and the four
    sample lanes hit on the four beats of every bar. Each box's audio is one
    impulse of its own height, so that the mix shows every start as a single
    non-zero frame that names its box.
*/
struct LiveEditArrangement
{
    static constexpr double rate = 48000.0;
    static constexpr int barFrames = 96000;
    static constexpr int numBars = 999;

    struct Box
    {
        int id;
        int frames;
        float impulse;
        const char* json;
    };

    static std::vector<Box> boxes()
    {
        return {
            { 1, barFrames, 0.9f, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1})" },
            { 2, barFrames, 0.7f, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1})" },
            { 3, 2 * barFrames, 0.5f, R"({"type": 6, "id": 3, "group": 2, "bpm": 120, "length": 2})" },
            { 20, 4800, 0.3f, R"({"type": 5, "id": 20})" },
            { 21, 4800, 0.15f, R"({"type": 5, "id": 21})" },
        };
    }

    static juce::var makeProject()
    {
        namespace ids = projectIdentifiers;
        juce::Array<juce::var> bars;

        for (int b = 0; b < numBars; ++b)
        {
            juce::Array<juce::var> cells, items;

            for (int lane = 0; lane < 8; ++lane)
                cells.add (lane == 0 ? 1 + b % 2 : (lane == 1 && b % 2 == 0 ? 3 : 0));

            for (int i = 0; i < 4; ++i)
            {
                const auto json = "{\"i\": " + juce::String (20 + (b + i) % 2) + ", \"v\": 127, \"s\": "
                                + juce::String (0.25 * i) + "}";
                items.add (parseJson (json.toRawUTF8()));
            }

            auto* bar = new juce::DynamicObject();
            bar->setProperty (ids::l, cells);
            bar->setProperty (ids::s, items);
            bars.add (juce::var (bar));
        }

        std::vector<std::pair<int, const char*>> boxTexts;

        for (const auto& box : boxes())
            boxTexts.emplace_back (box.id, box.json);

        auto project = makePagesProject (boxTexts);
        project.getDynamicObject()->setProperty (ids::timeline, bars);
        return project;
    }

    /** The boxes' slots, the project, its boxes in the rig's box table and
        its rebuild, with the arrangement on and its end marker at endBar.
    */
    template <typename Rig>
    static void setUp (Rig& rig, int endBar)
    {
        auto& context = rig.context;
        context.timelineActive = true;
        context.settings.setProperty (projectIdentifiers::timelineActive, true, nullptr);
        context.timelineEndActive = true;
        context.timelineEnd = endBar;

        for (const auto& box : boxes())
            addSampleSlot (context, box.id, box.frames, rate,
                           [impulse = box.impulse] (int i) { return i == 0 ? impulse : 0.0f; });

        context.replaceProjectData (makeProject());
        rig.boxTable().publish (context.projectData);
        context.rebuildTimeline();
    }

    /** The arranger's edit of the last bar, which the transport never
        reaches: the item of its last sample lane comes and goes, so that
        every other rebuild changes the clip list's length. Under the
        timeline lock, as the arranger's edits are.
    */
    static void toggleLastBarItem (Context& context, bool present)
    {
        namespace ids = projectIdentifiers;
        const juce::ScopedLock sl (context.timelineLock);

        if (auto* items = context.projectData[ids::timeline][numBars - 1][ids::s].getArray(); items != nullptr)
            items->set (3, parseJson (present ? R"({"i": 20, "v": 127})" : "{}"));
    }
};
} // namespace testSupport
