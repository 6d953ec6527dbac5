#pragma once

#include <juce_core/juce_core.h>

/** One entry of the icon table: a named vector icon.

    The entry refers to its outline and does not own it: the stream is a
    constant array compiled into the program. Plain data; any thread may read
    it.
*/
struct IconInfo
{
    /** The outline as a JUCE path stream (juce::Path::loadPathFromData reads
        it), ending with "e" and two zero bytes; "" for a placeholder. */
    const char* pathData = "";

    /** Bytes of pathData, the two closing zero bytes included; 0 for a placeholder. */
    juce::uint64 pathDataSize = 0;

    /** Display name, e.g. "Hi-Hat Closed". */
    juce::String name;

    /** Search words: lower-case ASCII words separated by single spaces. */
    juce::String keywords;
};
