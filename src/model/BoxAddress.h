#pragma once

#include "model/TimelineModel.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Where a box lives on the grid: its page (0 to 7) and position (0 to 63).

    A position is laid out row by row, eight pads to a row, row 0 at the top and
    column 0 at the left, the same way on screen and on the Launchpad. Box ids
    run 1 to 512, page by page; slot ids above 512 are extra playback slots of a
    box that the arrangement uses more than once and always lead back to one of
    the 512 boxes.

    Everything here is plain arithmetic: safe on any thread, never allocates.
*/
struct BoxAddress
{
    static constexpr int numPages = 8;
    static constexpr int boxesPerPage = 64;
    static constexpr int numColumns = 8;
    static constexpr int numRows = 8;
    static constexpr int maxBoxId = numPages * boxesPerPage; // 512
    static constexpr int numCopyLanes = TimelineModel::numLoopLanes; ///< one copy per arrangement loop lane
    static constexpr int maxCopySlotId = maxBoxId * (numCopyLanes + 1);  // 4608, box 512 in the last lane

    int page = 0;      ///< 0 to 7
    int position = 0;  ///< 0 to 63

    /** Row of the pad, 0 (top) to 7. */
    int getRow() const noexcept                 { return position / numColumns; }

    /** Column of the pad, 0 (left) to 7. */
    int getColumn() const noexcept              { return position % numColumns; }

    /** The box id of this address, 1 to 512; 0 when page or position is out of range. */
    int getBoxId() const noexcept               { return boxIdOf (page, position); }

    /** True when page and position are both in range. */
    [[nodiscard]] bool isValid() const noexcept               { return isValidPage (page) && isValidPosition (position); }

    bool operator== (const BoxAddress& other) const noexcept { return page == other.page && position == other.position; }
    bool operator!= (const BoxAddress& other) const noexcept { return ! operator== (other); }

    //==============================================================================
    [[nodiscard]] static bool isValidPage (int pageIndex) noexcept         { return pageIndex >= 0 && pageIndex < numPages; }
    [[nodiscard]] static bool isValidPosition (int positionIndex) noexcept { return positionIndex >= 0 && positionIndex < boxesPerPage; }

    /** True for the ids of the 512 boxes themselves (1 to 512). */
    [[nodiscard]] static bool isValidBoxId (int boxId) noexcept            { return boxId >= 1 && boxId <= maxBoxId; }

    /** The box id of page p, position i (p * 64 + i + 1), or 0 when either is out of range. */
    static int boxIdOf (int pageIndex, int positionIndex) noexcept;

    /** The position 0 to 63 of the pad in the given row and column, or -1 when either is outside 0 to 7. */
    static int positionOf (int row, int column) noexcept;

    /** The address of a box id 1 to 512; nothing for any other id. */
    [[nodiscard]] static std::optional<BoxAddress> fromBoxId (int boxId) noexcept;

    /** The box behind a slot id: ids 1 to 512 are boxes themselves, a higher id
        leads back to ((id - 1) % 512) + 1. Returns 0 for ids below 1.
    */
    static int sourceBoxId (int slotId) noexcept;

    /** The address of the box behind any slot id (see sourceBoxId); nothing for ids below 1. */
    [[nodiscard]] static std::optional<BoxAddress> fromSlotId (int slotId) noexcept;

    /** The copy slot through which a box plays in arrangement lane 0 to 7:
        boxId + 512 * (lane + 1). Returns 0 when the box id or the lane is out of range.
    */
    static int copySlotId (int boxId, int lane) noexcept;

    /** The box object of a box id (or of the source box of a copy slot id) in a
        project document, i.e. element `position` of element `page` of its "pages".

        Returns a void var when the id is below 1 or the document does not have that
        page or position (a short or malformed "pages"); never indexes outside an
        array. The result refers to the document's own box object, so writes through
        it change the document. Never allocates; the caller keeps the document alive
        while using the reference.
    */
    static const juce::var& findBox (const juce::var& document, int slotId) noexcept;
};
