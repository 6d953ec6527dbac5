/*
 * Overwrites chosen fields of a button record in place. A field that a function does not assign
 * keeps the value it came with, so the copy of a finished record has to come first and a look's
 * own changes after. No function here sets a colour.
 */
#include "zetgui/themes/ButtonShapes.h"

namespace zet
{
void ButtonShapes::boxless (Theme::ButtonStyle& s)
{
    // borderVisible and borderWidth are not assigned, so the border settings of the incoming
    // record survive.
    s.backgroundVisible = false;
    s.shadowVisible = false;
    s.paddingLeft = 0.0f;
    s.paddingRight = 0.0f;
    s.marginX = 0.0f;
    s.marginY = 0.0f;
    s.justification = juce::Justification::left;
}

void ButtonShapes::compact (Theme::ButtonStyle& s)
{
    // The lengths are literals in steps of 0.85, such as 20 * 0.85 = 17 and 13 * 0.85 = 11.05;
    // changing Theme::scale does not resize them.
    s.height = 17.0f;
    s.fontHeight = 11.05f;
    s.paddingLeft = 6.8f;
    s.paddingRight = 6.8f;
    s.iconGap = 3.4f;
    s.iconSize = 11.9f;
    s.radius = 3.4f;
    s.textOffsetY = 0.85f;
}

void ButtonShapes::row (Theme::ButtonStyle& s)
{
    s.backgroundVisible = false;
    s.borderVisible = false;
    s.shadowVisible = false;
    s.marginX = 0.0f;
    s.marginY = 0.0f;
    s.justification = juce::Justification::left;
    s.iconSize = 10.2f;
    s.iconGap = 5.1f;
    s.borderWidth = 0.0f;
    s.radius = 3.4f;
    s.backgroundGradient = false;
    s.borderGradient = false;
}

void ButtonShapes::iconOnly (Theme::ButtonStyle& s)
{
    s.backgroundVisible = false;
    s.shadowVisible = false;
    s.paddingLeft = 0.0f;
    s.paddingRight = 0.0f;
    s.iconGap = 0.0f;
    s.borderWidth = 0.0f;
    s.radius = 0.0f;
    s.marginX = 0.0f;
    s.marginY = 0.0f;
    // height and iconSize are not assigned, so the incoming record still decides them.
    s.fontHeight = 0.0f;
    s.justification = juce::Justification::centred;
}

void ButtonShapes::tag (Theme::ButtonStyle& s)
{
    s.bold = true;
    s.height = 11.9f;
    s.fontHeight = 10.2f;
    s.paddingLeft = 0.0f;
    s.paddingRight = 0.0f;
    s.iconGap = 0.0f;
    s.iconSize = 0.0f;
    s.radius = 1.7f;
    s.textOffsetY = 0.0f;
    s.backgroundVisible = false;
    s.borderVisible = false;
    s.shadowVisible = false;
    s.backgroundGradient = false;
    s.borderGradient = false;
    s.borderWidth = 0.0f;
    s.marginX = 0.0f;
    s.marginY = 0.0f;
    s.justification = juce::Justification::centred;
}

} // namespace zet
