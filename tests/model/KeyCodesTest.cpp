#include "model/KeyCodes.h"

#include <gtest/gtest.h>

namespace
{
struct KeyCase
{
    int code;
    const char* name; // empty: the code names no key
};

TEST (KeyCodes, NamesEveryFamilyAndNothingInTheGaps)
{
    const KeyCase cases[] = {
        { 0, "-" },
        { 1, "C" }, { 2, "C#" }, { 3, "Db" }, { 6, "Eb" }, { 9, "F#" }, { 10, "Gb" }, { 16, "Bb" }, { 17, "B" },
        { 18, "" }, { 19, "" }, { 20, "" },
        { 21, "Cm" }, { 22, "C#m" }, { 34, "Am" }, { 37, "Bm" },
        { 38, "" }, { 40, "" },
        { 41, "C7" }, { 48, "F7" }, { 57, "B7" },
        { 58, "" }, { 60, "" },
        { 61, "Cm7" }, { 66, "Ebm7" }, { 77, "Bm7" },
        { 78, "" }, { 100, "" }, { -1, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (KeyCodes::getName (c.code), juce::String (c.name)) << c.code;
        EXPECT_EQ (KeyCodes::isValidKeyCode (c.code), *c.name != 0) << c.code;
    }
}

TEST (KeyCodes, SelectorListsNoKeyFirstThenTheCodesAscending)
{
    const auto& order = KeyCodes::getSelectorOrder();

    ASSERT_EQ (order.size(), 69u);
    EXPECT_EQ (order[0], 0);
    EXPECT_EQ (order[1], 1);
    EXPECT_EQ (order[17], 17);
    EXPECT_EQ (order[18], 21);
    EXPECT_EQ (order[35], 41);
    EXPECT_EQ (order[52], 61);
    EXPECT_EQ (order[68], 77);

    for (size_t i = 1; i < order.size(); ++i)
    {
        EXPECT_LT (order[i - 1], order[i]);
        EXPECT_TRUE (KeyCodes::isValidKeyCode (order[i])) << order[i];
    }

    int valid = 0;

    for (int code = -10; code < 200; ++code)
        valid += KeyCodes::isValidKeyCode (code) ? 1 : 0;

    EXPECT_EQ (valid, 69);
}
} // namespace
