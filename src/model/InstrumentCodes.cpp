/*
 * Translates instrument codes into selector positions and labels by searching one constant table.
 * Validity and label queries both go through the same search, so a row added to the table is known
 * to all of them at once. Code and position are unrelated numbers: code 6 sits at index 19.
 */
#include "model/InstrumentCodes.h"

// In selector order, which groups instruments by family; the codes are what
// files store, the order is only what the user sees.
const std::array<InstrumentCodes::Entry, InstrumentCodes::numCodes> InstrumentCodes::instrumentTypes { {
    { 1, "Kick" },
    { 2, "Snare" },
    { 3, "Clap" },
    { 4, "Snap" },
    { 5, "Rimshot" },
    { 10, "Hi-Hat Closed" },
    { 11, "Hi-Hat Open" },
    { 12, "Hi-Hat" },
    { 20, "Crash" },
    { 21, "Ride" },
    { 30, "Tom" },
    { 40, "Shaker" },
    { 41, "Cowbell" },
    { 42, "Tambourine" },
    { 43, "Conga" },
    { 44, "Bongo" },
    { 45, "Timbales" },
    { 46, "Triangle" },
    { 47, "Block" },
    { 6, "Drums Full" },
    { 7, "Drums Top" },
    { 8, "Drums Percussion" },
    { 9, "Drums Fill" },
    { 50, "Bass Electric" },
    { 51, "Bass Synth" },
    { 52, "Bass Acoustic" },
    { 53, "Sub Bass" },
    { 100, "Piano" },
    { 102, "Keys" },
    { 101, "Organ" },
    { 110, "Guitar Acoustic" },
    { 111, "Guitar Electric" },
    { 120, "Pluck" },
    { 130, "Synth Lead" },
    { 131, "Synth Pad" },
    { 132, "Synth Chord/Stab" },
    { 140, "Strings" },
    { 150, "Brass" },
    { 160, "Woodwinds" },
    { 161, "Flute" },
    { 162, "Sax" },
    { 163, "Trumpet" },
    { 164, "Cello" },
    { 165, "Harp" },
    { 166, "Kalimba" },
    { 170, "Mallet" },
    { 180, "Arp" },
    { 190, "Choir" },
    { 192, "Vocal Lead" },
    { 191, "Vocal Pad/Backing" },
    { 193, "Vocal FX/Chop" },
    { 201, "SFX Impact" },
    { 202, "SFX Riser" },
    { 203, "SFX Downlifter" },
    { 204, "SFX Sweep/Noise" },
    { 205, "Reverse" },
    { 206, "Glitch" },
    { 207, "Vinyl/Tape Noise" },
    { 209, "Ambience/Texture" },
    { 210, "Crowd/Atmosphere" },
    { 0, "Other" },
} };

const std::array<InstrumentCodes::Entry, InstrumentCodes::numCodes>& InstrumentCodes::getSelectorOrder() noexcept
{
    return instrumentTypes;
}

// A linear search giving a position from 0, so code 10 gives 5. Code 0 is a real entry, in the
// last row, so only a negative result means not found.
int InstrumentCodes::getSelectorIndex (int code) noexcept
{
    for (size_t i = 0; i < instrumentTypes.size(); ++i)
        if (instrumentTypes[i].code == code)
            return (int) i;

    return -1;
}

bool InstrumentCodes::isValidCode (int code) noexcept
{
    return getSelectorIndex (code) >= 0;
}

// Unknown codes get a label too: 208 has no row, so the label of other is returned. Callers that
// must tell the two apart need isValidCode.
juce::String InstrumentCodes::getLabel (int code)
{
    const auto index = getSelectorIndex (code);
    // The fallback's own search result is not checked, so the table must keep a row for other; -1
    // cast to size_t would index far outside the array.
    return instrumentTypes[(size_t) (index >= 0 ? index : getSelectorIndex (other))].label;
}
