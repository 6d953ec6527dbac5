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

    /** Writes a beat compactly: every key that reads as its absent value is left out.

        Beat keys, in order "y", "a", "b", "c", "r", "td", "m", "sn", "sd", "t",
        "s", "q", "v", "w", "st", "sv", each only when its value differs from
        the absent one ("r" and "td" only when true); then "g". Each track, in
        order "n", "v", "e", "u", "w", "f", "mu", "so", "l", "st", "sv", "na",
        each only when it differs from the absent value, then always "d"
        (copied unchanged, [] when missing). Track "e" and "w" are kept
        whenever they hold a valid value other than -1, so an explicit 0 is not
        turned into "absent" (which would mean the beat's swing, or a
        humanisation of -1 to the player). Values are written as read, i.e.
        validated, numbers as ints. A track text is expanded to "n" and a
        run-coded "d"; any other non-object track gives {"d": []}. The beat's
        "e", "u", "id", "z" and "o" are not written.
    */
    static juce::var writeCompact (const juce::var& beat);
};
