/*
 * Converts a box object into the plain values a pad displays, and compares such values.
 * PadState::fromBox finds the kind, fills the matching fields from the box's keys, and sets type
 * and error last; getKindColour later picks the colour out of the record that type selects.
 * Equality covers the whole state, unused records included, which works for pads built from boxes
 * because fromBox leaves those records at their defaults.
 */
#include "model/PadState.h"

#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <tuple>

namespace padState
{
namespace
{
/** The box's "color" as the pad shows it: 0 when absent, noColour when it names no palette position. */
int readColour (const juce::var& box) noexcept
{
    const auto* value = VarReader::find (box, projectIdentifiers::color);

    if (value == nullptr)
        return 0;

    const auto colour = VarReader::toInteger (*value);
    // The range is tested before the cast to int: 52 passes, while 53, -1 or a value that
    // toInteger cannot convert gives noColour.
    return colour.has_value() && *colour >= 0 && *colour <= BoxKeys::maxColour ? (int) *colour : PadState::noColour;
}
} // namespace
} // namespace padState

//==============================================================================
bool NotePadState::operator== (const NotePadState& other) const noexcept
{
    // Every field takes part. A field added to the record must go into both lists at the same
    // position, or two pads that differ in it compare equal.
    return std::tie (group, colour, preset, noteNumber, iconPresent, iconNo, name)
        == std::tie (other.group, other.colour, other.preset, other.noteNumber, other.iconPresent, other.iconNo, other.name);
}

bool SamplePadState::operator== (const SamplePadState& other) const noexcept
{
    return std::tie (colour, output, name, icon) == std::tie (other.colour, other.output, other.name, other.icon);
}

bool LoopPadState::operator== (const LoopPadState& other) const noexcept
{
    return std::tie (group, colour, name, icon, loop, bpm, warning)
        == std::tie (other.group, other.colour, other.name, other.icon, other.loop, other.bpm, other.warning);
}

bool BeatPadState::operator== (const BeatPadState& other) const noexcept
{
    return std::tie (group, colour, loop, name) == std::tie (other.group, other.colour, other.loop, other.name);
}

bool ProgramPadState::operator== (const ProgramPadState& other) const noexcept
{
    return std::tie (colour, loop, name) == std::tie (other.colour, other.loop, other.name);
}

//==============================================================================
PadState::PadState (const NotePadState& noteState)
    : type (static_cast<int> (BoxType::note)),
      note (noteState)
{
}

PadState PadState::fromBox (const juce::var& box)
{
    const auto kind = boxTypeOf (box);
    PadState pad;

    switch (kind)
    {
        case BoxType::note:
        {
            // Read once because it decides two fields, the flag and the icon number. The braces
            // below fill the record by position, so their order must follow the declaration of
            // NotePadState; two swapped ints would still compile. Iconless boxes that differ only
            // in "iconNo" give equal pads.
            const auto iconPresent = BoxKeys::getIconPresent (box);

            // Without an icon the note pad still carries icon 1, whatever "iconNo" holds.
            pad.note = { BoxKeys::getGroup (box), padState::readColour (box), BoxKeys::getPreset (box), BoxKeys::getNo (box),
                         iconPresent, iconPresent ? BoxKeys::getIconNo (box) : 1, BoxKeys::getName (box) };
            break;
        }

        case BoxType::beat:
        {
            pad.beat = { BoxKeys::getGroup (box), padState::readColour (box), BoxKeys::getLoop (box), BoxKeys::getName (box) };

            // Same precedence as the LEDs: a queued beat shows as queued even if it also plays.
            pad.flashing = BoxKeys::getFlashing (box);
            pad.pulsing = BoxKeys::getPulsing (box) && ! pad.flashing;
            break;
        }

        case BoxType::stop:
            // A stop pad has no record of its own, so its group and active flag sit directly in
            // the pad.
            pad.stopGroup = BoxKeys::getGroup (box);
            pad.active = BoxKeys::getActive (box);
            break;

        case BoxType::sample:
            pad.sample = { padState::readColour (box), BoxKeys::getOut (box), BoxKeys::getName (box), BoxKeys::getIcon (box) };
            break;

        case BoxType::loop:
            pad.loop = { BoxKeys::getGroup (box), padState::readColour (box), BoxKeys::getName (box), BoxKeys::getIcon (box),
                         BoxKeys::getLoop (box), BoxKeys::getBpm (box), BoxKeys::getWarning (box) };
            break;

        case BoxType::tempo:
            pad.tempoBpm = BoxKeys::getBpm (box);
            break;

        // A program box has no key, editor or pad action of its own: it shows
        // as an empty pad and stays in the document as it is.
        case BoxType::program:
        case BoxType::empty:
        default:
            // Shown as nothing at all: no error mark either.
            return pad;
    }

    // Reached only by kinds that filled the pad. The early return above leaves type at 0, even for
    // a program box, and skips the error mark.
    pad.type = static_cast<int> (kind);
    pad.error = BoxKeys::getError (box);
    return pad;
}

std::optional<int> PadState::getKindColour() const noexcept
{
    // A colour outside the palette comes back as noColour (-1), which is a value and not the same
    // as nothing: PageModel::loadPage stores the first and skips the second.
    switch (static_cast<BoxType> (type))
    {
        case BoxType::note:   return note.colour;
        case BoxType::sample: return sample.colour;
        case BoxType::loop:   return loop.colour;
        case BoxType::empty:
        case BoxType::beat:
        case BoxType::stop:
        case BoxType::program:
        case BoxType::tempo:
        default:              return std::nullopt;
    }
}

bool PadState::operator== (const PadState& other) const noexcept
{
    // The comparison stops at the first difference, so pads of different kinds are settled by type
    // without touching the records.
    return std::tie (type, stopGroup, note, sample, loop, beat, program, tempoBpm, flashing, pulsing, active, error)
        == std::tie (other.type, other.stopGroup, other.note, other.sample, other.loop, other.beat, other.program,
                     other.tempoBpm, other.flashing, other.pulsing, other.active, other.error);
}
