#pragma once

#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleFile.h"

#include <juce_core/juce_core.h>

class Context;

/** How the sample pipeline reads and writes the boxes of the project data:
    finds a box by its number and the next empty one, checks whether a file's
    length is a whole number of bars, converts file paths between the form a box
    stores and the absolute form, parses metadata JSON and writes a SampleFile
    into a box.

    Reads the Context's project data and settings tree in place and takes no
    lock: the loader and loop-conversion threads that use it, like the message
    thread, keep concurrent writers of the project data apart themselves.
    Nothing here throws; bad input gives the documented neutral result.
*/
class BoxTools
{
public:
    /** Works on the project data and settings of context, which must outlive
        this. Builds the analyser. Any thread; never fails.
    */
    explicit BoxTools (Context& context);

    /** The box object of a box number inside the project data; writes through
        it change the project.

        Numbers above 512 are slot ids of copies and lead to the box they copy,
        ((n - 1) mod 512) + 1. For a number below 1, a project whose "pages" is
        not 8 arrays of 64 boxes, or a box that is not an object, it gives an
        empty object that belongs to no page, so writes to it change nothing.
        The reference stays valid until the project data is replaced.
    */
    juce::var& getBoxVar (int boxNumber);

    /** The first box after boxNumber (up to 512) whose "type" is 0 (empty), or
        0 when there is none or boxNumber is outside 1 to 511. A box without
        "type" counts as occupied.
    */
    int nextBoxNumber (int boxNumber);

    /** True when duration (seconds) is within 0.01 % of bars whole bars of
        "timeSigNumerator" beats at bpm; false for a non-positive bars or bpm
        or any result that is not a number.
    */
    [[nodiscard]] bool isLengthInBars (int bars, double bpm, double duration) const;

    /** The absolute path of a path as a box stores it. With "relativePaths"
        off, an empty documents folder or an absolute path, the path comes back
        unchanged; otherwise it is resolved against the documents folder, "." and
        ".." applied and "\\" and "/" both taken as separators. A path that
        cannot be resolved here (the folder is no absolute path of this system)
        also comes back unchanged. Allocates.
    */
    juce::String toAbsolutePath (const juce::String& path) const;

    /** The form a box stores a path in. With "relativePaths" off, the path
        unchanged; otherwise its absolute path (see toAbsolutePath) written
        relative to the documents folder with native separators, one ".." per
        level up. It stays absolute when the documents folder is empty or not a
        folder path of this system, and when it shares no more than the root
        (or drive) with that folder. Allocates.
    */
    juce::String toStoredPath (const juce::String& path) const;

    /** The "docFolder" setting, even an empty one; when the settings lack it,
        the user's documents folder (empty when the system cannot tell it).
    */
    juce::String getDocumentsFolder() const;

    /** The object of a JSON metadata text that begins, after leading white
        space, with "{"; a void var for anything else and for text that does
        not parse. Any thread.
    */
    static juce::var parseMetadataJson (const juce::String& text);

    /** Writes file into box boxNumber as box type boxType (5 sample, 6 loop).

        Sets or removes "error", sets "type" and "id", then the file's keys:
        with keepExisting false they overwrite the box's values ("vol" 100,
        "pan" and "out" 0); with keepExisting true the box's "filePath" (when it
        has a non-empty one) is only stored again and every other key is set
        only when the box lacks it. The loop keys ("length", "loop", "group",
        "obpm", "bpm") only for type 6; "key" only when it is not 0. Keys a box
        did not have are appended in a fixed order, which the saved project
        shows. Values outside the keys' ranges (group 1 to 8, colour 0 to 52,
        icon 0 to 325, length and tempos 1 or more) are written as the
        SampleFile defaults. No history entry, event or reload follows.
    */
    void writeSampleToBox (int boxNumber, const SampleFile& file, int boxType, bool keepExisting);

    /** The same write into a given box object (e.g. a worker's copy of a box). */
    void writeSampleToBox (const juce::var& box, const SampleFile& file, int boxType, bool keepExisting);

    /** The owner's file-name analyser, built once with this object and
        immutable afterwards (its const operations may run on any thread).
    */
    const FileNameAnalyser analyser;

private:
    Context* context;

    JUCE_DECLARE_NON_COPYABLE (BoxTools)
};
