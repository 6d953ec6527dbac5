/*
 * Converts between box ids, page and position pairs and copy slot ids, and finds a box's object in
 * a project document. Ids start at 1 while pages and positions start at 0, so 0 is free to mean
 * "no box". Slot lookups first reduce the slot to its source box, then split that id into an
 * address.
 */
#include "model/BoxAddress.h"

#include "model/Identifiers.h"

int BoxAddress::boxIdOf (int pageIndex, int positionIndex) noexcept
{
    if (! isValidPage (pageIndex) || ! isValidPosition (positionIndex))
        return 0;

    // Page 1, position 0 gives 65, which fromBoxId splits back into 1 and 0.
    return pageIndex * boxesPerPage + positionIndex + 1;
}

int BoxAddress::positionOf (int row, int column) noexcept
{
    if (row < 0 || row >= numRows || column < 0 || column >= numColumns)
        return -1;

    return row * numColumns + column;
}

std::optional<BoxAddress> BoxAddress::fromBoxId (int boxId) noexcept
{
    if (! isValidBoxId (boxId))
        return std::nullopt;

    return BoxAddress { (boxId - 1) / boxesPerPage, (boxId - 1) % boxesPerPage };
}

int BoxAddress::sourceBoxId (int slotId) noexcept
{
    if (slotId < 1)
        return 0;

    // Subtracting 1 before the modulo keeps 1024 at box 512 instead of 0.
    return ((slotId - 1) % maxBoxId) + 1;
}

std::optional<BoxAddress> BoxAddress::fromSlotId (int slotId) noexcept
{
    return fromBoxId (sourceBoxId (slotId));
}

int BoxAddress::copySlotId (int boxId, int lane) noexcept
{
    if (! isValidBoxId (boxId) || lane < 0 || lane >= numCopyLanes)
        return 0;

    return boxId + maxBoxId * (lane + 1);
}

const juce::var& BoxAddress::findBox (const juce::var& document, int slotId) noexcept
{
    // Static because a reference to it is returned and must outlive the call.
    static const juce::var nothing;

    const auto address = fromSlotId (slotId);

    if (! address.has_value())
        return nothing;

    // Documents come from files: check every level instead of trusting the shape.
    const auto* pages = document[projectIdentifiers::pages].getArray();

    if (pages == nullptr || address->page >= pages->size())
        return nothing;

    const auto* boxes = pages->getReference (address->page).getArray();

    if (boxes == nullptr || address->position >= boxes->size())
        return nothing;

    return boxes->getReference (address->position);
}
