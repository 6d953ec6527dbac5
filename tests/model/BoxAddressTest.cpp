/*
 * Tests the numbering of boxes on 8 pages of 8 by 8 pads, where the id is page * 64 + position + 1
 * and runs from 1 to 512. Copy slots continue the numbering up to 4608 and lead back to their
 * source box. Depending on the call, an invalid place gives 0, -1, an empty optional or a void
 * var. The last tests look boxes up in a JSON document and rely on the found box being the
 * document's own object.
 */
#include "model/BoxAddress.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
// Page, position, row and column count from 0, while the box id counts from 1.
struct AddressCase
{
    int boxId;
    int page;
    int position;
    int row;
    int column;
};

TEST (BoxAddress, MapsBoxIdsToPagesPositionsRowsAndColumns)
{
    // Id 100 shows the arithmetic: 99 is 1 * 64 + 35, which gives page 1 and position 35, and 35
    // is 4 * 8 + 3, which gives row 4 and column 3.
    const AddressCase cases[] = {
        { 1, 0, 0, 0, 0 },     // top-left pad of page 0
        { 8, 0, 7, 0, 7 },
        { 9, 0, 8, 1, 0 },
        { 64, 0, 63, 7, 7 },   // bottom-right pad of page 0
        { 65, 1, 0, 0, 0 },
        { 100, 1, 35, 4, 3 },
        { 512, 7, 63, 7, 7 },
    };

    for (const auto& c : cases)
    {
        const auto address = BoxAddress::fromBoxId (c.boxId);
        ASSERT_TRUE (address.has_value()) << c.boxId;
        EXPECT_EQ (address->page, c.page) << c.boxId;
        EXPECT_EQ (address->position, c.position) << c.boxId;
        EXPECT_EQ (address->getRow(), c.row) << c.boxId;
        EXPECT_EQ (address->getColumn(), c.column) << c.boxId;
        EXPECT_EQ (address->getBoxId(), c.boxId);
        EXPECT_EQ (BoxAddress::boxIdOf (c.page, c.position), c.boxId);
        EXPECT_EQ (BoxAddress::positionOf (c.row, c.column), c.position);
    }
}

TEST (BoxAddress, RejectsIdsAndPlacesOutsideTheGrid)
{
    // 513 and 4608 are valid copy slots, but they are not box ids.
    for (const int boxId : { 0, -1, 513, 4608 })
    {
        EXPECT_FALSE (BoxAddress::isValidBoxId (boxId)) << boxId;
        EXPECT_FALSE (BoxAddress::fromBoxId (boxId).has_value()) << boxId;
    }

    EXPECT_EQ (BoxAddress::boxIdOf (8, 0), 0);
    EXPECT_EQ (BoxAddress::boxIdOf (-1, 0), 0);
    EXPECT_EQ (BoxAddress::boxIdOf (0, 64), 0);
    EXPECT_EQ (BoxAddress::boxIdOf (0, -1), 0);
    // 0 is the top-left position, so a bad row or column has to be reported as -1.
    EXPECT_EQ (BoxAddress::positionOf (8, 0), -1);
    EXPECT_EQ (BoxAddress::positionOf (0, -1), -1);
    EXPECT_FALSE ((BoxAddress { 8, 0 }).isValid());
    EXPECT_EQ ((BoxAddress { 0, 64 }).getBoxId(), 0);
}

TEST (BoxAddress, CopySlotsLeadBackToTheirSourceBox)
{
    // The source is (slot - 1) % 512 + 1. For 1089 that is 1088 % 512 = 64, so box 65. Slots below
    // 1 give 0.
    const struct
    {
        int slotId;
        int sourceId;
    } cases[] = { { 1, 1 }, { 512, 512 }, { 513, 1 }, { 577, 65 }, { 1024, 512 }, { 1089, 65 }, { 4608, 512 }, { 0, 0 }, { -5, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (BoxAddress::sourceBoxId (c.slotId), c.sourceId) << c.slotId;

    // Copies are numbered 0 to 7, and each has a block of 512 slots: box 65 in copy 1 is 65 + 2 *
    // 512 = 1089.
    EXPECT_EQ (BoxAddress::copySlotId (1, 0), 513);
    EXPECT_EQ (BoxAddress::copySlotId (65, 1), 1089);
    EXPECT_EQ (BoxAddress::copySlotId (512, 7), 4608);
    EXPECT_EQ (BoxAddress::copySlotId (0, 0), 0);
    // A copy slot cannot itself be the source of a copy.
    EXPECT_EQ (BoxAddress::copySlotId (513, 0), 0);
    EXPECT_EQ (BoxAddress::copySlotId (1, 8), 0);
    EXPECT_EQ (BoxAddress::copySlotId (1, -1), 0);

    const auto address = BoxAddress::fromSlotId (1089);
    ASSERT_TRUE (address.has_value());
    EXPECT_EQ (*address, (BoxAddress { 1, 0 }));
    EXPECT_FALSE (BoxAddress::fromSlotId (0).has_value());
}

// A document whose boxes carry their own id, with only the given number of pages.
juce::var makeDocument (int numPages)
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < numPages; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int position = 0; position < 64; ++position)
        {
            // DynamicObject is reference counted. The var made from it keeps it alive, so nothing
            // here deletes it.
            auto* box = new juce::DynamicObject();
            box->setProperty (projectIdentifiers::id, page * 64 + position + 1);
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* document = new juce::DynamicObject();
    document->setProperty (projectIdentifiers::pages, pages);
    return juce::var (document);
}

TEST (BoxAddress, FindsBoxesInADocumentAndToleratesShortOnes)
{
    const auto full = makeDocument (8);

    for (const int boxId : { 1, 64, 65, 512 })
        EXPECT_EQ (static_cast<int> (BoxAddress::findBox (full, boxId)[projectIdentifiers::id]), boxId);

    // 577 is a copy slot and is resolved to its source, box 65, before the lookup.
    EXPECT_EQ (static_cast<int> (BoxAddress::findBox (full, 577)[projectIdentifiers::id]), 65);
    EXPECT_TRUE (BoxAddress::findBox (full, 0).isVoid());

    const auto onePage = makeDocument (1);
    EXPECT_EQ (static_cast<int> (BoxAddress::findBox (onePage, 64)[projectIdentifiers::id]), 64);
    // 65 is a valid id, but its page is absent from this document.
    EXPECT_TRUE (BoxAddress::findBox (onePage, 65).isVoid());

    // A page with too few boxes, a page that is a number, a text in place of the pages and a void
    // document all end in a void result.
    EXPECT_TRUE (BoxAddress::findBox (juce::JSON::parse (R"({"pages": [[{"id": 1}]]})"), 2).isVoid());
    EXPECT_TRUE (BoxAddress::findBox (juce::JSON::parse (R"({"pages": [5]})"), 1).isVoid());
    EXPECT_TRUE (BoxAddress::findBox (juce::JSON::parse (R"({"pages": "none"})"), 1).isVoid());
    EXPECT_TRUE (BoxAddress::findBox (juce::var(), 1).isVoid());
}

TEST (BoxAddress, WritesThroughTheFoundBoxReachTheDocument)
{
    const auto document = makeDocument (8);
    // 129 is 2 * 64 + 1, so box 130 sits on page 2 at position 1, the place read back below.
    auto* box = BoxAddress::findBox (document, 130).getDynamicObject();
    ASSERT_NE (box, nullptr);

    box->setProperty (projectIdentifiers::type, 5);

    EXPECT_EQ (static_cast<int> (document[projectIdentifiers::pages][2][1][projectIdentifiers::type]), 5);
}
} // namespace
