/*
 * Fixes the table of instrument codes and labels: its order, its length and what a code without a
 * row gives. Callers reach a row by index or by code, so the tests check both ways against literal
 * values.
 */
#include "model/InstrumentCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (InstrumentCodes, SelectorOrderIsTheListedOne)
{
    // The order is not numeric: 6 to 9 follow 47, 102 comes before 101, 192 before 191, and 0
    // closes the list at index 60. Sorting the table would move existing rows.
    const int expectedCodes[] = { 1, 2, 3, 4, 5, 10, 11, 12, 20, 21, 30, 40, 41, 42, 43, 44, 45, 46, 47, 6, 7, 8, 9,
                                  50, 51, 52, 53, 100, 102, 101, 110, 111, 120, 130, 131, 132, 140, 150, 160, 161,
                                  162, 163, 164, 165, 166, 170, 180, 190, 192, 191, 193, 201, 202, 203, 204, 205,
                                  206, 207, 209, 210, 0 };

    const auto& entries = InstrumentCodes::getSelectorOrder();
    ASSERT_EQ (entries.size(), std::size (expectedCodes));

    std::set<int> seen;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].code, expectedCodes[i]) << "index " << i;
        EXPECT_TRUE (seen.insert (entries[i].code).second) << "duplicate " << entries[i].code;
    }
}

TEST (InstrumentCodes, InstrumentTypesIsTheSelectorTable)
{
    // Compares addresses, so instrumentTypes must be the very same table and not an equal copy
    // that could drift from it.
    EXPECT_EQ (&InstrumentCodes::instrumentTypes, &InstrumentCodes::getSelectorOrder());
    EXPECT_EQ (InstrumentCodes::instrumentTypes[0].code, 1);
    EXPECT_STREQ (InstrumentCodes::instrumentTypes[0].label, "Kick");
    EXPECT_EQ (InstrumentCodes::instrumentTypes[28].code, 102);
    EXPECT_STREQ (InstrumentCodes::instrumentTypes[28].label, "Keys");
    EXPECT_STREQ (InstrumentCodes::instrumentTypes[60].label, "Other");

    // The analysis can produce 48, which has no row.
    EXPECT_EQ (InstrumentCodes::getSelectorIndex (48), -1);
}

TEST (InstrumentCodes, LabelsAndUnknownCodes)
{
    // The last four rows have no entry and still get "Other", the label of code 0. A label
    // therefore cannot tell an unknown code from 0; isValidCode and getSelectorIndex can.
    const struct
    {
        int code;
        const char* label;
    } cases[] = {
        { 1, "Kick" }, { 12, "Hi-Hat" }, { 6, "Drums Full" }, { 102, "Keys" }, { 101, "Organ" },
        { 132, "Synth Chord/Stab" }, { 191, "Vocal Pad/Backing" }, { 209, "Ambience/Texture" },
        { 210, "Crowd/Atmosphere" }, { 0, "Other" },
        { 13, "Other" }, { 208, "Other" }, { 999, "Other" }, { -1, "Other" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (InstrumentCodes::getLabel (c.code), juce::String (c.label)) << c.code;

    EXPECT_TRUE (InstrumentCodes::isValidCode (0));
    EXPECT_TRUE (InstrumentCodes::isValidCode (166));
    EXPECT_FALSE (InstrumentCodes::isValidCode (13));
    EXPECT_FALSE (InstrumentCodes::isValidCode (208));
    EXPECT_EQ (InstrumentCodes::getSelectorIndex (1), 0);
    EXPECT_EQ (InstrumentCodes::getSelectorIndex (0), 60);
    // 13 falls in the gap between 12 and 20, and -1 marks it apart from index 0, which is a real
    // row.
    EXPECT_EQ (InstrumentCodes::getSelectorIndex (13), -1);
}
} // namespace
