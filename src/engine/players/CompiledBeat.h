#pragma once

#include "model/BeatSteps.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** A beat pattern (a beat box's "data" object) compiled on the message thread
    into a read-only step table for the audio thread, plus the step-event
    builder that the beat player and the beat preview share.

    Compiling reads every pattern and track value once, with the outside-value
    rules applied, so building the events of a step touches no juce::var and
    allocates nothing. A CompiledBeat is immutable once published.
*/
struct CompiledBeat
{
    static constexpr int maxSteps = BeatSteps::numSteps;
    static constexpr int absentSteps = 32;
    static constexpr int absentQuantization = 16;
    static constexpr int absentNote = 36;
    static constexpr int numNotes = 128;

    /** Steps are built with this offset times their scale (a quarter step
        before the step's own time, less a step's full shift range).
    */
    static constexpr double stepOffsetFactor = -0.75;

    /** Shifts of a hit are limited to this many steps either way. */
    static constexpr float maxShift = 0.75f;

    /** One note-on or note-off of a step. eventTime is in 16ths, relative to
        the pass that built it; basePosition (filled by the players) is the
        absolute 16th that eventTime counts from. A note-off carries the
        velocity of its note-on.
    */
    struct StepEvent
    {
        float eventTime = 0.0f;
        juce::uint8 velocity = 0;
        int midiNote = 0;
        bool isNoteOn = false;
        int beatGroup = 1;
        double basePosition = 0.0;
        bool onSent = false;   ///< note-off whose note-on has gone out already
        int midiOutNote = 0;   ///< the MIDI note sent for it (after the key map), fixed when scheduled
    };

    /** One track of "g" with its values read. */
    struct Track
    {
        bool isObject = false;      ///< a non-object element never sounds
        int note = absentNote;      ///< "n"; outside 0-127 reads as 36
        BeatSteps::Entries steps {};///< decoded "d", 64 entries
        float velocity = 1.0f;      ///< "v" / 100
        bool muted = false;         ///< "mu"
        bool solo = false;          ///< "so"
        int swingStep = -1;         ///< "st"; below 1 means the pattern's
        float swingVelocity = 1.0f; ///< "sv" / 100
        float humVel = -1.0f;       ///< "e" in percent; 0 = none
        float humTime = 0.0f;       ///< "u" in percent of a step
        float swing = -1.0f;        ///< "w"; -1 means the pattern's
        float shift = 0.0f;         ///< "f" in 1/200 of a step
    };

    bool isObject = false;          ///< the pattern is an object
    bool hasTracks = false;         ///< the pattern has a "g" key
    int steps = absentSteps;        ///< "s"; below 1 or above 32 reads as 32
    int quantization = absentQuantization; ///< "q"; not above 0 reads as 16
    juce::String name { "New Beat" };      ///< "y"
    juce::String keyMapId { "1" };         ///< "m"
    float velocity = 1.0f;          ///< "v" / 100
    float swing = 0.0f;             ///< "w"
    int swingStep = 1;              ///< "st" rounded; below 1 reads as 1
    float swingVelocity = 1.0f;     ///< "sv" / 100
    std::vector<Track> tracks;      ///< "g" ("g" not an array: none)
    std::array<juce::uint8, numNotes> midiNotes {}; ///< MIDI note sent for each pattern note

    /** Reads a pattern; anything that is not an object gives an empty,
        not-loadable beat. The MIDI translation starts as the identity.
        Message thread (allocates).
    */
    static CompiledBeat compile (const juce::var& pattern);

    /** Whether a player may load it: an object with a "g" key. */
    [[nodiscard]] bool isLoadable() const noexcept    { return isObject && hasTracks; }

    /** The number of tracks a pass reads: the tracks at load, never more than
        the pattern has now.
    */
    int tracksToRead (int trackCountAtLoad) const noexcept;

    /** The identity note table. */
    static std::array<juce::uint8, numNotes> identityNotes() noexcept;

    /** Appends the events of one step (a note-on, then its note-off, for every
        sounding track) to events[count...], up to capacity, and returns the
        new count. Hits of 0, muted tracks and (while any track is solo)
        tracks without solo are skipped; the velocity is swing velocity x hit
        x track velocity x humanisation x pattern velocity, rounded and
        limited to 0-127 (0 skips); the time is shift x scale + baseTime +
        offset, the shift (time humanisation, micro timing, "f" and swing)
        limited to +-0.75. A step outside 0-31 builds nothing. Uses the
        calling thread's random generator. Any thread; allocates nothing.
    */
    int buildStepEvents (int trackCountAtLoad, int step, int baseTime, double scale, double offset,
                         float noteLength, int beatGroup, StepEvent* events, int count, int capacity) const noexcept;

    /** A step a pass builds, with the base time, scale and offset to build it with. */
    struct PassStep
    {
        int step = 0;
        double scale = 1.0;
        double offset = 0.0;
    };

    /** The steps a pass builds d 16ths after a pattern's start: quantization
        16 builds trunc(d) mod steps; 32 builds two half-16th steps; 8 and 4
        build round(d / 2) or round(d / 4) mod steps when it differs from
        lastStep (which it then updates); any other quantization nothing.
        Writes up to 2 entries to out and returns their number. steps below 1
        read as 1. Any thread; allocates nothing.
    */
    static int stepsOfPass (int quantization, int steps, double d, int& lastStep, std::array<PassStep, 2>& out) noexcept;

    /** 16ths between two passes that start a new step: 4 for quantization 4,
        2 for 8, else 1.
    */
    static double passSpacing (int quantization) noexcept;

    /** How far (in 16ths) the earliest event of a pass can lie before the grid
        line of its step: 0.75 of a step. The players build each step this
        much ahead and count a pass's event times from its grid line plus
        this amount, so an unshifted note sounds on its grid line.
    */
    static double lookahead (int quantization) noexcept    { return -stepOffsetFactor * stepScale (quantization); }

    /** The step scale of a quantization (16ths per pattern step): 4 for 4, 2
        for 8, 1 for 16, 0.5 for 32; 0 for values that build nothing.
    */
    static double stepScale (int quantization) noexcept;
};
