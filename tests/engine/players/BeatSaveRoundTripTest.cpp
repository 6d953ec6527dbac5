// A beat saved to the library or exported must come back as it was: whatever
// the library reader accepts, the compact writer writes so that the players
// and the editor read it the same, loaded back or taken directly.
#include "engine/players/CompiledBeat.h"

#include "model/BeatConversion.h"
#include "model/BeatKeys.h"
#include "model/BeatSteps.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace beatSaveRoundTripTest
{
namespace
{
using testSupport::parseJson;
using testSupport::toJson;

void describeSteps (std::ostringstream& out, const BeatSteps::Entries& entries)
{
    for (const auto entry : entries)
        out << entry << ' ';

    out << '\n';
}

/** Everything a beat's readers take from it: the players (CompiledBeat) and
    the editor and library (BeatKeys, BeatSteps), one line per reading.
*/
std::string readingOf (const juce::var& beat)
{
    std::ostringstream out;
    out << std::setprecision (9);

    const auto compiled = CompiledBeat::compile (beat);
    out << "player: object " << compiled.isObject << " tracks " << compiled.hasTracks << " s " << compiled.steps
        << " q " << compiled.quantization << " y " << compiled.name << " m " << compiled.keyMapId << " v "
        << compiled.velocity << " w " << compiled.swing << " st " << compiled.swingStep << " sv "
        << compiled.swingVelocity << '\n';

    for (const auto& track : compiled.tracks)
    {
        out << "player track: object " << track.isObject << " n " << track.note << " v " << track.velocity
            << " mu " << track.muted << " so " << track.solo << " st " << track.swingStep << " sv "
            << track.swingVelocity << " e " << track.humVel << " u " << track.humTime << " w " << track.swing
            << " f " << track.shift << "\nsteps ";
        describeSteps (out, track.steps);
    }

    out << "keys: y " << BeatKeys::getName (beat) << " a " << BeatKeys::getCategory (beat) << " b "
        << BeatKeys::getVariant (beat) << " c " << BeatKeys::getCollectionId (beat) << " r "
        << BeatKeys::isReadOnly (beat) << " td " << BeatKeys::isDefaultVariant (beat) << " m "
        << BeatKeys::getKeyMapId (beat) << " sn " << BeatKeys::getTimeSigNumerator (beat) << " sd "
        << BeatKeys::getTimeSigDenominator (beat) << " t " << BeatKeys::getTempo (beat) << " s "
        << BeatKeys::getSteps (beat) << " q " << BeatKeys::getQuantization (beat) << " v "
        << BeatKeys::getBeatVelocity (beat) << " w " << BeatKeys::getBeatSwing (beat) << " st "
        << BeatKeys::getBeatSwingStep (beat) << " sv " << BeatKeys::getBeatSwingVelocity (beat) << " tracks "
        << BeatKeys::getNumTracks (beat) << '\n';

    for (int index = 0; index < BeatKeys::getNumTracks (beat); ++index)
    {
        const auto track = BeatKeys::getTrack (beat, index);
        out << "keys track: n " << BeatKeys::getNote (track) << " v " << BeatKeys::getTrackVelocity (track) << " e "
            << BeatKeys::getHumVel (track) << " u " << BeatKeys::getHumTime (track) << " w "
            << BeatKeys::getTrackSwing (track) << " st " << BeatKeys::getTrackSwingStep (track) << " sv "
            << BeatKeys::getTrackSwingVelocity (track) << " f " << BeatKeys::getShift (track) << " mu "
            << BeatKeys::isMuted (track) << " so " << BeatKeys::isSolo (track) << " l "
            << BeatKeys::getTrackColour (track) << " na " << BeatKeys::getTrackName (track) << " swing "
            << BeatKeys::getEffectiveSwing (track, beat) << " swing step " << BeatKeys::getEffectiveSwingStep (track, beat)
            << " colour " << BeatKeys::getEffectiveColour (track) << "\nsteps ";
        describeSteps (out, BeatSteps::decodeTrack (track));
    }

    return out.str();
}

// Every form of a beat, and of its values, that the library reader accepts.
const char* const acceptedForms[] = {
    // Track texts of 10 digits, in either case, with a note out of range, malformed.
    R"({"g": ["2610101801", "2a14101410", "FF00000001", "2G10101801", "2610101801 ", ""]})",
    // Step texts of 8 digits, and "d" of other kinds.
    R"({"g": [{"n": 42, "d": "05494449"}, {"d": "ffffffff"}, {"d": "0549444"}, {"d": 5}, {"d": {"a": 1}}, {"n": 40}]})",
    // Run-coded lists with texts, shifts, long runs and values beyond the 64 entries.
    R"({"g": [{"d": ["100", 129, "x", 100, -20]}, {"d": [110, 10, 129, 100]}, {"d": [191, 100]}, {"d": [189, 100, 5, 6]}]})",
    // Quantizations the players step through, and others.
    R"({"q": 4, "g": [{"d": [100]}]})",
    R"({"q": 8, "g": [{"d": [100]}]})",
    R"({"q": 32, "g": [{"d": [100]}]})",
    R"({"q": 12, "g": [{"d": [100]}]})",
    R"({"q": 64, "g": [{"d": [100]}]})",
    R"({"q": 0, "g": [{"d": [100]}]})",
    R"({"q": -8, "g": [{"d": [100]}]})",
    R"({"q": "8", "g": [{"d": [100]}]})",
    R"({"q": "12", "g": [{"d": [100]}]})",
    R"({"q": 16.5, "g": [{"d": [100]}]})",
    R"({"q": "1e1", "g": [{"d": [100]}]})",
    // Steps, tempo and time signature.
    R"({"s": 0, "t": 0, "sn": 0, "sd": -4, "g": []})",
    R"({"s": 33, "t": "110", "sn": "6", "sd": 8, "g": []})",
    R"({"s": "16", "t": 95.7, "sn": 7.5, "g": []})",
    R"({"s": 8.9, "g": []})",
    // Beat velocity, swing and swing settings in and out of the editor's ranges.
    R"({"v": 300, "w": -1, "st": 0, "sv": 250, "g": [{"d": [100]}]})",
    R"({"v": 150.5, "w": 150, "st": 0.6, "sv": -10, "g": [{"d": [100]}]})",
    R"({"v": -5, "w": 20, "st": 2.5, "sv": "80", "g": [{"d": [100]}]})",
    R"({"v": "abc", "w": "1e1", "st": 3, "sv": 100.0000001, "g": [{"d": [100]}]})",
    R"({"v": "1e3", "w": 0, "st": "2", "g": [{"d": [100]}]})",
    R"({"v": 0, "w": 100, "st": 1, "sv": 0, "g": [{"d": [100]}]})",
    R"({"v": 1e300, "w": -1e300, "g": [{"d": [100]}]})",
    // Texts and flags.
    R"({"y": 5, "a": "", "b": true, "c": "2", "m": "7", "r": "yes", "td": 1, "g": []})",
    R"({"y": null, "a": "Pop", "b": "Verse", "c": "1", "m": "1", "r": false, "td": "no", "g": []})",
    R"({"y": "New Beat", "a": [1], "b": {"x": 1}, "g": []})",
    // Track values in and out of the editor's ranges.
    R"({"g": [{"e": 0, "w": 0, "u": 0, "f": 0, "v": 100, "d": [100]},
              {"e": -1, "w": -1, "st": -1, "sv": 100, "l": -1, "d": [100]},
              {"e": 150, "w": 101, "u": 200, "f": 150, "v": 300, "st": 0.5, "sv": 250, "l": 60, "d": [100]},
              {"e": 2.5, "w": -5, "u": 0.5, "f": -3.5, "v": -1, "st": 1.5, "sv": 0, "l": 3, "d": [100]},
              {"e": "10", "w": "1e1", "u": "x", "f": "-7", "v": -2, "st": 4, "sv": "70", "l": "5", "d": [100]},
              {"n": 200, "d": [100]}, {"n": "40", "d": [100]}, {"n": 38.7, "d": [100]}, {"n": -1, "d": [100]},
              {"mu": "yes", "so": "true", "na": "", "d": [100]}, {"mu": 1, "so": 0, "na": 5, "d": [100]},
              {"e": null, "w": null, "v": null, "st": null, "d": [100]}]})",
    // Tracks that are no objects.
    R"({"g": [7, null, [36], true, {"n": 38, "d": [100]}]})",
    // Beats without a track list, or no beats at all.
    R"({"g": 5, "q": 8})",
    R"({"y": "Only a name"})",
    "[]",
    "5",
    "null",
};

TEST (BeatSaveRoundTrip, EveryAcceptedFormReadsTheSameAfterSaveAndLoad)
{
    for (const auto* form : acceptedForms)
    {
        SCOPED_TRACE (form);
        const auto entry = parseJson (form);
        const auto loaded = BeatConversion::convertLibraryEntry (entry);
        const auto expected = readingOf (loaded);

        // A library entry as it is, and the beat a box holds after loading it.
        for (const auto& beat : { entry, loaded })
        {
            const auto written = BeatConversion::writeCompact (beat);
            SCOPED_TRACE ("written " + toJson (written));

            // Saved, then loaded from the library.
            EXPECT_EQ (readingOf (BeatConversion::convertLibraryEntry (written)), expected);

            // Exported, then pasted into a box as it is.
            EXPECT_EQ (readingOf (written), expected);

            // Written again, nothing changes.
            EXPECT_EQ (toJson (BeatConversion::writeCompact (BeatConversion::convertLibraryEntry (written))),
                       toJson (written));
        }
    }
}

TEST (BeatSaveRoundTrip, QuantizationsThePlayersUseAreKept)
{
    for (const auto q : { 4, 8, 12, 24, 32, 64 })
    {
        auto* object = new juce::DynamicObject();
        const juce::var beat (object);
        object->setProperty ("q", q);
        object->setProperty ("g", parseJson (R"([{"d": [100]}])"));

        const auto loaded = BeatConversion::convertLibraryEntry (BeatConversion::writeCompact (beat));
        EXPECT_EQ (CompiledBeat::compile (loaded).quantization, q);
    }
}

TEST (BeatSaveRoundTrip, TrackTextsKeepTheirNoteAndHits)
{
    const auto beat = parseJson (R"({"g": ["2610101801"]})");
    const auto loaded = BeatConversion::convertLibraryEntry (BeatConversion::writeCompact (beat));
    const auto compiled = CompiledBeat::compile (loaded);

    ASSERT_EQ (compiled.tracks.size(), 1u);
    EXPECT_TRUE (compiled.tracks[0].isObject);
    EXPECT_EQ (compiled.tracks[0].note, 38);
    EXPECT_EQ (compiled.tracks[0].steps, BeatSteps::decodeHexTrack ("2610101801").entries);
    EXPECT_FALSE (BeatSteps::isSilent (compiled.tracks[0].steps));
}
} // namespace
} // namespace beatSaveRoundTripTest
