/*
 * Pins the exact values a Theme holds after default construction, after its init and rebuild steps
 * run again, and after the dark and light builders. Many tests walk a small table and add the
 * case's key to the failure text. Style records and the background list are stored copies of theme
 * values, so a test that changes a field has to run the matching step before it can expect new
 * results. Two panel tests share expectPanels.
 */
#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/Theme.h"

#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <climits>

namespace themeTest
{
namespace
{
using zet::Theme;

TEST (ThemeDefaults, IdentitySizesAndPalette)
{
    const Theme theme;

    EXPECT_EQ (theme.name, "");
    EXPECT_EQ (theme.id, 0);
    // Sizes are compared without tolerance, so a difference in the last bit of the float fails.
    EXPECT_EQ (theme.fontSize, 12.75f);
    EXPECT_EQ (theme.heading1Size, 22.1f);
    EXPECT_EQ (theme.heading6Size, 11.05f);
    EXPECT_EQ (theme.borderRadius, 5.1f);
    EXPECT_EQ (theme.borderWidth, 0.85f);
    EXPECT_EQ (theme.backgroundColor.getARGB(), 0xffd9d9dau);
    EXPECT_EQ (theme.accentColor.getARGB(), 0xff2289bau);
    EXPECT_EQ (theme.badgeTextColor.getARGB(), 0xffffffffu);
}

// Samples a ramp in which these entries have index * 0x11 in each channel: 7 gives 0x77, 11 gives
// 0xbb and 15 gives 0xff.
TEST (ThemeDefaults, GreyRamp)
{
    const Theme theme;

    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = { { 0, 0xff000000 }, { 1, 0xff111111 }, { 7, 0xff777777 }, { 11, 0xffbbbbbb }, { 15, 0xffffffff } };

    for (const auto& c : cases)
        EXPECT_EQ (theme.greys[(size_t) c.index].getARGB(), c.argb) << "grey " << c.index;
}

TEST (ThemeDefaults, FontsAreHeight14CopiesOfTheEmbeddedFaces)
{
    const Theme theme;

    const struct
    {
        const char* field;
        // A reference into the theme, which therefore has to outlive the table.
        const juce::Font& font;
        const juce::Typeface::Ptr& face;
    } cases[] = {
        { "fontRegular", theme.fontRegular, EmbeddedFonts::robotoRegularTypeface() },
        { "fontLight", theme.fontLight, EmbeddedFonts::robotoLightTypeface() },
        { "fontLightItalic", theme.fontLightItalic, EmbeddedFonts::robotoLightItalicTypeface() },
        { "fontBold", theme.fontBold, EmbeddedFonts::robotoBoldTypeface() },
        { "fontItalic", theme.fontItalic, EmbeddedFonts::robotoItalicTypeface() },
        { "fontBoldItalic", theme.fontBoldItalic, EmbeddedFonts::robotoBoldItalicTypeface() },
        { "fontMono", theme.fontMono, EmbeddedFonts::robotoMonoRegularTypeface() },
        { "fontMonoBold", theme.fontMonoBold, EmbeddedFonts::robotoMonoBoldTypeface() },
        { "fontMonoLight", theme.fontMonoLight, EmbeddedFonts::robotoMonoLightTypeface() },
    };

    for (const auto& c : cases)
    {
        // Compares addresses: the font must share the embedded typeface object, not merely one
        // that looks alike.
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face.get()) << c.field;
        EXPECT_EQ (c.font.getHeight(), 14.0f) << c.field;
    }
}

//==============================================================================
TEST (ThemeBoxColors, ColourNumbersAndOutOfRange)
{
    const Theme theme;
    // Numbers 0 to 52 are valid, so 53 is the first past the end. A bad number gives transparent
    // black, not entry 0 as in the background list. The int limits catch index arithmetic that
    // would overflow.
    ASSERT_EQ (theme.boxColors.size(), 53);

    const struct
    {
        int number;
        juce::uint32 argb;
    } cases[] = {
        { 0, 0xffbbbbbb },  { 1, 0xffff8800 },  { 17, 0xff999999 }, { 52, 0xff10e9ba },
        { 53, 0x00000000 }, { -1, 0x00000000 }, { 1000, 0x00000000 },
        { INT_MIN, 0x00000000 }, { INT_MAX, 0x00000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (theme.getBoxColor (c.number).getARGB(), c.argb) << "colour " << c.number;
}

TEST (ThemeBackgroundColors, IndexFallsBackToEntryZero)
{
    const Theme theme;
    // Entries 0 to 7 exist, so 8 is the first index that falls back to entry 0, as negative ones
    // do.
    ASSERT_EQ (theme.backgroundColors.size(), 8);

    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = {
        { 0, 0xffd9d9da }, { 1, 0xfff1f0ef }, { 2, 0xffedeceb },      { 3, 0xffe5e4e3 },
        { 4, 0xffececec }, { 5, 0xff0000ff }, { 6, 0xff66aa66 },      { 7, 0xffaa80aa },
        { 8, 0xffd9d9da }, { 9, 0xffd9d9da }, { -1, 0xffd9d9da },     { INT_MIN, 0xffd9d9da },
        { INT_MAX, 0xffd9d9da },
    };

    for (const auto& c : cases)
        EXPECT_EQ (theme.getBackgroundColor (c.index).getARGB(), c.argb) << "index " << c.index;
}

TEST (ThemeBackgroundColors, EmptyListGivesTransparentBlack)
{
    Theme theme;
    // With entry 0 gone the fallback has nothing to return, so even index 0 must give transparent
    // black instead of reading outside the list.
    theme.backgroundColors.clear();

    for (int index : { 0, 3, 9, -1, INT_MIN, INT_MAX })
        EXPECT_EQ (theme.getBackgroundColor (index).getARGB(), 0x00000000u) << "index " << index;
}

TEST (ThemeBackgroundColors, AreCopiesUntilRebuilt)
{
    Theme theme;
    // Entry 1 copies surfaceColor and entry 7 copies auxColor3. Writing the fields leaves the list
    // as it was, so the next two lookups still give the old colours.
    theme.surfaceColor = juce::Colour (0xff102030);
    theme.auxColor3 = juce::Colour (0xff405060);

    EXPECT_EQ (theme.getBackgroundColor (1).getARGB(), 0xfff1f0efu);
    EXPECT_EQ (theme.getBackgroundColor (7).getARGB(), 0xffaa80aau);

    theme.rebuildBackgroundColors();
    // Still 8, so a rebuild replaces the entries; appending would give 16 and leave the old
    // colours at 1 and 7.
    EXPECT_EQ (theme.backgroundColors.size(), 8);
    EXPECT_EQ (theme.getBackgroundColor (1).getARGB(), 0xff102030u);
    EXPECT_EQ (theme.getBackgroundColor (7).getARGB(), 0xff405060u);
}

//==============================================================================
struct PanelExpectation
{
    int variant;
    juce::uint32 background;
    juce::uint32 border;
    float radius;
    float borderWidth;
    // Expected value of both the background and the border gradient flag.
    bool gradients;
};

// The gradient colours top and bottom are passed once because the records share them, even where
// the flags are off. A missing variant makes at() throw and fails the test. An extra record goes
// unnoticed here, hence the separate size check in DefaultVariants.
void expectPanels (const Theme& theme, const PanelExpectation* cases, size_t count, juce::uint32 top, juce::uint32 bottom)
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto& c = cases[i];
        const auto& p = theme.panelStyles.at (c.variant);

        EXPECT_EQ (p.name, "Panel") << "variant " << c.variant;
        EXPECT_EQ (p.backgroundColor.getARGB(), c.background) << "variant " << c.variant;
        EXPECT_EQ (p.borderColor.getARGB(), c.border) << "variant " << c.variant;
        EXPECT_EQ (p.radius, c.radius) << "variant " << c.variant;
        EXPECT_EQ (p.borderWidth, c.borderWidth) << "variant " << c.variant;
        EXPECT_EQ (p.backgroundGradient, c.gradients) << "variant " << c.variant;
        EXPECT_EQ (p.borderGradient, c.gradients) << "variant " << c.variant;
        EXPECT_EQ (p.backgroundTopColor.getARGB(), top) << "variant " << c.variant;
        EXPECT_EQ (p.backgroundBottomColor.getARGB(), bottom) << "variant " << c.variant;
        EXPECT_EQ (p.borderTopColor.getARGB(), 0xffffffffu) << "variant " << c.variant;
        EXPECT_EQ (p.borderBottomColor.getARGB(), 0x22000000u) << "variant " << c.variant;
    }
}

TEST (ThemePanelStyles, DefaultVariants)
{
    const Theme theme;
    EXPECT_EQ (theme.panelStyles.size(), 9u);

    // Variant 1 is 0 with square corners, and 8 is 6 with square corners. Variants 4 and 5 have no
    // border width, and 2 alone uses gradients.
    const PanelExpectation cases[] = {
        { 0, 0xffffffff, 0xffbbbbbb, 5.1f, 0.85f, false }, { 1, 0xffffffff, 0xffbbbbbb, 0.0f, 0.85f, false },
        { 2, 0xffffffff, 0xffbbbbbb, 5.1f, 0.85f, true },  { 3, 0xffdddddd, 0xffbbbbbb, 5.1f, 0.85f, false },
        { 4, 0xffffffff, 0xffbbbbbb, 5.1f, 0.0f, false },  { 5, 0x00000000, 0xffbbbbbb, 5.1f, 0.0f, false },
        { 6, 0xffe4e4e4, 0xffbbbbbb, 5.1f, 0.85f, false }, { 7, 0xaaffffff, 0xffaaaaaa, 5.1f, 0.85f, false },
        { 8, 0xffe4e4e4, 0xffbbbbbb, 0.0f, 0.85f, false },
    };

    // Both colours derive from surfaceColor, 0xfff1f0ef. For red, brighter 0.2 gives 255 - (255 -
    // 241) / 1.2 = 243.3 -> 0xf3, and darker 0.05 gives 241 / 1.05 = 229.5 -> 0xe5; the fraction
    // is cut off.
    expectPanels (theme, cases, std::size (cases), 0xfff3f2f1, 0xffe5e4e3);
}

TEST (ThemePanelStyles, ReadTheThemeWhenRunAndRestoreAlteredRecords)
{
    Theme theme;
    theme.borderRadius = 3.0f;
    theme.borderWidth = 2.0f;
    theme.surfaceColor = juce::Colour (0xff808080);
    // Shows which borders read the grey ramp: variants 6 and 8 turn to 0xff123456, while the rest
    // keep their colour, even those that start out as the same 0xffbbbbbb.
    theme.greys[11] = juce::Colour (0xff123456);

    // Damage records the step owns; the rerun must rewrite them in full.
    theme.panelStyles[3].backgroundGradient = true;
    theme.panelStyles[3].name = "Broken";
    theme.panelStyles[5].backgroundColor = juce::Colour (0xff00ff00);

    // The changed fields reach the records only through this call. Radius 3 and width 2 then
    // appear, except that 1 and 8 keep radius 0, and 4 and 5 keep width 0.
    theme.initPanelStyles();

    // 0x80 brighter 0.2: 255 - (255 - 128) / 1.2 = 149.2 -> 0x95; darker 0.05: 128 / 1.05 = 121.9 -> 0x79.
    const PanelExpectation cases[] = {
        { 0, 0xffffffff, 0xffbbbbbb, 3.0f, 2.0f, false }, { 1, 0xffffffff, 0xffbbbbbb, 0.0f, 2.0f, false },
        { 2, 0xffffffff, 0xffbbbbbb, 3.0f, 2.0f, true },  { 3, 0xffdddddd, 0xffbbbbbb, 3.0f, 2.0f, false },
        { 4, 0xffffffff, 0xffbbbbbb, 3.0f, 0.0f, false }, { 5, 0x00000000, 0xffbbbbbb, 3.0f, 0.0f, false },
        { 6, 0xffe4e4e4, 0xff123456, 3.0f, 2.0f, false }, { 7, 0xaaffffff, 0xffaaaaaa, 3.0f, 2.0f, false },
        { 8, 0xffe4e4e4, 0xff123456, 0.0f, 2.0f, false },
    };

    expectPanels (theme, cases, std::size (cases), 0xff959595, 0xff797979);
}

TEST (ThemeSpinnerStyles, DefaultVariant)
{
    Theme theme;
    ASSERT_EQ (theme.spinnerStyles.size(), 1u);

    // Alters the record so that the rerun has something to restore: red must become 0x7f000000
    // again.
    theme.spinnerStyles[0].overlayColor = juce::Colours::red;
    theme.initSpinnerStyles();

    const auto& s = theme.spinnerStyles.at (0);
    EXPECT_EQ (s.name, "Spinner");
    EXPECT_EQ (s.titleFont.getTypefacePtr().get(), EmbeddedFonts::robotoRegularTypeface().get());
    EXPECT_EQ (s.messageFont.getTypefacePtr().get(), EmbeddedFonts::robotoRegularTypeface().get());
    EXPECT_EQ (s.overlayColor.getARGB(), 0x7f000000u);
    EXPECT_EQ (s.boxColor.getARGB(), 0xaa000000u);
    EXPECT_EQ (s.titleColor.getARGB(), 0xccffffffu);
    EXPECT_EQ (s.messageColor.getARGB(), 0xffffffffu);
}

TEST (ThemeDefaults, TooltipRecord)
{
    const Theme theme;
    const auto& t = theme.tooltipStyle;

    EXPECT_EQ (t.name, "Tooltip");
    EXPECT_EQ (t.backgroundColor.getARGB(), 0xff000000u);
    EXPECT_EQ (t.font.getTypefacePtr().get(), EmbeddedFonts::robotoRegularTypeface().get());
    // The record stores the height beside the font, so typeface and size are checked separately.
    EXPECT_EQ (t.fontHeight, 11.9f);
    EXPECT_EQ (t.shadowRadius, 1.27f);
    EXPECT_TRUE (t.shadowVisible);
}

//==============================================================================
TEST (ThemeBuiltIn, BuildersStartFromADefaultTheme)
{
    const struct
    {
        void (*build) (Theme&);
        const char* name;
        int id;
        juce::uint32 neutralBox;
    } cases[] = {
        { zet::createDarkTheme, "Dark", 2, 0xff666666 },
        { zet::createLightTheme, "Light", 1, 0xffbbbbbb },
    };

    for (const auto& c : cases)
    {
        Theme theme;
        // The theme is altered before the build: another name and id, a panel variant outside 0 to
        // 8 and an empty box list. A builder that only assigned its own values would leave such
        // remains behind.
        theme.name = "Old";
        theme.id = 7;
        theme.getPanelStyle (42).radius = 1.0f;
        theme.boxColors.clear();

        c.build (theme);

        EXPECT_EQ (theme.name, c.name);
        EXPECT_EQ (theme.id, c.id);
        EXPECT_EQ (theme.panelStyles.count (42), 0u) << c.name; // default construction ran again
        ASSERT_EQ (theme.boxColors.size(), 53) << c.name;
        // Of the three entries sampled, 0 is the one that differs between the themes; 1 and 52 are
        // the same in both.
        EXPECT_EQ (theme.boxColors[0].getARGB(), c.neutralBox) << c.name;
        EXPECT_EQ (theme.boxColors[1].getARGB(), 0xffff8800u) << c.name;
        EXPECT_EQ (theme.boxColors[52].getARGB(), 0xff10e9bau) << c.name;

        // The background list follows the theme's own colour fields.
        const juce::Colour fields[] = { theme.backgroundColor,       theme.surfaceColor, theme.surfaceAltColor,
                                        theme.surfaceDarkColor,      theme.windowBackgroundColor,
                                        theme.auxColor1,             theme.auxColor2,    theme.auxColor3 };
        // The array above is in list order, so entry 4 must equal windowBackgroundColor. A builder
        // that changed one of these fields after its last rebuild would fail in the loop. The size
        // is asserted first because the loop indexes up to 7.
        ASSERT_EQ (theme.backgroundColors.size(), 8) << c.name;

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (theme.backgroundColors[i], fields[i]) << c.name << " entry " << i;
    }
}

TEST (ThemeBuiltIn, LightKeepsTheDefaultPalette)
{
    Theme light;
    // The light theme must give the default lookups, fallbacks included: index 9 returns entry 0,
    // and box colour 53 is transparent black.
    zet::createLightTheme (light);

    EXPECT_EQ (light.backgroundColor.getARGB(), 0xffd9d9dau);
    EXPECT_EQ (light.getBackgroundColor (9).getARGB(), 0xffd9d9dau);
    EXPECT_EQ (light.getBoxColor (0).getARGB(), 0xffbbbbbbu);
    EXPECT_EQ (light.getBoxColor (53).getARGB(), 0x00000000u);
}

} // namespace
} // namespace themeTest
