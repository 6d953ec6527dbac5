// The grid commands' cost on the message thread, where the window lives.
//
// Pasting an 8 × 8 block of sample boxes writes the boxes and hands their
// samples to the loader's box-list job; beside it, the same boxes written and
// loaded one after another on the calling thread (64 loadBoxSample calls).
//
// Converting every loop to the project tempo (command 11) over 512 loop boxes
// chooses them from the box data and hands re-assignment and conversion to the
// loader; beside it, the 512 files assigned again on the calling thread.
//
// Each box has a file of its own. The aim: under 50 ms a command.
#include "SideBySide.h"
#include "ShortPass.h"
#include "engine/samples/SampleLoader.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/TestEnvironment.h"
#include "ui/main/LaunchpadEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace gridCommandsBench
{
namespace
{
namespace ids = projectIdentifiers;

/** A short mono WAV of its own tone in the process's temporary home. */
juce::File makeShortWav (const juce::String& name, int index)
{
    const auto file = juce::File (testEnvironment::temporaryHome()).getChildFile (name);

    if (file.existsAsFile())
        return file;

    constexpr double rate = 44100.0;
    testSupport::writeWav16 (file, testSupport::monoSine (110.0 + 3.0 * index, 0.25, rate), rate);
    return file;
}

/** A processor whose grid listens to the modal bus, as in the window. */
struct GridRig
{
    explicit GridRig (juce::var project)
    {
        auto& context = processor.getContext();
        context.projectData = std::move (project);
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        grid.setBounds (LaunchpadEditor::getPreferredBounds());
        grid.activate();
        grid.stopTimer(); // the ticks are the test's own
    }

    ~GridRig()
    {
        processor.getSampleLoader().cancel();
        grid.unsubscribeEvents();
        processor.getContext().pageModel.clearFlags();
    }

    /** Lets the loader end its job and the window take its messages. */
    void settle()
    {
        auto& loader = processor.getSampleLoader();
        testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 60000);
        testSupport::deliverPosted();
        grid.timerCallback();
        grid.timerCallback();
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
};

/** The side of the pasted block: 8 in a real run. */
int pasteSide()
{
    return bench::isShortPass() ? 2 : 8;
}

/** Page 0 holds the block of sample boxes, each with its own file; page 1 is empty. */
juce::var pasteProject()
{
    const auto side = pasteSide();

    return testSupport::makePagesProject ([side] (juce::DynamicObject& box, int page, int pad) {
        const auto column = pad % 8;
        const auto row = pad / 8;

        if (page != 0 || column >= side || row >= side)
        {
            box.setProperty (ids::type, 0);
            return;
        }

        box.setProperty (ids::type, 5);
        box.setProperty (ids::id, pad + 1);
        box.setProperty (ids::name, "Shot " + juce::String (pad + 1));
        box.setProperty (ids::filePath, makeShortWav ("grid-shot-" + juce::String (pad) + ".wav", pad).getFullPathName());
    });
}

void gridPaste (benchmark::State& state)
{
    GridRig rig (pasteProject());
    auto& context = rig.processor.getContext();
    auto& loader = rig.processor.getSampleLoader();
    const auto side = pasteSide();

    testSupport::selectBoxes (rig.processor.getContext(), 0, 0, side - 1, side - 1);
    rig.processor.sendGridCommand (2);
    rig.processor.settings->setProperty (ids::pageNo, 1, nullptr);

    // Page 1 empty again, its slots released, the loader idle.
    const auto clearPageOne = [&] {
        rig.settle();

        for (int pad = 0; pad < 64; ++pad)
            context.getBoxData (65 + pad) = JsonInput::parse ("{\"type\": 0}");

        context.releaseUnusedSlots();
        testSupport::selectBoxes (rig.processor.getContext(), 0, 0, side - 1, side - 1);
    };

    // A paste hands its samples to the loader and shows a spinner that the
    // grid's tick closes once that job is over (in the next settle).
    auto spinnersClosed = 0;
    const auto modalId = context.modalEvents.subscribe ([&spinnersClosed] (ModalTypes type, juce::var) {
        spinnersClosed += type == ModalTypes::HideSpinner ? 1 : 0;
    });
    const auto paste = [&] { rig.processor.sendGridCommand (4); };

    // The boxes written as the paste writes them, each sample loaded here.
    const auto pasteLoadingHere = [&] {
        size_t k = 0;

        for (int column = 0; column < side; ++column)
        {
            for (int row = 0; row < side; ++row, ++k)
            {
                auto box = context.clipboardBoxes[k].clone();
                const auto id = 64 + column + 8 * row + 1;
                box.getDynamicObject()->setProperty (ids::id, id);
                context.getBoxData (id) = box;
                loader.loadBoxSample (box);
            }
        }
    };

    bench::runSideBySidePrepared (state, clearPageOne, paste, clearPageOne, pasteLoadingHere, "paste_ms",
                                  "loading_here_ms", 1.0e3);
    rig.settle();
    state.counters["boxes"] = side * side;

    context.modalEvents.unsubscribe (modalId);

    // Every timed paste must have handed its samples to the loader.
    if (spinnersClosed != (int) state.iterations())
        state.SkipWithError ("a paste did not start the loader's job");
}

/** The loop boxes of command 11: 512 in a real run. */
int loopCount()
{
    return bench::isShortPass() ? 16 : 512;
}

juce::var loopProject()
{
    const auto count = loopCount();

    return testSupport::makePagesProject ([count] (juce::DynamicObject& box, int page, int pad) {
        const auto index = 64 * page + pad;

        if (index >= count)
        {
            box.setProperty (ids::type, 0);
            return;
        }

        box.setProperty (ids::type, 6);
        box.setProperty (ids::id, index + 1);
        box.setProperty (ids::group, 1 + pad % 8);
        box.setProperty (ids::bpm, 100);
        box.setProperty (ids::name, "Loop " + juce::String (index + 1));
        box.setProperty (ids::filePath,
                         makeShortWav ("grid-loop-" + juce::String (index) + ".wav", index).getFullPathName());
    });
}

void gridConvertAll (benchmark::State& state)
{
    GridRig rig (loopProject());
    auto& context = rig.processor.getContext();
    auto& loader = rig.processor.getSampleLoader();
    const auto count = loopCount();
    rig.processor.settings->setProperty (ids::bpm, 120, nullptr);

    // Every loop off the tempo again, whatever the last job converted.
    const auto restore = [&] {
        loader.cancel();
        testSupport::deliverPosted();

        for (int id = 1; id <= count; ++id)
        {
            auto* box = context.getBoxData (id).getDynamicObject();
            box->setProperty (ids::bpm, 100);
            box->removeProperty (ids::tempoRatio);
        }
    };

    auto jobsStarted = 0;
    const auto convertAll = [&] {
        rig.processor.sendGridCommand (11);
        jobsStarted += loader.getJobCode() == SampleLoader::updateBpmJob && loader.isBusy() ? 1 : 0;
    };

    const auto assignHere = [&] {
        for (int id = 1; id <= count; ++id)
            loader.assignFile (context.getBoxData (id)[ids::filePath].toString(), id);
    };

    bench::runSideBySidePrepared (state, restore, convertAll, restore, assignHere, "command_ms", "assigning_here_ms",
                                  1.0e3);
    restore();
    state.counters["loops"] = count;

    if (jobsStarted != (int) state.iterations())
        state.SkipWithError ("command 11 did not start the loader's job");
}
} // namespace

BENCHMARK (gridPaste)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (gridConvertAll)->Unit (benchmark::kMillisecond)->UseManualTime();
} // namespace gridCommandsBench
