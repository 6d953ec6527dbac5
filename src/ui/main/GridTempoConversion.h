#pragma once

#include "ui/main/GridReach.h"

#include <memory>

class GridLoaderState;

/** Converting loop boxes to another tempo: the selected ones to the tempo in
    "tmp" (command 10) or every one of the project to "bpm" (command 11),
    chosen from the box data alone; the loader's job converts the files, and
    its end reloads the slots and the arrangement.

    Owns the wait for a started conversion: its completion lives while the
    loader can still call it, so a cancelled job shows as abandoned.
    Message thread; the loader posts its completion there.
*/
class GridTempoConversion
{
public:
    GridTempoConversion (GridReach grid, GridLoaderState& loaderWait);

    void convertSelected();
    void convertAll();

    /** The message-thread end of a conversion that converted boxes. */
    void finish();

    /** A conversion was awaited and the loader dropped its completion unseen. */
    bool wasAbandoned() const;

    /** The spinner closed: no conversion is awaited any more. */
    void endWait();

private:
    void start (juce::Array<int> boxIds, int tempo);

    GridReach grid;
    GridLoaderState& loaderWait;

    bool conversionAwaited = false;
    std::weak_ptr<int> conversionCompletion;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GridTempoConversion)
};
