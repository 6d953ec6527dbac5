#include "model/BeatConversion.h"

#include "model/BeatKeys.h"
#include "model/BeatSteps.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <initializer_list>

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

// Writes an int key only when it differs from the value that reads as absent.
void writeIfDiffers (juce::DynamicObject& object, const juce::Identifier& key, int value, int absent)
{
    if (value != absent)
        object.setProperty (key, value);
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

// "e" and "w" are written whenever the track holds a valid value other than
// -1. Dropping an explicit 0 would change the track: an absent "w" means the
// beat's swing, and the player takes an absent "e" as -1.
void writeWhenSet (juce::DynamicObject& object, const juce::Identifier& key, const juce::var& track,
                   int minimum, int maximum)
{
    const auto value = VarReader::readInt (track, key, BeatKeys::useBeatValue, minimum, maximum);

    if (value != BeatKeys::useBeatValue)
        object.setProperty (key, value);
}

juce::var compactStepData (const juce::var& data)
{
    if (data.isArray())
        return data.clone();

    if (data.isString())
        return data;

    return juce::var (juce::Array<juce::var>());
}

juce::var compactTrack (const juce::var& track)
{
    auto* result = new juce::DynamicObject();
    juce::var resultVar (result);

    if (track.isString())
    {
        const auto decoded = BeatSteps::decodeHexTrack (track.toString());
        writeIfDiffers (*result, ids::n, decoded.note, BeatKeys::absentNote);
        result->setProperty (ids::d, BeatSteps::runCode (decoded.entries));
        return resultVar;
    }

    if (track.getDynamicObject() == nullptr)
    {
        result->setProperty (ids::d, juce::var (juce::Array<juce::var>()));
        return resultVar;
    }

    writeIfDiffers (*result, ids::n, BeatKeys::getNote (track), BeatKeys::absentNote);
    writeIfDiffers (*result, ids::v, BeatKeys::getTrackVelocity (track), BeatKeys::absentTrackVelocity);
    writeWhenSet (*result, ids::e, track, 0, BeatKeys::maxPercent);
    writeIfDiffers (*result, ids::u, BeatKeys::getHumTime (track), BeatKeys::absentHumTime);
    writeWhenSet (*result, ids::w, track, BeatKeys::useBeatValue, BeatKeys::maxPercent);
    writeIfDiffers (*result, ids::f, BeatKeys::getShift (track), BeatKeys::absentShift);
    writeIfTrue (*result, ids::mu, BeatKeys::isMuted (track));
    writeIfTrue (*result, ids::so, BeatKeys::isSolo (track));
    writeIfDiffers (*result, ids::l, BeatKeys::getTrackColour (track), BeatKeys::absentTrackColour);
    writeIfDiffers (*result, ids::st, BeatKeys::getTrackSwingStep (track), BeatKeys::absentTrackSwingStep);
    writeIfDiffers (*result, ids::sv, BeatKeys::getTrackSwingVelocity (track), BeatKeys::absentTrackSwingVelocity);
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
    writeIfDiffers (*result, ids::sn, BeatKeys::getTimeSigNumerator (beat), BeatKeys::absentTimeSigNumerator);
    writeIfDiffers (*result, ids::sd, BeatKeys::getTimeSigDenominator (beat), BeatKeys::absentTimeSigDenominator);
    writeIfDiffers (*result, ids::t, BeatKeys::getTempo (beat), BeatKeys::absentTempo);
    writeIfDiffers (*result, ids::s, BeatKeys::getSteps (beat), BeatKeys::absentSteps);
    writeIfDiffers (*result, ids::q, BeatKeys::getQuantization (beat), BeatKeys::absentQuantization);
    writeIfDiffers (*result, ids::v, BeatKeys::getBeatVelocity (beat), BeatKeys::absentBeatVelocity);
    writeIfDiffers (*result, ids::w, BeatKeys::getBeatSwing (beat), BeatKeys::absentBeatSwing);
    writeIfDiffers (*result, ids::st, BeatKeys::getBeatSwingStep (beat), BeatKeys::absentBeatSwingStep);
    writeIfDiffers (*result, ids::sv, BeatKeys::getBeatSwingVelocity (beat), BeatKeys::absentBeatSwingVelocity);

    juce::Array<juce::var> tracks;

    if (const auto* grid = BeatKeys::getGrid (beat).getArray())
        for (const auto& track : *grid)
            tracks.add (compactTrack (track));

    result->setProperty (ids::g, juce::var (std::move (tracks)));
    return resultVar;
}
