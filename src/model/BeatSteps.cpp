/*
 * Turns the stored forms of a beat track into one flat array of 64 ints and writes such an array
 * back as a run-coded list. decodeTrack chooses the path by type: a text is a whole hexadecimal
 * track, anything else is asked for its "d", which decodeStepData treats as a run-coded array or a
 * step text. Each decoder starts from silence and fills in what it can read, so malformed input
 * yields silence or zero entries, not an error.
 */
#include "model/BeatSteps.h"

#include "model/BeatKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <algorithm>
#include <limits>

namespace
{
// A std::array of int is uninitialised by default, so the fill is needed: the decoders write only
// the entries they have data for.
BeatSteps::Entries silentEntries()
{
    BeatSteps::Entries entries;
    entries.fill (0);
    return entries;
}

// Only even entries are set, so each hit has micro-shift 0. Bits 5 (binary 101) put 100 into
// entries 0 and 4, which are steps 0 and 2.
BeatSteps::Entries entriesFromBits (std::uint32_t bits)
{
    auto entries = silentEntries();

    for (int step = 0; step < BeatSteps::numSteps; ++step)
        if ((bits >> step) & 1u)
            entries[(size_t) (2 * step)] = BeatSteps::hexStepVelocity;

    return entries;
}

// An element as a plain int; non-numbers count as one entry of 0.
int elementValue (const juce::var& element)
{
    int value = 0;

    if (VarReader::toInt (element, value))
        return value;

    double number = 0.0;

    // Numbers beyond the int range still keep their meaning: huge positive
    // ones are a (clipped) zero run, huge negative ones one very low entry.
    if (VarReader::toDouble (element, number))
        return number > 0.0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();

    return 0;
}
} // namespace

BeatSteps::Entries BeatSteps::decodeRunCoded (const juce::var& list)
{
    auto entries = silentEntries();
    const auto* elements = list.getArray();

    if (elements == nullptr)
        return entries;

    // Index of the next entry to write. The list [100, 129, 90] writes entry 0, skips entries 1
    // and 2, and puts 90 into entry 3.
    int filled = 0;

    for (const auto& element : *elements)
    {
        if (filled >= numEntries)
            break;

        const auto value = elementValue (element);

        if (value >= firstZeroRunElement)
        {
            // The entries are already 0; only the position moves. Compare in
            // 64 bits so that a huge run cannot overflow.
            const auto run = (juce::int64) value - (firstZeroRunElement - 1);
            // Capping at 64 keeps the cast to int in range and ends the loop: at position 10,
            // element 190 means 63 zeros, and 73 becomes 64.
            filled = (int) std::min<juce::int64> (numEntries, filled + run);
        }
        else
        {
            entries[(size_t) filled++] = value;
        }
    }

    return entries;
}

bool BeatSteps::parseHex (const juce::String& text, int numDigits, std::uint32_t& result)
{
    // Eight digits of four bits each are the most that fit the 32-bit value without losing the
    // first ones.
    if (numDigits < 1 || numDigits > 8 || text.length() != numDigits)
        return false;

    std::uint32_t value = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit < 0)
            return false;

        value = (value << 4) | (std::uint32_t) digit;
    }

    // Written only after every digit has passed, so a failed call leaves the caller's value as it
    // was.
    result = value;
    return true;
}

BeatSteps::Entries BeatSteps::decodeHexSteps (const juce::String& text)
{
    std::uint32_t bits = 0;

    if (! parseHex (text, hexStepsLength, bits))
        return silentEntries();

    return entriesFromBits (bits);
}

BeatSteps::HexTrack BeatSteps::decodeHexTrack (const juce::String& text)
{
    std::uint32_t note = 0;
    std::uint32_t bits = 0;

    // "2400000001" splits into note 0x24, which is 36, and bits 1, a hit on step 0.
    if (text.length() != hexTrackLength
        || ! parseHex (text.substring (0, 2), 2, note)
        || ! parseHex (text.substring (2), hexStepsLength, bits))
        return { BeatKeys::absentNote, silentEntries() };

    // Two digits reach 255, so "80" (128) falls back to note 36 while the steps are kept.
    const auto validNote = note <= (std::uint32_t) BeatKeys::maxNote ? (int) note : BeatKeys::absentNote;
    return { validNote, entriesFromBits (bits) };
}

BeatSteps::Entries BeatSteps::decodeStepData (const juce::var& data)
{
    if (data.isArray())
        return decodeRunCoded (data);

    if (data.isString())
        return decodeHexSteps (data.toString());

    return silentEntries();
}

BeatSteps::Entries BeatSteps::decodeTrack (const juce::var& track)
{
    if (track.isString())
        return decodeHexTrack (track.toString()).entries;

    return decodeStepData (VarReader::getProperty (track, projectIdentifiers::d));
}

juce::var BeatSteps::runCode (const Entries& entries)
{
    juce::Array<juce::var> elements;
    int pendingZeros = 0;

    for (const auto entry : entries)
    {
        if (entry == 0)
        {
            ++pendingZeros;
            continue;
        }

        // Zeros are written only once a non-zero entry follows, which is what drops the trailing
        // ones. Entries 100, 0, 0, 90 become [100, 129, 90].
        if (pendingZeros > 0)
        {
            elements.add (pendingZeros + (firstZeroRunElement - 1));
            pendingZeros = 0;
        }

        // Only the upper end is capped; negative entries pass unchanged and read back as single
        // entries.
        elements.add (std::min (entry, maxEntryValue));
    }

    return juce::var (std::move (elements));
}

juce::var BeatSteps::runCodeHexSteps (const juce::String& text)
{
    return runCode (decodeHexSteps (text));
}

int BeatSteps::getVelocity (const Entries& entries, int step) noexcept
{
    if (step < 0 || step >= numSteps)
        return 0;

    return entries[(size_t) (2 * step)];
}

int BeatSteps::getMicroShift (const Entries& entries, int step) noexcept
{
    if (step < 0 || step >= numSteps)
        return 0;

    return entries[(size_t) (2 * step + 1)];
}

bool BeatSteps::isSilent (const Entries& entries) noexcept
{
    // Micro-shifts are not looked at, and a negative velocity counts as no hit.
    for (int step = 0; step < numSteps; ++step)
        if (entries[(size_t) (2 * step)] > 0)
            return false;

    return true;
}
