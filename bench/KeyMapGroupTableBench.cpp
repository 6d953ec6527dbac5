// The beat-load window's "keep drum types" note table (MidiMapping::
// buildGroupTable) for a key map of 1,000 to 100,000 entries: every entry's
// note goes to a random note of its drum type. The figure is ns_per_entry,
// which stays flat across the sizes when the table takes linear time.
#include "ShortPass.h"
#include "engine/players/MidiMapping.h"
#include "model/Context.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numDrumTypes = 8;

// One map of numEntries notes, cycling through the 128 notes and through the
// drum types (type 0: none), as one long imported map would.
juce::var makeKeyMaps (int numEntries)
{
    juce::Array<juce::var> entries;
    entries.ensureStorageAllocated (numEntries);

    for (int i = 0; i < numEntries; ++i)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty (projectIdentifiers::no, i % 128);
        entry->setProperty (projectIdentifiers::type, (i / 128 + i) % numDrumTypes);
        entry->setProperty (projectIdentifiers::name, "Drum " + juce::String (i));
        entries.add (juce::var (entry));
    }

    auto* keyMap = new juce::DynamicObject();
    keyMap->setProperty (projectIdentifiers::id, "1");
    keyMap->setProperty (projectIdentifiers::name, "Long map");
    keyMap->setProperty (projectIdentifiers::data, entries);

    juce::Array<juce::var> keyMaps;
    keyMaps.add (juce::var (keyMap));
    return keyMaps;
}

void keyMapGroupTable (benchmark::State& state)
{
    // The short pass only proves the benchmark runs.
    const auto numEntries = bench::sizeFor ((int) state.range (0), 200);

    Context context;
    MidiMapping mapping (context);
    context.settings.setProperty (projectIdentifiers::keyMaps, makeKeyMaps (numEntries), nullptr);

    for (auto _ : state)
    {
        auto table = mapping.buildGroupTable (1);
        benchmark::DoNotOptimize (table.data());
    }

    state.SetItemsProcessed (state.iterations() * numEntries);
    state.counters["entries"] = numEntries;
    state.counters["ns_per_entry"] = benchmark::Counter ((double) state.iterations() * numEntries * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (keyMapGroupTable)->Arg (1000)->Arg (10000)->Arg (100000)->ArgName ("entries")->Unit (benchmark::kMillisecond);
} // namespace
