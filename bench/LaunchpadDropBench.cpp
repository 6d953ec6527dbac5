// The message thread while audio files are dropped onto the grid.
//
// Two drops onto the first box of an empty project: 64 short WAVs, and one
// folder holding 10,000 files in 1,000 folders (64 of them WAVs, the rest
// files of other kinds). From filesDropped until every WAV has its box, the
// report has run and the spinner is closed, the message loop runs one message
// at a time; the longest of those slices (or filesDropped itself) is the
// longest the window could not repaint or take a click: max_stall_ms, the
// longest over all iterations. The aim: under 100 ms. The iteration time is
// the whole drop.
//
// isInterestedInFileDrag, which runs while the pointer moves over the grid,
// on that tree, where the search ends at the first WAV it meets (aim: under
// 50 ms a call), and on a tree of the same shape without audio, which it
// accepts after 10,000 entries: the most any tree can cost.
//
// The short pass (KORVANI_BENCH_SHORT_PASS=1) drops 8 WAVs and trees of 100
// files in 10 folders, so that it stays quick; its figures mean nothing, and
// its tree without audio is too small to reach the entry limit (answer false).
#include "ShortPass.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "processor/SampleTools.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ProjectPages.h"
#include "support/TestEnvironment.h"
#include "ui/NativeFileChooserFactory.h"
#include "ui/main/LaunchpadEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

// JUCE's pump of one pending message (tests/support/MessageLoop.cpp says why it is declared here).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace launchpadDropBench
{
namespace
{
namespace ids = projectIdentifiers;
using Clock = std::chrono::steady_clock;

/** The centre of pad 0: box 1 on page 0. */
constexpr int firstPadX = 38;
constexpr int firstPadY = 104;

/** Only a hang: far beyond a drop on a loaded machine (seconds). A drop that
    has not ended by then never will; how long a drop takes is drop_ms. */
constexpr double dropTimeoutSeconds = 300.0;

int wavCount()
{
    return bench::isShortPass() ? 8 : 64;
}

int treeFolderCount()
{
    return bench::isShortPass() ? 10 : 1000;
}

constexpr int filesPerFolder = 10;

juce::File homeFolder (const juce::String& name)
{
    return juce::File (testEnvironment::temporaryHome()).getChildFile (name);
}

/** A 0.25 s mono tone of its own pitch. */
bool writeShortWav (const juce::File& file, int index)
{
    constexpr double rate = 44100.0;
    return testSupport::writeWav16 (file, testSupport::monoSine (220.0 + 5.0 * index, 0.25, rate), rate);
}

/** The loose WAVs of the first drop, written once per process; empty when one could not be written. */
const juce::StringArray& loosePaths()
{
    static const juce::StringArray paths = [] {
        juce::StringArray written;
        const auto folder = homeFolder ("drop-wavs");
        folder.createDirectory();

        for (int i = 0; i < wavCount(); ++i)
        {
            const auto file = folder.getChildFile ("shot" + juce::String (i) + ".wav");

            if (! writeShortWav (file, i))
                return juce::StringArray();

            written.add (file.getFullPathName());
        }

        return written;
    }();

    return paths;
}

/** A tree of treeFolderCount folders (groups of one folder and its nine
    sub-folders) with filesPerFolder files each; with audio, wavCount of the
    files, spread over the tree, are WAVs and the rest have other extensions
    (".flac" among them, which the grid does not take).
*/
struct Tree
{
    juce::File root;
    int entries = 0;
    bool ok = false;
};

Tree buildTree (const juce::String& name, bool withAudio)
{
    static const juce::StringArray otherExtensions { ".txt", ".png", ".flac", ".mid", ".json" };

    Tree tree;
    tree.root = homeFolder (name);
    const auto folders = treeFolderCount();
    const auto wavs = withAudio ? wavCount() : 0;
    auto folderIndex = 0;
    auto wavsWritten = 0;

    const auto fill = [&] (const juce::File& folder) {
        if (! folder.createDirectory())
            return false;

        ++tree.entries;

        for (int k = 0; k < filesPerFolder; ++k)
        {
            // One WAV in every (folders / wavs)-th folder.
            const auto isWav = wavs > 0 && k == 0 && folderIndex % (folders / wavs) == 0 && wavsWritten < wavs;
            const auto base = folder.getChildFile ("f" + juce::String (k));

            if (isWav)
            {
                if (! writeShortWav (base.withFileExtension (".wav"), wavsWritten++))
                    return false;
            }
            else if (! base.withFileExtension (otherExtensions[k % otherExtensions.size()]).create())
            {
                return false;
            }

            ++tree.entries;
        }

        ++folderIndex;
        return true;
    };

    for (int group = 0; group < folders / 10; ++group)
    {
        const auto groupFolder = tree.root.getChildFile ("g" + juce::String (group));

        if (! fill (groupFolder))
            return tree;

        for (int sub = 0; sub < 9; ++sub)
            if (! fill (groupFolder.getChildFile ("s" + juce::String (sub))))
                return tree;
    }

    tree.ok = wavsWritten == wavs;
    return tree;
}

/** The trees, each built once per process. */
const Tree& audioTree()
{
    static const Tree tree = buildTree ("drop-tree", true);
    return tree;
}

const Tree& silentTree()
{
    static const Tree tree = buildTree ("drop-tree-silent", false);
    return tree;
}

/** The grid active on a real processor, as in the window (timer ticking,
    events subscribed), with recorders of the spinner, the report and alerts.
*/
struct DropRig
{
    DropRig()
    {
        auto& context = processor.getContext();
        processor.alertCallback = [this] (juce::String title, juce::String) { alerts.add (title); };
        processor.showGenericTextDialog = [this] (juce::String title, juce::String, int, int) { alerts.add (title); };

        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            if (type == ModalTypes::ShowSpinner)
                spinnerOpen = true;
            else if (type == ModalTypes::HideSpinner)
                spinnerOpen = false;
        });

        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            if (event.type == LaunchpadEvent::refreshAfterHistory)
                ++reports;
        });

        clearProject();
        grid.setBounds (LaunchpadEditor::getPreferredBounds());
        grid.activate();
    }

    ~DropRig()
    {
        grid.deactivate();
        processor.getSampleLoader().cancel();
        processor.getContext().modalEvents.unsubscribe (modalId);
        processor.getContext().launchpadEvents.unsubscribe (launchpadId);
    }

    /** Every box empty and the slots of the last drop released; loader idle. */
    void clearProject()
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject();
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        context.releaseUnusedSlots();
    }

    /** Boxes 1 to count hold sample or loop boxes with a file, the rest are empty. */
    bool filledExactly (int count)
    {
        auto& context = processor.getContext();

        for (int id = 1; id <= 512; ++id)
        {
            const auto& box = context.getBoxData (id);
            const auto type = box.hasProperty (ids::type) ? (int) box[ids::type] : -1;
            const auto filled = (type == 5 || type == 6) && box[ids::filePath].toString().isNotEmpty();

            if (filled != (id <= count) || (! filled && type != 0))
                return false;
        }

        return true;
    }

    struct Drop
    {
        bool finished = false;
        double longestSlice = 0.0;
        double seconds = 0.0;
    };

    /** Drops paths onto box 1 and runs the message loop one message at a time
        until the drop's report has run and the spinner is closed, timing
        every slice.
    */
    Drop dropAndWait (const juce::StringArray& paths)
    {
        reports = 0;
        spinnerOpen = false;
        alerts.clear();

        auto& loader = processor.getSampleLoader();
        const auto done = [&] {
            return reports.load() > 0 && ! spinnerOpen.load() && ! loader.isBusy() && ! tools.isBusy();
        };

        Drop drop;
        const auto start = Clock::now();
        grid.filesDropped (paths, firstPadX, firstPadY);
        auto sliceEnd = Clock::now();
        auto longest = sliceEnd - start;
        const auto deadline = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (dropTimeoutSeconds));

        while (! done())
        {
            if (Clock::now() > deadline)
                return drop;

            const auto sliceStart = Clock::now();
            const auto dispatched = juce::dispatchNextMessageOnSystemQueue (true);
            sliceEnd = Clock::now();
            longest = std::max (longest, sliceEnd - sliceStart);

            // Nothing pending: the workers have the cores meanwhile.
            if (! dispatched)
                juce::Thread::sleep (1);
        }

        drop.finished = true;
        drop.longestSlice = std::chrono::duration<double> (longest).count();
        drop.seconds = std::chrono::duration<double> (sliceEnd - start).count();
        return drop;
    }

    TsAudioProcessor processor;
    /** The grid's drop tools, kept here as the panel keeps them, so the bench sees the loop analysis end. */
    SampleTools tools { processor, std::make_unique<NativeFileChooserFactory>() };
    LaunchpadEditor grid { processor, tools };
    std::atomic<bool> spinnerOpen { false };
    std::atomic<int> reports { 0 };
    juce::StringArray alerts;
    int modalId = -1;
    int launchpadId = -1;
};

/** Drops paths again in every iteration onto an empty project; every drop
    must fill exactly `expected` boxes without an alert.
*/
void runDrops (benchmark::State& state, const juce::StringArray& paths, int expected)
{
    DropRig rig;
    auto longest = 0.0;
    auto total = 0.0;

    for (auto _ : state)
    {
        rig.clearProject();
        const auto drop = rig.dropAndWait (paths);

        if (! drop.finished)
        {
            state.SkipWithError (("the drop hung: no end after " + juce::String (dropTimeoutSeconds, 0) + " s").toRawUTF8());
            return;
        }

        if (! rig.filledExactly (expected) || ! rig.alerts.isEmpty())
        {
            state.SkipWithError ("the drop did not fill the expected boxes, or raised an alert");
            return;
        }

        longest = std::max (longest, drop.longestSlice);
        total += drop.seconds;
        state.SetIterationTime (drop.seconds);
    }

    state.counters["max_stall_ms"] = 1.0e3 * longest;
    state.counters["drop_ms"] = 1.0e3 * total / (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters["boxes"] = expected;
}

void gridDropWavs (benchmark::State& state)
{
    const auto& paths = loosePaths();

    if (paths.size() != wavCount())
    {
        state.SkipWithError ("the WAVs could not be written");
        return;
    }

    runDrops (state, paths, wavCount());
}

void gridDropTree (benchmark::State& state)
{
    const auto& tree = audioTree();

    if (! tree.ok)
    {
        state.SkipWithError ("the tree could not be built");
        return;
    }

    runDrops (state, { tree.root.getFullPathName() }, wavCount());
    state.counters["entries"] = tree.entries;
}

void interest (benchmark::State& state, const Tree& tree, bool expected)
{
    if (! tree.ok)
    {
        state.SkipWithError ("the tree could not be built");
        return;
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);
    const juce::StringArray paths { tree.root.getFullPathName() };

    for (auto _ : state)
    {
        const auto interested = grid.isInterestedInFileDrag (paths);
        benchmark::DoNotOptimize (interested);

        if (interested != expected)
        {
            state.SkipWithError ("isInterestedInFileDrag gave the wrong answer");
            return;
        }
    }

    state.counters["entries"] = tree.entries;
}

void gridDragInterestAudioTree (benchmark::State& state)
{
    interest (state, audioTree(), true);
}

void gridDragInterestSilentTree (benchmark::State& state)
{
    // Without audio only the entry limit says yes, and only a tree that reaches it.
    const auto& tree = silentTree();
    interest (state, tree, tree.entries >= GridDrop::interestEntryLimit);
}

BENCHMARK (gridDropWavs)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (gridDropTree)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (gridDragInterestAudioTree)->Unit (benchmark::kMillisecond);
BENCHMARK (gridDragInterestSilentTree)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace launchpadDropBench
