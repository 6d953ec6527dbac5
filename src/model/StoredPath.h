#pragma once

#include <juce_core/juce_core.h>

/** The one rule for a "filePath" stored in a box: whether it is absolute, and
    where a relative one points.

    A stored path is absolute when it begins with a drive ("C:\" or "C:/", any
    letter) or, as this program writes paths on Linux and macOS, with one "/"
    followed by a name. Anything else is relative to the project's folder
    "docFolder", one that begins with "\", "//" or "\\" included (Windows
    paths without a drive, network shares: none names a file here), and "\" and "/" both separate its parts, so
    paths written on either kind of system resolve on both. A ":" inside a name
    does not make it absolute.

    A relative path never leaves its folder: "." parts are dropped, ".." takes
    back the part before it, and a ".." with nothing before it makes the path
    name nothing. A project may come from anywhere, and its paths must not
    reach files outside its own folder.

    Pure functions; any thread. They never fail: what cannot be resolved gives
    juce::File().
*/
struct StoredPath
{
    StoredPath() = delete;

    /** True when the stored text is an absolute path by the rule above; false
        for the empty text. Never allocates.
    */
    [[nodiscard]] static bool isAbsolute (const juce::String& stored) noexcept;

    /** The file a stored path names.

        An absolute path is taken as it stands. A relative one names a file
        inside docFolder (itself absolute by the same rule), with "." and ".."
        parts applied and either separator accepted. Gives juce::File() for an
        empty path, for a relative path that names no part or climbs above
        docFolder, for a relative path when docFolder is empty or not absolute,
        and for a drive path on a system that has no drives (it cannot name a
        file here).
    */
    static juce::File resolve (const juce::String& stored, const juce::String& docFolder);

    /** The relative form of file against folder, for storing; an empty text when
        the file is not inside folder and must stay absolute (resolve() takes
        no path out of its folder).
    */
    static juce::String makeRelative (const juce::File& file, const juce::File& folder);

    /** The path with every "\" turned into "/", the form paths are compared and keyed in. */
    static juce::String withForwardSlashes (const juce::String& path);

    /** The text after the last separator of either kind: the file name of a
        path written on any system.
    */
    static juce::String lastPart (const juce::String& path);
};
