#pragma once

#include <juce_core/juce_core.h>

/** The one rule for a "filePath" stored in a box: whether it is absolute, and
    where a relative one points.

    A stored path is absolute when it begins with "/", with a drive ("C:\" or
    "C:/", any letter) or with "\\" (a network share). Anything else is relative
    to the project's folder "docFolder", "." and ".." paths included, and "\" and
    "/" both separate its parts, so paths written on either kind of system
    resolve on both. A ":" inside a name does not make it absolute.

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

        An absolute path is taken as it stands. A relative one is joined to
        docFolder (itself absolute by the same rule), with "." and ".." parts
        applied and either separator accepted. Gives juce::File() for an empty
        path, for a relative path when docFolder is empty or not absolute, and
        for a drive or network path on a system that has no such paths (these
        cannot name a file here).
    */
    static juce::File resolve (const juce::String& stored, const juce::String& docFolder);

    /** The relative form of file against folder, for storing; an empty text when
        the file must stay absolute because the two share no more than the root
        (this system's counterpart of another drive: a chain of ".." up to "/"
        would break as soon as the project moves).
    */
    static juce::String makeRelative (const juce::File& file, const juce::File& folder);

    /** The path with every "\" turned into "/", the form paths are compared and keyed in. */
    static juce::String withForwardSlashes (const juce::String& path);

    /** The text after the last separator of either kind: the file name of a
        path written on any system.
    */
    static juce::String lastPart (const juce::String& path);
};
