#pragma once

#include "model/UnreadableNames.h"
#include "ui/main/DropWorker.h"
#include "ui/main/GridReach.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SampleTools;

/** Audio files dropped onto the grid, from the desktop or as the media
    explorer's path lists: which drags the grid takes, the load list (a
    desktop drop's folders searched through FolderScan::walk), the boxes the
    files fill (the empty box under the pointer and the empty boxes after
    it, as sample boxes; loops among them become loop boxes), and the one
    alert that names files over the length limit.

    Owns the drop worker (the thread that builds a drop's load list), the
    names the last drop's loading job skipped until their report, and the pad
    under an in-application drag; everything but the worker runs on the
    message thread. The sample tools are the grid's.
*/
class GridDrop
{
public:
    /** tools load the files and analyse the loops; they outlive this. */
    GridDrop (GridReach grid, SampleTools& tools);

    /** Abandons a list still being built and ends the worker. */
    void stopWorker();

    /** Entries a folder search of isInterested looks at before it says yes anyway. */
    static constexpr int interestEntryLimit = 10000;

    /** A wav, aif, aiff, mp3, ogg or caf extension, in any case. */
    static bool isAudioPath (const juce::String& path);

    /** The load list of a drop, in the order of dropPaths: audio files, and with
        searchFolders the audio files of each folder's tree (links followed,
        each folder once). Without it only existing audio files count and
        folders are skipped. Stops early, with what it has, once stop says so.
        A dropped path that is not strict UTF-8 (JUCE keeps a desktop drop's
        bytes as they are), and an audio file or a folder in a searched folder
        whose name is not, cannot be opened: each is left out and added to
        unreadableNames when given, a folder with the audio files its
        bounded listing finds (FolderScan::countFiles). Any thread.
    */
    static juce::Array<juce::File> collectDropFiles (const juce::StringArray& dropPaths, bool searchFolders,
                                                     const std::function<bool()>& stop,
                                                     UnreadableNames* unreadableNames = nullptr);

    /** An audio file among paths, or a folder holding one; answers after at
        most interestEntryLimit folder entries. Any thread.
    */
    static bool isInterested (const juce::StringArray& paths);

    void filesDropped (const juce::StringArray& files, int x, int y);
    void itemDragEnter();
    void itemDragMove (juce::Point<int> position);
    void itemDragExit();
    void itemDropped (const juce::var& description, juce::Point<int> position);

    /** The pad under an in-application drag, or -1. */
    int hoveredPad() const noexcept { return hoverPad; }

    /** Whether the pad under the point shows an empty box; makes the pad (or -1) the edited box. */
    bool isEmptyBoxAt (int x, int y);

    /** The box number (1-512) under the point, or -1 off the pads; sets editedBox likewise. */
    int boxNumberAt (int x, int y);

private:
    /** Shows the spinner and builds the load list on the drop worker; the list then comes to loadDropList. */
    void startDrop (int firstBox, const juce::StringArray& dropPaths, bool searchFolders);
    /** Hands the list to the loader (waiting while it is busy); an empty list closes the spinner
        (and reports the unreadable names, if any). */
    void loadDropList (int firstBox, const juce::Array<juce::File>& files, const UnreadableNames& unreadable);
    /** The loader filled the boxes; skipped are the names it left out as too long. */
    void onFilesDroppedLoaded (juce::Array<int> boxNumbers, const juce::StringArray& skipped);
    /** The end of a drop: pads refreshed, spinner closed, skipped and failed files reported. */
    void reportDrop();

    GridReach grid;
    SampleTools& sampleTools;

    /** Builds the drops' load lists off the message thread; stopped before the grid goes. */
    DropWorker dropWorker;

    /** What the drop being loaded left out for its names; told with its report. */
    UnreadableNames unreadableNames;

    /** Names the last drop's loading job skipped as too long, until its report. */
    juce::StringArray skippedSamples;

    /** The pad under an in-application drag, or -1. */
    int hoverPad = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GridDrop)
};
