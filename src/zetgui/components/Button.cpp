/*
 * Draws a button from a style: background, shadow, text and an optional icon beside or above the
 * text. resized() caches the area inside the margins and the icon paths, and applyTheme() turns
 * the style and that area into the text rectangle, shadow, colours and font. paint() calls
 * updateStyle() and then draws from these cached values, so a new input to the look has to be
 * handled where the caches are filled.
 */
#include "zetgui/components/Button.h"

#include "zetgui/components/PixelRounding.h"

namespace zet
{
Button::Button (int variantToUse) : ButtonBase (variantToUse)
{
}

Button::~Button() = default;

//==============================================================================
float Button::effectiveIconSize() const noexcept
{
    // Zero or less means that the button sets no size of its own and the style's applies.
    return iconSize > 0.0f ? iconSize : style->iconSize;
}

juce::Font Button::chooseFont() const
{
    const auto& s = *style;
    const auto bold = s.bold || (s.boldWhenSelected && selected);
    auto chosen = (bold ? theme->fontBold : theme->fontRegular).withHeight (s.fontHeight);
    chosen.setUnderline (s.underlined);
    return chosen;
}

//==============================================================================
void Button::resized()
{
    const auto& s = *style;
    innerWidth = static_cast<float> (getWidth()) - 2.0f * s.marginX;
    innerHeight = static_cast<float> (getHeight()) - 2.0f * s.marginY;

    // Once a look has been derived, the text rectangle and the shadow follow
    // the new size at once rather than at the next change of state or theme.
    if (cachedThemeId != 0)
        applyTheme();

    updateIcon();
}

void Button::updateIcon()
{
    if (! showIcon)
        return;

    const auto& s = *style;
    const auto size = effectiveIconSize();
    float x = 0.0f;
    float y = 0.0f;

    // Icons are centred on the style's nominal height, not the component's,
    // so rows of different heights keep their icons in line.
    if (s.iconAbove)
    {
        x = (static_cast<float> (getWidth()) - size) * 0.5f;
        y = (s.height - size) * 0.5f + s.marginY;

        if (text.isNotEmpty())
        {
            // Icon and text are centred as one block. With style height 50, marginY 2, icon 24,
            // gap 4, font height 12 and no offsets, the icon alone would start at 15; moved up by
            // 8 it starts at 7, and applyTheme() puts the text at 35 when the inner height is also
            // 50.
            y -= (s.iconGap + s.fontHeight) * 0.5f;
            y += s.stackOffsetY;
        }
    }
    else
    {
        x = s.marginX + s.paddingLeft;
        y = (s.height - size) * 0.5f + s.marginY;
    }

    const auto fitted = [&] (int number) {
        // Number 0 stands for no icon and gives an empty path, which makes paint() fall back to
        // the common icon or draw none.
        return number != 0 ? icons->getIconFitted (number, x, y, size, size) : juce::Path();
    };

    iconPath = fitted (icon);
    selectedIconPath = fitted (selectedIcon);
    unselectedIconPath = fitted (unselectedIcon);
}

void Button::applyTheme()
{
    const auto nearest = PixelRounding::nearest;

    const auto& s = *style;
    const auto size = effectiveIconSize();

    if (s.shadowVisible)
    {
        shadowPath.clear();
        shadowPath.addRoundedRectangle (s.marginX, s.marginY, innerWidth - 2.0f, innerHeight, s.radius);
        // The radius is kept at 1 or more because a JUCE drop shadow needs one above zero.
        dropShadow = juce::DropShadow (s.shadowColor, nearest (juce::jmax (s.shadowRadius, 1.0f)),
                                       { nearest (s.shadowOffsetX), nearest (s.shadowOffsetY) });
    }

    const auto fontHeight = nearest (s.fontHeight);

    if (s.iconAbove)
    {
        const auto block = showIcon ? nearest (s.iconGap + size) : 0;
        textBounds.setBounds (nearest (s.paddingLeft + s.marginX),
                              nearest (s.marginY) + nearest ((innerHeight - static_cast<float> (fontHeight + block)) * 0.5f)
                                  + nearest (s.textOffsetY) + (showIcon ? nearest (s.stackOffsetY) : 0) + block,
                              nearest (innerWidth - s.paddingLeft - s.paddingRight + s.marginX),
                              fontHeight);
    }
    else if (showIcon)
    {
        // With marginX 2, paddingLeft 8, icon 16 and gap 6, lead is 30 and the text starts at 32.
        // An inner width of 116 and paddingRight 8 leave it 78 wide; a button too narrow for its
        // icon gets 0 instead of a negative width.
        const auto lead = nearest (s.iconGap + size + s.paddingLeft);
        textBounds.setBounds (nearest (s.marginX) + lead,
                              nearest (s.textOffsetY + s.marginY),
                              juce::jmax (0, nearest (innerWidth - static_cast<float> (lead) - s.paddingRight)),
                              nearest (innerHeight));
    }
    else
    {
        textBounds.setBounds (nearest (s.marginX + s.paddingLeft),
                              nearest (s.marginY + s.textOffsetY),
                              nearest (innerWidth - s.paddingLeft - s.paddingRight),
                              nearest (innerHeight));
    }

    textColour = active ? s.textColor : s.textColor.withAlpha (static_cast<juce::uint8> (0x80));

    // A plain fill or border gets the same colour at both ends, so paint() needs just one gradient
    // call.
    fillTopColour = s.backgroundGradient ? s.backgroundTopColor : s.backgroundColor;
    fillBottomColour = s.backgroundGradient ? s.backgroundBottomColor : s.backgroundColor;
    borderTopColour = s.borderGradient ? s.borderTopColor : s.borderColor;
    borderBottomColour = s.borderGradient ? s.borderBottomColor : s.borderColor;

    font = chooseFont();
}

float Button::getPreferredWidth()
{
    updateStyle();

    if (text.isEmpty() && ! showIcon)
        return 0.0f;

    const auto& s = *style;
    auto width = getTextWidth (text, chooseFont()) + s.paddingLeft + s.paddingRight + 2.0f * s.marginX;

    if (showIcon)
        width += s.iconGap + effectiveIconSize();

    return width;
}

//==============================================================================
void Button::paint (juce::Graphics& g)
{
    updateStyle();
    const auto& s = *style;

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    if (s.shadowVisible)
        dropShadow.drawForPath (g, shadowPath);

    // Margins can use up a small button; the inner size is then zero or negative and there is no
    // box to fill.
    if (innerWidth < 1.0f || innerHeight < 1.0f)
        return;

    if (s.backgroundVisible)
        fillGradientRoundedRect (g, fillTopColour, fillBottomColour, borderTopColour, borderBottomColour, s.marginX,
                                 s.marginY, innerWidth, innerHeight, s.borderVisible ? s.borderWidth : 0.0f, s.radius);

    g.setColour (textColour);
    g.setFont (font);

    if (showIcon)
    {
        const juce::Path* chosen = nullptr;

        // The icon for the current state wins if there is one; otherwise the common icon is used.
        // It is filled with the text colour, so it fades along with the text on an inactive
        // button.
        if (selected && ! selectedIconPath.isEmpty())
            chosen = &selectedIconPath;
        else if (! selected && ! unselectedIconPath.isEmpty())
            chosen = &unselectedIconPath;
        else if (! iconPath.isEmpty())
            chosen = &iconPath;

        if (chosen != nullptr)
            g.fillPath (*chosen);
    }

    if (text.isNotEmpty())
        g.drawText (text, textBounds, juce::Justification (s.justification), true);
}

} // namespace zet
