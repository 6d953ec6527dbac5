#pragma once

#include <juce_core/juce_core.h>

/** Text and path operations of the file-name analysis that need no table.

    Paths are split at "\" and "/" alike, so a Windows path stored in a
    project and a native Linux path give the same folder names. Letters and
    digits are the ASCII ones: names in other scripts pass through unchanged
    and are never split.

    Pure functions: any thread, never fail. They allocate, so none is for the
    audio thread.
*/
struct FileNameText
{
    FileNameText() = delete;

    /** Longest run of digits read as a number: ten or more digits would not
        fit an int, so such a token (e.g. a date stamp) is not a number.
    */
    static constexpr int maxNumberDigits = 9;

    /** Index of the last "\" or "/", or -1. */
    static int lastSeparator (const juce::String& path) noexcept;

    /** The part of the path after its last "\" or "/"; the whole path when it has none. */
    static juce::String fileNameOf (const juce::String& path);

    /** The text before its last "."; the whole text when it has none. */
    static juce::String dropExtension (const juce::String& text);

    /** Replaces " -.()[]:;,!?'" by "_", then "___" and then "__" by "_" (one pass each). */
    static juce::String punctuationToUnderscores (const juce::String& text);

    /** True when every character is an ASCII digit; true for an empty text. */
    [[nodiscard]] static bool isAllDigits (const juce::String& text) noexcept;

    /** True for 1 to 9 ASCII digits: a token that reads as a non-negative int. */
    [[nodiscard]] static bool isNumber (const juce::String& text) noexcept;

    /** "Grandparent_parent" of the file's folders: empty without a separator;
        the folder path itself when it has a single component; the first
        component of a two-level path ("C:" for "C:\x\a.wav", "" for "/x/a.wav").
    */
    static juce::String folderContext (const juce::String& path);

    /** Up to three folder names nearest first, never the path's first
        component, each through punctuationToUnderscores, empty ones left out.
    */
    static juce::StringArray nearestFolderNames (const juce::String& path);

    /** True when the text, lower-cased with "-", "_" and "." read as spaces,
        holds "loop" or "loops" as a whole word ("looped" does not count).
    */
    [[nodiscard]] static bool containsLoopWord (const juce::String& text);

    /** Splits before an upper-case letter that follows a character that is
        not one, once the current part has at least 2 characters:
        "DeepSub" gives "Deep", "Sub"; "ABCd" stays one part.
    */
    static juce::StringArray splitCamelCase (const juce::String& text);

    /** Removes, per word in order, every "<word>s", "<word>es" and "<word>"
        (case-sensitive), then folds "__" twice and drops one trailing "_".
    */
    static juce::String removeWords (const juce::String& text, const juce::StringArray& words);

    /** From the last token backwards, the value of the first all-digit token
        (an empty token counts and reads 0); tokens too long to be a number
        are passed over. 0 when there is none.
    */
    static int lastNumberToken (const juce::StringArray& tokens);

    /** The tokens that do not begin with the decimal text of number (with 0,
        every token beginning with "0" goes).
    */
    static juce::StringArray dropNumberTokens (const juce::StringArray& tokens, int number);
};
