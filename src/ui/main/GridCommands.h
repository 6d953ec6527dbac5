#pragma once

class GridClipboard;
class GridLoaderState;
class GridTempoConversion;
class GridView;
class TsAudioProcessor;

/** The grid's commands (modal code 28 with {"msg": n}): 1 deselect, 2 copy,
    3 cut, 4 paste, 5 delete, 6 and 7 show and hide the paste preview (the
    clipboard's, GridClipboard), 10 convert the selected loops to the tempo in
    "tmp" and 11 every loop of the project to "bpm" (GridTempoConversion);
    and the wait for the loader jobs they start, whose spinner the grid's tick
    closes through pollLoader once the job is done.

    Owns the record of a finished job whose thread has not yet run out; the
    wait itself is GridLoaderState's, which the clipboard and the tempo
    conversion start. Message thread.
*/
class GridCommands
{
public:
    GridCommands (TsAudioProcessor& processor, GridView& view, GridClipboard& clipboard, GridTempoConversion& tempo,
                  GridLoaderState& loaderWait);

    /** Runs command code; other codes are ignored. */
    void run (int code);

    /** The selection ends, every pad redrawn. */
    void deselect();

    /** The tick's part: ends a paste's load once the loader is idle, closes
        the spinner of a finished or abandoned job (or shows the loader's
        progress), and lets the loader's thread go once it has run out.
    */
    void pollLoader();

private:
    TsAudioProcessor& processor;
    GridView& view;
    GridClipboard& clipboard;
    GridTempoConversion& tempo;
    GridLoaderState& loaderWait;

    /** The loader job ended but its thread had not yet: stopped on a later tick. */
    bool loaderStopPending = false;
};
