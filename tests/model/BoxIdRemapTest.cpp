/*
 * Checks the rewriting of box numbers that other parts of a project refer to, in choke lists and
 * in the timeline, from a list of old and new numbers. Both functions change the project in place
 * and return how many entries they replaced, so each table row checks the resulting text and the
 * count together. The rows also fix which boxes and entries are skipped, and that documents of the
 * wrong shape pass through unchanged. Further tests go through a Context, whose projectData must
 * show the change.
 */
#include "model/BoxIdRemap.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;
using Pairs = BoxIdRemap::IdPairs;

/** A JSON text in the form toJson writes it. */
std::string json (const char* text)
{
    // Parsing and writing again removes differences in spacing, so the expected literals can be
    // laid out freely while still telling a number from a text.
    return testSupport::toJson (testSupport::parseJson (text));
}

// Box numbers start at 1 and run through pages of 64 pads: box 20 is page 0, pad 19, box 75 is
// page 1, pad 10, and box 512 is page 7, pad 63. A number below 1 would give a negative pad index.
std::string chokeOf (const juce::var& project, int boxId)
{
    return testSupport::toJson (project[ids::pages][(boxId - 1) / 64][(boxId - 1) % 64][ids::choke]);
}

//==============================================================================
struct ChokeCase
{
    const char* what;
    const char* box; ///< box 20 (page 0, pad 19)
    // Each pair is the old number followed by the new one, and their order matters when an old
    // number occurs twice.
    Pairs pairs;
    const char* expected; ///< box 20's "choke" afterwards; nullptr: as before
    // Counts list elements, not boxes: [4, 3, 3] with 3 becoming 75 gives 2.
    int replaced;
};

TEST (BoxIdRemapChoke, RewritesTheChokeListsOfSampleAndLoopBoxes)
{
    // An element is looked up once among the old numbers. With 3 to 4 and 4 to 5, the list [3, 4]
    // becomes [4, 5]; running the pairs one after another over the list would give [5, 5]. A box
    // whose own number is an old one is skipped entirely, so box 20 keeps its 3 when 20 is in the
    // pairs, and as it has no id key there, its number comes from its place. A flag is not a
    // number: true stays although 1 is an old number.
    const ChokeCase cases[] = {
        { "sample box", R"({"type": 5, "id": 20, "choke": [3, 4]})", { { 3, 75 } }, "[75, 4]", 1 },
        { "loop box", R"({"type": 6, "id": 20, "choke": [4, 3, 3]})", { { 3, 75 } }, "[4, 75, 75]", 2 },
        { "several pairs", R"({"type": 5, "choke": [3, 4, 9]})", { { 4, 12 }, { 3, 11 } }, "[11, 12, 9]", 2 },
        { "first matching pair wins", R"({"type": 5, "choke": [3]})", { { 3, 75 }, { 3, 80 } }, "[75]", 1 },
        { "each element once, never chained", R"({"type": 5, "choke": [3, 4]})", { { 3, 4 }, { 4, 5 } }, "[4, 5]", 2 },
        { "numbers stored as text or real", R"({"type": "5", "choke": ["3", 3.0]})", { { 3, 75 } }, "[75, 75]", 2 },
        { "box that is an old number itself", R"({"type": 5, "choke": [3]})", { { 20, 30 }, { 3, 75 } }, nullptr, 0 },
        { "note box", R"({"type": 1, "choke": [3]})", { { 3, 75 } }, nullptr, 0 },
        { "box without type", R"({"choke": [3]})", { { 3, 75 } }, nullptr, 0 },
        { "old numbers 0 and -1", R"({"type": 5, "choke": [0, -1]})", { { 0, 75 }, { -1, 76 } }, nullptr, 0 },
        { "nothing matches", R"({"type": 5, "choke": [1, 2]})", { { 3, 75 } }, nullptr, 0 },
        { "no pairs", R"({"type": 5, "choke": [3]})", {}, nullptr, 0 },
        { "choke not a list", R"({"type": 5, "choke": 3})", { { 3, 75 } }, nullptr, 0 },
        { "choke as text", R"({"type": 5, "choke": "3"})", { { 3, 75 } }, nullptr, 0 },
        { "odd elements", R"({"type": 5, "choke": [true, {"i": 3}, [3], null, "x", 3]})", { { 3, 75 }, { 1, 76 } }, R"([true, {"i": 3}, [3], null, "x", 75])", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto project = testSupport::makePagesProject ({ { 20, c.box } });

        EXPECT_EQ (BoxIdRemap::remapChokeIds (project, c.pairs), c.replaced);
        // Without an expected text the list must equal the one in the input, which is parsed
        // afresh because the project's own copy may have been changed.
        const auto expected = c.expected != nullptr ? json (c.expected)
                                                    : testSupport::toJson (testSupport::parseJson (c.box)[ids::choke]);
        EXPECT_EQ (chokeOf (project, 20), expected);
    }
}

TEST (BoxIdRemapChoke, ReachesEveryPageAndLeavesAnUnchangedListInPlace)
{
    // Boxes 1 and 512 are the first pad of the first page and the last pad of the eighth; box 300
    // sits between them on page 4, pad 43, and holds nothing to replace.
    const auto project = testSupport::makePagesProject ({ { 1, R"({"type": 5, "choke": [3]})" },
                                                          { 512, R"({"type": 6, "choke": [3, 7]})" },
                                                          { 300, R"({"type": 6, "choke": [7]})" } });
    // Taken before the call so that the list's identity can be compared afterwards. An equal list
    // put in its place would give the same text but another address.
    const auto* untouched = project[ids::pages][(300 - 1) / 64][(300 - 1) % 64][ids::choke].getArray();

    EXPECT_EQ (BoxIdRemap::remapChokeIds (project, { { 3, 75 } }), 2);

    EXPECT_EQ (chokeOf (project, 1), json ("[75]"));
    EXPECT_EQ (chokeOf (project, 512), json ("[75, 7]"));
    EXPECT_EQ (project[ids::pages][(300 - 1) / 64][(300 - 1) % 64][ids::choke].getArray(), untouched);
}

TEST (BoxIdRemapChoke, ThroughTheContextChangesItsProject)
{
    Context context;
    context.replaceProjectData (testSupport::makePagesProject ({ { 5, R"({"type": 5, "choke": [3]})" } }));

    // The overload for a Context must reach its projectData, which is why the list is read back
    // from there and not from the var handed in.
    EXPECT_EQ (BoxIdRemap::remapChokeIds (context, { { 3, 75 } }), 1);
    EXPECT_EQ (chokeOf (context.projectData, 5), json ("[75]"));
}

/** Pages, boxes and lists of the wrong kind: nothing changes there and
    nothing fails; well-formed boxes beside them are still rewritten. */
TEST (BoxIdRemapChoke, MalformedPagesChangeNothing)
{
    // The wrong kinds appear at each level in turn: the root, the pages value, a single page, a
    // pad and the choke value. A box with a proper list but no type is among them too.
    const char* const documents[] = {
        R"({})",
        R"({"pages": 5})",
        R"({"pages": "x"})",
        R"({"pages": {"0": [{"type": 5, "choke": [3]}]}})",
        R"([1, 2, 3])",
        R"({"pages": [7, null, {"type": 5, "choke": [3]}, [3, "x", null, [3], {"choke": [3]}]]})",
        R"({"pages": [[{"type": 5, "choke": 3}, {"type": 5, "choke": {"a": 3}}, {"type": 5}]]})",
    };

    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        const auto project = testSupport::parseJson (document);
        // The text is taken before the call because the call works on the same shared object.
        const auto before = testSupport::toJson (project);

        EXPECT_EQ (BoxIdRemap::remapChokeIds (project, { { 3, 75 } }), 0);
        EXPECT_EQ (testSupport::toJson (project), before);
    }

    // A page longer than 64 pads (the pads past the 64th have no box number)
    // and a page shorter than 64: only real boxes count.
    juce::Array<juce::var> longPage;

    // Pads 0 to 63 carry the numbers 1 to 64, and the next number, 65, belongs to the second page.
    // The six extra pads therefore have none and must be left alone.
    for (int pad = 0; pad < 70; ++pad)
        longPage.add (testSupport::parseJson (R"({"type": 5, "choke": [700]})"));

    juce::Array<juce::var> pages;
    pages.add (juce::var (longPage));
    pages.add (testSupport::parseJson (R"([{"type": 5, "choke": [700]}])"));

    auto* root = new juce::DynamicObject();
    root->setProperty (ids::pages, pages);
    // The var takes over the raw object and frees it with the last reference.
    const juce::var project (root);

    // 64 pads of the long page and the single pad of the short one make 65. The old number 700
    // lies beyond the last box and still matches, so old numbers have no upper limit here.
    EXPECT_EQ (BoxIdRemap::remapChokeIds (project, { { 700, 75 } }), 65);
    // Index 63 is the last pad with a number and index 64 the first without, so these lines pin
    // both sides of the border.
    EXPECT_EQ (testSupport::toJson (project[ids::pages][0][63][ids::choke]), json ("[75]"));
    EXPECT_EQ (testSupport::toJson (project[ids::pages][0][64][ids::choke]), json ("[700]"));
    EXPECT_EQ (testSupport::toJson (project[ids::pages][1][0][ids::choke]), json ("[75]"));
}

//==============================================================================
struct TimelineCase
{
    const char* what;
    const char* timeline;
    Pairs pairs;
    // Must be spelled out even where nothing changes; the null shortcut of ChokeCase does not
    // exist here.
    const char* expected;
    int replaced;
};

// The project has a timeline and no pages, so the timeline rewrite cannot depend on the boxes
// being there.
juce::var projectWithTimeline (const char* timeline)
{
    auto* root = new juce::DynamicObject();
    root->setProperty (ids::timeline, testSupport::parseJson (timeline));
    return juce::var (root);
}

TEST (BoxIdRemapTimeline, RewritesLoopLanesAndSampleLanes)
{
    // A bar refers to boxes in two ways: plain numbers in the list "l", and the "i" of the objects
    // in the list "s". The count adds up both over the bars, so the row with two bars gives 4. The
    // values 0 and -1 stay even when a pair names them. Entries of another kind are passed over
    // without stopping the walk, as the row ending in {"l": [3]} shows, and other keys such as "v"
    // are kept.
    const TimelineCase cases[] = {
        { "loop lanes", R"([{"l": [3, 0, -1, 5, 3, 0, 0, 0]}])", { { 3, 75 } }, R"([{"l": [75, 0, -1, 5, 75, 0, 0, 0]}])", 2 },
        { "sample lanes", R"([{"s": [{"i": 3, "v": 100}, {"i": 0}, {"i": -1}, {"v": 1}]}])", { { 3, 75 } }, R"([{"s": [{"i": 75, "v": 100}, {"i": 0}, {"i": -1}, {"v": 1}]}])", 1 },
        { "both in several bars", R"([{"l": [3], "s": [{"i": 4}]}, {"l": [4], "s": [{"i": 3}]}])", { { 3, 75 }, { 4, 76 } }, R"([{"l": [75], "s": [{"i": 76}]}, {"l": [76], "s": [{"i": 75}]}])", 4 },
        { "first matching pair wins", R"([{"l": [3], "s": [{"i": 3}]}])", { { 3, 75 }, { 3, 80 } }, R"([{"l": [75], "s": [{"i": 75}]}])", 2 },
        { "0 and -1 never match", R"([{"l": [0, -1], "s": [{"i": 0}, {"i": -1}]}])", { { 0, 75 }, { -1, 76 } }, R"([{"l": [0, -1], "s": [{"i": 0}, {"i": -1}]}])", 0 },
        { "bars that are no objects", R"([3, null, "x", [3], {"l": [3]}])", { { 3, 75 } }, R"([3, null, "x", [3], {"l": [75]}])", 1 },
        { "lanes that are no lists", R"([{"l": 3, "s": 3}, {"l": "3", "s": {"i": 3}}])", { { 3, 75 } }, R"([{"l": 3, "s": 3}, {"l": "3", "s": {"i": 3}}])", 0 },
        { "lane entries of other kinds", R"([{"l": [true, [3], {"i": 3}], "s": [3, [3], null, {"i": [3]}, {"i": true}]}])", { { 3, 75 }, { 1, 76 } }, R"([{"l": [true, [3], {"i": 3}], "s": [3, [3], null, {"i": [3]}, {"i": true}]}])", 0 },
        { "bars without l or s", R"([{}, {"x": [3]}])", { { 3, 75 } }, R"([{}, {"x": [3]}])", 0 },
        { "timeline not a list", R"({"l": [3]})", { { 3, 75 } }, R"({"l": [3]})", 0 },
        { "timeline a number", "7", { { 3, 75 } }, "7", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto project = projectWithTimeline (c.timeline);

        EXPECT_EQ (BoxIdRemap::remapTimelineIds (project, c.pairs), c.replaced);
        EXPECT_EQ (testSupport::toJson (project[ids::timeline]), json (c.expected));
    }
}

TEST (BoxIdRemapTimeline, NoTimelineOrNoProjectChangesNothing)
{
    // Covers an empty project, a timeline that is present but null, and roots that are no objects.
    for (const auto* document : { R"({})", R"({"timeline": null})", "[]", "3" })
    {
        SCOPED_TRACE (document);
        const auto project = testSupport::parseJson (document);
        const auto before = testSupport::toJson (project);

        EXPECT_EQ (BoxIdRemap::remapTimelineIds (project, { { 3, 75 } }), 0);
        EXPECT_EQ (testSupport::toJson (project), before);
    }
}

/** A cut of sample box 3 pasted as box 75: the choke lists and the
    arrangement follow, the boxes themselves keep their own "id". */
TEST (BoxIdRemapTimeline, CutAndPasteExampleThroughTheContext)
{
    Context context;
    auto project = testSupport::makePagesProject ({ { 75, R"({"type": 5, "id": 75})" },
                                                    { 9, R"({"type": 6, "id": 9, "choke": [3, 12]})" },
                                                    { 10, R"({"type": 5, "id": 10, "choke": [3]})" } });
    project.getDynamicObject()->setProperty (ids::timeline, testSupport::parseJson (R"([{"l": [3, 0, 0, 0, 0, 0, 0, 0], "s": [{"i": 3}, {"i": 0}, {"i": 0}, {"i": 0}]}])"));
    context.replaceProjectData (project);

    // One list of pairs serves both calls, so the choke lists and the timeline end up pointing at
    // the same new box.
    const Pairs pairs { { 3, 75 } };
    // One element each in boxes 9 and 10; the 12 beside the first is no old number and stays.
    EXPECT_EQ (BoxIdRemap::remapChokeIds (context, pairs), 2);
    // One number in "l" and one "i" in "s"; the zeros around them do not count.
    EXPECT_EQ (BoxIdRemap::remapTimelineIds (context, pairs), 2);

    EXPECT_EQ (chokeOf (context.projectData, 9), json ("[75, 12]"));
    EXPECT_EQ (chokeOf (context.projectData, 10), json ("[75]"));
    // Box 75 is at page 1, pad 10, since 74 / 64 is 1 with 10 left over.
    EXPECT_EQ ((int) context.projectData[ids::pages][1][10][ids::id], 75);
    EXPECT_EQ (testSupport::toJson (context.projectData[ids::timeline]),
               json (R"([{"l": [75, 0, 0, 0, 0, 0, 0, 0], "s": [{"i": 75}, {"i": 0}, {"i": 0}, {"i": 0}]}])"));
}
} // namespace
