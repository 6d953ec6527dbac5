#pragma once

#include "model/MediaExplorerFileData.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The media explorer's filter settings and the rule that decides, for one
    file and the analysis record the file list holds for it, whether the file
    is shown.

    A plain value: the filter bar edits one, the panel keeps it and the file
    list applies it. instrumentType and group have no control on the bar; they
    count and match like the others once an owner sets them.

    Nothing here touches shared state, so any thread may use its own copy.
    Never fails.
*/
struct MediaExplorerFilterState
{
    juce::String searchText; ///< words that must each occur in the file name or its instrument type
    int bpmFrom = 0; ///< lowest loop tempo shown, 0 when not set
    int bpmTo = 0; ///< highest loop tempo shown, 0 when not set
    bool loop = false; ///< show loops only
    bool oneShot = false; ///< show one-shots only
    int instrumentType = 0; ///< InstrumentCodes code, 0 when not set
    juce::String key; ///< exact key name, empty when not set
    int group = 0; ///< loop group, 0 when not set

    /** The number of active criteria, 0 to 6: the tempo bounds count once
        together, and so do the Loop and One-shot toggles. A search text of
        spaces only counts.
    */
    int countActive() const;

    /** True when every field has its default value, so every file is shown. */
    bool isDefault() const;

    /** The matching rule for one file: fullPath is its full path, record its
        analysis (a default-constructed record when the list has none).
        Convenient for single files; a list filters through a Matcher.
    */
    bool matches (const juce::String& fullPath, const MediaExplorerFileData& record) const;

    /** The lower-case file name without its extension that the search text is
        compared with, cut at the native separator by juce::File's name
        functions: on Linux a name containing "\" stays whole.
    */
    static juce::String searchNameOf (const juce::String& fullPath);

    /** The lower-case instrument-type name the search text is compared with:
        the type of the record's category, "unknown" for a type the instrument
        table does not list, empty for a record that is not parsed.
    */
    static juce::String searchTypeOf (const MediaExplorerFileData& record);

    bool operator== (const MediaExplorerFilterState& other) const;
    bool operator!= (const MediaExplorerFilterState& other) const { return ! operator== (other); }

    /** The rule prepared once for a whole list; see below. */
    class Matcher;
};

/** The rule prepared once for a whole list: the search text split and
    lower-cased, and the type names of every category, so that matching a
    file allocates nothing. Later changes to the state it was built from do
    not reach it.
*/
class MediaExplorerFilterState::Matcher
{
public:
    explicit Matcher (const MediaExplorerFilterState& state);

    /** True when every file passes, so a list may skip the per-file test. */
    bool showsEverything() const noexcept { return everything; }

    /** True when the rule reads the file names at all (a search with words). */
    bool needsNames() const noexcept { return ! parts.isEmpty(); }

    /** The matching rule; lowerCaseName is searchNameOf (the file's full path). Allocates nothing. */
    bool matches (const juce::String& lowerCaseName, const MediaExplorerFileData& record) const;

private:
    const juce::String& typeNameOf (const MediaExplorerFileData& record) const noexcept;

    MediaExplorerFilterState filter;
    bool everything = true;
    juce::StringArray parts;
    std::vector<juce::String> categoryTypeNames; // lower case, by category code
    juce::String otherTypeName; // categories outside the table
    juce::String noTypeName; // records that are not parsed
};
