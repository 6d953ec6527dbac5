#pragma once

#include <juce_core/juce_core.h>

/** The one rule for a "filePath" stored in a box: whether it is absolute, and
    where it points.

    A stored path is absolute when it begins with a drive ("C:\" or "C:/", any
    letter) or, as this program writes paths on Linux and macOS, with one "/"
    followed by a name. A stored "filePath" is judged on the text as stored,
    as the project's path conversion reads it: "\" becomes "/" only after it.
    A full path handed to the sample loader to load is judged after its "\"
    became "/" (withForwardSlashes first), so "\tmp\x.wav" is "/tmp/x.wav"
    there. Anything else is relative to the project's folder "docFolder",
    one that begins with "\", "//" or "\\" included (Windows paths without a
    drive, network shares: none names a file here), and "\" and "/" both
    separate its parts, so paths written on either kind of system resolve
    on both. A ":" inside a name does not make it absolute.

    Every path is normalised here, before any juce::File is made of it: empty
    and "." parts are dropped and each ".." takes back one real folder. A
    relative path may climb out of its folder ("../one-shots/kick.wav"): a
    project moved together with the sample folders beside it keeps its samples.
    A ".." that would climb above the root of the file system names nothing,
    and so does a text longer than maxPathBytes, which no system call opens.

    Pure functions; any thread. They never fail: what cannot be resolved gives
    juce::File().
*/
struct StoredPath
{
    StoredPath() = delete;

    /** The longest path, in UTF-8 bytes, that is resolved at all: Linux's PATH_MAX. */
    static constexpr int maxPathBytes = 4096;

    /** Why a path over maxPathBytes is refused, for load reports. */
    static constexpr const char* tooLongReason = "the path is longer than 4096 bytes";

    /** True when the stored text is an absolute path by the rule above; false
        for the empty text. Never allocates.
    */
    [[nodiscard]] static bool isAbsolute (const juce::String& stored) noexcept;

    /** True when the text is longer than maxPathBytes in UTF-8. */
    [[nodiscard]] static bool isTooLong (const juce::String& path) noexcept;

    /** The file a stored path names.

        An absolute path is taken as it stands, normalised. A relative one is
        taken from docFolder (itself "/" or absolute by the same rule), with
        "." and ".." parts applied and either separator accepted. Gives
        juce::File() for an empty path, for one that climbs above the root or
        names the root, for a relative path with no part of its own ("." or
        "a/.."), for a relative path when docFolder is neither "/" nor
        absolute, for a text or result longer than maxPathBytes, and for a
        drive path on a system that has no drives (it cannot name a file here).
    */
    static juce::File resolve (const juce::String& stored, const juce::String& docFolder);

    /** The folder a "docFolder" text names, normalised: "/" or an absolute
        path by the rule above; juce::File() for anything else.
    */
    static juce::File resolveFolder (const juce::String& docFolder);

    /** The relative form of file against folder, for storing, with a ".." for
        each folder it climbs. An empty text when the file must stay absolute:
        when it is the folder or above it, when the two share nothing but the
        root of the file system (nor a drive), when its name holds a "\",
        which resolve() would read as a separator, or when the relative form
        would be longer than maxPathBytes.
    */
    static juce::String makeRelative (const juce::File& file, const juce::File& folder);

    /** True when path is absolute and already in the form resolve() gives it:
        a path that may be handed to juce::File as it is.
    */
    [[nodiscard]] static bool isNormalised (const juce::String& path);

    /** Why a box's stored "filePath" value names no file, told before any look
        at the disk: it is no text (a number, a list...) or a text longer than
        maxPathBytes. Empty for any other text and for no value (no file).
    */
    static juce::String refusalOf (const juce::var& value);

    /** A stored "filePath" value as a load report shows it: a text or the JSON
        form of a number or a truth value, cut after 100 characters; empty for
        a list, an object or no value.
    */
    static juce::String shownValue (const juce::var& value);

    /** The path with every "\" turned into "/", the form paths are compared and keyed in. */
    static juce::String withForwardSlashes (const juce::String& path);

    /** The text after the last separator of either kind: the file name of a
        path written on any system.
    */
    static juce::String lastPart (const juce::String& path);
};
