#include "processor/SelectionConversion.h"

#include "engine/samples/BoxTools.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/BoxTypeConverter.h"
#include "processor/LoaderHandOver.h"
#include "processor/TsAudioProcessor.h"

#include <limits>

namespace ids = projectIdentifiers;

namespace selectionConversion
{
namespace
{
/** The project tempo "Loop" brings loops to when the settings have no "bpm". */
constexpr int defaultProjectBpm = 100;

constexpr const char* convertingTitle = "Converting...";
} // namespace
} // namespace selectionConversion

SelectionConversion::SelectionConversion (TsAudioProcessor& processorToUse, BoxTools& tools,
                                          BoxTypeConverter& typeConverter, LoaderHandOver& handOver)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      loader (processorToUse.getSampleLoader()),
      boxTools (tools),
      converter (typeConverter),
      loaderHandOver (handOver)
{
}

SelectionConversion::~SelectionConversion()
{
    // The next step of a selection's "Loop" goes with steps, after this.
    if (loopBatch != nullptr)
    {
        loopBatch.reset();
        processor.hideSpinner();
    }
}

juce::Array<int> SelectionConversion::selectedBoxIds (BoxType kind)
{
    juce::Array<int> found;

    if (! context.hasUsableSelection())
        return found;

    const auto page = ProjectSettingsKeys::readPageNo (context.settings);
    const auto lastColumn = juce::jmin (context.selectionRight, BoxAddress::numColumns - 1);
    const auto lastRow = juce::jmin (context.selectionBottom, BoxAddress::numRows - 1);

    for (int column = context.selectionLeft; column <= lastColumn; ++column)
    {
        for (int row = context.selectionTop; row <= lastRow; ++row)
        {
            const auto& box = context.getBoxData (page * BoxAddress::boxesPerPage + row * BoxAddress::numColumns + column + 1);
            const auto id = BoxKeys::getId (box);

            if (BoxKeys::getType (box) == kind && ! BoxKeys::getError (box) && id != 0)
                found.add (id);
        }
    }

    return found;
}

bool SelectionConversion::convertSelectionToSamples()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // During a "Loop" its snapshot and reload would mix with this one's.
    if (loopBatch != nullptr || ! context.hasUsableSelection())
        return false;

    context.pushHistorySnapshot();
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

    for (auto id : selectedBoxIds (BoxType::loop))
        juce::ignoreUnused (converter.convertBoxType (id, static_cast<int> (BoxType::sample)));

    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
    return true;
}

bool SelectionConversion::convertSelectionToLoops (std::function<void()> onDone)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (loopBatch != nullptr || ! context.hasUsableSelection())
        return false;

    context.pushHistorySnapshot();

    loopBatch = std::make_unique<LoopBatch>();
    loopBatch->boxIds = selectedBoxIds (BoxType::sample);
    loopBatch->onDone = std::move (onDone);

    if (loopBatch->boxIds.isEmpty())
    {
        finishLoopBatch (false);
        return true;
    }

    processor.showSpinner (selectionConversion::convertingTitle, {});
    scheduleLoopTurn();
    return true;
}

void SelectionConversion::scheduleLoopTurn()
{
    // Each box is analysed in a turn of its own, so the window answers between
    // files. Not callAsync: JUCE's Linux loop runs every queued message,
    // those posted meanwhile included, before it looks at window events again,
    // so a chain of posts would freeze the window for the whole selection. The
    // step comes after the delay, counted from the end of this turn however
    // long it took, by which the queue has run empty.
    steps.call (loopTurnDelayMs, [this] { nextStep(); });
}

void SelectionConversion::nextStep()
{
    if (loopBatch == nullptr)
        return;

    if (! loopBatch->reloading)
        convertNextSelectedLoop();
    else if (loader.isBusy())
        waitForLoopReload();
    else
        finishLoopBatch (true);
}

void SelectionConversion::convertNextSelectedLoop()
{
    if (loopBatch == nullptr)
        return;

    auto& batch = *loopBatch;

    if (batch.next >= batch.boxIds.size())
    {
        if (batch.reloadIds.isEmpty())
            finishLoopBatch (true);
        else
            reloadConvertedLoops();

        return;
    }

    const auto id = batch.boxIds[batch.next++];
    const auto result = converter.convertBoxType (id, static_cast<int> (BoxType::loop));
    auto reload = result == BoxTypeConverter::convertedAdjusted;

    if (result != BoxTypeConverter::notConverted && VarReader::readBool (context.settings, ids::autoConvertTempo, true))
    {
        // A tempo of 0 or less is no target: the step is skipped, not the box.
        const auto tempo = VarReader::readInt (context.settings, ids::bpm, selectionConversion::defaultProjectBpm,
                                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

        if (tempo > 0 && BoxAlgorithms::autoConvertTempo (boxTools.getBoxVar (id), tempo))
            reload = true;
    }

    if (reload)
        batch.reloadIds.addIfNotAlreadyThere (id);

    scheduleLoopTurn();
}

void SelectionConversion::reloadConvertedLoops()
{
    // Waits for another job rather than dropping the list: the boxes' keys
    // already say the new tempo, and their audio must follow.
    loaderHandOver.handOver ([this] {
        if (loopBatch == nullptr)
            return;

        loader.startLoadBoxList (loopBatch->reloadIds);
        loopBatch->reloading = true;
        waitForLoopReload();
    });
}

void SelectionConversion::waitForLoopReload()
{
    steps.call (reloadPollMs, [this] { nextStep(); });
}

void SelectionConversion::finishLoopBatch (bool spinnerShown)
{
    // Cleared before onDone, so that onDone may start the next one.
    const auto batch = std::move (loopBatch);

    if (batch == nullptr)
        return;

    const auto reloaded = ! batch->reloadIds.isEmpty();

    if (reloaded)
        processor.hideSpinner();

    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
    context.modalEvents.emit (ModalTypes::BoxContentsChanged);

    if (spinnerShown && ! reloaded)
        processor.hideSpinner();

    if (batch->onDone != nullptr)
        batch->onDone();
}
