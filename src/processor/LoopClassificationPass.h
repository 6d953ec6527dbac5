#pragma once

#include "engine/samples/FileNameAnalyser.h"

#include <juce_core/juce_core.h>

#include <functional>

class BoxSlotAudio;
class BoxTools;
class Context;
class SampleLoader;

/** The pass that finds the dropped sample boxes which are really loops and
    turns them into loop boxes at the project tempo; reloads the rest.

    Runs on the conversion worker (LoopConversionWorker; tests call it
    directly), one pass at a time. Reads copies of the boxes, taken under the
    Context's timelineLock (which guards the project data against replacement
    only) once per pass, and writes them; every change reaches the box itself
    on the message thread (SampleLoader::handOverBoxChanges).
*/
class LoopClassificationPass
{
public:
    /** Everything given belongs to the owner and outlives this object.
        shouldStop (not empty) is asked before each box.
    */
    LoopClassificationPass (Context& context, SampleLoader& loader, BoxTools& boxTools, const BoxSlotAudio& slotAudio,
                            std::function<bool()> shouldStop);

    /** Classifies the sample boxes among boxIds in order (the file's metadata
        "type", then its media-database record, then a name tempo that fits
        whole bars within 0.03 %, then a name that says loop without a tempo
        on audio of at least 1.2 s, then classifyBox) and writes each loop as
        a loop box that keeps its keys; reloads the boxes that stay samples;
        with "autoConvertTempo" brings every listed loop box whose "obpm"
        differs from "bpm" to that tempo. Stops before the next box once
        shouldStop says so.
    */
    void classifySampleFiles (juce::Array<int> boxIds);

    /** Reloads the file of sample box boxId into its slot and decides from
        its name, tempos and envelope whether it is a loop; a loop's id is
        appended to the loop list. False for a box that is not a sample box,
        has no path or whose file fails to load.
    */
    [[nodiscard]] bool classifyBox (int boxId);

    /** The boxes classifyBox found to be loops in the last pass. Read it
        when no pass runs. */
    juce::Array<int> getLoopBoxIds() const { return loopBoxIds; }

private:
    /** Calls visit with each sample box among boxIds that has a file, and
        that file's absolute path; false when a stop came first.
    */
    bool forEachSampleBox (const juce::Array<int>& boxIds, const std::function<void (int, const juce::String&)>& visit);

    /** The decision for one listed sample box, in the order classifySampleFiles gives. */
    void classifyListedBox (int id, const juce::String& path, int tempoHint);

    /** Loads the file of a box that stays a sample into its slot again, unless its metadata says "sample". */
    void reloadUnlessMarkedSample (int id, const juce::String& path);

    /** With "autoConvertTempo", sets each listed loop box whose "obpm" differs to the project "bpm". */
    void bringLoopsToProjectTempo (const juce::Array<int>& boxIds);

    juce::var lookUpBox (int boxId);
    juce::var findLiveBox (int boxId);
    void convertToLoop (int boxId, const juce::String& path);
    int projectTempo (int absent) const;

    Context& context;
    SampleLoader& loader;
    BoxTools& boxTools;
    const FileNameAnalyser& analyser;
    const BoxSlotAudio& slotAudio;
    const std::function<bool()> shouldStop;
    juce::Array<int> loopBoxIds;

    // The running pass's copies of the boxes it read, so its later steps see
    // its own writes; the pass's thread only.
    juce::HashMap<int, juce::var> passCopies;
    bool passRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopClassificationPass)
};
