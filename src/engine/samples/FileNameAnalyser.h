#pragma once

#include "engine/samples/FileNameInfo.h"
#include "engine/samples/FileNameTempo.h"
#include "engine/samples/FileNameText.h"
#include "engine/samples/FileNameVocabulary.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Reads what a sample's path says about it, without opening the file: the
    tempo and key written in the name, an instrument category from the name
    or its folders, and the short name, colour, icon and loop group that
    follow, plus whether the file is a loop.

    Every owner (loader, sample tools, box tools, editors, media explorer)
    builds one together with itself and keeps it: the constructor builds the
    key tables, which is too much for every call. Afterwards the analyser is
    immutable, so its const operations may run on any thread, even
    concurrently. Nothing fails: every input, empty or odd, gives a result.
    Operations allocate; none is for the audio thread.

    Paths may use "\" or "/" as separators (Windows paths stored in projects,
    native paths on Linux) with the same results. The operations that need no
    table live in FileNameText, FileNameTempo and FileNameVocabulary; the
    members of the same names here forward to them so that owners need only
    their analyser.
*/
class FileNameAnalyser
{
public:
    /** Builds the key tables; about 700 strings. Any thread; never fails. */
    FileNameAnalyser();

    static constexpr int maxNameLength = 10;
    static constexpr int minTempo = FileNameTempo::minTempo;
    static constexpr int maxTempo = FileNameTempo::maxTempo;
    static constexpr int defaultTempo = FileNameTempo::defaultTempo;

    /** Analyses a full path; the hint (e.g. the project tempo) only decides
        between several numbers in the name.
    */
    FileNameInfo analyse (const juce::String& path, int tempoHint) const;

    /** The first canonical key name written as "_name_" in the text, else the
        first spelling written as "_spelling_" (the spelling itself is
        returned), else empty. Case-sensitive; table order, not position,
        decides between several.
    */
    juce::String findKeyToken (const juce::String& text) const;

    /** The canonical key name of a spelling ("Ebminor7" gives "Ebm7"); any
        other token is returned unchanged.
    */
    juce::String normaliseKeySpelling (const juce::String& token) const;

    /** The name as words joined by "_": camel case and letter/digit
        boundaries split, the tempo and "bpm" taken out of the input text
        when the tempo occurs there (tempo 0: never), the first "(...)" cut,
        "loop", "loops", "loopcloud", "media", "oneshot" and "various"
        removed, an audio extension and the outer "_" dropped.
    */
    juce::String cleanName (const juce::String& text, int tempo) const;

    /** removeWords with the category's word list; unchanged for a category without one. */
    juce::String removeCategoryWords (const juce::String& text, int category) const;

    /** cleanName of folderContext of the path with tempo 0; empty for an empty path. */
    juce::String folderText (const juce::String& path) const;

    /** The tokens without empty ones and without canonical key names. */
    juce::StringArray dropKeyTokens (const juce::StringArray& tokens) const;

    /** True when the category is one of the unpitched instruments. */
    [[nodiscard]] bool isUnpitchedCategory (int category) const;

    /** The 68 canonical key names in code order. */
    const juce::StringArray& getKeyNames() const noexcept { return keyNames; }

    /** The 306 rows {spelling, canonical key name}. */
    const std::vector<juce::StringArray>& getKeySpellings() const noexcept { return keySpellings; }

    const juce::StringArray& getAudioExtensions() const noexcept { return audioExtensions; }
    const juce::Array<int>& getCategoryColours() const noexcept { return categoryColours; }
    const juce::Array<int>& getUnpitchedCategories() const noexcept { return unpitchedCategories; }

    //==============================================================================
    // Table-free operations, see FileNameVocabulary, FileNameText and FileNameTempo.

    int detectCategory (const juce::String& text, bool hasTempo, bool hasKey) const { return FileNameVocabulary::detectCategory (text, hasTempo, hasKey); }
    [[nodiscard]] bool hasToken (const juce::String& text, const juce::String& word) const { return FileNameVocabulary::hasToken (text, word); }
    juce::String categoryLabel (int category) const { return FileNameVocabulary::categoryLabel (category); }
    int categoryToInstrument (int category) const noexcept { return FileNameVocabulary::categoryToInstrument (category); }
    int iconForCategory (int category, const juce::String& key) const noexcept { return FileNameVocabulary::iconForCategory (category, key); }
    int groupForCategory (int category, const juce::String& key) const noexcept { return FileNameVocabulary::groupForCategory (category, key); }

    juce::String removeWords (const juce::String& text, const juce::StringArray& words) const { return FileNameText::removeWords (text, words); }
    juce::String folderContext (const juce::String& path) const { return FileNameText::folderContext (path); }
    juce::StringArray nearestFolderNames (const juce::String& path) const { return FileNameText::nearestFolderNames (path); }
    [[nodiscard]] bool containsLoopWord (const juce::String& text) const { return FileNameText::containsLoopWord (text); }
    juce::StringArray splitCamelCase (const juce::String& text) const { return FileNameText::splitCamelCase (text); }
    int lastNumberToken (const juce::StringArray& tokens) const { return FileNameText::lastNumberToken (tokens); }
    juce::StringArray dropNumberTokens (const juce::StringArray& tokens, int number) const { return FileNameText::dropNumberTokens (tokens, number); }
    juce::String dropExtension (const juce::String& text) const { return FileNameText::dropExtension (text); }
    juce::String punctuationToUnderscores (const juce::String& text) const { return FileNameText::punctuationToUnderscores (text); }
    [[nodiscard]] bool isAllDigits (const juce::String& text) const noexcept { return FileNameText::isAllDigits (text); }

    int parseTempoFromName (const juce::String& path, int hint) const { return FileNameTempo::parseTempoFromName (path, hint); }
    int tempoBeforeBpmMarker (const juce::String& text, const juce::String& marker) const { return FileNameTempo::tempoBeforeBpmMarker (text, marker); }
    double guessTempoFromLength (double durationSeconds) const { return FileNameTempo::guessTempoFromLength (durationSeconds); }
    double resolveTempo (const juce::String& path, int givenTempo, int fallbackTempo, double durationSeconds) const
    {
        return FileNameTempo::resolveTempo (path, givenTempo, fallbackTempo, durationSeconds);
    }

private:
    juce::StringArray keyNames;
    std::vector<juce::StringArray> keySpellings;
    juce::Array<int> unpitchedCategories;
    juce::StringArray audioExtensions;
    juce::Array<int> categoryColours;

    // "_name_" and "_spelling_", built once: findKeyToken runs twice per file.
    juce::StringArray keyNeedles;
    juce::StringArray spellingNeedles;

    JUCE_LEAK_DETECTOR (FileNameAnalyser)
};
