/*
 * Resets the widget records to their defaults and then writes only what differs, so much of the
 * light look comes from the defaults of the record types. The one palette entry read here is
 * greys[15]: the selects, text field, pickers and knob use it for their fill or body, so it has to
 * be set before those builders run. Builders with several variants finish variant 0 first, copy it
 * whole into the others and adjust the copies. Lists and scrollable lists pick variants of other
 * widgets by number.
 */
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/StyleMaps.h"
#include "zetgui/themes/ThemeColours.h"

#include "resources/EmbeddedFonts.h"

// The library's default (light-look) widget styles. Every builder rewrites its
// records in full (defaults first, then its own values), so running it again on
// a theme restores them; theme fields are read at the moment a builder runs,
// which is what lets the built-in themes re-run builders after their palette.

namespace zet
{
namespace
{
    /** Select and SearchableSelect share their fields and their default values. */
    template <typename Map>
    void buildSelectRecords (Map& map, juce::Colour white)
    {
        auto& normal = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 0));
        ThemeColours::setBackground (normal, white);

        // brighter (0.5f) closes a third of each channel's gap to 255: 225 becomes about 235,
        // while a pure white stays as it is, and the open box then differs only in text and
        // border.
        const auto openFill = white.brighter (0.5f);
        auto& open = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 1));
        open.textColor = juce::Colour (0xff303030);
        open.borderTopColor = juce::Colour (0xffafafaf);
        open.borderBottomColor = juce::Colour (0xffafafaf);
        ThemeColours::setBackground (open, openFill);

        auto& disabled = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 2));
        disabled.textColor = juce::Colour (0xff999999);
        disabled.backgroundGradient = false;
        disabled.borderGradient = false;
        disabled.backgroundColor = juce::Colour (0xffeeeeee);
        disabled.borderColor = juce::Colour (0xffbbbbbb);
    }

    /** The colour and icon pickers share their box colours: white, lighter and
        outlined while open, flat grey when disabled. */
    template <typename Map>
    void buildPickerRecords (Map& map, juce::Colour white)
    {
        auto& normal = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 0));
        ThemeColours::setBackground (normal, white);

        auto& open = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 1));
        open.textColor = juce::Colour (0xff303030);
        ThemeColours::setBorder (open, juce::Colour (0xffafafaf));
        ThemeColours::setBackground (open, white.brighter (0.5f));

        auto& disabled = StyleMaps::resetToDefaults (StyleMaps::entry (map, 0, 2));
        disabled.textColor = juce::Colour (0xff999999);
        disabled.borderColor = juce::Colour (0xff717171);
        disabled.borderTopColor = juce::Colour (0xff717171);
        // The pickers' disabled fill is a dark 0xff555555, not the 0xffeeeeee of the selects, so
        // the two helpers cannot be merged without changing a look.
        ThemeColours::setBackground (disabled, juce::Colour (0xff555555));
    }
} // namespace

//==============================================================================
void Theme::initScrollbarStyles()
{
    for (int state = 0; state < 3; ++state)
        StyleMaps::resetToDefaults (StyleMaps::entry (scrollbarStyles, 0, state));

    // Tinting states 1 and 2 has to come before the copy loop, which hands these thumb colours on
    // to the wide and slim bars.
    StyleMaps::entry (scrollbarStyles, 0, 1).thumbColor = juce::Colour (0xffbbbbbb);
    StyleMaps::entry (scrollbarStyles, 0, 2).thumbColor = juce::Colour (0xff2289ba);

    for (int state = 0; state < 3; ++state)
    {
        const auto& base = StyleMaps::entry (scrollbarStyles, 0, state);

        auto& wide = StyleMaps::entry (scrollbarStyles, 1, state);
        wide = base;
        wide.thickness = 10.2f;
        wide.trackVisible = false;

        auto& slim = StyleMaps::entry (scrollbarStyles, 2, state);
        slim = base;
        slim.thickness = 8.5f;
        slim.trackVisible = false;
        slim.thumbRadius = 2.55f;
    }
}

void Theme::initSelectStyles()
{
    // The colour is passed by value: a later change to greys[15] shows only after this builder has
    // run again.
    buildSelectRecords (selectStyles, greys[15]);
}

void Theme::initTextFieldStyles()
{
    auto& normal = StyleMaps::resetToDefaults (StyleMaps::entry (textFieldStyles, 0, 0));
    normal.backgroundColor = greys[15];

    auto& disabled = StyleMaps::resetToDefaults (StyleMaps::entry (textFieldStyles, 0, 1));
    disabled.textColor = juce::Colour (0xff999999);
    disabled.backgroundColor = juce::Colour (0xffeeeeee);
    disabled.borderColor = juce::Colour (0xffbbbbbb);

    for (int state = 0; state < 2; ++state)
    {
        const auto& base = StyleMaps::entry (textFieldStyles, 0, state);

        // Variants 1 to 3 are frameless fields; 2 and 3 only change size and font.
        for (int variant = 1; variant <= 3; ++variant)
        {
            auto& field = StyleMaps::entry (textFieldStyles, variant, state);
            // State 1 is already greyed in base, so the frameless variants need no disabled
            // colours of their own; a colour changed in variant 0 reaches all of them.
            field = base;
            field.textInsetX = 0.0f;
            field.backgroundVisible = false;
            field.radius = 0.0f;
        }

        auto& small = StyleMaps::entry (textFieldStyles, 2, state);
        small.height = 16.49f;
        small.fontHeight = 11.9f;

        auto& large = StyleMaps::entry (textFieldStyles, 3, state);
        large.font = EmbeddedFonts::robotoMonoSemiBoldFont();
        large.height = 25.5f;
        large.fontHeight = 18.7f;
    }
}

void Theme::initColorGridStyles()
{
    // Nothing is added to the defaults, yet the reset is needed: it removes values that another
    // look may have left in the record.
    StyleMaps::resetToDefaults (StyleMaps::entry (colorGridStyles, 0));
}

void Theme::initColorPickerStyles()
{
    buildPickerRecords (colorPickerStyles, greys[15]);
    // The helper resets every record it fills, so the swatch colours have to be written after it.
    StyleMaps::entry (colorPickerStyles, 0, 1).swatchBorderColor = juce::Colour (0xff2289ba);
    StyleMaps::entry (colorPickerStyles, 0, 2).swatchBorderColor = juce::Colour (0xff717171);
}

void Theme::initIconGridStyles()
{
    const auto& base = StyleMaps::resetToDefaults (StyleMaps::entry (iconGridStyles, 0));

    auto& bare = StyleMaps::entry (iconGridStyles, 1);
    bare = base;
    bare.panelVisible = false;
}

void Theme::initIconGridFilterStyles()
{
    StyleMaps::resetToDefaults (StyleMaps::entry (iconGridFilterStyles, 0));
}

void Theme::initIconPickerStyles()
{
    buildPickerRecords (iconPickerStyles, greys[15]);
}

void Theme::initKnobStyles()
{
    auto& normal = StyleMaps::resetToDefaults (StyleMaps::entry (knobStyles, 0, 0));
    // Only the flat body colour follows the palette; the gradient ends stay at their defaults.
    normal.bodyColor = greys[15];

    // Disabled knobs are flat grey in every variant.
    auto applyDisabledLook = [] (KnobStyle& knob)
    {
        // arcTrackColor and tickColor are not touched, so a disabled knob keeps the default track
        // and tick colours.
        knob.shadowVisible = false;
        knob.bodyGradient = false;
        knob.borderGradient = false;
        knob.bodyColor = juce::Colour (0xffbbbbbb);
        knob.borderColor = juce::Colour (0xffeeeeee);
        knob.pointerColor = juce::Colour (0xff666666);
        knob.arcValueColor = juce::Colour (0xff999999);
        knob.textColor = juce::Colour (0xff999999);
        knob.indicatorColor = juce::Colour (0xff999999);
    };

    // This must precede the copy loop: the later colour blocks write state 0 only, so variants 1
    // to 3 get their whole disabled colouring from this record.
    applyDisabledLook (StyleMaps::resetToDefaults (StyleMaps::entry (knobStyles, 0, 1)));

    for (int state = 0; state < 2; ++state)
    {
        const auto& base = StyleMaps::entry (knobStyles, 0, state);
        for (int variant = 1; variant <= 3; ++variant)
        {
            auto& knob = StyleMaps::entry (knobStyles, variant, state);
            knob = base;
            knob.bodyGradient = false;
            knob.borderGradient = false;
        }
    }

    // Variant 1: flat dark grey knob.
    {
        auto& knob = StyleMaps::entry (knobStyles, 1, 0);
        knob.bodyColor = juce::Colour (0xff777777);
        knob.borderColor = juce::Colour (0xff717171);
        knob.pointerColor = juce::Colour (0xffcccccc);
        knob.arcValueColor = juce::Colour (0xff888888);
        knob.indicatorColor = juce::Colour (0xff777777);
    }

    // Variants 2 and 3: small, no outline, texts, ticks or shadow.
    for (int variant = 2; variant <= 3; ++variant)
    {
        for (int state = 0; state < 2; ++state)
        {
            auto& knob = StyleMaps::entry (knobStyles, variant, state);
            knob.shadowVisible = false;
            knob.textVisible = false;
            knob.ticksVisible = false;
            knob.topMarginPercent = 0.0f;
            knob.borderWidthPercent = 0.0f;
            knob.labelGapPercent = 0.0f;

            // Variant 3 keeps the arc setting and the pointer width of variant 0; variant 2 drops
            // the arc and sets the pointer width to 17.
            if (variant == 2)
            {
                knob.arcVisible = false;
                knob.size = 20.4f;
                knob.marginPercent = 0.0f;
                knob.pointerWidthPercent = 17.0f;
            }
            else
            {
                knob.size = 17.0f;
                knob.marginPercent = 17.0f;
            }
        }
    }

    {
        // No arc colour is set, since this variant hides the arc. The pale body takes a dark
        // pointer here; variant 3 reverses that.
        auto& knob = StyleMaps::entry (knobStyles, 2, 0);
        knob.bodyColor = juce::Colour (0xffbbbbbb);
        knob.borderColor = juce::Colour (0xff717171);
        knob.pointerColor = juce::Colour (0xff666666);
        knob.indicatorColor = juce::Colour (0xff777777);
    }

    {
        // These five colours equal those of variant 1, so the two enabled knobs differ only in
        // size, spacing, border width and hidden parts.
        auto& knob = StyleMaps::entry (knobStyles, 3, 0);
        knob.bodyColor = juce::Colour (0xff777777);
        knob.borderColor = juce::Colour (0xff717171);
        knob.pointerColor = juce::Colour (0xffcccccc);
        knob.arcValueColor = juce::Colour (0xff888888);
        knob.indicatorColor = juce::Colour (0xff777777);
    }
}

void Theme::initDialogStyles()
{
    // The dialog takes every value from its defaults, so unlike the dark dialog it does not read
    // the palette here.
    StyleMaps::resetToDefaults (StyleMaps::entry (dialogStyles, 0));
}

void Theme::initListStyles()
{
    const auto& base = StyleMaps::resetToDefaults (StyleMaps::entry (listStyles, 0));

    // The variants start equal to variant 0, and the lines below state only the differences.
    // Variant 3, for instance, is variant 2 plus buttonVariant 8 and no check icons, while variant
    // 4 makes the same two changes with the panel and padding of variant 0.
    for (int variant = 1; variant <= 4; ++variant)
        StyleMaps::entry (listStyles, variant) = base;

    StyleMaps::entry (listStyles, 1).panelVisible = false;

    StyleMaps::entry (listStyles, 2).panelVisible = false;
    StyleMaps::entry (listStyles, 2).padding = 1.7f;

    auto& compact = StyleMaps::entry (listStyles, 3);
    compact.panelVisible = false;
    compact.padding = 1.7f;
    compact.buttonVariant = 8;
    compact.checkIcons = false;

    auto& plainRows = StyleMaps::entry (listStyles, 4);
    plainRows.buttonVariant = 8;
    plainRows.checkIcons = false;
}

void Theme::initListScrollableStyles()
{
    const auto& base = StyleMaps::resetToDefaults (StyleMaps::entry (listScrollableStyles, 0));

    for (int variant = 1; variant <= 3; ++variant)
        StyleMaps::entry (listScrollableStyles, variant) = base;

    auto& tight = StyleMaps::entry (listScrollableStyles, 1);
    // listVariant is a number from initListStyles: 3 is the compact list, 1 the one that only
    // loses its panel. Reordering those variants changes which list the scrollable records show.
    tight.listVariant = 3;
    tight.scrollbarGap = 0.0f;

    auto& bare = StyleMaps::entry (listScrollableStyles, 2);
    bare.listVariant = 3;
    bare.scrollbarGap = 0.0f;
    bare.panelVariant = 5;
    bare.padding = 0.0f;

    auto& embedded = StyleMaps::entry (listScrollableStyles, 3);
    embedded.listVariant = 1;
    embedded.scrollbarGap = 0.0f;
    embedded.padding = 0.0f;
    // The outer panel is off and so, through listVariant 1, is the list's own, so whatever hosts
    // this variant has to supply a panel if one is wanted.
    embedded.panelVisible = false;
}

void Theme::initListFilterStyles()
{
    StyleMaps::resetToDefaults (StyleMaps::entry (listFilterStyles, 0));
}

void Theme::initSearchableSelectStyles()
{
    // Shares the select's helper, so a change to the box colours there reaches both widgets; they
    // match as long as both builders have run with the same greys[15].
    buildSelectRecords (searchableSelectStyles, greys[15]);
}

void Theme::initIconGridScrollableStyles()
{
    const auto& base = StyleMaps::resetToDefaults (StyleMaps::entry (iconGridScrollableStyles, 0));

    auto& bare = StyleMaps::entry (iconGridScrollableStyles, 1);
    bare = base;
    bare.padding = 0.0f;
    bare.panelVisible = false;
}

} // namespace zet
