#pragma once

#include <juce_core/juce_core.h>

/** Turns beats from one stored shape into another: a library entry into the
    beat a box carries, and a beat into its compact form for saving and export.

    Both build new objects and deep-copy every value they take, so the result
    shares nothing with the input: editing a loaded beat never changes the
    library. Pure functions; any thread (allocates).
*/
struct BeatConversion
{
    BeatConversion() = delete;

    /** Converts an entry of "defaultBeats" into a box beat.

        The result holds the entry's beat keys "y", "a", "b", "c", "r", "td",
        "m", "e", "u", "w", "s", "q", "v", "t", "sn", "sd", "st" and "sv" where
        present, in that order, then "g". Each track becomes an object with its
        "v", "e", "u", "w", "f", "mu", "so", "l", "st", "sv" and "na" where
        present, then "n" (36 when absent or invalid) and "d". A "d" of 8
        hexadecimal digits, and a 10-digit track text, are run-coded; a list "d"
        is copied unchanged; a missing or malformed "d" becomes []. A track
        element that is neither object nor text becomes a silent track of note 36.
        Anything but an object converts to a beat with an empty "g".
    */
    static juce::var convertLibraryEntry (const juce::var& entry);

    /** Writes a beat compactly: a key is left out only when every reader of
        beats (the editor through BeatKeys, the players, the library) takes it
        as absent, so the written beat, read directly or after
        convertLibraryEntry(), plays and shows as the original does.

        Beat keys, in order "y", "a", "b", "c", "r", "td", "m", "sn", "sd", "t",
        "s", "q", "v", "w", "st", "sv" ("r" and "td" only when true); then "g".
        Each track, in order "n", "v", "e", "u", "w", "f", "mu", "so", "l",
        "st", "sv", "na", then always "d". Texts are written as read, flags as
        true; a number is written as an int when whole, as a double when it has
        a fraction, and as it is when the readers' conversions disagree on it
        (a text such as "1e3"). So values outside BeatKeys' ranges that the
        players still use (a quantization of 12, a velocity of 300) are kept,
        and a track "e" or "w" of 0 is kept (absent means -1 to the players).
        A "d" list is copied unchanged, an 8-digit "d" text and a 10-digit
        track text become a run-coded list with the hits the library reads in
        them, any other "d" is [] and any other non-object track gives
        {"d": []}. The beat's "e", "u", "id", "z" and "o" are not written.
    */
    static juce::var writeCompact (const juce::var& beat);
};
