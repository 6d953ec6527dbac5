#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The bar and half-beat grid the loop editor draws over its waveform:
    bar lines solid, half-beat lines faint, in the theme's grid colour.
    Stateless. Message thread (paints).
*/
struct LoopBarGrid
{
    /** The lines of bars bars of beatsPerBar over area (bars below 1 count as 1). */
    static void paint (juce::Graphics& g, juce::Rectangle<float> area, int bars, int beatsPerBar);
};
