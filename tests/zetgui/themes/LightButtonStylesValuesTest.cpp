/*
 * Checks the light theme's button styles against tables, by variant and state. The key tests fix
 * which records exist. The value tests then work as a chain: variant 0 is listed in full, every
 * other variant is compared with its own table, and whatever that table leaves out must equal
 * variant 0 in the same state. A wrong value in variant 0 can therefore also show up as failures
 * in the table tests of fields it lists, while the inherited fields still agree.
 */
#include "LightButtonStylesRig.h"

namespace lightButtonStylesValuesTest
{
using namespace lightButtonStylesRig;

namespace
{
//==============================================================================
using LightButtonStylesKeys = LightButtonStylesTest;

TEST_F (LightButtonStylesKeys, AreExactlyVariantsZeroToTwentyEightInStatesZeroToFour)
{
    // Built from the rig's own counts, so on its own it would follow a change to them. The literal
    // size at the end stops that: 29 variants times 5 states gives 145, whereas 28 variants would
    // give 140 and fail.
    std::set<std::pair<int, int>> expected;
    for (int v = 0; v < numVariants; ++v)
        for (int s = 0; s < numStates; ++s)
            expected.insert ({ v, s });

    EXPECT_EQ (keysOf (theme->buttonStyles), expected);
    EXPECT_EQ (expected.size(), 145u);
}

TEST_F (LightButtonStylesKeys, TheRegistryLightRecordHoldsEveryKey)
{
    // Taken without a look-up, so nothing other tests inserted through one shows
    // unless it was inserted into the registry's record.
    const auto& registryLight = zet::Themes::getInstance().lightTheme;
    const auto keys = keysOf (registryLight.buttonStyles);

    // Only presence is checked, so extra keys in the shared registry record do not fail the test.
    // The exact set is checked on the fixture's theme above.
    for (int v = 0; v < numVariants; ++v)
        for (int s = 0; s < numStates; ++s)
            EXPECT_EQ (keys.count ({ v, s }), 1u) << "variant " << v << ", state " << s;
}

TEST_F (LightButtonStylesKeys, EveryRecordIsNamedButton)
{
    // Walks the records that exist instead of counting up to numVariants, so a record under an
    // unexpected key is checked too.
    for (const auto& variant : theme->buttonStyles)
        for (const auto& state : variant.second)
            EXPECT_EQ (state.second.name, "Button") << "variant " << variant.first << ", state " << state.first;
}

//==============================================================================
using LightButtonStylesValues = LightButtonStylesTest;

TEST_F (LightButtonStylesValues, FlagsMatchTheTables)
{
    // Each row holds one field of one variant as a pointer to member, with its expected values
    // indexed by state. For example, values[3] is compared with that field in the record for state
    // 3.
    for (const auto& row : flagRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, SizesMatchTheTables)
{
    for (const auto& row : sizeRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, JustificationsMatchTheTables)
{
    for (const auto& row : justificationRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, ColoursMatchTheTables)
{
    for (const auto& row : colourRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            // The tables hold packed ARGB numbers, so the colour is unpacked with getARGB and
            // alpha is compared along with red, green and blue.
            EXPECT_EQ ((record (row.variant, s).*row.member).getARGB(), row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, EveryVariantAndEveryStateIsCovered)
{
    for (int v = 0; v < numVariants; ++v)
        EXPECT_FALSE (listedFields (v).empty()) << "variant " << v;

    // Variant 0 is listed in full, name aside, so every state of every field is checked there.
    EXPECT_EQ (listedFields (0).size() + 1, styleRecords::fieldsOf<Style>().size());
}

TEST_F (LightButtonStylesValues, FieldsATableDoesNotListEqualVariantZero)
{
    // Starts at 1 because variant 0 is the reference and would only be compared with itself.
    for (int v = 1; v < numVariants; ++v)
    {
        const auto listed = listedFields (v);

        for (int s = 0; s < numStates; ++s)
            for (const auto& field : styleRecords::fieldsOf<Style>())
            {
                // Listed fields are allowed to differ from variant 0 and have their expected
                // values in the tables.
                if (listed.count (field.name) != 0)
                    continue;

                SCOPED_TRACE (where (v, s, field.name));
                EXPECT_TRUE (field.same (record (v, s), record (0, s)));
            }
    }
}

TEST_F (LightButtonStylesValues, KeepsTheOddValues)
{
    // The expected values are written out here and not read from the rig's tables, so editing a
    // table alone cannot change what these cases demand.
    struct Case
    {
        int variant;
        int state;
        const char* field;
        Colour Style::*member;
        uint32 expected;
    };

    // Variant 11's selected text is a dark grey on the blue selected box.
    const Case cases[] {
        { 11, 4, "textColor", &Style::textColor, 0xff262626 },
        { 11, 4, "backgroundColor", &Style::backgroundColor, 0xff2289ba },
        { 11, 4, "backgroundTopColor", &Style::backgroundTopColor, 0xff3e98c3 },
        { 11, 4, "backgroundBottomColor", &Style::backgroundBottomColor, 0xff1d77a1 },
        // Variant 12 selected has a mid grey text on its flat grey box.
        { 12, 4, "textColor", &Style::textColor, 0xff888888 },
        { 12, 4, "backgroundColor", &Style::backgroundColor, 0xffececec },
        // Variant 10 disabled keeps the normal grey.
        { 10, 3, "textColor", &Style::textColor, 0xff7c7a7a },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (where (c.variant, c.state, c.field));
        EXPECT_EQ ((record (c.variant, c.state).*c.member).getARGB(), c.expected);
    }

    EXPECT_TRUE (record (11, 4).backgroundGradient);
    EXPECT_TRUE (record (11, 4).boldWhenSelected);
}
} // namespace
} // namespace lightButtonStylesValuesTest
