#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class GridBoxEdits;
class GridHeld;
class GridSelection;
class GridView;
class TsAudioProcessor;

/** What the grid's editing parts (clipboard, tempo conversion, drops, the
    pointer) reach of the grid, handed to them by the grid at construction:
    the processor with its context and settings, the selection, the shown
    page's boxes, the held state and the redraws. None of them knows the grid
    component itself. Message thread.
*/
struct GridReach
{
    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;
    GridSelection& selection;
    GridBoxEdits& boxes;
    GridHeld& held;
    GridView& view;

    void refreshPad (int index);
    void refreshAllPads();
    void repaint();
    void clearSelection();

    /** Emits a button event as the controller would. */
    void send (int kind, int index, int velocity);
};
