/*
 * Pins down the built-in default project document and the instance numbering of
 * DefaultProjectData. The text tests compare the raw document byte for byte and by layout, while
 * the parse tests run both parse functions through one shape check and then show that edits to one
 * tree reach no other. The instance tests work on a counter and an id list that live as long as
 * the process. They therefore compare with values read at their start, and release the numbers
 * they take so the list ends as it began.
 */
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace ids = projectIdentifiers;

bool isIntZero (const juce::var& value)
{
    // The type test matters because a missing property gives a void var, which also converts to 0;
    // without it, an absent "type" would pass.
    return value.isInt() && static_cast<int> (value) == 0;
}

// Checks the whole shape of a parse: 8 x 64 boxes {"type": 0}, 16 bars {"l": eight 0}.
void expectEmptyDefaultDocument (const juce::var& document)
{
    // A failed ASSERT leaves only this helper, not the calling test, so a test that calls it
    // several times still checks its remaining documents.
    auto* object = document.getDynamicObject();
    ASSERT_NE (object, nullptr);

    const auto& properties = object->getProperties();
    ASSERT_EQ (properties.size(), 4);
    // Names are read by index, so the order of the four keys is checked as well as their presence.
    EXPECT_EQ (properties.getName (0), ids::name);
    EXPECT_EQ (properties.getName (1), ids::description);
    EXPECT_EQ (properties.getName (2), ids::pages);
    EXPECT_EQ (properties.getName (3), ids::timeline);

    EXPECT_EQ (document[ids::name].toString(), "Default Launchpad data");
    // A missing description would also turn into an empty string, so its type is checked
    // separately.
    EXPECT_TRUE (document[ids::description].isString());
    EXPECT_TRUE (document[ids::description].toString().isEmpty());

    const auto* pages = document[ids::pages].getArray();
    ASSERT_NE (pages, nullptr);
    ASSERT_EQ (pages->size(), 8);

    for (int page = 0; page < pages->size(); ++page)
    {
        const auto* boxes = pages->getReference (page).getArray();
        ASSERT_NE (boxes, nullptr) << "page " << page;
        ASSERT_EQ (boxes->size(), 64) << "page " << page;

        for (int box = 0; box < boxes->size(); ++box)
        {
            auto* boxObject = boxes->getReference (box).getDynamicObject();
            ASSERT_NE (boxObject, nullptr) << "page " << page << " box " << box;
            // Exactly one property is allowed, so an extra key in a box fails even when its type
            // is 0.
            ASSERT_EQ (boxObject->getProperties().size(), 1) << "page " << page << " box " << box;
            EXPECT_TRUE (isIntZero (boxObject->getProperty (ids::type))) << "page " << page << " box " << box;
        }
    }

    const auto* bars = document[ids::timeline].getArray();
    ASSERT_NE (bars, nullptr);
    ASSERT_EQ (bars->size(), 16);

    for (int bar = 0; bar < bars->size(); ++bar)
    {
        auto* barObject = bars->getReference (bar).getDynamicObject();
        ASSERT_NE (barObject, nullptr) << "bar " << bar;
        ASSERT_EQ (barObject->getProperties().size(), 1) << "bar " << bar;

        const auto* lanes = barObject->getProperty (ids::l).getArray();
        ASSERT_NE (lanes, nullptr) << "bar " << bar;
        ASSERT_EQ (lanes->size(), 8) << "bar " << bar;

        for (const auto& lane : *lanes)
            EXPECT_TRUE (isIntZero (lane)) << "bar " << bar;
    }
}

// Returns a var that refers to the same reference-counted object as the tree, so setting a
// property through it edits the document itself.
juce::var firstBox (const juce::var& document)
{
    return document[ids::pages][0][0];
}

//==============================================================================
TEST (DefaultProjectDataText, IsTheExactBuiltInDocument)
{
    const auto& text = DefaultProjectData::defaultLaunchpadDataText();
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();

    EXPECT_EQ (numBytes, (size_t) 18545);
    // Each page takes 2 bracket lines plus 64 boxes of 3 lines, 194 in all; 8 x 194 + 16 bar lines
    // + 8 enclosing lines = 1576.
    EXPECT_EQ (std::count (bytes, bytes + numBytes, '\n'), 1576);
    EXPECT_EQ (std::count (bytes, bytes + numBytes, '\r'), 0);
    // Stops the test on empty text, where numBytes - 1 would wrap around to a huge unsigned index.
    ASSERT_GT (numBytes, (size_t) 0);
    EXPECT_EQ (bytes[numBytes - 1], '\n');
    // The hash catches any changed byte but not where it is; the counts above give a first hint.
    // An intended edit to the text needs all these values updated together.
    EXPECT_EQ (juce::SHA256 (bytes, numBytes).toHexString(),
               "fb32e7f14408cfb328ade2866a21bada619d8d629112e76644aca7ff4a12f3fd");
}

TEST (DefaultProjectDataText, BarsAreTheOnlyTabIndentedCompactLines)
{
    juce::StringArray lines;
    lines.addLines (DefaultProjectData::defaultLaunchpadDataText());

    int tabLines = 0;

    for (const auto& line : lines)
    {
        if (line.startsWithChar ('\t'))
        {
            ++tabLines;
            // Two spellings are accepted because the last bar in the array has no trailing comma.
            EXPECT_TRUE (line == "\t{\"l\": [0,0,0,0,0,0,0,0]}," || line == "\t{\"l\": [0,0,0,0,0,0,0,0]}") << line;
        }
    }

    EXPECT_EQ (tabLines, 16);
    EXPECT_EQ (lines[1], "  \"name\": \"Default Launchpad data\",");
    EXPECT_EQ (lines[4], "    [");
    EXPECT_EQ (lines[5], "      {");
    EXPECT_EQ (lines[6], "        \"type\": 0");
    EXPECT_EQ (lines[7], "      },");
}

//==============================================================================
TEST (DefaultProjectDataParse, SharedParseHoldsEightEmptyPagesAndSixteenEmptyBars)
{
    expectEmptyDefaultDocument (DefaultProjectData::defaultLaunchpadData());
}

TEST (DefaultProjectDataParse, FreshParseHoldsEightEmptyPagesAndSixteenEmptyBars)
{
    expectEmptyDefaultDocument (DefaultProjectData::parseDefaultLaunchpadData());
}

TEST (DefaultProjectDataParse, EditingOneParseChangesNoOtherTree)
{
    auto first = DefaultProjectData::parseDefaultLaunchpadData();
    const auto second = DefaultProjectData::parseDefaultLaunchpadData();

    // The edits touch each level: a box, a lane inside a bar, a top-level value and the length of
    // the page array.
    firstBox (first).getDynamicObject()->setProperty (ids::type, 5);
    first[ids::timeline][3][ids::l].getArray()->set (2, 42);
    first.getDynamicObject()->setProperty (ids::name, "Edited");
    // Removes the last page, index 7 of 8, so page 0 with the edited box stays in place for the
    // next check.
    first[ids::pages].getArray()->remove (7);

    // Confirms that the edit really landed; otherwise the untouched trees below would prove
    // nothing.
    EXPECT_EQ (static_cast<int> (firstBox (first)[ids::type]), 5);

    expectEmptyDefaultDocument (second);
    expectEmptyDefaultDocument (DefaultProjectData::defaultLaunchpadData());

    // A new project after edits starts again from the empty document.
    expectEmptyDefaultDocument (DefaultProjectData::parseDefaultLaunchpadData());
}

//==============================================================================
TEST (DefaultProjectDataInstances, FirstNumberOfTheProcessIsOne)
{
    // Valid only when no other test took a number before this one, which is
    // why it stands first among the instance tests.
    if (DefaultProjectData::getInstanceCounter() != 0)
        GTEST_SKIP() << "another test took instance numbers first";

    const auto first = DefaultProjectData::acquireInstanceNumber();
    EXPECT_EQ (first, 1);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), std::vector<int> { 1 });
    DefaultProjectData::releaseInstanceNumber (first);
}

// Other tests in this process may hold numbers, so only relative numbers and
// the numbers this test took are checked.
TEST (DefaultProjectDataInstances, NumbersCountUpAndAreNeverReused)
{
    // Held by value, so this snapshot stays the same while the numbers below are taken and
    // released.
    const auto before = DefaultProjectData::getInstanceIds();
    const auto counterBefore = DefaultProjectData::getInstanceCounter();

    const auto first = DefaultProjectData::acquireInstanceNumber();
    const auto second = DefaultProjectData::acquireInstanceNumber();

    EXPECT_EQ (first, counterBefore + 1);
    EXPECT_EQ (second, first + 1);

    // New numbers are expected at the end of the list, in the order they were taken.
    auto expected = before;
    expected.push_back (first);
    expected.push_back (second);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), expected);

    DefaultProjectData::releaseInstanceNumber (first);
    expected = before;
    expected.push_back (second);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), expected);

    // Taken while the first number is free again, to show that the gap is not filled: with a
    // counter of 4, the test gets 5 and 6, releases 5, and must then get 7.
    const auto third = DefaultProjectData::acquireInstanceNumber();
    EXPECT_EQ (third, second + 1);
    EXPECT_EQ (DefaultProjectData::getInstanceCounter(), third);

    DefaultProjectData::releaseInstanceNumber (second);
    DefaultProjectData::releaseInstanceNumber (third);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), before);
}

TEST (DefaultProjectDataInstances, ReleaseRemovesEveryEqualEntryAndIgnoresUnknownNumbers)
{
    const auto before = DefaultProjectData::getInstanceIds();
    const auto number = DefaultProjectData::acquireInstanceNumber();

    // Neither 0 nor the negated number matches the entry just added, so both calls must leave the
    // list as it is.
    DefaultProjectData::releaseInstanceNumber (0);
    DefaultProjectData::releaseInstanceNumber (-number);

    auto expected = before;
    expected.push_back (number);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), expected);

    DefaultProjectData::releaseInstanceNumber (number);
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), before);

    // The released number is not handed out again.
    const auto next = DefaultProjectData::acquireInstanceNumber();
    EXPECT_GT (next, number);
    DefaultProjectData::releaseInstanceNumber (next);
}
} // namespace
