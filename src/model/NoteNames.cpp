/*
 * Splits a note into octave and pitch class with one floored division, so both halves of a name
 * agree.
 */
#include "model/NoteNames.h"

namespace
{
int floorDiv12 (int note) noexcept
{
    // Integer division rounds towards zero, so negative notes are rounded by hand: -13 gives -(24
    // / 12) = -2.
    return note >= 0 ? note / 12 : -((-note + 11) / 12);
}
} // namespace

const std::array<juce::String, 12>& NoteNames::noteNames()
{
    static const std::array<juce::String, 12> names { "C", "C#", "D", "D#", "E", "F",
                                                       "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

juce::String NoteNames::getNoteName (int note)
{
    return noteNames()[(size_t) (note - 12 * floorDiv12 (note))];
}

int NoteNames::getScaleNo (int note) noexcept
{
    return floorDiv12 (note) - 1;
}

juce::String NoteNames::getNoteWithScale (int note)
{
    return getNoteName (note) + juce::String (getScaleNo (note));
}
