/*
 * Checks the record that createDarkTheme fills in against hand-written values: header sizes and
 * fonts, the numbered palette, the colour lists, the panel variants and the smaller style maps. A
 * test that needs a theme builds its own, so it can change fields, rerun a builder or insert map
 * keys without affecting the others. Colours and sizes are written as literals, and the last test
 * ties some of the derived ones to JUCE's colour arithmetic. Where the dark theme is expected to
 * keep defaults, it is compared with a default-constructed Theme or style record.
 */
#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/Theme.h"

#include "resources/EmbeddedFonts.h"

#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace darkThemeTest
{
namespace
{
using Theme = zet::Theme;
using juce::Colour;

// Starts from a default Theme and lets createDarkTheme write over it, so a field the builder
// leaves alone keeps its default. The caller owns the result. Tests hold it in a const unique_ptr,
// which makes the pointer constant but still lets them change the Theme.
std::unique_ptr<Theme> makeDark()
{
    auto theme = std::make_unique<Theme>();
    zet::createDarkTheme (*theme);
    return theme;
}

// Light counterpart, for checks that must hold in both themes or that need a second value to tell
// two palette positions apart.
std::unique_ptr<Theme> makeLight()
{
    auto theme = std::make_unique<Theme>();
    zet::createLightTheme (*theme);
    return theme;
}

// Gathers the keys into an ordered set, so one comparison shows missing and surplus variants
// together. It only iterates and therefore inserts nothing, unlike getPanelStyle and
// getColorGridStyle, which add a record for an unknown key.
template <typename Record>
std::set<int> keysOf (const Theme::StyleMap<Record>& map)
{
    std::set<int> keys;
    for (const auto& entry : map)
        keys.insert (entry.first);
    return keys;
}

using styleRecords::differingFields;
using styleRecords::paletteMembers;

// Colours are compared as text so that a failure prints readable ARGB digits. Passing true keeps
// the alpha in the string, so 0x22ffffff and 0xffffffff stay distinct.
std::string hex (Colour c)
{
    return "0x" + c.toDisplayString (true).toLowerCase().toStdString();
}
} // namespace

//==============================================================================
TEST (DarkThemeHeader, NameAndId)
{
    const auto dark = makeDark();
    EXPECT_EQ (dark->name, juce::String ("Dark"));
    EXPECT_EQ (dark->id, 2);
}

TEST (DarkThemeHeader, SizesByPosition)
{
    // A pointer to member lets one loop read differently named fields. The position goes into the
    // trace because the member's name is not available at run time.
    struct Row { int position; float Theme::* field; float expected; };
    // Numerically, each of the first nine values is a whole number times 0.85, the value in the
    // last row: 15 x 0.85 = 12.75 and 26 x 0.85 = 22.1, for example.
    const Row rows[] {
        { 0, &Theme::fontSize, 12.75f },
        { 1, &Theme::heading1Size, 22.1f },
        { 2, &Theme::heading2Size, 18.7f },
        { 3, &Theme::heading3Size, 15.3f },
        { 4, &Theme::heading4Size, 13.6f },
        { 5, &Theme::heading5Size, 11.9f },
        { 6, &Theme::heading6Size, 11.05f },
        { 7, &Theme::borderRadius, 5.1f },
        { 8, &Theme::borderWidth, 0.85f },
        { 9, &Theme::scale, 0.85f },
    };

    const auto dark = makeDark();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("size position " + std::to_string (row.position));
        // EXPECT_EQ compares floats without a tolerance, so the stored value must be exactly the
        // float that the literal stands for.
        EXPECT_EQ ((*dark).*(row.field), row.expected);
    }
}

TEST (DarkThemeHeader, FontsByPosition)
{
    struct Row
    {
        int position;
        juce::Font Theme::* field;
        // Holds the accessor function and not a font, so the embedded font is fetched when the
        // loop calls it.
        const juce::Font& (*constant)();
        const char* typefaceName;
        const char* typefaceStyle;
    };
    // The accessors with Mono in their names are expected to deliver the typeface "JetBrains
    // Mono", so search by the strings here, not by the function names, when looking for a family.
    const Row rows[] {
        { 0, &Theme::fontRegular, EmbeddedFonts::robotoRegularFont, "Roboto", "Regular" },
        { 1, &Theme::fontLight, EmbeddedFonts::robotoLightFont, "Roboto", "Light" },
        { 2, &Theme::fontLightItalic, EmbeddedFonts::robotoLightItalicFont, "Roboto", "Light Italic" },
        { 3, &Theme::fontBold, EmbeddedFonts::robotoBoldFont, "Roboto", "Bold" },
        { 4, &Theme::fontItalic, EmbeddedFonts::robotoItalicFont, "Roboto", "Italic" },
        { 5, &Theme::fontBoldItalic, EmbeddedFonts::robotoBoldItalicFont, "Roboto", "Bold Italic" },
        { 6, &Theme::fontMono, EmbeddedFonts::robotoMonoRegularFont, "JetBrains Mono", "Regular" },
        { 7, &Theme::fontMonoBold, EmbeddedFonts::robotoMonoBoldFont, "JetBrains Mono", "Bold" },
        { 8, &Theme::fontMonoLight, EmbeddedFonts::robotoMonoLightFont, "JetBrains Mono", "Light" },
    };

    const auto dark = makeDark();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("font position " + std::to_string (row.position));
        const auto& font = (*dark).*(row.field);
        EXPECT_EQ (font.getTypefaceName(), juce::String (row.typefaceName));
        EXPECT_EQ (font.getTypefaceStyle(), juce::String (row.typefaceStyle));
        // The stored fonts have height 14, which is independent of the theme's fontSize of 12.75.
        EXPECT_EQ (font.getHeight(), 14.0f);
        // Two typefaces loaded separately could agree in name and style, so the pointers are
        // compared too: the theme has to use the very Typeface object that the accessor's font
        // uses.
        EXPECT_EQ (font.getTypefacePtr().get(), row.constant().getTypefacePtr().get());
    }
}

TEST (DarkThemeHeader, Greys)
{
    // Grey k has k x 0x11 in each colour channel and full alpha: grey 3 is 3 x 17 = 51 = 0x33.
    // Panel styles pick greys by index, so a shift in this order would change their colours as
    // well.
    const juce::uint32 expected[16] {
        0xff000000u, 0xff111111u, 0xff222222u, 0xff333333u, 0xff444444u, 0xff555555u, 0xff666666u, 0xff777777u,
        0xff888888u, 0xff999999u, 0xffaaaaaau, 0xffbbbbbbu, 0xffccccccu, 0xffddddddu, 0xffeeeeeeu, 0xffffffffu,
    };

    const auto dark = makeDark();
    for (size_t k = 0; k < 16; ++k)
    {
        SCOPED_TRACE ("grey " + std::to_string (k));
        EXPECT_EQ (hex (dark->greys[k]), hex (Colour (expected[k])));
    }
}

//==============================================================================
TEST (DarkThemePalette, EveryPositionHoldsTheDarkValue)
{
    struct Row { int position; juce::uint32 argb; };
    // The position is the index into paletteMembers(), so inserting or moving a palette member
    // renumbers the rows after it. Equal values at different positions are expected, for instance
    // 0xff28292b at both 7 and 9.
    const Row rows[] {
        { 0, 0xff00ff00u },
        { 1, 0xff66ff66u },
        { 2, 0xff008000u },
        { 3, 0xff404144u },
        { 4, 0xff646465u },
        { 5, 0xff313234u },
        { 6, 0xff535455u },
        { 7, 0xff28292bu },
        { 8, 0xff434446u },
        { 9, 0xff28292bu },
        { 10, 0xff888888u },
        { 11, 0x22ffffffu },
        { 12, 0xbb000000u },
        { 13, 0xffe0e0e0u },
        { 14, 0xff494848u },
        { 15, 0xffffffffu },
        { 16, 0xff2b4451u },
        { 17, 0xff81cdf4u },
        { 18, 0xff96d5f5u },
        { 19, 0xff6baacbu },
        { 20, 0xffcd9060u },
        { 21, 0xffffa000u },
        { 22, 0xffffd149u },
        { 23, 0xffc67100u },
        { 24, 0xff888888u },
        { 25, 0xffaaaaaau },
        { 26, 0xff707070u },
        { 27, 0xff404144u },
        { 28, 0xffff0000u },
        { 29, 0xffffa500u },
        { 30, 0xff00c853u },
        { 31, 0xff2196f3u },
        { 32, 0xff222222u },
        { 33, 0xff777777u },
        { 34, 0xff4985a1u },
        { 35, 0xff777777u },
        { 36, 0xffbc3d3du },
        { 37, 0xff999999u },
        { 38, 0xff999999u },
        { 39, 0xff333333u },
        { 40, 0xff444444u },
        { 41, 0xff81cdf4u },
        { 42, 0x3381cdf4u },
        { 43, 0xff666666u },
        { 44, 0xff3c3c3cu },
        { 45, 0xff5293b1u },
        { 46, 0x33ffffffu },
        { 47, 0xff568cbeu },
        { 48, 0xff3c3c3cu },
        { 49, 0xff555555u },
        { 50, 0xff3c3c3cu },
        { 51, 0xff888888u },
        { 52, 0xbb000000u },
        { 53, 0x66111111u },
        { 54, 0xff888888u },
        { 55, 0xff999999u },
        { 56, 0xffddddddu },
        { 57, 0xff888888u },
        { 58, 0xff333333u },
        { 59, 0xffbbbbbbu },
        { 60, 0xff555555u },
        { 61, 0xffaaaaaau },
        { 62, 0xff222222u },
        { 63, 0xff222222u },
        { 64, 0x66ffffffu },
        { 65, 0xff444444u },
        { 66, 0xff2e5163u },
        { 67, 0xff000000u },
    };
    // Counts the rows only. The position numbers have to be kept running from 0 to 67 by hand when
    // the palette changes.
    static_assert (sizeof (rows) / sizeof (rows[0]) == 68, "one row per palette position");

    const auto dark = makeDark();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("palette position " + std::to_string (row.position));
        // paletteMembers() yields pointers to members, so the entry has to be applied to a theme
        // to get a colour.
        const auto actual = (*dark).*(paletteMembers()[(size_t) row.position]);
        EXPECT_EQ (hex (actual), hex (Colour (row.argb)));
    }
}

// Positions that other descriptions of the record name after a different
// position (window background, panel base, play-position line): checked by
// number in both built-in themes.
TEST (DarkThemePalette, PositionsNamedElsewhereInBothThemes)
{
    struct Row { int position; juce::uint32 dark; juce::uint32 light; };
    // Positions 3 and 27 share the dark value 0xff404144 but differ in the light theme, 0xffd9d9da
    // against 0xffececec. Checking both themes therefore shows which of the two fields a position
    // really reaches.
    const Row rows[] {
        {  3, 0xff404144u, 0xffd9d9dau },
        {  5, 0xff313234u, 0xfff1f0efu },
        { 27, 0xff404144u, 0xffecececu },
        { 46, 0x33ffffffu, 0x99000000u },
        { 64, 0x66ffffffu, 0x66000000u },
    };

    const auto dark = makeDark();
    const auto light = makeLight();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("palette position " + std::to_string (row.position));
        // One member pointer is read from both records, so the dark and the light column of a row
        // are about the same field.
        const auto field = paletteMembers()[(size_t) row.position];
        EXPECT_EQ (hex ((*dark).*field), hex (Colour (row.dark)));
        EXPECT_EQ (hex ((*light).*field), hex (Colour (row.light)));
    }
}

//==============================================================================
TEST (DarkThemeColourLists, BoxColors)
{
    const juce::uint32 expected[] {
        0xff666666u, 0xffff8800u, 0xffffd363u, 0xffffee00u, 0xffd6be3eu, 0xff94e729u, 0xff00c415u, 0xff9dffb6u,
        0xff00fab2u, 0xff78e2ffu, 0xff71acffu, 0xffc391ffu, 0xff8c6affu, 0xffb061ffu, 0xffe74bffu, 0xffff40b3u,
        0xffffa4e2u, 0xff999999u, 0xffbbbbbbu, 0xffddddddu, 0xff891e28u, 0xffb82834u, 0xfff44c2fu, 0xffb40a57u,
        0xffd40b78u, 0xffef1ab0u, 0xffb65e38u, 0xffea793au, 0xfff39650u, 0xff2115f8u, 0xff214af9u, 0xff33bffau,
        0xffd3ea45u, 0xffe3fc62u, 0xfff9febdu, 0xff0ed018u, 0xff1afb2fu, 0xff2ffe80u, 0xffc525f4u, 0xffe83af4u,
        0xfff672e0u, 0xff1baedcu, 0xff1aa6b2u, 0xff1aeefau, 0xff288ecdu, 0xff257f9bu, 0xff2bd9dcu, 0xff6637d5u,
        0xff743adau, 0xff7d4bdau, 0xff128267u, 0xff18ab97u, 0xff10e9bau,
    };
    // The array takes its length from the literals, so a dropped or doubled entry stops the build
    // here, before the loop limit of 53 could run past the array.
    static_assert (sizeof (expected) / sizeof (expected[0]) == 53, "53 box colours");

    const auto dark = makeDark();
    // ASSERT ends the test on a wrong size, so the loop does not index into a shorter list.
    ASSERT_EQ (dark->boxColors.size(), 53);
    for (int k = 0; k < 53; ++k)
    {
        SCOPED_TRACE ("box colour " + std::to_string (k));
        EXPECT_EQ (hex (dark->boxColors[k]), hex (Colour (expected[k])));
    }
}

TEST (DarkThemeColourLists, BackgroundColorsCarryTheDarkPalette)
{
    // Entries 1 to 3 differ from the light defaults, so they prove the list
    // was taken after the dark palette was written.
    const juce::uint32 expected[8] {
        // Entries 1 to 3 equal the dark values at palette positions 5, 6 and 7, and entries 5 to 7
        // those at positions 0, 1 and 2. Entries 0 and 4 hold the same colour.
        0xff404144u, 0xff313234u, 0xff535455u, 0xff28292bu, 0xff404144u, 0xff00ff00u, 0xff66ff66u, 0xff008000u,
    };

    const auto dark = makeDark();
    ASSERT_EQ (dark->backgroundColors.size(), 8);
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE ("background colour " + std::to_string (k));
        EXPECT_EQ (hex (dark->backgroundColors[k]), hex (Colour (expected[k])));
    }
}

//==============================================================================
namespace
{
// Expected contents of one panel record. Colours stay raw ARGB numbers here and become
// juce::Colour only when expectPanel compares them.
struct PanelRow
{
    int variant;
    bool backgroundGradient;
    // The top and bottom colours are expected even where the gradient flag is false, so a variant
    // with a plain fill still has to carry them.
    juce::uint32 backgroundColor, backgroundTopColor, backgroundBottomColor;
    bool borderGradient;
    juce::uint32 borderColor, borderTopColor, borderBottomColor;
    float radius, borderWidth;
};

// Variant 0 is the pattern, and the others depart from it in a few fields. Variant 1 has square
// corners, 2 turns both gradients on, 3 has a darker fill and border, 4 has no border width, and 5
// also has a fully transparent fill. Variants 6 and 7 hold equal values with their own fill and
// border colour, and 8 is the same with square corners.
const PanelRow darkPanels[] {
    { 0, false, 0xff444444u, 0xff434446u, 0xff28292bu, false, 0xff666666u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.85f },
    { 1, false, 0xff444444u, 0xff434446u, 0xff28292bu, false, 0xff666666u, 0x22ffffffu, 0xbb000000u, 0.0f, 0.85f },
    { 2, true,  0xff444444u, 0xff434446u, 0xff28292bu, true,  0xff666666u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.85f },
    { 3, false, 0xff333333u, 0xff434446u, 0xff28292bu, false, 0xff444444u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.85f },
    { 4, false, 0xff444444u, 0xff434446u, 0xff28292bu, false, 0xff666666u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.0f },
    { 5, false, 0x00000000u, 0xff434446u, 0xff28292bu, false, 0xff666666u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.0f },
    { 6, false, 0xff3c3c3cu, 0xff434446u, 0xff28292bu, false, 0xff555555u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.85f },
    { 7, false, 0xff3c3c3cu, 0xff434446u, 0xff28292bu, false, 0xff555555u, 0x22ffffffu, 0xbb000000u, 5.1f, 0.85f },
    { 8, false, 0xff3c3c3cu, 0xff434446u, 0xff28292bu, false, 0xff555555u, 0x22ffffffu, 0xbb000000u, 0.0f, 0.85f },
};

// Uses EXPECT throughout, so one run reports all differing fields of a panel. The variant number
// is not part of these messages; the caller supplies it through SCOPED_TRACE. The name is the same
// for each variant and so is not in the table.
void expectPanel (const Theme::PanelStyle& panel, const PanelRow& row)
{
    EXPECT_EQ (panel.name, juce::String ("Panel"));
    EXPECT_EQ (panel.backgroundGradient, row.backgroundGradient);
    EXPECT_EQ (hex (panel.backgroundColor), hex (Colour (row.backgroundColor)));
    EXPECT_EQ (hex (panel.backgroundTopColor), hex (Colour (row.backgroundTopColor)));
    EXPECT_EQ (hex (panel.backgroundBottomColor), hex (Colour (row.backgroundBottomColor)));
    EXPECT_EQ (panel.borderGradient, row.borderGradient);
    EXPECT_EQ (hex (panel.borderColor), hex (Colour (row.borderColor)));
    EXPECT_EQ (hex (panel.borderTopColor), hex (Colour (row.borderTopColor)));
    EXPECT_EQ (hex (panel.borderBottomColor), hex (Colour (row.borderBottomColor)));
    EXPECT_EQ (panel.radius, row.radius);
    EXPECT_EQ (panel.borderWidth, row.borderWidth);
}
} // namespace

TEST (DarkThemePanels, KeySetIsVariantsZeroToEight)
{
    const auto dark = makeDark();
    // Reads the map itself, because a getPanelStyle call for a missing variant would insert it and
    // hide the gap.
    EXPECT_EQ (keysOf (dark->panelStyles), (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST (DarkThemePanels, EveryVariantHoldsItsValues)
{
    const auto dark = makeDark();
    for (const auto& row : darkPanels)
    {
        SCOPED_TRACE ("panel variant " + std::to_string (row.variant));
        // find leaves the map as it is, and the ASSERT below keeps the end iterator from being
        // dereferenced when a variant is missing.
        const auto found = dark->panelStyles.find (row.variant);
        ASSERT_NE (found, dark->panelStyles.end());
        expectPanel (found->second, row);
    }
}

// Shows that the panel builder can run again on a finished theme and overwrites existing records,
// where a builder that only added missing keys would leave the changes in place.
TEST (DarkThemePanels, RebuildingRestoresEveryVariant)
{
    const auto dark = makeDark();
    for (auto& entry : dark->panelStyles)
    {
        // A string, a colour and a float are changed, to values that occur in no row of
        // darkPanels, so a leftover in any of them shows up.
        entry.second.name = "Changed";
        entry.second.backgroundColor = Colour (0xff123456);
        entry.second.radius = 99.0f;
    }

    // Only the panels are rebuilt. The palette, greys and sizes they draw on are still those of
    // the first build, which is why the same table applies afterwards.
    dark->initDarkPanelStyles();

    for (const auto& row : darkPanels)
    {
        SCOPED_TRACE ("panel variant " + std::to_string (row.variant));
        expectPanel (dark->getPanelStyle (row.variant), row);
    }
}

TEST (DarkThemePanels, SourcesAreReadWhenTheBuilderRuns)
{
    // Variant 0 takes its gradient from position 5 and its corners and border
    // from the sizes; variant 6 takes greys 3 and 5; all as they are now.
    const auto dark = makeDark();
    // The sources are changed before the builder call because the panel records receive their
    // values while it runs. Pure black makes the expected results easy to work out by hand.
    dark->surfaceColor = Colour (0xff000000);
    dark->borderRadius = 2.0f;
    dark->borderWidth = 3.0f;
    dark->greys[3] = Colour (0xff000000);
    dark->greys[5] = Colour (0xff010203);

    dark->initDarkPanelStyles();

    const auto& base = dark->getPanelStyle (0);
    // Brightening black by 0.1 gives 255 - 255 / 1.1 = 23.2 per channel, cut to 23 = 0x17.
    // Darkening black leaves it black, hence the bottom colour.
    EXPECT_EQ (hex (base.backgroundTopColor), hex (Colour (0xff171717)));
    EXPECT_EQ (hex (base.backgroundBottomColor), hex (Colour (0xff000000)));
    EXPECT_EQ (base.radius, 2.0f);
    EXPECT_EQ (base.borderWidth, 3.0f);

    const auto& grey = dark->getPanelStyle (6);
    // Grey 3 is brightened by 0.05: 255 - 255 / 1.05 = 12.1, cut to 12 = 0x0c. Grey 5 reaches the
    // border unchanged.
    EXPECT_EQ (hex (grey.backgroundColor), hex (Colour (0xff0c0c0c)));
    EXPECT_EQ (hex (grey.borderColor), hex (Colour (0xff010203)));
    // Variant 8 keeps its square corners whatever borderRadius says, while variant 4 follows it;
    // the zero that sets variant 4 apart is its border width.
    EXPECT_EQ (dark->getPanelStyle (8).radius, 0.0f);
    EXPECT_EQ (dark->getPanelStyle (4).radius, 2.0f);
}

//==============================================================================
TEST (DarkThemeSpinner, BothThemesShareTheDefaultSpinner)
{
    const auto dark = makeDark();
    const auto light = makeLight();

    // The loop borrows raw pointers, so both themes must stay owned by the locals above until it
    // ends.
    for (const auto* theme : { dark.get(), light.get() })
    {
        SCOPED_TRACE (theme->name.toStdString());
        EXPECT_EQ (keysOf (theme->spinnerStyles), (std::set<int> { 0 }));

        // at throws for a missing key and does not insert one, so reading the record cannot alter
        // the map under test.
        const auto& spinner = theme->spinnerStyles.at (0);
        EXPECT_EQ (spinner.name, juce::String ("Spinner"));
        EXPECT_EQ (spinner.titleFont, EmbeddedFonts::robotoRegularFont());
        EXPECT_EQ (spinner.messageFont, EmbeddedFonts::robotoRegularFont());
        // The font checks above compare with the accessor's current result, so a change to the
        // embedded font itself would alter both sides. The literal height catches that case for
        // the size.
        EXPECT_EQ (spinner.titleFont.getHeight(), 14.0f);
        EXPECT_EQ (hex (spinner.overlayColor), hex (Colour (0x7f000000)));
        EXPECT_EQ (hex (spinner.boxColor), hex (Colour (0xaa000000)));
        EXPECT_EQ (hex (spinner.titleColor), hex (Colour (0xccffffff)));
        EXPECT_EQ (hex (spinner.messageColor), hex (Colour (0xffffffff)));
    }
}

//==============================================================================
TEST (DarkThemeInlineRecords, ColorGrid)
{
    const auto dark = makeDark();
    EXPECT_EQ (keysOf (dark->colorGridStyles), (std::set<int> { 0 }));

    const auto& grid = dark->colorGridStyles.at (0);
    EXPECT_EQ (grid.name, juce::String ("ColorGrid"));
    EXPECT_EQ (grid.panelVariant, 0);
    EXPECT_EQ (grid.columns, 4);
    // These sizes are again whole numbers times 0.85: 30 for the width, 20 for the height, 3 for
    // the gap and 4 for the padding.
    EXPECT_EQ (grid.cellWidth, 25.5f);
    EXPECT_EQ (grid.cellHeight, 17.0f);
    EXPECT_EQ (grid.gap, 2.55f);
    EXPECT_EQ (grid.padding, 3.4f);
    // White is specific to the dark record. A default record has 0xff2289ba here, as the lookup
    // test further down shows.
    EXPECT_EQ (hex (grid.selectionColor), hex (Colour (0xffffffff)));
}

TEST (DarkThemeInlineRecords, ListFilter)
{
    const auto dark = makeDark();
    EXPECT_EQ (keysOf (dark->listFilterStyles), (std::set<int> { 0 }));

    const auto& filter = dark->listFilterStyles.at (0);
    EXPECT_EQ (filter.name, juce::String ("ListFilter"));
    // Variant numbers are keys into other style maps. Key 3 belongs to listScrollableStyles and
    // key 0 to panelStyles, so renumbering those maps affects this record too.
    EXPECT_EQ (filter.listScrollableVariant, 3);
    EXPECT_EQ (filter.panelVariant, 0);
    EXPECT_EQ (filter.margin, 2.55f);
    EXPECT_EQ (filter.searchGap, 1.7f);
    EXPECT_EQ (filter.iconInset, 3.4f);
    EXPECT_EQ (hex (filter.searchFieldColor), hex (Colour (0xff7f7f7f)));
    // This is 0xffe0e0e0, the dark value at palette position 13, brightened by 1.0: 255 - 31 / 2 =
    // 239.5, cut to 239 = 0xef.
    EXPECT_EQ (hex (filter.searchIconColor), hex (Colour (0xffefefef)));
}

TEST (DarkThemeInlineRecords, IconGridScrollable)
{
    struct Row { int variant; int iconGridVariant; int panelVariant; float padding; float scrollbarGap; bool panelVisible; };
    // Variant 1 drops the padding and hides the panel, yet it still names panel variant 0 and
    // keeps the scrollbar gap. Both rows refer to icon grid variant 1.
    const Row rows[] {
        { 0, 1, 0, 3.4f, 3.4f, true },
        { 1, 1, 0, 0.0f, 3.4f, false },
    };

    const auto dark = makeDark();
    EXPECT_EQ (keysOf (dark->iconGridScrollableStyles), (std::set<int> { 0, 1 }));

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("icon grid scrollable variant " + std::to_string (row.variant));
        const auto& style = dark->iconGridScrollableStyles.at (row.variant);
        EXPECT_EQ (style.name, juce::String ("IconGridScrollable"));
        EXPECT_EQ (style.iconGridVariant, row.iconGridVariant);
        EXPECT_EQ (style.panelVariant, row.panelVariant);
        EXPECT_EQ (style.padding, row.padding);
        EXPECT_EQ (style.scrollbarGap, row.scrollbarGap);
        EXPECT_EQ (style.panelVisible, row.panelVisible);
    }
}

//==============================================================================
TEST (DarkThemeDefaults, TooltipIsTheDefaultRecord)
{
    const auto dark = makeDark();
    // A default-constructed record with no builder involved, so it shows what the dark theme must
    // leave alone.
    const Theme::TooltipStyle reference;
    const auto& tip = dark->tooltipStyle;

    // differingFields returns the names of unequal fields. Comparing with an empty set makes a
    // failure list those names.
    EXPECT_EQ (differingFields (tip, reference), std::set<std::string>());

    // A few hand-written values, so a changed default cannot pass silently.
    EXPECT_EQ (tip.name, juce::String ("Tooltip"));
    EXPECT_EQ (hex (tip.backgroundColor), hex (Colour (0xff000000)));
    EXPECT_EQ (tip.fontHeight, 11.9f);
}

TEST (DarkThemeDefaults, ListsAreTheDefaultRecords)
{
    const auto dark = makeDark();
    // No builder has run on this Theme, so its maps hold what the constructor alone provides.
    const Theme reference;

    // The keys are compared with a literal set as well as with the reference, since a change to
    // the defaults could alter both themes alike and pass the second check.
    EXPECT_EQ (keysOf (dark->listStyles), (std::set<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (keysOf (dark->listStyles), keysOf (reference.listStyles));
    // Walks the reference map, so a variant that the dark theme lacks makes at throw instead of
    // going unnoticed.
    for (const auto& [variant, expected] : reference.listStyles)
    {
        SCOPED_TRACE ("list variant " + std::to_string (variant));
        const auto& list = dark->listStyles.at (variant);
        EXPECT_EQ (differingFields (list, expected), std::set<std::string>());
    }

    EXPECT_EQ (keysOf (dark->listScrollableStyles), (std::set<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (keysOf (dark->listScrollableStyles), keysOf (reference.listScrollableStyles));
    for (const auto& [variant, expected] : reference.listScrollableStyles)
    {
        SCOPED_TRACE ("list scrollable variant " + std::to_string (variant));
        const auto& list = dark->listScrollableStyles.at (variant);
        EXPECT_EQ (differingFields (list, expected), std::set<std::string>());
    }
}

TEST (DarkThemeDefaults, LookupOfAnUnbuiltKeyInsertsTheDefaultRecord)
{
    const auto dark = makeDark();

    // Key 9 is the first one past the built variants 0 to 8, so this lookup has to create the
    // record.
    const auto& extraPanel = dark->getPanelStyle (9);
    EXPECT_EQ (extraPanel.name, juce::String ("Panel"));
    EXPECT_FALSE (extraPanel.backgroundGradient);
    // The inserted record has the default white fill, not the dark 0xff444444 of variant 0. A new
    // panel variant therefore needs a row in the dark builder if it is to look dark.
    EXPECT_EQ (hex (extraPanel.backgroundColor), hex (Colour (0xffffffff)));
    EXPECT_EQ (hex (extraPanel.backgroundTopColor), hex (Colour (0xfff3f2f1)));
    EXPECT_EQ (hex (extraPanel.backgroundBottomColor), hex (Colour (0xffe5e4e3)));
    EXPECT_FALSE (extraPanel.borderGradient);
    EXPECT_EQ (hex (extraPanel.borderColor), hex (Colour (0xffbbbbbb)));
    EXPECT_EQ (hex (extraPanel.borderTopColor), hex (Colour (0xffffffff)));
    EXPECT_EQ (hex (extraPanel.borderBottomColor), hex (Colour (0x22000000)));
    EXPECT_EQ (extraPanel.radius, 5.1f);
    EXPECT_EQ (extraPanel.borderWidth, 0.85f);
    // The lookup has enlarged the map, which is why key-set checks elsewhere work on a theme
    // nobody has queried yet.
    EXPECT_EQ (keysOf (dark->panelStyles), (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));

    // The same holds for colour grids: the inserted record gets the default selection colour,
    // while the built variant 0 keeps its white one.
    const auto& extraGrid = dark->getColorGridStyle (1);
    EXPECT_EQ (extraGrid.name, juce::String ("ColorGrid"));
    EXPECT_EQ (extraGrid.columns, 4);
    EXPECT_EQ (extraGrid.gap, 2.55f);
    EXPECT_EQ (hex (extraGrid.selectionColor), hex (Colour (0xff2289ba)));
    EXPECT_EQ (keysOf (dark->colorGridStyles), (std::set<int> { 0, 1 }));

    // The built records are untouched.
    for (const auto& row : darkPanels)
    {
        SCOPED_TRACE ("panel variant " + std::to_string (row.variant));
        expectPanel (dark->panelStyles.at (row.variant), row);
    }
    EXPECT_EQ (hex (dark->colorGridStyles.at (0).selectionColor), hex (Colour (0xffffffff)));
}

//==============================================================================
TEST (DarkThemeDerivations, PrintedResultsHoldWithJuce)
{
    enum class Op { brighter, darker };
    struct Row { const char* use; juce::uint32 source; Op op; float amount; juce::uint32 result; };
    // Worked through for red: 0x31 is 49, brightened by 0.1 it is 255 - 206 / 1.1 = 67.7, cut to
    // 67 = 0x43. Darkened by 0.2 it is 49 / 1.2 = 40.8, cut to 40 = 0x28. In the third row 0x33 is
    // 51, and 255 - 204 / 1.05 = 60.7 becomes 60 = 0x3c.
    const Row rows[] {
        { "panel fill top from position 5",    0xff313234u, Op::brighter, 0.1f,  0xff434446u },
        { "panel fill bottom from position 5", 0xff313234u, Op::darker,   0.2f,  0xff28292bu },
        { "panel 6 fill from grey 3",          0xff333333u, Op::brighter, 0.05f, 0xff3c3c3cu },
        { "list filter search icon",           0xffe0e0e0u, Op::brighter, 1.0f,  0xffefefefu },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.use);
        const Colour source (row.source);
        // brighter divides a channel's distance from 255 by 1 + amount, darker divides the channel
        // itself, and both leave the alpha alone. No theme is involved, so a failure here points
        // to the colour arithmetic and not to a builder.
        const auto derived = row.op == Op::brighter ? source.brighter (row.amount) : source.darker (row.amount);
        EXPECT_EQ (hex (derived), hex (Colour (row.result)));
    }
}
} // namespace darkThemeTest
