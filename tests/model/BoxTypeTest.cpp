/*
 * Checks the numbers behind the box types, how boxTypeOf reads them from a parsed box, and which
 * types count as audio. The reading test runs a table of JSON texts through the parser, so it also
 * covers the forms a number can take in a document.
 */
#include "model/BoxType.h"

#include <gtest/gtest.h>

namespace
{
struct TypeCase
{
    const char* json;
    BoxType expected;
};

// boxTypeOf turns the number in "type" into an enumerator, so renumbering the enumerators would
// give existing documents other box types.
TEST (BoxType, StoredValuesAreFixed)
{
    EXPECT_EQ (static_cast<int> (BoxType::empty), 0);
    EXPECT_EQ (static_cast<int> (BoxType::note), 1);
    EXPECT_EQ (static_cast<int> (BoxType::beat), 2);
    EXPECT_EQ (static_cast<int> (BoxType::stop), 3);
    EXPECT_EQ (static_cast<int> (BoxType::program), 4);
    EXPECT_EQ (static_cast<int> (BoxType::sample), 5);
    EXPECT_EQ (static_cast<int> (BoxType::loop), 6);
    EXPECT_EQ (static_cast<int> (BoxType::tempo), 7);
}

TEST (BoxType, ReadsTheTypeOfABoxAndTreatsEverythingElseAsEmpty)
{
    // Only 0 to 7 name a type. The neighbours 8 and -1 become empty, and so do values too large
    // for an int, which must be rejected before they are narrowed.
    const TypeCase cases[] = {
        { R"({})", BoxType::empty },
        { R"({"type": 0})", BoxType::empty },
        { R"({"type": 1})", BoxType::note },
        { R"({"type": 2})", BoxType::beat },
        { R"({"type": 3})", BoxType::stop },
        { R"({"type": 4})", BoxType::program },
        { R"({"type": 5})", BoxType::sample },
        { R"({"type": 6})", BoxType::loop },
        { R"({"type": 7})", BoxType::tempo },
        { R"({"type": 8})", BoxType::empty },
        { R"({"type": -1})", BoxType::empty },
        { R"({"type": 4294967301})", BoxType::empty }, // 2^32 + 5 must not wrap to 5
        { R"({"type": 1e300})", BoxType::empty },
        { R"({"type": "5"})", BoxType::sample },       // restored documents hold text
        { R"({"type": 6.0})", BoxType::loop },
        { R"({"type": null})", BoxType::empty },
        { R"({"Type": 5})", BoxType::empty },          // keys are case-sensitive
        { R"({"type ": 5})", BoxType::empty },
        { R"([5])", BoxType::empty },
        { R"(5)", BoxType::empty },
    };

    for (const auto& c : cases)
        EXPECT_EQ (boxTypeOf (juce::JSON::parse (c.json)), c.expected) << c.json;

    EXPECT_EQ (boxTypeOf (juce::var()), BoxType::empty);
}

TEST (BoxType, OnlySampleAndLoopPlayAudioFiles)
{
    // Runs through all eight values and compares plain numbers, so the result doesn't depend on
    // the enumerators' names.
    for (int value = 0; value <= 7; ++value)
    {
        const auto type = static_cast<BoxType> (value);
        EXPECT_EQ (isAudioBoxType (type), value == 5 || value == 6) << value;
    }
}
} // namespace
