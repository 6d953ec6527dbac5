#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Context;
class TsAudioProcessor;

/** The boxes of the page the grid shows, in the project data, and the edits
    the grid makes to them: moving a block of boxes, swapping two, emptying
    boxes, and stopping what a box plays before it is moved or goes.

    Holds nothing of its own: the page is read from the settings at each call.
    Message thread; the slot table is read and renamed under context.slotLock.
*/
class GridBoxEdits
{
public:
    explicit GridBoxEdits (TsAudioProcessor& processor);

    /** The shown page, 0-7. */
    int page() const;

    /** The box number (1-512) of pad (0-63) on the shown page. */
    int boxId (int pad) const;

    /** The box of pad on the shown page. */
    juce::var& box (int pad);

    /** The box type of pad: 0 where the page lacks the position or holds no
        object there, missing where the object has no type.
    */
    int typeAt (int pad, int missing);

    /** Stops what a sample or loop box plays: its slot at once, and its loop
        group at the next block when the group still plays this box.
    */
    void stopPlayback (const juce::var& box);

    /** Moves the boxes of pads from to pads to (the same count, in pairs),
        their ids, slots, choke and timeline references with them; the pads
        left behind become empty. Positions the page lacks stay as they are.
    */
    void move (const std::vector<int>& from, const std::vector<int>& to);

    /** Swaps two boxes with their ids and slots. The target stops playing
        first; stopping the source is the caller's, who stops it even when
        there is no target.
    */
    void swap (int source, int target);

    /** Empties the boxes of pads (type 0). */
    void empty (const std::vector<int>& pads);

private:
    TsAudioProcessor& processor;
    Context& context;
};
