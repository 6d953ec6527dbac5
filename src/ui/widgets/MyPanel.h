#pragma once

#include "ui/widgets/Shapes.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A framed panel of the older set, optionally with a title cut into the top
    of its border. Owners write the public fields and repaint.

    The title's gap is as wide as the title measured in the font the graphics
    context holds when paint starts, while the title itself is drawn at
    titleHeight, fitted into that gap.
*/
class MyPanel : public juce::Component, public Shapes
{
public:
    MyPanel();

    void paint (juce::Graphics& g) override;

    juce::Colour titleColour { 0xffffffff };
    float titleHeight = 13.0f;
    int titleX = 0;
    juce::Colour borderColour { 0xffffffff };
    float borderWidth = 0.0f;
    float cornerRadius = 6.0f;
    juce::Colour fillColour { 0xff222121 };
    juce::String title;
    bool hasTitle = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPanel)
};
