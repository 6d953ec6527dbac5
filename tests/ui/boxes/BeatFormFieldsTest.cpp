/*
 * Checks how typed text becomes a number in the beat form: first the parser alone, then the
 * clamping that reads a text field and writes the result back into it.
 */
#include "ui/boxes/BeatFormFields.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

//==============================================================================
TEST (BeatFormFields, ANumberIsTheLeadingDigitsAfterBlanksAndASign)
{
    // Each value stands beside the texts that must give it. Digits beyond an int saturate at its
    // limits, and " - 3" gives 0 because a blank parts the sign from its digit.
    const std::pair<int, std::vector<const char*>> cases[] = {
        { 42, { "42", "  42", "42abc" } },
        { -12, { "\t-12x" } },
        { 5, { "+5" } },
        { 12, { "12abc34" } },
        { 0, { "abc", "", "-", " - 3" } },
        { std::numeric_limits<int>::max(), { "99999999999999999999" } },
        { std::numeric_limits<int>::min(), { "-99999999999999999999" } },
    };

    for (const auto& [value, texts] : cases)
        for (const auto* text : texts)
            EXPECT_EQ (BeatFormFields::readLeadingInt (text), value) << text;
}

TEST (BeatFormFields, AFieldIsClampedAndRewrittenOnlyWhenItSaysOtherwise)
{
    struct Case
    {
        const char* typed;
        int value;
        const char* shown;
    };

    // "7b" is within 0 to 200 but still rewritten, because the text must match the value.
    const Case cases[] = { { "50", 50, "50" }, { "250", 200, "200" }, { "-4", 0, "0" }, { "7b", 7, "7" }, { "", 0, "0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        juce::TextEditor field;
        field.setText (c.typed, false);
        EXPECT_EQ (BeatFormFields::clampField (field, 0, 200), c.value);
        EXPECT_EQ (field.getText(), c.shown);
    }
}
