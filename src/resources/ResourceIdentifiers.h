#pragma once

#include <juce_core/juce_core.h>

/** The one naming rule of the embedded resource files: the C++ identifier of
    a file's array, made from the file's name.

    The bundle generator names every entry through this function at build
    time; nothing maps names to resources at run time.
*/
struct ResourceIdentifiers
{
    ResourceIdentifiers() = delete;

    /** The identifier of a file called fileName (a name, not a path): ASCII
        letters, digits and underscores stay, each space and dot becomes an
        underscore, every other character is dropped, and a result that starts
        with a digit (or is empty) gets an underscore in front.

        taken holds the identifiers already given; when the result is among
        them, the smallest number from 2 up that makes it new is appended. The
        result is added to taken. Pure; any thread.
    */
    static juce::String fromFileName (const juce::String& fileName, juce::StringArray& taken);
};
