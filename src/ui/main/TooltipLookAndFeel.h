#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The controller panel's tooltips: light grey text on black, centred on one
    line. Size and placement are LookAndFeel_V4's. Message thread.
*/
class TooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff000000;
    static constexpr juce::uint32 textColour = 0xffbbbbbb;

    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};
