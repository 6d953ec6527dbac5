#pragma once

#include "engine/samples/FileNameCategory.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The words of sample file names: key spellings, instrument categories and
    what follows from a category (short label, words dropped from the short
    name, analysis icon, instrument type, loop group, colour).

    Category codes 0 to 106 and the key names end up in boxes, saved projects
    and the media database, so neither the tables nor the order of the
    category rules may change. Several rules are plain substring tests that
    catch longer words ("rid" takes "Grid", "arp" takes "harp"); that is
    intended, because stored values depend on it.

    Pure functions over constant tables: any thread, never fail. Those that
    return texts allocate, so none is for the audio thread.
*/
struct FileNameVocabulary
{
    FileNameVocabulary() = delete;

    static constexpr int numCategories = FileNameCategory::numCodes; ///< codes 0 (none) to 106
    static constexpr int numKeySpellings = 306;
    static constexpr int colourCycle = 14; ///< a category's colour is entry (category % 14)

    /** The 68 canonical key names in code order ("C" .. "B", "Cm" .. "Bm",
        "C7" .. "B7", "Cm7" .. "Bm7"), as KeyCodes names them.
    */
    static juce::StringArray keyNames();

    /** The 306 rows {spelling, canonical key name}: 18 endings ("mn", "mn7",
        "major", ..., "Min7") over the 17 roots, e.g. {"Ebminor7", "Ebm7"}.
    */
    static std::vector<juce::StringArray> keySpellings();

    /** The 16 palette positions of the category colours (only the first 14 are reachable). */
    static const std::array<int, 16>& categoryColours() noexcept;

    /** The 55 category codes of instruments without a pitch. */
    static const std::array<int, 55>& unpitchedCategories() noexcept;

    /** ".wav", ".aif", ".aiff", in the order the short name cuts them off. */
    static juce::StringArray audioExtensions();

    /** The label of a category ("BD", "SN", ...); empty for 0, 92 to 106 and codes outside 0 to 106. */
    static juce::String categoryLabel (int category);

    /** The words removeCategoryWords drops for a category, in order; empty when it has none. */
    static juce::StringArray categoryWords (int category);

    /** The analysis icon of a category; 2 and 52 differ when key is not empty. 0 outside 0 to 106. */
    static int iconForCategory (int category, const juce::String& key) noexcept;

    /** The loop group 1 to 8 of a category; 2 and 52 differ when key is not empty. 1 outside 0 to 106. */
    static int groupForCategory (int category, const juce::String& key) noexcept;

    /** The instrument code (InstrumentCodes) of a category; 0 outside 0 to 106. */
    static int categoryToInstrument (int category) noexcept;

    /** True when the text equals the word, contains "_word_", ends with
        "_word" or begins with "word_" (case-sensitive).
    */
    [[nodiscard]] static bool hasToken (const juce::String& text, const juce::String& word);

    /** The category of a name: the first of the ordered keyword rules that
        holds for the lower-cased text. hasTempo and hasKey say whether the
        file name carried a tempo and a key; some rules depend on them.
        Returns 0 when no rule holds.
    */
    static int detectCategory (const juce::String& text, bool hasTempo, bool hasKey);
};
