#pragma once

#include "model/BoxType.h"
#include "processor/DeferredCalls.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class BoxTools;
class BoxTypeConverter;
class Context;
class LoaderHandOver;
class SampleLoader;
class TsAudioProcessor;

/** The page editor's "Sample" and "Loop" over the grid selection: each box
    of the selection turned by the BoxTypeConverter, "Loop" one box per turn
    of its own, then the boxes whose tempo keys changed reloaded by the
    loader through the LoaderHandOver.

    Message thread only. The steps of a "Loop" are deferred calls of this object,
    dropped with it; a "Loop" left running is dropped with its spinner.
*/
class SelectionConversion
{
public:
    /** Delay between looks at the loader while a selection's reload runs. */
    static constexpr int reloadPollMs = 200;

    /** Pause between the boxes of a selection's "Loop", for the window's events. */
    static constexpr int loopTurnDelayMs = 10;

    /** Everything given must outlive this. A reload waiting in handOver
        calls back into this object: the owner destroys both together.
    */
    SelectionConversion (TsAudioProcessor& processor, BoxTools& boxTools, BoxTypeConverter& converter,
                         LoaderHandOver& handOver);

    /** Drops a running "Loop" and hides its spinner. */
    ~SelectionConversion();

    /** "Sample": with a usable grid selection on the shown page, takes one
        undo snapshot, stops every player, turns each loop box of the selection
        that has an id and no "error" into a sample box (column by column) and
        asks for a grid refresh. False, changing nothing, without a selection.
        Message thread.
    */
    bool convertSelectionToSamples();

    /** "Loop": with a usable grid selection on the shown page, takes one undo
        snapshot and turns each sample box of the selection that has an id and
        no "error" into a loop box, one box per turn of the message loop behind
        the "Converting..." spinner. With "autoConvertTempo" (default on) and a
        project "bpm" above 0 (absent: 100) a loop whose "obpm" differs is set
        to the project tempo. The boxes whose tempo keys changed are reloaded by
        the loader (once it is idle, however long it runs another job). Then
        the spinner goes, the grid and the box contents are announced
        (launchpad 16, modal 33), and onDone runs.

        False, doing nothing (onDone is not called), without a selection or
        while an earlier one runs. A selection without such boxes finishes
        before this returns. Once this object is gone, nothing more happens and
        the spinner is hidden. Message thread.
    */
    bool convertSelectionToLoops (std::function<void()> onDone = {});

    /** True from an accepted convertSelectionToLoops until just before its onDone. Message thread. */
    [[nodiscard]] bool isConvertingSelection() const noexcept { return loopBatch != nullptr; }

private:
    /** A running "Loop" over the selection. */
    struct LoopBatch
    {
        juce::Array<int> boxIds; ///< the sample boxes found at the start, column by column
        int next = 0; ///< index into boxIds of the next turn's box
        juce::Array<int> reloadIds;
        std::function<void()> onDone;
        bool reloading = false; ///< the boxes are converted; the steps now wait for the reload
    };

    juce::Array<int> selectedBoxIds (BoxType kind);
    /** The selection's "Loop" steps: the next box, or the next look at the reload. */
    void nextStep();
    void scheduleLoopTurn();
    void convertNextSelectedLoop();
    void reloadConvertedLoops();
    void waitForLoopReload();
    void finishLoopBatch (bool spinnerShown);

    TsAudioProcessor& processor;
    Context& context;
    SampleLoader& loader;
    BoxTools& boxTools;
    BoxTypeConverter& converter;
    LoaderHandOver& loaderHandOver;

    std::unique_ptr<LoopBatch> loopBatch;

    /** The next step of a "Loop"; dropped first when this goes. */
    DeferredCalls steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectionConversion)
};
