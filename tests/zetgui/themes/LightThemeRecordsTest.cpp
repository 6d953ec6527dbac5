/*
 * Checks the style records of the light theme: which keys each style map holds, what the fields
 * contain, and how lookups of unwritten keys behave. Tables of rows pair a variant, and a state
 * where the map has two levels, with a member pointer and an expected value, and checkRows reads
 * the built theme through them. Two tests change a palette input and run a builder again, to show
 * that records take their colours when the builder runs. The lookup test at the end compares whole
 * themes, so it also notices changes to records that have no table here.
 */
#include "LightThemeRig.h"

namespace lightThemeRecordsTest
{
using namespace lightThemeRig;

namespace
{
// Expands to two initialisers, the field's name as text and the pointer to it, which fill the
// field and member slots of a Row. F (PanelStyle, radius) becomes "radius",
// &Theme::PanelStyle::radius, so the label in a failure message can't differ from the field that
// was read.
#define F(Record, f) #f, &Theme::Record::f

//==============================================================================
TEST (LightThemePanels, KeySet)
{
    const auto light = makeLightTheme();
    // Compares the whole set, so an extra variant fails as surely as an absent one. The value
    // tables below can't notice an extra key, because they look only at the keys their rows name.
    EXPECT_EQ (keysOf (light->panelStyles), (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST (LightThemePanels, Values)
{
    using P = Theme::PanelStyle;
    // The state is -1 because panelStyles has a single level of keys. The literals include alpha:
    // variant 5 has a fully transparent background and variant 7 one with alpha 0xaa. Variant 0
    // has its gradient colours checked although its gradient flags are false, so those fields must
    // be filled whether or not the gradient is switched on. A field without a row for some variant
    // is not checked here for that variant.
    const std::vector<Row<P, Colour>> colours {
        { 0, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 0, -1, F (PanelStyle, backgroundTopColor), Colour (0xfff3f2f1) },
        { 0, -1, F (PanelStyle, backgroundBottomColor), Colour (0xffe5e4e3) },
        { 0, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 0, -1, F (PanelStyle, borderTopColor), Colour (0xffffffff) },
        { 0, -1, F (PanelStyle, borderBottomColor), Colour (0x22000000) },
        { 1, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 1, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 2, -1, F (PanelStyle, backgroundTopColor), Colour (0xfff3f2f1) },
        { 2, -1, F (PanelStyle, backgroundBottomColor), Colour (0xffe5e4e3) },
        { 2, -1, F (PanelStyle, borderTopColor), Colour (0xffffffff) },
        { 2, -1, F (PanelStyle, borderBottomColor), Colour (0x22000000) },
        { 3, -1, F (PanelStyle, backgroundColor), Colour (0xffdddddd) },
        { 3, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 4, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 5, -1, F (PanelStyle, backgroundColor), Colour (0x00000000) },
        { 5, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 6, -1, F (PanelStyle, backgroundColor), Colour (0xffe4e4e4) },
        { 6, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 7, -1, F (PanelStyle, backgroundColor), Colour (0xaaffffff) },
        { 7, -1, F (PanelStyle, borderColor), Colour (0xffaaaaaa) },
        { 8, -1, F (PanelStyle, backgroundColor), Colour (0xffe4e4e4) },
        { 8, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
    };
    // Lengths are the scaled ones: a radius of 5.1 is 6 * 0.85 and a border of 0.85 is 1 * 0.85.
    // They are compared with plain equality, so a builder that reaches 5.1 by another calculation
    // must still end on the same float.
    const std::vector<Row<P, float>> floats {
        { 0, -1, F (PanelStyle, radius), 5.1f },
        { 0, -1, F (PanelStyle, borderWidth), 0.85f },
        { 1, -1, F (PanelStyle, radius), 0.0f },
        { 1, -1, F (PanelStyle, borderWidth), 0.85f },
        { 2, -1, F (PanelStyle, radius), 5.1f },
        { 3, -1, F (PanelStyle, radius), 5.1f },
        { 4, -1, F (PanelStyle, borderWidth), 0.0f },
        { 4, -1, F (PanelStyle, radius), 5.1f },
        { 5, -1, F (PanelStyle, borderWidth), 0.0f },
        { 6, -1, F (PanelStyle, borderWidth), 0.85f },
        { 7, -1, F (PanelStyle, radius), 5.1f },
        { 8, -1, F (PanelStyle, radius), 0.0f },
        { 8, -1, F (PanelStyle, borderWidth), 0.85f },
    };
    // Variant 2 is the one expected to have both gradients on. The rows for the other variants
    // expect false, including variant 0, which holds the same top and bottom colours as variant 2.
    const std::vector<Row<P, bool>> flags {
        { 0, -1, F (PanelStyle, backgroundGradient), false },
        { 0, -1, F (PanelStyle, borderGradient), false },
        { 1, -1, F (PanelStyle, backgroundGradient), false },
        { 2, -1, F (PanelStyle, backgroundGradient), true },
        { 2, -1, F (PanelStyle, borderGradient), true },
        { 3, -1, F (PanelStyle, borderGradient), false },
        { 6, -1, F (PanelStyle, backgroundGradient), false },
        { 7, -1, F (PanelStyle, borderGradient), false },
        { 8, -1, F (PanelStyle, backgroundGradient), false },
    };
    // The name is the same for the variants listed, so it tells the kind of record and not which
    // variant it is.
    const std::vector<Row<P, juce::String>> names {
        { 0, -1, F (PanelStyle, name), "Panel" },
        { 5, -1, F (PanelStyle, name), "Panel" },
        { 8, -1, F (PanelStyle, name), "Panel" },
    };

    const auto light = makeLightTheme();
    // A Row has one value type, which is why a record's fields are split over four tables. Each
    // call deduces that type from its vector, and a failed row in one call does not keep the later
    // calls from running.
    checkRows (light->panelStyles, colours);
    checkRows (light->panelStyles, floats);
    checkRows (light->panelStyles, flags);
    checkRows (light->panelStyles, names);
}

TEST (LightThemePanels, GradientFollowsTheSurfaceColourWhenTheBuilderRuns)
{
    // The fill gradient is derived from surfaceColor at build time.
    auto theme = makeLightTheme();
    // Mid grey is far from the light surface colour, so stale gradient colours can't pass for new
    // ones. The records hold colours of their own, so the builder has to run again after this
    // assignment before they can change.
    theme->surfaceColor = Colour (0xff808080);
    theme->initLightPanelStyles();

    // The derivation is not a fixed step per channel. From 0x80 the top colour rises by 21 to 0x95
    // and the bottom falls by 7 to 0x79, while the normal surface channel 0xf1 gives 0xf3, up 2,
    // and 0xe5, down 12. A change to how the gradient is calculated therefore needs new numbers
    // here as well as in the Values test.
    EXPECT_EQ (theme->panelStyles.at (0).backgroundTopColor.getARGB(), 0xff959595u);
    EXPECT_EQ (theme->panelStyles.at (0).backgroundBottomColor.getARGB(), 0xff797979u);
    // Variant 2 must get the same top colour as variant 0, since both follow the one surface
    // colour.
    EXPECT_EQ (theme->panelStyles.at (2).backgroundTopColor.getARGB(), 0xff959595u);
}

//==============================================================================
TEST (LightThemeTextFields, KeySet)
{
    const auto light = makeLightTheme();
    // Four variants with states 0 and 1 each give eight pairs. A state 2 added to any variant
    // would fail here, and the lookup test below relies on 0/2 not being built.
    EXPECT_EQ (keysOf (light->textFieldStyles),
               (std::set<std::pair<int, int>> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 } }));
}

TEST (LightThemeTextFields, Values)
{
    using T = Theme::TextFieldStyle;
    // The height of 21.25 is 25 * 0.85 and the inset of -3.4 is -4 * 0.85; a negative inset is
    // expected, not a slip. The font heights 15.3, 11.9 and 18.7 equal the theme's heading3Size,
    // heading5Size and heading2Size. horizontalScale has a row for all eight records because the
    // built value, 1.0, differs from the record's default of 0.85, so a builder that forgot to set
    // it would be caught.
    const std::vector<Row<T, float>> floats {
        { 0, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 0, 0, F (TextFieldStyle, extraKerning), 0.0f },
        { 0, 0, F (TextFieldStyle, height), 21.25f },
        { 0, 0, F (TextFieldStyle, textInsetX), 0.85f },
        { 0, 0, F (TextFieldStyle, textInsetY), -3.4f },
        { 0, 0, F (TextFieldStyle, textExtraHeight), 0.0f },
        { 0, 0, F (TextFieldStyle, fontHeight), 15.3f },
        { 0, 0, F (TextFieldStyle, borderWidth), 0.42f },
        { 0, 0, F (TextFieldStyle, radius), 5.1f },
        { 0, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 0, 1, F (TextFieldStyle, height), 21.25f },
        { 0, 1, F (TextFieldStyle, textInsetX), 0.85f },
        { 0, 1, F (TextFieldStyle, radius), 5.1f },
        { 1, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 1, 0, F (TextFieldStyle, textInsetX), 0.0f },
        { 1, 0, F (TextFieldStyle, radius), 0.0f },
        { 1, 0, F (TextFieldStyle, height), 21.25f },
        { 1, 0, F (TextFieldStyle, fontHeight), 15.3f },
        { 1, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 1, 1, F (TextFieldStyle, textInsetX), 0.0f },
        { 1, 1, F (TextFieldStyle, textInsetY), -3.4f },
        { 2, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 2, 0, F (TextFieldStyle, height), 16.49f },
        { 2, 0, F (TextFieldStyle, fontHeight), 11.9f },
        { 2, 0, F (TextFieldStyle, textInsetX), 0.0f },
        { 2, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 2, 1, F (TextFieldStyle, height), 16.49f },
        { 2, 1, F (TextFieldStyle, radius), 0.0f },
        { 3, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 3, 0, F (TextFieldStyle, height), 25.5f },
        { 3, 0, F (TextFieldStyle, fontHeight), 18.7f },
        { 3, 0, F (TextFieldStyle, borderWidth), 0.42f },
        { 3, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 3, 1, F (TextFieldStyle, fontHeight), 18.7f },
        { 3, 1, F (TextFieldStyle, textInsetX), 0.0f },
    };
    // backgroundVisible is true for variant 0 in both states and false in the rows of the other
    // variants. The colour table still checks backgroundColor for some of those, so the colour
    // must be set even where the flag is off.
    const std::vector<Row<T, bool>> flags {
        { 0, 0, F (TextFieldStyle, backgroundVisible), true },
        { 0, 0, F (TextFieldStyle, spareFlag), true },
        { 0, 1, F (TextFieldStyle, backgroundVisible), true },
        { 1, 0, F (TextFieldStyle, backgroundVisible), false },
        { 1, 1, F (TextFieldStyle, backgroundVisible), false },
        { 1, 1, F (TextFieldStyle, spareFlag), true },
        { 2, 0, F (TextFieldStyle, backgroundVisible), false },
        { 2, 1, F (TextFieldStyle, backgroundVisible), false },
        { 3, 0, F (TextFieldStyle, backgroundVisible), false },
        { 3, 1, F (TextFieldStyle, spareFlag), true },
    };
    const std::vector<Row<T, int>> ints {
        { 0, 0, F (TextFieldStyle, justification), 1 },
        { 2, 1, F (TextFieldStyle, justification), 1 },
        { 3, 0, F (TextFieldStyle, justification), 1 },
    };
    // State 1 changes the text from 0xff494848 to 0xff999999, the background from white to
    // 0xffeeeeee and the border from 0xff888888 to 0xffbbbbbb. The caret and the highlight colours
    // stay the same in both states. The state 1 values equal greys 9, 14 and 11, and the caret
    // equals the palette's accentColor.
    const std::vector<Row<T, Colour>> colours {
        { 0, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 0, 0, F (TextFieldStyle, backgroundColor), Colour (0xffffffff) },
        { 0, 0, F (TextFieldStyle, highlightedTextColor), Colour (0xff000000) },
        { 0, 0, F (TextFieldStyle, highlightColor), Colour (0xff8dc2db) },
        { 0, 0, F (TextFieldStyle, borderColor), Colour (0xff888888) },
        { 0, 0, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 0, 0, F (TextFieldStyle, spareColor), Colour (0xff949494) },
        { 0, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 0, 1, F (TextFieldStyle, backgroundColor), Colour (0xffeeeeee) },
        { 0, 1, F (TextFieldStyle, highlightedTextColor), Colour (0xff000000) },
        { 0, 1, F (TextFieldStyle, highlightColor), Colour (0xff8dc2db) },
        { 0, 1, F (TextFieldStyle, borderColor), Colour (0xffbbbbbb) },
        { 0, 1, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 0, 1, F (TextFieldStyle, spareColor), Colour (0xff999999) },
        { 1, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 1, 0, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 1, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 1, 1, F (TextFieldStyle, backgroundColor), Colour (0xffeeeeee) },
        { 2, 0, F (TextFieldStyle, backgroundColor), Colour (0xffffffff) },
        { 2, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 2, 1, F (TextFieldStyle, borderColor), Colour (0xffbbbbbb) },
        { 3, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 3, 0, F (TextFieldStyle, borderColor), Colour (0xff888888) },
        { 3, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 3, 1, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
    };
    const std::vector<Row<T, juce::String>> names {
        { 0, 0, F (TextFieldStyle, name), "TextField" },
        { 1, 1, F (TextFieldStyle, name), "TextField" },
        { 3, 0, F (TextFieldStyle, name), "TextField" },
    };

    const auto light = makeLightTheme();
    checkRows (light->textFieldStyles, floats);
    checkRows (light->textFieldStyles, flags);
    checkRows (light->textFieldStyles, ints);
    checkRows (light->textFieldStyles, colours);
    checkRows (light->textFieldStyles, names);
}

TEST (LightThemeTextFields, Fonts)
{
    // The fields share the program's embedded mono typefaces, at the font
    // objects' height of 14.
    using TypefaceGetter = const juce::Typeface::Ptr& (*) ();

    // Holds a getter instead of a typeface, so the typeface is fetched inside the loop when its
    // row is checked. The typeface text only labels the trace; the expected name comes from the
    // embedded typeface itself.
    struct FontRow
    {
        int variant;
        int state;
        const char* typeface;
        TypefaceGetter embedded;
    };

    const TypefaceGetter regular = &EmbeddedFonts::robotoMonoRegularTypeface;
    const TypefaceGetter semiBold = &EmbeddedFonts::robotoMonoSemiBoldTypeface;

    // Variant 3 is the one that uses the semi-bold face, and in no variant does the state change
    // the typeface.
    const FontRow rows[] {
        { 0, 0, "Roboto Mono Regular", regular },
        { 0, 1, "Roboto Mono Regular", regular },
        { 1, 0, "Roboto Mono Regular", regular },
        { 1, 1, "Roboto Mono Regular", regular },
        { 2, 0, "Roboto Mono Regular", regular },
        { 2, 1, "Roboto Mono Regular", regular },
        { 3, 0, "Roboto Mono SemiBold", semiBold },
        { 3, 1, "Roboto Mono SemiBold", semiBold },
    };

    const auto light = makeLightTheme();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.typeface));
        // Uses at() because the theme's own getters insert a default record for an unknown key,
        // which would hide an unbuilt one. Here such a key throws and fails the test.
        const auto& font = light->textFieldStyles.at (row.variant).at (row.state).font;
        // Compares the pointers, so the font must use the very typeface object that the getter
        // returns. A second typeface loaded from the same data would have an equal name and style
        // but fail here.
        EXPECT_EQ (font.getTypefacePtr().get(), row.embedded().get());
        EXPECT_EQ (font.getTypefaceName(), row.embedded()->getName());
        EXPECT_EQ (font.getTypefaceStyle(), row.embedded()->getStyle());
        // This is the height inside the font object. It is separate from the record's fontHeight,
        // which is 15.3 for variant 0 and 18.7 for variant 3, and the two are not expected to
        // agree.
        EXPECT_EQ (font.getHeight(), 14.0f);
    }
}

TEST (LightThemeTextFields, BackgroundFollowsTheWhiteGreyWhenTheBuilderRuns)
{
    auto theme = makeLightTheme();
    // One step below white in each channel is enough, since the colours are compared exactly. The
    // records change only once the builder has run again, so the assignment has to come first.
    theme->greys[15] = Colour (0xfffefefe);
    theme->initLightTextFieldStyles();

    EXPECT_EQ (theme->textFieldStyles.at (0).at (0).backgroundColor.getARGB(), 0xfffefefeu);
    EXPECT_EQ (theme->textFieldStyles.at (3).at (0).backgroundColor.getARGB(), 0xfffefefeu);
    // State 1 takes its background from elsewhere, so it must keep 0xffeeeeee when grey 15
    // changes.
    EXPECT_EQ (theme->textFieldStyles.at (0).at (1).backgroundColor.getARGB(), 0xffeeeeeeu);
}

//==============================================================================
TEST (LightThemeColorGrid, KeySetAndValues)
{
    using C = Theme::ColorGridStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->colorGridStyles), (std::set<int> { 0 }));

    // The vector type is spelled out in these calls because a template can't deduce Row's value
    // type from a bare braced list.
    checkRows (light->colorGridStyles, std::vector<Row<C, juce::String>> { { 0, -1, F (ColorGridStyle, name), "ColorGrid" } });
    checkRows (light->colorGridStyles, std::vector<Row<C, int>> {
                                           { 0, -1, F (ColorGridStyle, panelVariant), 0 },
                                           { 0, -1, F (ColorGridStyle, columns), 4 },
                                       });
    // Scaled lengths again: 30 * 0.85 = 25.5, 20 * 0.85 = 17, 3 * 0.85 = 2.55 and 4 * 0.85 = 3.4.
    checkRows (light->colorGridStyles, std::vector<Row<C, float>> {
                                           { 0, -1, F (ColorGridStyle, cellWidth), 25.5f },
                                           { 0, -1, F (ColorGridStyle, cellHeight), 17.0f },
                                           { 0, -1, F (ColorGridStyle, gap), 2.55f },
                                           { 0, -1, F (ColorGridStyle, padding), 3.4f },
                                       });
    // This value equals the palette's accentColor, not the palette member that is also called
    // selectionColor, which is 0xffe5e4e3.
    checkRows (light->colorGridStyles, std::vector<Row<C, Colour>> {
                                           { 0, -1, F (ColorGridStyle, selectionColor), Colour (0xff2289ba) },
                                       });
}

TEST (LightThemeListFilter, KeySetAndValues)
{
    using L = Theme::ListFilterStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->listFilterStyles), (std::set<int> { 0 }));

    checkRows (light->listFilterStyles, std::vector<Row<L, juce::String>> { { 0, -1, F (ListFilterStyle, name), "ListFilter" } });
    // Only the stored numbers are compared. That listScrollableStyles and panelStyles hold records
    // under 3 and 0 is not tested by these rows.
    checkRows (light->listFilterStyles, std::vector<Row<L, int>> {
                                            { 0, -1, F (ListFilterStyle, listScrollableVariant), 3 },
                                            { 0, -1, F (ListFilterStyle, panelVariant), 0 },
                                        });
    // The three lengths are 3, 2 and 4 times 0.85.
    checkRows (light->listFilterStyles, std::vector<Row<L, float>> {
                                            { 0, -1, F (ListFilterStyle, margin), 2.55f },
                                            { 0, -1, F (ListFilterStyle, searchGap), 1.7f },
                                            { 0, -1, F (ListFilterStyle, iconInset), 3.4f },
                                        });
    // The field colour equals grey 14. The icon colour matches no entry of the palette table or
    // the greys, so it can't be checked against either and stands here as a literal.
    checkRows (light->listFilterStyles, std::vector<Row<L, Colour>> {
                                            { 0, -1, F (ListFilterStyle, searchFieldColor), Colour (0xffeeeeee) },
                                            { 0, -1, F (ListFilterStyle, searchIconColor), Colour (0xffa4a3a3) },
                                        });
}

TEST (LightThemeIconGridScrollable, KeySetAndValues)
{
    using I = Theme::IconGridScrollableStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->iconGridScrollableStyles), (std::set<int> { 0, 1 }));

    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, juce::String>> {
                                                    { 0, -1, F (IconGridScrollableStyle, name), "IconGridScrollable" },
                                                    { 1, -1, F (IconGridScrollableStyle, name), "IconGridScrollable" },
                                                });
    // Both variants name the same grid and panel variants. Among the fields checked here they
    // differ in padding and panelVisible alone.
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, int>> {
                                                    { 0, -1, F (IconGridScrollableStyle, iconGridVariant), 1 },
                                                    { 0, -1, F (IconGridScrollableStyle, panelVariant), 0 },
                                                    { 1, -1, F (IconGridScrollableStyle, iconGridVariant), 1 },
                                                    { 1, -1, F (IconGridScrollableStyle, panelVariant), 0 },
                                                });
    // Variant 1 drops the padding to 0 along with its panel but keeps the scrollbar gap of 4 *
    // 0.85 = 3.4.
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, float>> {
                                                    { 0, -1, F (IconGridScrollableStyle, padding), 3.4f },
                                                    { 0, -1, F (IconGridScrollableStyle, scrollbarGap), 3.4f },
                                                    { 1, -1, F (IconGridScrollableStyle, padding), 0.0f },
                                                    { 1, -1, F (IconGridScrollableStyle, scrollbarGap), 3.4f },
                                                });
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, bool>> {
                                                    { 0, -1, F (IconGridScrollableStyle, panelVisible), true },
                                                    { 1, -1, F (IconGridScrollableStyle, panelVisible), false },
                                                });
}

//==============================================================================
TEST (LightThemeLookups, UnwrittenKeysInsertDefaultsAndLeaveBuiltRecordsAlone)
{
    // Stays untouched, so that each changed theme can be compared with it. The second theme serves
    // only the checks after the loop.
    const auto reference = makeLightTheme();
    auto light = makeLightTheme();
    // Default-constructed records are what a lookup of an unwritten key must return. They are
    // compared field by field, so the test keeps working when a default value changes, apart from
    // the literals at the end.
    const Theme::PanelStyle panelDefaults;
    const Theme::TextFieldStyle fieldDefaults;
    const Theme::ColorGridStyle gridDefaults;
    const Theme::ButtonStyle buttonDefaults;
    const Theme::IconGridScrollableStyle scrollableDefaults;

    // One case: a label for the trace, a lookup that returns its differences from the default
    // record, and the one line that comparing the whole themes must then give.
    struct Lookup
    {
        const char* name;
        std::function<Differences (Theme&)> lookUpAndCompare;
        const char* insertedKey;
    };

    // The lambdas hold the default records by reference, so those must be declared before this
    // list and outlive it. The expected line depends on the level at which the key is new. For
    // TextField 0/2 variant 0 exists already, so the path goes down to the state, while for 4/0
    // the whole variant is new and is reported once, without its state. Negative keys such as -1
    // are ordinary map keys and are inserted too.
    const std::vector<Lookup> lookups {
        { "Panel 9", [&] (Theme& t) { Differences d; compareRecords ("", t.getPanelStyle (9), panelDefaults, d); return d; },
          "panelStyles[9]: missing in second" },
        { "Panel -1", [&] (Theme& t) { Differences d; compareRecords ("", t.getPanelStyle (-1), panelDefaults, d); return d; },
          "panelStyles[-1]: missing in second" },
        { "TextField 0/2", [&] (Theme& t) { Differences d; compareRecords ("", t.getTextFieldStyle (0, 2), fieldDefaults, d); return d; },
          "textFieldStyles[0][2]: missing in second" },
        { "TextField 4/0", [&] (Theme& t) { Differences d; compareRecords ("", t.getTextFieldStyle (4, 0), fieldDefaults, d); return d; },
          "textFieldStyles[4]: missing in second" },
        { "ColorGrid 1", [&] (Theme& t) { Differences d; compareRecords ("", t.getColorGridStyle (1), gridDefaults, d); return d; },
          "colorGridStyles[1]: missing in second" },
        { "Button 0/5", [&] (Theme& t) { Differences d; compareRecords ("", t.getButtonStyle (0, 5), buttonDefaults, d); return d; },
          "buttonStyles[0][5]: missing in second" },
        { "IconGridScrollable 2", [&] (Theme& t) { Differences d; compareRecords ("", t.getIconGridScrollableStyle (2), scrollableDefaults, d); return d; },
          "iconGridScrollableStyles[2]: missing in second" },
    };

    for (const auto& lookup : lookups)
    {
        SCOPED_TRACE (lookup.name);
        // A new theme for each case, because a lookup leaves its key behind. With a shared theme
        // the second case would report panelStyles[9] along with panelStyles[-1].
        auto fresh = makeLightTheme();
        // This call also does the insertion, so it must come before the comparison of the whole
        // themes. An empty string means that the returned record equals the defaults in every
        // compared field.
        EXPECT_EQ (joined (lookup.lookUpAndCompare (*fresh)), "");

        // Only the one key is new; every built record is as it was.
        EXPECT_EQ (joined (compareThemes (*fresh, *reference)), std::string (lookup.insertedKey) + "\n");
    }

    // The inserted text field keeps the default scale, not the light one.
    EXPECT_EQ (light->getTextFieldStyle (0, 2).horizontalScale, 0.85f);
    // The built neighbour in the same variant keeps its own scale after state 2 has been inserted
    // beside it.
    EXPECT_EQ (light->getTextFieldStyle (0, 0).horizontalScale, 1.0f);
    // A default panel already has the light theme's radius and gradient top colour, the same
    // values as built variant 0. An inserted panel can therefore not be told from a built one by
    // these two fields, unlike the text field with its differing scale.
    EXPECT_EQ (light->getPanelStyle (9).radius, 5.1f);
    EXPECT_EQ (light->getPanelStyle (9).backgroundTopColor.getARGB(), 0xfff3f2f1u);
}

#undef F
} // namespace
} // namespace lightThemeRecordsTest
