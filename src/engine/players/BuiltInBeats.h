#pragma once

#include <juce_core/juce_core.h>

/** The beats the library ships with: 102 drum patterns in their fixed
    built-in order (the order gives their library ids 0 to 101).

    Most beats keep the older library forms: whole tracks as 10-digit
    hexadecimal texts (note, then a 32-step mask), or track objects whose "d"
    is an 8-digit mask text. A few carry run-coded step lists; two of those
    mark it with "z" 2. No beat has an "id" or an "m".

    Pure functions; any thread (allocates).
*/
struct BuiltInBeats
{
    BuiltInBeats() = delete;

    static constexpr int numBeats = 102;

    /** A new array of the 102 built-in beats. Every call builds fresh objects,
        so the caller may change them (the library writes ids into its copy).
        Never fails.
    */
    static juce::var create();
};
