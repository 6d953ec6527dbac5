/*
 * Fills a settings tree in two passes. The first walks a fixed key order and asks initialValue for
 * each value, which is either decided on the spot or looked up in the working-state and then the
 * project table. The second lays the application's own settings over that and clears the mute and
 * solo keys. A ValueTree keeps its properties in the order they were first set and replaces an
 * existing one in place, so the first pass fixes the order of the keys it lists.
 */
#include "processor/DefaultSettings.h"

#include "model/AppSettings.h"
#include "model/BoxTemplates.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/WorkingStateKeys.h"
#include "processor/InterfaceBehaviour.h"

#include <algorithm>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

/** The order in which the keys are written. */
std::vector<juce::Identifier> defaultSettingsOrder()
{
    std::vector<juce::Identifier> order {
        ids::instanceId, ids::channelNo, ids::panelType, ids::groupNo, ids::launchpadType, ids::pageNo,
        ids::ctrlColor, ids::boxEdited, ids::timelineEdited, ids::lastStopGroup, ids::notePreview, ids::lastNote,
        ids::lastBeat,
        ids::timeSigNumerator, ids::timeSigDenominator, ids::bpm, ids::sampleOverallVol, ids::offsetSteps,
        ids::lastSample, ids::lastLoop
    };

    order.insert (order.end(), ids::clicks.begin(), ids::clicks.end());
    order.push_back (ids::latencyCom);
    order.push_back (ids::fade);
    order.insert (order.end(), ids::groupChannels.begin(), ids::groupChannels.end());
    order.insert (order.end(), ids::groupNames.begin(), ids::groupNames.end());

    // lastLoopFolder stands in this list, so the later write from the application settings changes
    // its value but not its position. theme, windowScale and lastSampleFolder are not listed and
    // follow after these keys in a fresh tree.
    for (const auto& key : { ids::blockControllerInput, ids::docFolder, ids::lastLoopFolder, ids::newProjectName,
                             ids::projectExtension, ids::fileName, ids::standalone, ids::minTimelineLen,
                             ids::timelineActive,
                             ids::timelineStartActive, ids::timelineStart, ids::timelineEndActive, ids::timelineEnd,
                             ids::timelineLoop, ids::timelineTempStartActive, ids::timelineTempStart,
                             ids::strictMode, ids::relativePaths, ids::projectNotes, ids::tmp })
        order.push_back (key);

    return order;
}

} // namespace

void DefaultSettings::write (juce::ValueTree& tree, const AppSettings& app, const Start& start)
{
    const auto working = WorkingStateKeys::workingStateKeys();
    const auto project = ProjectSettingsKeys::projectKeys();

    // The first match wins: a key answered by one of the tests at the top never reaches the
    // tables, even if a table has an entry for it.
    const auto initialValue = [&] (const juce::Identifier& key) -> juce::var {
        if (key == ids::instanceId)
            return DefaultProjectData::acquireInstanceNumber();

        if (key == ids::bpm)
            return start.tempo;

        if (key == ids::lastStopGroup)
            return 1;

        if (key == ids::notePreview)
            return false;

        if (key == ids::standalone)
            return start.standalone;

        if (std::find (ids::groupNames.begin(), ids::groupNames.end(), key) != ids::groupNames.end())
            return juce::String();

        for (const auto& entry : working)
        {
            if (entry.key != key)
                continue;

            // For these entries the value is parsed from the template under the same key, and the
            // entry's own value is not used.
            if (entry.origin == WorkingStateKeys::Origin::boxTemplate)
                return BoxTemplates::parse (key);

            return entry.value;
        }

        for (const auto& entry : project)
            if (entry.key == key)
                return entry.defaultValue;

        // A key found in neither table gets a void var. setProperty still adds it, so the property
        // exists and keeps its place in the order.
        return {};
    };

    // The null undo manager, here and below, keeps the defaults out of any undo history.
    for (const auto& key : defaultSettingsOrder())
        tree.setProperty (key, initialValue (key), nullptr);

    // The machine-wide values from "config.ini".
    tree.setProperty (ids::theme, WorkingStateKeys::initialTheme (app.theme, InterfaceBehaviour::get().desktopPrefersDark()), nullptr);
    tree.setProperty (ids::windowScale, app.windowScale, nullptr);

    // An empty folder must not overwrite the value the first pass gave this key.
    if (app.lastLoopFolder.isNotEmpty())
        tree.setProperty (ids::lastLoopFolder, app.lastLoopFolder, nullptr);

    // With an empty folder nothing is written, so a fresh tree has no such property at all.
    if (app.lastSampleFolder.isNotEmpty())
        tree.setProperty (ids::lastSampleFolder, app.lastSampleFolder, nullptr);

    tree.setProperty (ids::autoConvertTempo, app.autoConvertTempo, nullptr);

    // These writes are unconditional: a mute or solo already set in the tree goes back to false.
    for (const auto* family : { &ids::muteGroups, &ids::soloGroups })
        for (const auto& key : *family)
            tree.setProperty (key, false, nullptr);

    for (const auto* family : { &ids::muteSamples, &ids::soloSamples })
        for (const auto& key : *family)
            tree.setProperty (key, false, nullptr);
}
