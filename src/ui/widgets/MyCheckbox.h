#pragma once

#include "ui/widgets/MyButtonBase.h"
#include "ui/widgets/WidgetStyle.h"

/** A check box of the older set: the checked or empty box glyph at the left
    and the caption beside it, no frame. A press does not toggle `on`; the
    owner does that in onClick and repaints.
*/
class MyCheckbox : public MyButtonBase
{
public:
    MyCheckbox (CheckboxTheme& theme, juce::String text, int x, int y, int width);

    void paint (juce::Graphics& g) override;

private:
    CheckboxTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyCheckbox)
};
