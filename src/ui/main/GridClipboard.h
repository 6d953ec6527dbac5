#pragma once

#include "ui/main/GridReach.h"

#include <juce_core/juce_core.h>

class GridDragTargets;
class GridLoaderState;

/** The grid's block commands on the context's clipboard: copy and delete the
    selected block, show and hide where a paste would land (the held pads as
    frames, judged in GridDragTargets), and paste it at
    the selection's top left, after which the loader loads the pasted
    samples.

    Owns the pasted boxes whose samples still wait for the loader; the
    selection and the clipboard are the context's. Message thread.
*/
class GridClipboard
{
public:
    GridClipboard (GridReach grid, GridDragTargets& targets, GridLoaderState& loaderWait);

    /** Copies the selected block into the clipboard, column by column; then
        clears the selection when deselectAfter is set. Nothing without a
        usable selection.
    */
    void copySelection (bool deselectAfter);

    /** Stops the selected sample and loop boxes and empties their positions;
        the selection ends. Nothing without a usable selection. Pushes no
        history snapshot of its own.
    */
    void deleteSelection();

    void showPastePreview();
    void hidePastePreview();

    /** Pastes the clipboard at the selection; refused without a selection and
        while the last preview found an occupied pad.
    */
    void paste();

private:
    /** Starts the box-list job of the pasted boxes, or tries again in 100 ms while the loader is busy. */
    void loadPastedSamples();

    GridReach grid;
    GridDragTargets& targets;
    GridLoaderState& loaderWait;

    /** Pasted boxes whose samples wait for the loader. */
    juce::Array<int> pendingSampleLoads;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GridClipboard)
};
