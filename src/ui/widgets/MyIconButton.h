#pragma once

#include "ui/widgets/MyButtonBase.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

/** A button of the older set with an icon at its left (one Material Icons
    code point, or any text) and the caption centred in the rest.
*/
class MyIconButton : public MyButtonBase, public Shapes
{
public:
    MyIconButton (IconButtonTheme& theme, juce::String icon, juce::String text, int x, int y, int width);

    /** Replaces the icon; the owner repaints. */
    void setIcon (juce::String newIcon);

    void paint (juce::Graphics& g) override;

    juce::String icon;

private:
    IconButtonTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyIconButton)
};
