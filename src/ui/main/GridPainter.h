#pragma once

#include "ui/main/BoxPainters.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridAnimation;
class GridDragTargets;
class GridHeld;
class GridPointer;
class TsAudioProcessor;

/** Draws what the grid itself shows around and over its pads: the background,
    the row of group stop buttons with their states and the "pages" label, and
    during a drag or a paste preview the drag images of the dragged boxes and
    the frames of the pads they would land on (white, yellow where a pasted
    block runs off the grid, red where a box is in the way).

    Reads the held pads and buttons, the pointer's hover and drag, the
    animation and the drag targets' verdict; owns only the box painters of
    the drag images. Message thread.
*/
class GridPainter
{
public:
    GridPainter (TsAudioProcessor& processor, const GridHeld& held, const GridPointer& pointer,
                 const GridAnimation& animation, const GridDragTargets& targets);

    /** The background, the top buttons and the page column's label. */
    void paintTopRow (juce::Graphics& g) const;

    /** The drag images and the frames of their targets; nothing without a drag or a paste preview. */
    void paintDragImages (juce::Graphics& g) const;

private:
    TsAudioProcessor& processor;
    const GridHeld& held;
    const GridPointer& pointer;
    const GridAnimation& animation;
    const GridDragTargets& targets;
    BoxPainters painters;
};
