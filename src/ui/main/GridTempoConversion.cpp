#include "ui/main/GridTempoConversion.h"

#include "engine/samples/TempoConversionChoice.h"
#include "model/Context.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/LaunchpadEditor.h"

#include <utility>

namespace gridTempoConversion
{
namespace
{
namespace ids = projectIdentifiers;
} // namespace
} // namespace gridTempoConversion

GridTempoConversion::GridTempoConversion (LaunchpadEditor& owner) : grid (owner)
{
}

void GridTempoConversion::convertSelected()
{
    grid.context.pushHistorySnapshot();

    if (! grid.selection.isUsable())
        return;

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = EventPayloads::readTargetTempo (grid.settings);

    if (! target.has_value() || ! TempoConversionChoice::isConvertibleTempo (*target))
        return;

    // Chosen from the box data alone: the files are read by the loader's job.
    juce::Array<int> boxIds;

    for (auto pad : grid.selection.padsByColumn())
    {
        const auto& box = grid.boxes.box (pad);
        const auto id = VarReader::readInt (box, gridTempoConversion::ids::id, 0);

        if (id != 0 && TempoConversionChoice::needsConversion (box, *target))
            boxIds.add (id);
    }

    if (! boxIds.isEmpty())
        start (std::move (boxIds), *target);

    grid.repaint();
}

void GridTempoConversion::convertAll()
{
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = TempoConversionChoice::projectTempo (grid.settings);

    auto boxIds = TempoConversionChoice::boxesToConvert (grid.context.projectData, target);

    if (boxIds.isEmpty())
        return;

    start (std::move (boxIds), target);
    grid.refreshAllPads();
    grid.repaint();
}

void GridTempoConversion::start (juce::Array<int> boxIds, int tempo)
{
    auto& loader = grid.processor.getSampleLoader();

    // Held by the completion while it can still come: a cancelled job drops it
    // unseen (SampleLoader::cancel), and the tick then ends the wait itself.
    const auto completion = std::make_shared<int> (0);

    // The loader posts this to the message thread; it posts the end once more.
    const auto started = loader.startUpdateBpm (std::move (boxIds), tempo, [safe = grid.self, completion] {
        auto* g = safe.getComponent();

        if (g == nullptr)
            return;

        // No file could be assigned again: the spinner closes, nothing else is sent.
        if (g->processor.getSampleLoader().getConvertedBoxCount() == 0)
        {
            g->loaderWaiting = g->loaderFinished = true;
            return;
        }

        juce::MessageManager::callAsync ([safe, completion] {
            if (auto* later = safe.getComponent())
                later->finishTempoConversion();
        });
    });

    if (! started)
        return;

    conversionCompletion = completion;
    conversionAwaited = true;
    grid.loaderWaiting = true;
    grid.loaderFinished = false;
    grid.processor.showSpinner ("Converting sample BPM", {});
}

void GridTempoConversion::finish()
{
    auto& context = grid.context;
    context.syncClipSlots();
    context.rebuildTimeline();
    context.modalEvents.emit (ModalTypes::ProjectReloaded, {});
    grid.loaderWaiting = grid.loaderFinished = true;
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

bool GridTempoConversion::wasAbandoned() const
{
    return conversionAwaited && conversionCompletion.expired();
}

void GridTempoConversion::endWait()
{
    conversionAwaited = false;
}
