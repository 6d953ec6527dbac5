// A pad press on the device is handled on the audio thread and reads a few keys
// of one box; this measures that lookup through the identifier constants.
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace ids = projectIdentifiers;

namespace
{
juce::var makeLoopBox()
{
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : std::initializer_list<std::pair<juce::Identifier, juce::var>> {
             { ids::type, 6 }, { ids::color, 12 }, { ids::out, 0 }, { ids::filePath, "/music/loop.wav" },
             { ids::name, "Loop" }, { ids::icon, 3 }, { ids::vol, 100 }, { ids::pan, 0 }, { ids::group, 2 },
             { ids::loop, true }, { ids::length, 4 }, { ids::bpm, 120 }, { ids::obpm, 100 }, { ids::id, 17 } })
        object->setProperty (key, value);
    return juce::var (object);
}

void padPressKeyReads (benchmark::State& state)
{
    const auto box = makeLoopBox();

    for (auto _ : state)
    {
        int sum = (int) box[ids::type] + (int) box[ids::group] + (int) box[ids::bpm];
        sum += box[ids::loop] ? 1 : 0;
        sum += box[ids::choke].size();
        sum += box[ids::filePath].toString().length();
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (padPressKeyReads);

void identifierFromText (benchmark::State& state)
{
    // What every lookup would cost without the constants: interning the text.
    for (auto _ : state)
    {
        juce::Identifier key ("group");
        benchmark::DoNotOptimize (key);
    }
}
BENCHMARK (identifierFromText);
} // namespace
