/*
 * Reads single values out of a beat or track held as a juce::var, giving a fixed fallback where a
 * key is missing. Plain getters name a key, its fallback and its accepted range and leave the
 * parsing to VarReader; track getters take one element of the grid, as getTrack() returns it. The
 * getEffective functions build on these getters to settle a track's value against its beat or its
 * note. Nothing is cached or changed, so calls may come in any order. BeatConversion compares the
 * results with the same fallbacks to decide which keys a saved beat can omit, so fallbacks and
 * ranges here also shape what is written.
 */
#include "model/BeatKeys.h"

#include "model/BeatSteps.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

namespace
{
namespace ids = projectIdentifiers;

constexpr int maxInt = std::numeric_limits<int>::max();
} // namespace

//==============================================================================
juce::String BeatKeys::getName (const juce::var& beat)
{
    // writeCompact() omits a name equal to absentName, so a missing key must read as that same
    // constant for the beat to come back unchanged. The other texts follow the same rule.
    return VarReader::readText (beat, ids::y, absentName);
}

juce::String BeatKeys::getCategory (const juce::var& beat)
{
    return VarReader::readText (beat, ids::a, absentCategory);
}

juce::String BeatKeys::getVariant (const juce::var& beat)
{
    return VarReader::readText (beat, ids::b, absentVariant);
}

juce::String BeatKeys::getCollectionId (const juce::var& beat)
{
    return VarReader::readText (beat, ids::c, absentCollectionId);
}

bool BeatKeys::isReadOnly (const juce::var& beat)
{
    // The fallback has to stay false: writeCompact() writes this flag only when true, so a stored
    // false and a missing key must read alike.
    return VarReader::readBool (beat, ids::r, false);
}

bool BeatKeys::isDefaultVariant (const juce::var& beat)
{
    return VarReader::readBool (beat, ids::td, false);
}

juce::String BeatKeys::getKeyMapId (const juce::var& beat)
{
    return VarReader::readText (beat, ids::m, absentKeyMapId);
}

int BeatKeys::getTimeSigNumerator (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::sn, absentTimeSigNumerator, 1, maxInt);
}

int BeatKeys::getTimeSigDenominator (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::sd, absentTimeSigDenominator, 1, maxInt);
}

int BeatKeys::getTempo (const juce::var& beat)
{
    // writeCompact() drops "t" on this result alone, without comparing the players' reading as it
    // does for velocity, so changing the range changes which tempos are saved.
    return VarReader::readInt (beat, ids::t, absentTempo, 1, maxInt);
}

int BeatKeys::getSteps (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::s, absentSteps, 1, maxSteps);
}

int BeatKeys::getQuantization (const juce::var& beat)
{
    const auto quantization = VarReader::readInt (beat, ids::q, absentQuantization, 1, maxInt);
    // A stored 12 passes the range above but is no valid grid here, so it reads as
    // absentQuantization. The players still use it, which is why writeCompact() tests the raw key
    // instead of calling this.
    return isValidQuantization (quantization) ? quantization : absentQuantization;
}

int BeatKeys::getBeatVelocity (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::v, absentBeatVelocity, 0, maxVelocityPercent);
}

int BeatKeys::getBeatSwing (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::w, absentBeatSwing, 0, maxPercent);
}

int BeatKeys::getBeatSwingStep (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::st, absentBeatSwingStep, 1, maxInt);
}

int BeatKeys::getBeatSwingVelocity (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::sv, absentBeatSwingVelocity, 0, maxVelocityPercent);
}

int BeatKeys::getEntryId (const juce::var& beat)
{
    // Neither conversion in BeatConversion carries "id" over, so a converted beat gives
    // absentEntryId.
    return VarReader::readInt (beat, ids::id, absentEntryId, 0, maxInt);
}

bool BeatKeys::isPreselected (const juce::var& beat)
{
    return VarReader::readBool (beat, ids::o, false);
}

juce::var BeatKeys::getGrid (const juce::var& beat)
{
    auto grid = VarReader::getProperty (beat, ids::g);
    // Anything but a list becomes a void var, so callers can rely on getArray() being null for a
    // malformed grid.
    return grid.isArray() ? grid : juce::var();
}

int BeatKeys::getNumTracks (const juce::var& beat)
{
    const auto grid = getGrid (beat);
    return grid.isArray() ? grid.size() : 0;
}

juce::var BeatKeys::getTrack (const juce::var& beat, int index)
{
    // The local var keeps the list alive while the pointer below refers to it.
    const auto grid = getGrid (beat);

    if (const auto* tracks = grid.getArray())
        if (juce::isPositiveAndBelow (index, tracks->size()))
            return tracks->getReference (index);

    // A negative index, one past the end and a beat without a grid all end here with a void var.
    return {};
}

//==============================================================================
int BeatKeys::getNote (const juce::var& track)
{
    // A track may be one text instead of an object; its note is then encoded in the text and there
    // is no "n" to look up.
    if (track.isString())
        return BeatSteps::decodeHexTrack (track.toString()).note;

    return VarReader::readInt (track, ids::n, absentNote, 0, maxNote);
}

int BeatKeys::getTrackVelocity (const juce::var& track)
{
    return VarReader::readInt (track, ids::v, absentTrackVelocity, -1, maxVelocityPercent);
}

int BeatKeys::getHumVel (const juce::var& track)
{
    // The range starts at 0 although the players take an absent "e" as -1, so writeCompact()
    // checks both readings before it omits the key.
    return VarReader::readInt (track, ids::e, absentHumVel, 0, maxPercent);
}

int BeatKeys::getHumTime (const juce::var& track)
{
    return VarReader::readInt (track, ids::u, absentHumTime, 0, maxPercent);
}

int BeatKeys::getTrackSwing (const juce::var& track)
{
    return VarReader::readInt (track, ids::w, absentTrackSwing, useBeatValue, maxPercent);
}

int BeatKeys::getTrackSwingStep (const juce::var& track)
{
    const auto step = VarReader::readInt (track, ids::st, absentTrackSwingStep, useBeatValue, maxInt);
    // The range runs from useBeatValue upwards and so lets 0 through, which is no usable step and
    // counts as absent.
    return step == 0 ? absentTrackSwingStep : step;
}

int BeatKeys::getTrackSwingVelocity (const juce::var& track)
{
    return VarReader::readInt (track, ids::sv, absentTrackSwingVelocity, 0, maxVelocityPercent);
}

int BeatKeys::getShift (const juce::var& track)
{
    return VarReader::readInt (track, ids::f, absentShift, -maxShift, maxShift);
}

bool BeatKeys::isMuted (const juce::var& track)
{
    return VarReader::readBool (track, ids::mu, false);
}

bool BeatKeys::isSolo (const juce::var& track)
{
    return VarReader::readBool (track, ids::so, false);
}

int BeatKeys::getTrackColour (const juce::var& track)
{
    return VarReader::readInt (track, ids::l, absentTrackColour, -1, maxPaletteColour);
}

juce::String BeatKeys::getTrackName (const juce::var& track)
{
    return VarReader::readText (track, ids::na, {});
}

//==============================================================================
int BeatKeys::getEffectiveSwing (const juce::var& track, const juce::var& beat)
{
    const auto swing = getTrackSwing (track);
    // Only useBeatValue defers to the beat; an explicit 0 on the track stays 0 even when the beat
    // swings.
    return swing == useBeatValue ? getBeatSwing (beat) : swing;
}

int BeatKeys::getEffectiveSwingStep (const juce::var& track, const juce::var& beat)
{
    const auto step = getTrackSwingStep (track);
    return step == useBeatValue ? getBeatSwingStep (beat) : step;
}

int BeatKeys::getEffectiveColour (const juce::var& track)
{
    const auto colour = getTrackColour (track);
    // Without a colour of its own a track gets one from 1 to 16 by its note: note 36 gives 36 % 16
    // + 1 = 5, and notes 16 apart share a colour.
    return colour == absentTrackColour ? (getNote (track) % 16) + 1 : colour;
}

bool BeatKeys::isValidQuantization (int quantization) noexcept
{
    return quantization == 4 || quantization == 8 || quantization == 16 || quantization == 32;
}
