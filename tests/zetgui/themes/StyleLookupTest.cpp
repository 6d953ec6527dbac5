/*
 * Checks how the theme hands out its style records: a look-up with an unknown key adds a default
 * record, a repeated look-up returns that same record, and later insertions leave earlier records
 * in place. Kind entries hide the record types, so one loop in the first test can drive the listed
 * kinds, while the other look-up tests call the getters directly and compare exact defaults. The
 * StyleRecords tests need no theme: they build records on their own and check copying and moving.
 */
#include "zetgui/themes/Theme.h"

#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace styleLookupTest
{
namespace
{
using zet::Theme;

// Kinds keyed by variant alone hold one record per entry, so the map's size is the record count.
template <typename Record>
size_t countRecords (const std::map<int, Record>& map)
{
    return map.size();
}

// Nested maps pick this overload because its parameter is the more specialized template. Counting
// outer entries would miss a state added to an existing variant: with states 0 and 1 under variant
// 5 and state 0 under variant 6 the result is 3, not 2.
template <typename Record>
size_t countRecords (const std::map<int, std::map<int, Record>>& map)
{
    size_t n = 0;

    for (const auto& variant : map)
        n += variant.second.size();

    return n;
}

/** One kind's look-up-or-insert, seen through the record's address and name. */
struct Kind
{
    const char* defaultName;
    // Returning the address as a void pointer lets kinds of different types share one signature.
    // It points into the theme, so it means something only while that theme lives.
    std::function<std::pair<const void*, juce::String> (Theme&, int variant, int state)> lookUp;
    std::function<size_t (const Theme&)> count;
};

// Captures the getter and the map as member pointers, so the entry is tied to no theme until it is
// called. The state argument is dropped: two keys with equal variants name the same record here.
template <typename Record, typename Getter>
Kind oneLevel (const char* name, std::map<int, Record> Theme::*map, Getter getter)
{
    return { name,
             [getter] (Theme& t, int variant, int) -> std::pair<const void*, juce::String>
             {
                 // The reference is needed: a copy would yield the address of a local instead of
                 // the stored record's.
                 auto& r = (t.*getter) (variant);
                 return { &r, r.name };
             },
             [map] (const Theme& t) { return countRecords (t.*map); } };
}

// Same wrapping for kinds with a map of states inside each variant; both key parts reach the
// getter.
template <typename Record, typename Getter>
Kind twoLevel (const char* name, std::map<int, std::map<int, Record>> Theme::*map, Getter getter)
{
    return { name,
             [getter] (Theme& t, int variant, int state) -> std::pair<const void*, juce::String>
             {
                 auto& r = (t.*getter) (variant, state);
                 return { &r, r.name };
             },
             [map] (const Theme& t) { return countRecords (t.*map); } };
}

// A kind joins the insertion test by getting a row here. The first argument is the name its
// default record is expected to carry; a row with another kind's map would fail, as its count
// would not grow.
std::vector<Kind> allKinds()
{
    return {
        oneLevel ("Panel", &Theme::panelStyles, &Theme::getPanelStyle),
        oneLevel ("Spinner", &Theme::spinnerStyles, &Theme::getSpinnerStyle),
        twoLevel ("Button", &Theme::buttonStyles, &Theme::getButtonStyle),
        twoLevel ("Scrollbar", &Theme::scrollbarStyles, &Theme::getScrollbarStyle),
        twoLevel ("Select", &Theme::selectStyles, &Theme::getSelectStyle),
        twoLevel ("TextField", &Theme::textFieldStyles, &Theme::getTextFieldStyle),
        oneLevel ("ColorGrid", &Theme::colorGridStyles, &Theme::getColorGridStyle),
        twoLevel ("ColorPicker", &Theme::colorPickerStyles, &Theme::getColorPickerStyle),
        oneLevel ("IconGrid", &Theme::iconGridStyles, &Theme::getIconGridStyle),
        oneLevel ("IconGridFilter", &Theme::iconGridFilterStyles, &Theme::getIconGridFilterStyle),
        twoLevel ("IconPicker", &Theme::iconPickerStyles, &Theme::getIconPickerStyle),
        twoLevel ("Knob", &Theme::knobStyles, &Theme::getKnobStyle),
        oneLevel ("Dialog", &Theme::dialogStyles, &Theme::getDialogStyle),
        oneLevel ("List", &Theme::listStyles, &Theme::getListStyle),
        oneLevel ("ListScrollable", &Theme::listScrollableStyles, &Theme::getListScrollableStyle),
        oneLevel ("ListFilter", &Theme::listFilterStyles, &Theme::getListFilterStyle),
        twoLevel ("SearchableSelect", &Theme::searchableSelectStyles, &Theme::getSearchableSelectStyle),
        oneLevel ("IconGridScrollable", &Theme::iconGridScrollableStyles, &Theme::getIconGridScrollableStyle),
    };
}

//==============================================================================
TEST (StyleLookup, MissingKeysInsertDefaultsOnceForEveryKind)
{
    // Keys no default theme defines, the extremes of int included.
    const struct
    {
        // The variants all differ because kinds without states see only this number; a repeated
        // variant would find an earlier key's record and the count would not rise.
        int variant;
        int state;
    } keys[] = { { 42, 0 }, { -1, 7 }, { INT_MIN, INT_MIN }, { INT_MAX, INT_MAX }, { 1000, -5 } };

    for (const auto& kind : allKinds())
    {
        // One theme per kind, shared by its five keys, so the count grows from key to key and is
        // read again before each look-up.
        Theme theme;

        for (const auto& key : keys)
        {
            const auto before = kind.count (theme);
            const auto first = kind.lookUp (theme, key.variant, key.state);
            EXPECT_EQ (kind.count (theme), before + 1) << kind.defaultName << " " << key.variant << "/" << key.state;
            EXPECT_EQ (first.second, kind.defaultName) << kind.defaultName;

            const auto second = kind.lookUp (theme, key.variant, key.state);
            EXPECT_EQ (second.first, first.first) << kind.defaultName << " " << key.variant << "/" << key.state;
            EXPECT_EQ (kind.count (theme), before + 1) << kind.defaultName;
        }
    }
}

TEST (StyleLookup, InsertedPanelHasRecordDefaults)
{
    Theme theme;
    theme.borderRadius = 9.0f; // the record defaults do not follow the theme

    const auto& p = theme.getPanelStyle (42);
    EXPECT_EQ (p.backgroundColor.getARGB(), 0xffffffffu);
    EXPECT_EQ (p.borderColor.getARGB(), 0xffbbbbbbu);
    EXPECT_EQ (p.radius, 5.1f);
    EXPECT_EQ (p.borderWidth, 0.85f);
    EXPECT_FALSE (p.backgroundGradient);
}

TEST (StyleLookup, UndefinedSelectVariantGetsItsOwnStateMap)
{
    Theme theme;
    // Uses count because operator[] would itself insert variant 7. ASSERT ends the test if the
    // variant already exists, as the checks below would then prove nothing about insertion.
    ASSERT_EQ (theme.selectStyles.count (7), 0u);

    auto& record = theme.getSelectStyle (7, 1);

    ASSERT_EQ (theme.selectStyles.count (7), 1u);
    // Only state 1 was asked for, so the new inner map holds that one record and no entries for
    // other states.
    EXPECT_EQ (theme.selectStyles.at (7).size(), 1u);
    EXPECT_EQ (&theme.selectStyles.at (7).at (1), &record);
    EXPECT_EQ (record.textColor.getARGB(), 0xff494848u);
    EXPECT_EQ (record.borderTopColor.getARGB(), 0xff9b9b9bu);
    EXPECT_EQ (record.borderBottomColor.getARGB(), 0xff717171u);
    EXPECT_EQ (record.fontHeight, 13.17f);
    EXPECT_EQ (record.justification, 1);
}

TEST (StyleLookup, UndefinedButtonKeysGiveDefaultRecordsNotCopies)
{
    Theme theme;

    const struct
    {
        // The keys cover both ways to miss: an unknown variant such as 40, and an unknown state of
        // a low variant, as in 0/INT_MAX. 29 comes directly after smallFaintIcon, whose number is
        // 28.
        int variant;
        int state;
    } keys[] = { { 40, 0 }, { 5, 7 }, { 29, 3 }, { -1, 0 }, { INT_MIN, 4 }, { 0, INT_MAX } };

    for (const auto& key : keys)
    {
        const auto& b = theme.getButtonStyle (key.variant, key.state);
        // Tells which key a failure inside the loop belongs to; the second key reads "variant 5
        // state 7".
        const auto where = "variant " + std::to_string (key.variant) + " state " + std::to_string (key.state);

        EXPECT_EQ (b.name, "Button") << where;
        EXPECT_TRUE (b.backgroundVisible) << where;
        EXPECT_TRUE (b.shadowVisible) << where;
        EXPECT_EQ (b.height, 21.25f) << where;
        EXPECT_EQ (b.paddingLeft, 10.2f) << where;
        EXPECT_EQ (b.borderWidth, 0.42f) << where;
        EXPECT_EQ (b.textOffsetY, -0.21f) << where;
        EXPECT_EQ (b.justification, 36) << where;
        EXPECT_EQ (b.textColor.getARGB(), 0xff494848u) << where;
        EXPECT_EQ (b.backgroundBottomColor.getARGB(), 0xfff2f2f2u) << where;
        EXPECT_EQ (b.borderTopColor.getARGB(), 0xffc3c3c3u) << where;
        EXPECT_EQ (b.borderBottomColor.getARGB(), 0xff444444u) << where;
        EXPECT_EQ (b.shadowColor.getARGB(), 0x33000000u) << where;
        // b refers into the theme, so equal addresses show that the repeated look-up neither
        // replaced nor duplicated the record.
        EXPECT_EQ (&theme.getButtonStyle (key.variant, key.state), &b) << where;
    }
}

TEST (StyleLookup, EarlierRecordsKeepAddressesAndValuesAfterInsertions)
{
    Theme theme;

    // Pointers are kept across the insertions below. That relies on storage whose elements stay
    // put, as std::map's do; in a vector, growth would leave them dangling.
    auto* panel = &theme.getPanelStyle (0);
    auto* button = &theme.getButtonStyle (0, 0);
    auto* select = &theme.getSelectStyle (0, 2);
    auto* knob = &theme.getKnobStyle (3, 1);

    // Copied out now, so the final checks compare with the values from before the insertions.
    const auto panelRadius = panel->radius;
    const auto buttonText = button->textColor;
    const auto selectText = select->textColor;
    const auto knobBody = knob->bodyColor;

    for (int i = 0; i < 300; ++i)
    {
        theme.getPanelStyle (100 + i);
        // With i = 0 this asks for 0/0, the record button points to, so it finds instead of
        // inserting; from i = 1 on the variants run from -1 to -299.
        theme.getButtonStyle (-i, i);
        // Grows the inner map that holds the watched record: states 10 to 309 join variant 0. The
        // select and knob calls do the same within variants 0 and 3.
        theme.getButtonStyle (0, 10 + i);
        theme.getSelectStyle (0, -1 - i);
        theme.getKnobStyle (3, 50 + i);
    }

    EXPECT_EQ (&theme.getPanelStyle (0), panel);
    EXPECT_EQ (&theme.getButtonStyle (0, 0), button);
    EXPECT_EQ (&theme.getSelectStyle (0, 2), select);
    EXPECT_EQ (&theme.getKnobStyle (3, 1), knob);
    EXPECT_EQ (panel->radius, panelRadius);
    EXPECT_EQ (button->textColor, buttonText);
    EXPECT_EQ (select->textColor, selectText);
    EXPECT_EQ (knob->bodyColor, knobBody);
}

TEST (StyleLookup, EnumKeysMatchTheirNumbers)
{
    const struct
    {
        // popupOpen and fieldDisabled both give 1, so a number alone does not identify a state's
        // name.
        int key;
        int number;
    } cases[] = {
        { Theme::key (Theme::WidgetState::normal), 0 },        { Theme::key (Theme::WidgetState::popupOpen), 1 },
        { Theme::key (Theme::WidgetState::thumbDragged), 2 },  { Theme::key (Theme::WidgetState::disabled), 3 },
        { Theme::key (Theme::WidgetState::selected), 4 },      { Theme::key (Theme::WidgetState::fieldDisabled), 1 },
        { Theme::key (Theme::PanelVariant::squareEdge), 1 },   { Theme::key (Theme::ButtonVariant::listRowCompact), 8 },
        { Theme::key (Theme::ButtonVariant::smallFaintIcon), 28 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.key, c.number);
}

//==============================================================================
TEST (StyleRecords, CopiedSpinnerKeepsFontsAfterSourceDies)
{
    // Held by pointer so that the source can be destroyed in mid-test while the copy lives on.
    auto source = std::make_unique<Theme::SpinnerStyle>();
    source->titleFont.setHeight (20.0f);

    const Theme::SpinnerStyle copy (*source);
    const auto* sharedFace = source->titleFont.getTypefacePtr().get();
    EXPECT_EQ (copy.titleFont.getTypefacePtr().get(), sharedFace);

    source.reset();

    EXPECT_EQ (copy.name, "Spinner");
    // Compares face objects, so it also needs robotoRegularTypeface to return the same object on
    // each call.
    EXPECT_EQ (copy.titleFont.getTypefacePtr().get(), EmbeddedFonts::robotoRegularTypeface().get());
    EXPECT_EQ (copy.titleFont.getHeight(), 20.0f);
    EXPECT_EQ (copy.messageFont.getHeight(), 14.0f);
    // Measuring text goes through the face, so a positive width shows that the copy's font still
    // works without the source.
    EXPECT_GT (copy.titleFont.getStringWidthFloat ("Loading"), 0.0f);
    EXPECT_EQ (copy.overlayColor.getARGB(), 0x7f000000u);
}

TEST (StyleRecords, MoveAssignmentExchangesNamesAndCopiesTheRest)
{
    {
        Theme::ButtonStyle target, source;
        target.name = "target";
        source.name = "source";
        source.height = 30.0f;
        source.textColor = juce::Colour (0xff010203);

        target = std::move (source);

        // The names trade places, so the moved-from record has a known name. A moved-from
        // std::string would promise no such thing, which is why the source is checked too.
        EXPECT_EQ (target.name, "source");
        EXPECT_EQ (source.name, "target");
        EXPECT_EQ (target.height, 30.0f);
        EXPECT_EQ (target.textColor.getARGB(), 0xff010203u);
        EXPECT_EQ (source.height, 30.0f); // plain fields are copied, not cleared
    }

    {
        Theme::KnobStyle target, source;
        // pointerShape is a second string in this kind and is exchanged in the same way.
        target.pointerShape = "Dot";
        source.pointerShape = "Triangle";
        source.size = 17.0f;

        target = std::move (source);

        EXPECT_EQ (target.pointerShape, "Triangle");
        EXPECT_EQ (source.pointerShape, "Dot");
        EXPECT_EQ (target.size, 17.0f);
    }

    {
        Theme::SpinnerStyle target, source;
        source.titleFont = juce::Font (EmbeddedFonts::robotoBoldTypeface());
        target = std::move (source);
        EXPECT_EQ (target.titleFont.getTypefacePtr().get(), EmbeddedFonts::robotoBoldTypeface().get());
    }
}

TEST (StyleRecords, CopyAssignmentCopiesEveryField)
{
    Theme::TextFieldStyle source;
    // One string, one font, one float and one colour are set, so that each of these types passes
    // through the assignment.
    source.name = "Other";
    source.font = EmbeddedFonts::robotoMonoSemiBoldFont();
    source.fontHeight = 18.7f;
    source.caretColor = juce::Colour (0xff00ff00);

    Theme::TextFieldStyle copy;
    copy = source;

    EXPECT_EQ (copy.name, "Other");
    // Unlike a move, copying must leave the source's name alone.
    EXPECT_EQ (source.name, "Other");
    EXPECT_EQ (copy.font.getTypefacePtr().get(), EmbeddedFonts::robotoMonoSemiBoldTypeface().get());
    EXPECT_EQ (copy.fontHeight, 18.7f);
    EXPECT_EQ (copy.caretColor.getARGB(), 0xff00ff00u);
}

} // namespace
} // namespace styleLookupTest
