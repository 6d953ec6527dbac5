/*
 * Compares light button records with one another instead of with fixed values, so it catches a
 * field that drifts in one variant but not in its relatives. The records come from the shared
 * fixture, which builds the theme once for the suite, and differingFields reduces each pair to a
 * set of field names. The tests cover expected differences between pairs, the link between variant
 * 0 and a default record, and the uniqueness of the remaining states of variants 0 and 1.
 */
#include "LightButtonStylesRig.h"

namespace lightButtonStylesRelationsTest
{
using namespace lightButtonStylesRig;

namespace
{
//==============================================================================
using LightButtonStylesRelations = LightButtonStylesTest;

TEST_F (LightButtonStylesRelations, RecordsDifferOnlyWhereTheTablesSay)
{
    // The set must match exactly: an extra difference fails as much as a missing one, and an empty
    // set demands equal records.
    struct Case
    {
        int variantA, stateA, variantB, stateB;
        std::set<std::string> differing;
    };

    const std::set<std::string> boxColours { "backgroundColor", "backgroundTopColor", "backgroundBottomColor",
                                             "borderColor", "borderTopColor", "borderBottomColor" };
    // Leaves out the two gradient ends, because they are 0xffffffff and 0xfff2f2f2 in both the
    // normal and the disabled state of variant 0, which the tag toggles inherit.
    const std::set<std::string> fillAndBorder { "backgroundColor", "borderColor", "borderTopColor",
                                                "borderBottomColor" };

    // The sets follow from the rows in the rig. Variant 22 against 2 in normal differs in
    // fontHeight, 15.3 against 13.6, and iconSize, 17 against 13.6; their other fields agree.
    const std::vector<Case> cases {
        // Hover equals normal.
        { 9, 1, 9, 0, {} },
        { 11, 1, 11, 0, {} },
        { 2, 1, 2, 0, {} },
        { 3, 1, 3, 0, {} },
        { 25, 1, 25, 0, {} },
        { 22, 1, 22, 0, {} },
        { 17, 1, 17, 0, {} },
        { 6, 1, 6, 0, {} },
        { 7, 1, 7, 0, {} },
        { 26, 1, 26, 0, {} },

        // The check box equals the text link but when selected, where it equals variant 4.
        { 9, 0, 2, 0, {} },
        { 9, 1, 2, 1, {} },
        { 9, 2, 2, 2, {} },
        { 9, 3, 2, 3, {} },
        { 9, 4, 4, 4, {} },

        // The three tag toggles share their normal and disabled records.
        { 15, 0, 23, 0, {} },
        { 15, 0, 24, 0, {} },
        { 23, 0, 24, 0, {} },
        { 15, 3, 23, 3, {} },
        { 15, 3, 24, 3, {} },
        { 23, 3, 24, 3, {} },
        { 15, 0, 15, 3, fillAndBorder },
        { 15, 1, 15, 2, { "backgroundColor" } },
        { 23, 0, 23, 3, fillAndBorder },
        { 23, 1, 23, 2, { "backgroundColor" } },
        { 24, 0, 24, 3, fillAndBorder },
        { 24, 1, 24, 2, { "backgroundColor" } },

        { 9, 4, 9, 0, boxColours },
        { 3, 4, 3, 0, boxColours },
        { 25, 4, 25, 0, boxColours },
        { 11, 2, 11, 0, { "backgroundColor", "shadowVisible" } },
        { 18, 2, 18, 1, { "backgroundGradient" } },
        { 20, 2, 20, 3, { "borderColor", "borderTopColor", "borderBottomColor" } },
        { 21, 2, 21, 3, { "borderColor", "borderTopColor", "borderBottomColor" } },
        { 20, 0, 21, 0, { "backgroundColor", "textColor" } },
        { 10, 3, 10, 0, { "backgroundGradient", "backgroundColor", "borderColor", "borderTopColor", "borderBottomColor" } },
        { 4, 1, 4, 0, { "underlined" } },
        { 8, 1, 8, 0, { "backgroundColor" } },
        { 22, 0, 2, 0, { "fontHeight", "iconSize" } },
        { 17, 2, 26, 2, {} },
        { 17, 4, 26, 4, {} },
        { 7, 0, 6, 0, { "paddingLeft", "paddingRight" } },
        { 19, 3, 13, 3, { "backgroundTopColor", "backgroundBottomColor" } },
        { 16, 0, 0, 0, { "paddingLeft", "paddingRight", "iconGap" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("variant " + std::to_string (c.variantA) + " state " + std::to_string (c.stateA)
                      + " against variant " + std::to_string (c.variantB) + " state " + std::to_string (c.stateB));
        EXPECT_EQ (differingFields (record (c.variantA, c.stateA), record (c.variantB, c.stateB)), c.differing);
    }
}

TEST_F (LightButtonStylesRelations, VariantZeroNormalIsTheDefaultRecord)
{
    // Since a look-up of an unbuilt key inserts a default record, this equality means such a
    // look-up yields a plain normal button.
    EXPECT_EQ (differingFields (record (0, 0), Style()), std::set<std::string>());
}

TEST_F (LightButtonStylesRelations, TheOtherStatesOfVariantsZeroAndOneAreUnique)
{
    // Four keys here and five from the loop make nine, each compared with all other records of the
    // theme.
    std::vector<std::pair<int, int>> keys { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 } };
    for (int s = 0; s < numStates; ++s)
        keys.push_back ({ 1, s });

    for (const auto& key : keys)
    {
        const auto& r = record (key.first, key.second);

        for (const auto& variant : theme->buttonStyles)
            for (const auto& state : variant.second)
            {
                // A record never differs from itself, so without this skip each key would fail.
                if (variant.first == key.first && state.first == key.second)
                    continue;

                SCOPED_TRACE ("variant " + std::to_string (key.first) + " state " + std::to_string (key.second)
                              + " against variant " + std::to_string (variant.first) + " state "
                              + std::to_string (state.first));
                EXPECT_FALSE (differingFields (r, state.second).empty());
            }
    }
}
} // namespace
} // namespace lightButtonStylesRelationsTest
