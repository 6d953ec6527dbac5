#include "zetgui/themes/Theme.h"
#include "zetgui/themes/ButtonShapes.h"
#include "zetgui/themes/StyleMaps.h"
#include "zetgui/themes/ThemeColours.h"

// The dark look of all Button variants in all five states. Variant 0 is built
// whole first: every state from a fresh record set to the normal look, then
// the per-state changes. Every other variant then starts, state by state, as a
// copy of the finished variant 0 and sets only what differs. Derived colours
// are computed with JUCE's colour arithmetic from the literal they start from
// (the result is noted beside each); the one palette colour read, variant
// 12's fill, is read when the variant is built.

namespace zet
{
namespace
{
    using Style = Theme::ButtonStyle;
    using Colour = juce::Colour;

    constexpr int numStates = 5;

    enum State
    {
        normal = 0,
        hover = 1,
        pressed = 2,
        disabled = 3,
        selected = 4
    };

    constexpr int justifyLeft = juce::Justification::left;        // 1
    constexpr int justifyCentred = juce::Justification::centred;  // 36

    // The variants after 0, in the order they are built. The order does not
    // change any value (each reads only variant 0), but it is kept stable.
    constexpr int buildOrder[] = { 1, 11, 12, 13, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                   23, 24, 25, 2, 10, 3, 4, 5, 6, 7, 8, 26, 27, 28 };

    // Colours the dark buttons share.
    const Colour lightText { 0xffe0e0e0 };
    const Colour white { 0xffffffff };
    const Colour black { 0xff000000 };
    const Colour blue { 0xff81cdf4 };
    const Colour blueBorder { 0xff6baacb };
    const Colour darkBlueText { 0xff2b4451 };
    const Colour grey { 0xff666666 };
    const Colour midGrey { 0xff888888 };
    const Colour disabledGrey { 0xff555555 };

    // Grey text that reads at 3:1 on the background and on a lane head, where
    // black (2.06:1), grey (1.78:1) and lightText darker 1 (2.06:1) did not.
    const Colour readableGrey { 0xff8c8c8c };

    //==============================================================================
    // Change sets shared by several variants.

    /** List rows: flat and boxless, bold unless selected (the blue text marks that). */
    void applyRow (Style& s, int state, float paddingLeft, float paddingRight)
    {
        ButtonShapes::row (s);
        s.paddingLeft = paddingLeft;
        s.paddingRight = paddingRight;
        s.boldWhenSelected = (state != selected);
    }

    /** Small bold text toggles whose box shows only when selected. */
    void applyTag (Style& s, int state)
    {
        ButtonShapes::tag (s);
        s.backgroundVisible = (state == selected);
    }

    /** Readable grey text, the text colour on hover and press, a flat fill of
        the colour under black text when selected. */
    void applyTagColours (Style& s, int state, Colour colour, Colour textColour)
    {
        if (state == hover || state == pressed)
        {
            s.textColor = textColour;
        }
        else if (state == selected)
        {
            s.textColor = black;
            s.backgroundColor = colour;
        }
        else
        {
            s.textColor = readableGrey;
        }
    }

    /** Icon buttons: the icon in textColor, square, no text, no box. */
    void applyIconOnly (Style& s, float size)
    {
        ButtonShapes::iconOnly (s);
        s.height = size;
        s.iconSize = size;
    }

    /** Dimmed at rest, light on hover, blue when pressed or selected. */
    void applyFadedIconColours (Style& s, int state, float restingAlpha)
    {
        switch (state)
        {
            case hover:    s.textColor = lightText; break;
            case pressed:
            case selected: s.textColor = blue; break;
            default:       s.textColor = lightText.withAlpha (restingAlpha); break;
        }
    }

    /** Boxless text toggles: light on hover, the given colours when pressed and
        selected, and never bold when selected. */
    void applyTextToggleColours (Style& s, int state, Colour pressedText, Colour selectedText)
    {
        switch (state)
        {
            case hover:
                s.textColor = lightText;
                break;
            case pressed:
                s.textColor = pressedText;
                break;
            case selected:
                s.textColor = selectedText;
                s.boldWhenSelected = false;
                break;
            default:
                break;
        }
    }

    /** The disabled border: the disabled grey, lit and shaded a little. */
    void applyDisabledBorder (Style& s)
    {
        const auto edges = ThemeColours::shaded (disabledGrey, 0.1f); // 0xff646464, 0xff4d4d4d
        ThemeColours::setBorder (s, disabledGrey, edges.top, edges.bottom);
    }

    /** The blue confirming look: blue gradients, a grey gradient while pressed. */
    void applyBlueColours (Style& s, int state)
    {
        const auto blueFill = ThemeColours::shaded (blue, 0.15f);  // 0xff91d3f5, 0xff70b2d4
        const auto edges = ThemeColours::bevel (blueBorder);       // 0xffcde2ed, 0xff355565

        s.backgroundGradient = (state != disabled);
        ThemeColours::setBorder (s, blueBorder, edges.top, edges.bottom);

        switch (state)
        {
            case normal:
                s.textColor = darkBlueText;
                ThemeColours::setBackground (s, blue, blueFill.top, blueFill.bottom);
                break;

            case hover:
                s.textColor = black;
                s.backgroundColor = blue.brighter (0.25f);       // 0xff9ad7f6
                s.backgroundTopColor = blue.brighter (0.25f);    // 0xff9ad7f6
                s.backgroundBottomColor = blue.darker (0.05f);   // 0xff7ac3e8
                break;

            case pressed:
                s.textColor = black;
                s.backgroundColor = grey.darker (0.05f);                          // 0xff616161
                s.backgroundTopColor = grey.brighter (0.2f).darker (0.05f);       // 0xff787878
                s.backgroundBottomColor = midGrey.darker (1.0f).darker (0.05f);   // 0xff404040
                s.shadowVisible = false;
                break;

            case disabled:
                s.textColor = Colour (0xff999999);
                ThemeColours::setBackground (s, disabledGrey, blueFill.top, blueFill.bottom);
                applyDisabledBorder (s);
                s.shadowVisible = false;
                break;

            case selected:
            {
                s.boldWhenSelected = true;
                s.textColor = darkBlueText;
                const auto fill = ThemeColours::shaded (blueBorder, 0.15f); // 0xff7eb5d1, 0xff5d93b0
                ThemeColours::setBackground (s, blueBorder, fill.top, fill.bottom);
                break;
            }

            default:
                break;
        }
    }

    //==============================================================================
    /** The standard dark push button at rest; every state starts from it. */
    void buildVariantZeroNormal (Style& s)
    {
        s = Style();

        s.bold = false;
        s.boldWhenSelected = false;
        s.height = 21.25f;
        s.paddingLeft = 10.2f;
        s.paddingRight = 10.2f;
        s.stackOffsetY = 0.0f;
        s.iconGap = 6.8f;
        s.fontHeight = 13.6f;
        s.iconSize = 13.6f;
        s.iconAbove = false;
        s.backgroundVisible = true;
        s.borderVisible = true;
        s.backgroundGradient = true;
        s.borderGradient = true;
        s.underlined = false;
        s.borderWidth = 0.42f;
        s.radius = 5.1f;
        s.justification = justifyCentred;
        s.textColor = lightText;
        s.backgroundColor = grey;
        s.backgroundTopColor = grey.brighter (0.2f);      // 0xff7f7f7f
        s.backgroundBottomColor = grey;
        s.borderColor = midGrey;
        s.borderTopColor = midGrey.brighter (1.0f);       // 0xffc3c3c3
        s.borderBottomColor = midGrey.darker (1.0f);      // 0xff444444
        s.shadowVisible = true;
        s.shadowColor = black.withAlpha (0.6f);           // 0x99000000
        s.shadowRadius = 1.27f;
        s.shadowOffsetX = 0.85f;
        s.shadowOffsetY = 0.85f;
        s.marginX = 0.85f;
        s.marginY = 2.55f;
        s.textOffsetY = -0.21f;
    }

    void buildVariantZeroState (Style& s, int state)
    {
        switch (state)
        {
            case hover:
                s.textColor = white;
                break;

            case pressed:
                s.textColor = white;
                s.backgroundTopColor = grey.brighter (0.1f);      // 0xff737373
                s.shadowVisible = false;
                break;

            case selected:
            {
                s.boldWhenSelected = true;
                s.textColor = blue;
                const auto fill = ThemeColours::shaded (grey, 0.15f);        // 0xff797979, 0xff585858
                const auto edges = ThemeColours::bevel (blueBorder);         // 0xffcde2ed, 0xff355565
                ThemeColours::setBackground (s, blue, fill.top, fill.bottom);
                ThemeColours::setBorder (s, blueBorder, edges.top, edges.bottom);
                break;
            }

            case disabled:
                // Flat: the gradient colours stay as at rest but are not drawn.
                s.backgroundGradient = false;
                s.textColor = Colour (0xff999999);
                s.backgroundColor = disabledGrey;
                applyDisabledBorder (s);
                s.shadowVisible = false;
                break;

            default:
                break;
        }
    }

    /** Changes of variants 1 to 28 on a copy of variant 0's record of the same state. */
    void buildVariant (Style& s, int variant, int state, Colour surface)
    {
        switch (variant)
        {
            case 1: // confirming push button
                applyBlueColours (s, state);
                break;

            case 2: // blue text button
                ButtonShapes::boxless (s);
                applyTextToggleColours (s, state, white, blue);
                if (state == normal || state == disabled)
                    s.textColor = blue;
                break;

            case 3: // underlined link
                ButtonShapes::boxless (s);
                s.underlined = true;
                applyTextToggleColours (s, state, readableGrey, lightText);
                break;

            case 4: // link underlined while hovered or pressed
                ButtonShapes::boxless (s);
                applyTextToggleColours (s, state, readableGrey, lightText);
                if (state == hover || state == pressed)
                    s.underlined = true;
                break;

            case 5: // icon button with a dark box while hovered, pressed or selected
                s.paddingLeft = 5.1f;
                s.paddingRight = 5.1f;
                s.iconGap = 0.0f;
                s.backgroundGradient = false;
                s.borderGradient = false;
                s.borderWidth = 0.0f;
                s.radius = 2.55f;
                s.justification = justifyLeft;
                s.shadowVisible = false;
                s.marginX = 0.0f;
                s.marginY = 0.0f;

                switch (state)
                {
                    case normal:
                        s.backgroundVisible = false;
                        s.textColor = lightText;
                        s.backgroundColor = Colour (0xffe3e3e3); // never drawn: no box at rest
                        break;
                    case hover:
                    case pressed:
                        s.backgroundVisible = true;
                        s.textColor = white;
                        s.backgroundColor = Colour (0xff4a4b4d);
                        break;
                    case disabled:
                        s.backgroundVisible = false;
                        s.textColor = midGrey;
                        s.backgroundColor = Colour (0xffe3e3e3); // never drawn: no box when disabled
                        break;
                    case selected:
                        s.boldWhenSelected = false;
                        s.backgroundVisible = true;
                        s.textColor = blue;
                        s.backgroundColor = Colour (0xff4a4b4d);
                        break;
                    default:
                        break;
                }
                break;

            case 6: // list row, wide right padding
                applyRow (s, state, 1.7f, 13.6f);
                if (state == hover)
                    s.textColor = white;
                else if (state == pressed || state == selected)
                    s.textColor = blue;
                else
                    s.textColor = lightText;
                break;

            case 7: // list row, even paddings
            case 8: // compact list row whose fills feed the look-and-feel's menus and lists
                applyRow (s, state, variant == 7 ? 6.8f : 5.1f, variant == 7 ? 6.8f : 5.1f);
                if (state == hover || state == pressed)
                    s.textColor = white;
                else if (state == selected)
                    s.textColor = blue;
                else
                    s.textColor = lightText;

                if (variant == 8)
                {
                    if (state == hover)
                        s.backgroundColor = Colour (0xff777777);
                    else if (state == pressed)
                        s.backgroundColor = Colour (0xffeeeeee);
                    else if (state == selected)
                        s.backgroundColor = Colour (0xff96d5f5).brighter (2.5f); // 0xffe1f3fc
                }
                break;

            case 9: // check-box toggle
                ButtonShapes::boxless (s);
                applyTextToggleColours (s, state, white, lightText);
                break;

            case 10: // small dimmed icon button
                ButtonShapes::boxless (s);
                s.iconSize = 11.9f;
                applyTextToggleColours (s, state, white, lightText);
                if (state == normal || state == disabled)
                    s.textColor = readableGrey;
                break;

            case 11: // large tile, icon above the text
                s.height = 59.5f;
                s.paddingLeft = 1.7f;
                s.paddingRight = 1.7f;
                s.stackOffsetY = 3.4f;
                s.iconGap = 4.25f;
                s.fontHeight = 13.6f;
                s.iconSize = 22.1f;
                s.iconAbove = true;
                s.borderBottomColor = Colour (0xff222222);
                s.shadowColor = Colour (0x55000000);
                s.shadowRadius = 1.7f;
                s.shadowOffsetX = 1.27f;
                s.shadowOffsetY = 1.27f;
                s.marginX = 1.7f;
                s.marginY = 4.25f;
                s.textColor = state == disabled ? Colour (0xffaaaaaa) : Colour (0xffeeeeee);
                break;

            case 12: // flat square box on the theme's background colour
                s.height = 17.0f;
                s.paddingLeft = 1.7f;
                s.paddingRight = 0.0f;
                s.fontHeight = 11.9f;
                s.backgroundGradient = false;
                s.borderGradient = false;
                s.radius = 0.0f;
                s.borderColor = Colour (0xffcccccc);
                s.shadowVisible = false;

                if (state == hover)
                {
                    s.textColor = white;
                    s.backgroundColor = Colour (0xff404144);
                }
                else if (state == pressed)
                {
                    s.textColor = white;
                    s.backgroundColor = Colour (0xff333333);
                }
                else
                {
                    s.backgroundColor = surface;
                }
                break;

            case 13: // compact standard button
                ButtonShapes::compact (s);
                break;

            case 14: // small check-box toggle, one text colour
                ButtonShapes::boxless (s);
                s.fontHeight = 11.9f;
                s.iconSize = 11.9f;
                s.textColor = lightText;
                if (state == selected)
                    s.boldWhenSelected = false;
                break;

            case 15: // bold text toggle, blue fill when selected
                applyTag (s, state);
                if (state == hover || state == pressed)
                {
                    s.textColor = blue;
                }
                else if (state == selected)
                {
                    // White gave 1.75:1 on the blue.
                    s.textColor = Colour (0xff6b6b6b);
                    s.backgroundColor = blue;
                }
                else
                {
                    s.textColor = readableGrey;
                }
                break;

            case 16: // standard button with narrow paddings
                s.paddingLeft = 5.1f;
                s.paddingRight = 5.1f;
                s.iconGap = 0.0f;
                break;

            case 17: // transport icon
                applyIconOnly (s, 11.9f);
                if (state == hover)
                    s.textColor = lightText;
                else if (state == pressed || state == selected)
                    s.textColor = blue;
                break;

            case 18: // compact square box, flat grey fill
                ButtonShapes::compact (s);
                s.backgroundGradient = false;
                s.radius = 0.0f;
                s.borderTopColor = Colour (0xff777777).brighter (0.5f); // 0xffa4a4a4
                s.borderBottomColor = Colour (0xff777777);
                s.shadowVisible = false;
                s.backgroundColor = state == pressed ? Colour (0xff444444) : disabledGrey;
                break;

            case 19: // compact confirming button, light flat look when disabled
                ButtonShapes::compact (s);
                applyBlueColours (s, state);
                if (state == disabled)
                {
                    s.textColor = Colour (0xffbbbbbb);
                    s.backgroundColor = Colour (0xffeeeeee);
                    s.borderColor = Colour (0xffcccccc);
                    s.borderTopColor = Colour (0xff999999).brighter (0.1f);  // 0xffa2a2a2
                    s.borderBottomColor = Colour (0xff999999).darker (0.1f); // 0xff8b8b8b
                }
                break;

            case 20: // compact bold button on orange
            case 21: // compact bold button on red
            {
                const auto fill = variant == 20 ? Colour (0xffffa500) : Colour (0xffff0000);
                ButtonShapes::compact (s);
                s.bold = true;
                s.borderVisible = false;
                s.backgroundGradient = false;
                s.textColor = variant == 20 ? black : white;
                s.backgroundColor = state == hover ? fill.darker (0.2f) : fill; // 0xffd48900, 0xffd40000
                break;
            }

            case 22: // icon toggle with larger text
                ButtonShapes::boxless (s);
                s.fontHeight = 15.3f;
                s.iconSize = 17.0f;
                applyTextToggleColours (s, state, white, blue);
                break;

            case 23: // solo
                applyTag (s, state);
                applyTagColours (s, state, Colour (0xff38c071), Colour (0xff38c071));
                break;

            case 24: // mute
                applyTag (s, state);
                // The red, lightened from 0xffe34646 (2.54:1) to read on the background.
                applyTagColours (s, state, Colour (0xffe34646), Colour (0xffe75f5f));
                break;

            case 25: // centred text toggle
                ButtonShapes::boxless (s);
                s.justification = justifyCentred;
                applyTextToggleColours (s, state, lightText, lightText);
                break;

            case 26: // blue icon in every state
                applyIconOnly (s, 11.9f);
                s.textColor = blue;
                break;

            case 27: // icon at 75 % opacity
                applyIconOnly (s, 16.15f);
                applyFadedIconColours (s, state, 0.75f); // 0xbfe0e0e0 at rest
                break;

            case 28: // small icon at 70 % opacity between narrow paddings
                applyIconOnly (s, 8.5f);
                s.height = 10.2f;
                s.paddingLeft = 1.7f;
                s.paddingRight = 1.7f;
                applyFadedIconColours (s, state, 0.7f); // 0xb2e0e0e0 at rest (178.5 rounds to even)
                break;

            default:
                break;
        }
    }
} // namespace

//==============================================================================
void Theme::initDarkButtonStyles()
{
    auto& base = StyleMaps::entry (buttonStyles, 0);

    for (int state = 0; state < numStates; ++state)
        buildVariantZeroNormal (StyleMaps::entry (base, state));

    for (const int state : { hover, pressed, selected, disabled })
        buildVariantZeroState (StyleMaps::entry (base, state), state);

    for (const int variant : buildOrder)
    {
        // Variant 12 fills with the background colour as it is at this moment.
        const auto surface = backgroundColor;
        auto& states = StyleMaps::entry (buttonStyles, variant);

        for (int state = 0; state < numStates; ++state)
        {
            auto& record = StyleMaps::entry (states, state);
            record = StyleMaps::entry (base, state);
            buildVariant (record, variant, state, surface);
        }
    }
}

} // namespace zet
