#include "Theme.h"

#include "resources/EmbeddedFonts.h"

// The library's default (light-look) widget styles. Every builder rewrites its
// records in full (defaults first, then its own values), so running it again on
// a theme restores them; theme fields are read at the moment a builder runs,
// which is what lets the built-in themes re-run builders after their palette.

namespace zet
{
namespace
{
    /** Look-up-or-insert in one map level, whatever the map's key type. */
    template <typename Map>
    typename Map::mapped_type& entry (Map& map, int key)
    {
        return map[static_cast<typename Map::key_type> (key)];
    }

    /** Look-up-or-insert in a two-level (variant, state) map. */
    template <typename Map>
    auto& entry (Map& map, int variant, int state)
    {
        return entry (entry (map, variant), state);
    }

    /** Resets a record to its defaults (move from a fresh one, as the records
        are meant to be stored) and returns it for the builder's own values. */
    template <typename Style>
    Style& resetToDefaults (Style& record)
    {
        record = Style();
        return record;
    }

    /** Select and SearchableSelect share their fields and their default values. */
    template <typename Map>
    void buildSelectRecords (Map& map, juce::Colour white)
    {
        auto& normal = resetToDefaults (entry (map, 0, 0));
        normal.backgroundColor = white;
        normal.backgroundTopColor = white;
        normal.backgroundBottomColor = white;

        const auto openFill = white.brighter (0.5f);
        auto& open = resetToDefaults (entry (map, 0, 1));
        open.textColor = juce::Colour (0xff303030);
        open.borderTopColor = juce::Colour (0xffafafaf);
        open.borderBottomColor = juce::Colour (0xffafafaf);
        open.backgroundColor = openFill;
        open.backgroundTopColor = openFill;
        open.backgroundBottomColor = openFill;

        auto& disabled = resetToDefaults (entry (map, 0, 2));
        disabled.textColor = juce::Colour (0xff999999);
        disabled.backgroundGradient = false;
        disabled.borderGradient = false;
        disabled.backgroundColor = juce::Colour (0xffeeeeee);
        disabled.borderColor = juce::Colour (0xffbbbbbb);
    }
} // namespace

//==============================================================================
void Theme::initScrollbarStyles()
{
    for (int state = 0; state < 3; ++state)
        resetToDefaults (entry (scrollbarStyles, 0, state));

    entry (scrollbarStyles, 0, 1).thumbColor = juce::Colour (0xffbbbbbb);
    entry (scrollbarStyles, 0, 2).thumbColor = juce::Colour (0xff2289ba);

    for (int state = 0; state < 3; ++state)
    {
        const auto& base = entry (scrollbarStyles, 0, state);

        auto& wide = entry (scrollbarStyles, 1, state);
        wide = base;
        wide.thickness = 10.2f;
        wide.trackVisible = false;

        auto& slim = entry (scrollbarStyles, 2, state);
        slim = base;
        slim.thickness = 8.5f;
        slim.trackVisible = false;
        slim.thumbRadius = 2.55f;
    }
}

void Theme::initSelectStyles()
{
    buildSelectRecords (selectStyles, greys[15]);
}

void Theme::initTextFieldStyles()
{
    auto& normal = resetToDefaults (entry (textFieldStyles, 0, 0));
    normal.backgroundColor = greys[15];

    auto& disabled = resetToDefaults (entry (textFieldStyles, 0, 1));
    disabled.textColor = juce::Colour (0xff999999);
    disabled.backgroundColor = juce::Colour (0xffeeeeee);
    disabled.borderColor = juce::Colour (0xffbbbbbb);

    for (int state = 0; state < 2; ++state)
    {
        const auto& base = entry (textFieldStyles, 0, state);

        // Variants 1 to 3 are frameless fields; 2 and 3 only change size and font.
        for (int variant = 1; variant <= 3; ++variant)
        {
            auto& field = entry (textFieldStyles, variant, state);
            field = base;
            field.textInsetX = 0.0f;
            field.backgroundVisible = false;
            field.radius = 0.0f;
        }

        auto& small = entry (textFieldStyles, 2, state);
        small.height = 16.49f;
        small.fontHeight = 11.9f;

        auto& large = entry (textFieldStyles, 3, state);
        large.font = EmbeddedFonts::robotoMonoSemiBoldFont();
        large.height = 25.5f;
        large.fontHeight = 18.7f;
    }
}

void Theme::initColorGridStyles()
{
    resetToDefaults (entry (colorGridStyles, 0));
}

void Theme::initColorPickerStyles()
{
    const auto white = greys[15];
    auto& normal = resetToDefaults (entry (colorPickerStyles, 0, 0));
    normal.backgroundColor = white;
    normal.backgroundTopColor = white;
    normal.backgroundBottomColor = white;

    const auto openFill = white.brighter (0.5f);
    auto& open = resetToDefaults (entry (colorPickerStyles, 0, 1));
    open.borderColor = juce::Colour (0xffafafaf);
    open.borderTopColor = juce::Colour (0xffafafaf);
    open.borderBottomColor = juce::Colour (0xffafafaf);
    open.textColor = juce::Colour (0xff303030);
    open.swatchBorderColor = juce::Colour (0xff2289ba);
    open.backgroundColor = openFill;
    open.backgroundTopColor = openFill;
    open.backgroundBottomColor = openFill;

    auto& disabled = resetToDefaults (entry (colorPickerStyles, 0, 2));
    disabled.backgroundColor = juce::Colour (0xff555555);
    disabled.backgroundTopColor = juce::Colour (0xff555555);
    disabled.backgroundBottomColor = juce::Colour (0xff555555);
    disabled.borderColor = juce::Colour (0xff717171);
    disabled.borderTopColor = juce::Colour (0xff717171);
    disabled.textColor = juce::Colour (0xff999999);
    disabled.swatchBorderColor = juce::Colour (0xff717171);
}

void Theme::initIconGridStyles()
{
    const auto& base = resetToDefaults (entry (iconGridStyles, 0));

    auto& bare = entry (iconGridStyles, 1);
    bare = base;
    bare.panelVisible = false;
}

void Theme::initIconGridFilterStyles()
{
    resetToDefaults (entry (iconGridFilterStyles, 0));
}

void Theme::initIconPickerStyles()
{
    const auto white = greys[15];
    auto& normal = resetToDefaults (entry (iconPickerStyles, 0, 0));
    normal.backgroundColor = white;
    normal.backgroundTopColor = white;
    normal.backgroundBottomColor = white;

    const auto openFill = white.brighter (0.5f);
    auto& open = resetToDefaults (entry (iconPickerStyles, 0, 1));
    open.textColor = juce::Colour (0xff303030);
    open.borderColor = juce::Colour (0xffafafaf);
    open.borderTopColor = juce::Colour (0xffafafaf);
    open.borderBottomColor = juce::Colour (0xffafafaf);
    open.backgroundColor = openFill;
    open.backgroundTopColor = openFill;
    open.backgroundBottomColor = openFill;

    auto& disabled = resetToDefaults (entry (iconPickerStyles, 0, 2));
    disabled.textColor = juce::Colour (0xff999999);
    disabled.borderColor = juce::Colour (0xff717171);
    disabled.borderTopColor = juce::Colour (0xff717171);
    disabled.backgroundColor = juce::Colour (0xff555555);
    disabled.backgroundTopColor = juce::Colour (0xff555555);
    disabled.backgroundBottomColor = juce::Colour (0xff555555);
}

void Theme::initKnobStyles()
{
    auto& normal = resetToDefaults (entry (knobStyles, 0, 0));
    normal.bodyColor = greys[15];

    // Disabled knobs are flat grey in every variant.
    auto applyDisabledLook = [] (KnobStyle& knob)
    {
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

    applyDisabledLook (resetToDefaults (entry (knobStyles, 0, 1)));

    for (int state = 0; state < 2; ++state)
    {
        const auto& base = entry (knobStyles, 0, state);
        for (int variant = 1; variant <= 3; ++variant)
        {
            auto& knob = entry (knobStyles, variant, state);
            knob = base;
            knob.bodyGradient = false;
            knob.borderGradient = false;
        }
    }

    // Variant 1: flat dark grey knob.
    {
        auto& knob = entry (knobStyles, 1, 0);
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
            auto& knob = entry (knobStyles, variant, state);
            knob.shadowVisible = false;
            knob.textVisible = false;
            knob.ticksVisible = false;
            knob.topMarginPercent = 0.0f;
            knob.borderWidthPercent = 0.0f;
            knob.labelGapPercent = 0.0f;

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
        auto& knob = entry (knobStyles, 2, 0);
        knob.bodyColor = juce::Colour (0xffbbbbbb);
        knob.borderColor = juce::Colour (0xff717171);
        knob.pointerColor = juce::Colour (0xff666666);
        knob.indicatorColor = juce::Colour (0xff777777);
    }

    {
        auto& knob = entry (knobStyles, 3, 0);
        knob.bodyColor = juce::Colour (0xff777777);
        knob.borderColor = juce::Colour (0xff717171);
        knob.pointerColor = juce::Colour (0xffcccccc);
        knob.arcValueColor = juce::Colour (0xff888888);
        knob.indicatorColor = juce::Colour (0xff777777);
    }
}

void Theme::initDialogStyles()
{
    resetToDefaults (entry (dialogStyles, 0));
}

void Theme::initListStyles()
{
    const auto& base = resetToDefaults (entry (listStyles, 0));

    for (int variant = 1; variant <= 4; ++variant)
        entry (listStyles, variant) = base;

    entry (listStyles, 1).panelVisible = false;

    entry (listStyles, 2).panelVisible = false;
    entry (listStyles, 2).padding = 1.7f;

    auto& compact = entry (listStyles, 3);
    compact.panelVisible = false;
    compact.padding = 1.7f;
    compact.buttonVariant = 8;
    compact.checkIcons = false;

    auto& plainRows = entry (listStyles, 4);
    plainRows.buttonVariant = 8;
    plainRows.checkIcons = false;
}

void Theme::initListScrollableStyles()
{
    const auto& base = resetToDefaults (entry (listScrollableStyles, 0));

    for (int variant = 1; variant <= 3; ++variant)
        entry (listScrollableStyles, variant) = base;

    auto& tight = entry (listScrollableStyles, 1);
    tight.listVariant = 3;
    tight.scrollbarGap = 0.0f;

    auto& bare = entry (listScrollableStyles, 2);
    bare.listVariant = 3;
    bare.scrollbarGap = 0.0f;
    bare.panelVariant = 5;
    bare.padding = 0.0f;

    auto& embedded = entry (listScrollableStyles, 3);
    embedded.listVariant = 1;
    embedded.scrollbarGap = 0.0f;
    embedded.padding = 0.0f;
    embedded.panelVisible = false;
}

void Theme::initListFilterStyles()
{
    resetToDefaults (entry (listFilterStyles, 0));
}

void Theme::initSearchableSelectStyles()
{
    buildSelectRecords (searchableSelectStyles, greys[15]);
}

void Theme::initIconGridScrollableStyles()
{
    const auto& base = resetToDefaults (entry (iconGridScrollableStyles, 0));

    auto& bare = entry (iconGridScrollableStyles, 1);
    bare = base;
    bare.padding = 0.0f;
    bare.panelVisible = false;
}

} // namespace zet
