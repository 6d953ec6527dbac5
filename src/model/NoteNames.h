#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** How the program names MIDI notes: the pitch class ("C" to "B" with sharps),
    the octave ("scale number", middle C 60 in octave 4) and both together,
    "C-1" for note 0 up to "G9" for 127.

    Defined for notes 0 and above (higher notes continue the pattern: 132 is
    "C10"); a negative note reads as its pitch class counted downwards, so
    nothing ever indexes outside the name list. Any thread.
*/
struct NoteNames
{
    /** The 12 pitch-class names from "C" to "B". */
    static const std::array<juce::String, 12>& noteNames();

    /** The pitch-class name of a note: noteNames()[note mod 12]. */
    static juce::String getNoteName (int note);

    /** The octave of a note: floor (note / 12) - 1. */
    static int getScaleNo (int note) noexcept;

    /** getNoteName followed directly by getScaleNo as plain integer text. */
    static juce::String getNoteWithScale (int note);
};
