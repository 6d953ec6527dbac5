#pragma once

#include <juce_core/juce_core.h>

/** Readers for the keys of a beat object and of its track objects. Values
    convert through VarReader, the way a juce::var converts (a text "16" reads
    as 16, "16 steps" too, true as 1); each reader returns the key's absent
    value when the key is missing or the converted value is outside its range.

    A beat is the step pattern a beat box keeps in its "data" and the beat
    library keeps as a preset. Tracks are the elements of the beat's "g"; the
    older library form of a track, a text of 10 hexadecimal digits, is read
    through the same functions (its note comes from the text, every other key
    is absent).

    Pure functions of their arguments; any thread. Nothing here allocates
    except for the texts returned.
*/
struct BeatKeys
{
    BeatKeys() = delete;

    //==============================================================================
    // Absent values, beat level
    static constexpr const char* absentName = "New Beat";
    static constexpr const char* absentCategory = "Pop";
    static constexpr const char* absentVariant = "Verse";
    static constexpr const char* absentCollectionId = "1";
    static constexpr const char* absentKeyMapId = "1";
    static constexpr int absentTimeSigNumerator = 4;
    static constexpr int absentTimeSigDenominator = 4;
    static constexpr int absentTempo = 100;
    static constexpr int absentSteps = 32;
    static constexpr int absentQuantization = 16;
    static constexpr int absentBeatVelocity = 100;
    static constexpr int absentBeatSwing = 0;
    static constexpr int absentBeatSwingStep = 1;
    static constexpr int absentBeatSwingVelocity = 100;
    static constexpr int absentEntryId = -1;

    // Absent values, track level
    static constexpr int absentNote = 36;
    static constexpr int absentTrackVelocity = 100;
    static constexpr int absentHumVel = 0;
    static constexpr int absentHumTime = 0;
    static constexpr int absentTrackSwing = -1;
    static constexpr int absentTrackSwingStep = -1;
    static constexpr int absentTrackSwingVelocity = 100;
    static constexpr int absentShift = 0;
    static constexpr int absentTrackColour = -1;

    // Ranges
    static constexpr int maxSteps = 32;
    static constexpr int maxNote = 127;
    static constexpr int maxVelocityPercent = 200;
    static constexpr int maxPercent = 100;
    static constexpr int maxShift = 100;
    static constexpr int maxPaletteColour = 52;

    /** Track "w" and "st" hold this to mean "use the beat's value". */
    static constexpr int useBeatValue = -1;

    //==============================================================================
    /** "y": the preset name; variants of one preset share it. */
    static juce::String getName (const juce::var& beat);

    /** "a": the category label. */
    static juce::String getCategory (const juce::var& beat);

    /** "b": the variant name. */
    static juce::String getVariant (const juce::var& beat);

    /** "c": the "id" of the collection the preset belongs to. */
    static juce::String getCollectionId (const juce::var& beat);

    /** "r": the read-only mark (carried only). */
    [[nodiscard]] static bool isReadOnly (const juce::var& beat);

    /** "td": the default-variant mark (carried only). */
    [[nodiscard]] static bool isDefaultVariant (const juce::var& beat);

    /** "m": the "id" of the key map whose notes the tracks' "n" use. */
    static juce::String getKeyMapId (const juce::var& beat);

    /** "sn": time-signature numerator, 1 or more. */
    static int getTimeSigNumerator (const juce::var& beat);

    /** "sd": time-signature denominator, 1 or more. */
    static int getTimeSigDenominator (const juce::var& beat);

    /** "t": the tempo the pattern was made at, an integer or a numeric text
        (fractions truncated); 100 unless positive. */
    static int getTempo (const juce::var& beat);

    /** "s": pattern length in steps, 1 to 32. */
    static int getSteps (const juce::var& beat);

    /** "q": steps per whole note, one of 4, 8, 16 and 32. */
    static int getQuantization (const juce::var& beat);

    /** "v": pattern velocity in percent, 0 to 200. */
    static int getBeatVelocity (const juce::var& beat);

    /** "w": pattern swing, 0 to 100. */
    static int getBeatSwing (const juce::var& beat);

    /** "st": swing period in steps, 1 or more. */
    static int getBeatSwingStep (const juce::var& beat);

    /** "sv": velocity of swung steps in percent, 0 to 200. */
    static int getBeatSwingVelocity (const juce::var& beat);

    /** "id": library entry number, 0 or more; -1 when absent. */
    static int getEntryId (const juce::var& beat);

    /** "o": the load window's preselection mark. */
    [[nodiscard]] static bool isPreselected (const juce::var& beat);

    /** "g": the track array itself (shared, not copied), or void when the beat
        has no array there. */
    static juce::var getGrid (const juce::var& beat);

    /** Number of elements of "g"; 0 when it is no array. */
    static int getNumTracks (const juce::var& beat);

    /** Element index of "g", or void when out of range. */
    static juce::var getTrack (const juce::var& beat, int index);

    //==============================================================================
    /** "n": the track's MIDI note, 0 to 127. A track text gives the note of its
        first two hexadecimal digits. */
    static int getNote (const juce::var& track);

    /** "v": track velocity in percent, -1 to 200; a negative value silences the track. */
    static int getTrackVelocity (const juce::var& track);

    /** "e": velocity humanisation in percent, 0 to 100. */
    static int getHumVel (const juce::var& track);

    /** "u": time humanisation in percent of a step, 0 to 100. */
    static int getHumTime (const juce::var& track);

    /** "w": track swing, -1 (use the beat's) to 100. */
    static int getTrackSwing (const juce::var& track);

    /** "st": track swing period in steps, -1 (use the beat's) or 1 and more. */
    static int getTrackSwingStep (const juce::var& track);

    /** "sv": velocity of the track's swung steps in percent, 0 to 200. */
    static int getTrackSwingVelocity (const juce::var& track);

    /** "f": time shift of every hit in 1/200 of a step, -100 to 100. */
    static int getShift (const juce::var& track);

    /** "mu": the track is muted. */
    [[nodiscard]] static bool isMuted (const juce::var& track);

    /** "so": the track is solo. */
    [[nodiscard]] static bool isSolo (const juce::var& track);

    /** "l": palette position of the track colour, 0 to 52, or -1 for the
        note's colour. */
    static int getTrackColour (const juce::var& track);

    /** "na": the track name shown in the editor. */
    static juce::String getTrackName (const juce::var& track);

    //==============================================================================
    /** The swing that applies to the track: its own "w", or the beat's when it is -1. */
    static int getEffectiveSwing (const juce::var& track, const juce::var& beat);

    /** The swing period that applies to the track: its own "st", or the beat's when it is -1. */
    static int getEffectiveSwingStep (const juce::var& track, const juce::var& beat);

    /** The palette position the track is drawn in: its "l", or (n mod 16) + 1 when that is -1. */
    static int getEffectiveColour (const juce::var& track);

    /** True for the quantizations a beat may have: 4, 8, 16 and 32. */
    [[nodiscard]] static bool isValidQuantization (int quantization) noexcept;
};
