#pragma once

#include "engine/players/KitSample.h"

#include <vector>

/** A named list of kit samples. */
struct SamplePack
{
    std::vector<KitSample> kitSamples;
    juce::String packName;
};

/** The built-in kit, "Default sample pack": 47 one-shots for the General MIDI
    percussion notes 35 to 81, in note order. Built once, on first use; lives
    until exit.
*/
const SamplePack& defaultKit();
