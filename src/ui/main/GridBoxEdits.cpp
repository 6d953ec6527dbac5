/*
 * Moves, swaps and empties boxes on the current page, addressed by pad. A box's id follows from
 * its position, so a box that changes place gets a new id, and a playback slot holding the old one
 * is renamed under slotLock. Box data is cloned before any position is overwritten, so sources and
 * targets may overlap. Playback is stopped while the box data still carries the old id.
 */
#include "ui/main/GridBoxEdits.h"

#include "model/BoxAddress.h"
#include "model/BoxIdRemap.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <utility>

namespace gridBoxEdits
{
namespace
{
namespace ids = projectIdentifiers;
} // namespace
} // namespace gridBoxEdits

GridBoxEdits::GridBoxEdits (TsAudioProcessor& owner) : processor (owner), context (owner.getContext())
{
}

int GridBoxEdits::page() const
{
    return ProjectSettingsKeys::readPageNo (context.settings);
}

// Pad 0 of page 0 is box 1, which leaves 0 free to mean a missing id.
int GridBoxEdits::boxId (int pad) const
{
    return BoxAddress::boxesPerPage * page() + pad + 1;
}

juce::var& GridBoxEdits::box (int pad)
{
    return context.getBoxData (boxId (pad));
}

int GridBoxEdits::typeAt (int pad, int missing)
{
    const auto& b = box (pad);

    // A position the page lacks, or that holds no object, is empty.
    if (! b.isObject())
        return 0;

    return VarReader::readInt (b, gridBoxEdits::ids::type, missing);
}

void GridBoxEdits::stopPlayback (const juce::var& b)
{
    namespace ids = gridBoxEdits::ids;
    const auto type = VarReader::readInt (b, ids::type, 0);
    const auto id = VarReader::readInt (b, ids::id, 0);

    // Other types, and boxes without an id (read as 0), have nothing to stop here.
    if ((type != 5 && type != 6) || id < 1)
        return;

    processor.samplePlayer.stopSlot (id);

    const auto group = VarReader::readInt (b, ids::group, 0);

    if (group >= 1 && group <= 8)
        juce::ignoreUnused (
            processor.loopPlayer.postGroupStop (LoopPlayerProcessor::GroupStopKind::resetIfPlayingBox, group, id));
}

// The lists pair up by index, so to must be at least as long as from. With from {0, 1} and to {1,
// 2}, both pads are cloned and emptied, then pad 1 receives pad 0's clone and pad 2 receives pad
// 1's, leaving only pad 0 empty.
void GridBoxEdits::move (const std::vector<int>& from, const std::vector<int>& to)
{
    namespace ids = gridBoxEdits::ids;
    std::vector<std::pair<int, int>> slotRenames;
    BoxIdRemap::IdPairs idPairs;
    std::vector<juce::var> clones;

    for (auto pad : from)
        stopPlayback (box (pad));

    for (size_t k = 0; k < from.size(); ++k)
    {
        const auto& b = box (from[k]);
        const auto newId = boxId (to[k]);
        const auto type = VarReader::readInt (b, ids::type, 100);
        const auto oldId = VarReader::readInt (b, ids::id, 0);

        if (type == 5 || type == 6)
        {
            const juce::ScopedLock lock (context.slotLock);

            if (context.hasSlot (oldId))
                slotRenames.emplace_back (oldId, newId);
        }

        auto clone = b.clone();

        if (oldId != 0 && clone.isObject())
        {
            clone.getDynamicObject()->setProperty (ids::id, newId);
            idPairs.push_back ({ oldId, newId });
        }

        clones.push_back (clone);
    }

    BoxIdRemap::remapChokeIds (context, idPairs);
    BoxIdRemap::remapTimelineIds (context, idPairs);
    empty (from);

    for (size_t k = 0; k < clones.size(); ++k)
        if (auto& b = box (to[k]); b.isObject())
            b = clones[k];

    // Look every slot up before renaming any, so a chain of moves cannot rename one twice.
    const juce::ScopedLock lock (context.slotLock);
    std::vector<int> indices;

    for (const auto& rename : slotRenames)
        indices.push_back (context.indexOfSlot (rename.first));

    // The indices run parallel to slotRenames. A negative one means the slot went away after the
    // first lookup, as the lock was released in between.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= 0)
            context.slots[(size_t) indices[i]].boxId = slotRenames[i].second;
}

void GridBoxEdits::swap (int source, int target)
{
    namespace ids = gridBoxEdits::ids;
    const auto sourceId = boxId (source);
    const auto targetId = boxId (target);
    stopPlayback (box (target));

    auto sourceClone = box (source).clone();
    auto targetClone = box (target).clone();

    if (auto* object = sourceClone.getDynamicObject())
        object->setProperty (ids::id, targetId);

    if (auto* object = targetClone.getDynamicObject())
        object->setProperty (ids::id, sourceId);

    {
        const juce::ScopedLock lock (context.slotLock);
        // Both lookups come before either rename: once the source slot carries targetId, a search
        // for targetId could find it instead of the target's own slot.
        const auto sourceSlot = context.indexOfSlot (sourceId);
        const auto targetSlot = context.indexOfSlot (targetId);

        if (sourceSlot >= 0)
            context.slots[(size_t) sourceSlot].boxId = targetId;

        if (targetSlot >= 0)
            context.slots[(size_t) targetSlot].boxId = sourceId;
    }

    if (auto& b = box (source); b.isObject())
        b = targetClone;

    if (auto& b = box (target); b.isObject())
        b = sourceClone;
}

void GridBoxEdits::empty (const std::vector<int>& pads)
{
    // Parsed afresh for each pad, because copies of one juce::var share its object and a later
    // change to one pad would show in the others.
    for (auto pad : pads)
        if (auto& b = box (pad); b.isObject())
            b = JsonInput::parse ("{\"type\": 0}");
}
