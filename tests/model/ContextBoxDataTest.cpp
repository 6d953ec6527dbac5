/*
 * Checks how a Context finds a box by its id in the project document, and how it judges the
 * selection on the grid. The box tests load a document with replaceProjectData and then ask
 * getBoxData, which gives a detached empty object when there is no box to return. The selection
 * tests set the flag, the bounds and the shown page before each query, since the answer depends on
 * all of them.
 */
#include "ContextRig.h"

namespace contextBoxDataTest
{
using namespace contextRig;

namespace
{
//==============================================================================
TEST (ContextBoxData, IdsMapToPagesAndPositions)
{
    Context context;
    context.replaceProjectData (namedProject());

    struct Case
    {
        int id;
        const char* name; // nullptr: the detached empty box
    };

    // Ids count from 1 through eight pages of 64 boxes and start over after 512. For 577, 576
    // modulo 512 is 64, which is page 1, position 0. For 4608, 4607 modulo 512 is 511, which is
    // page 7, position 63. Zero, negative ids and ids beyond the range must not be wrapped onto a
    // real box.
    const Case cases[] = {
        { 1, "0-0" },
        { 64, "0-63" },
        { 65, "1-0" },
        { 128, "1-63" },
        { 512, "7-63" },
        { 513, "0-0" },
        { 577, "1-0" },
        { 1024, "7-63" },
        { 4096, "7-63" },
        { 4097, "0-0" },
        { 4608, "7-63" },
        { Context::previewSlotId, nullptr },
        { 0, nullptr },
        { -1, nullptr },
        { -512, nullptr },
        { 4610, nullptr },
        { INT_MAX, nullptr },
        { INT_MIN, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& box = context.getBoxData (c.id);
        // An assertion rather than an expectation, because the object pointer is used without a
        // check below.
        ASSERT_TRUE (box.isObject());

        if (c.name != nullptr)
            EXPECT_EQ (box[ids::name].toString(), c.name);
        else
            EXPECT_EQ (box.getDynamicObject()->getProperties().size(), 0);
    }
}

TEST (ContextBoxData, WritesReachTheDocumentOnlyThroughRealBoxes)
{
    Context context;
    context.replaceProjectData (namedProject());

    // Id 577 leads to the same box as 65, so the colour has to appear at page 1, position 0 of the
    // document.
    context.getBoxData (577).getDynamicObject()->setProperty (ids::color, 9);
    EXPECT_EQ (static_cast<int> (context.projectData[ids::pages][1][0][ids::color]), 9);

    for (const int id : { 0, Context::previewSlotId, 99999 })
    {
        // The detached box is an object too, so this write succeeds. The next call must still give
        // an empty one, or stray values would show up for other ids.
        context.getBoxData (id).getDynamicObject()->setProperty (ids::name, "stray");
        EXPECT_EQ (context.getBoxData (id).getDynamicObject()->getProperties().size(), 0) << id;
    }

    // Ids 1 to 512 reach each of the 8 times 64 boxes once.
    for (int id = 1; id <= 512; ++id)
        ASSERT_NE (context.getBoxData (id)[ids::name].toString(), "stray") << id;
}

TEST (ContextBoxData, BoxesTheDocumentLacksGiveTheDetachedBox)
{
    // One Context takes all the documents in turn, so a box left over from the document before
    // would be noticed.
    Context context;

    const char* documents[] = {
        R"({"pages":[[{"name":"a"},{"name":"b"}]]})", // one short page
        R"({"pages":[[{"name":"a"}, 5, "text"]]})", // entries that are no objects
        R"({"pages":{"0":[]}})", // "pages" not an array
        R"({"pages":[7]})", // a page that is no array
        R"({"name":"no pages"})",
        R"([1, 2, 3])", // not an object at all
    };

    for (const auto* json : documents)
    {
        SCOPED_TRACE (json);
        context.replaceProjectData (parseJson (json));

        // Id 2 is the second entry of the first page, 3 lies past the end of the short page, 65
        // needs a second page, and 512 and 4608 both ask for the last box of the eighth.
        for (const int id : { 2, 3, 65, 512, 4608 })
        {
            const auto& box = context.getBoxData (id);
            ASSERT_TRUE (box.isObject()) << id;
            // Only the first document holds the text "b" in quotes. Its second box has one
            // property, and every other lookup must give the empty object.
            const bool isSecondBoxOfShortPage = id == 2 && juce::String (json).contains ("\"b\"");
            EXPECT_EQ (box.getDynamicObject()->getProperties().size(), isSecondBoxOfShortPage ? 1 : 0) << id;
        }
    }
}

TEST (ContextSelection, SelectionHasTypeLooksAtTheSelectedBoxesOfTheShownPage)
{
    // The bounds are inclusive and count columns and rows from 0, with eight boxes to a row:
    // column 1, row 1 is 1 * 8 + 1 + 1 = box 10. The square from 0,0 to 1,1 thus holds boxes 1, 2,
    // 9 and 10, of which 2 and 9 are empty and count as type 0.
    struct Case
    {
        const char* name;
        bool flag;
        int left, top, right, bottom;
        int page;
        int type;
        bool expected;
    };

    // Page 0: box 1 (column 0, row 0) a sample, box 10 (column 1, row 1) a
    // loop with "error" set, box 3 (column 2, row 0) a loop with "error" false.
    // Page 1: box 65 (column 0, row 0) a loop.
    const Case cases[] = {
        { "the sample", true, 0, 0, 0, 0, 0, 5, true },
        { "no loop beside it", true, 0, 0, 0, 0, 0, 6, false },
        { "an error loop does not count", true, 0, 0, 1, 1, 0, 6, false },
        { "error false counts", true, 0, 0, 2, 0, 0, 6, true },
        { "empty boxes have type 0", true, 0, 0, 1, 1, 0, 0, true },
        { "a sample outside", true, 1, 0, 2, 1, 0, 5, false },
        { "the shown page decides", true, 0, 0, 0, 0, 1, 6, true },
        { "and not the other page", true, 0, 0, 0, 0, 1, 5, false },
        { "bounds past the grid stop at it", true, 0, 0, 99, 99, 0, 5, true },
        { "no flag", false, 0, 0, 0, 0, 0, 5, false },
        { "a cleared selection", true, -1, -1, -1, -1, 0, 0, false },
    };

    Context context;
    context.replaceProjectData (testSupport::makePagesProject ({ { 1, R"({"type": 5})" },
                                                                 { 3, R"({"type": 6, "error": false})" },
                                                                 { 10, R"({"type": 6, "error": true})" },
                                                                 { 65, R"({"type": 6})" } }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The shown page is set through the settings tree. The same bounds give a sample on page 0
        // and a loop on page 1.
        context.settings.setProperty (ids::pageNo, c.page, nullptr);
        context.selectionActive = c.flag;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;
        EXPECT_EQ (context.selectionHasType (c.type), c.expected);
    }
}

TEST (ContextSelection, AUsableSelectionHasTheFlagAndAllFourBounds)
{
    struct Case
    {
        bool active;
        int left, top, right, bottom;
        bool usable;
    };

    // Zero is a valid bound, as the first row shows. One negative bound is enough to make the
    // selection unusable, whichever side it is on, and -5 counts just like the -1 of a cleared
    // selection.
    const Case cases[] { { true, 0, 0, 0, 0, true }, { true, 2, 3, 5, 7, true }, { false, 0, 0, 1, 1, false }, { true, -1, 0, 1, 1, false }, { true, 0, -1, 1, 1, false }, { true, 0, 0, -1, 1, false }, { true, 0, 0, 1, -1, false }, { true, -5, 0, 1, 1, false } };

    Context context;

    for (const auto& c : cases)
    {
        context.selectionActive = c.active;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;
        EXPECT_EQ (context.hasUsableSelection(), c.usable)
            << c.active << " " << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}
} // namespace
} // namespace contextBoxDataTest
