#pragma once

#include "ui/widgets/MyButtonBase.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

/** A push button of the older set: a box in the colours of its state with
    the caption centred in it. The height comes from the style; the style
    record is the owner's and outlives the button.
*/
class MyButton : public MyButtonBase, public Shapes
{
public:
    MyButton (ButtonTheme& theme, juce::String text, int x, int y, int width);

    void paint (juce::Graphics& g) override;

private:
    ButtonTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyButton)
};
