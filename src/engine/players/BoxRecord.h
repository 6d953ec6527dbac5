#pragma once

#include "model/BoxAddress.h"

#include <juce_core/juce_core.h>

#include <array>

/** What a pad action or a player on the audio thread needs to know of one
    box, compiled from the project's box object on the message thread.

    A plain value: the audio thread reads it instead of the project's var
    tree, which undo, redo and loads replace. Every field is range-checked
    when it is compiled, so readers can index with it.
*/
struct BoxRecord
{
    static constexpr int maxChokes = BoxAddress::boxesPerPage; ///< choke entries kept; a box has at most 63 others on its page

    int type = 0;       ///< BoxType value 0-7; 0 for anything that is not a box
    int id = 0;         ///< box id 1-512, 0 when absent
    int group = 0;      ///< group 1-8, 0 when none
    int loopGroup = 1;  ///< "group" clamped into 1-8 (1 when missing): the group a loop plays in
    int note = 0;       ///< note box: MIDI note 0-127
    int colour = 0;     ///< palette position 0-52
    bool active = false; ///< stop box: its "active" flag
    int bpm = 0;        ///< "bpm": a positive tempo, else 0
    int length = 1;     ///< "length" in bars, at least 1
    bool loop = true;   ///< "loop"
    bool error = false; ///< "error"
    bool off = false;   ///< sample box: stops on release
    bool hasFile = false; ///< has an "id" and a non-empty "filePath"
    int beatIndex = -1; ///< beat box: its compiled pattern in the published table; -1 = none
    int numChokes = 0;  ///< entries used in chokes
    std::array<juce::int16, (size_t) maxChokes> chokes {}; ///< "choke": box ids 1-512, in stored order

    /** Reads a box object through the box-key readers (missing and
        out-of-range values take the keys' absent values). Message thread.
    */
    static BoxRecord fromBox (const juce::var& box) noexcept;
};
