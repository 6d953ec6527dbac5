/*
 * Reads a path in stages, each working on what the one before left over. analyse reads the tempo
 * and the key from the file name first and takes them out, so that the words that remain decide
 * the category and then the short name. Folders come in where the name is silent or says only
 * drums or percussion. The constructor fills the key tables and needles that the lookups share;
 * after that nothing changes them. cleanName prepares both the file name and the folder text, so a
 * change there affects both.
 */
#include "engine/samples/FileNameAnalyser.h"

#include "model/TimelineText.h"

namespace
{
bool isAsciiLetter (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// Underscores go first, then white space, so "_ Kick_" becomes "Kick". An underscore behind an
// outer space stays.
juce::String trimUnderscoresAndSpace (const juce::String& text)
{
    return text.trimCharactersAtStart ("_").trimCharactersAtEnd ("_").trim();
}

// "Kick01" gives "Kick_01", "808kick" gives "808_kick".
juce::String separateLettersFromDigits (const juce::String& text)
{
    juce::String result;
    // An underscore is added only in front of an ASCII character, so the result has at most twice
    // the bytes of the input.
    result.preallocateBytes (text.getNumBytesAsUTF8() * 2 + 1);
    juce::juce_wchar previous = 0;
    bool first = true;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Only a change between an ASCII letter and an ASCII digit gets a separator; punctuation
        // and other letters count as neither, so "a_1" stays as it is.
        if (! first && ((isAsciiDigit (c) && isAsciiLetter (previous)) || (isAsciiLetter (c) && isAsciiDigit (previous))))
            result << '_';

        result << juce::String::charToString (c);
        previous = c;
        first = false;
    }

    return result;
}

using C = FileNameCategory;

/** Drums and percussion: a name that says only this may take a folder's category. */
bool isGenericCategory (int category) noexcept
{
    return category == C::none || category == C::drums || category == C::percussion;
}

bool takesFolderCategory (int nameCategory, int folderCategory) noexcept
{
    // A generic name category (drums, percussion) gives way to a more precise
    // folder, but not to one that is just as generic.
    const auto generic = folderCategory == C::none || folderCategory == C::drums || folderCategory == C::percussion
                      || folderCategory == C::music;

    // A name without a category takes whatever the folder gives, even drums or music. With drums
    // in the name a kick folder wins, but a percussion or bass folder does not; with percussion in
    // the name a bass folder does win. Any other category of the name stays.
    switch (nameCategory)
    {
        case C::none:       return folderCategory != C::none;
        case C::drums:      return ! generic && folderCategory != C::bass;
        case C::percussion: return ! generic;
        default:            return false;
    }
}
} // namespace

FileNameAnalyser::FileNameAnalyser()
    : keyNames (FileNameVocabulary::keyNames()),
      keySpellings (FileNameVocabulary::keySpellings()),
      audioExtensions (FileNameVocabulary::audioExtensions())
{
    for (auto code : FileNameVocabulary::unpitchedCategories())
        unpitchedCategories.add (code);

    for (auto colour : FileNameVocabulary::categoryColours())
        categoryColours.add (colour);

    // Needle i belongs to row i of its table, because findKeyToken uses the needle's index to look
    // up the name. Both lists must be filled in table order without skipping a row.
    keyNeedles.ensureStorageAllocated (keyNames.size());

    for (const auto& name : keyNames)
        keyNeedles.add ("_" + name + "_");

    spellingNeedles.ensureStorageAllocated ((int) keySpellings.size());

    for (const auto& row : keySpellings)
        spellingNeedles.add ("_" + row[0] + "_");
}

// The order of the steps matters: the key and tempo must be known before cleaning, and the
// category before its own words can be removed from the tokens.
FileNameInfo FileNameAnalyser::analyse (const juce::String& path, int tempoHint) const
{
    FileNameInfo info;

    // 1. Names.
    const auto stem = FileNameText::dropExtension (FileNameText::fileNameOf (path)) + "_";
    // The "_" added to the stem closes its last word, so a key at the end, as in "Pad_Am", is
    // found by the needle "_Am_".
    const auto normalised = stem.replaceCharacters (" -.", "___");

    // 2. Tempo. Only the first reading decides the category rules and the loop flag.
    const auto firstTempo = FileNameTempo::parseTempoFromName (path, tempoHint);
    const bool hasTempo = firstTempo > 0;
    auto tempo = firstTempo;

    if (tempo == 0 && stem.containsChar ('.'))
    {
        const auto dotted = FileNameText::punctuationToUnderscores (stem.replaceCharacter ('.', '_')).toLowerCase();
        tempo = FileNameTempo::tempoBeforeBpmMarker (dotted, "_bpm_");

        if (tempo == 0)
            tempo = FileNameTempo::tempoBeforeBpmMarker (dotted, "bpm_");
    }

    // 3. Key: a longer second find ("Cm7" after "C") replaces the first.
    auto keyToken = findKeyToken (normalised);
    auto key = keyToken.isNotEmpty() ? normaliseKeySpelling (keyToken) : juce::String();
    // The search runs again with the first find removed, since table order may have returned a
    // short key before a longer one.
    const auto secondToken = findKeyToken (normalised.replace ("_" + keyToken + "_", "_"));

    if (secondToken.isNotEmpty() && secondToken.length() > keyToken.length())
    {
        keyToken = secondToken;
        key = normaliseKeySpelling (secondToken);
    }

    const bool hasKey = key.isNotEmpty();
    // The token as written is removed, not its canonical spelling, which may not occur in the
    // name. One "_" stays behind to keep the neighbouring words apart.
    const auto remainder = normalised.replace ("_" + keyToken + "_", "_");

    // 4. and 5. Category from the cleaned name.
    const auto cleaned = cleanName (remainder, tempo);
    auto category = detectCategory (cleaned, hasTempo, hasKey);

    // 6. Folder refinement.
    if (isGenericCategory (category))
    {
        // Folders come nearest first and the first acceptable one ends the search, so a close
        // folder beats those further up.
        for (const auto& folder : FileNameText::nearestFolderNames (path))
        {
            // A comparison folder holds both instruments; it says nothing about this file.
            if (folder.contains ("bass_vs_kick"))
                continue;

            const auto folderCategory = detectCategory (folder, hasTempo, false);

            if (takesFolderCategory (category, folderCategory))
            {
                category = folderCategory;
                break;
            }
        }
    }

    // 7. and 8. Tokens of the name without the category's own words.
    auto tokens = TimelineText::splitTokens (removeCategoryWords (cleaned, category), "_");

    // Other spellings become canonical here because dropKeyTokens knows only the canonical names.
    for (auto& token : tokens)
        token = normaliseKeySpelling (token);

    // 9. Category from the folder text.
    if (category == C::none)
    {
        // This comes after the tokens are made, so a category found here takes no words out of the
        // short name.
        category = detectCategory (folderText (path), hasTempo, false);

        // A key without an instrument: some melodic music.
        if (category == C::none && hasKey)
            category = C::music;
    }

    // 10. Name tokens: a leading number moves to the end, the number becomes the suffix.
    auto filtered = dropKeyTokens (tokens);
    // dropKeyTokens has already removed empty tokens. That matters, as an empty last token would
    // pass as digits and give 0 here.
    const auto number = FileNameText::lastNumberToken (filtered);

    if (filtered.size() > 1 && FileNameText::isAllDigits (filtered[0]))
        filtered.move (0, filtered.size() - 1);

    const auto nameTokens = FileNameText::dropNumberTokens (filtered, number);

    // 11. Short name.
    juce::String prefix;
    const auto label = categoryLabel (category);

    if (label.isNotEmpty())
        prefix << label << ' ';

    if (key.isNotEmpty())
        prefix << key << ' ';

    for (const auto& token : nameTokens)
        if (token.isNotEmpty())
            prefix << token.substring (0, 4) << ' ';

    const auto suffix = number > 0 ? " " + juce::String (number) : juce::String();
    // The suffix is kept whole and the prefix gets the rest. Label "BD", token "Deep" and number
    // 12 give the suffix " 12" and 10 - 3 = 7 characters of prefix, so the name is "BD Deep 12".
    // With the key "Am" the prefix is cut to "BD Am D". A nine-digit number leaves no room for a
    // prefix.
    const auto prefixLength = maxNameLength - suffix.length();
    info.name = (prefixLength > 0 ? prefix.substring (0, prefixLength).trim() : juce::String()) + suffix;

    // 12. Values of the final category.
    const auto colourIndex = category % FileNameVocabulary::colourCycle;
    info.colour = juce::isPositiveAndBelow (colourIndex, categoryColours.size()) ? categoryColours.getUnchecked (colourIndex) : 0;
    info.icon = iconForCategory (category, key);
    info.group = groupForCategory (category, key);

    // 13. Loop flag.
    info.isLoop = hasTempo || FileNameText::containsLoopWord (stem);

    if (! info.isLoop)
        for (const auto& folder : FileNameText::nearestFolderNames (path))
            if (FileNameText::containsLoopWord (folder))
                info.isLoop = true;

    info.tempo = tempo;
    info.category = category;
    info.key = key;
    return info;
}

// Canonical names are tried before spellings. A spelling is returned as written so that the caller
// can cut that exact text out of the name before normalising it.
juce::String FileNameAnalyser::findKeyToken (const juce::String& text) const
{
    for (int i = 0; i < keyNeedles.size(); ++i)
        if (text.contains (keyNeedles[i]))
            return keyNames[i];

    for (int i = 0; i < spellingNeedles.size(); ++i)
        if (text.contains (spellingNeedles[i]))
            return keySpellings[(size_t) i][0];

    return {};
}

// Compares whole tokens, case included, and the first matching row wins. An unknown token comes
// back unchanged, so ordinary words can be passed through as well.
juce::String FileNameAnalyser::normaliseKeySpelling (const juce::String& token) const
{
    for (const auto& row : keySpellings)
        if (row[0] == token)
            return row[1];

    return token;
}

juce::String FileNameAnalyser::cleanName (const juce::String& text, int tempo) const
{
    juce::String result;

    for (const auto& part : FileNameText::splitCamelCase (text))
        result << separateLettersFromDigits (trimUnderscoresAndSpace (part)) << '_';

    result = trimUnderscoresAndSpace (result);

    // A tempo in the name goes with its "bpm", taken out of the input text as written.
    if (tempo != 0)
    {
        const juce::String tempoText (tempo);

        // A tempo may come from a folder and be absent from the text; then the split result above
        // stays. Otherwise the work starts again from the input, without the camel-case and digit
        // splits: "DeepKick_140bpm_" ends as "DeepKick".
        if (text.contains (tempoText))
            result = text.replace (tempoText, {}, true).replace ("bpm", {}, true);
    }

    const auto open = result.indexOfChar ('(');
    const auto close = result.indexOfChar (')');

    // Only the first "(" and first ")" count, and only in that order. "Kick_(wet)_01" becomes
    // "Kick__01", and the double "_" is joined further down.
    if (open >= 0 && close >= 0 && open < close)
        result = result.substring (0, open) + result.substring (close + 1);

    result = result.replace (" ", "_").replace ("-", "_");

    // Longer words must come before "loop": removing "loop" first would leave "s" of "loops" and
    // "cloud" of "loopcloud". Case is ignored, and the words are also removed inside longer ones.
    for (auto* word : { "loopcloud", "loops", "loop", "media", "oneshot", "various" })
        result = result.replace (word, {}, true);

    // Each pass halves a run of underscores, rounding up, so three passes bring a run of up to
    // eight down to one.
    result = result.replace ("__", "_").replace ("__", "_").replace ("__", "_");

    for (const auto& extension : audioExtensions)
        if (result.endsWith (extension))
            result = result.dropLastCharacters (extension.length());

    if (result.endsWithChar ('_'))
        result = result.dropLastCharacters (1);

    if (result.startsWithChar ('_'))
        result = result.substring (1);

    return result;
}

// Without a word list the text comes back untouched, so the joining of double underscores in
// removeWords does not happen either.
juce::String FileNameAnalyser::removeCategoryWords (const juce::String& text, int category) const
{
    const auto words = FileNameVocabulary::categoryWords (category);
    return words.isEmpty() ? text : FileNameText::removeWords (text, words);
}

juce::String FileNameAnalyser::folderText (const juce::String& path) const
{
    // Tempo 0 keeps cleanName from taking any number out of the folder names.
    return path.isEmpty() ? juce::String() : cleanName (FileNameText::folderContext (path), 0);
}

juce::StringArray FileNameAnalyser::dropKeyTokens (const juce::StringArray& tokens) const
{
    juce::StringArray kept;

    // Matches only canonical names, case included, so callers normalise the tokens first.
    for (const auto& token : tokens)
        if (token.isNotEmpty() && ! keyNames.contains (token))
            kept.add (token);

    return kept;
}

bool FileNameAnalyser::isUnpitchedCategory (int category) const
{
    return unpitchedCategories.contains (category);
}
