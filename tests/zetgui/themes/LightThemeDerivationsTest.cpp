/*
 * Checks the light theme's derived colours in two independent steps. The first test runs JUCE's
 * colour operations on source colours and compares the results with fixed ARGB values. The second
 * reads the colours stored in a built light theme and compares them with fixed values without
 * deriving them again. Where both tables hold the same value, such as 0xfff3f2f1, the tests
 * together tie the stored colour to its derivation.
 */
#include "LightThemeRig.h"

namespace lightThemeDerivationsTest
{
using namespace lightThemeRig;

namespace
{
//==============================================================================
TEST (LightThemeDerivations, JuceColourOperationsGiveThePrintedResults)
{
    enum class Operation
    {
        brighter,
        darker,
        withAlpha
    };

    struct Derivation
    {
        const char* what;
        juce::uint32 source;
        Operation operation;
        float amount;
        juce::uint32 printed;
    };

    // The fractions are cut off, not rounded up. Brightening 0xf1 (241) by 0.2 gives 255 - 14 /
    // 1.2 = 243.3, so 0xf3; darkening it by 0.05 gives 241 / 1.05 = 229.5, so 0xe5. The alpha row
    // replaces only the top byte.
    const Derivation rows[] {
        { "panel fill top: surfaceColor brighter 0.2", 0xfff1f0ef, Operation::brighter, 0.2f, 0xfff3f2f1 },
        { "panel fill bottom: surfaceColor darker 0.05", 0xfff1f0ef, Operation::darker, 0.05f, 0xffe5e4e3 },
        { "list filter search icon: text brighter 1", 0xff494848, Operation::brighter, 1.0f, 0xffa4a3a3 },
        { "accent darker 0.2", 0xff2289ba, Operation::darker, 0.2f, 0xff1c729b },
        { "text with alpha 0.7", 0xff494848, Operation::withAlpha, 0.7f, 0xb2494848 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const Colour source (row.source);
        Colour result;

        switch (row.operation)
        {
            case Operation::brighter: result = source.brighter (row.amount); break;
            case Operation::darker: result = source.darker (row.amount); break;
            case Operation::withAlpha: result = source.withAlpha (row.amount); break;
        }

        // Exact equality, so a channel that is off by a single step fails.
        EXPECT_EQ (result.getARGB(), row.printed);
    }
}

TEST (LightThemeDerivations, StoredDerivedValuesAreThePrintedOnes)
{
    struct Stored
    {
        const char* what;
        // A function instead of a pointer to member, because some colours sit directly in the
        // theme and others inside a keyed style record. It takes a const theme, so reading cannot
        // add a record.
        std::function<Colour (const Theme&)> read;
        juce::uint32 printed;
    };

    const Stored rows[] {
        { "panel 0 fill top", [] (const Theme& t) { return t.panelStyles.at (0).backgroundTopColor; }, 0xfff3f2f1 },
        { "panel 0 fill bottom", [] (const Theme& t) { return t.panelStyles.at (0).backgroundBottomColor; }, 0xffe5e4e3 },
        { "palette 8", [] (const Theme& t) { return t.gradientLightColor; }, 0xfff3f2f1 },
        { "palette 9", [] (const Theme& t) { return t.gradientDarkColor; }, 0xffe5e4e3 },
        { "list filter search icon", [] (const Theme& t) { return t.listFilterStyles.at (0).searchIconColor; }, 0xffa4a3a3 },
    };

    const auto light = makeLightTheme();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (row.read (*light).getARGB(), row.printed);
    }
}
} // namespace
} // namespace lightThemeDerivationsTest
