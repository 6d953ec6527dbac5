#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

/** The project state document: an XML element "saveData" whose attributes
    hold the project data as JSON text, the format number and the project
    settings. Built and read here; the processor applies the result.

    Documents are outside input: a DOCTYPE, text that is not XML and a "data"
    that is not a project are refused whole, and the values of an accepted
    document are brought into their valid ranges before anything uses them.

    Pure functions of their arguments; any thread (the program calls them on
    the message thread).
*/
struct ProjectDocument
{
    ProjectDocument() = delete;

    /** An accepted document: its attributes as a tree (values as text, the
        way juce::ValueTree::fromXml reads them) and, when it had "data", the
        validated project data.
    */
    struct Parsed
    {
        juce::ValueTree attributes;
        juce::var data;
        bool hasData = false;
    };

    /** The document text for data and the keys of settings that appear in
        keys, in that order: the XML declaration, a blank line, "saveData"
        with "data" (multi-line JSON), "version" 1 and the keys, wrapped after
        60 columns, CRLF line ends. Empty only when no XML could be made.
    */
    static juce::String serialise (const juce::var& data, const juce::ValueTree& settings,
                                   const std::vector<juce::Identifier>& keys);

    /** Reads a document through XmlInput. Nothing when XmlInput refuses it
        (a DOCTYPE, a nested element, not XML of one element), or it has a
        "data" that JsonInput refuses (nested more than 64 levels, among
        others) or that is not 8 pages of 64 box objects. The data's box
        values are validated (see sanitiseBoxes).
    */
    [[nodiscard]] static std::optional<Parsed> parse (const juce::String& text);

    /** True for an object whose "pages" holds 8 arrays of 64 objects. */
    [[nodiscard]] static bool isProjectData (const juce::var& data);

    /** Brings the box values of data into range in place: "group" 0-8 for
        note, beat and stop boxes (0 is their "All") and 1-8 for the others,
        "color" 0-52, "icon" and "iconNo" 0-325, "out" 0-15 and "no" 0-127
        clamped; a "length" below 1 becomes 1; a non-positive "tempoRatio",
        "stretch" or "obpm" is removed. Keys that are absent stay absent, and
        keys that are null stay null (readers take both as absent).
    */
    static void sanitiseBoxes (juce::var& data);

    /** Brings applied settings into range in place: "pageNo" clamped to 0-7;
        "bpm", "timeSigNumerator", "timeSigDenominator" and "minTimelineLen"
        below 1 take their defaults, as does a "bpm" beyond an int; negative
        "timelineStart" and "timelineEnd" become 0. Absent keys stay absent.
    */
    static void sanitiseSettings (juce::ValueTree& settings);

    /** True for a plain file name: not empty, no "/" or "\", not "." or "..". */
    [[nodiscard]] static bool isBareFileName (const juce::String& name);
};
