#include "model/BeatConversion.h"

#include "model/BeatKeys.h"
#include "model/BeatSteps.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
namespace ids = projectIdentifiers;

// Copies each listed key the source has, in list order.
void copyPresentKeys (const juce::var& source, juce::DynamicObject& destination,
                      std::initializer_list<const juce::Identifier*> keys)
{
    for (const auto* key : keys)
        if (const auto* value = VarReader::find (source, *key))
            destination.setProperty (*key, value->clone());
}

// A library "d": text in the 8-digit form is run-coded, a list is kept.
juce::var convertStepData (const juce::var& data)
{
    if (data.isArray())
        return data.clone();

    if (data.isString())
        return BeatSteps::runCodeHexSteps (data.toString());

    return juce::var (juce::Array<juce::var>());
}

juce::var convertTrack (const juce::var& track)
{
    auto* result = new juce::DynamicObject();
    juce::var resultVar (result);

    if (track.isString())
    {
        const auto decoded = BeatSteps::decodeHexTrack (track.toString());
        result->setProperty (ids::n, decoded.note);
        result->setProperty (ids::d, BeatSteps::runCode (decoded.entries));
        return resultVar;
    }

    copyPresentKeys (track, *result,
                     { &ids::v, &ids::e, &ids::u, &ids::w, &ids::f, &ids::mu, &ids::so, &ids::l,
                       &ids::st, &ids::sv, &ids::na });
    result->setProperty (ids::n, BeatKeys::getNote (track));
    result->setProperty (ids::d, convertStepData (VarReader::getProperty (track, ids::d)));
    return resultVar;
}

void writeIfDiffers (juce::DynamicObject& object, const juce::Identifier& key,
                     const juce::String& value, const juce::String& absent)
{
    if (value != absent)
        object.setProperty (key, value);
}

void writeIfTrue (juce::DynamicObject& object, const juce::Identifier& key, bool value)
{
    if (value)
        object.setProperty (key, true);
}

// A stored number in a form that both conversions the readers use (whole
// number and real number) read exactly as they read the original: an int
// where it is whole, a double where only the fraction differs; anything they
// read differently (a text such as "1e3") is kept as it is.
juce::var canonicalNumber (const juce::var& value)
{
    const auto integer = VarReader::toInteger (value);
    const auto number = VarReader::toNumber (value);

    if (integer.has_value() && number.has_value())
    {
        if ((double) *integer == *number)
        {
            if (*integer >= std::numeric_limits<int>::min() && *integer <= std::numeric_limits<int>::max())
                return (int) *integer;

            return *integer;
        }

        if (std::trunc (*number) == (double) *integer)
            return *number;
    }

    return value.clone();
}

// Writes a numeric key unless every reader takes it as absent. What is written
// reads as the original does in the editor, the players and the library.
void writeNumber (juce::DynamicObject& object, const juce::Identifier& key, const juce::var& source,
                  bool readsAsAbsent)
{
    if (readsAsAbsent)
        return;

    if (const auto* value = VarReader::find (source, key))
        object.setProperty (key, canonicalNumber (*value));
}

// A value as the beat players read it (CompiledBeat): any finite number,
// limited to +-1e6, as a float.
float playerValue (const juce::var& source, const juce::Identifier& key, double absent)
{
    constexpr double limit = 1.0e6;
    return (float) juce::jlimit (-limit, limit, VarReader::readNumber (source, key).value_or (absent));
}

bool playerReadsAbsent (const juce::var& source, const juce::Identifier& key, double absent)
{
    return playerValue (source, key, absent) == (float) absent;
}

// The players take every quantization above 0 (one they cannot step through
// stays silent), so only those read as the absent one.
bool quantizationReadsAbsent (const juce::var& beat)
{
    return VarReader::readInt (beat, ids::q, BeatKeys::absentQuantization, 1, std::numeric_limits<int>::max())
        == BeatKeys::absentQuantization;
}

bool beatSwingStepReadsAbsent (const juce::var& beat)
{
    const auto played = juce::jmax (1, (int) std::round (playerValue (beat, ids::st, BeatKeys::absentBeatSwingStep)));
    return played == BeatKeys::absentBeatSwingStep && BeatKeys::getBeatSwingStep (beat) == BeatKeys::absentBeatSwingStep;
}

bool trackSwingStepReadsAbsent (const juce::var& track)
{
    const auto played = playerValue (track, ids::st, BeatKeys::absentTrackSwingStep);
    return played < 1.0f && BeatKeys::getTrackSwingStep (track) == BeatKeys::absentTrackSwingStep;
}

// A "d" in the form the library reads: a list stays, an 8-digit text is
// run-coded as the library does on loading, anything else is silent.
juce::var compactStepData (const juce::var& data)
{
    if (data.isArray())
        return data.clone();

    if (data.isString())
        return BeatSteps::runCodeHexSteps (data.toString());

    return juce::var (juce::Array<juce::var>());
}

juce::var compactTrack (const juce::var& track)
{
    auto* result = new juce::DynamicObject();
    juce::var resultVar (result);

    if (track.isString())
    {
        const auto decoded = BeatSteps::decodeHexTrack (track.toString());

        if (decoded.note != BeatKeys::absentNote)
            result->setProperty (ids::n, decoded.note);

        result->setProperty (ids::d, BeatSteps::runCode (decoded.entries));
        return resultVar;
    }

    if (track.getDynamicObject() == nullptr)
    {
        result->setProperty (ids::d, juce::var (juce::Array<juce::var>()));
        return resultVar;
    }

    // An explicit "e" or "w" of 0 is kept: to the players an absent "e" is
    // -1, and an absent "w" means the beat's swing.
    // Every reader takes the note as a whole number from 0 to 127, as the
    // library does when it loads a beat.
    if (const auto note = BeatKeys::getNote (track); note != BeatKeys::absentNote)
        result->setProperty (ids::n, note);

    writeNumber (*result, ids::v, track,
                 BeatKeys::getTrackVelocity (track) == BeatKeys::absentTrackVelocity
                     && playerReadsAbsent (track, ids::v, BeatKeys::absentTrackVelocity));
    writeNumber (*result, ids::e, track,
                 BeatKeys::getHumVel (track) == BeatKeys::absentHumVel
                     && playerReadsAbsent (track, ids::e, BeatKeys::useBeatValue));
    writeNumber (*result, ids::u, track,
                 BeatKeys::getHumTime (track) == BeatKeys::absentHumTime
                     && playerReadsAbsent (track, ids::u, BeatKeys::absentHumTime));
    writeNumber (*result, ids::w, track,
                 BeatKeys::getTrackSwing (track) == BeatKeys::absentTrackSwing
                     && playerReadsAbsent (track, ids::w, BeatKeys::absentTrackSwing));
    writeNumber (*result, ids::f, track,
                 BeatKeys::getShift (track) == BeatKeys::absentShift
                     && playerReadsAbsent (track, ids::f, BeatKeys::absentShift));
    writeIfTrue (*result, ids::mu, BeatKeys::isMuted (track));
    writeIfTrue (*result, ids::so, BeatKeys::isSolo (track));
    writeNumber (*result, ids::l, track, BeatKeys::getTrackColour (track) == BeatKeys::absentTrackColour);
    writeNumber (*result, ids::st, track, trackSwingStepReadsAbsent (track));
    writeNumber (*result, ids::sv, track,
                 BeatKeys::getTrackSwingVelocity (track) == BeatKeys::absentTrackSwingVelocity
                     && playerReadsAbsent (track, ids::sv, BeatKeys::absentTrackSwingVelocity));
    writeIfDiffers (*result, ids::na, BeatKeys::getTrackName (track), juce::String());
    result->setProperty (ids::d, compactStepData (VarReader::getProperty (track, ids::d)));
    return resultVar;
}
} // namespace

juce::var BeatConversion::convertLibraryEntry (const juce::var& entry)
{
    auto* result = new juce::DynamicObject();
    juce::var resultVar (result);

    copyPresentKeys (entry, *result,
                     { &ids::y, &ids::a, &ids::b, &ids::c, &ids::r, &ids::td, &ids::m, &ids::e, &ids::u,
                       &ids::w, &ids::s, &ids::q, &ids::v, &ids::t, &ids::sn, &ids::sd, &ids::st, &ids::sv });

    juce::Array<juce::var> tracks;

    if (const auto* grid = BeatKeys::getGrid (entry).getArray())
        for (const auto& track : *grid)
            tracks.add (convertTrack (track));

    result->setProperty (ids::g, juce::var (std::move (tracks)));
    return resultVar;
}

juce::var BeatConversion::writeCompact (const juce::var& beat)
{
    auto* result = new juce::DynamicObject();
    juce::var resultVar (result);

    writeIfDiffers (*result, ids::y, BeatKeys::getName (beat), BeatKeys::absentName);
    writeIfDiffers (*result, ids::a, BeatKeys::getCategory (beat), BeatKeys::absentCategory);
    writeIfDiffers (*result, ids::b, BeatKeys::getVariant (beat), BeatKeys::absentVariant);
    writeIfDiffers (*result, ids::c, BeatKeys::getCollectionId (beat), BeatKeys::absentCollectionId);
    writeIfTrue (*result, ids::r, BeatKeys::isReadOnly (beat));
    writeIfTrue (*result, ids::td, BeatKeys::isDefaultVariant (beat));
    writeIfDiffers (*result, ids::m, BeatKeys::getKeyMapId (beat), BeatKeys::absentKeyMapId);
    writeNumber (*result, ids::sn, beat, BeatKeys::getTimeSigNumerator (beat) == BeatKeys::absentTimeSigNumerator);
    writeNumber (*result, ids::sd, beat, BeatKeys::getTimeSigDenominator (beat) == BeatKeys::absentTimeSigDenominator);
    writeNumber (*result, ids::t, beat, BeatKeys::getTempo (beat) == BeatKeys::absentTempo);
    writeNumber (*result, ids::s, beat, BeatKeys::getSteps (beat) == BeatKeys::absentSteps);
    writeNumber (*result, ids::q, beat, quantizationReadsAbsent (beat));
    writeNumber (*result, ids::v, beat,
                 BeatKeys::getBeatVelocity (beat) == BeatKeys::absentBeatVelocity
                     && playerReadsAbsent (beat, ids::v, BeatKeys::absentBeatVelocity));
    writeNumber (*result, ids::w, beat,
                 BeatKeys::getBeatSwing (beat) == BeatKeys::absentBeatSwing
                     && playerReadsAbsent (beat, ids::w, BeatKeys::absentBeatSwing));
    writeNumber (*result, ids::st, beat, beatSwingStepReadsAbsent (beat));
    writeNumber (*result, ids::sv, beat,
                 BeatKeys::getBeatSwingVelocity (beat) == BeatKeys::absentBeatSwingVelocity
                     && playerReadsAbsent (beat, ids::sv, BeatKeys::absentBeatSwingVelocity));

    juce::Array<juce::var> tracks;

    if (const auto* grid = BeatKeys::getGrid (beat).getArray())
        for (const auto& track : *grid)
            tracks.add (compactTrack (track));

    result->setProperty (ids::g, juce::var (std::move (tracks)));
    return resultVar;
}
