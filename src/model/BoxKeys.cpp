/*
 * Turns the loosely typed values of a stored box into plain C++ values with known ranges. The
 * getters hand their key and absent value to VarReader, with a range where the key has one, and a
 * few add a check that a range cannot express. Out-of-range values are treated in two ways:
 * readInt swaps them for the absent value, while readLimitedInt moves them to the nearest limit.
 * Getters that return an optional let a caller tell a missing setting from a stored one. No getter
 * depends on an earlier call, so they can be used in any order.
 */
#include "model/BoxKeys.h"

#include "model/InstrumentCodes.h"
#include "model/KeyCodes.h"

#include <algorithm>
#include <limits>

namespace
{
namespace ids = projectIdentifiers;
} // namespace

namespace boxKeys
{
namespace
{
// Used as open ends of a range: getPreset passes both and so accepts any int, while getBpm and
// getLength leave only the upper side open.
constexpr int minInt = std::numeric_limits<int>::min();
constexpr int maxInt = std::numeric_limits<int>::max();

// Zero and negative numbers are dropped, not moved to a limit: 0.5 is returned as it is, while 0
// and -2 both give nothing.
std::optional<double> readPositive (const juce::var& box, const juce::Identifier& key) noexcept
{
    if (const auto number = VarReader::readNumber (box, key); number.has_value() && *number > 0.0)
        return number;

    return std::nullopt;
}

// A cut-off of 0 or less switches the filter off; others are limited to the audible range.
std::optional<int> readFilter (const juce::var& box, const juce::Identifier& key) noexcept
{
    // The lower limit is 0 and not minFilterHz, so that "off" stays distinct from a very low
    // cut-off. With -5 the result is 0 and the filter is off; 5 passes the test and is raised to
    // 20 below; 30000 is already cut to 20000 here.
    if (const auto hz = VarReader::readLimitedInt (box, key, 0, 0, BoxKeys::maxFilterHz); hz > 0)
        return std::max (hz, BoxKeys::minFilterHz);

    return std::nullopt;
}
} // namespace
} // namespace boxKeys

//==============================================================================
BoxType BoxKeys::getType (const juce::var& box) noexcept
{
    return boxTypeOf (box);
}

int BoxKeys::getId (const juce::var& box) noexcept
{
    // The absent value 0 lies outside the range 1 to maxBoxId, so a result of 0 cannot be mistaken
    // for a real id.
    return VarReader::readInt (box, ids::id, 0, 1, BoxAddress::maxBoxId);
}

juce::String BoxKeys::getName (const juce::var& box)        { return VarReader::readText (box, ids::name, {}); }
// An out-of-range colour is not moved to the nearest one: 53 reads as 0, not as 52.
int BoxKeys::getColor (const juce::var& box) noexcept       { return VarReader::readInt (box, ids::color, 0, 0, maxColour); }
int BoxKeys::getIcon (const juce::var& box) noexcept        { return VarReader::readInt (box, ids::icon, 0, 0, maxIcon); }
bool BoxKeys::getIconPresent (const juce::var& box) noexcept { return VarReader::readBool (box, ids::iconPresent, false); }
int BoxKeys::getIconNo (const juce::var& box) noexcept      { return VarReader::readInt (box, ids::iconNo, 0, 0, maxIcon); }
int BoxKeys::getGroup (const juce::var& box) noexcept       { return VarReader::readInt (box, ids::group, 0, minGroup, maxGroup); }
int BoxKeys::getOut (const juce::var& box) noexcept         { return VarReader::readInt (box, ids::out, 0, 0, maxOut); }
// Volume and pan are limited instead of dropped: a stored 250 reads as 200, where readInt would
// give 0.
int BoxKeys::getVol (const juce::var& box) noexcept         { return VarReader::readLimitedInt (box, ids::vol, 0, 0, maxVol); }
int BoxKeys::getPan (const juce::var& box) noexcept         { return VarReader::readLimitedInt (box, ids::pan, 0, -maxPan, maxPan); }
// The default true covers only a missing key. A key that is present but void converts to false.
bool BoxKeys::getEnableVel (const juce::var& box) noexcept  { return VarReader::readBool (box, ids::enableVel, true); }
bool BoxKeys::getOff (const juce::var& box) noexcept        { return VarReader::readBool (box, ids::off, false); }

juce::Array<int> BoxKeys::getChoke (const juce::var& box)
{
    juce::Array<int> boxIds;
    // Duplicates are kept, as each valid entry is added without looking at the earlier ones.
    forEachChokeId (box, [&boxIds] (int boxId) { boxIds.add (boxId); });
    return boxIds;
}

std::optional<int> BoxKeys::getHpf (const juce::var& box) noexcept { return boxKeys::readFilter (box, ids::hpf); }
std::optional<int> BoxKeys::getLpf (const juce::var& box) noexcept { return boxKeys::readFilter (box, ids::lpf); }
std::optional<double> BoxKeys::getTempoRatio (const juce::var& box) noexcept { return boxKeys::readPositive (box, ids::tempoRatio); }
std::optional<double> BoxKeys::getStretch (const juce::var& box) noexcept { return boxKeys::readPositive (box, ids::stretch); }

std::optional<double> BoxKeys::getTranspose (const juce::var& box) noexcept
{
    // Presence decides here, not sign or size, since 0 and negative semitones are valid settings:
    // 0 is returned as 0, and 20 becomes 12.499.
    if (const auto semitones = VarReader::readNumber (box, ids::transpose))
        return juce::jlimit (-maxTranspose, maxTranspose, *semitones);

    return std::nullopt;
}

// The range starts at 1, so 0 and negative tempos both end up as the absent value 0.
int BoxKeys::getBpm (const juce::var& box) noexcept { return VarReader::readInt (box, ids::bpm, 0, 1, boxKeys::maxInt); }
int BoxKeys::getObpm (const juce::var& box) noexcept { return VarReader::readInt (box, ids::obpm, 0, 1, boxKeys::maxInt); }

int BoxKeys::getLength (const juce::var& box) noexcept
{
    // Limited, so 0 and -3 both become 1 and a caller can divide by the length.
    return VarReader::readLimitedInt (box, ids::length, 1, 1, boxKeys::maxInt);
}

bool BoxKeys::getLoop (const juce::var& box) noexcept          { return VarReader::readBool (box, ids::loop, true); }
juce::String BoxKeys::getFilePath (const juce::var& box)       { return VarReader::readText (box, ids::filePath, {}); }

int BoxKeys::getInstrument (const juce::var& box) noexcept
{
    // The range only keeps negative codes out; whether a code is a listed one is decided by
    // isValidCode on the next line.
    const auto code = VarReader::readInt (box, ids::instrument, InstrumentCodes::other, 0, boxKeys::maxInt);
    return InstrumentCodes::isValidCode (code) ? code : InstrumentCodes::other;
}

int BoxKeys::getKey (const juce::var& box) noexcept
{
    // Checked in two steps like the instrument. BoxPropertyEdits::changeKey relies on this: a
    // stored code that names no key reads as noKey there, so no old key name is looked for.
    const auto code = VarReader::readInt (box, ids::key, KeyCodes::noKey, 0, boxKeys::maxInt);
    return KeyCodes::isValidKeyCode (code) ? code : KeyCodes::noKey;
}

int BoxKeys::getNo (const juce::var& box) noexcept { return VarReader::readInt (box, ids::no, 0, 0, maxNote); }

int BoxKeys::getPreset (const juce::var& box) noexcept
{
    return VarReader::readInt (box, ids::preset, 0, boxKeys::minInt, boxKeys::maxInt);
}

// Returns a reference into the box's own property, so it must not be used after that property is
// replaced or removed or the box is gone.
const juce::var& BoxKeys::getData (const juce::var& box) noexcept
{
    // Gives the reference something lasting to point to when there is no pattern. It is const and
    // shared by all calls.
    static const juce::var nothing;

    // getDynamicObject() is null for numbers, texts and arrays, so these count as no pattern.
    if (const auto* value = VarReader::find (box, ids::data); value != nullptr && value->getDynamicObject() != nullptr)
        return *value;

    return nothing;
}

bool BoxKeys::getError (const juce::var& box) noexcept    { return VarReader::readBool (box, ids::error, false); }
bool BoxKeys::getWarning (const juce::var& box) noexcept  { return VarReader::readBool (box, ids::warning, false); }
bool BoxKeys::getActive (const juce::var& box) noexcept   { return VarReader::readBool (box, ids::active, false); }
bool BoxKeys::getFlashing (const juce::var& box) noexcept { return VarReader::readBool (box, ids::flashing, false); }
bool BoxKeys::getPulsing (const juce::var& box) noexcept  { return VarReader::readBool (box, ids::pulsing, false); }
