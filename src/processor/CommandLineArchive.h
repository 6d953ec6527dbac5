#pragma once

#include <juce_core/juce_core.h>

/** The project archive handed over on a stand-alone program's command line,
    and those it refuses for their names.

    JUCE keeps the command line's bytes as they are: a path that is not
    strict UTF-8 would be shown and stored as another name, so it is never
    opened, and the user is told why.

    Pure but for looking at the files; any thread.
*/
struct CommandLineArchive
{
    /** The first parameter that names an existing file (not a folder) with the
        extension ".krv" in any case, by a strict UTF-8 path; juce::File() when
        none does.
    */
    juce::File archive;

    /** The parameters before it that would have been taken but for their
        paths, which are not strict UTF-8, as given.
    */
    juce::StringArray unreadable;

    /** Reads the parameters (without the program path). */
    [[nodiscard]] static CommandLineArchive find (const juce::StringArray& parameters);

    /** What the refusalTitle alert says of the unreadable paths: each shown
        as safe text. Empty when there are none.
    */
    [[nodiscard]] juce::String refusalMessage() const;

    /** The title the project's Open gives a file it cannot load. */
    static constexpr const char* refusalTitle = "File Loading Error";
};
