#pragma once

#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <juce_core/juce_core.h>

/** The kind of a box: the value of its "type" key.

    The numbers are stored in every project file and in the plug-in state, so
    they must never change.
*/
enum class BoxType : int
{
    empty = 0,   ///< nothing on the pad
    note = 1,    ///< sends a MIDI note
    beat = 2,    ///< plays a step pattern
    stop = 3,    ///< stops a group
    program = 4, ///< carried from loaded documents only; behaves like an empty pad
    sample = 5,  ///< plays a one-shot audio file
    loop = 6,    ///< plays an audio loop in time
    tempo = 7    ///< sets the tempo
};

/** Reads the kind of a box object.

    A missing "type", a value outside 0 to 7, or a box that is not an object
    reads as BoxType::empty. Text-stored values (from restored documents) are
    converted with the var's integer conversion.
    Safe on any thread; never allocates, never fails.
*/
inline BoxType boxTypeOf (const juce::var& box) noexcept
{
    return static_cast<BoxType> (VarReader::readInt (box, projectIdentifiers::type, 0, 0, 7));
}

/** True for the two kinds that play an audio file (sample and loop). */
[[nodiscard]] inline bool isAudioBoxType (BoxType type) noexcept
{
    return type == BoxType::sample || type == BoxType::loop;
}
