/*
 * Converts between tempo, bars and seconds for the loop editor with plain arithmetic on the
 * arguments; barsOfAudio rounds to whole bars and hands the count to snapBars before returning it.
 */
#include "ui/boxes/LoopTempo.h"

#include "model/VarReader.h"

#include <cmath>
#include <limits>
#include <utility>

const std::array<LoopTempo::Source, 5> LoopTempo::sources { {
    { "Auto L", "Set BPM based on sample length" },
    { "Auto A", "Set BPM based on acidized metadata" },
    { "Auto D", "Automatic Set BPM using default algorithm" },
    { "Auto P", "Set BPM to project BPM" },
    { "Auto I", "Set BPM to initial loaded value" },
} };

std::optional<double> LoopTempo::readTempo (const juce::var& box, const juce::Identifier& key)
{
    // Beyond an int is no tempo, as the loop player reads the box.
    const auto value = VarReader::readNumber (box, key);
    return value.has_value() && *value > 0.0 && *value <= (double) std::numeric_limits<int>::max() ? value : std::nullopt;
}

juce::String LoopTempo::tempoText (double bpm)
{
    if (std::floor (bpm) == bpm && std::abs (bpm) < 1.0e6)
        return juce::String ((int) bpm);

    return juce::String (bpm);
}

double LoopTempo::sourceValue (double value)
{
    return std::isfinite (value) && value <= 999.0 ? value : 0.0;
}

int LoopTempo::snapBars (int bars)
{
    if (bars < 2)
        bars = 1;

    // No target is itself a source, so a count moves at most once: 17 becomes 16 and stays there.
    for (const auto& [from, to] : { std::pair { 5, 4 }, { 3, 2 }, { 9, 8 }, { 13, 12 }, { 17, 16 } })
        if (bars == from)
            bars = to;

    return bars;
}

int LoopTempo::barsOfAudio (double seconds, int bpm, int beatsPerBar)
{
    // At 120 bpm with 4 beats a bar lasts 2 seconds, so 9.8 seconds round to 5 bars and snap to 4.
    return snapBars (juce::roundToInt (seconds / ((60.0 / bpm) * beatsPerBar)));
}

double LoopTempo::barsSeconds (int bars, int beatsPerBar, double bpm)
{
    return bpm > 0.0 ? bars * beatsPerBar * 60.0 / bpm : 0.0;
}

int LoopTempo::playEndFrame (bool lengthMatchesBars, double expectedSeconds, double duration, double length)
{
    if (lengthMatchesBars || duration <= expectedSeconds || duration <= 0.0)
        return 0;

    // With 8 seconds expected of 10 seconds in 441000 frames, the end is frame 352800.
    return juce::roundToInt (expectedSeconds / duration * length);
}
