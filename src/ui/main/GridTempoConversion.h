#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

class Context;
class GridBoxEdits;
class GridLoaderState;
class GridSelection;
class GridView;
class TsAudioProcessor;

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
    /** What a conversion reaches of the grid: the project, the selection,
        the shown page's boxes, and the redraws.
    */
    struct Grid
    {
        TsAudioProcessor& processor;
        Context& context;
        juce::ValueTree& settings;
        GridSelection& selection;
        GridBoxEdits& boxes;
        GridView& view;

        void refreshAllPads();
        void repaint();
        /** Emits a button event as the controller would. */
        void send (int kind, int index, int velocity);
    };

    GridTempoConversion (Grid grid, GridLoaderState& loaderWait);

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

    Grid grid;
    GridLoaderState& loaderWait;

    bool conversionAwaited = false;
    std::weak_ptr<int> conversionCompletion;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GridTempoConversion)
};
