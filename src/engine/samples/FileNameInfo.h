#pragma once

#include <juce_core/juce_core.h>

/** What a sample's file name and folders say about it: the result of
    FileNameAnalyser::analyse. A plain value owned by the caller; copy it
    freely between threads.
*/
struct FileNameInfo
{
    int tempo = 0;       ///< tempo written in the name, 0 when none (40 to 200 otherwise)
    int category = 0;    ///< instrument category code 0 to 106, 0 when none was found
    juce::String key;    ///< canonical key name ("Am", "F#7", ...), empty when none
    juce::String name;   ///< short display name of at most 10 characters (unless a 9-digit number suffix is longer)
    int colour = 0;      ///< palette position of the category's colour
    int icon = 0;        ///< analysis icon of the category
    int group = 1;       ///< loop group 1 to 8 of the category
    bool isLoop = false; ///< the file is taken for a loop
};
