#include "zetgui/themes/Theme.h"
#include "zetgui/themes/ButtonShapes.h"
#include "zetgui/themes/StyleMaps.h"
#include "zetgui/themes/ThemeColours.h"

// The default look of all Button variants in all five states. Variant 0 is
// built first; every other variant starts from variant 0's record of the same
// state, takes its shared change sets, its own all-state values and then its
// per-state values. Colours derived from the accent are computed from the
// theme's accentColor when the builder runs; every other colour is a constant
// of the default look (the derivation is noted beside it).

namespace zet
{
namespace
{
    using Style = Theme::ButtonStyle;
    using Colour = juce::Colour;

    constexpr int numStates = 5;
    constexpr int lastVariant = 28;

    enum State
    {
        normal = 0,
        hover = 1,
        pressed = 2,
        disabled = 3,
        selected = 4
    };

    constexpr int justifyCentred = juce::Justification::centred;  // 36

    // Colours darkened from the one named beside each, keeping its hue, to
    // read at 3:1 on the background (0xffd9d9da) and a lane head's
    // (0xfff2f2f2), as their originals did not.
    const Colour accentText { 0xff2183b2 }; // 0xff2289ba, 2.78:1
    const Colour tagText { 0xff7b7b7b }; // 0xffbbbbbb, 1.36:1
    const Colour soloText { 0xff298b52 }; // 0xff38c071, 1.66:1
    const Colour muteText { 0xffe23c3c }; // 0xffe34646, 2.85:1
    const Colour dimIconText { 0xff7c7a7a }; // 0xffa4a3a3, 1.78:1

    //==============================================================================
    // Change sets shared by several variants.

    void applyRow (Style& s)
    {
        ButtonShapes::row (s);
        s.boldWhenSelected = true;
    }

    void applyTag (Style& s)
    {
        ButtonShapes::tag (s);
        s.textColor = tagText;
    }

    /** The accent border: accent darker 0.2 as the plain border, and lit and
        shaded from it for the gradient border. */
    void applyAccentBorder (Style& s, Colour accent)
    {
        const auto base = accent.darker (0.2f);
        const auto edges = ThemeColours::bevel (base);
        ThemeColours::setBorder (s, base, edges.top, edges.bottom);
    }

    void applyPrimary (Style& s, Colour accent)
    {
        s.textColor = Colour (0xffeeeeee);
        s.backgroundColor = Colour (0xff2289ba);
        s.backgroundTopColor = Colour (0xff3e98c3);    // 0xff2289ba brighter 0.15
        s.backgroundBottomColor = Colour (0xff1d77a1); // 0xff2289ba darker 0.15
        s.backgroundGradient = true;
        applyAccentBorder (s, accent);
    }

    /** Variant 0's disabled look, which the primary variants take back. */
    void applyPlainDisabled (Style& s)
    {
        s.backgroundColor = Colour (0xffeeeeee);
        s.textColor = Colour (0xffbbbbbb);
        s.borderColor = Colour (0xffcccccc);
        s.borderTopColor = Colour (0xffa2a2a2);    // 0xff999999 brighter 0.1
        s.borderBottomColor = Colour (0xff8b8b8b); // 0xff999999 darker 0.1
        s.backgroundGradient = false;
    }

    void applyPrimaryStates (Style& s, int state, Colour accent)
    {
        switch (state)
        {
            case hover:
                s.backgroundColor = Colour (0xff4ea0c7);       // 0xff2289ba brighter 0.25
                s.backgroundTopColor = Colour (0xff4ea0c7);    // 0xff2289ba brighter 0.25
                s.backgroundBottomColor = Colour (0xff2082b1); // 0xff2289ba darker 0.05
                s.textColor = Colour (0xffffffff);
                break;
            case pressed:
                s.textColor = Colour (0xffffffff);
                break;
            case disabled:
                applyPlainDisabled (s);
                break;
            case selected:
            {
                const auto base = accent.darker (0.2f);
                const auto fill = ThemeColours::shaded (base, 0.15f);
                ThemeColours::setBackground (s, base, fill.top, fill.bottom);
                break;
            }
            default:
                break;
        }
    }

    /** Hover shows the normal dark text, pressed black; selected keeps the given
        text colour and never turns bold. */
    void applyTextToggleStates (Style& s, int state, Colour selectedText)
    {
        switch (state)
        {
            case hover:
                s.textColor = Colour (0xff494848);
                break;
            case pressed:
                s.textColor = Colour (0xff000000);
                break;
            case selected:
                s.textColor = selectedText;
                s.boldWhenSelected = false;
                break;
            default:
                break;
        }
    }

    /** Tags: text in textColour on hover and press, filled with the colour
        under selectedText when selected. */
    void applyTagStates (Style& s, int state, Colour colour, Colour textColour, bool fillWithColour,
                         Colour selectedText)
    {
        switch (state)
        {
            case hover:
            case pressed:
                s.textColor = textColour;
                break;
            case selected:
                s.backgroundVisible = true;
                if (fillWithColour)
                    s.backgroundColor = colour;
                s.textColor = selectedText;
                break;
            default:
                break;
        }
    }

    /** Icon-only buttons darken on hover and turn accent blue when pressed or selected. */
    void applyFadedIconStates (Style& s, int state)
    {
        if (state == hover)
            s.textColor = Colour (0xff494848);
        else if (state == pressed || state == selected)
            s.textColor = Colour (0xff2289ba);
    }

    //==============================================================================
    void buildVariantZero (Style& s, int state, Colour accent)
    {
        s = Style();

        switch (state)
        {
            case hover:
                s.textColor = Colour (0xff2289ba);
                break;
            case pressed:
                s.textColor = Colour (0xff2289ba);
                s.backgroundColor = Colour (0xfff7f7f7); // 0xffffffff darker 0.03
                s.shadowVisible = false;
                break;
            case disabled:
                s.textColor = Colour (0xffbbbbbb);
                s.backgroundColor = Colour (0xffeeeeee);
                s.backgroundGradient = false;
                s.borderColor = Colour (0xffcccccc);
                s.borderTopColor = Colour (0xffa2a2a2);    // 0xff999999 brighter 0.1
                s.borderBottomColor = Colour (0xff8b8b8b); // 0xff999999 darker 0.1
                s.shadowVisible = false;
                break;
            case selected:
                s.boldWhenSelected = true;
                s.textColor = Colour (0xffe0e0e0);
                s.backgroundColor = Colour (0xff2289ba);
                s.backgroundTopColor = Colour (0xff3e98c3);    // 0xff2289ba brighter 0.15
                s.backgroundBottomColor = Colour (0xff1d77a1); // 0xff2289ba darker 0.15
                applyAccentBorder (s, accent);
                break;
            default:
                break;
        }
    }

    /** Changes of variant 1 to 28 on a copy of variant 0's record of the same state. */
    void buildVariant (Style& s, int variant, int state, Colour accent)
    {
        switch (variant)
        {
            case 1: // primary push button
                applyPrimary (s, accent);
                applyPrimaryStates (s, state, accent);
                break;

            case 2: // text button
                ButtonShapes::boxless (s);
                applyTextToggleStates (s, state, accentText);
                break;

            case 3: // underlined link
                ButtonShapes::boxless (s);
                s.underlined = true;
                applyTextToggleStates (s, state, Colour (0xff494848));
                break;

            case 4: // link underlined while hovered or pressed
                ButtonShapes::boxless (s);
                applyTextToggleStates (s, state, Colour (0xff494848));
                if (state == hover || state == pressed)
                    s.underlined = true;
                break;

            case 5: // icon button with a box only while hovered, pressed or selected
                ButtonShapes::boxless (s);
                s.paddingLeft = 5.1f;
                s.paddingRight = 5.1f;
                s.iconGap = 0.0f;
                s.borderWidth = 0.0f;
                s.radius = 2.55f;
                s.backgroundGradient = false;
                s.borderGradient = false;
                s.backgroundColor = Colour (0xffe3e3e3);

                if (state == hover)
                {
                    s.textColor = Colour (0xff494848);
                    s.backgroundVisible = true;
                }
                else if (state == pressed)
                {
                    s.backgroundVisible = true;
                }
                else if (state == disabled)
                {
                    s.textColor = Colour (0xff999999);
                }
                else if (state == selected)
                {
                    s.textColor = Colour (0xff2289ba);
                    s.boldWhenSelected = false;
                    s.backgroundColor = Colour (0xfff7f7f7); // 0xffffffff darker 0.03
                    s.backgroundVisible = true;
                }
                break;

            case 6: // list row, wide right padding
                applyRow (s);
                s.paddingLeft = 1.7f;
                s.paddingRight = 13.6f;
                applyTextToggleStates (s, state, accentText);
                break;

            case 7:
                applyRow (s);
                s.paddingLeft = 6.8f;
                s.paddingRight = 6.8f;
                applyTextToggleStates (s, state, accentText);
                break;

            case 8: // list row whose records also carry fills for the look-and-feel
                applyRow (s);
                s.paddingLeft = 5.1f;
                s.paddingRight = 5.1f;
                applyTextToggleStates (s, state, accentText);

                if (state == hover || state == pressed)
                    s.backgroundColor = Colour (0xffeeeeee);
                else if (state == selected)
                    s.backgroundColor = accent.brighter (0.2f).brighter (2.5f);
                break;

            case 9: // checkbox
                ButtonShapes::boxless (s);
                applyTextToggleStates (s, state, Colour (0xff494848));
                break;

            case 10: // grey icon button
                ButtonShapes::boxless (s);
                s.iconSize = 11.9f;
                s.textColor = dimIconText;
                applyTextToggleStates (s, state, Colour (0xff494848));
                break;

            case 11: // tile with the icon above the text
                s.paddingLeft = 1.7f;
                s.paddingRight = 1.7f;
                s.iconAbove = true;
                s.iconSize = 22.1f;
                s.height = 59.5f;
                s.iconGap = 4.25f;
                s.stackOffsetY = 3.4f;
                s.shadowRadius = 1.7f;
                s.marginX = 1.7f;
                s.marginY = 4.25f;
                s.shadowOffsetX = 1.27f;
                s.shadowOffsetY = 1.27f;
                s.shadowColor = Colour (0x28000000);
                s.textColor = Colour (0xff666666);

                if (state == disabled)
                    s.textColor = Colour (0xffaaaaaa);
                else if (state == selected)
                    s.textColor = Colour (0xff262626); // 0xff666666 gave 1.44:1 on the accent fill
                break;

            case 12: // small flat square button
                s.radius = 0.0f;
                s.fontHeight = 11.9f;
                s.height = 17.0f;
                s.paddingLeft = 1.7f;
                s.paddingRight = 0.0f;
                s.backgroundColor = Colour (0xffececec);
                s.backgroundGradient = false;
                s.borderGradient = false;
                s.borderColor = Colour (0xff222222);
                s.shadowVisible = false;

                if (state == hover)
                {
                    s.textColor = Colour (0xff494848);
                    s.backgroundColor = Colour (0xffffffff);
                }
                else if (state == pressed)
                {
                    s.textColor = Colour (0xff000000);
                }
                else if (state == selected)
                {
                    s.textColor = Colour (0xff888888); // 0xffe0e0e0 gave 1.12:1 on the flat fill
                }
                break;

            case 13: // small standard button
                ButtonShapes::compact (s);
                break;

            case 14: // small grey checkbox
                ButtonShapes::boxless (s);
                s.textColor = Colour (0xff666666);
                s.fontHeight = 11.9f;
                s.iconSize = 11.9f;

                if (state == hover)
                    s.textColor = Colour (0xff494848);
                else if (state == selected)
                    s.boldWhenSelected = false;
                break;

            case 15: // bold text toggle, accent fill while selected
                applyTag (s);
                applyTagStates (s, state, Colour (0xff2289ba), accentText, false, Colour (0xffffffff));
                break;

            case 16: // standard button with narrow paddings
                s.paddingLeft = 5.1f;
                s.paddingRight = 5.1f;
                s.iconGap = 0.0f;
                break;

            case 17: // transport icon
                ButtonShapes::iconOnly (s);
                s.iconSize = 11.9f;
                s.height = 11.9f;

                if (state == hover)
                    s.textColor = Colour (0xff494848);
                else if (state == selected)
                    s.textColor = Colour (0xff2289ba);
                break;

            case 18: // small square-cornered button
                ButtonShapes::compact (s);
                s.radius = 0.0f;
                s.shadowVisible = false;
                s.borderTopColor = Colour (0xffbbbbbb); // 0xff999999 brighter 0.5
                s.borderBottomColor = Colour (0xff999999);

                if (state == pressed)
                {
                    s.backgroundGradient = false;
                    s.backgroundColor = Colour (0xffffffff);
                }
                break;

            case 19: // small primary button
                ButtonShapes::compact (s);
                applyPrimary (s, accent);
                applyPrimaryStates (s, state, accent);
                break;

            case 20: // small bold button on orange
                ButtonShapes::compact (s);
                s.backgroundColor = Colour (0xffffa500);
                s.borderVisible = false;
                // White gave 1.97:1 on the orange; the grey reads on it and on the hover fill.
                s.textColor = Colour (0xff636363);
                s.backgroundGradient = false;
                s.bold = true;

                if (state == hover)
                    s.backgroundColor = Colour (0xffffb42a); // 0xffffa500 brighter 0.2
                break;

            case 21: // small bold button on red
                ButtonShapes::compact (s);
                s.backgroundColor = Colour (0xffff0000);
                s.borderVisible = false;
                s.textColor = Colour (0xffffffff);
                s.backgroundGradient = false;
                s.bold = true;

                if (state == hover)
                    s.backgroundColor = Colour (0xffff2a2a); // 0xffff0000 brighter 0.2
                break;

            case 22: // large icon toggle with text
                ButtonShapes::boxless (s);
                s.iconSize = 17.0f;
                s.fontHeight = 15.3f;
                applyTextToggleStates (s, state, accentText);
                break;

            case 23: // solo toggle
                applyTag (s);
                // White gave 2.35:1 on the green fill.
                applyTagStates (s, state, Colour (0xff38c071), soloText, true, Colour (0xff585858));
                break;

            case 24: // mute toggle
                applyTag (s);
                applyTagStates (s, state, Colour (0xffe34646), muteText, true, Colour (0xffffffff));
                break;

            case 25: // centred text toggle
                ButtonShapes::boxless (s);
                s.justification = justifyCentred;
                applyTextToggleStates (s, state, Colour (0xff494848));
                break;

            case 26: // accent icon in every state
                ButtonShapes::iconOnly (s);
                s.iconSize = 11.9f;
                s.height = 11.9f;
                s.textColor = Colour (0xff2289ba);
                break;

            case 27: // icon at 75 % opacity
                ButtonShapes::iconOnly (s);
                s.iconSize = 16.15f;
                s.height = 16.15f;
                s.textColor = Colour (0xbf494848); // 0xff494848 with alpha 0.75
                applyFadedIconStates (s, state);
                break;

            case 28: // small icon at 70 % opacity
                ButtonShapes::iconOnly (s);
                s.paddingLeft = 1.7f;
                s.paddingRight = 1.7f;
                s.iconSize = 8.5f;
                s.height = 10.2f;
                s.textColor = Colour (0xb2494848); // 0xff494848 with alpha 0.7 (178.5 rounds to even)
                applyFadedIconStates (s, state);
                break;

            default:
                break;
        }
    }
} // namespace

//==============================================================================
void Theme::initButtonStyles()
{
    const auto accent = accentColor;

    auto& base = StyleMaps::entry (buttonStyles, 0);
    for (int state = 0; state < numStates; ++state)
        buildVariantZero (StyleMaps::entry (base, state), state, accent);

    for (int variant = 1; variant <= lastVariant; ++variant)
    {
        auto& states = StyleMaps::entry (buttonStyles, variant);
        for (int state = 0; state < numStates; ++state)
        {
            auto& record = StyleMaps::entry (states, state);
            record = StyleMaps::entry (base, state);
            buildVariant (record, variant, state, accent);
        }
    }
}

} // namespace zet
