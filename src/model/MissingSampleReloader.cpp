/*
 * Walks the project's boxes by id and passes those with a stored file but no slot to the loader,
 * turning relative paths into full ones on the way.
 */
#include "model/MissingSampleReloader.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/StoredPath.h"
#include "model/VarReader.h"

namespace
{
juce::String pathToLoad (const juce::String& stored, const juce::String& docFolder)
{
    // With no document folder there is nothing to resolve against, so even a relative path goes
    // through as stored.
    if (StoredPath::isAbsolute (stored) || docFolder.isEmpty())
        return stored;

    const auto file = StoredPath::resolve (stored, docFolder);

    // Better to let the loader report the stored text than an empty path.
    return file == juce::File() ? stored : file.getFullPathName();
}
} // namespace

void MissingSampleReloader::reloadMissingBoxSamples (const juce::var& projectData,
                                                     const juce::ValueTree& settings,
                                                     const SlotTable& slots,
                                                     Loader& loader)
{
    const auto docFolder = VarReader::readText (settings, projectIdentifiers::docFolder, {});

    for (int boxId = 1; boxId <= BoxAddress::maxBoxId; ++boxId)
    {
        const auto& box = BoxAddress::findBox (projectData, boxId);

        // An existing slot is enough to skip the box: its stored path is not compared with what
        // the slot holds.
        if (! isAudioBoxType (BoxKeys::getType (box)) || slots.hasSlot (boxId))
            continue;

        const auto stored = BoxKeys::getFilePath (box);

        // An audio box may have no file yet; it must not reach the loader as a failed load.
        if (stored.isEmpty())
            continue;

        loader.loadFileToSlot (pathToLoad (stored, docFolder), boxId, juce::var(), false);
    }

    loader.releaseUnusedSlots();
}
