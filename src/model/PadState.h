#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  The display state of one pad and the records of its kinds.

    The kind records are small aggregates that only ever travel inside a
    PadState, so they live beside it. Colours are palette positions (0 to 52),
    or PadState::noColour for a box colour outside them, which the grid
    paints as nothing and the LEDs show as off; icons are icon numbers. All
    of them are plain values: copy them freely on the message thread; a
    juce::String member makes copies share text, not copy it.
*/

/** What a note pad shows. */
struct NotePadState
{
    int group = 0;              ///< note group 1 to 8, 0 when none
    int colour = 0;
    int preset = 0;             ///< carried from the box only
    int noteNumber = 0;         ///< MIDI note 0 to 127
    bool iconPresent = false;
    int iconNo = 0;             ///< the icon, meaningful while iconPresent is true
    juce::String name;

    bool operator== (const NotePadState& other) const noexcept;
    bool operator!= (const NotePadState& other) const noexcept { return ! operator== (other); }
};

/** What a sample pad shows. */
struct SamplePadState
{
    int colour = 0;
    int output = 0;             ///< stereo output pair 0 to 15
    juce::String name;
    int icon = 0;

    bool operator== (const SamplePadState& other) const noexcept;
    bool operator!= (const SamplePadState& other) const noexcept { return ! operator== (other); }
};

/** What a loop pad shows. */
struct LoopPadState
{
    int group = 0;              ///< loop group 1 to 8, 0 when none
    int colour = 0;
    juce::String name;
    int icon = 0;
    bool loop = true;           ///< "Sample looping"
    int bpm = 100;              ///< 100 by default, unlike a tempo pad's 120
    bool warning = false;

    bool operator== (const LoopPadState& other) const noexcept;
    bool operator!= (const LoopPadState& other) const noexcept { return ! operator== (other); }
};

/** What a beat pad shows. */
struct BeatPadState
{
    int group = 0;              ///< beat group 1 to 8, 0 when none
    int colour = 0;
    bool loop = true;           ///< repeats until stopped
    juce::String name;

    bool operator== (const BeatPadState& other) const noexcept;
    bool operator!= (const BeatPadState& other) const noexcept { return ! operator== (other); }
};

/** What a program pad shows. Boxes never fill it (a program box shows as an
    empty pad); painters and the LED output read it for pads set up in code.
*/
struct ProgramPadState
{
    int colour = 0;
    bool loop = false;
    juce::String name;

    bool operator== (const ProgramPadState& other) const noexcept;
    bool operator!= (const ProgramPadState& other) const noexcept { return ! operator== (other); }
};

//==============================================================================
/** The display state of one pad of the grid and the Launchpad.

    A value type built from one box object: `type` says which of the kind
    records is meaningful, the others keep their defaults. A default PadState
    is an empty pad.

    Not synchronised: build and copy pad states on the message thread.
*/
struct PadState
{
    /** An empty pad. */
    PadState() = default;

    /** A note pad showing the given record; every other field keeps its default. */
    explicit PadState (const NotePadState& noteState);

    /** Builds the pad state that a box object shows.

        Note, beat, stop, sample, loop and tempo boxes fill their record and
        the pad's "error" mark; a program box, an unknown or missing "type"
        and a value that is not an object give an empty pad (whose error mark
        is never set). Keys are read through BoxKeys, so missing or out-of-range
        values read as those keys' absent values, except "color": a colour
        outside 0 to 52 reads as noColour, so the pad shows none rather than
        the neutral one of position 0. A beat pad also takes the box's
        "flashing" and "pulsing" flags; when both are set, flashing wins.
        Message thread (reading the name may allocate); never fails.
    */
    static PadState fromBox (const juce::var& box);

    /** The colour of the kind record of a note, sample or loop pad; nothing
        for the other kinds, which have no colour of their own for the LEDs.
    */
    [[nodiscard]] std::optional<int> getKindColour() const noexcept;

    bool operator== (const PadState& other) const noexcept;
    bool operator!= (const PadState& other) const noexcept { return ! operator== (other); }

    //==============================================================================
    /** The colour of a box whose "color" names no palette position. */
    static constexpr int noColour = -1;

    int type = 0; ///< BoxType value: 0 empty, 1 note, 2 beat, 3 stop, 4 program, 5 sample, 6 loop, 7 tempo
    int stopGroup = 1;          ///< stop pad: the group it stops
    NotePadState note;
    SamplePadState sample;
    LoopPadState loop;
    BeatPadState beat;
    ProgramPadState program;
    int tempoBpm = 120;         ///< tempo pad: the tempo a press sets
    bool flashing = false;      ///< beat pad: queued
    bool pulsing = false;       ///< beat pad: playing
    bool active = false;        ///< stop pad
    bool error = false;         ///< the box's file failed to load
};
