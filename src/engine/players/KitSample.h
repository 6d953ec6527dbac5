#pragma once

#include <juce_core/juce_core.h>

/** One one-shot of the built-in drum kit: its General MIDI percussion note,
    names, family and the Ogg Vorbis file it sounds from.
*/
struct KitSample
{
    juce::String longName;      ///< full instrument name, also the sampler sound's name
    juce::String shortName;     ///< abbreviation of at most 5 characters
    int midiNote = 0;           ///< General MIDI percussion note
    double releaseTime = 1.0;   ///< release of the sampler sound, in seconds
    juce::MemoryBlock oggData;  ///< the complete Ogg Vorbis file
    juce::String category;      ///< instrument family
};
