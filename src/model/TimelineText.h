#pragma once

#include <juce_core/juce_core.h>

/** Text helpers of the arrangement: the multi-line labels drawn inside clips
    and the tokeniser that the file-name analysis shares.

    Lengths count characters (code points), never bytes, so names in any script
    wrap the same way. Pure functions; any thread; they allocate, so not for
    the audio thread. Nothing here fails.
*/
struct TimelineText
{
    TimelineText() = delete;

    /** The label of a clip: the name split at spaces, short neighbours joined,
        long words cut after 5 characters, lines joined with "\n".
        "Box empty" gives "Box\nempty".
    */
    static juce::String wrapLabelText (const juce::String& text);

    /** Joins a word with the next one (one space between) when both together
        have fewer than 5 characters; the joined pair is not joined again in the
        same pass.
    */
    static juce::StringArray joinShortWords (const juce::StringArray& words);

    /** Cuts every word of 6 or more characters into its first 5 characters and the rest. */
    static juce::StringArray splitLongWords (const juce::StringArray& words);

    /** Tokens of a text split at any of the break characters, with '"' as the
        quote character: quoted text is not split, quotes stay in the tokens,
        consecutive break characters give empty tokens, an empty text gives none.
    */
    static juce::StringArray splitTokens (const juce::String& text, const juce::String& breakCharacters);

    static constexpr int joinBelowLength = 5;
    static constexpr int longWordLength = 6;
};
