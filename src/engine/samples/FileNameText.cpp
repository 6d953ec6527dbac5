/*
 * Splits paths and names with plain string operations that keep no state. The path functions rest
 * on lastSeparator, which accepts both kinds of slash, and hand folder or file names on as text;
 * the token functions take words that callers have already split at "_". Letters and digits mean
 * ASCII ones here, and words are compared with their case except in the loop test.
 */
#include "engine/samples/FileNameText.h"

namespace
{
bool isAsciiLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool containsWholeWord (const juce::String& text, const juce::String& word)
{
    // A hit inside a longer word does not end the search: in "looper loop" the first hit fails on
    // the "e" after it and the second one counts.
    for (int from = text.indexOf (word); from >= 0; from = text.indexOf (from + 1, word))
    {
        const auto end = from + word.length();
        const bool startOk = from == 0 || ! isAsciiLetterOrDigit (text[from - 1]);
        const bool endOk = end >= text.length() || ! isAsciiLetterOrDigit (text[end]);

        if (startOk && endOk)
            return true;
    }

    return false;
}

juce::String removeAll (const juce::String& text, const juce::String& word)
{
    return word.isEmpty() ? text : text.replace (word, {});
}
} // namespace

int FileNameText::lastSeparator (const juce::String& path) noexcept
{
    // Without any separator both searches give -1, and so does the result. fileNameOf relies on
    // this: -1 + 1 starts at 0 and returns the whole text.
    return juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
}

juce::String FileNameText::fileNameOf (const juce::String& path)
{
    return path.substring (lastSeparator (path) + 1);
}

juce::String FileNameText::dropExtension (const juce::String& text)
{
    // Cuts at the last dot wherever it is, so callers pass a file name and not a path; a dot in a
    // folder name would otherwise cut the path there.
    const auto dot = text.lastIndexOfChar ('.');
    return dot < 0 ? text : text.substring (0, dot);
}

juce::String FileNameText::punctuationToUnderscores (const juce::String& text)
{
    // Both strings must have the same length, as characters are replaced by position; a new
    // character needs another "_". The replacements turn a run of up to four into one, so "Kick -
    // (wet)" gives "Kick_wet_", but a run of five leaves two.
    return text.replaceCharacters (" -.()[]:;,!?'", "_____________")
        .replace ("___", "_")
        .replace ("__", "_");
}

bool FileNameText::isAllDigits (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < '0' || *p > '9')
            return false;

    return true;
}

bool FileNameText::isNumber (const juce::String& text) noexcept
{
    // The empty text needs its own test because isAllDigits accepts it. The limit on digits keeps
    // getIntValue within the range of an int.
    return text.isNotEmpty() && text.length() <= maxNumberDigits && isAllDigits (text);
}

// Joins the names of the grandparent and parent folders: "D:/Packs/Drums/Kicks/a.wav" gives
// "Drums_Kicks". A path without a separator gives an empty text.
juce::String FileNameText::folderContext (const juce::String& path)
{
    const auto last = lastSeparator (path);

    if (last < 0)
        return {};

    const auto dir = path.substring (0, last);
    const auto dirSeparator = lastSeparator (dir);

    if (dirSeparator < 0)
        return dir;

    const auto parent = dir.substring (dirSeparator + 1);
    const auto head = dir.substring (0, dirSeparator);
    const auto headSeparator = lastSeparator (head);

    if (head.isEmpty() || headSeparator < 0)
        return head;

    return head.substring (headSeparator + 1) + "_" + parent;
}

juce::StringArray FileNameText::nearestFolderNames (const juce::String& path)
{
    juce::StringArray names;
    const auto last = lastSeparator (path);

    if (last < 0)
        return names;

    auto rest = path.substring (0, last);

    // Climbs at most three levels. The first part of a path has no separator before it and is not
    // added, so "D:/Drums/Kicks/a.wav" gives "Kicks", then "Drums", but not the drive. An empty
    // name is skipped but still uses up a level.
    for (int i = 0; i < 3; ++i)
    {
        const auto separator = lastSeparator (rest);

        if (separator < 0)
            break;

        const auto name = punctuationToUnderscores (rest.substring (separator + 1));

        if (name.isNotEmpty())
            names.add (name);

        rest = rest.substring (0, separator);
    }

    return names;
}

bool FileNameText::containsLoopWord (const juce::String& text)
{
    const auto words = text.toLowerCase().replaceCharacters ("-_.", "   ");
    // The plural needs its own test, since the "s" after "loop" fails the word boundary. "looper",
    // "loop1" and "drumloop" do not count.
    return containsWholeWord (words, "loop") || containsWholeWord (words, "loops");
}

juce::StringArray FileNameText::splitCamelCase (const juce::String& text)
{
    juce::StringArray parts;
    const auto length = text.length();

    // Handles the empty text too, as the code below reads a first character without checking. The
    // result therefore has at least one part.
    if (length <= 1)
    {
        parts.add (text);
        return parts;
    }

    const auto isUpper = [] (juce::juce_wchar c) { return c >= 'A' && c <= 'Z'; };

    auto p = text.getCharPointer();
    auto partStart = p;
    int partLength = 1;
    auto previous = p.getAndAdvance();

    for (int i = 1; i < length; ++i)
    {
        const auto here = p;
        const auto c = p.getAndAdvance();

        // Cuts before a capital that follows something other than a capital, once the current part
        // has two characters: "DeepKick" gives "Deep" and "Kick", while "DJKick" and "aKick" stay
        // whole.
        if (isUpper (c) && ! isUpper (previous) && partLength >= 2)
        {
            parts.add (juce::String (partStart, here));
            partStart = here;
            // The capital itself is counted by the increment below, so the new part starts with
            // length 1.
            partLength = 0;
        }

        ++partLength;
        previous = c;
    }

    parts.add (juce::String (partStart, p));
    return parts;
}

juce::String FileNameText::removeWords (const juce::String& text, const juce::StringArray& words)
{
    auto result = text;

    for (const auto& word : words)
    {
        if (word.isEmpty())
            continue;

        // The plurals must go before the bare word, or "kicks" would leave an "s". With the word
        // "kick", "deep_kicks_01" becomes "deep__01" and then "deep_01". Words are also removed
        // inside longer ones, so the order of the list can matter.
        result = removeAll (result, word + "s");
        result = removeAll (result, word + "es");
        result = removeAll (result, word);
    }

    result = result.replace ("__", "_").replace ("__", "_");

    if (result.endsWithChar ('_'))
        result = result.dropLastCharacters (1);

    return result;
}

// Searches from the end, so "Kick_12_Deep_3" gives 3. 0 stands for no number as well as for a
// token such as "00". An empty token passes the digit test and gives 0, so empty tokens should be
// removed beforehand.
int FileNameText::lastNumberToken (const juce::StringArray& tokens)
{
    for (int i = tokens.size(); --i >= 0;)
    {
        const auto& token = tokens[i];

        if (isAllDigits (token) && token.length() <= maxNumberDigits)
            return token.getIntValue();
    }

    return 0;
}

juce::StringArray FileNameText::dropNumberTokens (const juce::StringArray& tokens, int number)
{
    // Tokens are compared by how they begin, not by their value: number 12 drops "12" and also
    // "12b".
    const auto prefix = juce::String (number);
    juce::StringArray kept;

    for (const auto& token : tokens)
        if (! token.startsWith (prefix))
            kept.add (token);

    return kept;
}
