#pragma once

#include "ui/widgets/MyButton.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small panel of four number fields, x, y, w and h (up to four digits
    each), and an "OK" button that hands the four values to onApply. The
    tempo-box editor uses it to move its own panel. Message thread.
*/
class PositionComponent : public juce::Component,
                          public Shapes
{
public:
    /** The panel always sits at x 287; a y of 0 or below starts the y value
        at 0. The bounds become (287, initialY, 175, 65).
    */
    PositionComponent (int initialX, int initialY);
    ~PositionComponent() override;

    /** Called by "OK" with x, y, w and h; nothing happens while it is empty. */
    void setOnApply (std::function<void (int, int, int, int)> callback);

    /** Puts "287", "480", "0" and "0" into the fields, with notification. */
    void setDefaultValues();

    void paint (juce::Graphics& g) override;

    /** The "no background" value of backgroundColour. */
    static constexpr juce::uint32 noBackground = 0xffffffff;

    int initialX = 0;
    int initialY = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    /** Filled behind everything unless it is noBackground. */
    juce::uint32 backgroundColour = 0xff000000;

    std::function<void (int, int, int, int)> onApply;

    WidgetStyle widgetStyle;
    juce::TextEditor xField, yField, wField, hField;
    MyButton okButton { widgetStyle.button, "OK", 140, 20, 30 };

private:
    void initField (juce::TextEditor& field, int& value, juce::Rectangle<int> bounds);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PositionComponent)
};
