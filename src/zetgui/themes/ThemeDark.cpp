#include "zetgui/themes/Theme.h"

namespace zet
{
//==============================================================================
void Theme::initDarkPanelStyles()
{
    // The rounded default panel, written whole; its gradient follows the
    // surface colour and its corners and border the theme's sizes as they are now.
    auto& base = panelStyles[0];
    base = PanelStyle();
    base.backgroundGradient = false;
    base.backgroundColor = juce::Colour (0xff444444);
    base.backgroundTopColor = surfaceColor.brighter (0.1f);
    base.backgroundBottomColor = surfaceColor.darker (0.2f);
    base.borderGradient = false;
    base.borderColor = juce::Colour (0xff666666);
    base.borderTopColor = juce::Colour (0x22ffffff);
    base.borderBottomColor = juce::Colour (0xbb000000);
    base.radius = borderRadius;
    base.borderWidth = borderWidth;

    // Every further variant starts as a copy of the finished base record.
    auto variant = [this, &base] (int number) -> PanelStyle&
    {
        auto& record = panelStyles[number];
        record = base;
        return record;
    };

    variant (1).radius = 0.0f;

    auto& gradient = variant (2);
    gradient.backgroundGradient = true;
    gradient.borderGradient = true;

    auto& darker = variant (3);
    darker.backgroundColor = juce::Colour (0xff333333);
    darker.borderColor = juce::Colour (0xff444444);

    auto& grey = variant (6);
    grey.backgroundColor = greys[3].brighter (0.05f);
    grey.borderColor = greys[5];

    auto& card = variant (7);
    card.backgroundColor = juce::Colour (0xff3c3c3c);
    card.borderColor = juce::Colour (0xff555555);

    variant (4).borderWidth = 0.0f;

    auto& invisible = variant (5);
    invisible.borderWidth = 0.0f;
    invisible.backgroundColor = juce::Colour (0x00000000);

    auto& cardSquare = variant (8);
    cardSquare.backgroundColor = juce::Colour (0xff3c3c3c);
    cardSquare.borderColor = juce::Colour (0xff555555);
    cardSquare.radius = 0.0f;
}

} // namespace zet
