/*
 * Paints a rounded box over the component's bounds from a style record of the current theme. paint
 * fetches the record again when the theme's id has changed, then picks its colours.
 */
#include "zetgui/components/Panel.h"

namespace zet
{
Panel::Panel (int variantToUse)
    : variant (variantToUse),
      style (&Themes::getInstance().theme->getPanelStyle (variantToUse)),
      themes (Themes::getInstance())
{
}

Panel::~Panel() = default;

void Panel::paint (juce::Graphics& g)
{
    const auto* current = themes.theme;

    // A style assigned by an owner lasts until the ids differ; then the record of variant replaces
    // it.
    if (current->id != cachedThemeId)
    {
        cachedThemeId = current->id;
        style = &themes.theme->getPanelStyle (variant);
    }

    const auto& s = *style;
    // A flat fill is passed as a gradient with two equal ends, so one draw call serves both.
    const auto fillTop = s.backgroundGradient ? s.backgroundTopColor : s.backgroundColor;
    const auto fillBottom = s.backgroundGradient ? s.backgroundBottomColor : s.backgroundColor;
    const auto borderTop = s.borderGradient ? s.borderTopColor : s.borderColor;
    const auto borderBottom = s.borderGradient ? s.borderBottomColor : s.borderColor;

    fillGradientRoundedRect (g, fillTop, fillBottom, borderTop, borderBottom, 0.0f, 0.0f,
                             static_cast<float> (getWidth()), static_cast<float> (getHeight()), s.borderWidth,
                             s.radius);
}

} // namespace zet
