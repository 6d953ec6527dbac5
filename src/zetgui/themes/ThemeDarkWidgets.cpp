/*
 * Gives the theme's scrollbar, select, text field, picker, icon grid, knob and dialog records
 * their dark values. Records are reached through StyleMaps::entry by variant and, for widgets that
 * have them, by state; it hands back a reference, so a write lands in the theme's own map. A
 * builder typically fills variant 0 with the normal look for its states, overwrites what differs
 * in the later states, and then copies the finished variant 0 into the other variants before
 * adjusting them. That order matters, because a whole-record copy replaces anything written to the
 * target earlier.
 */
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/StyleMaps.h"
#include "zetgui/themes/ThemeColours.h"

#include "resources/EmbeddedFonts.h"

// The dark look of every widget kind after panels, spinner and buttons. Each
// builder first resets its records to the defaults and then writes every
// field, so running it again restores them; only the dialog reads the
// palette (backgroundColor, as it is when the builder runs).

namespace zet
{
namespace
{
    /** The dark drop-down box shared by the Select, SearchableSelect,
        ColorPicker and IconPicker records (same field names, their own
        left padding). The name is left as the record's default. */
    template <typename Record>
    void writeDarkDropDownBox (Record& s, float paddingLeft)
    {
        // The callers reset the record before handing it in, so a field not named here holds its
        // default. The same values go into all three states; the callers then overwrite what
        // states 1 and 2 show differently.
        s.bold = false;
        s.height = 21.25f;
        s.paddingLeft = paddingLeft;
        s.paddingRight = 3.4f;
        s.iconGap = 6.8f;
        s.fontHeight = 13.17f;
        s.iconSize = 13.6f;
        s.backgroundVisible = true;
        s.borderVisible = true;
        s.backgroundGradient = true;
        s.borderGradient = true;
        s.underlined = false;
        s.borderWidth = 0.42f;
        s.radius = 5.1f;
        s.justification = juce::Justification::left;
        s.textColor = juce::Colour (0xffe0e0e0);
        ThemeColours::setBackground (s, juce::Colour (0xff646465));
        ThemeColours::setBorder (s, juce::Colour (0xff888888), juce::Colour (0xff9b9b9b), juce::Colour (0xff717171));
    }

    /** The dark disabled knob: flat, shadowless, greyed out. */
    void writeDarkDisabledKnob (Theme::KnobStyle& k)
    {
        // With both gradients off, the flat bodyColor and borderColor carry the look. The gradient
        // end colours are not written, so a disabled knob still holds the enabled 0xff979798 and
        // 0xff5a5a5b; switching bodyGradient back on means setting those too.
        k.bodyGradient = false;
        k.borderGradient = false;
        k.shadowVisible = false;
        k.bodyColor = juce::Colour (0xff555555);
        k.borderColor = juce::Colour (0xff444444);
        k.pointerColor = juce::Colour (0xff888888);
        k.arcTrackColor = juce::Colour (0xff555555);
        k.arcValueColor = juce::Colour (0xff777777);
        k.tickColor = juce::Colour (0xff666666);
        k.textColor = juce::Colour (0xff999999);
        k.indicatorColor = juce::Colour (0xff999999);
    }

    /** The small knobs' colours; the disabled ones are lighter than the enabled ones. */
    void writeDarkSmallKnobColours (Theme::KnobStyle& k, bool disabled)
    {
        // Body and pointer swap roles between the states: enabled is a 0xffcccccc pointer on
        // 0xff777777, disabled a 0xff666666 pointer on 0xffbbbbbb. Change the two together, or the
        // pointer may fade into the body.
        k.bodyColor = juce::Colour (disabled ? 0xffbbbbbb : 0xff777777);
        k.borderColor = juce::Colour (disabled ? 0xffeeeeee : 0xff717171);
        k.pointerColor = juce::Colour (disabled ? 0xff666666 : 0xffcccccc);
        k.arcTrackColor = juce::Colour (0xffbbbbbb);
        k.arcValueColor = juce::Colour (disabled ? 0xff999999 : 0xff888888);
        k.tickColor = juce::Colour (0xff999999);
        k.textColor = juce::Colour (disabled ? 0xff999999 : 0xff777777);
        k.indicatorColor = juce::Colour (disabled ? 0xff999999 : 0xff777777);
    }
} // namespace

//==============================================================================
void Theme::initDarkScrollbarStyles()
{
    for (int state = 0; state < 3; ++state)
    {
        // The reference points at the stored record, and the reset brings back the default of any
        // field the lines below leave out, so a value from a previously applied look cannot
        // linger.
        auto& bar = StyleMaps::resetToDefaults (StyleMaps::entry (scrollbarStyles, 0, state));
        bar.thickness = 7.65f;
        bar.trackVisible = true;
        bar.trackBorderWidth = 0.0f;
        bar.trackRadius = 4.25f;
        bar.trackColor = juce::Colour (0xff313234);
        bar.trackBorderColor = juce::Colour (0xff313234);
        bar.thumbColor = juce::Colour (0xff666666);
        bar.thumbBorderColor = juce::Colour (0xff777777);
        bar.thumbBorderWidth = 0.0f;
        bar.thumbRadius = 4.25f;
        bar.thumbInset = 0.0f;
    }

    // State 1 changes only the thumb; thickness, track and radius stay as the loop wrote them.
    // This has to come before the copy loop below, or the wide and slim bars would take the plain
    // thumb colours.
    auto& over = StyleMaps::entry (scrollbarStyles, 0, 1);
    over.thumbColor = juce::Colour (0xff7f7f7f);
    over.thumbBorderColor = juce::Colour (0xff8d8d8d);

    // The held thumb keeps the normal border colour.
    StyleMaps::entry (scrollbarStyles, 0, 2).thumbColor = juce::Colour (0xff81cdf4);

    // Variants 1 and 2 are built from variant 0 state by state, so they inherit the state colours.
    // The slim held bar (2, 2), for example, ends with thumb 0xff81cdf4 from (0, 2), thickness 8.5
    // and thumb radius 2.55.
    for (int state = 0; state < 3; ++state)
    {
        // This reference stays in use while entry is called for other variants, so the container
        // behind the map must not move its records when one is added.
        const auto& base = StyleMaps::entry (scrollbarStyles, 0, state);

        auto& wide = StyleMaps::entry (scrollbarStyles, 1, state);
        wide = base;
        wide.trackVisible = false;
        wide.thumbInset = 0.0f;
        wide.thickness = 10.2f;

        auto& slim = StyleMaps::entry (scrollbarStyles, 2, state);
        slim = base;
        slim.trackVisible = false;
        slim.thumbInset = 0.0f;
        slim.thickness = 8.5f;
        slim.thumbRadius = 2.55f;
    }
}

void Theme::initDarkSelectStyles()
{
    for (int state = 0; state < 3; ++state)
        writeDarkDropDownBox (StyleMaps::resetToDefaults (StyleMaps::entry (selectStyles, 0, state)), 10.2f);

    auto& hover = StyleMaps::entry (selectStyles, 0, 1);
    hover.textColor = juce::Colour (0xffeaeaea);
    ThemeColours::setBackground (hover, juce::Colour (0xff6b6b6c));
    ThemeColours::setBorder (hover, juce::Colour (0xff888888), juce::Colour (0xffafafaf), juce::Colour (0xffafafaf));

    auto& disabled = StyleMaps::entry (selectStyles, 0, 2);
    // The gradients go off here, so borderColor is written on its own and the gradient ends of the
    // border stay as the shared box set them.
    disabled.backgroundGradient = false;
    disabled.borderGradient = false;
    disabled.textColor = juce::Colour (0xff999999);
    disabled.borderColor = juce::Colour (0xffbbbbbb);
    ThemeColours::setBackground (disabled, juce::Colour (0xff555555));
}

void Theme::initDarkSearchableSelectStyles()
{
    for (int state = 0; state < 3; ++state)
        writeDarkDropDownBox (StyleMaps::resetToDefaults (StyleMaps::entry (searchableSelectStyles, 0, state)), 10.2f);

    // Unlike the select, opening lightens the box and darkens the text: dark
    // enough for 3:1 on the light box (0xff959595 gave 1.03:1).
    auto& hover = StyleMaps::entry (searchableSelectStyles, 0, 1);
    // By the same contrast measure this pair comes to about 3.03:1, which leaves almost no room: a
    // lighter text or a darker box drops it under 3:1.
    hover.textColor = juce::Colour (0xff4a4a4a);
    ThemeColours::setBackground (hover, juce::Colour (0xff979798));
    ThemeColours::setBorder (hover, juce::Colour (0xffafafaf));

    // A light disabled box; the unused gradient colours stay the common ones.
    auto& disabled = StyleMaps::entry (searchableSelectStyles, 0, 2);
    disabled.backgroundGradient = false;
    disabled.borderGradient = false;
    disabled.textColor = juce::Colour (0xff999999);
    disabled.backgroundColor = juce::Colour (0xffeeeeee);
    disabled.borderColor = juce::Colour (0xffbbbbbb);
}

void Theme::initDarkTextFieldStyles()
{
    // A text field has two states, 0 for normal and 1 for disabled, where the boxes above have
    // three.
    for (int state = 0; state < 2; ++state)
    {
        auto& field = StyleMaps::resetToDefaults (StyleMaps::entry (textFieldStyles, 0, state));
        field.font = EmbeddedFonts::robotoMonoRegularFont();
        field.horizontalScale = 1.0f;
        field.extraKerning = 0.0f;
        field.height = 21.25f;
        field.textInsetX = 0.85f;
        field.textInsetY = -3.4f;
        field.textExtraHeight = 0.0f;
        field.fontHeight = 15.3f;
        field.backgroundVisible = true;
        field.spareFlag = true;
        field.borderWidth = 0.42f;
        field.radius = 5.1f;
        field.justification = juce::Justification::left;
        field.textColor = juce::Colour (0xffe0e0e0);
        field.backgroundColor = juce::Colour (0xff646465);
        field.highlightedTextColor = juce::Colour (0xffffffff);
        field.highlightColor = juce::Colour (0xff568cbe);
        field.borderColor = juce::Colour (0xff888888);
        field.caretColor = juce::Colour (0xff81cdf4);
        field.spareColor = juce::Colour (0xffcccccc);
    }

    // Only colours differ when disabled, so the metrics from the loop stay. The frameless variants
    // are copied from this record further down, so it has to be finished first.
    auto& disabled = StyleMaps::entry (textFieldStyles, 0, 1);
    disabled.textColor = juce::Colour (0xff999999);
    disabled.backgroundColor = juce::Colour (0xff555555);
    disabled.borderColor = juce::Colour (0xffbbbbbb);
    disabled.caretColor = juce::Colour (0xff81cdf4);

    // Variants 1 to 3 are frameless; 2 and 3 also change the text size.
    for (int state = 0; state < 2; ++state)
    {
        const bool isDisabled = state == 1;
        const auto& base = StyleMaps::entry (textFieldStyles, 0, state);

        for (int variant = 1; variant <= 3; ++variant)
        {
            auto& field = StyleMaps::entry (textFieldStyles, variant, state);
            // The copy brings the font, height and font height along, which is why variant 1 needs
            // no size of its own and variants 2 and 3 set theirs afterwards.
            field = base;
            field.backgroundVisible = false;
            field.textInsetX = 0.0f;
            field.radius = 0.0f;
            // Text and caret are set again here to the values variant 0 already has. A new text
            // colour in variant 0 therefore does not reach variants 1 to 3 until this line changes
            // as well.
            field.textColor = juce::Colour (isDisabled ? 0xff999999 : 0xffe0e0e0);
            field.caretColor = juce::Colour (0xff81cdf4);
        }

        // Variant 1 keeps the normal border colour when disabled.
        auto& plain = StyleMaps::entry (textFieldStyles, 1, state);
        plain.backgroundColor = juce::Colour (isDisabled ? 0xff555555 : 0xff646465);
        plain.borderColor = juce::Colour (0xff888888);

        auto& smallField = StyleMaps::entry (textFieldStyles, 2, state);
        // Height and font size move together: 16.49 for 11.9 here, 25.5 for 18.7 in variant 3,
        // against 21.25 for 15.3 in variant 0. Change them in pairs so the text keeps its room.
        smallField.fontHeight = 11.9f;
        smallField.height = 16.49f;

        auto& large = StyleMaps::entry (textFieldStyles, 3, state);
        large.fontHeight = 18.7f;
        large.height = 25.5f;
        large.font = EmbeddedFonts::robotoMonoSemiBoldFont();
    }
}

void Theme::initDarkColorPickerStyles()
{
    for (int state = 0; state < 3; ++state)
    {
        auto& picker = StyleMaps::resetToDefaults (StyleMaps::entry (colorPickerStyles, 0, state));
        // The reset has to stay ahead of this call, or it would wipe the box values. The helper
        // knows only the fields the drop-down records share, so the swatch fields are filled here.
        writeDarkDropDownBox (picker, 6.8f);
        picker.swatchWidth = 25.5f;
        picker.swatchHeight = 13.6f;
        picker.swatchGap = 6.8f;
        picker.swatchRadius = 2.55f;
        picker.swatchBorderWidth = 0.0f;
        picker.swatchBorderColor = juce::Colour (0xff888888);
    }

    auto& hover = StyleMaps::entry (colorPickerStyles, 0, 1);
    ThemeColours::setBackground (hover, juce::Colour (0xff6b6b6c));
    ThemeColours::setBorder (hover, juce::Colour (0xff9b9b9b), juce::Colour (0xff9b9b9b), juce::Colour (0xff717171));
    hover.textColor = juce::Colour (0xffeaeaea);
    hover.swatchBorderColor = juce::Colour (0xff81cdf4);

    // Disabled keeps the gradients on; their colours equal the flat fill.
    auto& disabled = StyleMaps::entry (colorPickerStyles, 0, 2);
    ThemeColours::setBackground (disabled, juce::Colour (0xff555555));
    ThemeColours::setBorder (disabled, juce::Colour (0xff717171));
    disabled.textColor = juce::Colour (0xff999999);
    disabled.swatchBorderColor = juce::Colour (0xff717171);
}

void Theme::initDarkIconGridStyles()
{
    auto& base = StyleMaps::resetToDefaults (StyleMaps::entry (iconGridStyles, 0));
    base.panelVariant = 0;
    base.columns = 6;
    base.cellSize = 27.2f;
    base.gap = 5.1f;
    base.padding = 6.8f;
    base.selectionInset = 1.7f;
    base.panelVisible = true;
    base.spareFlag = false;
    base.iconColor = juce::Colour (0xffe0e0e0);
    // The selected cell is inverted: a dark icon on the light blue selection, where the other
    // icons are light. Change this colour and selectionColor together so the selected icon stays
    // readable.
    base.selectedIconColor = juce::Colour (0xff313234);
    base.selectionColor = juce::Colour (0xff81cdf4);

    // The grid inside the icon picker's popup: the popup paints the panel.
    auto& bare = StyleMaps::entry (iconGridStyles, 1);
    // Everything except the panel flag comes from variant 0, so cell size, gap and padding stay
    // equal in both variants, and a change above reaches the popup grid too.
    bare = base;
    bare.panelVisible = false;
}

void Theme::initDarkIconGridFilterStyles()
{
    auto& filter = StyleMaps::resetToDefaults (StyleMaps::entry (iconGridFilterStyles, 0));
    // Refers by number to the grid variant without its own panel, set up in
    // initDarkIconGridStyles. Only the number is stored, so the two builders may run in either
    // order, but renumbering the grid variants means changing this as well.
    filter.iconGridVariant = 1;
    filter.panelVariant = 0;
    filter.margin = 3.4f;
    filter.scrollbarGap = 1.7f;
    filter.spareFlag = true;
    filter.searchGap = 1.7f;
    filter.iconInset = 3.4f;
    filter.searchFieldColor = juce::Colour (0xff555555);
    filter.searchIconColor = juce::Colour (0xff959595);
}

void Theme::initDarkIconPickerStyles()
{
    for (int state = 0; state < 3; ++state)
    {
        auto& picker = StyleMaps::resetToDefaults (StyleMaps::entry (iconPickerStyles, 0, state));
        writeDarkDropDownBox (picker, 6.8f);
        picker.popupWidth = 187.0f;
        picker.previewSize = 18.7f;
        picker.previewGap = 6.8f;
        picker.previewRadius = 2.55f;
        picker.previewBorderWidth = 0.0f;
        picker.previewBorderColor = juce::Colour (0xff000000);
    }

    // Text, fill and border in states 1 and 2 repeat the colour picker's values literally. The two
    // pickers look alike only as long as both builders are edited together.
    auto& hover = StyleMaps::entry (iconPickerStyles, 0, 1);
    hover.textColor = juce::Colour (0xffeaeaea);
    ThemeColours::setBackground (hover, juce::Colour (0xff6b6b6c));
    ThemeColours::setBorder (hover, juce::Colour (0xff9b9b9b), juce::Colour (0xff9b9b9b), juce::Colour (0xff717171));

    auto& disabled = StyleMaps::entry (iconPickerStyles, 0, 2);
    disabled.textColor = juce::Colour (0xff999999);
    ThemeColours::setBackground (disabled, juce::Colour (0xff555555));
    ThemeColours::setBorder (disabled, juce::Colour (0xff717171));
}

void Theme::initDarkKnobStyles()
{
    // Both states first receive the complete enabled look; the disabled record is then greyed over
    // it. Its sizes and percentages stay equal to the enabled ones, so a knob does not change its
    // proportions when it is disabled.
    for (int state = 0; state < 2; ++state)
    {
        auto& knob = StyleMaps::resetToDefaults (StyleMaps::entry (knobStyles, 0, state));
        knob.pointerShape = "RoundedDash";
        knob.shadowVisible = true;
        knob.textVisible = true;
        knob.arcVisible = true;
        knob.ticksVisible = true;
        knob.size = 25.5f;
        knob.marginPercent = 68.0f;
        knob.topMarginPercent = 10.2f;
        knob.bodyGradient = true;
        knob.borderGradient = true;
        knob.borderWidthPercent = 4.25f;
        knob.pointerDistancePercent = 51.0f;
        knob.pointerWidthPercent = 8.5f;
        knob.pointerLengthPercent = 29.75f;
        knob.labelHeightFactor = 10.2f;
        knob.labelGapPercent = 8.5f;
        knob.valueHeightFactor = 11.9f;
        knob.indicatorSizePercent = 8.5f;
        knob.bodyColor = juce::Colour (0xff646465);
        knob.bodyTopColor = juce::Colour (0xff979798);
        knob.bodyBottomColor = juce::Colour (0xff5a5a5b);
        knob.borderColor = juce::Colour (0xff888888);
        knob.borderTopColor = juce::Colour (0xffcccccc);
        knob.borderBottomColor = juce::Colour (0xff111111);
        knob.pointerColor = juce::Colour (0xff81cdf4);
        knob.arcTrackColor = juce::Colour (0xff777777);
        knob.arcValueColor = juce::Colour (0xff81cdf4);
        knob.tickColor = juce::Colour (0xff999999);
        knob.textColor = juce::Colour (0xffbbbbbb);
        knob.indicatorColor = juce::Colour (0xff81cdf4);
    }

    writeDarkDisabledKnob (StyleMaps::entry (knobStyles, 0, 1));

    for (int state = 0; state < 2; ++state)
    {
        const bool isDisabled = state == 1;
        const auto& base = StyleMaps::entry (knobStyles, 0, state);

        // Variant 1: flat light grey body; disabled it looks like variant 0.
        auto& flat = StyleMaps::entry (knobStyles, 1, state);
        flat = base;
        flat.bodyColor = juce::Colour (0xffaaaaaa);
        flat.borderColor = juce::Colour (0xff717171);
        flat.pointerColor = juce::Colour (0xff444444);
        flat.arcTrackColor = juce::Colour (0xff777777);
        flat.arcValueColor = juce::Colour (0xff999999);
        flat.tickColor = juce::Colour (0xff999999);
        flat.textColor = juce::Colour (0xffbbbbbb);
        flat.indicatorColor = juce::Colour (0xffbbbbbb);
        flat.bodyGradient = false;
        flat.borderGradient = false;

        // The assignments above have just put the enabled colours over the copied disabled ones.
        // Without this second pass a disabled variant 1 would keep, for example, the body
        // 0xffaaaaaa instead of 0xff555555.
        if (isDisabled)
            writeDarkDisabledKnob (flat);

        // Variant 2: small plain knob, no arc, text, ticks or shadow.
        auto& smallKnob = StyleMaps::entry (knobStyles, 2, state);
        smallKnob = base;
        smallKnob.shadowVisible = false;
        smallKnob.textVisible = false;
        smallKnob.arcVisible = false;
        smallKnob.ticksVisible = false;
        smallKnob.bodyGradient = false;
        smallKnob.borderGradient = false;
        // Twice the 8.5 of variant 0. Variant 3 does not get this value, since it is copied from
        // variant 0 and not from this knob.
        smallKnob.pointerWidthPercent = 17.0f;
        smallKnob.size = 20.4f;
        smallKnob.marginPercent = 0.0f;
        smallKnob.topMarginPercent = 0.0f;
        smallKnob.borderWidthPercent = 0.0f;
        smallKnob.labelGapPercent = 0.0f;
        // Called after the copy because the copied record carries variant 0's colours for the
        // state. All eight flat colours are replaced, the arc colours included, although this
        // variant hides the arc.
        writeDarkSmallKnobColours (smallKnob, isDisabled);

        // Variant 3: smaller still, with the arc.
        auto& tiny = StyleMaps::entry (knobStyles, 3, state);
        tiny = base;
        tiny.shadowVisible = false;
        tiny.textVisible = false;
        tiny.ticksVisible = false;
        tiny.arcVisible = true;
        tiny.bodyGradient = false;
        tiny.borderGradient = false;
        tiny.size = 17.0f;
        tiny.marginPercent = 17.0f;
        tiny.topMarginPercent = 0.0f;
        tiny.borderWidthPercent = 0.0f;
        tiny.labelGapPercent = 0.0f;
        writeDarkSmallKnobColours (tiny, isDisabled);
    }
}

void Theme::initDarkDialogStyles()
{
    auto& dialog = StyleMaps::resetToDefaults (StyleMaps::entry (dialogStyles, 0));
    dialog.borderWidth = 1.06f;
    dialog.radius = 5.1f;
    dialog.titleFont = EmbeddedFonts::latoBoldFont();
    dialog.titleFontHeight = 15.3f;
    dialog.titleVisible = true;
    dialog.footerVisible = false;
    dialog.titleHeight = 25.5f;
    dialog.footerHeight = 34.0f;
    dialog.defaultWidth = 170.0f;
    dialog.defaultHeight = 85.0f;
    dialog.alertWidth = 297.5f;
    dialog.alertHeight = 153.0f;
    dialog.alertButtonWidth = 76.5f;
    dialog.margin = 8.5f;
    dialog.spareSize = 10.2f;
    dialog.titleGradient = true;

    // A copy of the palette colour as it is now: later palette changes do not
    // reach the dialog.
    dialog.backgroundColor = backgroundColor;
    dialog.borderColor = juce::Colour (0xff777777);
    dialog.titleBarColor = juce::Colour (0xff3e3e3e);
    dialog.titleBarTopColor = juce::Colour (0xff434343);
    dialog.titleBarBottomColor = juce::Colour (0xff373737);
    // Also follows the palette, so the palette has to be set before this builder runs, and the
    // builder run again after a palette change. The literal colours around it do not adapt to a
    // different backgroundColor.
    dialog.spareColor = backgroundColor;
    dialog.titleColor = juce::Colour (0xffe0e0e0);
    dialog.separatorColor = juce::Colour (0xff000000);
    // The leading 0x40 is the alpha: 64 of 255, about a quarter, so the black dims what lies below
    // it and does not hide it.
    dialog.overlayColor = juce::Colour (0x40000000);
}

} // namespace zet
