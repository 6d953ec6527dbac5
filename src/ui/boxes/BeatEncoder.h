#pragma once

#include "model/BeatSteps.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The beat pattern model the beat editors derive from: the current beat (a
    beat box's "data" or a preset), shared with its owner, its tracks' step
    lists decoded into 64 entries each, and the compact form for saving and
    export.

    The beat is shared, not copied: edits made through `beat` land in the
    caller's object. The decoded lists follow the beat only through
    setBeat(); whoever edits a list writes it back with storeTrackSteps(), and
    whoever adds or removes tracks calls setBeat() again.

    Values are read as the beat player reads them: "s" outside 1-32 as 32,
    "q" not above 0 as 16, a note outside 0-127 as 36, an "l" outside -1-52
    as the note's colour; a track that is not an object, or has no array
    "d", is silent; tracks past the 32nd stay in the beat but unused.

    A plain base without virtual functions. Message thread (allocates).
*/
struct BeatEncoder
{
    static constexpr int maxTracks = 32;

    /** Makes newBeat the current beat (shared) and decodes the step list of
        every element of its "g", in order, cut at 64 entries. A beat whose
        "g" is not an array gives no lists.
    */
    void setBeat (const juce::var& newBeat);

    /** The compact form of the current beat, a new object sharing nothing
        with it: every beat and track key equal to its default is left out,
        except that a track's explicit "e" or "w" of 0 is kept (absent means
        something else to the players) and a track's "st", "sv" and "na" are
        kept; "d" is always written. The beat's "x" and "z" are dropped.
    */
    juce::var encodeBeat() const;

    /** The run-coded "d" of 64 decoded entries: a run of zeros before a hit
        becomes one element of run + 127, trailing zeros are dropped, entries
        above 127 are stored as 127 and negative ones as they are.
    */
    static juce::var encodeSteps (const BeatSteps::Entries& entries);

    /** Writes trackSteps[index] run-coded into that track's "d". False, and
        nothing written, for an index without a decoded list or a track that
        is not an object.
    */
    bool storeTrackSteps (int index);

    /** Elements of "g"; 0 when it is not an array. */
    int getNumTracks() const;

    /** The tracks that are shown and played: at most the first 32. */
    int getNumUsedTracks() const;

    /** Element index of "g", or void when there is none. */
    juce::var getTrack (int index) const;

    /** "s", 1 to 32; anything else 32. */
    int getSteps() const;

    /** "q" above 0; anything else 16. */
    int getQuantization() const;

    /** The track's "n", 0 to 127; anything else (a track that is not an object too) 36. */
    int getTrackNote (int index) const;

    /** The palette position the track is painted in: its "l" when that is
        0 to 52, else (note mod 16) + 1.
    */
    int getTrackColour (int index) const;

    juce::var beat; ///< the current beat, shared with its owner
    std::vector<BeatSteps::Entries> trackSteps; ///< one decoded list per element of "g"
};
