#include "MissingSampleReloader.h"

#include "BoxAddress.h"
#include "BoxKeys.h"
#include "BoxType.h"
#include "Identifiers.h"
#include "StoredPath.h"
#include "VarReader.h"

namespace
{
juce::String pathToLoad (const juce::String& stored, const juce::String& docFolder)
{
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

        if (! isAudioBoxType (BoxKeys::getType (box)) || slots.hasSlot (boxId))
            continue;

        const auto stored = BoxKeys::getFilePath (box);

        if (stored.isEmpty())
            continue;

        loader.loadFileToSlot (pathToLoad (stored, docFolder), boxId, juce::var(), false);
    }

    loader.releaseUnusedSlots();
}
