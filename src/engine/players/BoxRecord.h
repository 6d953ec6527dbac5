#pragma once

#include <juce_core/juce_core.h>

/** What a pad action on the audio thread needs to know of one box, compiled
    from the project's box object on the message thread.

    A plain value: the audio thread reads it instead of the project's var
    tree, which undo, redo and loads replace. Every field is range-checked
    when it is compiled, so readers can index with it. The players add the
    fields of their box kinds.
*/
struct BoxRecord
{
    int type = 0;       ///< BoxType value 0-7; 0 for anything that is not a box
    int id = 0;         ///< box id 1-512, 0 when absent
    int group = 0;      ///< group 1-8, 0 when none
    int note = 0;       ///< note box: MIDI note 0-127
    int colour = 0;     ///< palette position 0-52
    bool active = false; ///< stop box: its "active" flag

    /** Reads a box object through the box-key readers (missing and
        out-of-range values take the keys' absent values). Message thread.
    */
    static BoxRecord fromBox (const juce::var& box) noexcept;
};
