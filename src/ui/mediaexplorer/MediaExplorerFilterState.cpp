/*
 * Decides which files of the media explorer pass the filter and how many criteria are active. A
 * Matcher copies the state, splits the search text and prepares the type names once; its matches
 * then tests words, tempo, kind and the remaining criteria in turn and stops at the first that
 * fails. The single-file matches builds a Matcher for each call and runs the same rule.
 */
#include "ui/mediaexplorer/MediaExplorerFilterState.h"

#include "engine/samples/FileNameVocabulary.h"
#include "model/InstrumentCodes.h"

namespace mediaExplorerFilterState
{
namespace
{
// The type name of an instrument code; the label lookup reads an unlisted
// code as "Other", which must not match a search for "other".
juce::String typeNameOfInstrument (int instrument)
{
    return InstrumentCodes::isValidCode (instrument) ? InstrumentCodes::getLabel (instrument) : juce::String ("Unknown");
}

juce::String typeNameOfCategory (int category)
{
    return typeNameOfInstrument (FileNameVocabulary::categoryToInstrument (category)).toLowerCase();
}
} // namespace
} // namespace mediaExplorerFilterState

int MediaExplorerFilterState::countActive() const
{
    // Each bracket adds at most 1: the search "kick", the tempo range 90 to 120 and Loop together
    // give 3.
    return (searchText.isNotEmpty() ? 1 : 0)
         + (bpmFrom > 0 || bpmTo > 0 ? 1 : 0)
         + (loop || oneShot ? 1 : 0)
         + (instrumentType != 0 ? 1 : 0)
         + (key.isNotEmpty() ? 1 : 0)
         + (group != 0 ? 1 : 0);
}

bool MediaExplorerFilterState::isDefault() const
{
    return *this == MediaExplorerFilterState();
}

bool MediaExplorerFilterState::matches (const juce::String& fullPath, const MediaExplorerFileData& record) const
{
    const Matcher matcher (*this);

    if (matcher.showsEverything())
        return true;

    // Without search words the Matcher does not read the name, so cutting it out of the path is
    // skipped.
    return matcher.matches (matcher.needsNames() ? searchNameOf (fullPath) : juce::String(), record);
}

juce::String MediaExplorerFilterState::searchNameOf (const juce::String& fullPath)
{
    if (juce::File::isAbsolutePath (fullPath))
        return juce::File (fullPath).getFileNameWithoutExtension().toLowerCase();

    // juce::File takes only absolute paths; a bare name is cut by the same rule.
    auto name = fullPath.substring (fullPath.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);
    // A dot at position 0 belongs to the name: ".wav" stays whole, while "kick.01.wav" becomes
    // "kick.01".
    const auto dot = name.lastIndexOfChar ('.');
    return (dot > 0 ? name.substring (0, dot) : name).toLowerCase();
}

juce::String MediaExplorerFilterState::searchTypeOf (const MediaExplorerFileData& record)
{
    return record.parsed ? mediaExplorerFilterState::typeNameOfCategory (record.category) : juce::String();
}

bool MediaExplorerFilterState::operator== (const MediaExplorerFilterState& other) const
{
    // Every field has to be compared here. isDefault relies on it, and a field left out could let
    // the Matcher show every file although that field is set.
    return searchText == other.searchText && bpmFrom == other.bpmFrom && bpmTo == other.bpmTo && loop == other.loop
        && oneShot == other.oneShot && instrumentType == other.instrumentType && key == other.key
        && group == other.group;
}

MediaExplorerFilterState::Matcher::Matcher (const MediaExplorerFilterState& state)
    : filter (state),
      everything (state.isDefault())
{
    // Without words the type names stay unbuilt; matches looks a type up only when parts has
    // entries.
    if (state.searchText.isEmpty())
        return;

    // Split at every space; runs of spaces and parts of white space only give no word.
    juce::StringArray words;
    words.addTokens (state.searchText.toLowerCase(), " ", "");

    for (const auto& word : words)
        if (word.trim().isNotEmpty())
            parts.add (word);

    if (parts.isEmpty())
        return;

    categoryTypeNames.reserve ((size_t) FileNameVocabulary::numCategories);

    for (int category = 0; category < FileNameVocabulary::numCategories; ++category)
        categoryTypeNames.push_back (mediaExplorerFilterState::typeNameOfCategory (category));

    otherTypeName = mediaExplorerFilterState::typeNameOfCategory (-1);
}

const juce::String& MediaExplorerFilterState::Matcher::typeNameOf (const MediaExplorerFileData& record) const noexcept
{
    if (! record.parsed)
        return noTypeName;

    // The table's index is the category code, so a negative or too large code must not reach it
    // and takes the name prepared for -1.
    if (record.category >= 0 && record.category < (int) categoryTypeNames.size())
        return categoryTypeNames[(size_t) record.category];

    return otherTypeName;
}

bool MediaExplorerFilterState::Matcher::matches (const juce::String& lowerCaseName,
                                                 const MediaExplorerFileData& record) const
{
    if (everything)
        return true;

    if (! parts.isEmpty())
    {
        const auto& type = typeNameOf (record);

        // Each word may be found in the name or in the type, but none may be missing from both.
        // "808 kick" passes a file named "808_a" whose type name contains "kick".
        for (const auto& part : parts)
            if (! lowerCaseName.contains (part) && ! type.contains (part))
                return false;
    }

    // Tempo limits apply to parsed loops only; one-shots and files not yet parsed pass. Both
    // limits are inclusive: with 90 to 120, a tempo of 120 passes and 121 does not.
    if (record.parsed && record.isLoop)
    {
        if (filter.bpmFrom > 0 && record.bpm < filter.bpmFrom)
            return false;

        if (filter.bpmTo > 0 && record.bpm > filter.bpmTo)
            return false;
    }

    // With both flags set neither kind test rejects a file, the same as with none set. Unlike the
    // tempo and key tests, these also apply to records that are not parsed.
    if (filter.loop && ! filter.oneShot && ! record.isLoop)
        return false;

    if (filter.oneShot && ! filter.loop && record.isLoop)
        return false;

    // A file not yet parsed is not rejected for its type, key or group.
    if (record.parsed)
    {
        if (filter.instrumentType != 0
            && FileNameVocabulary::categoryToInstrument (record.category) != filter.instrumentType)
            return false;

        if (filter.key.isNotEmpty() && record.key != filter.key)
            return false;

        if (filter.group != 0 && record.group != filter.group)
            return false;
    }

    return true;
}
