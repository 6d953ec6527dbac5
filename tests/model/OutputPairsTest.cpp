/*
 * Checks the channel pair labels: value v stands for channels 2v + 1 and 2v + 2, and a trailing
 * mark shows that the output has fewer channels than the pair needs. Values outside 0 to 15 give
 * an empty label.
 */
#include "model/OutputPairs.h"

#include <gtest/gtest.h>

namespace
{
TEST (OutputPairs, LabelsMarkPairsTheOutputLacks)
{
    const struct
    {
        int value;
        int channels;
        const char* label;
    } cases[] = {
        { 0, 2, "1 / 2" },
        { 1, 2, "3 / 4 !" },
        { 0, 3, "1 / 2" },
        { 1, 3, "3 / 4 !" },   // the third channel alone is no pair
        { 1, 4, "3 / 4" },
        { 15, 32, "31 / 32" },
        { 15, 30, "31 / 32 !" },
        { 0, 0, "1 / 2 !" },
        { 16, 32, "" },
        { -1, 2, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OutputPairs::getLabel (c.value, c.channels), juce::String (c.label))
            << c.value << " with " << c.channels << " channels";
}

TEST (OutputPairs, SelectorListsAllSixteenPairs)
{
    // Four channels cover two pairs, yet the list keeps its full length.
    const auto labels = OutputPairs::getLabels (4);

    ASSERT_EQ (labels.size(), 16);
    EXPECT_EQ (labels[0], "1 / 2");
    EXPECT_EQ (labels[1], "3 / 4");
    EXPECT_EQ (labels[2], "5 / 6 !");
    EXPECT_EQ (labels[15], "31 / 32 !");
}
} // namespace
