/*
 * Keeps a beat and the decoded step lists of its tracks side by side, matched by index. setBeat()
 * fills both, and storeTrackSteps() carries one list back into the beat. The getters read the beat
 * afresh on each call, so an edit to it shows there at once, while trackSteps stays as it was.
 */
#include "ui/boxes/BeatEncoder.h"

#include "model/BeatConversion.h"
#include "model/BeatKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

namespace beatEncoder
{
namespace
{
namespace ids = projectIdentifiers;

// The steps of a track as the beat player takes them: only an object's
// array "d" sounds. A text track would decode to hits the player never plays.
BeatSteps::Entries decodeAsPlayed (const juce::var& track)
{
    if (track.isObject())
        if (const auto* data = VarReader::find (track, ids::d); data != nullptr && data->isArray())
            return BeatSteps::decodeTrack (track);

    BeatSteps::Entries silent;
    silent.fill (0);
    return silent;
}
} // namespace
} // namespace beatEncoder

void BeatEncoder::setBeat (const juce::var& newBeat)
{
    beat = newBeat;

    std::vector<BeatSteps::Entries> decoded;

    // Held in a local so that the array grid points to stays alive through the loop.
    const auto gridVar = BeatKeys::getGrid (beat);

    if (const auto* grid = gridVar.getArray())
    {
        decoded.reserve ((size_t) grid->size());

        for (const auto& track : *grid)
            decoded.push_back (beatEncoder::decodeAsPlayed (track));
    }

    // Replaces the old lists even when there is no grid. A silent track has a list too, so indices
    // keep matching "g".
    trackSteps = std::move (decoded);
}

juce::var BeatEncoder::encodeBeat() const
{
    return BeatConversion::writeCompact (beat);
}

juce::var BeatEncoder::encodeSteps (const BeatSteps::Entries& entries)
{
    return BeatSteps::runCode (entries);
}

bool BeatEncoder::storeTrackSteps (int index)
{
    if (index < 0 || index >= (int) trackSteps.size())
        return false;

    // The index was checked against the decoded lists, which can outnumber the tracks after an
    // edit; a missing track ends in the null return below.
    auto* track = getTrack (index).getDynamicObject();

    if (track == nullptr)
        return false;

    track->setProperty (projectIdentifiers::d, encodeSteps (trackSteps[(size_t) index]));
    return true;
}

int BeatEncoder::getNumTracks() const
{
    return BeatKeys::getNumTracks (beat);
}

int BeatEncoder::getNumUsedTracks() const
{
    return juce::jmin (maxTracks, getNumTracks());
}

juce::var BeatEncoder::getTrack (int index) const
{
    return BeatKeys::getTrack (beat, index);
}

int BeatEncoder::getSteps() const
{
    return BeatKeys::getSteps (beat);
}

int BeatEncoder::getQuantization() const
{
    return VarReader::readInt (beat, projectIdentifiers::q, BeatKeys::absentQuantization, 1,
                               std::numeric_limits<int>::max());
}

int BeatEncoder::getTrackNote (int index) const
{
    const auto track = getTrack (index);
    return track.isObject() ? BeatKeys::getNote (track) : BeatKeys::absentNote;
}

int BeatEncoder::getTrackColour (int index) const
{
    const auto track = getTrack (index);
    const auto colour = track.isObject() ? BeatKeys::getTrackColour (track) : BeatKeys::absentTrackColour;

    // A negative value means the track has no colour of its own. Note 36 then gives 36 % 16 + 1 =
    // 5.
    if (colour >= 0)
        return colour;

    return getTrackNote (index) % 16 + 1;
}
