#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class LaunchpadEditor;

/** The grid's commands (modal code 28 with {"msg": n}): 1 deselect, 2 copy,
    3 cut, 4 paste, 5 delete, 6 and 7 show and hide the paste preview, 10
    convert the selected loops to the tempo in "tmp", 11 convert every loop
    of the project to "bpm"; and the loader jobs they start (a paste's
    samples, a tempo conversion) with the spinner, which the grid's tick
    closes through pollLoader once the job is done.

    Owns the boxes a paste still has to load and the wait for a conversion;
    the clipboard and the selection are the context's, the held pads (the
    paste preview's frames) and the loader flags the grid's live state.
    Message thread.
*/
class GridCommands
{
public:
    explicit GridCommands (LaunchpadEditor& grid);

    /** Runs command code; other codes are ignored. */
    void run (int code);

    /** The selection ends, every pad redrawn. */
    void deselect();

    /** Copies the selected block into the clipboard, column by column; then
        clears the selection when deselectAfter is set.
    */
    void copySelection (bool deselectAfter);

    /** Stops the selected sample and loop boxes and empties their positions; the selection ends. */
    void deleteSelection();

    void convertSelectedTempo();
    void convertTempoAll();

    /** The message-thread end of a tempo conversion that converted boxes. */
    void finishTempoConversion();

    /** The tick's part: ends a paste's load once the loader is idle, closes
        the spinner of a finished job (or shows the loader's progress), and
        lets the loader's thread go once it has run out.
    */
    void pollLoader();

private:
    void showPastePreview();
    void hidePastePreview();
    void pasteClipboard();
    /** Starts the box-list job of the pasted boxes, or tries again in 100 ms while the loader is busy. */
    void loadPastedSamples();
    void startTempoConversion (juce::Array<int> boxIds, int tempo);

    LaunchpadEditor& grid;

    /** Pasted boxes whose samples wait for the loader. */
    juce::Array<int> pendingSampleLoads;

    /** The loader job ended but its thread had not yet: stopped on a later tick. */
    bool loaderStopPending = false;

    /** A tempo conversion's completion is awaited; it lives while the loader can still call it. */
    bool conversionAwaited = false;
    std::weak_ptr<int> conversionCompletion;
};
